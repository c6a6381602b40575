// The Firebird layer through a server on loopback ("host:path"); runs only when SIOPS_FB_SERVER
// names the server's host (scripts/test starts it and creates the product user).
#include "platform/firebird/Connection.h"
#include "platform/firebird/DatabaseError.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::Connection;
using platform::DatabaseError;
using platform::Query;
using platform::Transaction;

// The fixture makes a fresh database for each test and points the settings at it through the
// server named by SIOPS_FB_SERVER.
class FirebirdServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = qEnvironmentVariable("SIOPS_FB_SERVER");
        if (host.isEmpty())
            GTEST_SKIP() << "SIOPS_FB_SERVER is not set";
        ASSERT_TRUE(dir.isValid());
        // The server may run as another user: it must be able to create and write the file.
        QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777));
        path = dir.filePath(QStringLiteral("KLEV2025.FDB"));
        settings.user = QStringLiteral("ZKMKLEV8");
        settings.password = QStringLiteral("klev");
        settings.role = QStringLiteral("RoleName");
        // Created through the embedded engine (the product user may not create databases on the
        // server), which has let go of the file when this returns.
        settings.database = path;
        // A plain path with no host goes through the embedded engine, and the file is created with
        // the WIN1252 character set.
        Connection::createDatabase(settings, QStringLiteral("WIN1252"));
        // By the same flags, 0x6666 gives read and write to all, so the server's account can open
        // a file this process created.
        QFile::setPermissions(path, QFileDevice::Permissions(0x6666));
        // Every later connection uses "host:path", so it goes through the server instead.
        settings.database = host + QLatin1Char(':') + path;
    }

    QString host, path;
    QTemporaryDir dir;
    platform::ConnectionSettings settings;
};

TEST_F(FirebirdServerTest, reads_and_updates_through_the_server) {
    Connection connection(settings);
    connection.connect();
    ASSERT_TRUE(connection.connected());
    // Each statement runs through its own Query, outside any explicit transaction.
    for (const char* sql :
         {"CREATE TABLE RECDIS (FICHA INTEGER NOT NULL PRIMARY KEY, CONTA_SIOPS VARCHAR(25), "
          "DT DATE, VALOR NUMERIC(15,2))",
          "INSERT INTO RECDIS VALUES (1, NULL, '2025-01-31', 10.25)",
          "INSERT INTO RECDIS VALUES (2, 'Saúde', '2025-03-31', 20.50)"}) {
        Query ddl(connection);
        ddl.setSql(QString::fromUtf8(sql));
        ddl.execute();
    }

    Transaction t(connection);
    t.start();
    Query update(connection);
    update.setSql(QStringLiteral("UPDATE RECDIS SET CONTA_SIOPS = :C WHERE FICHA = :F"));
    update.setText(QStringLiteral("C"), QStringLiteral("1.7.1.8.01.1.1"));
    update.setInteger(QStringLiteral("F"), 1);
    EXPECT_EQ(update.execute(), 1);
    t.commit();

    Query q(connection);
    q.setSql(QStringLiteral("SELECT FICHA, CONTA_SIOPS, VALOR FROM RECDIS WHERE DT <= :DATAFIM AND "
                            "DT >= :DATAINI AND :DATAFIM IS NOT NULL ORDER BY FICHA"));
    q.setDate(QStringLiteral("DATAINI"), QDate(2025, 1, 1));
    q.setDate(QStringLiteral("DATAFIM"), QDate(2025, 12, 31));
    q.open();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("1.7.1.8.01.1.1"));
    EXPECT_EQ(q.value(2).toDouble(), 10.25);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("Saúde"));
    EXPECT_FALSE(q.next());
    // test opens an attachment of its own, so it still succeeds after this connection is closed.
    connection.disconnect();
    EXPECT_TRUE(Connection::test(settings));
}

TEST_F(FirebirdServerTest, wrong_password_is_refused_with_firebird_text) {
    auto wrong = settings;
    wrong.password = QStringLiteral("nope");
    QString error;
    EXPECT_FALSE(Connection::test(wrong, &error));
    // A refused login makes test return false with some error text.
    EXPECT_FALSE(error.isEmpty());

    Connection connection(wrong);
    try {
        connection.connect();
        FAIL() << "connected with a wrong password";
    } catch (const DatabaseError& e) {
        // The server's refusal must mention the password, in any letter case.
        EXPECT_TRUE(e.message().contains(QStringLiteral("password"), Qt::CaseInsensitive))
            << e.message().toStdString();
    }
    EXPECT_FALSE(connection.connected());
}

TEST_F(FirebirdServerTest, missing_database_on_the_server_raises) {
    auto missing = settings;
    // This names a path on the server for a file that was never created.
    missing.database = host + QStringLiteral(":") + dir.filePath(QStringLiteral("KLEV2026.FDB"));
    Connection connection(missing);
    try {
        connection.connect();
        FAIL() << "connected to a missing database";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("KLEV2026.FDB")))
            << e.message().toStdString();
    }
    EXPECT_FALSE(Connection::test(missing));
}

TEST_F(FirebirdServerTest, connection_killed_on_the_server_raises_and_reconnects) {
    Connection connection(settings);
    Query id(connection);
    id.setSql(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
    id.open();
    ASSERT_TRUE(id.next());
    const qlonglong attachment = id.value(0).toLongLong();
    // The query is closed so the same query can be opened again below.
    id.close();

    Connection killer(settings);
    Query kill(killer);
    kill.setSql(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = :ID"));
    kill.setInteger(QStringLiteral("ID"), attachment);
    ASSERT_EQ(kill.execute(), 1);

    // The first use after the kill fails and leaves the connection disconnected.
    EXPECT_THROW(id.open(), DatabaseError);
    EXPECT_FALSE(connection.connected());
    // The next open attaches again on demand, and the new attachment has a different ID.
    id.open(); // connects again
    EXPECT_TRUE(id.next());
    EXPECT_NE(id.value(0).toLongLong(), attachment);
}
