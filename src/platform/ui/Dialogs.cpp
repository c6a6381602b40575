#include "platform/ui/Dialogs.h"

#include "platform/ui/EventLoop.h"
#include "platform/ui/Responder.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>

namespace platform::ui {
namespace {

// Qt's own file dialog reads a typed name that holds a double quote as a list of quoted names
// ("a" "b") and hands over the first of them. This one keeps the name as typed when it is
// accepted, before the dialog puts the name it read into its box.
class FileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    QString typed;

    void accept() override {
        if (const auto* box = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            typed = box->text();
        QFileDialog::accept();
    }
};

QString chooseFile(Shown shown, QFileDialog::AcceptMode mode, QFileDialog::FileMode fileMode,
                   QFileDialog::Options options) {
    shown.endRequested = terminateRequested();
    if (Responder* responder = currentResponder()) {
        const QString answer = responder->answerFile(shown);
        return shown.endRequested ? QString() : answer;
    }
    if (shown.endRequested)
        return {};
    FileDialog dialog(shown.owner, shown.caption, shown.directory, shown.filter);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(fileMode);
    dialog.setOptions(options);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    if (fileMode != QFileDialog::Directory && dialog.typed.contains(u'"'))
        return QDir::cleanPath(dialog.directory().absoluteFilePath(dialog.typed));
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

Shown fileShown(ShownKind kind, QWidget* owner, const QString& title, const QString& directory,
                const QString& filter) {
    Shown shown;
    shown.kind = kind;
    shown.owner = owner;
    shown.caption = title;
    shown.directory = directory;
    shown.filter = filter;
    return shown;
}

} // namespace

int execModal(QDialog& dialog) {
    Shown shown;
    shown.kind = ShownKind::ModalWindow;
    shown.caption = dialog.windowTitle();
    shown.objectName = dialog.objectName();
    shown.owner = dialog.parentWidget();
    shown.dialog = &dialog;
    shown.endRequested = terminateRequested();

    Responder* responder = currentResponder();
    if (!responder)
        return shown.endRequested ? int(QDialog::Rejected) : dialog.exec();
    if (shown.endRequested) {
        responder->answerModal(dialog, shown);
        return QDialog::Rejected;
    }
    // Shown (not modally) so that its show handlers run as they would; the responder then acts
    // on it, and whatever it left open is closed with its answer.
    dialog.show();
    if (terminateRequested()) {
        // Its show handler requested the end: as with exec(), nothing waits for the user.
        shown.endRequested = true;
        responder->answerModal(dialog, shown);
        dialog.done(QDialog::Rejected);
        return QDialog::Rejected;
    }
    const int result = responder->answerModal(dialog, shown);
    if (dialog.isVisible())
        dialog.done(result);
    return result;
}

QString openFileName(QWidget* owner, const QString& title, const QString& directory,
                     const QString& filter, bool mustExist) {
    return chooseFile(fileShown(ShownKind::OpenFile, owner, title, directory, filter),
                      QFileDialog::AcceptOpen,
                      mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile, {});
}

QString saveFileName(QWidget* owner, const QString& title, const QString& directory,
                     const QString& filter, bool confirmOverwrite) {
    QFileDialog::Options options;
    if (!confirmOverwrite)
        options |= QFileDialog::DontConfirmOverwrite;
    return chooseFile(fileShown(ShownKind::SaveFile, owner, title, directory, filter),
                      QFileDialog::AcceptSave, QFileDialog::AnyFile, options);
}

QString selectFolder(QWidget* owner, const QString& title, const QString& directory) {
    QString folder =
        chooseFile(fileShown(ShownKind::SelectFolder, owner, title, directory, {}),
                   QFileDialog::AcceptOpen, QFileDialog::Directory, QFileDialog::ShowDirsOnly);
    while (folder.size() > 1 && (folder.endsWith('/') || folder.endsWith('\\')))
        folder.chop(1);
    return folder;
}

} // namespace platform::ui
