#pragma once
// A real X server of a test's own (Xvfb, from Debian's xvfb), for what only a real display shows: a
// window's pixels go to it through shared memory, each new window with a descriptor the server hands
// the program, as on a desktop. The offscreen platform needs none of that. Stopped with the object.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QThread>

namespace rudavi::test {

class VirtualDisplay {
public:
    // Started on the first display number free on this machine; Name() is empty when none could be.
    VirtualDisplay() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) return;
        for (int n = 91; n < 140 && name_.isEmpty(); ++n) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))) continue;
            server_.start(xvfb,
                          {QStringLiteral(":%1").arg(n), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                           QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1024x768x24")});
            if (!server_.waitForStarted(5000)) return;
            QElapsedTimer waited;
            waited.start();
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
            while (!QFile::exists(socket) && server_.state() == QProcess::Running && waited.elapsed() < 10000)
                QThread::msleep(20);
            if (QFile::exists(socket) && server_.state() == QProcess::Running) {
                name_ = QStringLiteral(":%1").arg(n);
            } else {
                server_.kill();
                server_.waitForFinished(5000);
            }
        }
    }
    ~VirtualDisplay() {
        if (server_.state() == QProcess::NotRunning) return;
        server_.terminate();
        if (!server_.waitForFinished(5000)) {
            server_.kill();
            server_.waitForFinished(5000);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":91" and the like; empty when no server could be started.
    const QString& Name() const { return name_; }

private:
    QProcess server_;
    QString name_;
};

} // namespace rudavi::test
