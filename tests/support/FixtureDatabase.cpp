/*
 * Makes per-test copies of the product database and works on them through the isql-fb tool. The
 * create functions copy a file from cachedDatabase, which builds each set of fixture scripts once,
 * with isql-fb and then gfix, in the per-user folder of fixtureCacheDir. executeSql and queryRows
 * put connectLine in front of their SQL and pass it to runIsql. Any failed step throws
 * std::runtime_error through fail.
 */
#include "FixtureDatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Doubles each apostrophe and wraps the text in apostrophes, so the path /tmp/o'x/K.FDB becomes
// '/tmp/o''x/K.FDB'.
QString sqlLiteral(const QString& text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

[[noreturn]] void fail(const QString& what, const QString& detail) {
    throw std::runtime_error((what + QStringLiteral(": ") + detail).toStdString());
}

// Runs isql-fb on a script given as text (written to a temporary file, since INPUT and SET TERM
// behave as in a file) and returns its output. The script must open its own connection.
QString runIsql(const QString& script) {
    // A unique name, so parallel test processes never share a script file.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/siops-isql-XXXXXX.sql"));
    if (!file.open())
        fail(QStringLiteral("isql script"), file.errorString());
    file.write(script.toUtf8());
    file.flush();

    QProcess isql;
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral("isql-fb"),
               {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-i"), file.fileName()});
    if (!isql.waitForStarted(30000))
        fail(QStringLiteral("isql-fb"), isql.errorString());
    if (!isql.waitForFinished(120000)) {
        isql.kill();
        isql.waitForFinished();
        fail(QStringLiteral("isql-fb"), QStringLiteral("did not finish"));
    }
    const QString output = QString::fromUtf8(isql.readAll());
    // A crash or a nonzero exit code counts as a failure; the scripts set BAIL ON, so isql stops
    // at the first failing statement.
    if (isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0)
        fail(QStringLiteral("isql-fb failed"), output);
    return output;
}

// The header of every script on an existing database: UTF-8 client text, a stop at the first
// error, and a connection as the product's owner.
QString connectLine(const QString& databasePath) {
    return QStringLiteral("SET NAMES UTF8;\nSET BAIL ON;\nCONNECT %1 USER '%2' PASSWORD '%3';\n")
        .arg(sqlLiteral(databasePath), QLatin1String(kProductUser),
             QLatin1String(kProductPassword));
}

// Builds the database from the fixture scripts with isql-fb, with forced writes off (tests need
// no durability and fsync dominates under load).
void buildDatabase(const QString& path, const QStringList& inputPaths) {
    // CREATE DATABASE also connects, so this script needs no connectLine; the fixture scripts then
    // run through INPUT in the order given.
    QString script =
        QStringLiteral(
            "SET NAMES UTF8;\nSET BAIL ON;\n"
            "CREATE DATABASE %1 USER '%2' PASSWORD '%3' DEFAULT CHARACTER SET WIN1252;\n")
            .arg(sqlLiteral(path), QLatin1String(kProductUser), QLatin1String(kProductPassword));
    for (const QString& input : inputPaths)
        script += QStringLiteral("INPUT %1;\n").arg(sqlLiteral(input));
    script += QStringLiteral("COMMIT;\n");
    runIsql(script);

    QProcess gfix;
    gfix.setProcessChannelMode(QProcess::MergedChannels);
    gfix.start(QStringLiteral("gfix"),
               {QStringLiteral("-write"), QStringLiteral("async"), QStringLiteral("-user"),
                QLatin1String(kProductUser), QStringLiteral("-password"),
                QLatin1String(kProductPassword), path});
    if (!gfix.waitForFinished(120000) || gfix.exitStatus() != QProcess::NormalExit ||
        gfix.exitCode() != 0)
        fail(QStringLiteral("gfix failed"), QString::fromUtf8(gfix.readAll()) + gfix.errorString());
}

// Building takes from a third of a second to seconds on a busy machine, and every test wants its
// own database: each distinct set of scripts is built once into a cache shared by all test
// processes (keyed by the scripts' contents) and copied from there.
QString cachedDatabase(const QStringList& inputs) {
    // The key covers each script's name and its contents, in order, so a changed script or another
    // order gets a database of its own.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    QStringList inputPaths;
    for (const QString& input : inputs) {
        const QString inputPath = QDir(fixturesDir()).absoluteFilePath(input);
        QFile file(inputPath);
        if (!file.open(QIODevice::ReadOnly))
            fail(QStringLiteral("missing fixture"), inputPath);
        hash.addData(input.toUtf8());
        hash.addData(file.readAll());
        inputPaths.append(inputPath);
    }
    const QString cacheDir = fixtureCacheDir();
    const QString cached = cacheDir + QLatin1Char('/') +
                           QString::fromLatin1(hash.result().toHex()) + QStringLiteral(".FDB");
    if (QFileInfo::exists(cached))
        return cached;

    // Built under a private name and renamed, so that a concurrent test never copies a half-built
    // file; when two processes race, the first rename wins and the other copy is dropped.
    QTemporaryDir building(cacheDir + QStringLiteral("/building-XXXXXX"));
    if (!building.isValid())
        fail(QStringLiteral("cannot create folder in"), cacheDir);
    // The name inside the private folder does not matter; only the rename target does, and the
    // folder with whatever is left in it goes when building leaves scope.
    const QString built = building.filePath(QStringLiteral("KLEV.FDB"));
    buildDatabase(built, inputPaths);
    // QFile::rename refuses an existing target, so a failed rename with the file present means
    // another process stored the same database first, which is just as good.
    if (!QFile::rename(built, cached) && !QFileInfo::exists(cached))
        fail(QStringLiteral("cannot store"), cached);
    return cached;
}

QString createDatabase(const QString& folder, const QString& fileName, const QStringList& inputs) {
    QDir().mkpath(folder);
    const QString path = QDir(folder).absoluteFilePath(fileName);
    if (QFileInfo::exists(path))
        fail(QStringLiteral("database exists"), path);
    // QFile::copy does not overwrite, and the check above turns an existing file into an error of
    // its own.
    if (!QFile::copy(cachedDatabase(inputs), path))
        fail(QStringLiteral("cannot create"), path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadGroup | QFileDevice::WriteGroup);
    return path;
}

} // namespace

QString fixtureCacheDir() {
    // The user id in the name keeps users apart: uid 1000 gets siops-fixture-cache-1000.
    const QString dir =
        QDir::tempPath() + QStringLiteral("/siops-fixture-cache-%1").arg(::getuid());
    const QByteArray path = QFile::encodeName(dir);
    // EEXIST is accepted: a folder left by an earlier run or made by another test process is
    // reused once it passes the checks below.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        fail(QStringLiteral("cannot create folder"), dir + QStringLiteral(": ") +
                                                         QString::fromLocal8Bit(std::strerror(errno)));
    // Never a folder (or a link) that someone else laid there in advance.
    struct stat info {};
    // lstat does not follow links, so a link in place of the folder fails S_ISDIR, and a folder of
    // another user fails the uid check.
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::getuid())
        fail(QStringLiteral("not a folder of this user"), dir);
    // mkdir's mode passes through the umask and an existing folder keeps its own mode, so the mode
    // is set to exactly 0700 here.
    if ((info.st_mode & 07777) != 0700)
        ::chmod(path.constData(), 0700);
    return dir;
}

