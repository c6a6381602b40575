// QueryProvider against a real database on the embedded engine: filling a table from a query and
// applying its change log, with rows the database refuses.
#include "platform/Errors.h"
#include "platform/dataset/QueryProvider.h"
#include "platform/firebird/Connection.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// ACCOUNT: a check constraint refuses the relation 'BAD'; a trigger refuses the relation 'TRIG'.
const char* const kSchema = R"(
CREATE TABLE ACCOUNT (
    FICHA INTEGER NOT NULL,
    CODRE VARCHAR(25) NOT NULL,
    NOMRE CHAR(8),
    SALDO DOUBLE PRECISION,
    CONTA_SIOPS VARCHAR(25),
    CONSTRAINT PK_ACCOUNT PRIMARY KEY (FICHA, CODRE),
    CONSTRAINT CK_CONTA CHECK (CONTA_SIOPS IS NULL OR CONTA_SIOPS <> 'BAD'));
CREATE EXCEPTION E_REFUSED 'relation refused by trigger';
SET TERM ^ ;
CREATE TRIGGER ACCOUNT_BU FOR ACCOUNT BEFORE UPDATE AS
BEGIN
  IF (NEW.CONTA_SIOPS = 'TRIG') THEN EXCEPTION E_REFUSED;
END^
SET TERM ; ^
INSERT INTO ACCOUNT VALUES (1, '1112', 'Imposto', 10.5, NULL);
INSERT INTO ACCOUNT VALUES (2, '1112', 'Taxa', NULL, '');
INSERT INTO ACCOUNT VALUES (3, '111204', 'IPTU', -2, '4111');
INSERT INTO ACCOUNT VALUES (4, '2000', NULL, 0, NULL);
COMMIT;
)";

// Each test gets a fresh database in a temporary folder, made by writing a create statement plus
// kSchema to a script and running it with isql-fb, then connected with the same user and password.
// A test fills a ClientDataSet through a QueryProvider from a select on ACCOUNT, changes records
// with edit and post, and sends the change log with applyUpdates inside a Transaction it started
// itself, then commits or rolls back. The checks compare the applied and refused counts with what
// the database holds afterwards. Key fields and the provider must be set before the table opens.
// The last suite checks QueryProvider::tableOfSelect alone, without a database.
class DataSetProviderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("TEST.FDB"));
        // The schema is run by the isql tool rather than through Connection because its trigger
        // body is delimited with SET TERM, which is an isql command and not SQL.
        const QString script = dir.filePath(QStringLiteral("create.sql"));
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("SET SQL DIALECT 3;\nCREATE DATABASE '%1' USER 'ZKMKLEV8' PASSWORD "
                               "'klev' DEFAULT CHARACTER SET WIN1252;\n")
                    .arg(path)
                    .toUtf8());
        f.write(kSchema);
        f.close();
        QProcess isql;
        // Merged channels let readAll after a failed run return the tool's error text together
        // with its output.
        isql.setProcessChannelMode(QProcess::MergedChannels);
        // -b makes isql stop at the first failing statement with a nonzero exit code, so a broken
        // schema fails SetUp instead of leaving a partial database.
        isql.start(QStringLiteral("isql-fb"),
                   {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-i"), script});
        ASSERT_TRUE(isql.waitForFinished(60000));
        ASSERT_EQ(isql.exitCode(), 0) << isql.readAll().toStdString();
        ConnectionSettings s;
        s.database = path;
        s.user = QStringLiteral("ZKMKLEV8");
        s.password = QStringLiteral("klev");
        // User and password must match those in the CREATE DATABASE line of the script.
        connection.setSettings(s);
        connection.connect();
    }

    // CONTA_SIOPS of every row, by FICHA, as the database holds it ("<null>" for null).
    QStringList relations() {
        Query q(connection);
        q.setSql(QStringLiteral("SELECT CONTA_SIOPS FROM ACCOUNT ORDER BY FICHA"));
        q.open();
        QStringList out;
        while (q.next())
            out << (q.isNull(0) ? QStringLiteral("<null>") : q.value(0).toString());
        return out;
    }

    // Changes made here go through their own Query and not through the table or provider, so tests
    // use this to act as another user.
    void exec(const QString& sql) {
        Query q(connection);
        q.setSql(sql);
        q.execute();
    }

    // Fills the table from the account query, keyed by FICHA and CODRE, ordered by CODRE.
    void fill(Query& query, QueryProvider& provider, ClientDataSet& table) {
        // CONTA_SIOPS comes first so that the field definitions checked by index are 0
        // CONTA_SIOPS, 1 FICHA, 2 CODRE, 3 NOMRE and 4 SALDO.
        query.setSql(QStringLiteral("SELECT A.CONTA_SIOPS, A.FICHA, A.CODRE, A.NOMRE, A.SALDO "
                                    "FROM ACCOUNT A ORDER BY A.FICHA"));
        // applyUpdates finds each row by these fields; an empty or unknown list makes it raise.
        provider.setKeyFields({QStringLiteral("FICHA"), QStringLiteral("CODRE")});
        table.setProvider(&provider);
        table.open();
    }

    // Each edit and post adds to the table's change log; the locate assertion stops the test if
    // the FICHA is not loaded.
    void relate(ClientDataSet& table, int ficha, const QString& code) {
        ASSERT_TRUE(table.locate(QStringLiteral("FICHA"), ficha));
        table.edit();
        table.fieldByName(QStringLiteral("CONTA_SIOPS")).setAsString(code);
        table.post();
    }

    QTemporaryDir dir;
    QString path;
    Connection connection;
};

