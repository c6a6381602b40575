// The Firebird layer on the embedded engine: every test has a database of its own.
#include "FirebirdFixture.h"
#include "platform/Errors.h"
#include "platform/firebird/DatabaseError.h"
#include "platform/firebird/Transaction.h"
#include <cmath>

using platform::ColumnKind;
using platform::Connection;
using platform::DatabaseError;
using platform::Query;
using platform::Transaction;

// ---- connecting

TEST_F(FirebirdTest, connects_and_disconnects) {
    // The connection starts closed. Repeating connect or disconnect is harmless in either state,
    // so callers need not check the state first.
    EXPECT_FALSE(connection.connected());
    connection.connect();
    EXPECT_TRUE(connection.connected());
    connection.connect(); // already connected: nothing happens
    connection.disconnect();
    EXPECT_FALSE(connection.connected());
    // A second disconnect on a closed connection must not throw. The connect after it shows that a
    // closed connection can be opened again.
    connection.disconnect();
    connection.connect();
    // The session must run as the user named in the settings, which shows the credentials were
    // passed through.
    EXPECT_EQ(scalar(QStringLiteral("SELECT CURRENT_USER FROM RDB$DATABASE")).toString(),
              "ZKMKLEV8");
}

TEST_F(FirebirdTest, connects_with_a_role_the_database_does_not_know) {
    // Connecting with a role the database does not know must still succeed.
    connection.setRole(QStringLiteral("RoleName"));
    connection.connect();
    EXPECT_TRUE(connection.connected());
}

TEST_F(FirebirdTest, query_connects_a_disconnected_connection) {
    // There is no explicit connect here: running a query attaches on demand, and the connection
    // stays connected afterwards.
    EXPECT_EQ(scalar(QStringLiteral("SELECT 1 FROM RDB$DATABASE")).toLongLong(), 1);
    EXPECT_TRUE(connection.connected());
}

TEST_F(FirebirdTest, missing_database_raises_firebird_text) {
    // This points at a file that does not exist in the test's own directory, so the attach must
    // fail.
    connection.setDatabase(dir.filePath(QStringLiteral("NOWHERE.FDB")));
    try {
        connection.connect();
        FAIL() << "connected to a missing database";
    } catch (const DatabaseError& e) {
        // The error keeps the engine's own wording, with the file name and the I/O error text. It
        // also carries SQL code -902 and a nonzero GDS code, so callers can tell this failure
        // apart from others.
        EXPECT_TRUE(e.message().contains(QStringLiteral("NOWHERE.FDB")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("I/O error"))) << e.message().toStdString();
        EXPECT_EQ(e.sqlCode(), -902);
        EXPECT_NE(e.gdsCode(), 0);
    }
    // A failed connect leaves the connection closed, not half open.
    EXPECT_FALSE(connection.connected());
}

TEST_F(FirebirdTest, connection_test_answers_without_throwing) {
    QString error;
    // Connection::test reports through its return value and an optional error string instead of
    // throwing. On success the string is left empty.
    EXPECT_TRUE(Connection::test(settings, &error));
    EXPECT_TRUE(error.isEmpty());

    auto missing = settings;
    missing.database = dir.filePath(QStringLiteral("KLEV2026.FDB"));
    // A failed test writes text naming the missing file into the string. Without the pointer
    // argument the call still just returns false.
    EXPECT_FALSE(Connection::test(missing, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("KLEV2026.FDB"))) << error.toStdString();
    EXPECT_FALSE(Connection::test(missing));

    auto noLibrary = settings;
    noLibrary.clientLibrary = QStringLiteral("libnosuchfbclient.so.9");
    // A client library that cannot be loaded is also reported through the string, with the library
    // named.
    EXPECT_FALSE(Connection::test(noLibrary, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("libnosuchfbclient.so.9"))) << error.toStdString();
}

TEST_F(FirebirdTest, missing_client_library_is_named_in_the_error) {
    connection.setClientLibrary(QStringLiteral("libnosuchfbclient.so.9"));
    try {
        connection.connect();
        FAIL() << "connected without a client library";
    } catch (const DatabaseError& e) {
        // The library name appears in double quotes in the message.
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"libnosuchfbclient.so.9\"")))
            << e.message().toStdString();
    }
    EXPECT_FALSE(connection.connected());
}

// Each case pairs the name set in the settings with the name resolveClientLibrary must return for
// it.
struct LibraryCase {
    const char* configured;
    const char* loaded;
};

// gtest uses this to label each case by its configured name alone.
void PrintTo(const LibraryCase& c, std::ostream* os) {
    *os << '[' << c.configured << ']';
}

class ClientLibraryName : public ::testing::TestWithParam<LibraryCase> {};

