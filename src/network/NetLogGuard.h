#pragma once
// Compiled into every source of the network's libraries ahead of its own includes (CMakeLists.txt):
// the network's code writes its log through PeerEventLog alone, so that every line a peer's bytes can
// cause passes a counter per PC and minute. Qt's writing macros are taken away from it here, and the
// compiler refuses any use of them; qCDebug stays, for the per-frame lines of lcNetFrames, which is off
// unless switched on.
#include "link/PeerEventLog.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QtGlobal>

#undef qDebug
#undef qInfo
#undef qWarning
#undef qCritical
#undef qCInfo
#undef qCWarning
#undef qCCritical
#undef Q_LOGGING_CATEGORY
#pragma GCC poison qDebug qInfo qWarning qCritical qCInfo qCWarning qCCritical QMessageLogger
#pragma GCC poison Q_LOGGING_CATEGORY qInstallMessageHandler