TEST_F(DataSetProviderTest, fill_takes_columns_as_fields_and_rows_as_unchanged_records) {
    Query query(connection);
    QueryProvider provider(query);
    ClientDataSet table;
    fill(query, provider, table);
    ASSERT_EQ(table.fieldCount(), 5);
    const auto& d = table.fieldDefs();
    EXPECT_EQ(d[0].name, "CONTA_SIOPS");
    EXPECT_EQ(d[0].type, FieldType::String);
    // The size comes from VARCHAR(25), and CHAR(8) for NOMRE gives size 8 with fixedLength set.
    EXPECT_EQ(d[0].size, 25);
    EXPECT_FALSE(d[0].fixedLength);
    EXPECT_EQ(d[1].type, FieldType::Integer);
    EXPECT_EQ(d[3].size, 8);
    EXPECT_TRUE(d[3].fixedLength);
    EXPECT_EQ(d[4].type, FieldType::Float);
    EXPECT_EQ(table.recordCount(), 4);
    EXPECT_TRUE(table.changeLog().empty());
    for (const StoredRecord& r : table.storedRecords())
        EXPECT_EQ(r.status, StatusUnchanged);
    // The cursor starts on FICHA 1, whose CONTA_SIOPS is NULL and SALDO is 10.5.
    EXPECT_TRUE(table.fieldByName("CONTA_SIOPS").isNull());
    EXPECT_TRUE(table.fieldByName("SALDO").asDouble() == 10.5);
    table.next();
    EXPECT_FALSE(table.fieldByName("CONTA_SIOPS").isNull()); // '' is not null
    EXPECT_TRUE(table.fieldByName("SALDO").isNull());
    // A fixed-length column compares without its trailing blanks.
    EXPECT_TRUE(table.locate(QStringLiteral("NOMRE"), QStringLiteral("Taxa")));
    // The update table is the first table named after FROM in the select, here "A" resolved to
    // ACCOUNT.
    EXPECT_EQ(provider.updateTable(), "ACCOUNT");

    // Every open reads afresh.
    exec(QStringLiteral("DELETE FROM ACCOUNT WHERE FICHA = 4"));
    table.close();
    table.open();
    EXPECT_EQ(table.recordCount(), 3);
}

