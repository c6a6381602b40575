/*
 * Tests the message module in two ways. Through a ScriptedResponder, which records each box,
 * dialog or plain message (its kind, text, caption, icon, buttons and owner) and hands back
 * scripted or default answers. And through real QMessageBox objects, which are either built by
 * createMessageBox or answered inside driveRealModal. The fixture sets an application title before
 * each test and clears both the title and the application window afterwards, so no test sees
 * another's state. The pure helpers for button texts, default buttons and escape buttons are
 * checked on their own, beside the real box's Esc handling, width and text format.
 */
#include "platform/ui/Messages.h"
#include "RealModal.h"
#include "ScriptedResponder.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// Base for the tests whose messages go to the recording responder rather than to real boxes on
// screen.
class MessagesTest : public ::testing::Test {
protected:
    void SetUp() override { setApplicationTitle("Gerador de Arquivos - SIOPS"); }
    // Clears the title and the application window after each test. The title_defaults test shows
    // that an empty title falls back to the application name, so this restores the default.
    void TearDown() override {
        setApplicationTitle(QString());
        setApplicationWindow(nullptr);
    }
    // Building a ScriptedResponder makes it the current responder until it is destroyed, as the
    // ResponderGuards test shows. Every message in a fixture test is therefore recorded here.
    ScriptedResponder responder;
};

TEST_F(MessagesTest, message_box_is_recorded_with_text_caption_icon_buttons_and_owner) {
    QWidget owner;
    // Scripts the answer to the next box. Without it, the box would answer its default button,
    // which is Yes for Yes|No.
    responder.answerMessage(Button::No);

    const Button answer = messageBox("Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?",
                                     "Atenção", Icon::Question, Button::Yes | Button::No, &owner);

    EXPECT_EQ(answer, Button::No);
    ASSERT_EQ(responder.shown().size(), 1u);
    const Shown& shown = responder.shown()[0];
    EXPECT_EQ(shown.kind, ShownKind::MessageBox);
    EXPECT_EQ(shown.text, "Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?");
    EXPECT_EQ(shown.caption, "Atenção");
    EXPECT_EQ(shown.icon, Icon::Question);
    EXPECT_EQ(shown.buttons, Button::Yes | Button::No);
    EXPECT_EQ(shown.owner, &owner);
    EXPECT_FALSE(shown.endRequested);
}

// An application window is set, yet the first box gets no owner and only Ok. The owner is never
// taken implicitly; it has to be passed, as in the second call.
TEST_F(MessagesTest, box_without_owner_and_box_owned_by_the_application_window) {
    QWidget mainWindow;
    setApplicationWindow(&mainWindow);
    messageBox("Arquivo de Parametro Não Encontrado!", "Atenção", Icon::Information);
    messageBox("Arquivos Gerados Com Sucesso!", "Atenção", Icon::Information, Button::Ok,
               applicationWindow());
    ASSERT_EQ(responder.shown().size(), 2u);
    EXPECT_EQ(responder.shown()[0].owner, nullptr);
    EXPECT_EQ(responder.shown()[0].buttons, Button::Ok);
    EXPECT_EQ(responder.shown()[1].owner, &mainWindow);
}

// Deleting the window resets applicationWindow() to null, so later boxes are never owned by a
// destroyed widget.
TEST_F(MessagesTest, application_window_is_forgotten_when_destroyed) {
    auto* window = new QWidget;
    setApplicationWindow(window);
    delete window;
    EXPECT_EQ(applicationWindow(), nullptr);
}

// One row per DialogType: the caption and icon that type must produce.
struct DialogCase {
    DialogType type;
    const char* caption; // null: the application title
    Icon icon;
};

// Lets gtest print a case by its type number instead of the struct's raw bytes.
void PrintTo(const DialogCase& c, std::ostream* os) {
    *os << int(c.type);
}

class MessageDialogs : public MessagesTest, public ::testing::WithParamInterface<DialogCase> {};

