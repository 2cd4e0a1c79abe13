#include "shell/MainReportHost.h"

#include "link/PabxLink.h"
#include "report/TRelat.h"
#include "shell/TMainForm.h"

namespace rudavi {

const PabxConfig& MainReportHost::Config() const {
    return form_.config_;
}

// The report window's texts pass through here: its sections name theirs where they are written.
// lang-texts: Menu 10..15, 105, Relat 137
QString MainReportHost::LangText(int number, LangSection section) const {
    return form_.Lang().GetLangText(number, section);
}

std::optional<ReportContext::BoardTypes> MainReportHost::ReportedBoardTypes() const {
    // The exchange's report of its boards lives in the link object; without one there is none.
    if (!form_.link_) return std::nullopt;
    return form_.link_->boardTypes;
}

QString MainReportHost::ReportFilePath(const QString& fileName) const {
    return form_.folder_.FilePath(fileName);
}

Prompts& MainReportHost::Boxes() {
    return form_.prompts_;
}

void MainReportHost::ReportWindowClosed() {
    form_.SetItemEnabled("Relatrios1", true);
}

void MainReportHost::ReportKeyPress(const QString& key) {
    // Typing in the report window dials, as in the main window: the character goes to the dial pad.
    if (key.size() == 1 && key.at(0).isPrint()) form_.Keys().FormKeyPress(key.at(0));
}

void TMainForm::RegisterReportWindow() {
    reportHost_ = std::make_unique<MainReportHost>(*this);
    windowFactory_.RegisterReportWindow([this] { return new TRelat(*reportHost_); });
}

} // namespace rudavi