TEST_F(DataSetProviderTest, applied_changes_update_only_changed_columns_by_loaded_keys) {
    Query query(connection);
    QueryProvider provider(query);
    ClientDataSet table;
    fill(query, provider, table);
    // FICHA 1 changed twice and FICHA 3 changed from '4111' to '' give two statements; FICHA 2
    // already held '', so its edit sends nothing, hence applied is 2.
    relate(table, 1, QStringLiteral("41112"));
    relate(table, 1, QStringLiteral("41113")); // modified twice: one statement
    relate(table, 3, QStringLiteral(""));
    relate(table, 2, QStringLiteral("")); // back to its loaded value: nothing to send
    // Another user changes a column this table did not change; the update must keep it.
    exec(QStringLiteral("UPDATE ACCOUNT SET SALDO = 99 WHERE FICHA = 1"));

    Transaction tr(connection);
    tr.start();
    const auto result = provider.applyUpdates(table, tr);
    EXPECT_EQ(result.refused, 0) << result.firstError.toStdString();
    EXPECT_EQ(result.applied, 2);
    tr.commit();
    // Merging after the commit turns the pending changes into loaded values, so nothing is left to
    // send again.
    table.mergeChangeLog();
    EXPECT_EQ(table.changeCount(), 0);
    EXPECT_EQ(relations(), QStringList({"41113", "", "", "<null>"}));
    Query q(connection);
    q.setSql(QStringLiteral("SELECT SALDO FROM ACCOUNT WHERE FICHA = 1"));
    q.open();
    ASSERT_TRUE(q.next());
    // SALDO keeps the other user's 99 because the update sets only the changed CONTA_SIOPS.
    EXPECT_EQ(q.value(0).toDouble(), 99);
}

TEST_F(DataSetProviderTest, changed_key_column_finds_the_row_by_its_loaded_value) {
    Query query(connection);
    QueryProvider provider(query);
    ClientDataSet table;
    fill(query, provider, table);
    ASSERT_TRUE(table.locate(QStringLiteral("FICHA"), 3));
    table.edit();
    // CODRE is part of the key: the update must find the row by the loaded '111204' and set
    // '111205'.
    table.fieldByName("CODRE").setAsString("111205");
    table.post();
    Transaction tr(connection);
    tr.start();
    EXPECT_EQ(provider.applyUpdates(table, tr).refused, 0);
    tr.commit();
    Query q(connection);
    q.setSql(QStringLiteral("SELECT CODRE FROM ACCOUNT WHERE FICHA = 3"));
    q.open();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "111205");
}

struct RefusalCase {
    const char* name;
    const char* badRelation; // empty: the row is deleted from the database before applying
    const char* message;     // part of the first error
};

class DataSetProviderRefusal : public DataSetProviderTest,
                               public ::testing::WithParamInterface<RefusalCase> {};

// Three changes are sent, of which only FICHA 2 fails; the count of two applied shows that a
// refused row does not stop the rows after it.
TEST_P(DataSetProviderRefusal, refused_row_is_counted_and_rollback_keeps_none) {
    Query query(connection);
    QueryProvider provider(query);
    ClientDataSet table;
    fill(query, provider, table);
    relate(table, 1, QStringLiteral("41112"));
    const QString bad = QString::fromUtf8(GetParam().badRelation);
    if (bad.isEmpty()) {
        relate(table, 2, QStringLiteral("41113"));
        // The row is deleted after its edit, so the update by its loaded key matches no row and
        // counts as a refusal.
        exec(QStringLiteral("DELETE FROM ACCOUNT WHERE FICHA = 2"));
    } else {
        relate(table, 2, bad);
    }
    relate(table, 4, QStringLiteral("41114"));
    // Taken before the transaction starts, so the check after the rollback compares with the
    // committed state.
    const QStringList before = relations();

    Transaction tr(connection);
    tr.start();
    const auto result = provider.applyUpdates(table, tr);
    EXPECT_EQ(result.refused, 1);
    EXPECT_EQ(result.applied, 2);
    EXPECT_TRUE(result.firstError.contains(QString::fromUtf8(GetParam().message)))
        << result.firstError.toStdString();
    // Rolling back undoes the two applied updates as well, and the change log keeps all three
    // because it was never merged.
    tr.rollback();
    EXPECT_EQ(relations(), before);
    EXPECT_EQ(table.changeCount(), 3); // still pending: nothing of the save stayed
}

