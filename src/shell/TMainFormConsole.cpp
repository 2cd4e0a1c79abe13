// The main window's menu wiring of the operator console: the attendant's keys behind the menu items of
// "Operação" and "Programação" go to the console's keys, the keys that open the console's dialogs and
// windows to the console's part (MainWindowConsole), and the main window's typed keys and mouse
// releases to the console as well.
#include "console/AttendantKeys.h"
#include "shell/MainWindowConsole.h"
#include "shell/TCfg_Ini.h"
#include "shell/TMainForm.h"

#include <QAction>
#include <QKeyEvent>
#include <QMdiArea>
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

// ---- the console's menu items --------------------------------------------------------------------

void TMainForm::CreateConsole() {
    MainWindowConsole& console = *consolePart_;
    // The keys are looked up at each press: a test's timer makes the queue and the keys anew.
    for (const KeyItem& entry : kKeyItems)
        connect(actions_.at(QString::fromLatin1(entry.item)), &QAction::triggered, this,
                [&console, press = entry.press] { (console.Keys().*press)(); });
    for (const MainWindowConsole::DialogKey& entry : MainWindowConsole::DialogKeys())
        connect(actions_.at(QString::fromLatin1(entry.item)), &QAction::triggered, this,
                [&console, dialog = entry.dialog] { console.RunConsoleDialog(dialog); });
    const auto on = [this](const char* item, auto slot) {
        connect(actions_.at(QString::fromLatin1(item)), &QAction::triggered, this, slot);
    };
    on("faciliades1", [&console] { console.faciliades1Click(); });
    on("discagem1", [&console] { console.discagem1Click(); });
    on("Agenda1", [&console] { console.Agenda1Click(); });
    on("sigame1", [&console] { console.sigame1Click(); });
    on("msgsaud1", [&console] { console.ShowGreetingDialog(0); });
    on("ouvecp1", [&console] { console.ShowGreetingDialog(1); });
    windowFactory_.Changed();
}

QRect TMainForm::WorkArea() const {
    if (!mdiArea_) return {};
    return {mdiArea_->mapToGlobal(QPoint(0, 0)), mdiArea_->size()};
}

void TMainForm::keyPressEvent(QKeyEvent* event) {
    if (!consolePart_->KeyPress(*event)) QMainWindow::keyPressEvent(event);
}

void TMainForm::mouseReleaseEvent(QMouseEvent* event) {
    consolePart_->MouseRelease();
    QMainWindow::mouseReleaseEvent(event);
}

// ---- the function keys ----------------------------------------------------------------------------

void TMainForm::CreateFunctionKeys() {
    functionKeys_ = std::make_unique<MainWindowFunctionKeys>(MainWindowFunctionKeys::Parts{
        .settings = settings_,
        .factory = windowFactory_,
        .prompts = prompts_,
        .console = *consolePart_,
        .softKeys = softKeys_,
        .window = *this,
        .services = *services_,
        .chrome = *this,
    });
    functionKeys_->RegisterKeyDialogs();
}

} // namespace rudavi
