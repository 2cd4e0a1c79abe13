#pragma once
// A billing window host for the tests: the working copy, phone book and billing query of
// WorkingTableFixture, a small image, the shipped Portuguese texts in a temporary program folder, a
// settings file there, boxes recorded, the save dialog answered from a script, the printer aimed at a
// PDF file, and the modal dialogs run by a script instead of an event loop.
#include "billing/BillingTestSupport.h"
#include "billing/BillingWindowHost.h"
#include "billing/WorkingTableFixture.h"
#include "config/ScriptedPrompts.h"
#include "settings/LangText.h"
#include "settings/ProgramFolder.h"
#include "settings/TIniFile.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <deque>
#include <functional>
#include <memory>

namespace rudavi::test {

// Six calls of March whose flags, trunks, times, numbers and account code the billing list's columns
// show in their different ways.
inline void AddSixCalls(WorkingTableFixture& data) {
    data.Add({.flag = "--------",
              .ramal = "201",
              .when = "05 10:00",
              .duracao = "00:02:10",
              .numero = "32145566"});
    data.Add({.flag = "-----X--",
              .ramal = "202",
              .tronco = "",
              .when = "02 23:10",
              .duracao = "00:00:00",
              .numero = "---"});
    data.Add({.flag = "------X-",
              .ramal = "203",
              .tronco = "2",
              .when = "03 09:00",
              .duracao = "00:00:00",
              .tempo = 255,
              .numero = "1132145566"});
    data.Add({.flag = "-X------",
              .ramal = "T12",
              .tronco = "12",
              .when = "04 11:30",
              .duracao = "00:10:00",
              .numero = "08001234"});
    data.Add({.flag = "----X---",
              .ramal = "201",
              .tronco = "3",
              .when = "06 08:00",
              .duracao = "01:00:59",
              .numero = "0215566",
              .conta = "007"});
    data.Add({.flag = "------X-",
              .ramal = "204",
              .tronco = "1",
              .when = "07 16:45",
              .duracao = "00:59:01",
              .tempo = 7,
              .numero = "5566"});
}

class FakeBillingHost : public BillingWindowHost {
public:
    explicit FakeBillingHost(WorkingTableFixture& data) : data_(data) {
        const QString root = data.dir.path();
        QDir().mkpath(root + QStringLiteral("/ini"));
        for (const char* name : {"lang.ini", "lang_por.ini"})
            QFile::copy(QStringLiteral(RUDAVI_SOURCE_DIR "/data/ini/") + name,
                        root + QStringLiteral("/ini/") + name);
        folder = std::make_unique<ProgramFolder>(root);
        lang = std::make_unique<LangText>(*folder, 0);
        settings = std::make_unique<TIniFile>(root + QStringLiteral("/ini/rudavi.ini"));
        BillingImage(config);
    }

    TDaoDatabase& WorkingCopy() override { return data_.cDatabase; }
    TDaoTable& BillingQuery() override { return data_.cQuery; }
    TDaoDatabase& MainDatabase() override { return data_.database; }
    const PabxConfig& Config() const override { return config; }
    const LangText& Lang() const override { return *lang; }
    TIniFile& SettingsFile() override { return *settings; }
    Prompts& Boxes() override { return prompts; }
    QString SaveFileName(const QString& caption, const QString& filter, const QString& proposed) override {
        asked.push_back({caption, filter, proposed});
        if (onAsked) onAsked();
        if (saveAnswers.empty()) return QString();
        QString path = saveAnswers.front();
        saveAnswers.pop_front();
        return path;
    }
    bool ChoosePrinter(QPrinter& printer, QWidget*) override {
        ++printDialogs;
        if (pdf.isEmpty()) return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    }
    int RunModal(QDialog& dialog) override {
        ++modals;
        return onModal ? onModal(dialog) : int(QDialog::Rejected);
    }

    QString Text(int number) const { return lang->GetLangText(number, LangSection::Bilhetagem); }

    struct Asked {
        QString caption, filter, proposed;
    };
    PabxConfig config;
    std::unique_ptr<ProgramFolder> folder;
    std::unique_ptr<LangText> lang;
    std::unique_ptr<TIniFile> settings;
    ScriptedPrompts prompts;
    std::deque<QString> saveAnswers;
    std::vector<Asked> asked;
    QString pdf; // empty: the print dialog is cancelled
    int printDialogs = 0;
    int modals = 0;
    std::function<int(QDialog&)> onModal;
    // Called as the save dialog is asked for.
    std::function<void()> onAsked;

private:
    WorkingTableFixture& data_;
};

} // namespace rudavi::test