// Each name becomes the test's name through the lambda in the instantiation.
const RefusalCase refusals[] = {
    {"check_constraint", "BAD", "CK_CONTA"},
    {"trigger_exception", "TRIG", "relation refused by trigger"},
    {"row_gone", "", "Record not found or changed by another user"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DataSetProviderRefusal, ::testing::ValuesIn(refusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataSetProviderTest, inserted_and_deleted_records_become_insert_and_delete) {
    Query query(connection);
    QueryProvider provider(query);
    ClientDataSet table;
    fill(query, provider, table);
    // FICHA 5 is new with only its key set; the other columns stay null in the inserted row.
    table.append();
    table.fieldByName("FICHA").setAsInteger(5);
    table.fieldByName("CODRE").setAsString("3000");
    table.post();
    table.append(); // inserted and deleted again: nothing to send
    table.fieldByName("FICHA").setAsInteger(6);
    table.fieldByName("CODRE").setAsString("3001");
    table.post();
    table.deleteRecord();
    ASSERT_TRUE(table.locate(QStringLiteral("FICHA"), 4));
    // Deleting the loaded FICHA 4 sends a delete by its key; with the insert of FICHA 5 that makes
    // two applied.
    table.deleteRecord();
    Transaction tr(connection);
    tr.start();
    const auto result = provider.applyUpdates(table, tr);
    EXPECT_EQ(result.refused, 0) << result.firstError.toStdString();
    EXPECT_EQ(result.applied, 2);
    tr.commit();
    Query q(connection);
    q.setSql(QStringLiteral("SELECT LIST(FICHA, ',') FROM (SELECT FICHA FROM ACCOUNT ORDER BY "
                            "FICHA)"));
    q.open();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "1,2,3,5");
}

TEST_F(DataSetProviderTest, changes_that_need_keys_without_key_fields_raise) {
    Query query(connection);
    QueryProvider provider(query);
    ClientDataSet table;
    fill(query, provider, table);
    // Neither an empty key list nor a key that is no field of the table lets the modified row be
    // found, so both calls raise Error instead of counting refusals.
    provider.setKeyFields({});
    relate(table, 1, QStringLiteral("4"));
    Transaction tr(connection);
    tr.start();
    EXPECT_THROW(provider.applyUpdates(table, tr), Error);
    provider.setKeyFields({QStringLiteral("NOPE")});
    EXPECT_THROW(provider.applyUpdates(table, tr), Error);
}

TEST_F(DataSetProviderTest, many_rows_share_one_statement_with_their_own_values) {
    Query query(connection);
    QueryProvider provider(query);
    ClientDataSet table;
    fill(query, provider, table);
    relate(table, 1, QStringLiteral("A1"));
    relate(table, 2, QStringLiteral("A2"));
    ASSERT_TRUE(table.locate(QStringLiteral("FICHA"), 3));
    table.edit();
    // Clearing gives null, which must reach the database as null and not as an empty string.
    table.fieldByName(QStringLiteral("CONTA_SIOPS")).clear();
    table.post();
    relate(table, 4, QStringLiteral("A4"));
    Transaction tr(connection);
    tr.start();
    const auto result = provider.applyUpdates(table, tr);
    EXPECT_EQ(result.refused, 0) << result.firstError.toStdString();
    // Four modified rows each get their own values, even though one statement form serves them
    // all.
    EXPECT_EQ(result.applied, 4);
    tr.commit();
    EXPECT_EQ(relations(), (QStringList{"A1", "A2", "<null>", "A4"}));
}

// A statement the engine cannot prepare is an error of the statement, not a refusal of a row.
TEST_F(DataSetProviderTest, statement_that_cannot_be_prepared_raises_instead_of_counting) {
    Query query(connection);
    QueryProvider provider(query);
    ClientDataSet table;
    // RELACAO is an alias and no column of ACCOUNT, so an update naming the field as the select
    // does cannot be prepared, and the error must name RELACAO.
    query.setSql(QStringLiteral("SELECT A.CONTA_SIOPS AS RELACAO, A.FICHA, A.CODRE FROM ACCOUNT "
                                "A ORDER BY A.FICHA"));
    provider.setKeyFields({QStringLiteral("FICHA"), QStringLiteral("CODRE")});
    table.setProvider(&provider);
    table.open();
    ASSERT_TRUE(table.locate(QStringLiteral("FICHA"), 1));
    table.edit();
    table.fieldByName(QStringLiteral("RELACAO")).setAsString(QStringLiteral("X"));
    table.post();
    Transaction tr(connection);
    tr.start();
    try {
        provider.applyUpdates(table, tr);
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("RELACAO"))) << e.message().toStdString();
    }
    // The raise leaves the transaction active; ending it stays the caller's choice.
    EXPECT_TRUE(tr.active());
    tr.rollback();
}

