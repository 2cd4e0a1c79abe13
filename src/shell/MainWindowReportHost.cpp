#include "shell/MainWindowReportHost.h"

#include "console/AttendantKeys.h"
#include "link/PabxLink.h"
#include "shell/MainWindowChrome.h"
#include "shell/MainWindowConsole.h"

namespace rudavi {

// The report window's texts pass through here: its sections name theirs where they are written.
// lang-texts: Menu 10..15, 105, Relat 137
QString MainWindowReportHost::LangText(int number, LangSection section) const {
    return parts_.services.Text(number, section);
}

std::optional<ReportContext::BoardTypes> MainWindowReportHost::ReportedBoardTypes() const {
    // The exchange's report of its boards lives in the link object; without one there is none.
    const PabxLink* link = parts_.services.Link();
    if (!link) return std::nullopt;
    return link->BoardTypes();
}

QString MainWindowReportHost::ReportFilePath(const QString& fileName) const {
    return parts_.folder.FilePath(fileName);
}

void MainWindowReportHost::ReportWindowClosed() {
    parts_.chrome.SetItemEnabled("Relatrios1", true);
}

void MainWindowReportHost::ReportKeyPress(const QString& key) {
    // Typing in the report window dials, as in the main window: the character goes to the dial pad.
    // One key event may carry several characters (pasted, or from an input method): each goes, in order.
    for (const QChar c : key)
        if (c.isPrint()) parts_.console.Keys().FormKeyPress(c);
}

} // namespace rudavi
