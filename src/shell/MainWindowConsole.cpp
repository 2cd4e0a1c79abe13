#include "shell/MainWindowConsole.h"

#include "config/PabxConfig.h"
#include "console/AttendantKeys.h"
#include "console/DialWindow.h"
#include "console/FacilityQueue.h"
#include "console/FollowMeChooser.h"
#include "console/GreetingDialog.h"
#include "console/OperatorConsole.h"
#include "console/TDial.h"
#include "console/TFacilidades.h"
#include "console/TReset.h"
#include "console/TSenha.h"
#include "link/E2promTransferHost.h"
#include "link/PabxCommands.h"
#include "link/PabxLink.h"
#include "shell/MainWindowChrome.h"
#include "shell/MainWindowLinkControl.h"
#include "shell/MainWindowState.h"
#include "shell/QtLinkNotices.h"

#include <QKeyEvent>

namespace rudavi {

namespace {

constexpr MainWindowConsole::DialogKey kDialogKeys[] = {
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
    explicit ConsoleEvents(MainWindowConsole& console) : console_(console) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        QWidget* facilities = console_.ConsoleWindowOf(ConsoleWindow::Facilidades);
        if (facilities && watched == facilities) return FacilitiesEvent(facilities, event);
        if (event->type() != QEvent::KeyPress) return false;
        return console_.KeyPress(*static_cast<QKeyEvent*>(event));
    }

private:
    bool FacilitiesEvent(QWidget* window, QEvent* event) {
        FacilityQueue& queue = console_.Facilities();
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

    MainWindowConsole& console_;
};

} // namespace

// The password dialog as the console and the guarded commands see it from the start. The exchange's
// answer counts only for digits sent from a showing of the dialog: to a dialog never shown, an answer
// is nothing, as the dialog itself would take it.
class MainWindowConsole::PasswordOnFirstUse : public PasswordPrompt, public PasswordResults {
public:
    explicit PasswordOnFirstUse(MainWindowConsole& console) : console_(console) {}
    bool PasswordAvailable() const override { return true; }
    bool AskPassword(int mode) override { return console_.Senha().AskPassword(mode); }
    QString Entry() const override { return console_.senha_ ? console_.senha_->Entry() : QString(); }
    void ShowPasswordResult(uint8_t result) override {
        if (console_.senha_) console_.senha_->ShowPasswordResult(result);
    }

private:
    MainWindowConsole& console_;
};

// lang-texts: GMss 1..3, Senha 5, 12..14
MainWindowConsole::MainWindowConsole(Parts parts)
    : parts_(std::move(parts)), host_(MainWindowConsoleHost::Parts{
                                    .config = parts_.config,
                                    .tables = parts_.tables,
                                    .facilityToggles = parts_.state.facilityToggles,
                                    .services = parts_.services,
                                    .chrome = parts_.chrome,
                                    .console = *this,
                                }) {
    // The console answers the link's calls into its windows; those of the window layout go on to the
    // main window.
    console_ = std::make_unique<OperatorConsole>(host_);
    // The exchange's password dialog, made at its first showing and reused for the run.
    senhaUse_ = std::make_unique<PasswordOnFirstUse>(*this);
    console_->SetPasswordDialog(senhaUse_.get());
    programPassword_ = senhaUse_.get();
    passwordPrompt_ = programPassword_;
    events_ = std::make_unique<ConsoleEvents>(*this);
}

MainWindowConsole::~MainWindowConsole() = default;

bool MainWindowConsole::ModemMode() const {
    return linkControl_ && linkControl_->ModemMode();
}

// lang-texts: GMss 1..3, Senha 5, 12..14
TSenha& MainWindowConsole::Senha() {
    if (senha_) return *senha_;
    // Its texts come from the language file at each showing.
    senha_ = std::make_unique<TSenha>(host_, parts_.services.Texts(), parts_.prompts, parts_.notices,
                                      &parts_.window);
    senha_->RunModal = [this](QDialog& dialog) { return parts_.services.RunModal(dialog); };
    return *senha_;
}

void MainWindowConsole::LinkClosed() {
    if (senha_) senha_->LinkClosed();
    if (facilidades_) facilidades_->LinkClosed();
}

// ---- the console, its queue and keys ----------------------------------------------------------------

FacilityQueue& MainWindowConsole::Facilities() {
    return console_->Facilities();
}

AttendantKeys& MainWindowConsole::Keys() {
    return console_->Keys();
}

void MainWindowConsole::ConnectStatus(StatusEvents& status) {
    status_ = &status;
    console_->ConnectStatus(status);
    if (facilidades_) facilidades_->ConnectStatus(status);
}

void MainWindowConsole::SetFacilityTimer(IntervalTimer* timer) {
    console_->SetFacilityTimer(timer);
}

void MainWindowConsole::SetPasswordPrompt(PasswordPrompt* prompt) {
    passwordPrompt_ = prompt ? prompt : programPassword_;
    if (parts_.itemsChanged) parts_.itemsChanged();
}

void MainWindowConsole::SetDialWindow(DialWindow* window) {
    dialWindow_ = window;
    if (parts_.itemsChanged) parts_.itemsChanged();
}

DialWindow* MainWindowConsole::DialPad() {
    return dialWindow_ ? dialWindow_ : OwnDialPad();
}

std::span<const MainWindowConsole::DialogKey> MainWindowConsole::DialogKeys() {
    return kDialogKeys;
}

void MainWindowConsole::UpdateConsoleItems(
    const std::function<void(const char* item, bool built)>& built) const {
    const WindowFactory& factory = parts_.factory;
    for (const DialogKey& entry : kDialogKeys) built(entry.item, factory.CanMakeDialog(entry.dialog));
    built("sigame1", factory.CanMakeDialog(ModalDialog::SigChoose) &&
                         factory.CanMakeDialog(ModalDialog::SigameInterno) &&
                         factory.CanMakeDialog(ModalDialog::SigameExt));
    built("msgsaud1", factory.CanMakeDialog(ModalDialog::MsgSaud));
    built("ouvecp1", factory.CanMakeDialog(ModalDialog::MsgSaud));
    built("faciliades1", factory.CanMakeWindow(ConsoleWindow::Facilidades));
    built("Agenda1", factory.CanMakeWindow(ConsoleWindow::Agenda));
    built("discagem1", dialWindow_ != nullptr || dialWindowsRegistered_);
}

// lang-texts: GMss 10, 11, 13
void MainWindowConsole::RegisterResetWindow() {
    parts_.factory.RegisterDialog(ModalDialog::Reset, [this](QWidget* parent) {
        return std::make_unique<TReset>(linkControl_->ComPort1, parts_.services.Texts(), parts_.prompts,
                                        parent);
    });
}

// ---- the keys that open the console's dialogs and windows ---------------------------------------

void MainWindowConsole::RunConsoleDialog(ModalDialog dialog) {
    if (!Keys().ConsoleReady()) return;
    parts_.runEditor(dialog);
}

void MainWindowConsole::sigame1Click() {
    if (!Keys().ConsoleReady()) return;
    const MadeDialog made = parts_.factory.MakeDialog(ModalDialog::SigChoose, &parts_.window);
    if (!made || parts_.services.RunModal(*made.window) != QDialog::Accepted) return;
    // The internal follow-me is the divert dialog in its follow-me form; the chooser goes last.
    const bool internal = made.chooser && made.chooser->InternalChosen();
    parts_.runEditor(internal ? ModalDialog::SigameInterno : ModalDialog::SigameExt);
}

void MainWindowConsole::ShowGreetingDialog(int mode) {
    if (!Keys().ConsoleReady()) return;
    const MadeDialog dialog = parts_.factory.MakeDialog(ModalDialog::MsgSaud, &parts_.window);
    if (!dialog) return;
    if (dialog.greeting) dialog.greeting->SetMode(mode);
    // The exchange's answers to the greeting's commands find the dialog while it shows.
    console_->SetGreetingDialog(dialog.greeting);
    parts_.services.RunModal(*dialog.window);
    console_->SetGreetingDialog(nullptr);
}

void MainWindowConsole::ConnectViews(MainWindowViews& views, E2promTransferHost& refresh) {
    host_.ConnectViews(views);
    refresh_ = &refresh;
}

void MainWindowConsole::faciliades1Click() {
    if (!Keys().ConsoleReady()) return;
    if (refresh_) refresh_->RestauraTela1Click();
    if (QWidget* window = OpenConsoleWindow(ConsoleWindow::Facilidades)) {
        window->show();
        window->raise();
    }
}

void MainWindowConsole::Agenda1Click() {
    // The phone book also serves without a link; a link whose exchange has not identified itself to
    // the console holds it back like every key.
    if (parts_.services.Link() && !Keys().ConsoleReady()) return;
    if (QWidget* window = OpenConsoleWindow(ConsoleWindow::Agenda)) {
        window->show();
        window->raise();
    }
}

void MainWindowConsole::discagem1Click() {
    if (!Keys().ConsoleReady()) return;
    DialWindow* pad = DialPad();
    if (pad && !pad->IsShown()) pad->ShowPad();
}

void MainWindowConsole::Gancho1Click() {
    PabxLink* link = parts_.services.Link();
    if (!link || !link->ServiceFlags()[2]) return;
    // A pad never made is not shown.
    DialWindow* pad = dialWindow_ ? dialWindow_ : dialPad_.get();
    if (pad && pad->IsShown()) {
        SendToPabx(link, kCmdDial, parts_.config.PackDigits(pad->NumberText() + QLatin1Char('E'), false));
        pad->Dial();
        return;
    }
    const uint8_t taken = parts_.state.hookState == 0 ? 1 : 0;
    SendToPabx(link, kCmdHook, QByteArray(1, static_cast<char>(taken)));
    parts_.chrome.SetHookState(taken);
}

QWidget* MainWindowConsole::ConsoleWindowOf(ConsoleWindow window) const {
    return consoleWindows_[static_cast<size_t>(window)];
}

QWidget* MainWindowConsole::OpenConsoleWindow(ConsoleWindow window) {
    QPointer<QWidget>& slot = consoleWindows_[static_cast<size_t>(window)];
    if (slot) return slot;
    QWidget* made = parts_.factory.MakeWindow(window, &parts_.window);
    if (!made) return nullptr;
    // A window of its own beside the main window, not a control inside it.
    if (!made->isWindow()) made->setWindowFlag(Qt::Window, true);
    if (window == ConsoleWindow::Agenda) {
        // The phone book first opens in the work area's top left corner, clear of the menu bar and
        // the soft keys; afterwards it stays where the operator puts it.
        const QRect area = parts_.chrome.WorkArea();
        if (area.isValid()) made->move(area.topLeft());
    }
    slot = made;
    if (window == ConsoleWindow::Facilidades) made->installEventFilter(events_.get());
    return made;
}

// ---- the typed keys -------------------------------------------------------------------------------

bool MainWindowConsole::KeyPress(const QKeyEvent& event) {
    const QChar typed = TypedCharacter(event);
    if (typed.isNull()) return false;
    Keys().FormKeyPress(typed);
    return true;
}

void MainWindowConsole::MouseRelease() {
    Keys().FormMouseUp();
}

} // namespace rudavi
