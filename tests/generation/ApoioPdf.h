#pragma once
// Reading a PDF file back with poppler-utils' pdftotext (Debian poppler-utils, installed by
// scripts/install-deps): its text laid out as on the page, and the words with their boxes.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <vector>

namespace apoiopdf {

// Output of pdftotext with the given options ("-layout", "-f", "2" ...); empty on failure, which
// is reported.
inline QString pdftotext(const QString& pdf, const QStringList& opcoes) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), QStringList(opcoes)
                                             << QStringLiteral("-enc") << QStringLiteral("UTF-8")
                                             << pdf << QStringLiteral("-"));
    if (!p.waitForStarted(10000)) {
        ADD_FAILURE() << "pdftotext does not start: run scripts/install-deps";
        return {};
    }
    p.waitForFinished(30000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        ADD_FAILURE() << "pdftotext failed: " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of one page (1-based), laid out.
inline QString pagina(const QString& pdf, int numero) {
    const QString n = QString::number(numero);
    return pdftotext(pdf,
                     {QStringLiteral("-layout"), QStringLiteral("-f"), n, QStringLiteral("-l"), n});
}

// A word of a page with its box, in points from the page's top-left corner.
struct Palavra {
    int pagina;
    QString texto;
    double xMin, yMin, xMax, yMax;
};

inline std::vector<Palavra> palavras(const QString& pdf) {
    const QString html = pdftotext(pdf, {QStringLiteral("-bbox")});
    std::vector<Palavra> lista;
    int pagina = 0;
    static const QRegularExpression marca(
        QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                       "yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (auto it = marca.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++pagina;
            continue;
        }
        QString texto = m.captured(5);
        texto.replace(QLatin1String("&amp;"), QLatin1String("&"))
            .replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&apos;"), QLatin1String("'"));
        lista.push_back({pagina, texto, m.captured(1).toDouble(), m.captured(2).toDouble(),
                         m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return lista;
}

inline double mm(double pontos) {
    return pontos * 25.4 / 72.0;
}

} // namespace apoiopdf
