/*
 * Captures, compares and restores the process-wide state that tests can disturb. capture()
 * snapshots the global pointers through the globalPointers table, the regional formats, the UI
 * platform settings, the parentless windows, the current directory and the environment.
 * differences() turns two snapshots into one readable line per changed item. restore() takes a
 * fresh snapshot, deletes windows absent from the saved one, and only then writes the saved values
 * back. ProcessStateChecks is appended as a GoogleTest listener by installProcessStateChecks. It
 * captures at each test and suite start, and at the end it fails the test and restores whenever
 * differences() is non-empty.
 */
#include "ProcessState.h"
#include "ScriptedResponder.h"

#include "app/UImg.h"
#include "app/UPrincipalSIOPS.h"
#include "data/Udm.h"
#include "dialogs/UAguardeVista.h"
#include "dialogs/UVinculo.h"
#include "generation/UErros.h"
#include "generation/UGeraAnual.h"
#include "generation/UGeraBimestral.h"
#include "platform/text/Regional.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Translation.h"
#include "relationship/ULista.h"
#include "relationship/URelacionar.h"
#include "settings/Configuracao.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <type_traits>

// The POSIX array of NAME=value strings for the process environment, walked directly by
// environmentNow.
extern char** environ;

namespace testsupport {
namespace {

// Splits each entry at its first '=', so "A=b=c" maps A to "b=c" and "A=" maps A to an empty
// value. Entries with no '=' or starting with '=' (eq <= 0) are skipped.
QMap<QByteArray, QByteArray> environmentNow() {
    QMap<QByteArray, QByteArray> vars;
    for (char** e = environ; e && *e; ++e) {
        const QByteArray entry(*e);
        const qsizetype eq = entry.indexOf('=');
        if (eq > 0)
            vars.insert(entry.left(eq), entry.mid(eq + 1));
    }
    return vars;
}

// The program folder that counts as the default: the application directory with a trailing slash,
// so "/usr/bin" becomes "/usr/bin/". When the saved folder equals this, restore passes an empty
// QString to DefinePastaPrograma instead of the path.
QString defaultProgramFolder() {
    QString folder = QCoreApplication::applicationDirPath();
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Text for a leftover window in differences: class name, quoted object name and a " (visible)"
// suffix when shown, as in QWidget "esquecida" (visible).
QString describe(const QWidget* w) {
    return QStringLiteral("%1 \"%2\"%3")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
             w->isVisible() ? QStringLiteral(" (visible)") : QString());
}

// Matches by raw pointer identity. A QPointer whose widget was destroyed yields null here, so it
// matches only a null w.
bool contains(const QList<QPointer<QWidget>>& windows, const QWidget* w) {
    for (const QPointer<QWidget>& p : windows)
        if (p.data() == w)
            return true;
    return false;
}

// Pointers print as lowercase hex with a 0x prefix, and null prints as "null".
template <class T> QString pointer(T* p) {
    return p ? QStringLiteral("0x%1").arg(quintptr(p), 0, 16) : QStringLiteral("null");
}

// A global object pointer of the program, read and set through untyped pointers so that one
// table serves capture, comparison and restore.
struct GlobalPointer {
    const char* name;
    void* (*get)();
    void (*set)(void*);
};

// Takes the global by reference as a template argument, so each instantiation's lambdas need no
// capture and convert to the plain function pointers GlobalPointer holds. T is the global's own
// pointer type, which lets set cast the void* back.
template <auto& global> constexpr GlobalPointer globalPointer(const char* name) {
    using T = std::remove_reference_t<decltype(global)>;
    return {name, [] { return static_cast<void*>(global); },
            [](void* p) { global = static_cast<T>(p); }};
}

// The position here is the index into ProcessState::globals. capture appends in this order, and
// differences and restore read by the same index, so an entry added here stays in step in all
// three.
const GlobalPointer globalPointers[] = {
    globalPointer<dm>("dm"),
    globalPointer<Transacao>("Transacao"),
    globalPointer<frmGerarAnual>("frmGerarAnual"),
    globalPointer<frmGerarBimestral>("frmGerarBimestral"),
    globalPointer<frmAguardeVista>("frmAguardeVista"),
    globalPointer<DMImg>("DMImg"),
    globalPointer<frmPrincipalSIOPS2013>("frmPrincipalSIOPS2013"),
    globalPointer<FrmErros>("FrmErros"),
    globalPointer<FRelacionar>("FRelacionar"),
    globalPointer<FLista>("FLista"),
    globalPointer<FrmVinculo>("FrmVinculo"),
};

// A null QChar renders as "(none)", so a cleared separator still shows up readably in a difference
// line.
QString text(QChar c) {
    return c.isNull() ? QStringLiteral("(none)") : QString(c);
}

} // namespace

ProcessState ProcessState::capture() {
    // Runs pending deleteLater and delete-on-close deletions first; otherwise a window already
    // closed would still be listed by topLevelWidgets and reported as left alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ProcessState s;
    for (const GlobalPointer& g : globalPointers)
        s.globals.append(g.get());
    s.nextYearDatabase = ExisteBaseSeguinte;

    using platform::Regional;
    s.decimalSeparator = Regional::decimalSeparator();
    s.thousandSeparator = Regional::thousandSeparator();
    s.dateSeparator = Regional::dateSeparator();
    s.timeSeparator = Regional::timeSeparator();
    s.shortDateFormat = Regional::shortDateFormat();
    s.longTimeFormat = Regional::longTimeFormat();
    s.regionalLocale = Regional::locale();
    s.defaultLocale = QLocale();

    s.terminateRequested = platform::ui::terminateRequested();
    s.responder = platform::ui::currentResponder();
    s.applicationTitle = platform::ui::applicationTitle();
    s.applicationWindow = platform::ui::applicationWindow();
    s.screenCursor = platform::ui::screenCursor();
    // Only whether an override cursor is active is recorded, not its shape or how many are
    // stacked.
    s.overrideCursor = QGuiApplication::overrideCursor() != nullptr;
    s.qtTranslation = platform::ui::qtTranslation();
    // Qt's translated Cancel text changes when any translator is installed, so it also catches one
    // loaded outside platform::ui.
    s.qtCancelText = QCoreApplication::translate("QPlatformTheme", "Cancel");
    s.programFolder = PastaPrograma();

    // Only widgets with no parent are kept. They are held as QPointer, so a window destroyed later
    // reads as null rather than dangling.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!w->parentWidget())
            s.windows.append(w);
    s.currentDirectory = QDir::currentPath();
    s.environment = environmentNow();
    return s;
}

QStringList ProcessState::differences(const ProcessState& a, const ProcessState& b) {
    QStringList d;
    // Appends "what: before -> after" only when changed is true; callers compute both texts even
    // when nothing differs.
    auto differs = [&d](bool changed, const QString& what, const QString& before,
                        const QString& after) {
        if (changed)
            d << QStringLiteral("%1: %2 -> %3").arg(what, before, after);
    };
    auto flag = [](bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); };

