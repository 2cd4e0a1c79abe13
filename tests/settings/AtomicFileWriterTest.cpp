// The whole-file writer: the old file survives every failure (injected at each step, and a real file
// size limit of the kernel, both of which hold for root too), the failure names the file and says why,
// nothing is left behind, and the modes of new and existing files.
#include "settings/AtomicFileWriter.h"

#include "support/WriteFaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

using namespace rudavi;
using rudavi::test::ErrorReason;
using rudavi::test::FaultyFileSteps;
using rudavi::test::kWriteFaults;
using Step = FaultyFileSteps::Step;

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Its ASSERTs end only this helper, but a failure still fails the test.
void Put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Masking with 07777 keeps the permission bits and drops the file type, so 0100640 gives 0640. A
// failed stat gives 0.
mode_t ModeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Hidden names are listed so a leftover dot-named temporary file would be counted; "." and ".."
// are left out.
QStringList Entries(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Sets the process's umask for one test and gives the old one back.
class ScopedUmask {
public:
    // umask returns the mask it replaces, which the destructor puts back. The mask belongs to the
    // whole process, not one thread.
    explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(old_); }

private:
    mode_t old_;
};

// Two distinct contents, so any change to the old file shows up.
const QByteArray kOld = "the user's saved file";
const QByteArray kNew = "a longer replacement that never arrives whole";

TEST(AtomicFileWriterTest, AFailureAtAnyStepKeepsTheOldFileAndNamesIt) {
    // Maps each failing step to how its message starts. The whole message is that start, then the
    // quoted path, then the system's reason for the error number.
    const struct {
        const char* what; // the start of the report for that step
        Step step;
    } reports[] = {{"Cannot create a temporary file for", Step::Create},
                   {"Cannot write", Step::Write},
                   {"Cannot flush", Step::Flush},
                   {"Cannot replace", Step::Rename}};
    for (const auto& c : kWriteFaults) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("rudavi.ini");
        Put(path, kOld);
        // An unusual mode is set so the test can also check that a failed write keeps the old
        // file's mode.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
        QString error;
        {
            // The fault lives only in this block, so the checks below run with the usual steps
            // again.
            FaultyFileSteps fault(c.step, c.afterBytes, c.error);
            EXPECT_FALSE(AtomicFileWriter::WriteWhole(path, kNew, &error, AtomicFileWriter::kPrivateFileMode,
                                                      nullptr, fault));
            EXPECT_EQ(fault.Hits(), 1);
        }
        const char* what = "";
        // Picks the message start for this fault's step.
        for (const auto& r : reports) {
            if (r.step == c.step) what = r.what;
        }
        EXPECT_EQ(error,
                  QStringLiteral("%1 \"%2\": %3").arg(QString::fromLatin1(what), path, ErrorReason(c.error)));
        EXPECT_EQ(ReadAll(path), kOld);
        EXPECT_EQ(ModeOf(path), 0640u);
        // Only the original name remains, so no temporary file survived the failure.
        EXPECT_EQ(Entries(dir), QStringList{"rudavi.ini"}) << "no temporary file left";
    }
}

// There is no earlier file here, so a failed write must create nothing and still name the path.
TEST(AtomicFileWriterTest, AFailedFirstWriteLeavesNoFile) {
    for (const auto& c : kWriteFaults) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        FaultyFileSteps fault(c.step, c.afterBytes, c.error);
        QString error;
        EXPECT_FALSE(AtomicFileWriter::WriteWhole(dir.filePath("pabx.e2p"), kNew, &error,
                                                  AtomicFileWriter::kPrivateFileMode, nullptr, fault));
        EXPECT_TRUE(error.contains(dir.filePath("pabx.e2p"))) << error.toStdString();
        EXPECT_TRUE(Entries(dir).isEmpty());
    }
}

