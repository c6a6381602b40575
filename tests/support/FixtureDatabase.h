#pragma once
// The test product database: a KLEV<year>.FDB made from tests/fixtures by isql-fb, one per test,
// in the test's own temporary folder, and the SIOPS parameter tables beside it.
//
// Owner ZKMKLEV8, password "klev", default character set WIN1252. The fixture scripts are UTF-8;
// isql connects with SET NAMES UTF8, so text is stored as WIN1252 bytes. The same holds for
// executeSql() and queryRows(): pass and receive ordinary QStrings.
//
// Every function throws std::runtime_error carrying isql's output when isql fails.
#include <QList>
#include <QString>
#include <QVariantMap>

namespace testsupport {

inline constexpr const char* kProductUser = "ZKMKLEV8";
inline constexpr const char* kProductPassword = "klev";

// tests/fixtures: $SIOPS_FIXTURES when set, else the path compiled in.
QString fixturesDir();

// Creates folder/KLEV<year>.FDB (or folder/fileName) from klev_schema.sql and klev_data_<year>.sql
// (years 2025 and 2026 exist) and returns its full path. An existing file of that name is an error.
// The scripts are run once per content into a cache under the system temporary folder and the
// result is copied (milliseconds); forced writes are off.
QString createProductDatabase(const QString& folder, int year, const QString& fileName = {});

// The same, with the schema only: every table empty.
QString createEmptyProductDatabase(const QString& folder, const QString& fileName);

// The cache's folder: one per user (its name holds the user id), which only that user may enter,
// so that the runs of two users on one machine never share or block each other's files.
QString fixtureCacheDir();

// Runs SQL statements (separated by ";") on a database and commits, e.g. to vary the data:
//   executeSql(db, "DELETE FROM RECDIS; UPDATE CADCLI SET MEXER = '2013';");
void executeSql(const QString& databasePath, const QString& sql);

// Runs one SELECT and returns its rows: column name (as isql prints it, upper case unless
// quoted) -> value text as isql writes it (numbers as "150000.0000", doubles as
// "1234.567800000000"), or a null QVariant for NULL. Trailing blanks of a value are dropped.
QList<QVariantMap> queryRows(const QString& databasePath, const QString& select);

// Copies SIOPS_RECEITA.XML, SIOPS_DESPESA.XML and SIOPS_DESPESA_SUB.XML from tests/fixtures/tabdef
// into folder (created when missing), overwriting.
void copyParameterTables(const QString& folder);

// For tests of the server form: the Firebird server runs as its own user, so the database's
// folder gets mode 0777 and the database file 0666 (QTemporaryDir makes 0700 folders).
void allowServerAccess(const QString& databasePath);

} // namespace testsupport