// Each type fixes its own caption and icon, and every type gets only Ok. Custom has no caption of
// its own, so it takes the title set in SetUp.
TEST_P(MessageDialogs, caption_and_icon_follow_the_type) {
    const DialogCase& c = GetParam();
    messageDialog("Operação Cancelada!", c.type);
    ASSERT_EQ(responder.shown().size(), 1u);
    const Shown& shown = responder.shown()[0];
    EXPECT_EQ(shown.kind, ShownKind::MessageDialog);
    EXPECT_EQ(shown.text, "Operação Cancelada!");
    EXPECT_EQ(shown.caption,
              c.caption ? QString::fromUtf8(c.caption) : QString("Gerador de Arquivos - SIOPS"));
    EXPECT_EQ(shown.icon, c.icon);
    EXPECT_EQ(shown.buttons, Button::Ok);
}

INSTANTIATE_TEST_SUITE_P(
    Types, MessageDialogs,
    ::testing::Values(DialogCase{DialogType::Warning, "Aviso", Icon::Warning},
                      DialogCase{DialogType::Information, "Informações", Icon::Information},
                      DialogCase{DialogType::Error, "Erro", Icon::Error},
                      DialogCase{DialogType::Confirmation, "Confirmação", Icon::Question},
                      DialogCase{DialogType::Custom, nullptr, Icon::None}));

// showMessage records a PlainMessage with no icon, an Ok button and the application title as its
// caption.
TEST_F(MessagesTest, plain_message_is_captioned_with_the_application_title) {
    showMessage("Exportado Com Sucesso!");
    ASSERT_EQ(responder.shown().size(), 1u);
    const Shown& shown = responder.shown()[0];
    EXPECT_EQ(shown.kind, ShownKind::PlainMessage);
    EXPECT_EQ(shown.caption, "Gerador de Arquivos - SIOPS");
    EXPECT_EQ(shown.icon, Icon::None);
    EXPECT_EQ(shown.buttons, Button::Ok);
}

TEST_F(MessagesTest, title_defaults_to_the_application_name) {
    setApplicationTitle(QString());
    EXPECT_EQ(applicationTitle(), QCoreApplication::applicationName());
    showMessage("x");
    EXPECT_EQ(responder.shown().at(0).caption, QCoreApplication::applicationName());
}

// With nothing scripted, the responder answers defaultButton of the box's set: Yes, Ok and Retry
// in these three calls. count tallies the recorded boxes by kind.
TEST_F(MessagesTest, unscripted_box_answers_its_default_button) {
    EXPECT_EQ(messageBox("?", "c", Icon::Question, Button::Yes | Button::No), Button::Yes);
    EXPECT_EQ(messageBox("?", "c", Icon::Warning, Button::Ok | Button::Cancel), Button::Ok);
    EXPECT_EQ(messageBox("?", "c", Icon::Warning, Button::Retry | Button::Cancel), Button::Retry);
    EXPECT_EQ(responder.count(ShownKind::MessageBox), 3);
}

// Yes is not among Ok|Cancel, so the answer is treated as closing the box and yields Cancel, the
// set's escape button.
TEST_F(MessagesTest, answer_that_is_not_a_button_of_the_box_counts_as_closing_it) {
    responder.answerMessage(Button::Yes);
    EXPECT_EQ(messageBox("?", "c", Icon::Warning, Button::Ok | Button::Cancel), Button::Cancel);
}

// defaultButton takes the first affirmative button (Yes, or Abort among Abort/Retry/Ignore).
// escapeButton prefers Cancel, then No, then a lone Ok. The RealBox test shows that
// escapeKeyButton differs: for Yes|No it gives None, not No.
TEST(Buttons, texts_default_and_escape) {
    EXPECT_EQ(buttonText(Button::Ok), "OK");
    EXPECT_EQ(buttonText(Button::Yes), "Sim");
    EXPECT_EQ(buttonText(Button::No), "Não");
    EXPECT_EQ(buttonText(Button::Cancel), "Cancelar");
    EXPECT_EQ(defaultButton(Button::Yes | Button::No | Button::Cancel), Button::Yes);
    EXPECT_EQ(defaultButton(Button::Abort | Button::Retry | Button::Ignore), Button::Abort);
    EXPECT_EQ(escapeButton(Button::Yes | Button::No | Button::Cancel), Button::Cancel);
    EXPECT_EQ(escapeButton(Button::Yes | Button::No), Button::No);
    EXPECT_EQ(escapeButton(Button::Ok), Button::Ok);
}

