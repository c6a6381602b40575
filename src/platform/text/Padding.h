#pragma once
// Fixed-length text: a value of a fixed-length column or field fills its width with blanks.
#include <QStringView>

namespace platform {

// The text without its padding: every trailing blank (only U+0020) removed; leading blanks
// and other white space stay.
inline QStringView withoutPadding(QStringView text) {
    while (!text.isEmpty() && text.back() == u' ')
        text.chop(1);
    return text;
}

} // namespace platform
