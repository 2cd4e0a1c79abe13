#include "console/TFacilidades.h"

#include "config/PabxConfig.h"
#include "config/Prompts.h"
#include "console/ConsoleHost.h"
#include "console/FacilityClock.h"
#include "console/FacilityCodes.h"
#include "console/FacilityQueue.h"
#include "console/FacilityTargets.h"
#include "console/MessageDialog.h"
#include "console/TDataHora.h"
#include "link/LinkNotices.h"
#include "link/PabxCommands.h"
#include "link/PabxFrame.h"
#include "link/PabxLink.h"
#include "link/StateTables.h"
#include "link/StatusEvents.h"
#include "widgets/ButtonRow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <tuple>

// lang-texts: Facilidades 0..3, 5..74, 76..78, 81..83, GMss 1..3, Senha 5, 12..14, DHora 3

namespace rudavi {

Q_LOGGING_CATEGORY(lcFacilities, "rudavi.console.facilities")

namespace {

// The wake-up kind set up by phone: the console takes its line and sends no time.
constexpr int kWakeUpByPhone = 3;
// The model without a mailbox and without the busy and help treatments.
// The reply tags this window leaves: a programming result shown as a box (2), the end of a mailbox or
// greeting call (5), and the follow-me and divert, whose refusal also resets the target (7, 8).
constexpr uint32_t kReplyTagProgramming = 2;
constexpr uint32_t kReplyTagPasswordChange = 3; // the password change dialog's (its own accepted text)
constexpr uint32_t kReplyTagHookOff = 5;
constexpr uint32_t kReplyTagFollowMe = 7;
constexpr uint32_t kReplyTagDivert = 8;
// A facility result: ')' accepted; 26 also ends a mailbox or greeting call.
constexpr uint8_t kResultAccepted = ')';
constexpr uint8_t kResultCallEnded = 26;
// Bit of an extension's flag bits: the extension is locked with its password.
constexpr uint16_t kLockedFlag = 0x10;
// Bit of an extension's flag bits in the state table: the extension is marked absent.
constexpr uint16_t kAbsentFlag = 0x8;

} // namespace

TFacilidades::TFacilidades(ConsoleHost& host, QueueSource queue, Texts texts, Prompts& prompts,
                           LinkNotices& notices, QWidget* parent)
    : QDialog(parent), host_(host), queue_(std::move(queue)), texts_(std::move(texts)), prompts_(prompts),
      notices_(notices) {
    setObjectName(QStringLiteral("Facilidades"));
    SetClockWaitTimer(nullptr);
    SetResetWaitTimer(nullptr);
    PageControl1 = new QTabWidget(this);
    TabSheet1 = new QWidget;
    TabSheet2 = new QWidget;
    TabSheet3 = new QWidget;
    PageControl1->addTab(TabSheet1, QString());
    PageControl1->addTab(TabSheet2, QString());
    PageControl1->addTab(TabSheet3, QString());
    BuildOperatorPage();
    BuildExtensionPage();
    BuildMailboxPage();

    Button1 = new QPushButton(this);
    Button1->setDefault(true);
    Button2 = new QPushButton(this);
    Button3 = new QPushButton(this);
    connect(Button1, &QPushButton::clicked, this, [this] {
        // A refused entry keeps the window open for the operator to correct it.
        if (ApplyPage()) close();
    });
    connect(Button2, &QPushButton::clicked, this, [this] { close(); });
    connect(Button3, &QPushButton::clicked, this, [this] { ApplyPage(); });
    auto* buttons = ButtonRow({Button1, Button2, Button3});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);

    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    const std::pair<QPushButton*, void (TFacilidades::*)()> clicks[] = {
        {Breset, &TFacilidades::BresetClick},         {Bmendef, &TFacilidades::BmendefClick},
        {Bdata, &TFacilidades::BdataClick},           {Bativa, &TFacilidades::BativaClick},
        {Bdesativa, &TFacilidades::BdesativaClick},   {Bteste, &TFacilidades::BtesteClick},
        {Brechama, &TFacilidades::BrechamaClick},     {Bhora, &TFacilidades::BhoraClick},
        {Bouve, &TFacilidades::BouveClick},           {Bremove, &TFacilidades::BremoveClick},
        {Bgancho, &TFacilidades::BganchoClick},       {Bouvesaud, &TFacilidades::BouvesaudClick},
        {Bgravasaud, &TFacilidades::BgravasaudClick}, {Bremovesaud, &TFacilidades::BremovesaudClick},
        {Bsogancho, &TFacilidades::BsoganchoClick},   {Bsggancho, &TFacilidades::BsgganchoClick},
    };
    for (auto [button, handler] : clicks)
        connect(button, &QPushButton::clicked, this, [this, handler = handler] { (this->*handler)(); });
    const std::tuple<QPushButton*, FacilityDialog, bool> dialogs[] = {
        {Bsenhamodem, FacilityDialog::ModemPassword, true},
        {Bcadeado, FacilityDialog::ExtensionLock, true},
        {Baltera, FacilityDialog::ProgrammingPasswordChange, false},
        {Btelefone, FacilityDialog::OperatorMessage, true},
        {Bintmus, FacilityDialog::HoldMusicMessage, true},
        {Bscaltera, FacilityDialog::LockPasswordChange, false},
        {Brammovel, FacilityDialog::MobileExtension, false},
        {Bsigameex, FacilityDialog::ExternalFollowMe, false},
        {Bguarda, FacilityDialog::AccountCodes, true},
    };
    for (auto [button, dialog, password] : dialogs)
        connect(button, &QPushButton::clicked, this,
                [this, dialog = dialog, password = password] { OpenFacilityDialog(dialog, password); });
    connect(Bscliga, &QPushButton::clicked, this, [this] { BsclickLock(true); });
    connect(Bscdesliga, &QPushButton::clicked, this, [this] { BsclickLock(false); });
}