TEST(AtomicFileWriterTest, TheDiskFillsAcrossSeveralWrites) {
    QTemporaryDir dir;
    const QString path = dir.filePath("post.txt");
    Put(path, kOld);
    // The disk takes 8 bytes in total. The first Write puts 5, and the second would reach 9, so it
    // fails.
    FaultyFileSteps fault(Step::Write, 8);
    AtomicFileWriter writer(path, AtomicFileWriter::kPrivateFileMode, AtomicFileWriter::Replace::Allowed,
                            fault);
    ASSERT_TRUE(writer.Open());
    EXPECT_TRUE(writer.Write("12345")); // 5 of the 8 bytes the disk still takes
    EXPECT_FALSE(writer.Write("6789"));
    EXPECT_TRUE(writer.ErrorText().contains(path));
    // Commit after a failed Write still refuses, and the old file stays.
    EXPECT_FALSE(writer.Commit());
    EXPECT_EQ(ReadAll(path), kOld);
    EXPECT_EQ(Entries(dir), QStringList{"post.txt"});
}

// Two faults nest: the steps a writer is given fail first, and pass the others on to the steps below
// them; a writer given the real steps writes again.
TEST(AtomicFileWriterTest, AFaultEndsWithItsScopeAndTheInnermostWins) {
    QTemporaryDir dir;
    const QString path = dir.filePath("lang.ini");
    constexpr mode_t mode = AtomicFileWriter::kPrivateFileMode;
    {
        FaultyFileSteps outer(Step::Rename);
        {
            // inner passes the steps it does not fail on to outer. It fails at Flush before any
            // Rename, so outer is not hit.
            FaultyFileSteps inner(Step::Flush, 0, EIO, outer);
            QString error;
            EXPECT_FALSE(AtomicFileWriter::WriteWhole(path, kNew, &error, mode, nullptr, inner));
            EXPECT_TRUE(error.startsWith("Cannot flush")) << error.toStdString();
            EXPECT_EQ(inner.Hits(), 1);
            EXPECT_EQ(outer.Hits(), 0) << "the inner fault came first";
        }
        // Alone, outer fails at Rename. A null error pointer is accepted.
        EXPECT_FALSE(AtomicFileWriter::WriteWhole(path, kNew, nullptr, mode, nullptr, outer));
        EXPECT_EQ(outer.Hits(), 1);
    }
    // With both faults out of scope, the default steps write the file.
    EXPECT_TRUE(AtomicFileWriter::WriteWhole(path, kNew));
    EXPECT_EQ(ReadAll(path), kNew);
}

TEST(AtomicFileWriterTest, NeverReplaceWithAFailedLinkCreatesNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath("lang.ini");
    FaultyFileSteps fault(Step::Link, 0, EIO);
    AtomicFileWriter writer(path, AtomicFileWriter::kPrivateFileMode, AtomicFileWriter::Replace::Never,
                            fault);
    ASSERT_TRUE(writer.Open() && writer.Write("shipped"));
    EXPECT_FALSE(writer.Commit());
    EXPECT_EQ(fault.Hits(), 1);
    // AlreadyExists stays false, which tells a failed link apart from a refusal over an existing
    // file. The message uses "Cannot create".
    EXPECT_FALSE(writer.AlreadyExists());
    EXPECT_EQ(writer.ErrorText(), QStringLiteral("Cannot create \"%1\": %2").arg(path, ErrorReason(EIO)));
    EXPECT_TRUE(Entries(dir).isEmpty());
}

// A writer keeps its steps on whatever thread takes them: a save that syncs its file on a job of its own
// meets the fault there, and the old file stays.
TEST(AtomicFileWriterTest, ACommitOnAnotherThreadTakesTheWritersSteps) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Bilhetes.txt");
    Put(path, kOld);
    FaultyFileSteps fault(Step::Flush, 0, EIO);
    AtomicFileWriter writer(path, AtomicFileWriter::kOrdinaryFileMode, AtomicFileWriter::Replace::Allowed,
                            fault);
    ASSERT_TRUE(writer.Open() && writer.Write(kNew));
    bool committed = true;
    // Commit runs on a thread joined at once. The lambda captures by reference, and the fault set
    // up on this thread is still met there.
    std::thread([&] { committed = writer.Commit(); }).join();
    EXPECT_FALSE(committed);
    EXPECT_EQ(fault.Hits(), 1);
    EXPECT_EQ(writer.ErrorText(), QStringLiteral("Cannot flush \"%1\": %2").arg(path, ErrorReason(EIO)));
    EXPECT_EQ(ReadAll(path), kOld);
    EXPECT_EQ(Entries(dir), QStringList{"Bilhetes.txt"});
}

