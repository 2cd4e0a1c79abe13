#pragma once
// Waiting in tests where bytes cross a real pseudo-terminal, a thread or another process: a test
// lets the UI thread's event loop run until what it expects has happened (or a generous limit passes).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace rudavi::test {

template <typename Predicate> bool WaitUntil(Predicate done, int limitMs = 3000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(500);
    }
    return true;
}

// Runs the calls queued to the UI thread's event loop so far (queued connections, zero-time single
// shots): a call queued now runs after every one of them. False when they have not run within `limitMs`.
inline bool RunQueuedCalls(int limitMs = 3000) {
    bool ran = false;
    QObject context;
    QMetaObject::invokeMethod(
        &context, [&ran] { ran = true; }, Qt::QueuedConnection);
    QElapsedTimer timer;
    timer.start();
    while (!ran) {
        if (timer.elapsed() > limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Runs the UI thread's event loop for `ms` without spending processor time of its own.
inline void RunEventLoopFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace rudavi::test
