// A scripted FileDialogs: each question takes the next queued answer (empty: the user cancelled) and
// is recorded with what it asked, so that tests check the caption, filter and folder shown.
#pragma once

#include "shell/FileDialogs.h"

#include <QStringList>
#include <deque>
#include <vector>

namespace rudavi::test {

class ScriptedFileDialogs : public FileDialogs {
public:
    struct Asked {
        bool save = false;
        QString caption, filter, folder, proposed;
        bool askOverwrite = false;
    };

    void Answer(const QString& path) { answers_.push_back(path); }

    QString OpenFileName(const QString& caption, const QString& filter, const QString& folder) override {
        asked.push_back({false, caption, filter, folder, QString(), false});
        return Next();
    }
    QString SaveFileName(const QString& caption, const QString& filter, const QString& folder,
                         const QString& proposed, bool askOverwrite) override {
        asked.push_back({true, caption, filter, folder, proposed, askOverwrite});
        return Next();
    }

    std::vector<Asked> asked;

private:
    QString Next() {
        if (answers_.empty()) return QString();
        QString path = answers_.front();
        answers_.pop_front();
        return path;
    }
    std::deque<QString> answers_;
};

} // namespace rudavi::test