    // QList::value returns nullptr past the end, so snapshots whose lists differ in length still
    // compare index by index.
    for (qsizetype i = 0; i < std::ssize(globalPointers); ++i)
        differs(a.globals.value(i) != b.globals.value(i), QString::fromLatin1(globalPointers[i].name),
                pointer(a.globals.value(i)), pointer(b.globals.value(i)));
    differs(a.nextYearDatabase != b.nextYearDatabase, "ExisteBaseSeguinte",
            flag(a.nextYearDatabase), flag(b.nextYearDatabase));

    differs(a.decimalSeparator != b.decimalSeparator, "decimal separator", text(a.decimalSeparator),
            text(b.decimalSeparator));
    differs(a.thousandSeparator != b.thousandSeparator, "thousands separator",
            text(a.thousandSeparator), text(b.thousandSeparator));
    differs(a.dateSeparator != b.dateSeparator, "date separator", text(a.dateSeparator),
            text(b.dateSeparator));
    differs(a.timeSeparator != b.timeSeparator, "time separator", text(a.timeSeparator),
            text(b.timeSeparator));
    differs(a.shortDateFormat != b.shortDateFormat, "short date format", a.shortDateFormat,
            b.shortDateFormat);
    differs(a.longTimeFormat != b.longTimeFormat, "long time format", a.longTimeFormat,
            b.longTimeFormat);
    differs(a.regionalLocale != b.regionalLocale, "regional locale", a.regionalLocale.name(),
            b.regionalLocale.name());
    differs(a.defaultLocale != b.defaultLocale, "default QLocale", a.defaultLocale.name(),
            b.defaultLocale.name());

