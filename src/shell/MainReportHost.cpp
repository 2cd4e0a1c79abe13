#include "shell/MainReportHost.h"

#include "console/AttendantKeys.h"
#include "link/PabxLink.h"

namespace rudavi {

// The report window's texts pass through here: its sections name theirs where they are written.
// lang-texts: Menu 10..15, 105, Relat 137
QString MainReportHost::LangText(int number, LangSection section) const {
    return parts_.texts ? parts_.texts(number, section) : QString();
}

std::optional<ReportContext::BoardTypes> MainReportHost::ReportedBoardTypes() const {
    // The exchange's report of its boards lives in the link object; without one there is none.
    const PabxLink* link = parts_.link ? parts_.link() : nullptr;
    if (!link) return std::nullopt;
    return link->boardTypes;
}

QString MainReportHost::ReportFilePath(const QString& fileName) const {
    return parts_.folder.FilePath(fileName);
}

void MainReportHost::ReportWindowClosed() {
    if (parts_.reportClosed) parts_.reportClosed();
}

void MainReportHost::ReportKeyPress(const QString& key) {
    // Typing in the report window dials, as in the main window: the character goes to the dial pad.
    if (key.size() == 1 && key.at(0).isPrint() && parts_.keys) parts_.keys().FormKeyPress(key.at(0));
}

} // namespace rudavi
