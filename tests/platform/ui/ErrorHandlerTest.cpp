/*
 * Tests the default exception handler. An exception escaping a timer slot or a button click,
 * thrown inside a guarded() slot, or passed to handleException shows one error box. The box has
 * the application title as caption, the application window as owner and an OK button, and
 * ScriptedResponder records it. platform::Abort shows nothing. The fixture sets the title and
 * window before each test and clears both after.
 */
#include "platform/ui/ErrorHandler.h"
#include "ScriptedResponder.h"
#include "platform/Errors.h"
#include "platform/ui/Messages.h"

#include <QEventLoop>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace platform::ui;

namespace {

class ErrorHandlerTest : public ::testing::Test {
protected:
    // The title and window set here are the caption and owner each recorded box is checked
    // against.
    void SetUp() override {
        setApplicationTitle("Gerador de Arquivos - SIOPS");
        setApplicationWindow(&mainWindow);
    }
    void TearDown() override {
        setApplicationTitle(QString());
        setApplicationWindow(nullptr);
    }

    // Runs an event loop in which `handler` runs from a timer; the handler schedules the end of
    // the loop before it throws, so the loop ends only if it survives the exception.
    template <class Throw> void throwFromTimer(Throw throwIt) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            // The quit is queued before the throw because nothing after throwIt runs once it
            // throws.
            QTimer::singleShot(0, &loop, &QEventLoop::quit);
            throwIt();
        });
        timer.start(0);
        // Returns only if the exception is handled outside the slot and the loop keeps turning to
        // reach the queued quit.
        loop.exec();
    }

    QWidget mainWindow;
    ScriptedResponder responder;
};

TEST_F(ErrorHandlerTest, Application_is_the_application_object) {
    // The test program's application object must be of type Application.
    EXPECT_NE(qobject_cast<Application*>(QCoreApplication::instance()), nullptr);
}

struct ThrowCase {
    const char* name;
    std::function<void()> throwIt;
    const char* text; // null: nothing shown
};

void PrintTo(const ThrowCase& c, std::ostream* os) {
    *os << c.name;
}

class Escaping : public ErrorHandlerTest, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(Escaping, exception_from_a_timer_slot_reaches_the_default_handler) {
    throwFromTimer(GetParam().throwIt);
    // Cases with no text expect nothing recorded at all.
    if (!GetParam().text) {
        EXPECT_TRUE(responder.shown().empty());
        return;
    }
    ASSERT_EQ(responder.shown().size(), 1u);
    const Shown& shown = responder.shown()[0];
    EXPECT_EQ(shown.kind, ShownKind::MessageBox);
    // The text is shown as thrown, newline and accented letters included; an int thrown gives
    // "Unknown error".
    EXPECT_EQ(shown.text, QString::fromUtf8(GetParam().text));
    EXPECT_EQ(shown.caption, "Gerador de Arquivos - SIOPS");
    EXPECT_EQ(shown.icon, Icon::Error);
    EXPECT_EQ(shown.buttons, Button::Ok);
    EXPECT_EQ(shown.owner, &mainWindow);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Escaping,
    ::testing::Values(
        ThrowCase{"platform_error",
                  [] { throw platform::Error("I/O error for file \"KLEV2013.FDB\"\nErro é"); },
                  "I/O error for file \"KLEV2013.FDB\"\nErro é"},
        ThrowCase{"standard_exception", [] { throw std::runtime_error("Out of range"); },
                  "Out of range"},
        ThrowCase{"unknown_exception", [] { throw 42; }, "Unknown error"},
        ThrowCase{"silent_cancellation", [] { throw platform::Abort(); }, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ErrorHandlerTest, exception_from_a_button_click_reaches_the_default_handler) {
    QPushButton button("Gerar Arquivos");
    button.resize(100, 30);
    button.show();
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        ++clicks;
        throw platform::Error("Field 'CODIGO' not found");
    });

    // Press and release delivered through the event loop, as the window system does.
    const QPointF centre(50, 15);
    // The events are posted, not sent, so they reach the button through the event loop, where the
    // exception has to be caught.
    QCoreApplication::postEvent(&button, new QMouseEvent(QEvent::MouseButtonPress, centre,
                                                         button.mapToGlobal(centre), Qt::LeftButton,
                                                         Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(&button, new QMouseEvent(QEvent::MouseButtonRelease, centre,
                                                         button.mapToGlobal(centre), Qt::LeftButton,
                                                         Qt::NoButton, Qt::NoModifier));
    {
#if defined(__SANITIZE_ADDRESS__)
        // Qt Widgets is built without exception clean-ups: unwinding its frames leaks the
        // little they hold. Slots wrapped with guarded() never unwind them.
        __lsan::ScopedDisabler qtFramesLeak;
#endif
        QEventLoop loop;
        // Posted after both mouse events, so the quit is handled once they have been delivered.
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
    }

    // Only the release emits clicked, so the slot ran once.
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].text, "Field 'CODIGO' not found");
    EXPECT_EQ(responder.shown()[0].caption, "Gerador de Arquivos - SIOPS");
    EXPECT_EQ(responder.shown()[0].icon, Icon::Error);
}

TEST_F(ErrorHandlerTest, guarded_slot_shows_its_error_and_passes_arguments) {
    int received = 0;
    // guarded passes the slot's argument through and catches what the slot throws.
    auto withArgument = guarded([&](int value) {
        received = value;
        throw platform::Error("valor " + QString::number(value));
    });
    auto withoutArguments = guarded([] { throw platform::Abort(); });

    withArgument(7);
    // A guarded slot taking no arguments accepts and drops extra ones; its Abort adds no box.
    withoutArguments(1, QString("ignored"));

    EXPECT_EQ(received, 7);
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].text, "valor 7");
}

TEST_F(ErrorHandlerTest, guarded_button_handler_stops_the_error_before_qt) {
    QPushButton button("Gerar Arquivos");
    button.resize(100, 30);
    button.show();
    QObject::connect(&button, &QPushButton::clicked,
                     guarded([] { throw platform::Error("Operação falhou"); }));
    const QPointF centre(50, 15);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(
            &button,
            new QMouseEvent(type, centre, button.mapToGlobal(centre), Qt::LeftButton,
                            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                            Qt::NoModifier));
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].text, "Operação falhou");
    // The button is no longer held down after the throw, because the exception was stopped inside
    // the slot before it reached Qt.
    EXPECT_FALSE(button.isDown());
}

TEST_F(ErrorHandlerTest, guarded_slot_connected_to_a_signal) {
    QTimer timer;
    timer.setSingleShot(true);
    QEventLoop loop;
    // The loop is the connection's context; the slot quits the loop before it throws.
    QObject::connect(&timer, &QTimer::timeout, &loop, guarded([&] {
        loop.quit();
        throw std::runtime_error("falhou");
    }));
    timer.start(0);
    loop.exec();
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].text, "falhou");
}

TEST_F(ErrorHandlerTest, handle_exception_called_directly) {
    try {
        throw platform::Error("Mismatch in datapacket.");
    } catch (...) {
        // Passes the exception being caught; the Abort and the null pointer below add no box,
        // leaving one record.
        handleException(std::current_exception());
    }
    handleException(std::make_exception_ptr(platform::Abort()));
    handleException(nullptr);
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].text, "Mismatch in datapacket.");
    // errorText gives an empty string for Abort, which is why nothing is shown for it.
    EXPECT_EQ(errorText(std::make_exception_ptr(platform::Abort())), QString());
}

} // namespace
