// BillingWindowsHost: the main window as the billing windows see it (BillingWindowHost): the working
// copy and its billing query, the main database, the image, the texts, the settings file, the boxes,
// the save dialog through the main window's FileDialogs, Qt's print dialog, and modal windows through
// the main window's RunModal; and the main window as the billing chooser and the filter dialogs see it
// (BillingQueryHost): the working table, the billing right, the own extension, the link, the date/time
// picker, and the month's copy made here or asked of the server station. Owned by the main window.
// User-interface thread.
#pragma once

#include "billing/BillingQueryHost.h"
#include "billing/BillingWindowHost.h"
#include "settings/TIniFile.h"

namespace rudavi {

class TMainForm;

class BillingWindowsHost : public BillingWindowHost, public BillingQueryHost {
public:
    explicit BillingWindowsHost(TMainForm& form);

    TDaoDatabase& WorkingCopy() override;
    TDaoTable& BillingQuery() override;
    TDaoDatabase& MainDatabase() override;
    const PabxConfig& Config() const override;
    const LangText& Lang() const override;
    TIniFile& SettingsFile() override { return settings_; }
    Prompts& Boxes() override;
    QString SaveFileName(const QString& caption, const QString& filter, const QString& proposed) override;
    bool ChoosePrinter(QPrinter& printer, QWidget* parent) override;
    int RunModal(QDialog& dialog) override;

    // ---- BillingQueryHost
    BillingWindowHost& Windows() override { return *this; }
    TDaoTable& WorkingTable() override;
    bool FullBillingAccess() const override;
    QString OwnExtension() const override;
    bool LinkOnLine() const override;
    QDateTime Now() const override { return QDateTime::currentDateTime(); }
    std::optional<QDateTime> PickDateTime(QWidget* owner, const QDateTime& value) override;
    void CloseBillingFile() override;
    bool AsksServerStation() const override;
    void RequestBillingCopy(const QString& file, const QString& table) override;
    bool CopyBillingTable(const QString& file, const QString& table, QString* error) override;

private:
    TMainForm& form_;
    TIniFile settings_;
};

} // namespace rudavi
