#include "shell/MainWindowExtensionsHost.h"

#include "billing/DatabaseScopes.h"
#include "billing/PhoneBookNames.h"
#include "console/CallDropTarget.h"
#include "console/CellDetailPopup.h"
#include "console/TRamais.h"
#include "db/EDatabaseError.h"
#include "link/PabxLink.h"
#include "settings/LangSection.h"
#include "shell/ScreenCursors.h"
#include "shell/TMainForm.h"

#include <QApplication>
#include <QLoggingCategory>

namespace rudavi {

namespace {
Q_LOGGING_CATEGORY(lcExtensions, "rudavi.main.extensions")
} // namespace

MainWindowExtensionsHost::~MainWindowExtensionsHost() {
    if (dragCursorShown_) QApplication::restoreOverrideCursor();
}

void MainWindowExtensionsHost::RegisterWindow(WindowFactory& factory) {
    factory.RegisterView(MonitoringView::Ramais, [this](const ViewRequest& request) -> QWidget* {
        return new TRamais(*this, request.ksMode);
    });
}

const StateTables& MainWindowExtensionsHost::Tables() {
    return form_.Tables();
}

const PabxConfig& MainWindowExtensionsHost::Config() {
    return form_.Config();
}

std::array<uint32_t, 24> MainWindowExtensionsHost::Cores() {
    return form_.Settings().Cores;
}

QStringList MainWindowExtensionsHost::InternalEntryNames(const QStringList& numbers) {
    QStringList names;
    names.reserve(numbers.size());
    try {
        // One connection and one prepared statement for the whole list, the number bound each time;
        // the phone book window's own query is not touched.
        ConnectedWhile connected(form_.Database());
        PhoneBookNames phoneBook(form_.Database(), PhoneBookNames::Entries::Internal);
        for (const QString& number : numbers) names.append(phoneBook.NameOfNumber(number));
    } catch (const EDatabaseError& error) {
        // Without the phone book every busy extension shows under its number.
        qCWarning(lcExtensions) << "phone book names not read:" << error.what();
        names.clear();
    }
    while (names.size() < numbers.size()) names.append(QString());
    return names;
}

QString MainWindowExtensionsHost::ExtensionWord() {
    return form_.Lang().GetLangText(24, LangSection::IniCfg);
}

QString MainWindowExtensionsHost::Caption() {
    return form_.Lang().GetLangText(0, LangSection::PrgStts);
}

void MainWindowExtensionsHost::SendToPabx(uint8_t command, const QByteArray& data) {
    rudavi::SendToPabx(form_.Link(), command, data);
}

bool MainWindowExtensionsHost::NotAttendantStation() {
    return form_.State().notAttendant != 0;
}

void MainWindowExtensionsHost::SetDragCursor(bool dragging) {
    if (dragging == dragCursorShown_) return;
    dragCursorShown_ = dragging;
    if (dragging)
        QApplication::setOverrideCursor(ScreenCursor(kDragCursor));
    else
        QApplication::restoreOverrideCursor();
}

void MainWindowExtensionsHost::ShowCellDetails(int slot, QPoint screenPoint) {
    form_.ShowCellDetails(slot, screenPoint);
}

void MainWindowExtensionsHost::CloseCellDetails() {
    CellDetailPopup* popup = form_.DetailPopup();
    if (popup && popup->IsShown()) popup->ClosePopup();
}

void MainWindowExtensionsHost::OfferDrop(int sourceTop, int sourceLeft, int y, int x) {
    // The groups window first, then the extensions-per-group boards that are shown; the first window
    // the point lies in takes the call.
    std::vector<QWidget*> targets{form_.View(MonitoringView::Grupos)};
    for (int n = 0; n < kHuntGroupBoardCount; ++n)
        targets.push_back(form_.View(MonitoringView::HuntGroupBoard, n));
    for (QWidget* window : targets) {
        auto* target = dynamic_cast<CallDropTarget*>(window);
        if (target && window->isVisible() && target->DropCall(sourceTop, sourceLeft, y, x)) return;
    }
}

void MainWindowExtensionsHost::ExtensionsWindowClosed() {
    SetDragCursor(false);
    transferDragActive_ = false;
    form_.views_[size_t(TMainForm::ViewIndex(MonitoringView::Ramais))].clear();
}

void TMainForm::RegisterExtensionsWindow() {
    extensionsHost_ = std::make_unique<MainWindowExtensionsHost>(*this);
    extensionsHost_->RegisterWindow(windowFactory_);
}

} // namespace rudavi
