#pragma once
// Runs a test's body as an ordinary user. What the program says when the system refuses a device or a
// folder can only be seen by someone the system refuses: root opens every device and writes into every
// folder. So, under root (as in CI), the body runs in a forked child that has become the user "nobody",
// and its failures fail the test; under any other user it simply runs.
//
// The child only runs the body: no thread is started in it, and it ends with _exit, so that nothing the
// parent owns (files, the test framework's output) is closed or written twice. Files the body needs are
// handed to "nobody" first (`handOver`, a file or a folder and everything under it) and back to root
// afterwards, so that the fixture can clean them up.
#include <QDirIterator>
#include <QFile>
#include <QString>

#include <cstdio>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rudavi::test {

inline void ChangeOwnerTree(const QString& path, uid_t uid, gid_t gid) {
    if (path.isEmpty()) return;
    auto change = [&](const QString& one) {
        EXPECT_EQ(::lchown(QFile::encodeName(one).constData(), uid, gid), 0) << one.toStdString();
    };
    change(path);
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) change(it.next());
}

// Whether the user `uid`/`gid` may run `path`: a program started as another user needs every folder
// above it open to others, which a checkout in a private folder (a temporary folder made with mode 0700)
// is not. Asked of a forked child that has become that user.
inline bool RunnableAs(uid_t uid, gid_t gid, const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 ||
            ::setresuid(uid, uid, uid) != 0)
            ::_exit(2);
        ::_exit(::access(name.constData(), X_OK) == 0 ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline void RunUnprivileged(const std::function<void()>& body, const QString& handOver = {}) {
    if (::geteuid() != 0) {
        body();
        return;
    }
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr) << "no user \"nobody\" to run as";
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    ChangeOwnerTree(handOver, uid, gid);
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Groups first, while still allowed to change them.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 ||
            ::setresuid(uid, uid, uid) != 0) {
            std::fprintf(stderr, "could not become nobody\n");
            ::_exit(2);
        }
        body();
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ChangeOwnerTree(handOver, 0, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged run ended with signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged run failed (its failures are printed above)";
}

} // namespace rudavi::test
