#include "platform/ui/SingleLine.h"

#include "platform/text/ControlCharacters.h"

#include <QLineEdit>
#include <QValidator>

namespace platform::ui {
namespace {

bool isSeparatorControl(QChar c) {
    switch (c.unicode()) {
    case 0x09: // TAB
    case 0x0A: // LF
    case 0x0B: // VT
    case 0x0C: // FF
    case 0x0D: // CR
    case 0x85: // NEL
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

// Cleans the text in place on every change; QLineEdit takes a text that validate() rewrote.
class SingleLineValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override {
        if (!hasControlCharacter(input))
            return Acceptable;
        // The cursor stays after the same visible character.
        const qsizetype before = singleLineText(input.left(pos)).size();
        input = singleLineText(input);
        pos = int(qMin(before, input.size()));
        return Acceptable;
    }

    void fixup(QString& input) const override { input = singleLineText(input); }
};

} // namespace

QString singleLineText(const QString& text) {
    QString out;
    out.reserve(text.size());
    bool separator = false;
    for (const QChar c : text) {
        if (isSeparatorControl(c)) {
            separator = true;
            continue;
        }
        if (isControlCharacter(c))
            continue;
        if (separator && !out.isEmpty())
            out += QLatin1Char(' ');
        separator = false;
        out += c;
    }
    return out;
}

void makeSingleLine(QLineEdit& box) {
    box.setValidator(new SingleLineValidator(&box));
    // A text set before the validator came is cleaned too.
    if (hasControlCharacter(box.text()))
        box.setText(singleLineText(box.text()));
}

} // namespace platform::ui
