#pragma once
// Qt's own texts (the standard dialogs' buttons, labels and captions: file dialogs, the print
// dialog, the print preview) in the users' language, from the translations Qt installs.
#include <QString>

namespace platform::ui {

// Installs Qt's translation for `locale` ("pt_BR"), the file "qtbase_<locale>.qm" of Qt's
// translations folder, in place of the one in force. Needs the application object. False, and
// Qt's own English texts, when that file is missing or unreadable.
bool loadQtTranslation(const QString& locale);

// The locale of the translation in force; empty when Qt speaks its own English.
QString qtTranslation();

// Back to Qt's own English texts.
void unloadQtTranslation();

} // namespace platform::ui
