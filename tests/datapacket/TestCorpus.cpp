// The inputs the reader's fuzz target found interesting (tests/fixtures/datapacket/corpus, kept
// by scripts/fuzz): each one loads or fails with a platform::Error, never crashes, and a table
// that loads saves bytes that load again to the same bytes.
#include "FixtureDatabase.h"
#include "VerificaPacote.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QStringList ArquivosDoCorpus() {
    const QDir pasta(testsupport::fixturesDir() + QStringLiteral("/datapacket/corpus"));
    return pasta.entryList(QDir::Files, QDir::Name);
}

TEST(CorpusDoLeitor, IsThere) {
    EXPECT_FALSE(ArquivosDoCorpus().isEmpty());
}

TEST(CorpusDoLeitor, EveryInputLoadsOrFailsWithAnError) {
    const QDir pasta(testsupport::fixturesDir() + QStringLiteral("/datapacket/corpus"));
    for (const QString& nome : ArquivosDoCorpus()) {
        SCOPED_TRACE(nome.toStdString());
        QFile arquivo(pasta.filePath(nome));
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
        EXPECT_EQ(VerificaPacote(arquivo.readAll()).toStdString(), "");
    }
}

} // namespace
