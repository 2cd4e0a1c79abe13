#pragma once
// A pseudo-terminal pair for serial-line tests: the test keeps the master side (the far end of the
// line: the exchange, a modem, a loop-back plug) and the code under test opens the slave side by its
// path, as it would open /dev/ttyS0. Closed on destruction.
#include <QByteArray>
#include <QString>

#include <termios.h>

namespace rudavi::test {

class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    int MasterFd() const { return master_; }
    QString SlavePath() const { return slavePath_; }
    // Opens the slave side raw and non-blocking, as a serial port is opened, for tests of the pieces below
    // the port; closed with the pair. Throws when it cannot be opened.
    int OpenSlave();

    // Writes all bytes to the line (they arrive at the slave side).
    void Write(const QByteArray& bytes);
    // Reads what the slave side sent: waits until `count` bytes have come or `timeoutMs` has passed.
    QByteArray Read(int count, int timeoutMs = 2000);
    // Whatever the slave side has sent so far, without waiting.
    QByteArray ReadAvailable();

    // The slave side's terminal settings (read through the master).
    termios SlaveSettings() const;
    // The slave side's speed in bits per second, custom speeds included; -1 when it cannot be read.
    int SlaveSpeed() const;

    // Closes the master side: the slave side sees the line hang up. Its number stays taken (by a pipe
    // that never speaks) until the pair goes, for a reader that still watches it.
    void CloseMaster();

private:
    int master_ = -1;
    int reserved_ = -1;
    int reservedWriter_ = -1;
    int slave_ = -1;
    QString slavePath_;
};

} // namespace rudavi::test
