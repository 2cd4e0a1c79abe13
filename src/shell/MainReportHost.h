// MainReportHost: the main window as the configuration report window sees it (ReportWindowHost): the
// image, the language texts, the link's reported board types, the program folder and the boxes; the
// report menu offered again when the window closes. Owned by the main window, which registers the
// report window with its window factory through it. User-interface thread.
#pragma once

#include "report/ReportWindowHost.h"

namespace rudavi {

class TMainForm;

class MainReportHost : public ReportWindowHost {
public:
    explicit MainReportHost(TMainForm& form) : form_(form) {}

    const PabxConfig& Config() const override;
    QString LangText(int number, LangSection section) const override;
    std::optional<ReportContext::BoardTypes> ReportedBoardTypes() const override;
    QString ReportFilePath(const QString& fileName) const override;
    Prompts& Boxes() override;
    void ReportWindowClosed() override;
    void ReportKeyPress(const QString& key) override;

private:
    TMainForm& form_;
};

} // namespace rudavi
