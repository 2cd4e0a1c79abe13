// ReportSink: the open report file as the table writers see it. Every piece of the report is appended
// in call order as UTF-8, with no byte-order mark and exactly the line ends the writers put in.
//
// A report is written piece by piece into one file; a write that fails (a full disk, a device that
// went away) must not be lost silently, or the user would read a short report as a whole one. The
// sink therefore checks every write, keeps the first failure with its reason, and writes nothing
// after it, so the bytes in the file are always a clean prefix of the report and the report window can
// say once that the file is incomplete. The device (a QFile, a QSaveFile, a QBuffer in tests) is opened
// and closed by its owner; the sink only appends. QtCore only; user-interface thread.
#pragma once

#include <QString>

class QIODevice;

namespace rudavi {

class ReportSink {
public:
    explicit ReportSink(QIODevice& device) : device_(device) {}
    ReportSink(const ReportSink&) = delete;
    ReportSink& operator=(const ReportSink&) = delete;

    // Appends the text as UTF-8. An empty text writes nothing; after a failure nothing is written.
    void Write(const QString& text);
    // Pushes a file device's buffered bytes to the file, where a late failure (a full disk) shows.
    // True when every byte written so far has reached the device.
    bool Finish();

    bool Failed() const { return failed_; }
    // The reason of the first failure; empty while every write succeeded.
    const QString& ErrorText() const { return error_; }
    // Bytes accepted by the device so far.
    qint64 BytesWritten() const { return written_; }

private:
    void Fail(const QString& reason);

    QIODevice& device_;
    bool failed_ = false;
    QString error_;
    qint64 written_ = 0;
};

} // namespace rudavi
