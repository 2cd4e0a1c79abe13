// The lock that keeps a second program off a program folder in use. The lock of another process and of
// a process that died are the program's own tests (tests/app); here the lock's rules in one process.
#include "settings/ProgramFolderLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rudavi;

namespace {

TEST(ProgramFolderLockTest, TheFirstHolderKeepsTheFolderAndASecondIsToldWhoHoldsIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ProgramFolder folder(dir.path());
    auto first = std::make_unique<ProgramFolderLock>(folder);
    EXPECT_EQ(first->FileName(), dir.path() + "/rudavi.lock");
    ASSERT_EQ(first->Acquire(), ProgramFolderLock::Outcome::Locked);
    EXPECT_TRUE(QFile::exists(dir.path() + "/rudavi.lock"));
    EXPECT_EQ(first->Acquire(), ProgramFolderLock::Outcome::Locked); // held already

    ProgramFolderLock second(folder);
    EXPECT_EQ(second.Acquire(), ProgramFolderLock::Outcome::InUse);
    EXPECT_EQ(second.HolderPid(), QCoreApplication::applicationPid());
    EXPECT_FALSE(second.HolderHost().isEmpty());

    // The holder ends: the folder is free and its lock file gone.
    first.reset();
    EXPECT_FALSE(QFile::exists(dir.path() + "/rudavi.lock"));
    EXPECT_EQ(second.Acquire(), ProgramFolderLock::Outcome::Locked);
}

TEST(ProgramFolderLockTest, AFolderThatIsNotThereCannotBeLocked) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ProgramFolder folder(dir.path() + "/not/there");
    ProgramFolderLock lock(folder);
    EXPECT_EQ(lock.Acquire(), ProgramFolderLock::Outcome::CannotLock);
    EXPECT_FALSE(QDir(dir.path() + "/not").exists()); // nothing is made to lock it
}

TEST(ProgramFolderLockTest, CreatingTheFolderMakesItPrivateAndLeavesAnExistingOneAlone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ProgramFolder fresh(dir.path() + "/a/b");
    QString error;
    ASSERT_TRUE(fresh.Create(&error)) << error.toStdString();
    EXPECT_EQ(QFile::permissions(fresh.Root()) & (QFile::ReadGroup | QFile::ReadOther), 0);
    ASSERT_TRUE(QFile::setPermissions(fresh.Root(), QFile::permissions(fresh.Root()) | QFile::ReadGroup));
    EXPECT_TRUE(fresh.Create(&error));
    EXPECT_NE(QFile::permissions(fresh.Root()) & QFile::ReadGroup, 0); // an existing folder keeps its mode

    QFile blocker(dir.path() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const ProgramFolder blocked(dir.path() + "/file/sub");
    EXPECT_FALSE(blocked.Create(&error));
    EXPECT_TRUE(error.contains(dir.path() + "/file/sub")) << error.toStdString();
}

} // namespace
