/*
 * The helpers work with plain loops over QString and with QDate arithmetic. Only UltimoDiaMes
 * throws, and Arredonda passes only finite values on to platform::roundDecimalValue.
 */
#include "data/Utilitarios.h"

#include "platform/Errors.h"
#include "platform/text/DecimalRounding.h"

#include <QDate>
#include <QStringList>
#include <charconv>
#include <cmath>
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
    // Example: "42" at width 5 gets three zeros in front, giving "00042".
    return QString(largura - texto.size(), QLatin1Char('0')) + texto;
}

QString FormataConta(const QString& texto) {
    // Positions (0-based) and lengths of the seven groups.
    static constexpr int grupos[7][2] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {5, 2}, {7, 2}, {9, 2}};
    QStringList partes;
    // A group that starts past the text's end is empty, and mid clips a group that runs off the
    // end, so "12345" gives "1.2.3.45...".
    for (const auto& g : grupos)
        partes.append(g[0] < texto.size() ? texto.mid(g[0], g[1]) : QString());
    return partes.join(QLatin1Char('.'));
}

quint16 UltimoDiaMes(quint16 mes, quint16 ano) {
    int anoSeguinte = ano;
    int mesSeguinte = mes + 1;
    // Month 12 is followed by month 1 of the next year; every other month is followed by the next
    // month of the same year.
    if (mes == 12) {
        anoSeguinte = ano + 1;
        mesSeguinte = 1;
    }
    // The first day of the following month must be a date of the years 1 to 9999.
    if (mes < 1 || mes > 12 || anoSeguinte < 1 || anoSeguinte > 9999)
        throw platform::Error(QStringLiteral("Invalid argument to date encode"));
    // The day before the following month's first day. For month 4, day 1 of month 5 minus one day
    // is day 30.
    return static_cast<quint16>(QDate(anoSeguinte, mesSeguinte, 1).addDays(-1).day());
}

double Arredonda(double valor, int decimais) {
    // NaN and the infinities come back unchanged and never reach the decimal rounding.
    if (!std::isfinite(valor))
        return valor;
    // The same figure the amount texts write.
    return platform::roundDecimalValue(valor, decimais);
}