TFacilidades::~TFacilidades() {
    if (clockWait_) clockWait_->OnTimer = nullptr;
    if (resetWait_) resetWait_->OnTimer = nullptr;
}

namespace {

// A wait's bound: `timer` (a test's) or the window's own takes the place of the one in `slot`, stopped,
// with the bound's interval and what it does when it passes.
void PlaceWaitTimer(IntervalTimer*& slot, IntervalTimer* timer, IntervalTimer& own, int intervalMs,
                    std::function<void()> passed) {
    if (slot) {
        slot->SetEnabled(false);
        slot->OnTimer = nullptr;
    }
    slot = timer ? timer : &own;
    slot->SetInterval(intervalMs);
    slot->SetEnabled(false);
    slot->OnTimer = std::move(passed);
}

} // namespace

void TFacilidades::SetResetWaitTimer(IntervalTimer* timer) {
    PlaceWaitTimer(resetWait_, timer, ownResetWait_, kResetAnswerLimitMs,
                   [this] { ResetAnswerLimitPassed(); });
}

void TFacilidades::SetClockWaitTimer(IntervalTimer* timer) {
    PlaceWaitTimer(clockWait_, timer, ownClockWait_, kClockReplyLimitMs, [this] { ClockReplyLimitPassed(); });
}

// lang-texts: Facilidades 91
void TFacilidades::ClockReplyLimitPassed() {
    clockWait_->SetEnabled(false);
    // A request the exchange never acknowledged would hold up every later command on the line.
    if (PabxLink* link = host_.CurrentLink()) link->WithdrawCommands({kCmdClockRequest});
    prompts_.Error(texts_(91, LangSection::Facilidades).arg(kClockReplyLimitMs / 1000),
                   QStringLiteral("Rudavi"));
}

void TFacilidades::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFacilidades::done(int result) {
    if (isVisible()) {
        // The results shown in a box (ShowFacilityResult): the window's own sends and its dialogs'.
        const PabxLink* link = host_.CurrentLink();
        const uint32_t tag = link ? link->FacilityReplyTag() : 0;
        closedBeforeResult_ = tag == kReplyTagProgramming || tag == kReplyTagPasswordChange ||
                              tag == kReplyTagFollowMe || tag == kReplyTagDivert;
    }
    QDialog::done(result);
}

int TFacilidades::OwnStation() const {
    PabxLink* link = host_.CurrentLink();
    return link ? link->OwnAddress() : -1;
}

bool TFacilidades::PageVisible(int page) const {
    return PageControl1->isTabVisible(page);
}