// An empty name and Windows DLL names, in any letter case and with or without a directory, all
// resolve to "libfbclient.so.2". A Unix library name or path passes through unchanged. For
// example, "C:\\Firebird\\FBCLIENT.Dll" becomes "libfbclient.so.2", while
// "/opt/fb/lib/libfbclient.so" stays as it is.
TEST_P(ClientLibraryName, windows_names_and_empty_mean_the_default) {
    EXPECT_EQ(Connection::resolveClientLibrary(QString::fromUtf8(GetParam().configured)),
              QString::fromUtf8(GetParam().loaded));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClientLibraryName,
    ::testing::Values(LibraryCase{"", "libfbclient.so.2"},
                      LibraryCase{"gds32.DLL", "libfbclient.so.2"},
                      LibraryCase{"fbclient.dll", "libfbclient.so.2"},
                      LibraryCase{"C:\\Firebird\\FBCLIENT.Dll", "libfbclient.so.2"},
                      LibraryCase{"libfbclient.so.2", "libfbclient.so.2"},
                      LibraryCase{"/opt/fb/lib/libfbclient.so", "/opt/fb/lib/libfbclient.so"}));

// The hook runs before each attach attempt. Throwing platform::Abort from it cancels the connect,
// and the caller sees Abort rather than a DatabaseError.
TEST_F(FirebirdTest, before_connect_hook_may_cancel_silently) {
    int calls = 0;
    connection.setBeforeConnect([&](Connection&) {
        ++calls;
        throw platform::Abort();
    });
    EXPECT_THROW(connection.connect(), platform::Abort);
    EXPECT_FALSE(connection.connected());
    // Query::open connects on demand, so it runs the hook again and fails the same way. calls ends
    // at 2, one per attempt.
    Query q(connection);
    q.setSql(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    EXPECT_THROW(q.open(), platform::Abort);
    EXPECT_FALSE(connection.connected());
    EXPECT_EQ(calls, 2);
}

TEST_F(FirebirdTest, before_connect_hook_sets_the_location) {
    // An empty database path is accepted as long as the hook fills it in before attaching. The
    // hook receives the connection itself and may change its settings.
    connection.setDatabase(QString());
    connection.setBeforeConnect([this](Connection& c) { c.setDatabase(settings.database); });
    connection.connect();
    EXPECT_TRUE(connection.connected());
}

// ---- parameters and values

TEST_F(FirebirdTest, repeated_named_parameter_gets_its_one_value) {
    // Four rows are chosen so that each date bound excludes a different row.
    run({"CREATE TABLE MOV (ID INTEGER, D1 DATE, D2 DATE)",
         "INSERT INTO MOV VALUES (1, '2025-01-10', '2025-02-10')",
         "INSERT INTO MOV VALUES (2, '2025-03-10', '2025-02-10')",
         "INSERT INTO MOV VALUES (3, '2025-01-10', '2025-05-10')",
         "INSERT INTO MOV VALUES (4, '2024-12-31', '2025-01-01')"});
    Query q(connection);
    q.setSql(QStringLiteral("SELECT ID FROM MOV WHERE D1 <= :DATAFIM AND D2 <= :DATAFIM AND D1 >= "
                            ":DATAINI ORDER BY ID"));
    // parameterNames lists each name once, in order of first appearance, even though DATAFIM
    // occurs twice.
    EXPECT_EQ(q.parameterNames(), QStringList({"DATAFIM", "DATAINI"}));
    q.setDate(QStringLiteral("DATAINI"), QDate(2025, 1, 1));
    // Names match regardless of case, so "datafim" sets DATAFIM. With DATAINI 2025-01-01 and
    // DATAFIM 2025-02-28, only row 1 passes: row 2 fails on D1 (March), row 3 on D2 (May), and row
    // 4 has D1 before DATAINI.
    q.setDate(QStringLiteral("datafim"), QDate(2025, 2, 28));
    q.open();
    QList<qlonglong> ids;
    while (q.next())
        ids << q.value(0).toLongLong();
    EXPECT_EQ(ids, QList<qlonglong>({1}));

    // Bound values persist across runs, so changing one and reopening keeps the others. With
    // DATAFIM 2025-12-31, rows 1, 2 and 3 qualify, and row 4 still fails D1 >= DATAINI.
    q.setDate(QStringLiteral("DATAFIM"),
              QDate(2025, 12, 31)); // values stay; a new run sees the change
    q.open();
    ids.clear();
    while (q.next())
        ids << q.value(QStringLiteral("id")).toLongLong();
    EXPECT_EQ(ids, QList<qlonglong>({1, 2, 3}));
}

TEST_F(FirebirdTest, parameter_errors_are_reported) {
    Query q(connection);
    q.setSql(QStringLiteral("SELECT 1 FROM RDB$DATABASE WHERE 1 = :A"));
    // Setting a name the statement does not use throws at once, before any run.
    EXPECT_THROW(q.setInteger(QStringLiteral("B"), 1), DatabaseError);
    try {
        // Opening while a parameter has no value fails, and the message quotes the missing name.
        q.open();
        FAIL() << "ran without a value";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("'A'")));
    }
    q.setInteger(QStringLiteral("A"), 1);
    q.open();
    EXPECT_TRUE(q.next());
    // Setting the text again, even identical text, clears earlier values, so A has no value for
    // the next open.
    q.setSql(
        QStringLiteral("SELECT 1 FROM RDB$DATABASE WHERE 1 = :A")); // a new text forgets values
    EXPECT_THROW(q.open(), DatabaseError);
}

