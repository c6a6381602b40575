#pragma once
// The responder the tests install (see platform/ui/Responder.h): it records every box, modal
// window and file dialog the code under test shows and answers them as the test scripts. It keeps
// the ui module's namespace, beside the seam it plugs into.
#include "platform/ui/Responder.h"

#include <QString>
#include <deque>
#include <functional>
#include <vector>

namespace platform::ui {

// Told of every box, modal window or file dialog that a ScriptedResponder answered without a
// script and whose record the test never read, and of every script left unused, when the
// responder is destroyed or cleared: a test program fails the running test from here. Null (the
// default) tells nobody. Returns the handler it replaces.
using ScriptProblemHandler = std::function<void(const QString& problem)>;
ScriptProblemHandler setScriptProblemHandler(ScriptProblemHandler handler);

// A responder that installs itself while it lives, records everything shown and answers from
// scripts, in order; each thing shown takes the next script of its kind. Unscripted: a message
// answers its default button, a modal window is rejected without being touched, a file dialog is
// cancelled. Once the end of the program is requested a script is still taken, but the call
// answers as the program does then (see Shown).
//
// Everything shown must be accounted for: answered by a script, or read by the test through
// shown() (all of it) or count() (that kind). Anything else goes to the script problem handler.
class ScriptedResponder : public Responder {
public:
    using ModalScript = std::function<int(QDialog&)>;

    ScriptedResponder();
    ~ScriptedResponder() override;

    void answerMessage(Button answer) { messageAnswers_.push_back(answer); }
    void answerModal(ModalScript script) { modalScripts_.push_back(std::move(script)); }
    void answerFile(const QString& path) { fileAnswers_.push_back(path); }

    const std::vector<Shown>& shown() const;
    // Count of the things shown of one kind.
    int count(ShownKind kind) const;
    void clear();

    Button answerMessage(const Shown& shown) override;
    int answerModal(QDialog& dialog, const Shown& shown) override;
    QString answerFile(const Shown& shown) override;

private:
    void record(const Shown& shown, bool scripted);
    void reportUnaccounted();

    std::vector<Shown> shown_;
    // For each of shown_: answered by a script, or read by the test.
    mutable std::vector<bool> accounted_;
    std::deque<Button> messageAnswers_;
    std::deque<ModalScript> modalScripts_;
    std::deque<QString> fileAnswers_;
    ResponderGuard guard_;
};

} // namespace platform::ui
