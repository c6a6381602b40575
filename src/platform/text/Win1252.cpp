#include "platform/text/Win1252.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace platform {

QByteArray toWin1252(const QString& text)
{
    QStringEncoder encoder("windows-1252", QStringConverter::Flag::Stateless);
    return encoder.encode(text);
}

QString fromWin1252(const QByteArray& bytes)
{
    QStringDecoder decoder("windows-1252", QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

} // namespace platform
