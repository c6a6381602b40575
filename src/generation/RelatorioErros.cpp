/*
 * Builds the report's fonts and the error-memo blocks, and draws the inconsistency report on a
 * paged device. imprime lays each memo line out at the memo's width, then walks the laid-out lines
 * down the page. It starts a new page, with its header band, whenever a line would cross the
 * bottom edge. Pages outside the device's chosen ranges are still counted but never drawn.
 * imprimeNaImpressora sends PDF output to a named file through an in-memory QPdfWriter, writing
 * the file in one replacement. Any other output is drawn straight on the printer.
 */
#include "generation/RelatorioErros.h"

#include "platform/Errors.h"
#include "platform/files/FileReplacement.h"
#include "platform/files/SystemError.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageRanges>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextLayout>
#include <QTextOption>

#include <memory>
#include <vector>

namespace FontesRelatorio {

// The style hint lets Qt fall back to some fixed-pitch font when the named family is not
// installed.
QFont fixa(double pontos, bool negrito) {
    QFont f(QString::fromLatin1(Fixa));
    f.setStyleHint(QFont::TypeWriter);
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

QFont serifada(double pontos) {
    QFont f(QString::fromLatin1(Serifada));
    f.setStyleHint(QFont::Serif);
    f.setPointSizeF(pontos);
    return f;
}

QFont memo(double pontos) {
    QFont f(QString::fromLatin1(Memo));
    f.setStyleHint(QFont::TypeWriter);
    f.setPointSizeF(pontos);
    return f;
}

} // namespace FontesRelatorio

// Every rule is 67 characters wide: 22 '=' + " PROBLEMA " (10) + 35 '=' = 67, matching "SOLUCAO: "
// (9) + 58 '-' and the closing 67 '-'.
QStringList LinhasErro(const QString& MSG, const QString& TIPO) {
    if (TIPO == QLatin1String("P"))
        return {QString(22, QLatin1Char('=')) + QStringLiteral(" PROBLEMA ") +
                    QString(35, QLatin1Char('=')),
                MSG};
    if (TIPO == QLatin1String("S"))
        return {QStringLiteral("SOLUCAO: ") + QString(58, QLatin1Char('-')), MSG,
                QString(67, QLatin1Char('-')), QString()};
    return {};
}

namespace {

// Layout of the report, in millimetres.
constexpr double Margem = 6.35;
// The memo's first line starts AlturaCabecalho + TopoMemo = 33.337 mm below the printable area's
// top.
constexpr double AlturaCabecalho = 32.808;
constexpr double EsquerdaRotulos = 14.023;
constexpr double TopoNome = 10.319;
constexpr double TopoEndereco = 15.610;
constexpr double TopoCGC = 20.108;
constexpr double EsquerdaExercicio = 55.563;
constexpr double TopoExercicio = 19.050;
constexpr double TopoTitulo = 24.606;
// The page number's right edge sits at EsquerdaPagina + LarguraPagina = 185.738 mm.
constexpr double EsquerdaPagina = 175.684;
constexpr double LarguraPagina = 10.054;
constexpr double TopoPagina = 23.813;
constexpr double EsquerdaMemo = 10.054;
constexpr double TopoMemo = 0.529;
constexpr double LarguraMemo = 178.594;

class Pagina {
public:
    // Millimetres become device pixels through the logical DPI. At 600 dpi, for instance, 1 mm is
    // 600 / 25.4 ≈ 23.62 px.
    Pagina(QPainter& p, QPagedPaintDevice& d)
        : p_(p), d_(d), pxX_(d.logicalDpiX() / 25.4), pxY_(d.logicalDpiY() / 25.4) {}

    double x(double mm) const { return mm * pxX_; }
    double y(double mm) const { return mm * pxY_; }

    // A line of text whose top-left corner is at (esquerda, topo).
    void texto(double esquerda, double topo, const QFont& fonte, const QString& t) {
        p_.setFont(fonte);
        const QFontMetricsF m(fonte, &d_);
        // drawText places the baseline, so the ascent is added to put the line's top at `topo`.
        p_.drawText(QPointF(x(esquerda), y(topo) + m.ascent()), t);
    }

    // A line of text whose top-right corner is at (direita, topo).
    void textoDireita(double direita, double topo, const QFont& fonte, const QString& t) {
        p_.setFont(fonte);
        const QFontMetricsF m(fonte, &d_);
        // Subtracting the text's advance makes the text end exactly at `direita`.
        p_.drawText(QPointF(x(direita) - m.horizontalAdvance(t), y(topo) + m.ascent()), t);
    }

private:
    QPainter& p_;
    QPagedPaintDevice& d_;
    double pxX_, pxY_;
};

} // namespace

const QString RelatorioErros::Titulo = QStringLiteral("RELATORIO DE ERROS EXPORTAÇÃO SAGRES");

QPageLayout RelatorioErros::layoutPagina() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(Margem, Margem, Margem, Margem), QPageLayout::Millimeter);
}

QString RelatorioErros::textoPagina(int pagina) {
    return QStringLiteral("Página ") + QString::number(pagina);
}

