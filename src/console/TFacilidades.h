// TFacilidades: the console's window for the exchange's facilities. Three pages: "Operador" (the
// attendant position's own facilities: service mode, day/night service, executive trunk, compulsory
// attendance, passwords, recorded messages, trunk test), "Ramais" (the console's own extension: divert,
// follow-me, overflow, wake-up, presence, busy and help treatment, lock password, recall, mobile
// extension) and "Caixa Postal" (the voice mailbox and the greeting).
//
// Who sees what depends on the station and the model: the operator position (its extension's number-
// plan code is 0) works every page; an attendant of a trunk group in service now sees "Operador" but
// cannot change it; any other station never sees it. The model 72 has no mailbox and no help or busy
// treatment. Each showing reloads the active page from the image and forgets unapplied changes.
//
// Every command it sends goes through the console's facility queue, one per 200 ms. Made by the main
// window at its first use and kept for the run. User-interface thread.
#pragma once

#include "console/FacilitiesWindow.h"
#include "link/IntervalTimer.h"
#include "settings/LangSection.h"

#include <QDateTime>
#include <QDialog>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace rudavi {

class ConsoleHost;
class FacilityQueue;
class LinkNotices;
class MessageDialog;
class Prompts;
class StatusEvents;

// The dialogs the facilities window's buttons open, which other parts of the console make: the modem's,
// the programming and the lock password changes (TEditSenha modes 1, 0, 2), the extension lock
// (TRamalDlg), the recorded messages of the operator and of the music on hold (TMensagem kinds 1, 0),
// the mobile extension (TRamMovel), the external follow-me (TSigameExt) and the account codes
// (TCodConta).
enum class FacilityDialog {
    ModemPassword,
    ProgrammingPasswordChange,
    LockPasswordChange,
    ExtensionLock,
    OperatorMessage,
    HoldMusicMessage,
    MobileExtension,
    ExternalFollowMe,
    AccountCodes,
};

class TFacilidades : public QDialog, public FacilitiesWindow {
public:
    using Texts = std::function<QString(int number, LangSection section)>;

    // The pages, as `PageControl1`'s indexes.
    static constexpr int kOperatorPage = 0;
    static constexpr int kExtensionPage = 1;
    static constexpr int kMailboxPage = 2;

    using QueueSource = std::function<FacilityQueue&()>;
    // `queue` gives the console's facility queue at each use (a test's timer makes the queue anew).
    // `prompts` asks from the window's own buttons; `notices` tells the exchange's results from the
    // receive path (queued to the event loop).
    TFacilidades(ConsoleHost& host, QueueSource queue, Texts texts, Prompts& prompts, LinkNotices& notices,
                 QWidget* parent = nullptr);
    ~TFacilidades() override;
    // The link's status events, made after the console: they derive the display state of the own
    // extension once its lock buttons change it, and redraw its cell.
    void ConnectStatus(StatusEvents& status) { status_ = &status; }

    // Showing: captions, the pages and controls this station and model may use, the marks cleared,
    // the active page loaded from the image.
    void FormShow();
    // A page made active: "Operador" and "Ramais" load from the image; the mailbox page loads nothing.
    void PageControl1Change();
    // Loads the "Operador" page / the "Ramais" page from the image and the state tables (nothing is
    // sent).
    void LoadOperatorPage();
    void LoadExtensionPage();

    // `Button3`: applies the active page ("Operador" or "Ramais"; the mailbox page has nothing to
    // apply). False when the page refused its entries (a box said why and nothing was sent).
    bool ApplyPage();
    // Applies the "Operador" page: the operator's service mode, service, switch times and executive
    // trunk, then everybody's compulsory attendance.
    bool ApplyOperatorPage();
    // Applies the "Ramais" page: the targets and the wake-up time checked first, then the wake-up,
    // divert (reply tag 8), follow-me (tag 7), overflow, presence, busy and help treatments.
    bool ApplyExtensionPage();

