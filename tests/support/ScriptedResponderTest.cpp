#include "ScriptedResponder.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// A box the test neither scripted nor looked at, and a script nothing used, are reported when
// the responder goes (the test programs fail the test from there); a box read through shown()
// or count() of its kind is accounted for.
TEST(ScriptProblems, unaccounted_boxes_and_unused_scripts_are_reported) {
    QStringList problems;
    const ScriptProblemHandler previous =
        setScriptProblemHandler([&problems](const QString& p) { problems << p; });
    {
        ScriptedResponder seen;
        messageBox("lido", "c", Icon::Warning, Button::Ok);
        EXPECT_EQ(seen.count(ShownKind::MessageBox), 1);
    }
    {
        ScriptedResponder scripted;
        scripted.answerMessage(Button::Ok);
        messageBox("respondido", "c", Icon::Warning, Button::Ok);
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join("; ").toStdString();
    {
        ScriptedResponder unseen;
        unseen.answerFile("/nunca");
        messageBox("esquecido", "Aviso", Icon::Warning, Button::Ok);
        EXPECT_EQ(unseen.count(ShownKind::ModalWindow), 0); // another kind: not this box
    }
    setScriptProblemHandler(previous);
    ASSERT_EQ(problems.size(), 2);
    EXPECT_TRUE(problems[0].contains("\"Aviso\": esquecido")) << problems[0].toStdString();
    EXPECT_TRUE(problems[1].contains("1 file")) << problems[1].toStdString();
}

} // namespace
