#pragma once
// A fresh database in a temporary folder, created through the embedded engine, per test.
#include "platform/firebird/Connection.h"
#include "platform/firebird/Query.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

class FirebirdTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        settings.database = dir.filePath(QStringLiteral("KLEV2025.FDB"));
        settings.user = QStringLiteral("ZKMKLEV8");
        settings.password = QStringLiteral("klev");
        platform::Connection::createDatabase(settings, QStringLiteral("WIN1252"));
        connection.setSettings(settings);
    }

    // Runs statements one by one in their own transactions (DDL needs a commit before use).
    void run(std::initializer_list<const char*> statements) {
        for (const char* sql : statements) {
            platform::Query q(connection);
            q.setParameterCheck(false);
            q.setSql(QString::fromUtf8(sql));
            q.execute();
        }
    }

    // The first column of the first row of a select.
    QVariant scalar(const QString& sql) {
        platform::Query q(connection);
        q.setSql(sql);
        q.open();
        return q.next() ? q.value(0) : QVariant();
    }

    QTemporaryDir dir;
    platform::ConnectionSettings settings;
    platform::Connection connection;
};