    // ---- The exchange's answers, reached from the receive path through the operator console.
    // The result of a tagged facility command (tags 2, 3, 7, 8): the reply tag is cleared and a box
    // says whether the exchange took it - an acceptance only while the window that sent it shows, or
    // when it was sent with the window closed (the exchange's clock); a refused follow-me (7) or divert
    // (8) shows "---" again.
    void ShowFacilityResult(uint8_t result, uint32_t kind) override;
    // The answer to a mailbox or greeting command (tag 5): ')' or 26 ends the call - the hook buttons
    // swap back and the line is released; anything else changes nothing.
    void SendHookOff(uint8_t result) override;
    // The result for a recorded message being played (tag 4) goes to the message dialog while one is
    // open; with none it is dropped.
    void OnMensagemReply(uint8_t result) override;
    // The message dialog (`TMensagem`) while it shows, set by whoever opens it and cleared before the
    // dialog is freed (null otherwise).
    void SetMessageDialog(MessageDialog* dialog) { messageDialog_ = dialog; }
    MessageDialog* OpenMessageDialog() const { return messageDialog_; }
    // Command 22: the exchange's clock. The clock dialog opens from the event loop, after the frame is
    // handled, at the exchange's time (at the PC's clock when the exchange's date or time cannot be); a
    // payload too short for the clock is ignored. On Ok the exchange's clock is set at once (command 54
    // sub-code 17, not through the queue) and its result is shown as a facility result (tag 2).
    void OnFacilityData(const QByteArray& data) override;
    // Controls set by the status events; none of them is a change of the operator's.
    void CheckFacilityButton(FacilityButton button) override;
    void SetWakeUpKind(int index) override;
    void SetWakeUpTime(const QString& text) override;
    void SetTransferText(const QString& text) override;

    // ---- Buttons that send at once (the others open dialogs).
    void BresetClick();
    void BmendefClick();
    void BdataClick();
    void BativaClick();
    void BdesativaClick();
    void BtesteClick();
    void BrechamaClick();
    void BsclickLock(bool lock); // Bscliga / Bscdesliga
    void BhoraClick();
    void BouveClick();
    void BremoveClick();
    void BganchoClick();
    void BouvesaudClick();
    void BgravasaudClick();
    void BremovesaudClick();
    void BsoganchoClick();
    void BsgganchoClick();

    // The dialogs of the buttons, given by the main window: whether one is in the program (a button
    // whose dialog is not stays disabled), and opening it modally (after the password its button asks).
    std::function<bool(FacilityDialog)> CanOpenDialog;
    std::function<void(FacilityDialog)> OpenDialog;

    // The exchange reports its clock at once when asked; no report within this time means none will
    // come, and the wait ends with a box.
    static constexpr int kClockReplyLimitMs = 5000;
    // Tests fire the clock wait's bound by hand (null: the window's own timer). `timer` outlives the
    // window or the next call.
    void SetClockWaitTimer(IntervalTimer* timer);
    bool WaitingForClock() const { return clockWait_->Enabled(); }
    // The reset of the facilities is said done once the exchange has taken its frame (acknowledged
    // it), which it does at once; with no answer within this time the wait ends with a box. Tests fire
    // the bound by hand (null: the window's own timer; `timer` outlives the window or the next call).
    static constexpr int kResetAnswerLimitMs = 5000;
    void SetResetWaitTimer(IntervalTimer* timer);
    bool WaitingForReset() const { return resetWait_->Enabled(); }
    // The link has closed: the window's waits on the exchange end without a box (the close said why),
    // and the window closes, as it needs the link for everything it does.
    void LinkClosed();

    // The modal runner (default: exec) and the PC's clock; tests answer and set them.
    std::function<int(QDialog&)> RunModal;
    std::function<QDateTime()> Now;

    // Starts writing the configuration image to the exchange (after the programming password); given by
    // the main window.
    std::function<void()> StartE2promWrite;

    // The console is the operator position: the own station's number-plan code is 0. False while no
    // link is open (the station is unknown). Computed at each showing.
    bool OperatorFlag() const { return operator_; }

    // What the operator changed since the page was shown; each mark is cleared when its command is
    // queued.
    struct ChangeMarks {
        bool mode = false, service = false, trexec = false, attendance = false, wakeUp = false,
             presence = false, busy = false, help = false, overflow = false, followMe = false, divert = false,
             times = false;
        bool Any() const {
            return mode || service || trexec || attendance || wakeUp || presence || busy || help ||
                   overflow || followMe || divert || times;
        }
    };
    const ChangeMarks& Marks() const { return marks_; }

    // Whether a page is offered (its tab shown).
    bool PageVisible(int page) const;