TEST_F(FirebirdTest, nulls_go_in_and_come_out_as_null) {
    run({"CREATE TABLE T (ID INTEGER, S VARCHAR(10), N NUMERIC(15,2), D DATE, F DOUBLE "
         "PRECISION)"});
    Query insert(connection);
    insert.setSql(QStringLiteral("INSERT INTO T VALUES (:ID, :S, :N, :D, :F)"));
    insert.setInteger(QStringLiteral("ID"), 1);
    // These are four ways to pass null: setNull, an invalid QVariant, an invalid QDate, and a null
    // QVariant typed double. Each must be bound as SQL NULL.
    insert.setNull(QStringLiteral("S"));
    insert.setValue(QStringLiteral("N"), QVariant());
    insert.setDate(QStringLiteral("D"), QDate());
    insert.setValue(QStringLiteral("F"), QVariant(QMetaType(QMetaType::Double)));
    // execute returns the number of rows affected.
    EXPECT_EQ(insert.execute(), 1);

    Query q(connection);
    q.setSql(QStringLiteral("SELECT * FROM T"));
    q.open();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toLongLong(), 1);
    // Columns 1 to 4 are null: isNull reports it, and value gives an invalid QVariant rather than
    // an empty string or zero.
    for (int i = 1; i < 5; ++i) {
        EXPECT_TRUE(q.isNull(i)) << i;
        EXPECT_FALSE(q.value(i).isValid()) << i;
    }
    EXPECT_FALSE(q.next());
}

TEST_F(FirebirdTest, dates_times_and_timestamps_round_trip) {
    run({"CREATE TABLE T (D DATE, TS TIMESTAMP, TM TIME)"});
    const QDate date(1999, 12, 31);
    // The 120 milliseconds check that precision below one second survives the round trip.
    const QDateTime stamp(QDate(2025, 2, 28), QTime(23, 59, 58, 120));
    Query insert(connection);
    insert.setSql(QStringLiteral("INSERT INTO T VALUES (:D, :TS, :TM)"));
    insert.setDate(QStringLiteral("D"), date);
    insert.setDateTime(QStringLiteral("TS"), stamp);
    insert.setValue(QStringLiteral("TM"), QTime(7, 5, 3));
    insert.execute();
    // A literal row at 1858-11-17 and midnight covers the low edge. Ordering by D descending puts
    // the bound row first.
    run({"INSERT INTO T VALUES ('1858-11-17', '2000-01-01 00:00:00', '00:00:00')"});

    Query q(connection);
    q.setSql(QStringLiteral("SELECT D, TS, TM FROM T ORDER BY D DESC"));
    q.open();
    ASSERT_TRUE(q.next());
    // A DATE column comes back typed as QDate, not as a date-time.
    EXPECT_EQ(q.value(0).typeId(), QMetaType::QDate);
    EXPECT_EQ(q.value(0).toDate(), date);
    EXPECT_EQ(q.value(1).toDateTime().date(), stamp.date());
    EXPECT_EQ(q.value(1).toDateTime().time(), stamp.time());
    EXPECT_EQ(q.value(2).toTime(), QTime(7, 5, 3));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toDate(), QDate(1858, 11, 17));
    EXPECT_EQ(q.value(1).toDateTime().date(), QDate(2000, 1, 1));
    EXPECT_EQ(q.value(2).toTime(), QTime(0, 0));
}

// The literal is written into the SQL text; expected is the double it must read back as.
struct NumericCase {
    const char* literal;
    double expected;
};

void PrintTo(const NumericCase& c, std::ostream* os) {
    *os << c.literal;
}

// This combines the database fixture with a parameter, so each case gets a database of its own.
class FirebirdNumeric : public FirebirdTest, public ::testing::WithParamInterface<NumericCase> {};

TEST_P(FirebirdNumeric, scaled_numeric_reads_as_the_nearest_double) {
    run({"CREATE TABLE T (N NUMERIC(15,2), M NUMERIC(18,4), F DOUBLE PRECISION)"});
    const QString literal = QString::fromUtf8(GetParam().literal);
    // The same literal goes into a NUMERIC(15,2), a NUMERIC(18,4) and a DOUBLE PRECISION column.
    run({QStringLiteral("INSERT INTO T VALUES (%1, %1, %1)").arg(literal).toUtf8().constData()});
    Query q(connection);
    q.setSql(QStringLiteral("SELECT N, M, F FROM T"));
    q.open();
    ASSERT_TRUE(q.next());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(q.value(i).typeId(), QMetaType::Double);
        // Scaled numerics must convert to the double nearest their decimal value, so the
        // comparison is exact. For example, "0.10" held at scale 2 must equal the C++ literal 0.10
        // bit for bit, and so must the DOUBLE column.
        EXPECT_EQ(q.value(i).toDouble(), GetParam().expected) << i; // exact, not merely close
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FirebirdNumeric,
                         ::testing::Values(NumericCase{"0.10", 0.10}, NumericCase{"-0.01", -0.01},
                                           NumericCase{"1234567890123.45", 1234567890123.45},
                                           NumericCase{"-9999999999999.99", -9999999999999.99},
                                           NumericCase{"0", 0.0}, NumericCase{"100.07", 100.07}));