// The real box: Esc (and the window's close box) answers Cancel, Close or OK; a box without
// them, a Yes/No question above all, ignores it and waits for a button.
TEST(RealBox, esc_answers_cancel_close_or_ok_and_leaves_a_question_open) {
    // Each row pairs a button set with what Esc must answer on the real box.
    const struct {
        Buttons buttons;
        Button esc; // None: Esc does nothing
    } cases[] = {
        {Button::Ok, Button::Ok},
        {Button::Ok | Button::Cancel, Button::Cancel},
        {Button::Yes | Button::No, Button::None},
        {Button::Yes | Button::No | Button::Cancel, Button::Cancel},
        {Button::Abort | Button::Retry | Button::Ignore, Button::None},
        {Button::Retry | Button::Cancel, Button::Cancel},
        {Button::YesToAll | Button::NoToAll, Button::None},
        {Button::Close, Button::Close},
    };
    for (const auto& c : cases) {
        // Labels any failure with the set's flag value, so each loop pass can be told apart.
        SCOPED_TRACE(int(c.buttons));
        EXPECT_EQ(escapeKeyButton(c.buttons), c.esc);
        const auto box =
            createMessageBox("Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?", "Atenção",
                             Icon::Question, c.buttons);
        // The box must be shown first, or the visibility checks after Esc would prove nothing.
        box->show();
        // As typed: to the focused button, which passes Esc on to the box.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box->defaultButton(), &esc);
        if (c.esc == Button::None) {
            EXPECT_TRUE(box->isVisible());
            EXPECT_EQ(box->clickedButton(), nullptr);
            // close() returning false means the box also refuses its close box. The question stays
            // open until a button is pressed.
            EXPECT_FALSE(box->close());
            EXPECT_TRUE(box->isVisible());
        } else {
            // Esc has hidden the box and recorded the escape button as clicked. The button is
            // matched by its text.
            EXPECT_FALSE(box->isVisible());
            ASSERT_NE(box->clickedButton(), nullptr);
            EXPECT_EQ(box->clickedButton()->text(), buttonText(c.esc));
        }
    }
}

// The room the title bar of a window as wide as `window` leaves for its caption, beside the
// window's icon and buttons, as the style lays out the title bar Qt draws itself.
int titleRoom(const QWidget& window) {
    // initFrom copies the window's state, palette and font. The flags decide which title-bar
    // buttons the style reserves room for.
    QStyleOptionTitleBar bar;
    bar.initFrom(&window);
    bar.text = window.windowTitle();
    bar.titleBarFlags = window.windowFlags();
    const QStyle* style = window.style();
    // The bar is as wide as the window and as tall as the style's title-bar height.
    bar.rect =
        QRect(0, 0, window.width(), style->pixelMetric(QStyle::PM_TitleBarHeight, &bar, &window));
    // The label sub-control's width is the space left for the caption after the icon and buttons.
    return style->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarLabel, &window)
        .width();
}

// A box is at least as wide as its caption: the program's captions on boxes whose text is
// shorter, measured in the title font in use (bold, as window managers draw a title), so that
// no title bar shows "Gerador... - SIOPS".
TEST(RealBox, is_wide_enough_for_its_caption_whatever_its_text) {
    // The font Qt draws its own title bars with, made bold so that width is never underestimated.
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    const QFontMetrics title(titleFont);
    const char* const captions[] = {"Gerador de Arquivos - SIOPS", "Atenção", "Aviso",
                                    "Informações", "Erro na Base de Dados"};
    const struct {
        const char* text;
        Icon icon;
        Buttons buttons;
    } boxes[] = {
        {"x", Icon::None, Button::Ok},
        {"Gravar?", Icon::Question, Button::Yes | Button::No},
        {"Erro!", Icon::Error, Button::Ok},
        {"Operação Cancelada!", Icon::Information, Button::Ok},
    };
    // Five captions against four boxes gives twenty boxes. Short texts force the caption, not the
    // text, to set the width.
    for (const char* caption : captions) {
        for (const auto& b : boxes) {
            SCOPED_TRACE(std::string(caption) + " / " + b.text);
            const auto box = createMessageBox(QString::fromUtf8(b.text), QString::fromUtf8(caption),
                                              b.icon, b.buttons);
            box->show();
            // Lets the show and its layout settle, so the widths read are final.
            QCoreApplication::processEvents();
            EXPECT_GE(titleRoom(*box), title.horizontalAdvance(QString::fromUtf8(caption)))
                << "box " << box->width() << " px wide";
            // The text still whole inside it.
            const QLabel* label = box->findChild<QLabel*>("qt_msgbox_label");
            ASSERT_NE(label, nullptr);
            // Widening the box for its caption must not leave the label smaller than its size
            // hint.
            EXPECT_GE(label->width(), label->sizeHint().width());
            EXPECT_GE(label->height(), label->sizeHint().height());
        }
    }
}

