// The main window's share of the operator console: the console object it keeps for the run, the
// attendant's keys behind the menu items of "Operação" and "Programação", the keys that open the
// console's dialogs and windows through the window factory, the typed keys of the main window and of
// the monitoring windows, and the facilities window's close, which waits for the facility queue.
#include "console/AttendantKeys.h"
#include "console/DialWindow.h"
#include "console/FacilityQueue.h"
#include "console/FollowMeChooser.h"
#include "console/GreetingDialog.h"
#include "console/TReset.h"
#include "link/PabxDispatcher.h"
#include "link/PabxLink.h"
#include "shell/MainWindowConsoleHost.h"
#include "shell/MainWindowLinkControl.h"
#include "shell/MainWindowServices.h"
#include "shell/TMainForm.h"

#include <QAction>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPointer>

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

// The keys that open one dialog for the press.
struct DialogKey {
    const char* item;
    ModalDialog dialog;
};
constexpr DialogKey kDialogKeys[] = {
    {"transf1", ModalDialog::Transf},    {"despertador1", ModalDialog::Desp},
    {"rechama1", ModalDialog::Rechama},  {"desvio1", ModalDialog::Desvio},
    {"rmovint1", ModalDialog::RamMovel}, {"transbordo1", ModalDialog::Transb},
    {"volume1", ModalDialog::Volume},
};

// The character a key press types, as the dial pad takes it; null for the keys without text (arrows,
// F1..F12), which go on to their shortcuts.
QChar TypedCharacter(const QKeyEvent& event) {
    const QString text = event.text();
    return text.size() == 1 && text.at(0).isPrint() ? text.at(0) : QChar();
}

// Watches the monitoring windows and boards, whose typed keys go to the dial pad as the main window's
// do, and the facilities window: its close is refused while the facility queue still sends, and the
// first tick that finds the queue empty closes it; showing it again forgets a refused close.
class ConsoleEvents : public QObject {
public:
    explicit ConsoleEvents(TMainForm& form) : form_(form) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        QWidget* facilities = form_.ConsoleWindowOf(ConsoleWindow::Facilidades);
        if (facilities && watched == facilities) return FacilitiesEvent(facilities, event);
        if (event->type() != QEvent::KeyPress) return false;
        const QChar typed = TypedCharacter(*static_cast<QKeyEvent*>(event));
        if (typed.isNull()) return false;
        form_.Keys().FormKeyPress(typed);
        return true;
    }

private:
    bool FacilitiesEvent(QWidget* window, QEvent* event) {
        FacilityQueue& queue = form_.Facilities();
        if (event->type() == QEvent::Show) {
            queue.WindowShown();
        } else if (event->type() == QEvent::Close && !queue.RequestClose()) {
            QPointer<QWidget> pending(window);
            queue.OnCloseDue = [pending] {
                if (pending) pending->close();
            };
            event->ignore();
            return true;
        }
        return false;
    }

    TMainForm& form_;
};

} // namespace

// ---- the console's host ----------------------------------------------------------------------------

MainWindowConsoleHost::Parts TMainForm::ConsoleHostParts() {
    return MainWindowConsoleHost::Parts{
        .config = config_,
        .tables = tables_,
        .facilityToggles = state_.facilityToggles,
        .services = Services(),
        .setHookState = [this](uint8_t state) { SetHookState(state); },
        .recomputeExtensionState =
            [this](PabxLink& link, uint8_t code) {
                Dispatcher().Status().RecomputeExtensionState(link, code);
            },
        .password = [this]() -> PasswordPrompt& { return Password(); },
        .dialPad = [this] { return DialPad(); },
        .detailPopup = [this] { return DetailPopup(); },
        .modemMode = [this] { return ModemMode(); },
        .refreshHuntGroupBoards = [this] { RefreshHuntGroupBoards(); },
        .refreshHuntGroupBoard = [this](int group) { RefreshHuntGroupBoard(group); },
        .saveAllWindowPositions =
            [this](bool rebuildBoards) { views_->SaveAllWindowPositions(rebuildBoards); },
        .drawBoardsPicture = [this] { DrawBoardsPicture(); },
    };
}

// ---- the console's objects ------------------------------------------------------------------------

void TMainForm::CreateConsole() {
    consoleEvents_ = std::make_unique<ConsoleEvents>(*this);
    // The keys are looked up at each press: a test's timer makes the queue and the keys anew.
    for (const KeyItem& entry : kKeyItems)
        connect(actions_.at(QString::fromLatin1(entry.item)), &QAction::triggered, this,
                [this, press = entry.press] { (Keys().*press)(); });
    for (const DialogKey& entry : kDialogKeys)
        connect(actions_.at(QString::fromLatin1(entry.item)), &QAction::triggered, this,
                [this, dialog = entry.dialog] { RunConsoleDialog(dialog); });
    const auto on = [this](const char* item, auto slot) {
        connect(actions_.at(QString::fromLatin1(item)), &QAction::triggered, this, slot);
    };
    on("faciliades1", [this] { faciliades1Click(); });
    on("discagem1", [this] { discagem1Click(); });
    on("Agenda1", [this] { Agenda1Click(); });
    on("sigame1", [this] { sigame1Click(); });
    on("msgsaud1", [this] { ShowGreetingDialog(0); });
    on("ouvecp1", [this] { ShowGreetingDialog(1); });
    UpdateBuiltItems();
}