TEST_F(FirebirdTest, double_and_numeric_parameters_store_their_value) {
    run({"CREATE TABLE T (N NUMERIC(15,2), F DOUBLE PRECISION, I BIGINT)"});
    Query insert(connection);
    insert.setSql(QStringLiteral("INSERT INTO T VALUES (:N, :F, :I)"));
    // A double bound to NUMERIC(15,2) is stored scaled. The CAST(N * 100) check below reads
    // 123456, showing no cent was lost to rounding.
    insert.setDouble(QStringLiteral("N"), 1234.56);
    insert.setDouble(QStringLiteral("F"), 1.0 / 3.0);
    // 9007199254740993 is 2^53 + 1, which no double can hold. The value surviving shows integers
    // are bound as 64-bit, not routed through a double.
    insert.setInteger(QStringLiteral("I"), 9007199254740993LL);
    insert.execute();
    EXPECT_EQ(scalar(QStringLiteral("SELECT N FROM T")).toDouble(), 1234.56);
    EXPECT_EQ(scalar(QStringLiteral("SELECT F FROM T")).toDouble(), 1.0 / 3.0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT I FROM T")).toLongLong(), 9007199254740993LL);
    EXPECT_EQ(scalar(QStringLiteral("SELECT CAST(N * 100 AS INTEGER) FROM T")).toLongLong(),
              123456);
}

TEST_F(FirebirdTest, accented_text_is_stored_as_win1252_and_read_back) {
    run({"CREATE TABLE T (ID INTEGER, V VARCHAR(40), C CHAR(10))"});
    // The text mixes accented letters with the em dash and the euro sign, which exist in
    // Windows-1252 but not in Latin-1.
    const QString text = QStringLiteral("Saúde São João, Ação — € çÇ");
    Query insert(connection);
    insert.setSql(QStringLiteral("INSERT INTO T VALUES (1, :V, :C)"));
    insert.setText(QStringLiteral("V"), text);
    insert.setText(QStringLiteral("C"), QStringLiteral("Atenção"));
    insert.execute();
    Query literal(connection);
    // Accented text written literally in the SQL must be converted the same way as bound
    // parameters.
    literal.setSql(QStringLiteral("INSERT INTO T VALUES (2, 'Informações', 'Não')"));
    literal.execute();

    Query q(connection);
    q.setSql(QStringLiteral("SELECT V, C, OCTET_LENGTH(V), CHAR_LENGTH(V) FROM T ORDER BY ID"));
    q.open();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), text);
    // CHAR(10) pads the 7-character "Atenção" with three blanks, and the reader does not trim
    // them.
    EXPECT_EQ(q.value(1).toString(),
              QStringLiteral("Atenção   "));         // CHAR keeps its trailing blanks
    // In Windows-1252 each of these characters takes one byte, so the byte length equals the
    // QString length. A multibyte encoding would give a larger OCTET_LENGTH.
    EXPECT_EQ(q.value(2).toLongLong(), text.size()); // one byte per character
    EXPECT_EQ(q.value(3).toLongLong(), text.size());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Informações"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("Não       "));

    Query search(connection);
    // An unpadded value compared with a CHAR column, and UPPER applied to accented text, must both
    // still match row 1.
    search.setSql(QStringLiteral("SELECT ID FROM T WHERE C = :C AND UPPER(V) LIKE :P"));
    search.setText(QStringLiteral("C"), QStringLiteral("Atenção"));
    search.setText(QStringLiteral("P"), QStringLiteral("SAÚDE%"));
    search.open();
    ASSERT_TRUE(search.next());
    EXPECT_EQ(search.value(0).toLongLong(), 1);
}

TEST_F(FirebirdTest, text_blob_reads_as_text) {
    // The binary blob holds three raw bytes, including a zero byte. This checks that it is neither
    // cut short nor converted as text.
    run({"CREATE TABLE T (B BLOB SUB_TYPE TEXT, R BLOB SUB_TYPE 0)",
         "INSERT INTO T VALUES ('Observação longa', x'00FF10')"});
    Query q(connection);
    q.setSql(QStringLiteral("SELECT B, R FROM T"));
    q.open();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Observação longa"));
    EXPECT_EQ(q.value(1).toByteArray(), QByteArray("\x00\xff\x10", 3));
    // A text blob is described as Text, a binary blob as Blob.
    EXPECT_EQ(q.columns()[0].kind, ColumnKind::Text);
    EXPECT_EQ(q.columns()[1].kind, ColumnKind::Blob);
}

