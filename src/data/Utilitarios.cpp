#include "data/Utilitarios.h"

#include "platform/Errors.h"

#include <QDate>
#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

QString SoNumeros(const QString& texto) {
    QString digitos;
    for (const QChar c : texto) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digitos.append(c);
    }
    return digitos;
}

QString PreencheZeros(const QString& texto, int largura) {
    if (largura <= texto.size())
        return texto;
    return QString(largura - texto.size(), QLatin1Char('0')) + texto;
}

QString FormataConta(const QString& texto) {
    // Positions (0-based) and lengths of the seven groups.
    static constexpr int grupos[7][2] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {5, 2}, {7, 2}, {9, 2}};
    QStringList partes;
    for (const auto& g : grupos)
        partes.append(g[0] < texto.size() ? texto.mid(g[0], g[1]) : QString());
    return partes.join(QLatin1Char('.'));
}

quint16 UltimoDiaMes(quint16 mes, quint16 ano) {
    int anoSeguinte = ano;
    int mesSeguinte = mes + 1;
    if (mes == 12) {
        anoSeguinte = ano + 1;
        mesSeguinte = 1;
    }
    // The first day of the following month must be a date of the years 1 to 9999.
    if (mes < 1 || mes > 12 || anoSeguinte < 1 || anoSeguinte > 9999)
        throw platform::Error(QStringLiteral("Invalid argument to date encode"));
    return static_cast<quint16>(QDate(anoSeguinte, mesSeguinte, 1).addDays(-1).day());
}

double Arredonda(double valor, int decimais) {
    if (!std::isfinite(valor))
        return valor;
    decimais = std::clamp(decimais, 0, 18);

    // 18 significant digits, correctly rounded: "d.ddddddddddddddddde+XX".
    char texto[64];
    std::snprintf(texto, sizeof texto, "%.17e", std::fabs(valor));
    const std::string forma(texto);
    const std::size_t e = forma.find('e');
    std::string digitos = forma.substr(0, 1) + forma.substr(2, e - 2);
    const int expoente = std::stoi(forma.substr(e + 1));
    const int inteiros = expoente + 1; // digits before the decimal point

    double resultado;
    const int mantidos = inteiros + decimais; // digits kept of the 18
    if (inteiros > 18 || mantidos >= static_cast<int>(digitos.size())) {
        // Nothing to drop: the 18-digit form is the fixed-point text.
        resultado = QLocale::c().toDouble(QString::fromLatin1(texto));
    } else if (mantidos < 0) {
        resultado = 0.0; // the first dropped digit is a leading zero
    } else {
        std::string inteiro = digitos.substr(0, static_cast<std::size_t>(mantidos));
        if (digitos[static_cast<std::size_t>(mantidos)] >= '5') {
            // Round the magnitude up, carrying through the nines.
            int i = static_cast<int>(inteiro.size()) - 1;
            while (i >= 0 && inteiro[static_cast<std::size_t>(i)] == '9')
                inteiro[static_cast<std::size_t>(i--)] = '0';
            if (i >= 0)
                ++inteiro[static_cast<std::size_t>(i)];
            else
                inteiro.insert(inteiro.begin(), '1');
        }
        if (inteiro.empty())
            inteiro = "0";
        const QString fixo =
            QString::fromLatin1(inteiro) + QStringLiteral("e-") + QString::number(decimais);
        resultado = QLocale::c().toDouble(fixo);
    }
    if (resultado == 0.0)
        return 0.0;
    return valor < 0 ? -resultado : resultado;
}
