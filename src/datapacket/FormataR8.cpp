// Numbers as a packet writes them.
#include "datapacket/PacoteDadosXML.h"

#include <QString>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The shortest digits that read back as the value, laid out as general notation with 16
// significant digits would lay them out; false when they might differ from its rounding (then
// the caller rounds). They are the same whenever the value's spacing (one unit in its last
// place) is no wider than the spacing of 16-digit decimals around it: the shortest digits
// then lie within half of that spacing, so they are what rounding to 16 digits gives. Most
// amounts pass, and the shortest form is several times cheaper than rounding.
bool escreveCurto(char* destino, double valor, int& tamanho) {
    const double absoluto = std::fabs(valor);
    if (!std::isfinite(valor) || absoluto < std::numeric_limits<double>::min())
        return false;
    char cientifica[32];
    const char* fim = std::to_chars(cientifica, cientifica + sizeof cientifica, valor,
                                    std::chars_format::scientific)
                          .ptr;
    // [-]d[.ddd]e(+|-)XX
    const char* c = cientifica + (valor < 0 ? 1 : 0);
    char digitos[20];
    int n = 0;
    for (; c < fim && *c != 'e'; ++c)
        if (*c != '.') {
            if (n == 17)
                return false;
            digitos[n++] = *c;
        }
    if (n > 16 || c == fim)
        return false;
    int expoente = 0;
    std::from_chars(c + (c[1] == '+' ? 2 : 1), fim, expoente);
    // The value may lie just below a power of ten that its digits name: take the finer spacing.
    const int expoenteDoValor = n == 1 && digitos[0] == '1' ? expoente - 1 : expoente;
    int e2 = 0;
    std::frexp(absoluto, &e2);
    const double folga = double(expoenteDoValor - 15) - double(e2 - 53) * 0.30102999566398120;
    if (folga < 1e-9)
        return false;
    if (expoente < -4 || expoente >= 16) {
        tamanho = int(fim - cientifica);
        std::memcpy(destino, cientifica, size_t(tamanho));
        return true;
    }
    char* o = destino;
    if (valor < 0)
        *o++ = '-';
    if (expoente < 0) {
        *o++ = '0';
        *o++ = '.';
        for (int i = -1; i > expoente; --i)
            *o++ = '0';
        std::memcpy(o, digitos, size_t(n));
        o += n;
    } else {
        for (int i = 0; i <= expoente; ++i)
            *o++ = i < n ? digitos[i] : '0';
        if (n > expoente + 1) {
            *o++ = '.';
            std::memcpy(o, digitos + expoente + 1, size_t(n - expoente - 1));
            o += n - expoente - 1;
        }
    }
    tamanho = int(o - destino);
    return true;
}

} // namespace

int EscreveR8(char* destino, double valor) {
    if (valor == 0) { // -0 as well
        destino[0] = '0';
        return 1;
    }
    int tamanho = 0;
    if (escreveCurto(destino, valor, tamanho))
        return tamanho;
    const auto res = std::to_chars(destino, destino + 32, valor, std::chars_format::general, 16);
    return int(res.ptr - destino);
}

QString FormataR8(double valor) {
    char buf[32];
    return QString::fromLatin1(buf, EscreveR8(buf, valor));
}