    differs(a.terminateRequested != b.terminateRequested, "end of program requested",
            flag(a.terminateRequested), flag(b.terminateRequested));
    differs(a.responder != b.responder, "message responder", pointer(a.responder),
            pointer(b.responder));
    differs(a.applicationTitle != b.applicationTitle, "application title", a.applicationTitle,
            b.applicationTitle);
    differs(a.applicationWindow != b.applicationWindow, "application window",
            pointer(a.applicationWindow), pointer(b.applicationWindow));
    // Cursor shape and override presence share one line; a "+" after the shape number marks an
    // active override cursor.
    differs(a.screenCursor != b.screenCursor || a.overrideCursor != b.overrideCursor,
            "screen cursor", QString::number(a.screenCursor) + (a.overrideCursor ? "+" : ""),
            QString::number(b.screenCursor) + (b.overrideCursor ? "+" : ""));
    differs(a.qtTranslation != b.qtTranslation || a.qtCancelText != b.qtCancelText,
            "Qt translation", a.qtTranslation + " " + a.qtCancelText,
            b.qtTranslation + " " + b.qtCancelText);
    differs(a.programFolder != b.programFolder, "program folder", a.programFolder, b.programFolder);

    // Only windows alive in b and absent from a are reported. Windows of a that were destroyed
    // since produce no line.
    for (const QPointer<QWidget>& w : b.windows)
        if (w && !contains(a.windows, w))
            d << QStringLiteral("window left alive: ") + describe(w);
    differs(a.currentDirectory != b.currentDirectory, "current directory", a.currentDirectory,
            b.currentDirectory);

    // Two passes: keys of a missing from b are reported as unset and changed values go through
    // differs, then keys present only in b are reported as set.
    for (auto it = a.environment.cbegin(); it != a.environment.cend(); ++it)
        if (!b.environment.contains(it.key()))
            d << QStringLiteral("environment %1 unset").arg(QString::fromLocal8Bit(it.key()));
        else if (b.environment.value(it.key()) != it.value())
            differs(true, QStringLiteral("environment ") + QString::fromLocal8Bit(it.key()),
                    QString::fromLocal8Bit(it.value()),
                    QString::fromLocal8Bit(b.environment.value(it.key())));
    for (auto it = b.environment.cbegin(); it != b.environment.cend(); ++it)
        if (!a.environment.contains(it.key()))
            d << QStringLiteral("environment %1 set").arg(QString::fromLocal8Bit(it.key()));
    return d;
}

