#include "platform/ui/Messages.h"

#include "platform/ui/EventLoop.h"
#include "platform/ui/Responder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <algorithm>
#include <array>
#include <utility>

namespace platform::ui {
namespace {

QString& titleSetting() {
    static QString title;
    return title;
}

QPointer<QWidget>& applicationWindowSetting() {
    static QPointer<QWidget> window;
    return window;
}

struct ButtonInfo {
    Button button;
    QMessageBox::StandardButton standard;
    const char* text;
};

// In the order the buttons stand on a box.
constexpr std::array<ButtonInfo, 10> buttonTable{{
    {Button::Yes, QMessageBox::Yes, "Sim"},
    {Button::YesToAll, QMessageBox::YesToAll, "Sim para Todos"},
    {Button::Ok, QMessageBox::Ok, "OK"},
    {Button::Abort, QMessageBox::Abort, "Anular"},
    {Button::Retry, QMessageBox::Retry, "Repetir"},
    {Button::Ignore, QMessageBox::Ignore, "Ignorar"},
    {Button::No, QMessageBox::No, "Não"},
    {Button::NoToAll, QMessageBox::NoToAll, "Não para Todos"},
    {Button::Cancel, QMessageBox::Cancel, "Cancelar"},
    {Button::Close, QMessageBox::Close, "Fechar"},
}};

QMessageBox::Icon qtIcon(Icon icon) {
    switch (icon) {
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Error:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// The width a window needs for its caption to stand whole in its title bar. That title bar is the
// window manager's, whose font and buttons are not the program's to ask for (and on the offscreen
// platform there is none), so the measure is the title bar Qt draws itself for a window inside a
// window (QMdiSubWindow): its font, in bold as window managers commonly draw a title, and the room
// the style leaves beside the title for the icon and buttons of a window with these flags.
int captionWidth(const QWidget& window) {
    QStyleOptionTitleBar bar;
    bar.initFrom(&window);
    bar.text = window.windowTitle();
    bar.titleBarFlags = window.windowFlags();
    bar.titleBarState = Qt::WindowNoState;
    const QStyle* style = window.style();
    const int wide = 1000;
    bar.rect = QRect(0, 0, wide, style->pixelMetric(QStyle::PM_TitleBarHeight, &bar, &window));
    const int titleRoom =
        style->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarLabel, &window).width();
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(bar.text) + (wide - titleRoom);
}

// A box whose Esc key and close box do nothing when it has no escape key button (QMessageBox
// would pick one itself: the No of a Yes/No question), and that is wide enough for its caption.
class Box : public QMessageBox {
public:
    Box(ui::Icon icon, const QString& caption, const QString& text, bool escapes, QWidget* owner)
        : QMessageBox(qtIcon(icon), caption, text, QMessageBox::NoButton, owner),
          escapes_(escapes) {}

protected:
    // QMessageBox sizes itself to its text when shown and whenever its layout, font or style
    // changes, allowing its caption only 50 px beside the title's text: the window manager then
    // elides the caption of a box with a short text ("Gerador... - SIOPS").
    bool event(QEvent* event) override {
        const bool handled = QMessageBox::event(event);
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::LayoutRequest:
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::WindowTitleChange:
            fitCaption();
            break;
        default:
            break;
        }
        return handled;
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (!escapes_ && event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        if (!escapes_) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

private:
    void fitCaption() {
        const int needed = std::min(captionWidth(*this), screen()->availableGeometry().width());
        if (!isVisible() || width() >= needed)
            return;
        layout()->activate();
        const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(needed)
                                                         : layout()->totalMinimumSize().height();
        setFixedSize(needed, height);
        // As QMessageBox does after sizing itself: the resize must not size the box again.
        QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
    }

    bool escapes_;
};

Button showRealBox(const Shown& shown) {
    const std::unique_ptr<QMessageBox> box =
        createMessageBox(shown.text, shown.caption, shown.icon, shown.buttons, shown.owner);
    box->exec();
    QAbstractButton* clicked = box->clickedButton();
    for (const ButtonInfo& info : buttonTable) {
        if (clicked && clicked == box->button(info.standard))
            return info.button;
    }
    return escapeButton(shown.buttons);
}

Button show(Shown shown) {
    if (!shown.buttons)
        shown.buttons = Button::Ok;
    shown.endRequested = terminateRequested();
    Responder* responder = currentResponder();
    Button answer;
    if (responder)
        answer = responder->answerMessage(shown);
    else if (shown.endRequested)
        answer = escapeButton(shown.buttons);
    else
        answer = showRealBox(shown);
    if (shown.endRequested || !shown.buttons.testFlag(answer))
        return escapeButton(shown.buttons);
    return answer;
}

} // namespace

QString applicationTitle() {
    return titleSetting().isNull() ? QCoreApplication::applicationName() : titleSetting();
}

void setApplicationTitle(const QString& title) {
    titleSetting() = title;
}

QWidget* applicationWindow() {
    return applicationWindowSetting();
}

void setApplicationWindow(QWidget* window) {
    applicationWindowSetting() = window;
}

Button messageBox(const QString& text, const QString& caption, Icon icon, Buttons buttons,
                  QWidget* owner) {
    Shown shown;
    shown.kind = ShownKind::MessageBox;
    shown.text = text;
    shown.caption = caption;
    shown.icon = icon;
    shown.buttons = buttons;
    shown.owner = owner;
    return show(std::move(shown));
}

Button messageDialog(const QString& text, DialogType type, Buttons buttons, QWidget* owner) {
    Shown shown;
    shown.kind = ShownKind::MessageDialog;
    shown.text = text;
    shown.caption = dialogCaption(type);
    shown.icon = dialogIcon(type);
    shown.buttons = buttons;
    shown.owner = owner;
    return show(std::move(shown));
}

void showMessage(const QString& text, QWidget* owner) {
    Shown shown;
    shown.kind = ShownKind::PlainMessage;
    shown.text = text;
    shown.caption = applicationTitle();
    shown.buttons = Button::Ok;
    shown.owner = owner;
    show(std::move(shown));
}

QString dialogCaption(DialogType type) {
    switch (type) {
    case DialogType::Warning:
        return QStringLiteral("Aviso");
    case DialogType::Error:
        return QStringLiteral("Erro");
    case DialogType::Information:
        return QStringLiteral("Informações");
    case DialogType::Confirmation:
        return QStringLiteral("Confirmação");
    case DialogType::Custom:
        break;
    }
    return applicationTitle();
}

Icon dialogIcon(DialogType type) {
    switch (type) {
    case DialogType::Warning:
        return Icon::Warning;
    case DialogType::Error:
        return Icon::Error;
    case DialogType::Information:
        return Icon::Information;
    case DialogType::Confirmation:
        return Icon::Question;
    case DialogType::Custom:
        break;
    }
    return Icon::None;
}

QString buttonText(Button button) {
    for (const ButtonInfo& info : buttonTable) {
        if (info.button == button)
            return QString::fromUtf8(info.text);
    }
    return {};
}

Button defaultButton(Buttons buttons) {
    for (const ButtonInfo& info : buttonTable) {
        if (buttons.testFlag(info.button))
            return info.button;
    }
    return Button::Ok;
}

Button escapeButton(Buttons buttons) {
    for (Button b : {Button::Cancel, Button::No, Button::Ok}) {
        if (buttons.testFlag(b))
            return b;
    }
    return defaultButton(buttons);
}

Button escapeKeyButton(Buttons buttons) {
    for (Button b : {Button::Cancel, Button::Close, Button::Ok}) {
        if (buttons.testFlag(b))
            return b;
    }
    return Button::None;
}

std::unique_ptr<QMessageBox> createMessageBox(const QString& text, const QString& caption,
                                              Icon icon, Buttons buttons, QWidget* owner) {
    if (!buttons)
        buttons = Button::Ok;
    const Button defaultAnswer = defaultButton(buttons);
    const Button escapeAnswer = escapeKeyButton(buttons);
    auto box = std::make_unique<Box>(icon, caption, text, escapeAnswer != Button::None, owner);
    // Texts carry data (database errors, folder names, names from tables): never markup.
    box->setTextFormat(Qt::PlainText);
    for (const ButtonInfo& info : buttonTable) {
        if (!buttons.testFlag(info.button))
            continue;
        QPushButton* button = box->addButton(info.standard);
        button->setText(QString::fromUtf8(info.text));
        if (info.button == defaultAnswer)
            box->setDefaultButton(button);
        if (info.button == escapeAnswer)
            box->setEscapeButton(button);
    }
    return box;
}

} // namespace platform::ui