// A connection that the engine shuts down under a save is no refusal either.
TEST_F(DataSetProviderTest, lost_connection_raises_instead_of_counting) {
    Query query(connection);
    QueryProvider provider(query);
    ClientDataSet table;
    fill(query, provider, table);
    relate(table, 1, QStringLiteral("A1"));
    relate(table, 2, QStringLiteral("A2"));
    Query id(connection);
    // CURRENT_CONNECTION gives this connection's attachment id, used to end exactly this
    // attachment.
    id.setSql(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
    id.open();
    ASSERT_TRUE(id.next());
    const qint64 attachment = id.value(0).toLongLong();
    id.close();

    Transaction tr(connection);
    tr.start();
    // A second connection with the same settings deletes the first attachment's row from
    // MON$ATTACHMENTS, which makes the engine end that attachment while tr is still open.
    Connection other(connection.settings());
    Query kill(other);
    kill.setSql(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = :ID"));
    kill.setInteger(QStringLiteral("ID"), attachment);
    kill.execute();
    EXPECT_THROW(provider.applyUpdates(table, tr), DatabaseError);
}

struct SelectCase {
    const char* sql;
    const char* table;
};

class DataSetTableOfSelect : public ::testing::TestWithParam<SelectCase> {};

// A FROM inside parentheses, inside a string literal or within a longer word is skipped; an
// unquoted name comes back in upper case, a quoted one as written, and a select without FROM gives
// an empty string.
TEST_P(DataSetTableOfSelect, first_table_after_from_outside_parentheses) {
    EXPECT_EQ(QueryProvider::tableOfSelect(QString::fromUtf8(GetParam().sql)),
              QString::fromUtf8(GetParam().table));
}

const SelectCase selects[] = {
    {"SELECT RECDIS.CONTA_SIOPS, RECDIS.FICHA FROM RECDIS INNER JOIN RECTAB ON "
     "RECTAB.CODRE=RECDIS.CODRE",
     "RECDIS"},
    {"SELECT T.CONTA_SIOPS FROM TABCATEC AS T WHERE EXISTS (SELECT Z.CATEC FROM DESDIS Z)",
     "TABCATEC"},
    {"SELECT (SELECT MAX(X) FROM OTHER) AS M, D.FICHA\r\nfrom recorc_deducoes D",
     "RECORC_DEDUCOES"},
    {"SELECT 'from x' AS A FROM \"Mixed Case\"", "Mixed Case"},
    {"SELECT FROMAGE, X_FROM FROM T1", "T1"},
    {"SELECT 1", ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, DataSetTableOfSelect, ::testing::ValuesIn(selects));

} // namespace