QString fixturesDir() {
    const QString fromEnvironment = qEnvironmentVariable("SIOPS_FIXTURES");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QStringLiteral(SIOPS_FIXTURES_DIR);
}

QString createProductDatabase(const QString& folder, int year, const QString& fileName) {
    // With no file name, year 2025 gives KLEV2025.FDB, built from klev_schema.sql and
    // klev_data_2025.sql.
    const QString name = fileName.isEmpty() ? QStringLiteral("KLEV%1.FDB").arg(year) : fileName;
    return createDatabase(
        folder, name,
        {QStringLiteral("klev_schema.sql"), QStringLiteral("klev_data_%1.sql").arg(year)});
}

QString createEmptyProductDatabase(const QString& folder, const QString& fileName) {
    return createDatabase(folder, fileName, {QStringLiteral("klev_schema.sql")});
}

void executeSql(const QString& databasePath, const QString& sql) {
    QString statements = sql.trimmed();
    // The last statement must end in ';' before the COMMIT that follows: 'DELETE FROM X' becomes
    // 'DELETE FROM X;'.
    if (!statements.endsWith(QLatin1Char(';')))
        statements += QLatin1Char(';');
    runIsql(connectLine(databasePath) + statements + QStringLiteral("\nCOMMIT;\n"));
}

