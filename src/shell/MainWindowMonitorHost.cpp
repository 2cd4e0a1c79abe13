#include "shell/MainWindowMonitorHost.h"

#include "billing/DatabaseScopes.h"
#include "billing/PhoneBookNames.h"
#include "console/CallDropTarget.h"
#include "console/CellDetailPopup.h"
#include "console/MonitoringWindows.h"
#include "console/StatusBoards.h"
#include "console/TFilaL.h"
#include "console/TGrupos.h"
#include "console/TRamais.h"
#include "console/TTroncos.h"
#include "db/EDatabaseError.h"
#include "link/PabxLink.h"
#include "settings/LangSection.h"
#include "settings/StationSettings.h"
#include "shell/MainWindowConsole.h"
#include "shell/MainWindowState.h"
#include "shell/ScreenCursors.h"
#include "shell/WindowFactory.h"

#include <QApplication>
#include <QLoggingCategory>

namespace rudavi {

namespace {
Q_LOGGING_CATEGORY(lcExtensions, "rudavi.main.extensions")

// A registered window is on the screen: a drop goes only to a window the operator sees.
bool IsShown(const QObject* window) {
    const auto* widget = qobject_cast<const QWidget*>(window);
    return widget && widget->isVisible();
}
} // namespace

MainWindowMonitorHost::~MainWindowMonitorHost() {
    if (dragCursorShown_) QApplication::restoreOverrideCursor();
}

void MainWindowMonitorHost::RegisterWindows(WindowFactory& factory) {
    factory.RegisterView(MonitoringView::Ramais,
                         [this](const ViewRequest& request) { return new TRamais(*this, request.ksMode); });
    factory.RegisterView(MonitoringView::Troncos, [this](const ViewRequest&) { return new TTroncos(*this); });
    factory.RegisterView(MonitoringView::Grupos, [this](const ViewRequest&) { return new TGrupos(*this); });
    factory.RegisterView(MonitoringView::FilaL, [this](const ViewRequest&) { return new TFilaL(*this); });
    factory.RegisterView(MonitoringView::Feixes, [this](const ViewRequest&) { return new TFeixes(*this); });
    factory.RegisterView(MonitoringView::TrunkGroupBoard,
                         [this](const ViewRequest&) { return new TTpF(*this); });
    factory.RegisterView(MonitoringView::HuntGroupBoard,
                         [this](const ViewRequest&) { return new TRpG(*this); });
}

// ---- every monitoring window ----------------------------------------------------------------------

std::array<uint32_t, 24> MainWindowMonitorHost::Cores() {
    return parts_.settings.Cores;
}

void MainWindowMonitorHost::SendToPabx(uint8_t command, const QByteArray& data) {
    rudavi::SendToPabx(parts_.services.Link(), command, data);
}

bool MainWindowMonitorHost::NotAttendantStation() {
    return parts_.state.notAttendant != 0;
}

void MainWindowMonitorHost::SetDragCursor(bool dragging) {
    if (dragging == dragCursorShown_) return;
    dragCursorShown_ = dragging;
    if (dragging)
        QApplication::setOverrideCursor(ScreenCursor(kDragCursor));
    else
        QApplication::restoreOverrideCursor();
}

void MainWindowMonitorHost::CloseCellDetails() {
    CellDetailPopup* popup = parts_.console.DetailPopup();
    if (popup && popup->IsShown()) popup->ClosePopup();
}

void MainWindowMonitorHost::DropOnFirst(DropTargets targets, const CallDropTarget* source, int sourceTop,
                                        int sourceLeft, int y, int x) {
    for (int n = 0; n < kHuntGroupBoardCount; ++n) targets.emplace_back(MonitoringView::HuntGroupBoard, n);
    for (const auto& [view, board] : targets) {
        CallDropTarget* target = parts_.windows.DropTarget(view, board);
        if (!target || target == source || !IsShown(parts_.windows.Window(view, board))) continue;
        if (target->DropCall(sourceTop, sourceLeft, y, x)) return;
    }
}

// ---- the all-extensions window --------------------------------------------------------------------

QStringList MainWindowMonitorHost::InternalEntryNames(const QStringList& numbers) {
    QStringList names;
    names.reserve(numbers.size());
    try {
        // One connection and one prepared statement for the whole list, the number bound each time;
        // the phone book window's own query is not touched.
        ConnectedWhile connected(parts_.database);
        PhoneBookNames phoneBook(parts_.database, PhoneBookNames::Entries::Internal);
        for (const QString& number : numbers) names.append(phoneBook.NameOfNumber(number));
    } catch (const EDatabaseError& error) {
        // Without the phone book every busy extension shows under its number.
        qCWarning(lcExtensions) << "phone book names not read:" << error.what();
        names.clear();
    }
    while (names.size() < numbers.size()) names.append(QString());
    return names;
}

// lang-texts: IniCfg 24, PrgStts 0
QString MainWindowMonitorHost::ExtensionWord() {
    return parts_.services.Text(24, LangSection::IniCfg);
}

QString MainWindowMonitorHost::Caption() {
    return parts_.services.Text(0, LangSection::PrgStts);
}

void MainWindowMonitorHost::OfferDrop(int sourceTop, int sourceLeft, int y, int x) {
    // The groups window first, then the extensions-per-group boards.
    DropOnFirst({{MonitoringView::Grupos, 0}}, nullptr, sourceTop, sourceLeft, y, x);
}

void MainWindowMonitorHost::ExtensionsWindowClosed() {
    SetDragCursor(false);
    transferDragActive_ = false;
    parts_.windows.Forget(MonitoringView::Ramais);
}

// ---- the other windows and the boards -------------------------------------------------------------

// lang-texts: PrgStts 1..6
QString MainWindowMonitorHost::StatusCaption(int n) {
    return parts_.services.Text(n, LangSection::PrgStts);
}

void MainWindowMonitorHost::OfferDrop(const CallDropTarget* source, bool groupsFirst, int sourceTop,
                                      int sourceLeft, int y, int x) {
    // The extensions window, the groups window (the other way round for a drag out of a group board),
    // then the extensions-per-group boards.
    const DropTargets windows{{MonitoringView::Ramais, 0}, {MonitoringView::Grupos, 0}};
    DropOnFirst(groupsFirst ? DropTargets(windows.rbegin(), windows.rend()) : windows, source, sourceTop,
                sourceLeft, y, x);
}

void MainWindowMonitorHost::MonitorWindowClosed(QWidget* window) {
    // A drag out of the closing window ends with it.
    SetDragCursor(false);
    transferDragActive_ = false;
    parts_.windows.Forget(window);
}

} // namespace rudavi
