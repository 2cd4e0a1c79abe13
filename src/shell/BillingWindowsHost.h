// BillingWindowsHost: the main window as the billing windows see it (BillingWindowHost): the working
// copy and its billing query, the main database, the image, the texts, the settings file, the boxes,
// the save dialog through the main window's FileDialogs, Qt's print dialog, and modal windows through
// the main window's RunModal. Owned by the main window. User-interface thread.
#pragma once

#include "billing/BillingWindowHost.h"
#include "settings/TIniFile.h"

namespace rudavi {

class TMainForm;

class BillingWindowsHost : public BillingWindowHost {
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

private:
    TMainForm& form_;
    TIniFile settings_;
};

} // namespace rudavi