    // ---- controls, named as the window's form names them
    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QWidget* TabSheet3;
    // "Operador"
    QGroupBox *GBreset, *GBmendef, *GBdata, *GBservico, *GBmodo, *GBsenhamodem, *GBcadeado, *GBsenha,
        *GBmensagens, *GBtrex, *GBatcomp, *GBhorario, *GBteste;
    QPushButton *Breset, *Bmendef, *Bdata, *Bsenhamodem, *Bcadeado, *Bativa, *Bdesativa, *Baltera, *Btelefone,
        *Bintmus, *Bteste;
    QRadioButton *RBdiurno, *RBnoturno, *RBautomatico, *RBmanual, *RBativa, *RBdesativa, *RBcom, *RBsem;
    QLabel *Ldpn, *Lnpd;
    QLineEdit *EBdpn, *EBnpd;
    // "Ramais"
    QGroupBox *GBdespertador, *GBsenhacad, *GBdesvio, *GBsigame, *GBtransb, *GBhora, *GBrechamada,
        *GBrammovel, *GBsigameex, *GBguarda, *GBramal, *GBocupado, *GBauxilio;
    QComboBox* CBdespertador;
    QLineEdit* EBdespertador;
    QPushButton *Bscliga, *Bscdesliga, *Bscaltera, *Bhora, *Brechama, *Brammovel, *Bsigameex, *Bguarda;
    QRadioButton *RBdramal, *RBdgrupo, *RBsramal, *RBsgrupo, *RBpresente, *RBausente, *RBcxp, *RBesp, *RBmens,
        *RBtom;
    QComboBox *EBdesvio, *EBsigame, *EBtransb;
    // "Caixa Postal"
    QGroupBox *GBcp, *GBsaudacao;
    QPushButton *Bouve, *Bremove, *Bgancho, *Bouvesaud, *Bremovesaud, *Bgravasaud, *Bsogancho, *Bsggancho;
    // The form's buttons: Ok (apply and close), Cancel (close), Apply.
    QPushButton *Button1, *Button2, *Button3;

protected:
    void showEvent(QShowEvent* event) override;
    // The window closes (Ok, Cancel, its close box, the link's close): a facility result it still
    // awaits is, once accepted, no longer the operator's business (ShowFacilityResult).
    void done(int result) override;

private:
    void BuildOperatorPage();
    void BuildExtensionPage();
    void BuildMailboxPage();
    void SetCaptions();
    // The own station (the link's address), or -1 while no link is open.
    int OwnStation() const;
    // The target kinds: the list of extension numbers or of hunt groups into the combo.
    void FillExtensionTargets(QComboBox* combo);
    void FillGroupTargets(QComboBox* combo);
    // Keeps the combo's text to digits, the caret where it was.
    void FilterComboDigits(QComboBox* combo);
    // `RBautomatico` enables the switch times as the operator flag; `RBmanual` disables them.
    void EnableSwitchTimes(bool enabled);
    // The clock dialog at `time`; on Ok the exchange's clock is set.
    void OpenClockDialog(const QDateTime& time);
    // The clock asked for has not come within kClockReplyLimitMs.
    void ClockReplyLimitPassed();
    // The exchange answered the reset of the facilities (0xFB taken, 0xFD refused), or did not within
    // kResetAnswerLimitMs.
    void OnResetAnswered(uint8_t code);
    void ResetAnswerLimitPassed();
    // Opens `dialog`, after the programming password when `password`.
    void OpenFacilityDialog(FacilityDialog dialog, bool password);
    bool DialogAvailable(FacilityDialog dialog) const {
        return CanOpenDialog && OpenDialog && CanOpenDialog(dialog);
    }
    // Takes (1) or releases (0) the operator's line through the queue, and keeps the hook state.
    void QueueHook(uint8_t offHook, uint32_t tag = 0);
    // Queues command 35 with `digits` packed (the first digit renumbered when `renumber`).
    void QueueDial(const QString& digits, bool renumber, uint32_t tag);
    // Queues command 54 with `subCode` and `digits` packed split.
    void QueueFacility(uint8_t subCode, const QString& digits, uint32_t tag = 0);
    // A facility that takes no payload: the sub-code alone (packed digits of an empty text would add a
    // zero byte that the exchange reads as a digit).
    void QueueFacilityCode(uint8_t subCode, uint32_t tag = 0);
    // The exchange is about to report a configuration change that we made: no offer to reread it.
    void DisarmConfigChangePrompt();
    // Refuses an entry: the error box with `text`, the focus on `field`.
    void Refuse(const QString& text, QWidget* field);
    // Marks `mark` changed unless the window itself is setting its controls.
    void Mark(bool ChangeMarks::*mark);

    ConsoleHost& host_;
    StatusEvents* status_ = nullptr;
    QueueSource queue_;
    Texts texts_;
    Prompts& prompts_;
    LinkNotices& notices_;
    bool operator_ = false;
    ChangeMarks marks_;
    // Set while the window loads its controls, so that loading sets no change mark.
    bool loading_ = false;
    // The window closed while the result of a facility it sent was awaited: an acceptance then comes
    // without a box (the operator has gone on); a refusal still says so.
    bool closedBeforeResult_ = false;
    MessageDialog* messageDialog_ = nullptr;
    QtIntervalTimer ownClockWait_{kClockReplyLimitMs};
    IntervalTimer* clockWait_ = nullptr;
    QtIntervalTimer ownResetWait_{kResetAnswerLimitMs};
    IntervalTimer* resetWait_ = nullptr;
    // Counts the resets asked for, so that the answer to an earlier one given up is not taken for the
    // last one's.
    uint32_t resetSerial_ = 0;
};

} // namespace rudavi