void ProcessState::restore() const {
    // A fresh snapshot supplies the windows alive now, so each one not in the saved list can be
    // deleted.
    const ProcessState now = capture();

    // Windows first: freeing one may run code that touches the globals below.
    for (const QPointer<QWidget>& w : now.windows)
        if (w && !contains(windows, w))
            delete w.data();
    // Carries out any deferred deletions queued while those windows were freed, before the globals
    // are written back.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Every global pointer is assigned its saved value, changed or not; objects the current
    // pointers refer to are not freed here.
    for (qsizetype i = 0; i < std::ssize(globalPointers); ++i)
        globalPointers[i].set(globals.value(i));
    ExisteBaseSeguinte = nextYearDatabase;

    using platform::Regional;
    // The locale is loaded before the separator and format setters, because loading replaces them
    // (the regional_names test re-sets them after loadFrom); the setters then put back the saved
    // values.
    if (Regional::locale() != regionalLocale)
        Regional::loadFrom(regionalLocale);
    Regional::setDecimalSeparator(decimalSeparator);
    Regional::setThousandSeparator(thousandSeparator);
    Regional::setDateSeparator(dateSeparator);
    Regional::setTimeSeparator(timeSeparator);
    Regional::setShortDateFormat(shortDateFormat);
    Regional::setLongTimeFormat(longTimeFormat);
    if (QLocale() != defaultLocale)
        QLocale::setDefault(defaultLocale);

    // Toggles only when the flag differs, choosing request or reset by the saved value.
    if (platform::ui::terminateRequested() != terminateRequested) {
        if (terminateRequested)
            platform::ui::requestTerminate();
        else
            platform::ui::resetTerminateRequest();
    }
    if (platform::ui::currentResponder() != responder) {
        // The guard's only way to set a responder; it is never destroyed, so it stays put.
        static_cast<void>(new platform::ui::ResponderGuard(responder));
    }
    // A saved title equal to the application name is passed as an empty QString, not as that text.
    platform::ui::setApplicationTitle(
        applicationTitle == QCoreApplication::applicationName() ? QString() : applicationTitle);
    platform::ui::setApplicationWindow(applicationWindow);
    // With no saved override cursor, the screen cursor is reset and the override stack is popped
    // until empty, since restoreOverrideCursor removes one level per call. Otherwise only a
    // differing shape is set.
    if (!overrideCursor) {
        platform::ui::resetScreenCursor();
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    } else if (platform::ui::screenCursor() != screenCursor) {
        platform::ui::setScreenCursor(screenCursor);
    }
    // An empty saved translation means none was loaded, so the current one is unloaded rather than
    // loaded by name.
    if (platform::ui::qtTranslation() != qtTranslation) {
        if (qtTranslation.isEmpty())
            platform::ui::unloadQtTranslation();
        else
            platform::ui::loadQtTranslation(qtTranslation);
    }
    DefinePastaPrograma(programFolder == defaultProgramFolder() ? QString() : programFolder);

    if (QDir::currentPath() != currentDirectory)
        QDir::setCurrent(currentDirectory);
    // Names absent from the saved environment are unset first, then saved names that are missing
    // or changed are put back. The contains test is needed because value() returns an empty array
    // for a missing key, which would match a saved empty value.
    const QMap<QByteArray, QByteArray> env = environmentNow();
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        if (!environment.contains(it.key()))
            qunsetenv(it.key().constData());
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        if (env.value(it.key()) != it.value() || !env.contains(it.key()))
            qputenv(it.key().constData(), it.value());
}

namespace {

// Checks every test and every test suite against the state it started from.
class ProcessStateChecks : public ::testing::EmptyTestEventListener {
public:
    void OnTestSuiteStart(const ::testing::TestSuite&) override {
        suite_ = ProcessState::capture();
    }
    // Each test gets its own snapshot, separate from the suite's, so a change is blamed on the
    // test that made it.
    void OnTestStart(const ::testing::TestInfo&) override { test_ = ProcessState::capture(); }
    // Runs after the fixture is destroyed and before the result is printed.
    void OnTestEnd(const ::testing::TestInfo& info) override { check(test_, "test", info.name()); }
    void OnTestSuiteEnd(const ::testing::TestSuite& suite) override {
        check(suite_, "test suite", suite.name());
    }

private:
    // Returns quietly when nothing was captured. After checking, the snapshot is always dropped so
    // a later end event cannot reuse a stale one.
    static void check(std::optional<ProcessState>& saved, const char* what, const char* name) {
        if (!saved)
            return;
        const QStringList changes = ProcessState::differences(*saved, ProcessState::capture());
        if (!changes.isEmpty()) {
            ADD_FAILURE() << "the " << what << " " << name
                          << " left process-wide state changed (now put back):\n  "
                          << changes.join(QStringLiteral("\n  ")).toStdString();
            saved->restore();
        }
        saved.reset();
    }

    // Optional, so check can tell a real snapshot from the absence of a start event.
    std::optional<ProcessState> suite_;
    std::optional<ProcessState> test_;
};

} // namespace

// Every problem the script handler reports becomes a non-fatal failure of the running test.
// GoogleTest takes ownership of the appended listener.
void installProcessStateChecks() {
    platform::ui::setScriptProblemHandler(
        [](const QString& problem) { ADD_FAILURE() << problem.toStdString(); });
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateChecks);
}

} // namespace testsupport
