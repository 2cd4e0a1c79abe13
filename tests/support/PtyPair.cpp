/*
 * Opens a pseudo-terminal, keeps its master for the test and publishes the slave's path, which the
 * code under test or OpenSlave opens. Write and Read work on the non-blocking master, retrying
 * after poll waits, and Read gives up at its deadline. CloseMaster puts a silent pipe on the
 * master's number, and destruction closes the slave, the master and both pipe ends. Settings and
 * speed are read through the master.
 */
#include "support/PtyPair.h"

#include "link/SerialCustomSpeed.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace rudavi::test {

PtyPair::PtyPair() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master_ < 0) throw std::runtime_error("posix_openpt failed: " + std::to_string(errno));
    char name[128];
    // The slave can only be opened after grantpt and unlockpt. ptsname_r writes the path into the
    // local buffer.
    if (grantpt(master_) != 0 || unlockpt(master_) != 0 || ptsname_r(master_, name, sizeof name) != 0) {
        ::close(master_);
        throw std::runtime_error("cannot prepare the pseudo-terminal: " + std::to_string(errno));
    }
    slavePath_ = QString::fromLocal8Bit(name);
}

PtyPair::~PtyPair() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
    for (int fd : {reserved_, reservedWriter_})
        if (fd >= 0) ::close(fd);
}

int PtyPair::OpenSlave() {
    if (slave_ >= 0) return slave_;
    const QByteArray name = slavePath_.toLocal8Bit();
    slave_ = ::open(name.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave_ < 0)
        throw std::runtime_error("cannot open the pseudo-terminal's slave side: " + std::to_string(errno));
    // Raw mode turns off echo, line editing and output translation, so bytes pass between the two
    // sides unchanged.
    termios raw{};
    tcgetattr(slave_, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave_, TCSANOW, &raw);
    return slave_;
}

void PtyPair::CloseMaster() {
    if (master_ < 0) return;
    // A reader of the far end (LineReader) may still watch the master's number: a silent pipe takes the
    // number over in the same step as the master closes, so that a device opened later (the next
    // pseudo-terminal, the PC's port opened again) never gets that number and is never read by it.
    int silent[2];
    if (::pipe2(silent, O_CLOEXEC) == 0) {
        // dup3 closes the master and puts the pipe's read end on its number in one step. Because
        // the write end stays open, that end never reports end of file and never has data.
        if (::dup3(silent[0], master_, O_CLOEXEC) >= 0) {
            reserved_ = master_;
            reservedWriter_ = silent[1];
        } else {
            ::close(master_);
            ::close(silent[1]);
        }
        ::close(silent[0]);
    } else {
        ::close(master_);
    }
    master_ = -1;
}

void PtyPair::Write(const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(master_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        // A zero count, EAGAIN or EINTR means the buffer is full or the call was cut short. It
        // waits up to 100 ms for room, then writes again.
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            throw std::runtime_error("write to the pseudo-terminal failed: " + std::to_string(errno));
        pollfd wait{master_, POLLOUT, 0};
        ::poll(&wait, 1, 100);
    }
}

QByteArray PtyPair::Read(int count, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    QByteArray result;
    while (result.size() < count) {
        char buffer[512];
        // It asks only for what is still missing: for a count of 700, it reads up to 512 bytes,
        // then up to 188.
        const ssize_t n = ::read(master_, buffer, std::min<size_t>(sizeof buffer, count - result.size()));
        if (n > 0) {
            result.append(buffer, n);
            continue;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // Past the deadline, it returns what has arrived, which can be fewer than count bytes.
        if (left <= 0) break;
        pollfd wait{master_, POLLIN, 0};
        ::poll(&wait, 1, static_cast<int>(left));
    }
    return result;
}

QByteArray PtyPair::ReadAvailable() {
    QByteArray result;
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        // On the non-blocking master, EAGAIN (nothing more waiting), end of file and errors all
        // end the loop.
        if (n <= 0) break;
        result.append(buffer, n);
    }
    return result;
}

termios PtyPair::SlaveSettings() const {
    termios settings{};
    // Terminal-setting calls on the master act on the slave side.
    tcgetattr(master_, &settings);
    return settings;
}

int PtyPair::SlaveSpeed() const {
    return ReadSerialSpeed(master_);
}

} // namespace rudavi::test
