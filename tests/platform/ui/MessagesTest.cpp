#include "platform/ui/Messages.h"
#include "platform/ui/Responder.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace platform::ui;

TEST(Messages, message_box_is_recorded_with_text_caption_icon_buttons_and_owner) {
    QWidget owner;
    ScriptedResponder responder;
    responder.answerMessage(Button::No);

    const Button answer = messageBox("Existem Dados Sem Gravar?", "Atenção", Icon::Question,
                                     Button::Yes | Button::No, &owner);

    EXPECT_EQ(answer, Button::No);
    ASSERT_EQ(responder.shown().size(), 1u);
    const Shown& shown = responder.shown()[0];
    EXPECT_EQ(shown.kind, ShownKind::MessageBox);
    EXPECT_EQ(shown.text, "Existem Dados Sem Gravar?");
    EXPECT_EQ(shown.caption, "Atenção");
    EXPECT_EQ(shown.icon, Icon::Question);
    EXPECT_EQ(shown.buttons, Button::Yes | Button::No);
    EXPECT_EQ(shown.owner, &owner);
}

TEST(Messages, message_box_without_owner_records_none) {
    ScriptedResponder responder;
    messageBox("Arquivo de Parametro Não Encontrado!", "Atenção", Icon::Information);
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].owner, nullptr);
    EXPECT_EQ(responder.shown()[0].buttons, Button::Ok);
}
