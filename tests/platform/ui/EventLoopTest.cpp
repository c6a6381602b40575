#include "platform/ui/EventLoop.h"
#include "ScriptedResponder.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Messages.h"

#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

class EndRequest : public ::testing::Test {
protected:
    void SetUp() override {
        // Fails instead of hanging should the request never end the loop.
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            ADD_FAILURE() << "the event loop did not end";
            QCoreApplication::exit(2);
        });
        watchdog.start(60000);
    }
    void TearDown() override { resetTerminateRequest(); }
    QTimer watchdog;
};

TEST_F(EndRequest, takes_effect_when_the_loop_turns_after_the_handler_ran_to_its_end) {
    QStringList steps;
    QTimer::singleShot(0, [&] {
        steps << "handler";
        requestTerminate();
        EXPECT_TRUE(terminateRequested());
        steps << "after request";
        processMessages(); // pumping does not cut the handler short
        steps << "handler end";
    });
    QTimer::singleShot(0, [&] { steps << "next event"; });

    EXPECT_EQ(QCoreApplication::exec(), 0);
    // Pumping inside the handler delivered the pending event but did not end anything early.
    EXPECT_EQ(steps, (QStringList{"handler", "after request", "next event", "handler end"}));
}

TEST_F(EndRequest, request_made_before_the_loop_runs_ends_it_on_its_first_turn) {
    requestTerminate(); // as at start-up, before the program's loop
    processMessages();  // pumped before the loop runs: the request waits for the loop
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(terminateRequested());
}

TEST_F(EndRequest, ends_a_modal_window_and_the_loop_under_it) {
    ResponderGuard real(nullptr);
    QDialog dialog;
    int result = -1;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [] { requestTerminate(); });
        result = execModal(dialog);
    });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(result, QDialog::Rejected);
}

// At start-up a box can wait before the program's loop runs; a request made while it waits ends
// the box's own loop, and the program's loop must still end at its first turn.
TEST_F(EndRequest, a_request_acted_on_inside_a_box_before_the_loop_still_ends_the_loop) {
    ResponderGuard real(nullptr);
    QDialog dialog;
    QTimer::singleShot(0, [] { requestTerminate(); });
    EXPECT_EQ(execModal(dialog), QDialog::Rejected);
    EXPECT_EQ(runEventLoop(), 0);
}

TEST_F(EndRequest, a_failure_status_stands_whatever_later_requests_give) {
    EXPECT_EQ(terminateExitStatus(), 0);
    requestTerminate(3);
    requestTerminate();
    EXPECT_EQ(terminateExitStatus(), 3);
    EXPECT_EQ(runEventLoop(), 3);
    resetTerminateRequest();
    EXPECT_EQ(terminateExitStatus(), 0);
    EXPECT_FALSE(terminateRequested());
}

// The status of a request that comes after an ordinary one still reaches the loop.
TEST_F(EndRequest, a_failure_after_an_ordinary_request_gives_its_status) {
    QTimer::singleShot(0, [] {
        requestTerminate();
        requestTerminate(4);
    });
    EXPECT_EQ(runEventLoop(), 4);
}

TEST_F(EndRequest, later_boxes_and_windows_do_not_wait) {
    ScriptedResponder responder;
    responder.answerMessage(Button::Yes);
    responder.answerModal([](QDialog& d) {
        d.accept();
        return int(QDialog::Accepted);
    });
    responder.answerFile("/tmp/x");
    requestTerminate();

    EXPECT_EQ(messageBox("Base de Dados do sistema não encontrada !!! O Sistema será finalizado.",
                         "Erro na Base de Dados", Icon::Error),
              Button::Ok);
    EXPECT_EQ(messageBox("?", "c", Icon::Question, Button::Yes | Button::No), Button::No);
    QDialog dialog;
    EXPECT_EQ(execModal(dialog), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(openFileName(nullptr, "t"), QString());

    ASSERT_EQ(responder.shown().size(), 4u);
    for (const Shown& s : responder.shown())
        EXPECT_TRUE(s.endRequested);
    EXPECT_EQ(responder.shown()[0].caption, "Erro na Base de Dados");
}

TEST_F(EndRequest, without_a_responder_nothing_is_shown_after_the_request) {
    ResponderGuard real(nullptr);
    requestTerminate();
    // Would block if a real box were shown.
    EXPECT_EQ(messageBox("x", "c", Icon::Error), Button::Ok);
    QDialog dialog;
    EXPECT_EQ(execModal(dialog), QDialog::Rejected);
}

TEST(BusyCursor, sets_the_wait_cursor_and_restores_it) {
    EXPECT_EQ(screenCursor(), Qt::ArrowCursor);
    {
        BusyCursor busy;
        EXPECT_EQ(screenCursor(), Qt::WaitCursor);
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            BusyCursor nested;
            EXPECT_EQ(screenCursor(), Qt::WaitCursor);
        }
        EXPECT_EQ(screenCursor(), Qt::WaitCursor);
    }
    EXPECT_EQ(screenCursor(), Qt::ArrowCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(BusyCursor, restored_when_the_scope_ends_by_an_exception) {
    try {
        BusyCursor busy;
        throw std::runtime_error("x");
    } catch (const std::exception&) {
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(ScreenCursor, set_and_reset_explicitly_like_a_single_setting) {
    setScreenCursor(Qt::WaitCursor);
    setScreenCursor(Qt::BusyCursor); // replaces, does not stack
    EXPECT_EQ(screenCursor(), Qt::BusyCursor);
    resetScreenCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    resetScreenCursor(); // harmless when already default
    setScreenCursor(Qt::WaitCursor);
    setScreenCursor(Qt::ArrowCursor); // the default cursor resets
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