// The kernel's own limit on the size of the files a process writes (RLIMIT_FSIZE) binds root as well:
// a real write fails with EFBIG half-way through the temporary file.
TEST(AtomicFileWriterTest, AFileSizeLimitOfTheKernelKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("pabx.e2p");
    // The old file is 100 bytes, and the new one, 64 bytes, passes the 16-byte limit while the
    // temporary file is being written.
    const QByteArray old(100, 'o');
    Put(path, old);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Past the limit the kernel also sends SIGXFSZ, which would end the process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    QString error;
    const bool written = AtomicFileWriter::WriteWhole(path, QByteArray(64, 'n'), &error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(error, QStringLiteral("Cannot write \"%1\": %2").arg(path, ErrorReason(EFBIG)));
    EXPECT_EQ(ReadAll(path), old);
    EXPECT_EQ(Entries(dir), QStringList{"pabx.e2p"});
}

// A new file gets its mode less the umask; a replaced file keeps its own. Ordinary with umask 022
// gives 0644 and with 002 gives 0664, so the umask alone decides group write.
TEST(AtomicFileWriterTest, ANewFileTakesItsModeLessTheUmaskAndAnOldFileKeepsItsOwn) {
    const struct {
        const char* name;
        mode_t newFileMode;
        mode_t umask;
        mode_t expected;
    } cases[] = {
        {"private, usual umask", AtomicFileWriter::kPrivateFileMode, 022, 0600},
        {"ordinary, usual umask", AtomicFileWriter::kOrdinaryFileMode, 022, 0644},
        {"ordinary, group-shared umask", AtomicFileWriter::kOrdinaryFileMode, 002, 0664},
        {"ordinary, strict umask", AtomicFileWriter::kOrdinaryFileMode, 077, 0600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("file");
        {
            ScopedUmask mask(c.umask);
            ASSERT_TRUE(AtomicFileWriter::WriteWhole(path, "first", nullptr, c.newFileMode));
        }
        EXPECT_EQ(ModeOf(path), c.expected);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0604), 0);
        // The second write runs outside ScopedUmask and must keep the 0604 set by chmod.
        ASSERT_TRUE(AtomicFileWriter::WriteWhole(path, "second", nullptr, c.newFileMode));
        EXPECT_EQ(ModeOf(path), 0604u);
        EXPECT_EQ(ReadAll(path), "second");
    }
}

TEST(AtomicFileWriterTest, NeverReplaceKeepsTheExistingFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("lang.ini");
    {
        // The first writer finds no file and creates it. The second, also Never, must refuse and
        // report that the file exists.
        AtomicFileWriter first(path, 0644, AtomicFileWriter::Replace::Never);
        ASSERT_TRUE(first.Open() && first.Write("user's") && first.Commit());
    }
    AtomicFileWriter second(path, 0644, AtomicFileWriter::Replace::Never);
    ASSERT_TRUE(second.Open() && second.Write("shipped"));
    EXPECT_FALSE(second.Commit());
    EXPECT_TRUE(second.AlreadyExists());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "user's");
    // Only the first file remains, with no temporary beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"lang.ini"}));
}

TEST(AtomicFileWriterTest, AbandonedWriteLeavesNoTrace) {
    QTemporaryDir dir;
    const QString path = dir.filePath("post.txt");
    {
        // w is destroyed without Commit, which must leave neither the file nor a temporary.
        AtomicFileWriter w(path);
        ASSERT_TRUE(w.Open() && w.Write("half"));
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
