// The fixture databases' cache is the running user's own: another user's run on the same machine
// neither sees it nor is blocked by it.
#include "FixtureDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(CacheDeBancos, is_a_folder_of_the_running_user_that_no_one_else_may_enter) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString banco = testsupport::createEmptyProductDatabase(pasta.path(), "KLEV.FDB");
    ASSERT_TRUE(QFileInfo::exists(banco));

    const QString cache = testsupport::fixtureCacheDir();
    EXPECT_EQ(QFileInfo(cache).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(cache).constData(), &info), 0) << cache.toStdString();
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_uid, ::getuid());
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_FALSE(QDir(cache).entryList({"*.FDB"}, QDir::Files).isEmpty());
}

} // namespace