int RelatorioErros::imprime(QPagedPaintDevice& dispositivo) const {
    QPainter p(&dispositivo);
    // A painter that could not begin on the device raises before any page is touched.
    if (!p.isActive())
        throw platform::Error(QStringLiteral("The report cannot be drawn on this printer"));
    Pagina pagina(p, dispositivo);
    p.setPen(Qt::black);

    const QFont fonteNome = FontesRelatorio::fixa(12, true);
    const QFont fonteTitulo = FontesRelatorio::fixa(10, true);
    const QFont fonteDados = FontesRelatorio::serifada(8);
    int numero = 1;
    // The lambda captures `numero` by reference, so each header prints the page being started.
    auto cabecalho = [&] {
        pagina.texto(EsquerdaRotulos, TopoNome, fonteNome, lblNome);
        pagina.texto(EsquerdaRotulos, TopoEndereco, fonteDados, lblEndereco);
        pagina.texto(EsquerdaRotulos, TopoCGC, fonteDados, lblCGC);
        pagina.texto(EsquerdaExercicio, TopoExercicio, fonteDados, lblExercicio);
        pagina.texto(EsquerdaRotulos, TopoTitulo, fonteTitulo, Titulo);
        pagina.textoDireita(EsquerdaPagina + LarguraPagina, TopoPagina, fonteDados,
                            textoPagina(numero));
    };

    // The memo's lines: each of its lines broken at any character to the memo's width.
    const QFont fonteMemo = FontesRelatorio::memo(10);
    QTextOption quebra;
    quebra.setWrapMode(QTextOption::WrapAnywhere);
    std::vector<std::unique_ptr<QTextLayout>> paragrafos;
    QString texto = ppMemo1;
    // Removing carriage returns stops CRLF memo text from leaving a stray character at the end of
    // each line.
    texto.remove(QLatin1Char('\r'));
    for (const QString& linha : texto.split(QLatin1Char('\n'))) {
        auto layout = std::make_unique<QTextLayout>(linha, fonteMemo, &dispositivo);
        layout->setTextOption(quebra);
        layout->beginLayout();
        // Each line gets the full memo width; WrapAnywhere breaks words mid-way rather than
        // letting them run past the edge. The included leading makes the line heights add up to
        // the spacing between lines.
        for (QTextLine l = layout->createLine(); l.isValid(); l = layout->createLine()) {
            l.setLeadingIncluded(true);
            l.setLineWidth(pagina.x(LarguraMemo));
        }
        layout->endLayout();
        paragrafos.push_back(std::move(layout));
    }

    // Pages outside the range chosen in the print dialog are laid out but not drawn: the
    // printer leaves that choice to the program.
    const QPageRanges faixas = dispositivo.pageRanges();
    // An empty range list means the dialog asked for every page.
    auto impressa = [&](int n) { return faixas.isEmpty() || faixas.contains(n); };
    bool algumaImpressa = false;
    auto comecaPagina = [&] {
        if (!impressa(numero))
            return;
        // The device already stands on its first page when painting starts, so newPage is
        // requested only before a second printed page. Skipped pages never request one.
        if (algumaImpressa && !dispositivo.newPage())
            throw platform::Error(QStringLiteral("The printer refused a new page"));
        algumaImpressa = true;
        cabecalho();
    };

    const double topoDetalhe = pagina.y(AlturaCabecalho + TopoMemo);
    const double fimPagina = dispositivo.height();
    double y = topoDetalhe;
    comecaPagina();
    for (const auto& layout : paragrafos) {
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine l = layout->lineAt(i);
            // A new page is started only if something is already on this page. A single line
            // taller than the page is therefore drawn where it is, rather than starting pages
            // without end.
            if (y + l.height() > fimPagina && y > topoDetalhe) {
                ++numero;
                comecaPagina();
                y = topoDetalhe;
            }
            if (impressa(numero))
                l.draw(&p, QPointF(pagina.x(EsquerdaMemo), y) - l.position());
            y += l.height();
        }
    }
    // The count includes pages that were laid out but not drawn.
    return numero;
}

int RelatorioErros::imprimeNaImpressora(QPrinter& impressora) const {
    // The preview draws through an engine of its own; a file is written by the PDF engine.
    const QString arquivo = impressora.outputFileName();
    const QPaintEngine* motor = impressora.paintEngine();
    // Without an output file, or with another engine (the preview's), the pages are drawn
    // directly.
    if (arquivo.isEmpty() || !motor || motor->type() != QPaintEngine::Pdf)
        return imprime(impressora);

    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    int paginas = 0;
    {
        QPdfWriter pdf(&bytes);
        // Copying the printer's settings keeps the file's resolution, layout and page ranges the
        // same as those chosen in the dialog. imprime then skips the same pages.
        pdf.setPdfVersion(impressora.pdfVersion());
        pdf.setResolution(impressora.resolution());
        pdf.setPageLayout(impressora.pageLayout());
        pdf.setPageRanges(impressora.pageRanges());
        pdf.setTitle(impressora.docName());
        pdf.setCreator(impressora.creator());
        paginas = imprime(pdf);
    }
    const platform::FileReplacement gravado =
        platform::replaceFile(arquivo, bytes.data(), platform::ReadOnlyFile::Replace);
    // A failed replacement raises with the file's name and the reason reported by replaceFile.
    if (!gravado.done())
        throw platform::Error(platform::cannotWriteMessage(arquivo, gravado.reason));
    return paginas;
}
