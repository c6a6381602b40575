#include "platform/ui/Responder.h"

#include <QDialog>

namespace platform::ui {
namespace {
Responder*& responderSetting() {
    static Responder* responder = nullptr;
    return responder;
}
} // namespace

Responder* currentResponder() {
    return responderSetting();
}

ResponderGuard::ResponderGuard(Responder* responder) : previous_(responderSetting()) {
    responderSetting() = responder;
}

ResponderGuard::~ResponderGuard() {
    responderSetting() = previous_;
}

ScriptedResponder::ScriptedResponder() : guard_(this) {}

ScriptedResponder::~ScriptedResponder() = default;

int ScriptedResponder::count(ShownKind kind) const {
    int n = 0;
    for (const Shown& s : shown_)
        n += s.kind == kind ? 1 : 0;
    return n;
}

Button ScriptedResponder::answerMessage(const Shown& shown) {
    shown_.push_back(shown);
    if (shown.endRequested || messageAnswers_.empty())
        return defaultButton(shown.buttons);
    const Button answer = messageAnswers_.front();
    messageAnswers_.pop_front();
    return answer;
}

int ScriptedResponder::answerModal(QDialog& dialog, const Shown& shown) {
    shown_.push_back(shown);
    shown_.back().dialog = nullptr; // not valid after the call
    if (shown.endRequested || modalScripts_.empty())
        return QDialog::Rejected;
    const ModalScript script = std::move(modalScripts_.front());
    modalScripts_.pop_front();
    return script(dialog);
}

QString ScriptedResponder::answerFile(const Shown& shown) {
    shown_.push_back(shown);
    if (shown.endRequested || fileAnswers_.empty())
        return {};
    const QString answer = fileAnswers_.front();
    fileAnswers_.pop_front();
    return answer;
}

} // namespace platform::ui
