#include "report/ReportSink.h"

#include <QFileDevice>
#include <QIODevice>

namespace rudavi {

void ReportSink::Write(const QString& text) {
    if (failed_ || text.isEmpty()) return;
    const QByteArray bytes = text.toUtf8();
    const qint64 n = device_.write(bytes);
    if (n > 0) written_ += n;
    if (n == bytes.size()) return;
    // A device that took only part of the piece is as short as one that took nothing: the report no
    // longer holds what the writers meant, and what follows would stand in the wrong place.
    const QString reason = device_.errorString();
    Fail(n < 0 ? reason
               : QStringLiteral("only %1 of %2 bytes were written%3")
                     .arg(n)
                     .arg(bytes.size())
                     .arg(reason.isEmpty() ? QString() : QStringLiteral(": ") + reason));
}

bool ReportSink::Finish() {
    if (failed_) return false;
    if (auto* file = qobject_cast<QFileDevice*>(&device_)) {
        if (!file->flush()) Fail(file->errorString());
    }
    return !failed_;
}

void ReportSink::Fail(const QString& reason) {
    failed_ = true;
    error_ = reason.isEmpty() ? QStringLiteral("the report file refused a write") : reason;
}

} // namespace rudavi
