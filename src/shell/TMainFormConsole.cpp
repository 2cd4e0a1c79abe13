// The main window's share of the operator console: the facility command queue it keeps for the run,
// and the attendant's keys behind the menu items of "Operação" and "Programação".
#include "console/AttendantKeys.h"
#include "console/FacilityQueue.h"
#include "link/PabxDispatcher.h"
#include "link/PabxLink.h"
#include "shell/MainWindowConsoleHost.h"
#include "shell/TMainForm.h"

#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>

namespace rudavi {

namespace {

struct KeyItem {
    const char* item;
    void (AttendantKeys::*press)();
};

// The keys whose work is the console's alone; the keys that open a dialog join as their dialogs do.
constexpr KeyItem kKeyItems[] = {
    {"buscapessoa1", &AttendantKeys::buscapessoa1Click},
    {"cancela1", &AttendantKeys::cancela1Click},
    {"captura1", &AttendantKeys::captura1Click},
    {"estaciona1", &AttendantKeys::estaciona1Click},
    {"hora1", &AttendantKeys::hora1Click},
    {"conferenc1", &AttendantKeys::conferenc1Click},
    {"intercala1", &AttendantKeys::intercala1Click},
    {"grava1", &AttendantKeys::grava1Click},
    {"mute1", &AttendantKeys::mute1Click},
    {"rele1", &AttendantKeys::rele1Click},
    {"musica1", &AttendantKeys::musica1Click},
    {"pendulo1", &AttendantKeys::pendulo1Click},
    {"rmovext1", &AttendantKeys::rmovext1Click},
    {"telesaldo1", &AttendantKeys::telesaldo1Click},
    {"ultimo1", &AttendantKeys::ultimo1Click},
    {"Atcompu1", &AttendantKeys::Atcompu1Click},
    {"ausente1", &AttendantKeys::ausente1Click},
    {"cadeado1", &AttendantKeys::cadeado1Click},
    {"msgaux1", &AttendantKeys::msgaux1Click},
    {"noturno1", &AttendantKeys::noturno1Click},
    {"rocup1", &AttendantKeys::rocup1Click},
    {"trexec1", &AttendantKeys::trexec1Click},
    {"tsttron1", &AttendantKeys::tsttron1Click},
};

} // namespace

// ---- MainWindowConsoleHost ------------------------------------------------------------------------

PabxLink* MainWindowConsoleHost::CurrentLink() {
    return form_.Link();
}
PabxConfig& MainWindowConsoleHost::Config() {
    return form_.Config();
}
StateTables& MainWindowConsoleHost::Tables() {
    return form_.Tables();
}
std::array<uint8_t, 4>& MainWindowConsoleHost::FacilityToggles() {
    return form_.State().facilityToggles;
}
void MainWindowConsoleHost::SetHookState(uint8_t state) {
    form_.SetHookState(state);
}
void MainWindowConsoleHost::RecomputeExtensionState(uint8_t code) {
    if (PabxLink* link = form_.Link()) form_.Dispatcher().Status().RecomputeExtensionState(*link, code);
}
bool MainWindowConsoleHost::AskPassword(int mode) {
    return form_.Password().AskPassword(mode);
}

DialWindow* MainWindowConsoleHost::DialPad() {
    return form_.DialPad();
}
CellDetailPopup* MainWindowConsoleHost::DetailPopup() {
    return form_.DetailPopup();
}
void MainWindowConsoleHost::RefreshHuntGroupBoards() {
    form_.RefreshHuntGroupBoards();
}
void MainWindowConsoleHost::SaveAllWindowPositions(bool rebuildBoards) {
    form_.SaveAllWindowPositions(rebuildBoards);
}

// ---- the console's objects ------------------------------------------------------------------------

void TMainForm::CreateConsole() {
    // The keys are looked up at each press: a test's timer makes the queue and the keys anew.
    for (const KeyItem& entry : kKeyItems)
        connect(actions_.at(QString::fromLatin1(entry.item)), &QAction::triggered, this,
                [this, press = entry.press] { (Keys().*press)(); });
}

void TMainForm::keyPressEvent(QKeyEvent* event) {
    // A character key, as the dial pad takes it; the keys without text (arrows, F1..F12) go on.
    const QString text = event->text();
    if (text.size() == 1 && text.at(0).isPrint()) {
        Keys().FormKeyPress(text.at(0));
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TMainForm::mouseReleaseEvent(QMouseEvent* event) {
    Keys().FormMouseUp();
    QMainWindow::mouseReleaseEvent(event);
}

} // namespace rudavi
