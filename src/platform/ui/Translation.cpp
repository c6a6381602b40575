#include "platform/ui/Translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace platform::ui {
namespace {

// Owned by the application object, so it never outlives it.
QPointer<QTranslator> installed;
QString installedLocale;

} // namespace

bool loadQtTranslation(const QString& locale) {
    unloadQtTranslation();
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    auto* translator = new QTranslator(app);
    if (!translator->load(QStringLiteral("qtbase_") + locale,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    installed = translator;
    installedLocale = locale;
    return true;
}

QString qtTranslation() {
    return installed ? installedLocale : QString();
}

void unloadQtTranslation() {
    delete installed.data(); // leaves the application's translators as it goes
    installedLocale.clear();
}

} // namespace platform::ui
