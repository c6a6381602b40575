/*
 * Implements the scripted responder. Each answer call records what was shown, with a flag saying
 * whether a script answered it, then pops the front script of its kind or falls back to the
 * unscripted answer. Reading records through shown() or count() marks them accounted for. clear()
 * and the destructor report every record still unaccounted through the one process-wide handler,
 * and the destructor also reports scripts left in the queues.
 */
#include "ScriptedResponder.h"

#include <QDialog>
#include <utility>

namespace platform::ui {
namespace {
// A function-local static, so the handler exists on first use; setScriptProblemHandler swaps it in
// place.
ScriptProblemHandler& problemHandler() {
    static ScriptProblemHandler handler;
    return handler;
}

void reportProblem(const QString& problem) {
    // With a null handler, problems are dropped.
    if (problemHandler())
        problemHandler()(problem);
}

QString describe(const Shown& shown) {
    switch (shown.kind) {
    case ShownKind::ModalWindow:
        return QStringLiteral("modal window %1 \"%2\"").arg(shown.objectName, shown.caption);
    case ShownKind::OpenFile:
    case ShownKind::SaveFile:
    case ShownKind::SelectFolder:
        return QStringLiteral("file dialog \"%1\"").arg(shown.caption);
    // Any other kind is described by caption and text, e.g. box "Aviso": esquecido.
    default:
        return QStringLiteral("box \"%1\": %2").arg(shown.caption, shown.text);
    }
}

} // namespace

ScriptProblemHandler setScriptProblemHandler(ScriptProblemHandler handler) {
    return std::exchange(problemHandler(), std::move(handler));
}

ScriptedResponder::ScriptedResponder() : guard_(this) {}

ScriptedResponder::~ScriptedResponder() {
    reportUnaccounted();
    const auto unused = messageAnswers_.size() + modalScripts_.size() + fileAnswers_.size();
    if (unused > 0)
        reportProblem(QStringLiteral("scripted answers never used: %1 message, %2 modal, %3 file")
                          .arg(messageAnswers_.size())
                          .arg(modalScripts_.size())
                          .arg(fileAnswers_.size()));
}

void ScriptedResponder::record(const Shown& shown, bool scripted) {
    shown_.push_back(shown);
    shown_.back().dialog = nullptr; // not valid after the call
    accounted_.push_back(scripted);
}

void ScriptedResponder::reportUnaccounted() {
    for (std::size_t i = 0; i < shown_.size(); ++i)
        if (!accounted_[i])
            reportProblem(QStringLiteral("unscripted ") + describe(shown_[i]) +
                          QStringLiteral(" (the test neither scripted nor read it)"));
    // Marks everything reported, so a later clear() or the destructor does not report it twice.
    accounted_.assign(accounted_.size(), true);
}

const std::vector<Shown>& ScriptedResponder::shown() const {
    // Reading everything accounts for every record; this is why accounted_ is mutable despite
    // const.
    accounted_.assign(accounted_.size(), true);
    return shown_;
}

int ScriptedResponder::count(ShownKind kind) const {
    int n = 0;
    for (std::size_t i = 0; i < shown_.size(); ++i)
        if (shown_[i].kind == kind) {
            // Only the asked kind is marked: count(ModalWindow) after a message box leaves the box
            // unaccounted.
            accounted_[i] = true;
            ++n;
        }
    return n;
}

void ScriptedResponder::clear() {
    reportUnaccounted();
    shown_.clear();
    accounted_.clear();
}

Button ScriptedResponder::answerMessage(const Shown& shown) {
    const bool scripted = !messageAnswers_.empty();
    record(shown, scripted);
    if (!scripted)
        return defaultButton(shown.buttons);
    const Button answer = messageAnswers_.front();
    messageAnswers_.pop_front();
    // The script is still consumed when the end is requested, keeping later scripts in step, but
    // the default button is returned.
    return shown.endRequested ? defaultButton(shown.buttons) : answer;
}

int ScriptedResponder::answerModal(QDialog& dialog, const Shown& shown) {
    const bool scripted = !modalScripts_.empty();
    record(shown, scripted);
    if (!scripted)
        return QDialog::Rejected;
    const ModalScript script = std::move(modalScripts_.front());
    modalScripts_.pop_front();
    // When the end is requested the popped script is never run on the dialog.
    return shown.endRequested ? int(QDialog::Rejected) : script(dialog);
}

QString ScriptedResponder::answerFile(const Shown& shown) {
    const bool scripted = !fileAnswers_.empty();
    record(shown, scripted);
    if (!scripted)
        return {};
    const QString answer = fileAnswers_.front();
    fileAnswers_.pop_front();
    return shown.endRequested ? QString() : answer;
}

} // namespace platform::ui