TEST_F(FirebirdTest, columns_describe_the_result) {
    run({"CREATE TABLE T (C CHAR(15), V VARCHAR(25) NOT NULL, S SMALLINT, I INTEGER, B BIGINT, "
         "N NUMERIC(15,2), F DOUBLE PRECISION, D DATE, TS TIMESTAMP, TM TIME, L BOOLEAN)"});
    Query q(connection);
    // The alias plus T.* yields C twice. The first copy takes the alias as its name, and every
    // later column shifts by one.
    q.setSql(QStringLiteral("SELECT C AS CODRE, T.* FROM T"));
    q.open();
    EXPECT_FALSE(q.next());
    struct Expected {
        const char* name;
        ColumnKind kind;
        int size;
        bool fixed;
        int scale;
    };
    // size is in characters for text and in bytes otherwise: 2, 4 and 8 for the integers, 4 for
    // DATE and TIME, 8 for TIMESTAMP. Only CHAR is fixed, and NUMERIC(15,2) is reported as an
    // 8-byte Float with scale 2.
    const Expected expected[] = {
        {"CODRE", ColumnKind::Text, 15, true, 0}, {"C", ColumnKind::Text, 15, true, 0},
        {"V", ColumnKind::Text, 25, false, 0},    {"S", ColumnKind::Integer, 2, false, 0},
        {"I", ColumnKind::Integer, 4, false, 0},  {"B", ColumnKind::Integer, 8, false, 0},
        {"N", ColumnKind::Float, 8, false, 2},    {"F", ColumnKind::Float, 8, false, 0},
        {"D", ColumnKind::Date, 4, false, 0},     {"TS", ColumnKind::DateTime, 8, false, 0},
        {"TM", ColumnKind::Time, 4, false, 0},    {"L", ColumnKind::Boolean, 1, false, 0},
    };
    ASSERT_EQ(q.columnCount(), int(std::size(expected)));
    for (int i = 0; i < q.columnCount(); ++i) {
        const auto& c = q.columns()[i];
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(c.name, QString::fromUtf8(expected[i].name));
        EXPECT_EQ(c.kind, expected[i].kind);
        EXPECT_EQ(c.size, expected[i].size);
        EXPECT_EQ(c.fixed, expected[i].fixed);
        EXPECT_EQ(c.scale, expected[i].scale);
    }
    // Index 2 is V, the only NOT NULL column, because the alias shifts the positions.
    EXPECT_FALSE(q.columns()[2].nullable);
    EXPECT_TRUE(q.columns()[3].nullable);
    // columnIndex ignores case and returns -1 for an unknown name, while value with an unknown
    // name throws.
    EXPECT_EQ(q.columnIndex(QStringLiteral("codre")), 0);
    EXPECT_EQ(q.columnIndex(QStringLiteral("NONE")), -1);
    EXPECT_THROW(q.value(QStringLiteral("NONE")), DatabaseError);
}

TEST_F(FirebirdTest, integer_kinds_read_as_integers) {
    run({"CREATE TABLE T (S SMALLINT, I INTEGER, B BIGINT, N NUMERIC(9,0), L BOOLEAN)",
         "INSERT INTO T VALUES (-32768, 2147483647, -9223372036854775808, 123456789, TRUE)"});
    Query q(connection);
    q.setSql(QStringLiteral("SELECT * FROM T"));
    q.open();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toLongLong(), -32768);
    EXPECT_EQ(q.value(1).toLongLong(), 2147483647);
    EXPECT_EQ(q.value(2).toLongLong(), std::numeric_limits<qint64>::min());
    EXPECT_EQ(q.value(3).toLongLong(), 123456789);
    // NUMERIC(9,0) has no scale, so it reads as LongLong, whereas scaled numerics read as Double.
    EXPECT_EQ(q.value(3).typeId(), QMetaType::LongLong);
    EXPECT_EQ(q.value(4), QVariant(true));
}