// Asks "Deseja Gravar?" (Yes/No) through the module with the real box, which `act` answers.
Button askWithRealBox(const std::function<void(QMessageBox&)>& act) {
    // act runs on the box while messageBox is blocked in it; answer is set once messageBox
    // returns.
    Button answer = Button::None;
    testsupport::driveRealModal<QMessageBox>(
        [&] {
            answer =
                messageBox("Deseja Gravar?", "Atenção", Icon::Question, Button::Yes | Button::No);
        },
        act);
    return answer;
}

TEST(RealBox, without_a_responder_the_real_box_shows_portuguese_buttons) {
    const Button answer = askWithRealBox([](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), "Atenção");
        EXPECT_EQ(box.text(), "Deseja Gravar?");
        EXPECT_EQ(box.icon(), QMessageBox::Question);
        QStringList texts;
        for (QAbstractButton* b : box.buttons())
            texts << b->text();
        texts.sort();
        // Sorted first, so the check does not depend on the order the style lays the buttons in.
        EXPECT_EQ(texts, (QStringList{"Não", "Sim"}));
        // The default button matches defaultButton(Yes|No) in its Portuguese text.
        EXPECT_EQ(box.defaultButton()->text(), "Sim");
        for (QAbstractButton* b : box.buttons()) {
            if (b->text() == "Não")
                b->click();
        }
    });
    // The clicked Portuguese button maps back to Button::No.
    EXPECT_EQ(answer, Button::No);
}

// Through the module with real boxes: Esc leaves the question open, and the button pressed
// after it is the answer.
TEST(RealBox, question_answers_the_button_pressed_after_esc) {
    const Button answer = askWithRealBox([](QMessageBox& box) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Esc goes straight to the box. Yes|No has no Esc button, so the box stays visible and the
        // later Yes click is the answer.
        QApplication::sendEvent(&box, &esc);
        EXPECT_TRUE(box.isVisible());
        box.button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(answer, Button::Yes);
}

TEST(ResponderGuards, nest_and_restore) {
    // Saved so the test can check that the nested guards put it back at the end.
    Responder* outer = currentResponder(); // the test program's own
    {
        ScriptedResponder first;
        EXPECT_EQ(currentResponder(), &first);
        {
            // The innermost responder replaces the outer one: the message reaches only second, and
            // first stays empty.
            ScriptedResponder second;
            EXPECT_EQ(currentResponder(), &second);
            showMessage("to second");
            EXPECT_EQ(second.count(ShownKind::PlainMessage), 1);
            EXPECT_TRUE(first.shown().empty());
        }
        EXPECT_EQ(currentResponder(), &first);
        {
            // A null guard makes no responder current for its scope, then restores first on exit.
            ResponderGuard real(nullptr);
            EXPECT_EQ(currentResponder(), nullptr);
        }
        EXPECT_EQ(currentResponder(), &first);
    }
    // Once both scripted responders are gone, the program's own responder is current again.
    EXPECT_EQ(currentResponder(), outer);
}

// A real box, shown while no responder answers: its text is plain, whatever it holds.
TEST(RealBox, shows_its_text_as_plain_text) {
    // Holds tags and an entity. A rich-text box would render or decode them, so an exact match on
    // the text proves they are shown literally.
    const QString texto = "<b>ACME</b> &amp; <i>x</i>";
    QString visto;
    Qt::TextFormat formato = Qt::AutoText;
    Button resposta = Button::None;
    testsupport::driveRealModal<QMessageBox>(
        [&] { resposta = messageBox(texto, "Atenção", Icon::Information, Button::Ok); },
        [&](QMessageBox& caixa) {
            visto = caixa.text();
            formato = caixa.textFormat();
            caixa.button(QMessageBox::Ok)->click();
        });
    EXPECT_EQ(resposta, Button::Ok);
    EXPECT_EQ(visto, texto);
    // PlainText, not AutoText, which would let QMessageBox guess rich text from the tags.
    EXPECT_EQ(formato, Qt::PlainText);
}

} // namespace
