#pragma once
// The log lines written while a LogCapture is installed, each as "<category>: <text>", for the tests of
// what a storm makes the log say. One at a time; the test's thread.
#include <QString>
#include <QtGlobal>
#include <vector>

namespace rudavi::test {

class LogCapture {
public:
    LogCapture() {
        lines_ = &lines;
        previous_ =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
                lines_->push_back(QString::fromLatin1(context.category) + QStringLiteral(": ") + text);
            });
    }
    ~LogCapture() {
        qInstallMessageHandler(previous_);
        lines_ = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::vector<QString> lines;

private:
    static inline std::vector<QString>* lines_ = nullptr;
    QtMessageHandler previous_ = nullptr;
};

} // namespace rudavi::test
