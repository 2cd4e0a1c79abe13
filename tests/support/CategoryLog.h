// The lines one logging category writes while an object of this class lives: a test reads what the
// program said in its log, and the messages of every other category go on to the handler before. One at
// a time; on the thread of the test.
#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

namespace rudavi::test {

class CategoryLog {
public:
    explicit CategoryLog(const char* category) : category_(category) {
        current_ = this;
        previous_ = qInstallMessageHandler(&CategoryLog::Handle);
    }
    ~CategoryLog() {
        qInstallMessageHandler(previous_);
        current_ = nullptr;
    }
    CategoryLog(const CategoryLog&) = delete;
    CategoryLog& operator=(const CategoryLog&) = delete;

    const QStringList& Lines() const { return lines_; }

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (current_ && context.category && qstrcmp(context.category, current_->category_) == 0)
            current_->lines_ << text;
        else if (current_ && current_->previous_)
            current_->previous_(type, context, text);
    }

    static inline CategoryLog* current_ = nullptr;
    const char* category_;
    QtMessageHandler previous_ = nullptr;
    QStringList lines_;
};

} // namespace rudavi::test