void TMainForm::UpdateConsoleItems() {
    const auto built = [this](const char* item, bool value) {
        SetItemBuilt(actions_.at(QString::fromLatin1(item)), value);
    };
    for (const DialogKey& entry : kDialogKeys) built(entry.item, windowFactory_.CanMakeDialog(entry.dialog));
    built("sigame1", windowFactory_.CanMakeDialog(ModalDialog::SigChoose) &&
                         windowFactory_.CanMakeDialog(ModalDialog::SigameInterno) &&
                         windowFactory_.CanMakeDialog(ModalDialog::SigameExt));
    built("msgsaud1", windowFactory_.CanMakeDialog(ModalDialog::MsgSaud));
    built("ouvecp1", windowFactory_.CanMakeDialog(ModalDialog::MsgSaud));
    built("faciliades1", windowFactory_.CanMakeWindow(ConsoleWindow::Facilidades));
    built("Agenda1", windowFactory_.CanMakeWindow(ConsoleWindow::Agenda));
    built("discagem1", dialWindow_ != nullptr);
}

// lang-texts: GMss 10, 11, 13
void TMainForm::RegisterResetWindow() {
    windowFactory_.RegisterDialog(ModalDialog::Reset, [this](QWidget* parent) {
        return std::make_unique<TReset>(
            linkControl_->ComPort1,
            [this](int number, LangSection section) {
                return langText_ ? langText_->GetLangText(number, section) : QString();
            },
            prompts_, parent);
    });
}

// ---- the keys that open the console's dialogs and windows ---------------------------------------

void TMainForm::RunConsoleDialog(ModalDialog dialog) {
    if (!Keys().ConsoleReady()) return;
    RunEditor(dialog);
}

void TMainForm::sigame1Click() {
    if (!Keys().ConsoleReady()) return;
    const MadeDialog made = windowFactory_.MakeDialog(ModalDialog::SigChoose, this);
    if (!made || RunModal(*made.window) != QDialog::Accepted) return;
    // The internal follow-me is the divert dialog in its follow-me form; the chooser goes last.
    const bool internal = made.chooser && made.chooser->InternalChosen();
    RunEditor(internal ? ModalDialog::SigameInterno : ModalDialog::SigameExt);
}

void TMainForm::ShowGreetingDialog(int mode) {
    if (!Keys().ConsoleReady()) return;
    const MadeDialog dialog = windowFactory_.MakeDialog(ModalDialog::MsgSaud, this);
    if (!dialog) return;
    if (dialog.greeting) dialog.greeting->SetMode(mode);
    // The exchange's answers to the greeting's commands find the dialog while it shows.
    console_->SetGreetingDialog(dialog.greeting);
    RunModal(*dialog.window);
    console_->SetGreetingDialog(nullptr);
}

void TMainForm::faciliades1Click() {
    if (!Keys().ConsoleReady()) return;
    RestauraTela1Click();
    if (QWidget* window = OpenConsoleWindow(ConsoleWindow::Facilidades)) {
        window->show();
        window->raise();
    }
}

void TMainForm::Agenda1Click() {
    // The phone book also serves without a link; a link whose exchange has not identified itself to
    // the console holds it back like every key.
    if (CurrentLink() && !Keys().ConsoleReady()) return;
    if (QWidget* window = OpenConsoleWindow(ConsoleWindow::Agenda)) {
        window->show();
        window->raise();
    }
}

void TMainForm::discagem1Click() {
    if (!Keys().ConsoleReady()) return;
    if (dialWindow_ && !dialWindow_->IsShown()) dialWindow_->ShowPad();
}

QWidget* TMainForm::ConsoleWindowOf(ConsoleWindow window) const {
    return consoleWindows_[static_cast<size_t>(window)];
}

QRect TMainForm::WorkArea() const {
    if (!mdiArea_) return {};
    return {mdiArea_->mapToGlobal(QPoint(0, 0)), mdiArea_->size()};
}

QWidget* TMainForm::OpenConsoleWindow(ConsoleWindow window) {
    QPointer<QWidget>& slot = consoleWindows_[static_cast<size_t>(window)];
    if (slot) return slot;
    QWidget* made = windowFactory_.MakeWindow(window, this);
    if (!made) return nullptr;
    // A window of its own beside the main window, not a control inside it.
    if (!made->isWindow()) made->setWindowFlag(Qt::Window, true);
    if (window == ConsoleWindow::Agenda) {
        // The phone book first opens in the work area's top left corner, clear of the menu bar and
        // the soft keys; afterwards it stays where the operator puts it.
        const QRect area = WorkArea();
        if (area.isValid()) made->move(area.topLeft());
    }
    slot = made;
    if (window == ConsoleWindow::Facilidades) made->installEventFilter(consoleEvents_.get());
    return made;
}

void TMainForm::keyPressEvent(QKeyEvent* event) {
    const QChar typed = TypedCharacter(*event);
    if (!typed.isNull()) {
        Keys().FormKeyPress(typed);
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TMainForm::mouseReleaseEvent(QMouseEvent* event) {
    Keys().FormMouseUp();
    QMainWindow::mouseReleaseEvent(event);
}

} // namespace rudavi