void TFacilidades::FormShow() {
    loading_ = true;
    SetCaptions();
    const PabxConfig& config = host_.Config();
    const bool model72 = IsModel72(config.Model());
    const int own = OwnStation();

    // The marks, a close left waiting and a result awaited from the last showing are forgotten.
    marks_ = ChangeMarks{};
    closedBeforeResult_ = false;
    queue_().WindowShown();
    operator_ = own >= 0 && config.ExtensionCode(own) == 0;
    const bool attendant = own >= 0 && config.IsActiveTrunkGroupAttendant(own);
    const bool operatorOrAttendant = operator_ || attendant;

    // Page visibility and the active page change together: no load until both are settled.
    const QSignalBlocker blocker(PageControl1);
    for (QWidget* w : {static_cast<QWidget*>(Bmendef), static_cast<QWidget*>(RBmens),
                       static_cast<QWidget*>(RBtom), static_cast<QWidget*>(Bhora)})
        w->setEnabled(!model72);
    Bsenhamodem->setEnabled(operator_);
    Baltera->setEnabled(operator_);
    for (QWidget* w :
         std::initializer_list<QWidget*>{Breset, Bdata, RBdiurno, RBnoturno, RBautomatico, RBmanual, Bcadeado,
                                         RBativa, RBdesativa, Ldpn, Lnpd, EBdpn, EBnpd, Bteste})
        w->setEnabled(operator_);
    Bmendef->setEnabled(operator_ && !model72);
    if (model72) {
        PageControl1->setTabVisible(kMailboxPage, false);
        RBcxp->setEnabled(false);
        RBesp->setEnabled(false);
    } else {
        // The operator position has no mailbox of its own.
        PageControl1->setTabVisible(kMailboxPage, !operator_);
        RBcxp->setEnabled(!operator_);
        RBesp->setEnabled(!operator_);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{RBdramal, RBdgrupo, EBdesvio, RBsramal, RBsgrupo,
                                                      EBsigame, Bsigameex, RBpresente, RBausente})
        w->setEnabled(operatorOrAttendant);
    Bguarda->setEnabled(operator_);
    // Anyone may use these when their dialogs are in the program.
    for (QPushButton* b : {Btelefone, Bintmus, Bscaltera, Brammovel}) b->setEnabled(true);
    // A button whose dialog is not in the program yet stays disabled.
    const std::pair<QPushButton*, FacilityDialog> dialogButtons[] = {
        {Bsenhamodem, FacilityDialog::ModemPassword},
        {Bcadeado, FacilityDialog::ExtensionLock},
        {Baltera, FacilityDialog::ProgrammingPasswordChange},
        {Btelefone, FacilityDialog::OperatorMessage},
        {Bintmus, FacilityDialog::HoldMusicMessage},
        {Bscaltera, FacilityDialog::LockPasswordChange},
        {Brammovel, FacilityDialog::MobileExtension},
        {Bsigameex, FacilityDialog::ExternalFollowMe},
        {Bguarda, FacilityDialog::AccountCodes},
    };
    for (auto [button, dialog] : dialogButtons)
        if (!DialogAvailable(dialog)) button->setEnabled(false);

    // A divert or follow-me to an extension is shown again as the number dialled now (the first digit's
    // renumbering may have changed since).
    for (auto [kind, combo] : {std::pair{RBdramal, EBdesvio}, std::pair{RBsramal, EBsigame}}) {
        if (!kind->isChecked()) continue;
        const uint8_t slot = config.FindExtensionSlot(combo->currentText());
        FillExtensionTargets(combo);
        combo->setEditText(slot == 255 ? combo->itemText(0) : config.ExtensionNumberText(slot));
    }

    PageControl1->setTabVisible(kOperatorPage, operatorOrAttendant);
    PageControl1->setCurrentIndex(operatorOrAttendant ? kOperatorPage : kExtensionPage);
    loading_ = false;
    PageControl1Change();
}

void TFacilidades::PageControl1Change() {
    switch (PageControl1->currentIndex()) {
    case kOperatorPage:
        LoadOperatorPage();
        break;
    case kExtensionPage:
        LoadExtensionPage();
        break;
    default:
        break;
    }
}

void TFacilidades::LoadOperatorPage() {
    const bool wasLoading = std::exchange(loading_, true);
    const PabxConfig& config = host_.Config();
    (config.IsNightService() ? RBnoturno : RBdiurno)->setChecked(true);
    const bool automatic = config.GetAutoServiceMode() != 0;
    (automatic ? RBautomatico : RBmanual)->setChecked(true);
    EnableSwitchTimes(automatic && operator_);
    EBdpn->setText(config.GetDayToNightTimeText());
    EBnpd->setText(config.GetNightToDayTimeText());
    (config.IsTrexecOn() ? RBativa : RBdesativa)->setChecked(true);
    (operator_ ? Breset : Bativa)->setFocus();
    loading_ = wasLoading;
}