TEST_F(FirebirdTest, selectable_procedure_with_repeated_parameter) {
    // By the end of April, ficha 1 has 10.50 and 20.25. Ficha 2 has 5.00 in range and 1.00 in
    // July, outside it.
    run({"CREATE TABLE MOV (FICHA INTEGER, DTLAN DATE, VALOR NUMERIC(15,2))",
         "INSERT INTO MOV VALUES (1, '2025-01-05', 10.50)",
         "INSERT INTO MOV VALUES (1, '2025-03-05', 20.25)",
         "INSERT INTO MOV VALUES (2, '2025-02-01', 5.00)",
         "INSERT INTO MOV VALUES (2, '2025-07-01', 1.00)",
         "CREATE PROCEDURE NIVEL (DI DATE, DF DATE) RETURNS (FICHA INTEGER, ATUAL NUMERIC(15,2)) "
         "AS "
         "BEGIN FOR SELECT FICHA, SUM(VALOR) FROM MOV WHERE DTLAN BETWEEN :DI AND :DF GROUP BY "
         "FICHA "
         "INTO :FICHA, :ATUAL DO SUSPEND; END"});
    Query q(connection);
    // DATAFIM appears both in the subquery and as a procedure argument, and one bound value feeds
    // both.
    q.setSql(QStringLiteral(
        "SELECT A.FICHA, A.ATUAL, (SELECT COUNT(*) FROM MOV M WHERE M.DTLAN <= :DATAFIM) "
        "AS N FROM NIVEL(:DATAINI,:DATAFIM) A ORDER BY 1"));
    q.setDate(QStringLiteral("DATAINI"), QDate(2025, 1, 1));
    q.setDate(QStringLiteral("DATAFIM"), QDate(2025, 4, 30));
    q.open();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(QStringLiteral("FICHA")).toLongLong(), 1);
    // 10.50 + 20.25 gives 30.75, which a double holds exactly. N counts the rows up to 2025-04-30:
    // three of the four.
    EXPECT_EQ(q.value(QStringLiteral("ATUAL")).toDouble(), 30.75);
    EXPECT_EQ(q.value(QStringLiteral("N")).toLongLong(), 3);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toDouble(), 5.0);
    EXPECT_FALSE(q.next());
    // Reaching the end closes the query by itself, and further next calls keep returning false.
    EXPECT_FALSE(q.isOpen());
    EXPECT_FALSE(q.next());
}

TEST_F(FirebirdTest, execute_procedure_returns_its_one_row) {
    run({"CREATE PROCEDURE DOBRO (X INTEGER) RETURNS (Y INTEGER) AS BEGIN Y = X * 2; END"});
    Query q(connection);
    // EXECUTE PROCEDURE yields its single output row through open and next, just like a select.
    q.setSql(QStringLiteral("EXECUTE PROCEDURE DOBRO(:X)"));
    q.setInteger(QStringLiteral("X"), 21);
    q.open();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(QStringLiteral("Y")).toLongLong(), 42);
    EXPECT_FALSE(q.next());
}

TEST_F(FirebirdTest, execute_counts_rows_affected) {
    run({"CREATE TABLE T (ID INTEGER, V INTEGER)", "INSERT INTO T VALUES (1, 0)",
         "INSERT INTO T VALUES (2, 0)", "INSERT INTO T VALUES (3, 0)"});
    Query q(connection);
    q.setSql(QStringLiteral("UPDATE T SET V = :V WHERE ID >= :ID"));
    q.setInteger(QStringLiteral("V"), 7);
    q.setInteger(QStringLiteral("ID"), 2);
    // ID >= 2 matches rows 2 and 3.
    EXPECT_EQ(q.execute(), 2);
    // Only ID is rebound and V keeps 7. ID 9 matches nothing, so the count is 0.
    q.setInteger(QStringLiteral("ID"), 9);
    EXPECT_EQ(q.execute(), 0);
    q.setSql(QStringLiteral("DELETE FROM T"));
    EXPECT_EQ(q.execute(), 3);
    // execute also runs a SELECT and reports 0 rows affected.
    q.setSql(QStringLiteral("SELECT * FROM RDB$DATABASE"));
    EXPECT_EQ(q.execute(), 0);
    q.setSql(QStringLiteral("INSERT INTO T VALUES (1, 1)"));
    // open refuses a statement that returns no rows. The count below shows the row was not kept.
    EXPECT_THROW(q.open(), DatabaseError); // returns no rows
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toLongLong(), 0);
}

// ---- transactions

TEST_F(FirebirdTest, rollback_undoes_and_commit_keeps) {
    run({"CREATE TABLE T (ID INTEGER)"});
    Query insert(connection);
    insert.setSql(QStringLiteral("INSERT INTO T VALUES (:ID)"));
    {
        Transaction t(connection);
        t.start();
        EXPECT_TRUE(t.active());
        EXPECT_TRUE(connection.inTransaction());
        insert.setInteger(QStringLiteral("ID"), 1);
        // The query was given no transaction, so it runs in the one active on the connection.
        insert.execute(); // runs in the connection's active transaction
        // The uncommitted row is visible here, so scalar also runs inside t.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toLongLong(), 1);
        t.rollback();
        EXPECT_FALSE(t.active());
        EXPECT_FALSE(connection.inTransaction());
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toLongLong(), 0);
    {
        Transaction t(connection);
        t.start();
        insert.setInteger(QStringLiteral("ID"), 2);
        insert.execute();
        t.commit();
        // The first commit ended the transaction, so a second commit throws.
        EXPECT_THROW(t.commit(), DatabaseError); // no longer active
    }
    {
        Transaction t(connection);
        t.start();
        insert.setInteger(QStringLiteral("ID"), 3);
        insert.execute();
    } // destroyed while active: rolled back
    // Only row 2 remains: row 1 was rolled back explicitly, and row 3 by the destructor.
    EXPECT_EQ(scalar(QStringLiteral("SELECT LIST(ID) FROM T")).toString(), "2");
}