QList<QVariantMap> queryRows(const QString& databasePath, const QString& select) {
    QString statement = select.trimmed();
    // A final ';' is dropped because one is added after the statement below; otherwise the script
    // would end in ';;'.
    if (statement.endsWith(QLatin1Char(';')))
        statement.chop(1);
    // List mode prints "NAME<blanks>value" per column and a blank line after each row; the value
    // starts at column 32, or after the name and one blank when the name is longer.
    const QString output = runIsql(connectLine(databasePath) + QStringLiteral("SET LIST ON;\n") +
                                   statement + QStringLiteral(";\n"));
    QList<QVariantMap> rows;
    QVariantMap row;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        QString text = line;
        if (text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        if (text.trimmed().isEmpty()) {
            if (!row.isEmpty())
                rows.append(row);
            row.clear();
            continue;
        }
        // The column name is everything before the first blank; a line with no blank is a name
        // with an empty value.
        const qsizetype nameEnd = text.indexOf(QLatin1Char(' '));
        const QString name = nameEnd < 0 ? text : text.left(nameEnd);
        // MEXER (5 characters) has its value from column 32, and a name of 40 characters has it
        // from column 41.
        QString value = text.mid(qMax<qsizetype>(32, name.size() + 1));
        while (value.endsWith(QLatin1Char(' ')))
            value.chop(1);
        // isql prints NULL as <null>, which becomes an invalid QVariant.
        row.insert(name, value == QLatin1String("<null>") ? QVariant() : QVariant(value));
    }
    if (!row.isEmpty())
        rows.append(row);
    return rows;
}

void copyParameterTables(const QString& folder) {
    QDir().mkpath(folder);
    const QDir source(QDir(fixturesDir()).absoluteFilePath(QStringLiteral("tabdef")));
    for (const char* name : {"SIOPS_RECEITA.XML", "SIOPS_DESPESA.XML", "SIOPS_DESPESA_SUB.XML"}) {
        const QString target = QDir(folder).absoluteFilePath(QLatin1String(name));
        // Removed first because QFile::copy does not overwrite; removing a file that is not there
        // is harmless.
        QFile::remove(target);
        if (!QFile::copy(source.absoluteFilePath(QLatin1String(name)), target))
            fail(QStringLiteral("cannot copy parameter table"), target);
        // Owner write is added so the copy is writable whatever the fixture file's mode.
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    }
}

void allowServerAccess(const QString& databasePath) {
    // all (0777) goes on the folder, which the server's user must be able to enter; readWrite
    // (0666) goes on the file.
    const QFileDevice::Permissions all =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions readWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                               QFileDevice::ReadOther | QFileDevice::WriteOther;
    const QFileInfo info(databasePath);
    if (!QFile::setPermissions(info.absolutePath(), all) ||
        !QFile::setPermissions(info.absoluteFilePath(), readWrite))
        fail(QStringLiteral("cannot open to the server"), databasePath);
}

} // namespace testsupport