void TFacilidades::LoadExtensionPage() {
    const bool wasLoading = std::exchange(loading_, true);
    CBdespertador->setCurrentIndex(0);
    EBdespertador->setEnabled(false);
    if (!operator_) {
        if (!RBdramal->isChecked() && !RBdgrupo->isChecked()) RBdramal->setChecked(true);
        if (!RBsramal->isChecked() && !RBsgrupo->isChecked()) RBsramal->setChecked(true);
    }
    const int own = OwnStation();
    const uint8_t code = own >= 0 ? host_.Config().ExtensionCode(own) : 255;
    bool absent = false;
    if (code < StateTables::kExtensionCodes)
        absent = (host_.Tables().ExtensionStateTable[code].flags & kAbsentFlag) != 0;
    (absent ? RBausente : RBpresente)->setChecked(true);
    loading_ = wasLoading;
}

bool TFacilidades::ApplyPage() {
    switch (PageControl1->currentIndex()) {
    case kOperatorPage:
        return ApplyOperatorPage();
    case kExtensionPage:
        return ApplyExtensionPage();
    default:
        return true;
    }
}

bool TFacilidades::ApplyOperatorPage() {
    PabxConfig& config = host_.Config();
    if (operator_) {
        // The switch times go into the image only as real times of day: a half-typed field or the
        // "99:99" that the exchange shows for "no switch" would be stored as it is. A time the operator
        // did not touch is left as the image holds it.
        const std::optional<QTime> dayToNight = ParseHourMinute(EBdpn->text());
        const std::optional<QTime> nightToDay = ParseHourMinute(EBnpd->text());
        if (marks_.times && (!dayToNight || !nightToDay)) {
            Refuse(texts_(3, LangSection::DHora), dayToNight ? EBnpd : EBdpn);
            return false;
        }
        if (marks_.mode) {
            marks_.mode = false;
            marks_.service = false;
            if (RBautomatico->isChecked()) {
                DisarmConfigChangePrompt();
                QueueFacility(kFacilityNightService, QStringLiteral("2"));
                config.SetAutoServiceMode(1);
            } else {
                // Leaving the automatic mode: the service the operator sees is sent as the fixed one.
                marks_.service = true;
                config.SetAutoServiceMode(0);
            }
        }
        if (marks_.service) {
            marks_.service = false;
            DisarmConfigChangePrompt();
            QueueFacility(kFacilityNightService,
                          RBnoturno->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
            config.SetNightService(RBnoturno->isChecked() ? 1 : 0);
        }
        if (dayToNight && nightToDay) {
            config.SetDayToNightTime(EBdpn->text());
            config.SetNightToDayTime(EBnpd->text());
        }
        if (RBautomatico->isChecked() && marks_.times) {
            marks_.times = false;
            // The switch times live only in the image: the exchange learns them with the whole image.
            if (prompts_.Question(texts_(71, LangSection::Facilidades), QStringLiteral("Rudavi")) &&
                host_.AskPassword(0) && StartE2promWrite)
                StartE2promWrite();
        }
        if (marks_.trexec) {
            marks_.trexec = false;
            DisarmConfigChangePrompt();
            QueueFacility(kFacilityExecutiveTrunk,
                          RBativa->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
            config.SetTrexec(RBativa->isChecked() ? 1 : 0);
        }
    }
    if (marks_.attendance) {
        marks_.attendance = false;
        DisarmConfigChangePrompt();
        QueueFacility(kFacilityCompulsoryAttendance,
                      RBcom->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    }
    return true;
}

bool TFacilidades::ApplyExtensionPage() {
    const PabxConfig& config = host_.Config();
    const TargetKind divertKind = RBdgrupo->isChecked() ? TargetKind::Group : TargetKind::Extension;
    const TargetKind followMeKind = RBsgrupo->isChecked() ? TargetKind::Group : TargetKind::Extension;
    // Everything is checked before anything is sent.
    if (const int refusal = RefuseTarget(config, divertKind, EBdesvio->currentText())) {
        Refuse(texts_(refusal, LangSection::Facilidades), EBdesvio);
        return false;
    }
    if (const int refusal = RefuseTarget(config, followMeKind, EBsigame->currentText())) {
        Refuse(texts_(refusal, LangSection::Facilidades), EBsigame);
        return false;
    }
    if (!IsNoTarget(EBtransb->currentText())) {
        if (const int refusal = RefuseOverflow(EBtransb->currentText())) {
            Refuse(texts_(refusal, LangSection::Facilidades), EBtransb);
            return false;
        }
    }
    const int wakeUpKind = CBdespertador->currentIndex();
    // Only the kinds "once" and "every day" ring at a time: they cannot go without one. Every kind but
    // the one set up by phone tells the exchange the time the field holds, also "switched off".
    const bool wakeUpTimed = wakeUpKind == 1 || wakeUpKind == 2;
    const std::optional<QTime> wakeUpTime = ParseHourMinute(EBdespertador->text());
    if (marks_.wakeUp && wakeUpTimed && !wakeUpTime) {
        Refuse(texts_(3, LangSection::DHora), EBdespertador);
        return false;
    }

    if (marks_.wakeUp) {
        marks_.wakeUp = false;
        if (wakeUpKind != kWakeUpByPhone && wakeUpTime)
            QueueFacility(kFacilityWakeUpTime, wakeUpTime->toString(QStringLiteral("hhmm")));
        if (wakeUpKind == kWakeUpByPhone) {
            // Kind 3 is set up by phone: the console takes its line for it.
            queue_().QueueFacilityCommand(kCmdHook, QByteArray(1, char(1)), 0);
            host_.SetHookState(1);
        }
        QueueFacility(kFacilityWakeUpKind, QString::number(wakeUpKind));
    }
    if (marks_.divert) {
        // A hunt-group target without a group sends nothing: the exchange has no number for it (the
        // list's first item would be group 0, not a cancel). An empty extension shows as "---".
        const std::optional<QString> digits = TargetDigits(divertKind, EBdesvio->currentText());
        if (divertKind == TargetKind::Extension && EBdesvio->currentText().isEmpty())
            EBdesvio->setEditText(EBdesvio->itemText(0));
        if (digits) queue_().QueueFacilityCommand(kCmdFacility, DivertData(*digits), kReplyTagDivert);
        marks_.divert = false;
    }
    if (marks_.followMe) {
        const std::optional<QString> digits = TargetDigits(followMeKind, EBsigame->currentText());
        if (followMeKind == TargetKind::Extension && EBsigame->currentText().isEmpty())
            EBsigame->setEditText(EBsigame->itemText(0));
        if (digits) queue_().QueueFacilityCommand(kCmdFacility, FollowMeData(*digits), kReplyTagFollowMe);
        marks_.followMe = false;
    }
    if (marks_.overflow && !IsNoTarget(EBtransb->currentText())) {
        marks_.overflow = false;
        QueueFacility(kFacilityOverflow, EBtransb->currentText());
    }
    if (marks_.presence) {
        marks_.presence = false;
        QueueFacility(kFacilityAbsent, RBausente->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    }
    if (marks_.busy && !IsModel72(config.Model())) {
        marks_.busy = false;
        QueueFacility(kFacilityBusyRecall, RBesp->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    }
    if (marks_.help) {
        marks_.help = false;
        QueueFacility(kFacilityHelpTreatment,
                      RBmens->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    }
    return true;
}

void TFacilidades::ShowFacilityResult(uint8_t result, uint32_t kind) {
    if (PabxLink* link = host_.CurrentLink()) link->ForgetFacilityReply();
    const bool closedBefore = std::exchange(closedBeforeResult_, false);
    const QString caption = QStringLiteral("Rudavi");
    if (result == kResultAccepted) {
        // Taken after the operator closed the window: a box now would come out of nowhere.
        if (closedBefore) return;
        notices_.ShowInformation(kind == 3 ? texts_(14, LangSection::Senha) : texts_(12, LangSection::Senha),
                                 caption);
        return;
    }
    notices_.ShowError(texts_(13, LangSection::Senha), caption);
    // A refused target is gone from the exchange: the window shows "no target" again.
    const bool wasLoading = std::exchange(loading_, true);
    if (kind == kReplyTagFollowMe) {
        RBsramal->setChecked(true);
        FillExtensionTargets(EBsigame);
    } else if (kind == kReplyTagDivert) {
        RBdramal->setChecked(true);
        FillExtensionTargets(EBdesvio);
    }
    loading_ = wasLoading;
}

void TFacilidades::OnFacilityData(const QByteArray& data) {
    const std::optional<QDateTime> time = ExchangeClockTime(data, Now ? Now() : QDateTime::currentDateTime());
    if (!time) {
        qCWarning(lcFacilities) << "clock report of" << data.size() << "bytes ignored: the clock needs"
                                << kClockReportSize;
        return;
    }
    clockWait_->SetEnabled(false);
    // The receive path finishes its frame first; the dialog opens from the event loop.
    QMetaObject::invokeMethod(
        this, [this, t = *time] { OpenClockDialog(t); }, Qt::QueuedConnection);
}

void TFacilidades::OpenClockDialog(const QDateTime& time) {
    TDataHora dialog(texts_, prompts_, this);
    dialog.Value = time;
    const int result = RunModal ? RunModal(dialog) : dialog.exec();
    if (result != QDialog::Accepted) return;
    PabxLink* link = host_.CurrentLink();
    SendToPabx(link, kCmdFacility, ClockSettingData(dialog.Value));
    if (link) link->ExpectFacilityReply(kReplyTagProgramming);
    // A result awaited now, whether the window shows or not.
    closedBeforeResult_ = false;
}

void TFacilidades::SendHookOff(uint8_t result) {
    // The exchange ends a mailbox or greeting call with ')' or 26; anything else leaves the call (and
    // the reply tag) as they are.
    if (result != kResultAccepted && result != kResultCallEnded) return;
    for (QPushButton* b : {Bgancho, Bsogancho, Bsggancho}) b->setVisible(false);
    for (QPushButton* b : {Bouve, Bouvesaud, Bgravasaud}) b->setVisible(true);
    Bouvesaud->setEnabled(true);
    Bgravasaud->setEnabled(true);
    if (PabxLink* link = host_.CurrentLink()) link->ForgetFacilityReply();
    QueueHook(0);
}

void TFacilidades::CheckFacilityButton(FacilityButton button) {
    QRadioButton* target = nullptr;
    switch (button) {
    case FacilityButton::RBausente:
        target = RBausente;
        break;
    case FacilityButton::RBpresente:
        target = RBpresente;
        break;
    case FacilityButton::RBautomatico:
        target = RBautomatico;
        break;
    case FacilityButton::RBmanual:
        target = RBmanual;
        break;
    case FacilityButton::RBnoturno:
        target = RBnoturno;
        break;
    case FacilityButton::RBdiurno:
        target = RBdiurno;
        break;
    case FacilityButton::RBativa:
        target = RBativa;
        break;
    case FacilityButton::RBdesativa:
        target = RBdesativa;
        break;
    case FacilityButton::RBcom:
        target = RBcom;
        break;
    case FacilityButton::RBsem:
        target = RBsem;
        break;
    case FacilityButton::RBesp:
        target = RBesp;
        break;
    case FacilityButton::RBcxp:
        target = RBcxp;
        break;
    case FacilityButton::RBmens:
        target = RBmens;
        break;
    case FacilityButton::RBtom:
        target = RBtom;
        break;
    }
    if (!target) return;
    const bool wasLoading = std::exchange(loading_, true);
    // Each pair shares its group box: checking one clears the other.
    target->setChecked(true);
    loading_ = wasLoading;
}

void TFacilidades::SetWakeUpKind(int index) {
    if (index < 0 || index >= CBdespertador->count()) return;
    const bool wasLoading = std::exchange(loading_, true);
    CBdespertador->setCurrentIndex(index);
    EBdespertador->setEnabled(index == 1 || index == 2);
    loading_ = wasLoading;
}

void TFacilidades::SetWakeUpTime(const QString& text) {
    const bool wasLoading = std::exchange(loading_, true);
    EBdespertador->setText(text);
    loading_ = wasLoading;
}

void TFacilidades::SetTransferText(const QString& text) {
    const bool wasLoading = std::exchange(loading_, true);
    EBtransb->setEditText(text);
    loading_ = wasLoading;
}

void TFacilidades::BresetClick() {
    if (!prompts_.Question(texts_(72, LangSection::Facilidades), QStringLiteral("Rudavi"))) return;
    // Said done once the exchange has taken the frame, not when it is queued.
    const uint32_t serial = ++resetSerial_;
    QPointer<TFacilidades> window(this);
    queue_().QueueFacilityCommand(kCmdFacility, QByteArray(1, static_cast<char>(kFacilityReset)), 0,
                                  [window, serial](uint8_t code) {
                                      if (window && window->resetSerial_ == serial)
                                          window->OnResetAnswered(code);
                                  });
    resetWait_->SetEnabled(false);
    resetWait_->SetEnabled(true);
}

void TFacilidades::LinkClosed() {
    clockWait_->SetEnabled(false);
    resetWait_->SetEnabled(false);
    ++resetSerial_;
    if (isVisible()) close();
}

// lang-texts: Facilidades 73, 92, 93
void TFacilidades::OnResetAnswered(uint8_t code) {
    if (!resetWait_->Enabled()) return; // given up already
    resetWait_->SetEnabled(false);
    // From inside the byte-receive path: the box is opened from the event loop.
    if (code == kLinkAck)
        notices_.ShowInformation(texts_(73, LangSection::Facilidades), QStringLiteral("Rudavi"));
    else
        notices_.ShowError(texts_(93, LangSection::Facilidades), QStringLiteral("Rudavi"));
}

void TFacilidades::ResetAnswerLimitPassed() {
    resetWait_->SetEnabled(false);
    ++resetSerial_;
    // A request the exchange never acknowledged would hold up every later command on the line.
    if (PabxLink* link = host_.CurrentLink())
        link->WithdrawQueuedCommand(kCmdFacility, QByteArray(1, static_cast<char>(kFacilityReset)));
    prompts_.Error(texts_(92, LangSection::Facilidades).arg(kResetAnswerLimitMs / 1000),
                   QStringLiteral("Rudavi"));
}

void TFacilidades::BmendefClick() {
    if (host_.AskPassword(0)) QueueFacilityCode(kFacilityDefaultMessages, kReplyTagProgramming);
}

void TFacilidades::BdataClick() {
    // The exchange answers with its clock (command 22), which opens the clock dialog.
    if (!host_.AskPassword(0)) return;
    queue_().QueueFacilityCommand(kCmdClockRequest, QByteArray(), 0);
    clockWait_->SetEnabled(false);
    clockWait_->SetEnabled(true);
}

void TFacilidades::BativaClick() {
    host_.AskPassword(0);
}

void TFacilidades::BdesativaClick() {
    QueueFacility(kFacilityPassword, QStringLiteral("0"), kReplyTagProgramming);
}

void TFacilidades::BtesteClick() {
    if (host_.AskPassword(0)) QueueDial(QStringLiteral("*90"), false, 0);
    // The test call, made or not, leaves the line free.
    QueueHook(0);
}

void TFacilidades::BrechamaClick() {
    QueueFacilityCode(kFacilityRecall, kReplyTagProgramming);
}

void TFacilidades::BsclickLock(bool lock) {
    // The exchange checks the extension's password (mode 1 locks, 2 unlocks); the lock is kept in the
    // extension's flag bits and drawn in its cell.
    if (!host_.AskPassword(lock ? 1 : 2)) return;
    const int own = OwnStation();
    const uint8_t code = own >= 0 ? host_.Config().ExtensionCode(own) : 255;
    if (code >= StateTables::kExtensionCodes) return;
    uint16_t& flags = host_.Tables().ExtensionStateTable[code].flags;
    flags = lock ? (flags | kLockedFlag) : (flags & ~kLockedFlag);
    if (status_) status_->RecomputeExtensionState(*host_.CurrentLink(), code);
}

void TFacilidades::BhoraClick() {
    QueueHook(1);
    QueueFacility(kFacilityWakeUpKind, QStringLiteral("4"));
}

void TFacilidades::BouveClick() {
    QueueHook(1);
    Bouve->setVisible(false);
    Bgancho->setVisible(true);
    QueueDial(QStringLiteral("#1"), false, kReplyTagHookOff);
}

void TFacilidades::BremoveClick() {
    QueueDial(QStringLiteral("0"), true, kReplyTagHookOff);
}

void TFacilidades::BganchoClick() {
    QueueHook(0, kReplyTagHookOff);
    Bgancho->setVisible(false);
    Bouve->setVisible(true);
}

void TFacilidades::BouvesaudClick() {
    QueueHook(1);
    Bouvesaud->setVisible(false);
    Bsogancho->setVisible(true);
    Bgravasaud->setEnabled(false);
    QueueDial(QStringLiteral("#22"), false, kReplyTagHookOff);
}

void TFacilidades::BgravasaudClick() {
    QueueHook(1);
    Bgravasaud->setVisible(false);
    Bsggancho->setVisible(true);
    Bouvesaud->setEnabled(false);
    QueueDial(QStringLiteral("#21"), false, kReplyTagHookOff);
}

void TFacilidades::BremovesaudClick() {
    QueueHook(1);
    QueueDial(QStringLiteral("#20"), false, kReplyTagHookOff);
}

void TFacilidades::OnMensagemReply(uint8_t result) {
    // A result that comes after the dialog closed has nobody to tell.
    if (messageDialog_) messageDialog_->OnPabxReply(result);
}

void TFacilidades::BsoganchoClick() {
    QueueHook(0);
    Bsogancho->setVisible(false);
    Bouvesaud->setVisible(true);
    Bgravasaud->setEnabled(true);
}

void TFacilidades::BsgganchoClick() {
    QueueHook(0);
    Bsggancho->setVisible(false);
    Bgravasaud->setVisible(true);
    Bouvesaud->setEnabled(true);
}

void TFacilidades::OpenFacilityDialog(FacilityDialog dialog, bool password) {
    if (!DialogAvailable(dialog)) return;
    if (password && !host_.AskPassword(0)) return;
    OpenDialog(dialog);
}

void TFacilidades::QueueHook(uint8_t offHook, uint32_t tag) {
    queue_().QueueFacilityCommand(kCmdHook, QByteArray(1, static_cast<char>(offHook)), tag);
    // The hook state is 1 while the line is taken.
    host_.SetHookState(offHook);
}

void TFacilidades::QueueDial(const QString& digits, bool renumber, uint32_t tag) {
    queue_().QueueFacilityCommand(kCmdDial, host_.Config().PackDigits(digits, renumber), tag);
}

void TFacilidades::QueueFacility(uint8_t subCode, const QString& digits, uint32_t tag) {
    queue_().QueueFacilityCommand(
        kCmdFacility, QByteArray(1, static_cast<char>(subCode)) + PabxConfig::PackDigitsSplit(digits), tag);
}

void TFacilidades::QueueFacilityCode(uint8_t subCode, uint32_t tag) {
    queue_().QueueFacilityCommand(kCmdFacility, QByteArray(1, static_cast<char>(subCode)), tag);
}

void TFacilidades::DisarmConfigChangePrompt() {
    if (PabxLink* link = host_.CurrentLink()) link->MarkImageStale();
}

void TFacilidades::Refuse(const QString& text, QWidget* field) {
    prompts_.Error(text, texts_(5, LangSection::Senha));
    field->setFocus();
}

void TFacilidades::FillExtensionTargets(QComboBox* combo) {
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->lineEdit()->setMaxLength(3);
    combo->addItems(ExtensionTargetItems(host_.Config()));
    combo->setCurrentIndex(0);
}

void TFacilidades::FillGroupTargets(QComboBox* combo) {
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->lineEdit()->setMaxLength(2);
    combo->addItems(GroupTargetItems(host_.Config()));
    combo->setCurrentIndex(0);
}

void TFacilidades::FilterComboDigits(QComboBox* combo) {
    QLineEdit* edit = combo->lineEdit();
    // The list's "no target" item is picked, not typed: it stays as it is.
    if (combo->findText(edit->text(), Qt::MatchExactly) >= 0) return;
    int cursor = edit->cursorPosition();
    const QString digits = KeepDigits(edit->text(), cursor);
    if (digits == edit->text()) return;
    const QSignalBlocker blocker(combo);
    edit->setText(digits);
    edit->setCursorPosition(cursor);
}

void TFacilidades::EnableSwitchTimes(bool enabled) {
    for (QWidget* w : std::initializer_list<QWidget*>{Ldpn, Lnpd, EBdpn, EBnpd}) w->setEnabled(enabled);
}

void TFacilidades::Mark(bool ChangeMarks::*mark) {
    if (!loading_) marks_.*mark = true;
}

} // namespace rudavi