TEST_F(FirebirdTest, other_connection_sees_only_committed_rows) {
    run({"CREATE TABLE T (ID INTEGER)"});
    // A second attachment with the same settings shows what other sessions can see.
    Connection other(settings);
    Query count(other);
    count.setSql(QStringLiteral("SELECT COUNT(*) FROM T"));
    // Each call reopens count, so it reads fresh data from the other attachment.
    auto rows = [&] {
        count.open();
        count.next();
        return count.value(0).toLongLong();
    };
    Transaction t(connection);
    t.start();
    Query insert(connection);
    // setTransaction ties the query to t itself rather than to whatever is active.
    insert.setTransaction(&t);
    insert.setSql(QStringLiteral("INSERT INTO T VALUES (1)"));
    insert.execute();
    // Until commit the other attachment sees no rows.
    EXPECT_EQ(rows(), 0);
    t.commit();
    EXPECT_EQ(rows(), 1);
    // A query tied to an ended transaction throws rather than falling back to another transaction.
    EXPECT_THROW(insert.execute(), DatabaseError); // its transaction is no longer active
}

TEST_F(FirebirdTest, ending_a_transaction_closes_its_cursors) {
    run({"CREATE TABLE T (ID INTEGER)", "INSERT INTO T VALUES (1)", "INSERT INTO T VALUES (2)"});
    Transaction t(connection);
    t.start();
    Query q(connection);
    q.setSql(QStringLiteral("SELECT ID FROM T"));
    q.open();
    ASSERT_TRUE(q.next());
    // Ending the transaction closes cursors opened under it, even with rows still unread.
    t.commit();
    EXPECT_FALSE(q.isOpen());
    EXPECT_FALSE(q.next());
}

TEST_F(FirebirdTest, check_constraint_refuses_an_update_with_firebird_text) {
    run({"CREATE TABLE T (ID INTEGER, V INTEGER, CONSTRAINT V_POSITIVO CHECK (V >= 0))",
         "INSERT INTO T VALUES (1, 5)"});
    Transaction t(connection);
    t.start();
    Query q(connection);
    q.setSql(QStringLiteral("UPDATE T SET V = :V WHERE ID = 1"));
    q.setInteger(QStringLiteral("V"), -1);
    try {
        q.execute();
        FAIL() << "update accepted";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("V_POSITIVO")))
            << e.message().toStdString();
        // -297 is the SQL code the engine reports for the failed check.
        EXPECT_EQ(e.sqlCode(), -297);
    }
    // A failing statement does not end the transaction; committing or rolling back is left to the
    // caller.
    EXPECT_TRUE(t.active()); // the caller decides
    t.rollback();
    EXPECT_EQ(scalar(QStringLiteral("SELECT V FROM T")).toLongLong(), 5);
}

// The exception's text is the database's own, Windows-1252 as stored; the operating system's
// part of a message is read in the system's encoding (see the program's start-up tests).
TEST_F(FirebirdTest, trigger_exception_refuses_an_update_with_its_text) {
    // The trigger raises E_RECUSADO, which carries accented text, only when the new V is 13.
    run({"CREATE TABLE T (ID INTEGER, V INTEGER)", "INSERT INTO T VALUES (1, 5)",
         "CREATE EXCEPTION E_RECUSADO 'Conta bloqueada para alteração'",
         "CREATE TRIGGER T_BU FOR T BEFORE UPDATE AS BEGIN IF (NEW.V = 13) THEN EXCEPTION "
         "E_RECUSADO; END"});
    Query q(connection);
    q.setSql(QStringLiteral("UPDATE T SET V = 13"));
    try {
        q.execute();
        FAIL() << "update accepted";
    } catch (const DatabaseError& e) {
        // The message carries both the exception's accented text and its name.
        EXPECT_TRUE(e.message().contains(QStringLiteral("Conta bloqueada para alteração")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("E_RECUSADO")))
            << e.message().toStdString();
    }
    // The refused update left V unchanged.
    EXPECT_EQ(scalar(QStringLiteral("SELECT V FROM T")).toLongLong(), 5);
}

// ---- errors

TEST_F(FirebirdTest, bad_statement_raises_firebird_text_and_the_connection_goes_on) {
    Query q(connection);
    // A misspelled keyword gives parse error -104, and the message names the bad token.
    q.setSql(QStringLiteral("SELEC 1 FROM RDB$DATABASE"));
    try {
        q.open();
        FAIL() << "bad statement accepted";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Token unknown")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("SELEC"))) << e.message().toStdString();
        EXPECT_EQ(e.sqlCode(), -104);
    }
    q.setSql(QStringLiteral("SELECT X FROM NO_SUCH_TABLE"));
    try {
        q.open();
        FAIL() << "unknown table accepted";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("NO_SUCH_TABLE")))
            << e.message().toStdString();
    }
    // After both failures the connection is still up and no transaction remains open.
    EXPECT_TRUE(connection.connected());
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(scalar(QStringLiteral("SELECT 2 FROM RDB$DATABASE")).toLongLong(), 2);
}

