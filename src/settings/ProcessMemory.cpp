#include "settings/ProcessMemory.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace rudavi {

namespace {

// The one pending hand-back, made with the first call and owned by the application.
QPointer<QTimer> pendingGiveBack;

} // namespace

void SetUpProcessMemory() {
#ifdef __GLIBC__
    // Each one refused leaves the C library's default, which only costs time.
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 8 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 16 * 1024 * 1024);
#endif
}

void GiveFreedMemoryBackWhenIdle() {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return GiveFreedMemoryBack();
    if (!pendingGiveBack) {
        pendingGiveBack = new QTimer(application);
        pendingGiveBack->setSingleShot(true);
        pendingGiveBack->setInterval(kGiveBackAfterMs);
        QObject::connect(pendingGiveBack, &QTimer::timeout, [] { GiveFreedMemoryBack(); });
    }
    pendingGiveBack->start();
}

void GiveFreedMemoryBack() {
    if (pendingGiveBack) pendingGiveBack->stop();
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace rudavi
