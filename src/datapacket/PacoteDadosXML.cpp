// The packet's field types.
#include "datapacket/PacoteDadosXML.h"

namespace {

// Every type name the format defines, in its canonical spelling.
const char16_t* const TiposConhecidos[] = {
    u"string",    u"string.uni", u"r8",       u"r4",          u"i1",
    u"i2",        u"i4",         u"i8",       u"ui1",         u"ui2",
    u"ui4",       u"ui8",        u"int",      u"uint",        u"boolean",
    u"date",      u"time",       u"dateTime", u"SQLdateTime", u"SQLdateTimeOffset",
    u"fixed",     u"fixedFMT",   u"bin.hex",  u"nested",      u"IntArray",
    u"UIntArray",
};

} // namespace

// Returns the value of the first property whose name matches exactly, with letter case counted, so
// a later duplicate is never reached; std::nullopt when none matches.
std::optional<QString> PacoteDadosXML::Campo::propriedade(QStringView nome) const {
    for (const auto& p : propriedades)
        if (p.nome == nome)
            return p.valor;
    return std::nullopt;
}

QString TipoCampoPacote(QStringView nome) {
    for (const char16_t* t : TiposConhecidos) {
        const QStringView tipo(t);
        // A case-insensitive match returns the list's own spelling, so "R8" gives "r8" and
        // "STRING.UNI" gives "string.uni".
        if (tipo.compare(nome, Qt::CaseInsensitive) == 0)
            return tipo.toString();
    }
    // Unknown names fall through to an empty text.
    return {};
}
