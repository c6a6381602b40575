#pragma once
// The process-wide objects a test may change: the data module and its globals, the globals of
// the main window, the generator windows, the wait panel, the error report, the relationship
// editor, its pick list and the link-group dialog, the regional formats and Qt's default locale,
// the end-of-program request, the message responder, the application title and window, the screen
// cursor, Qt's translation, the program folder, the top-level widgets, the current directory and
// the environment.
//
// The test main saves them before every test and every test suite, and after it fails the test
// that left one changed and puts the saved values back, so the next test starts from the same
// world whatever ran before it. A fixture may hold its own ProcessStateGuard too.
#include <QByteArray>
#include <QChar>
#include <QList>
#include <QLocale>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <Qt>

namespace platform::ui {
class Responder;
}

namespace testsupport {

struct ProcessState {
    // The program's global object pointers (the data module, its transaction, the windows and
    // the image module), in the order of the table in ProcessState.cpp.
    QList<void*> globals;
    bool nextYearDatabase = false;

    QChar decimalSeparator, thousandSeparator, dateSeparator, timeSeparator;
    QString shortDateFormat, longTimeFormat;
    QLocale regionalLocale;
    QLocale defaultLocale;

    bool terminateRequested = false;
    platform::ui::Responder* responder = nullptr;
    QString applicationTitle;
    QWidget* applicationWindow = nullptr;
    Qt::CursorShape screenCursor = Qt::ArrowCursor;
    bool overrideCursor = false;
    // The translation of platform::ui::loadQtTranslation, and the text Qt gives a standard
    // Cancel button (it tells a translator installed by other means too).
    QString qtTranslation;
    QString qtCancelText;
    QString programFolder;

    // Parentless windows, alive or not.
    QList<QPointer<QWidget>> windows;
    QString currentDirectory;
    QMap<QByteArray, QByteArray> environment;

    // The objects as they are now. Deferred deletions are carried out first, so that windows
    // closed with delete-on-close are gone.
    static ProcessState capture();

    // One line for each object that differs between `before` and `after`.
    static QStringList differences(const ProcessState& before, const ProcessState& after);

    // Puts every object back as saved: frees the windows made since, which are still alive.
    void restore() const;
};

// Saves the process state when made and puts it back when destroyed.
class ProcessStateGuard {
public:
    ProcessStateGuard() : saved_(ProcessState::capture()) {}
    ~ProcessStateGuard() { saved_.restore(); }
    ProcessStateGuard(const ProcessStateGuard&) = delete;
    ProcessStateGuard& operator=(const ProcessStateGuard&) = delete;

    // What differs now from the saved state.
    QStringList changes() const {
        return ProcessState::differences(saved_, ProcessState::capture());
    }
    const ProcessState& saved() const { return saved_; }

private:
    ProcessState saved_;
};

// Registers the GoogleTest listener that checks every test and test suite as said above, and
// makes a box or dialog without a script fail the running test. The test main calls it once.
void installProcessStateChecks();

} // namespace testsupport
