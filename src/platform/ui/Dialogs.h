#pragma once
// Modal windows and file dialogs. Every modal window and every file or folder dialog goes through
// these calls, so that a test can answer them (see Responder.h).
#include <QString>

class QDialog;
class QWidget;

namespace platform::ui {

// Shows the dialog modally and returns its result (QDialog::Accepted or Rejected). The caller
// keeps ownership and frees the dialog after the call.
int execModal(QDialog& dialog);

// A name typed into a file dialog is the name returned, whole, double quotes included. Qt's
// dialog makes its own checks (the file exists, the overwrite question) on the name it reads out
// of the quotes, so with a quote in the name they may concern another file.

// Chooses a file to open. `filter` in Qt's notation ("Descrição (*.xml)"). With mustExist false
// a name of a file that does not exist is accepted too. Empty when cancelled.
QString openFileName(QWidget* owner, const QString& title, const QString& directory = {},
                     const QString& filter = {}, bool mustExist = true);

// Chooses a file name to save under. An existing file is replaced without a question unless
// confirmOverwrite. Empty when cancelled.
QString saveFileName(QWidget* owner, const QString& title, const QString& directory = {},
                     const QString& filter = {}, bool confirmOverwrite = false);

// Chooses an existing folder; its path has no trailing separator. Empty when cancelled.
QString selectFolder(QWidget* owner, const QString& title, const QString& directory = {});

} // namespace platform::ui
