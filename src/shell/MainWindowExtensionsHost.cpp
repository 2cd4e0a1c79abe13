/*
 * Answers the all-extensions window's host calls by forwarding each to one part lent by the main
 * window, never to the window as a whole. The drag and popup flags live here and are shared by the
 * monitoring windows through their getters and setters. The drag cursor is pushed onto the
 * application's override-cursor stack once per drag and popped once, in the destructor too if a
 * drag is still running. A dragged call is offered first to the groups window, then to each
 * hunt-group board.
 */
#include "shell/MainWindowExtensionsHost.h"

#include "billing/DatabaseScopes.h"
#include "billing/PhoneBookNames.h"
#include "console/CallDropTarget.h"
#include "console/CellDetailPopup.h"
#include "console/MonitoringWindows.h"
#include "console/TRamais.h"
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
} // namespace

// qobject_cast gives null for a null pointer or a non-widget, so such a window counts as not
// shown.
bool MainWindowExtensionsHost::IsShown(const QObject* window) {
    const auto* widget = qobject_cast<const QWidget*>(window);
    return widget && widget->isVisible();
}

// Pops only the cursor this host pushed, so the application's override stack stays balanced when
// the host goes mid-drag.
MainWindowExtensionsHost::~MainWindowExtensionsHost() {
    if (dragCursorShown_) QApplication::restoreOverrideCursor();
}

void MainWindowExtensionsHost::RegisterWindow(WindowFactory& factory) {
    factory.RegisterView(MonitoringView::Ramais,
                         [this](const ViewRequest& request) { return new TRamais(*this, request.ksMode); });
}

const StateTables& MainWindowExtensionsHost::Tables() {
    return parts_.tables;
}

const PabxConfig& MainWindowExtensionsHost::Config() {
    return parts_.config;
}

std::array<uint32_t, 24> MainWindowExtensionsHost::Cores() {
    return parts_.settings.Cores;
}

// The result always has one entry per number, in the same order: an empty string where no name is
// known.
QStringList MainWindowExtensionsHost::InternalEntryNames(const QStringList& numbers) {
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
        // A failure partway drops the names already read, so no list mixes found names with
        // blanks.
        names.clear();
    }
    while (names.size() < numbers.size()) names.append(QString());
    return names;
}

QString MainWindowExtensionsHost::ExtensionWord() {
    return parts_.services.Text(24, LangSection::IniCfg);
}

QString MainWindowExtensionsHost::Caption() {
    return parts_.services.Text(0, LangSection::PrgStts);
}

void MainWindowExtensionsHost::SendToPabx(uint8_t command, const QByteArray& data) {
    rudavi::SendToPabx(parts_.services.Link(), command, data);
}

bool MainWindowExtensionsHost::NotAttendantStation() {
    return parts_.state.notAttendant != 0;
}

void MainWindowExtensionsHost::SetDragCursor(bool dragging) {
    // Repeated calls with the same value do nothing, so each setOverrideCursor is matched by
    // exactly one restoreOverrideCursor.
    if (dragging == dragCursorShown_) return;
    dragCursorShown_ = dragging;
    if (dragging)
        QApplication::setOverrideCursor(ScreenCursor(kDragCursor));
    else
        QApplication::restoreOverrideCursor();
}

void MainWindowExtensionsHost::ShowCellDetails(int slot, QPoint screenPoint) {
    // The callback may be empty; then no popup is shown.
    if (parts_.showCellDetails) parts_.showCellDetails(slot, screenPoint);
}

void MainWindowExtensionsHost::CloseCellDetails() {
    CellDetailPopup* popup = parts_.console.DetailPopup();
    // The console may hold no popup, or one already closed; only an open one is closed.
    if (popup && popup->IsShown()) popup->ClosePopup();
}

void MainWindowExtensionsHost::OfferDrop(int sourceTop, int sourceLeft, int y, int x) {
    // The groups window first, then the extensions-per-group boards that are shown; the first window
    // the point lies in takes the call.
    std::vector<std::pair<MonitoringView, int>> targets{{MonitoringView::Grupos, 0}};
    // Boards are tried in index order 0..kHuntGroupBoardCount-1, after the groups window.
    for (int n = 0; n < kHuntGroupBoardCount; ++n) targets.emplace_back(MonitoringView::HuntGroupBoard, n);
    for (const auto& [view, board] : targets) {
        CallDropTarget* target = parts_.windows.DropTarget(view, board);
        // A missing target, a hidden window, or a DropCall that declines passes the call on to the
        // next window; if none takes it, it is dropped silently.
        if (target && IsShown(parts_.windows.Window(view, board)) &&
            target->DropCall(sourceTop, sourceLeft, y, x))
            return;
    }
}

// Clears the drag state first, so a window closed mid-drag leaves no override cursor behind.
void MainWindowExtensionsHost::ExtensionsWindowClosed() {
    SetDragCursor(false);
    transferDragActive_ = false;
    parts_.windows.Forget(MonitoringView::Ramais);
}

} // namespace rudavi