TEST_F(FirebirdTest, lost_connection_raises_and_leaves_it_disconnected) {
    run({"CREATE TABLE T (ID INTEGER)"});
    connection.connect();
    // This reads the server-side ID of this attachment. Deleting that ID from MON$ATTACHMENTS
    // through a second connection disconnects it.
    const qlonglong id =
        scalar(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).toLongLong();
    Transaction t(connection);
    t.start();
    Query q(connection);
    q.setSql(QStringLiteral("SELECT ID FROM T"));
    q.open();

    Connection killer(settings);
    Query kill(killer);
    kill.setSql(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = :ID"));
    kill.setInteger(QStringLiteral("ID"), id);
    // Exactly one attachment must be removed.
    ASSERT_EQ(kill.execute(), 1);

    Query again(connection);
    again.setSql(QStringLiteral("SELECT COUNT(*) FROM T"));
    // The loss may surface on open or on next, so both calls are inside the check.
    EXPECT_THROW(
        {
            again.open();
            again.next();
        },
        DatabaseError);
    // Once the loss is detected, the connection, its transaction and its open query all report
    // closed.
    EXPECT_FALSE(connection.connected());
    EXPECT_FALSE(t.active());
    EXPECT_FALSE(q.isOpen());
    EXPECT_FALSE(q.next());
    // scalar attaches again on its own, and the table is still empty.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toLongLong(), 0); // reconnects
}

TEST_F(FirebirdTest, disconnect_with_open_work_rolls_back) {
    run({"CREATE TABLE T (ID INTEGER)", "INSERT INTO T VALUES (1)"});
    Transaction t(connection);
    t.start();
    Query insert(connection);
    insert.setSql(QStringLiteral("INSERT INTO T VALUES (2)"));
    insert.execute();
    Query q(connection);
    q.setSql(QStringLiteral("SELECT ID FROM T"));
    q.open();
    // disconnect rolls back the active transaction and closes the open query, so the uncommitted
    // row 2 is gone and the count is 1.
    connection.disconnect();
    EXPECT_FALSE(t.active());
    EXPECT_FALSE(q.isOpen());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toLongLong(), 1);
    // q keeps its SQL, and reopening prepares it again on the new attachment.
    q.open(); // prepares again on the new attachment
    EXPECT_TRUE(q.next());
}

// A row another transaction holds: with a lock timeout the update gives up with the database's
// conflict error instead of waiting for the other transaction to end.
TEST_F(FirebirdTest, lock_timeout_ends_the_wait_for_a_held_row) {
    run({"CREATE TABLE T (ID INTEGER, V INTEGER)", "INSERT INTO T VALUES (1, 0)"});
    Connection other(settings);
    Transaction holds(other);
    holds.start();
    Query update(other);
    update.setTransaction(&holds);
    update.setSql(QStringLiteral("UPDATE T SET V = 1 WHERE ID = 1"));
    // holds updates row 1 without committing, which locks that row against other writers.
    update.execute();

    Transaction t(connection);
    // The default lock timeout is 0.
    EXPECT_EQ(t.lockTimeout(), 0);
    // With a lock timeout of 1, the update waits only a bounded time for the locked row and then
    // fails with the conflict error, instead of blocking until holds ends.
    t.setLockTimeout(1);
    t.start();
    Query mine(connection);
    mine.setTransaction(&t);
    mine.setSql(QStringLiteral("UPDATE T SET V = 2 WHERE ID = 1"));
    try {
        mine.execute();
        // ADD_FAILURE is used here, not FAIL, so the rollbacks below still run and release the
        // row.
        ADD_FAILURE() << "the held row was updated";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("update conflicts with concurrent update")))
            << e.message().toStdString();
    }
    t.rollback();
    holds.rollback();
    // Both transactions were rolled back, so V is still 0.
    EXPECT_EQ(scalar(QStringLiteral("SELECT V FROM T")).toLongLong(), 0);
}

TEST_F(FirebirdTest, queries_outliving_their_connection_raise) {
    // The connection lives on the heap so it can be destroyed while q and t still refer to it.
    auto other = std::make_unique<Connection>(settings);
    Query q(*other);
    Transaction t(*other);
    q.setSql(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    q.open();
    t.start();
    // Destroying the connection closes q and ends t. Later uses throw instead of reaching the
    // destroyed connection.
    other.reset();
    EXPECT_FALSE(q.isOpen());
    EXPECT_FALSE(t.active());
    EXPECT_THROW(q.open(), DatabaseError);
    EXPECT_THROW(t.start(), DatabaseError);
}
