#include "billing/CallAccountingService.h"

#include "billing/BillingChooser.h"
#include "billing/BillingFiles.h"
#include "billing/BillingMonthNames.h"
#include "billing/BillingTableCopy.h"
#include "billing/CallRecordLog.h"
#include "billing/OlderImportStaging.h"
#include "billing/TBilhetagem.h"
#include "billing/TChBilhet.h"
#include "billing/TFiltroBilhet.h"
#include "billing/TFiltroData.h"
#include "billing/TImportBil.h"
#include "billing/TLigacoes.h"
#include "config/Prompts.h"
#include "link/ConsoleNetwork.h"
#include "link/DescriptorBudget.h"
#include "link/LinkHost.h"
#include "link/NetMessageTypes.h"
#include "link/PabxDispatcher.h"
#include "link/PabxLink.h"
#include "link/ShellServices.h"
#include "settings/DurableAppend.h"
#include "settings/ProgramName.h"
#include "settings/StationSettings.h"
#include "settings/TIniFile.h"

#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPrintDialog>
#include <QPrinter>
#include <cerrno>
#include <iterator>
#include <sys/resource.h>
#include <utility>

namespace rudavi {

namespace {
Q_LOGGING_CATEGORY(lcBilling, "rudavi.billing")
Q_LOGGING_CATEGORY(lcBillingQuery, "rudavi.billing.query")

// The captions of the main window's menus, in the language file's [Menu] section: File, its Import
// submenu and the older billing's import in it; Operate and its closing of the link.
constexpr int kMenuFile = 0;
constexpr int kMenuImport = 94;
constexpr int kMenuOlderBilling = 104;
constexpr int kMenuOperate = 32;
constexpr int kMenuCloseLink = 18;
} // namespace

CallAccountingService::CallAccountingService(Parts parts)
    : parts_(std::move(parts)), fileChecks_(std::move(parts_.pageReader)) {
    bilheteT_.SetDatabase(&dbBilhete_);
    bilheteQuery_.SetDatabase(&dbBilhete_);
    cTable_.SetDatabase(&cDatabase_);
    cQuery_.SetDatabase(&cDatabase_);
    cQuery_.SetSortedByLine(0, QStringLiteral("[DATA] ASC"));
    CallAccountingHost host{
        .Now = [] { return QDateTime::currentDateTime(); },
        .LongMonthName =
            [this](int month) {
                return LanguageMonthName(parts_.lang.IsOpen() ? parts_.lang.LocaleName() : QString(), month);
            },
        .ModemMode = [this] { return linkHost_ && linkHost_->ModemMode(); },
        .RemoteIdByte = [this] { return dispatcher_ ? dispatcher_->Command51Byte() : 255u; },
        // lang-texts: Bilhetagem 21
        .Text = [this](int number) { return BillingText(number); },
        // The receive path goes on at once; the indication is drawn from the event loop.
        .ShowFailure =
            [this](int failures, bool logged) {
                QMetaObject::invokeMethod(
                    this, [this, failures, logged] { ShowCallRecordFailures(failures, logged); },
                    Qt::QueuedConnection);
            },
        .ErrorOutput = {},
        // Both from inside the byte-receive path: the check and the box come from the event loop.
        .CheckAgain =
            [this](const QString& fileName) {
                QMetaObject::invokeMethod(
                    this, [this, fileName] { CheckYearFileAgain(fileName); }, Qt::QueuedConnection);
            },
        .NameDamaged =
            [this](const QString& fileName) {
                QMetaObject::invokeMethod(
                    this,
                    [this, fileName] {
                        NameDamagedBillingFiles(QStringList{fileName});
                        if (parts_.damageNamed) parts_.damageNamed();
                    },
                    Qt::QueuedConnection);
            },
    };
    capture_ = std::make_unique<CallRecordCapture>(parts_.config, parts_.settings, parts_.folder.Root(),
                                                   dbBilhete_, bilheteT_, parts_.clients, std::move(host));
    // The checks tell from the event loop: a damaged file is named in a box, and the chooser shows each
    // file's outcome as it comes.
    connect(&fileChecks_, &BillingFileChecks::DamageFound, this, [this] { NameFoundDamage(); });
    connect(&fileChecks_, &BillingFileChecks::Checked, this,
            [this](const QString& path, const BillingFileCheck& check) {
                ShowFileChecked(path, check);
                if (rechecks_.erase(path) > 0) YearFileChecked(QFileInfo(path).fileName(), check.state, true);
            });
}

// The chooser is a child of the main window: it goes here, before the window's other children.
CallAccountingService::~CallAccountingService() {
    StopBillingFileChecks();
}

QString CallAccountingService::BillingText(int number) const {
    return parts_.lang.IsOpen() ? parts_.lang.GetLangText(number, LangSection::Bilhetagem) : QString();
}

// lang-texts: GMss 145, Menu 0, 94, 104, 32, 18
QString CallAccountingService::NoBillingFileText() const {
    if (!parts_.lang.IsOpen()) return {};
    // A menu as the window shows it: its caption without the access-key mark.
    const auto menu = [this](int number) {
        return parts_.lang.GetLangText(number, LangSection::Menu).remove(u'&');
    };
    return parts_.lang.GetLangText(145, LangSection::GMss)
        .arg(menu(kMenuFile), menu(kMenuImport), menu(kMenuOlderBilling), menu(kMenuOperate),
             menu(kMenuCloseLink));
}

CallRecordOutcome CallAccountingService::OnCallRecord(PabxLink& link, const QByteArray& record) {
    return TakeCallRecord(link, record, nullptr);
}

CallRecordOutcome CallAccountingService::OnHeldCallRecord(PabxLink& link, const HeldCallRecord& record,
                                                          const HeldRecordsFile& spool) {
    const HeldLine line{spool.identity, record.spoolOffset};
    return TakeCallRecord(link, record.payload, &line);
}

CallRecordOutcome CallAccountingService::TakeCallRecord(PabxLink& link, const QByteArray& record,
                                                        const HeldLine* held) {
    // The files a record may go to: this year's serial and modem files. What the checks know of them
    // still holds after the program's own record, so that a file is not read whole again for each one.
    const QDate today = QDate::currentDate();
    const QString serial = parts_.folder.FilePath(BillingFileName(today, false));
    const QString modem = parts_.folder.FilePath(BillingFileName(today, true));
    const std::optional<BillingFileIdentity> serialBefore = BillingFileIdentity::Of(serial);
    const std::optional<BillingFileIdentity> modemBefore = BillingFileIdentity::Of(modem);
    // A thorough reading of either, which would hold the write up for seconds, waits for it.
    fileChecks_.GiveWay(serial);
    fileChecks_.GiveWay(modem);
    // The memory of the last record taken belongs to the link object it came on (a new one starts with
    // none).
    QByteArray lastBilhete = lastBilhete_.Of(link.Serial());
    const bool modemLink = linkHost_ && linkHost_->ModemMode();
    if (record != lastBilhete && !YearFileTakesRecords(modemLink ? modem : serial)) {
        lastOutcome_ = CallRecordOutcome::NotNow;
    } else {
        lastOutcome_ = capture_->OnCallRecord(lastBilhete, record, held);
        lastBilhete_.Keep(link.Serial(), lastBilhete);
    }
    fileChecks_.NoteOwnWrite(serial, serialBefore);
    fileChecks_.NoteOwnWrite(modem, modemBefore);
    // Whether records wait is known once the dispatcher has held or refused this one: drawn from the
    // event loop, once for a run of records.
    if (!waitingQueued_) {
        waitingQueued_ = true;
        QMetaObject::invokeMethod(
            this, [this] { ShowWaitingRecords(); }, Qt::QueuedConnection);
    }
    return lastOutcome_;
}

void CallAccountingService::KeepLastBilhete(PabxLink& link, const QByteArray& record) {
    lastBilhete_.Keep(link.Serial(), record);
}

bool CallAccountingService::YearFileTakesRecords(const QString& path) {
    // Nothing is stored, or the files are lent to the import, which writes them itself meanwhile.
    // A file called damaged is the capture's to hold (it has its pages read again when it changes).
    const QString name = QFileInfo(path).fileName();
    if (!parts_.settings.Bilhet || capture_->BillingFilesHeld() || capture_->CalledDamaged(name)) return true;
    // What the header says (missing, not ours, cut short, or not to be opened now) the capture finds out
    // and names itself, with the system's reason when the file cannot be opened.
    if (CheckBillingFileHeader(path)) return true;
    // Known as the program's own last write left it (the checks carry what they knew across it), or read
    // since; else its pages are queued to be read, and the records wait for the verdict.
    const BillingFileCheck check = fileChecks_.Look(path);
    if (check.state == BillingFileState::Checking) {
        if (yearFilesChecked_.insert(path).second)
            qCInfo(lcBilling).noquote()
                << "call records for" << path
                << "are held until its pages are read: it is not as the program left it";
        return false;
    }
    if (yearFilesChecked_.erase(path) > 0)
        qCInfo(lcBilling).noquote() << "the pages of" << path << "were read:"
                                    << (check.state == BillingFileState::Damaged ? "damaged"
                                                                                 : "it takes call records");
    // Its pages were found damaged: the capture writes nothing into it (the box comes with the checks'
    // news, or came).
    if (check.state == BillingFileState::Damaged && !capture_->CalledDamaged(name))
        capture_->CallDamaged(name);
    return true;
}

void CallAccountingService::StoreHeldCallRecords(PabxLink& link, std::vector<HeldCallRecord> records,
                                                 const HeldRecordsFile& spool,
                                                 std::function<void(const HeldRecordsStored&)> stored) {
    const bool modem = linkHost_ && linkHost_->ModemMode();
    const QString fileName = BillingFileName(QDate::currentDate(), modem);
    QByteArray lastBilhete = lastBilhete_.Of(link.Serial());
    if (records.empty() || heldJob_ || capture_->BillingFilesHeld() ||
        capture_->Fault() != StorageFault::None || capture_->TakesNothing(fileName) ||
        !YearFileTakesRecords(parts_.folder.FilePath(fileName)) ||
        !capture_->TakeLastStoredBeforeStart(lastBilhete)) {
        HeldRecordsStored alone;
        alone.oneByOne = !records.empty();
        stored(alone);
        return;
    }
    HeldRecordsWork work;
    work.records = std::move(records);
    work.spool = spool;
    work.folder = parts_.folder.Root();
    work.config = parts_.config;
    work.nightLabel = BillingText(kTextNightServiceLabel);
    work.store = parts_.settings.Bilhet;
    work.modem = modem;
    work.remoteIdByte = dispatcher_ ? dispatcher_->Command51Byte() : 255u;
    const QString locale = parts_.lang.IsOpen() ? parts_.lang.LocaleName() : QString();
    work.months.emplace([locale](int month) { return LanguageMonthName(locale, month); });
    work.fileName = fileName;
    work.lastBilhete = lastBilhete;
    heldPath_ = parts_.folder.FilePath(fileName);
    heldBefore_ = BillingFileIdentity::Of(heldPath_);
    fileChecks_.GiveWay(heldPath_);
    heldStored_ = std::move(stored);
    heldJob_ = std::make_unique<BackgroundJob>(
        [this, work = std::move(work)](BackgroundJob& job) { heldRun_ = StoreHeldRecords(work, job); });
    // Told from the event loop, on this object's thread.
    heldJob_->WhenEnded([this] {
        QMetaObject::invokeMethod(
            this, [this] { HeldRecordsRunEnded(); }, Qt::QueuedConnection);
    });
}

void CallAccountingService::HeldRecordsRunEnded() {
    if (!heldJob_) return;
    try {
        heldJob_->Finish();
    } catch (...) {
        heldRun_ = {};
        heldRun_.stored.oneByOne = true;
    }
    heldJob_.reset();
    const HeldRecordsRun run = std::exchange(heldRun_, {});
    // The program's own rows: the file's pages are not read again for them. A run that stored none
    // changed nothing, whatever the file's state says now (another program's change is read again).
    fileChecks_.NoteOwnWrite(heldPath_, run.rows > 0 ? heldBefore_ : BillingFileIdentity::Of(heldPath_));
    for (const QByteArray& line : run.lines) parts_.clients.BroadcastToBillingClients(line);
    if (run.stored.oneByOne)
        qCDebug(lcBilling).noquote() << "a held call record goes to the capture alone:" << run.why;
    // The status bar counts the held records down as the runs end.
    if (!waitingQueued_) {
        waitingQueued_ = true;
        QMetaObject::invokeMethod(
            this, [this] { ShowWaitingRecords(); }, Qt::QueuedConnection);
    }
    if (const auto stored = std::exchange(heldStored_, {})) stored(run.stored);
}

// lang-texts: Bilhetagem 59, 80, 81
void CallAccountingService::ShowWaitingRecords() {
    waitingQueued_ = false;
    if (!dispatcher_) return;
    const qsizetype held = static_cast<qsizetype>(dispatcher_->PendingBilhetes().size());
    const CallRecordSpool& spool = dispatcher_->Spool();
    const int spoolError = spool.LastAppendError();
    // The billing file could not take the last record and the spool could not hold it: the link refused
    // it, and the exchange keeps it and sends it again.
    const bool refused = lastOutcome_ == CallRecordOutcome::NotNow && spoolError != 0;
    // Why the held records wait, when the billing file refused them (not while the capture waits for the
    // configuration read, which is the usual start).
    const StorageFault heldFault = held > 0 ? capture_->Fault() : StorageFault::None;
    const StorageFault refusedFault = refused ? StorageFaultOfErrno(spoolError) : StorageFault::None;
    QStringList marks;
    if (held > 0)
        marks << (heldFault == StorageFault::None
                      ? BillingText(kTextRecordsWaiting).arg(held)
                      : BillingText(kTextRecordsWaitingFor).arg(held).arg(CauseText(heldFault)));
    if (refused) marks << BillingText(kTextRecordsRefusedFor).arg(CauseText(refusedFault));
    // A line each: side by side, the two run off the status bar of an ordinary window.
    if (parts_.showWaiting) parts_.showWaiting(marks.join(u'\n'));
    if (marks.isEmpty()) {
        causesTold_.clear();
        return;
    }
    if (refused) TellWaitingCause(refusedFault, spool.Path(), true);
    if (heldFault != StorageFault::None) TellWaitingCause(heldFault, capture_->FaultPath(), false);
}

// lang-texts: Bilhetagem 82..88
QString CallAccountingService::CauseText(StorageFault fault) const {
    // The words of each cause, in the order of StorageFault: none, a full disk, no permission, too many
    // open files, another program, the import, a damaged file, a write error.
    static constexpr int kCauseTexts[] = {0, 82, 83, 84, 85, 86, 87, 88};
    static_assert(std::size(kCauseTexts) == static_cast<size_t>(StorageFault::Other) + 1);
    const int number = kCauseTexts[static_cast<size_t>(fault)];
    return number == 0 ? QString() : BillingText(number);
}

// lang-texts: Bilhetagem 61, 89..91
void CallAccountingService::TellWaitingCause(StorageFault fault, const QString& path, bool refused) {
    // A lock or the import lets go by itself, and a damaged file has its own box; the others are the
    // operator's to mend, told once while records wait.
    if (fault != StorageFault::DiskFull && fault != StorageFault::NoPermission &&
        fault != StorageFault::TooManyFiles)
        return;
    if (!causesTold_.insert(fault).second) return;
    QString text;
    if (fault == StorageFault::DiskFull) {
        text = BillingText(kTextDiskFull).arg(QDir::toNativeSeparators(parts_.folder.Root()));
    } else if (fault == StorageFault::NoPermission) {
        const FileAccess access = AccessOf(path);
        text = BillingText(refused ? kTextNoPermissionRefused : kTextNoPermissionHeld)
                   .arg(QDir::toNativeSeparators(access.path), access.owner, access.mode, ProgramUserName())
                   .arg(WriteAccessCommand(access.path));
    } else {
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        text = BillingText(kTextTooManyFiles).arg(static_cast<qulonglong>(limit.rlim_cur));
    }
    // The box is a new window, whose drawing needs descriptors: with none left it would take the
    // program down with its display's connection. The few kept for it are let go until it is closed.
    const bool noneLeft = fault == StorageFault::TooManyFiles;
    if (noneLeft) LetDescriptorsGoForABox();
    parts_.prompts.Warning(text, kProgramCaption);
    if (noneLeft) KeepDescriptorsForABox();
}

void CallAccountingService::ShowCallRecordFailures(int failures, bool logged) {
    if (!logged) callRecordLogFailed_ = true;
    // lang-texts: Bilhetagem 50, 51
    const int text = callRecordLogFailed_ ? kTextRecordsNotLogged : kTextRecordsNotStored;
    if (parts_.showIndication) parts_.showIndication(BillingText(text).arg(failures));
}

void CallAccountingService::Notify(const QString& text) {
    if (startNoticesShown_)
        parts_.prompts.Warning(text, kProgramCaption);
    else
        startNotices_ << text;
}

void CallAccountingService::ShowStartNotices() {
    startNoticesShown_ = true;
    const QStringList notices = std::exchange(startNotices_, {});
    for (const QString& text : notices) parts_.prompts.Warning(text, kProgramCaption);
}

// lang-texts: Bilhetagem 54, 92, 93
bool CallAccountingService::NameHeldRecordsFile() {
    if (!dispatcher_) return false;
    const CallRecordSpool& spool = dispatcher_->Spool();
    const QString damaged = spool.DamagedCopy();
    if (!damaged.isEmpty()) Notify(BillingText(kTextDamagedSpool).arg(QDir::toNativeSeparators(damaged)));
    if (spool.ReadOnly() || spool.Unreadable()) {
        const FileAccess access = AccessOf(spool.Path());
        QString text =
            BillingText(spool.ReadOnly() ? kTextSpoolReadOnly : kTextSpoolUnreadable)
                .arg(QDir::toNativeSeparators(spool.Path()), access.owner, access.mode, ProgramUserName());
        if (spool.ReadOnly()) text = text.arg(dispatcher_->PendingBilhetes().size());
        Notify(text.arg(WriteAccessCommand(spool.Path())));
    }
    return !damaged.isEmpty() || spool.ReadOnly() || spool.Unreadable();
}

bool CallAccountingService::NameDamagedBillingFiles() {
    // The kind, the header and the size are read now (milliseconds); reading every page of years of
    // calls takes seconds, which the window does not wait for.
    const QStringList damaged = fileChecks_.LookAtFolder(parts_.folder.Root());
    NameDamagedBillingFiles(damaged);
    return !damaged.isEmpty();
}

void CallAccountingService::NameFoundDamage() {
    const QStringList names = fileChecks_.TakeDamaged();
    if (names.isEmpty()) return;
    NameDamagedBillingFiles(names);
    if (parts_.damageNamed) parts_.damageNamed();
}

void CallAccountingService::WaitForBillingFileChecks() {
    fileChecks_.Wait();
    NameFoundDamage();
}

void CallAccountingService::StopBillingFileChecks() {
    // What was found and not named yet is not named after the close either.
    fileChecks_.Stop();
    fileChecks_.TakeDamaged();
    rechecks_.clear();
}

QStringList CallAccountingService::ListBillingFiles() {
    return rudavi::ListBillingFiles(parts_.folder.Root(), fileChecks_);
}

void CallAccountingService::ShowFileChecked(const QString& path, const BillingFileCheck& check) {
    if (!chooser_ || !chooserListsOwnFiles_ ||
        QFileInfo(path).absolutePath() != QDir(parts_.folder.Root()).absolutePath())
        return;
    chooser_->FileChecked(QFileInfo(path).fileName(), check.state);
}

void CallAccountingService::CheckYearFileAgain(const QString& fileName) {
    const QString path = parts_.folder.FilePath(fileName);
    if (rechecks_.count(path) > 0) return; // read now; its verdict is on its way
    // Known at once when its pages were read in the state it is in now; else read on the checks' thread,
    // and the verdict comes to the event loop (Checked), which hands it to the capture.
    const BillingFileCheck check = fileChecks_.Look(path);
    if (check.state == BillingFileState::Checking)
        rechecks_.insert(path);
    else
        YearFileChecked(fileName, check.state, false);
}

void CallAccountingService::YearFileChecked(const QString& fileName, BillingFileState state, bool told) {
    if (state == BillingFileState::Damaged) {
        // Damaged still (a damaged copy restored): called damaged as it is now, and told - by the checks
        // themselves when its pages said so.
        if (told) {
            capture_->CallDamaged(fileName);
            return;
        }
        NameDamagedBillingFiles(QStringList{fileName});
        if (parts_.damageNamed) parts_.damageNamed();
        return;
    }
    capture_->FileChecked(fileName, state == BillingFileState::Sound);
}

// lang-texts: Bilhetagem 56, 57
void CallAccountingService::NameDamagedBillingFiles(const QStringList& names) {
    // A client station's list names the server station's files, which lie in no folder of this PC.
    const bool own = !AsksServerStation();
    const QDate today = QDate::currentDate();
    const QStringList recordFiles{BillingFileName(today, false), BillingFileName(today, true)};
    for (const QString& name : names) {
        // Nothing is written into it from now on.
        if (own) capture_->CallDamaged(name);
        QString text = BillingText(kTextDamagedBillingFile)
                           .arg(own ? QDir::toNativeSeparators(parts_.folder.FilePath(name)) : name);
        // The file the records of this year go to: they are not lost meanwhile, and the user is told where
        // they are.
        if (own && recordFiles.contains(name))
            text += QStringLiteral("\n\n") + BillingText(kTextDamagedFileTakesNone);
        Notify(text);
    }
}

void CallAccountingService::LogHeldCallRecords(qsizetype held) {
    if (held <= 0) return;
    // They stay held on the disk for the replay after the next start's configuration read; the log says
    // where they are.
    // lang-texts: Bilhetagem 55
    const QByteArray line = HeldCallRecordsLine(BillingText(kTextRecordsHeld), held);
    QString error;
    if (!AppendDurably(parts_.folder.FilePath(QStringLiteral("log.txt")), line, &error))
        qCWarning(lcBilling).noquote() << "log.txt not written:" << error;
    qCInfo(lcBilling) << held << "call records stay held for the next start";
}

// ---- the billing menu items ------------------------------------------------------------------------

TChBilhet& CallAccountingService::BillingChooser() {
    if (!chooser_) chooser_ = std::make_unique<TChBilhet>(*this, parts_.window);
    return *chooser_;
}

void CallAccountingService::ParseBillingChoice(const QString& entry) {
    BillingChooser().ParseBillingChoice(entry);
}

void CallAccountingService::consulta1Click() {
    StartBillingQuery('A', &CallAccountingService::OpenBillingQuery);
}

void CallAccountingService::Ligaes1Click() {
    StartBillingQuery('B', &CallAccountingService::OpenCallsQuery);
}

void CallAccountingService::StartBillingQuery(char request, void (CallAccountingService::*open)()) {
    BillingChooser().ClearAndClose();
    chooserListsOwnFiles_ = false;
    if (AsksServerStation()) {
        // The server station answers with its chooser entries and an end mark, on which the chooser
        // is opened from the network handler.
        if (parts_.showServerWait) parts_.showServerWait();
        parts_.network.SendToNetwork(QByteArray(1, request), kNetMsgBilling, kServerStationAddress);
        return;
    }
    fullBillingAccess_ = 1;
    // The files are listed as far as their checks know them now; a file whose pages are still being read
    // is shown so, and its outcome arrives while the chooser is open.
    QStringList checking;
    for (const QString& entry : rudavi::ListBillingFiles(parts_.folder.Root(), fileChecks_, &checking))
        ParseBillingChoice(entry);
    for (const QString& name : checking) BillingChooser().FileChecked(name, BillingFileState::Checking);
    chooserListsOwnFiles_ = true;
    (this->*open)();
}

void CallAccountingService::OpenBillingQuery() {
    OpenQuery([this] {
        TFiltroBilhet filter(*this, parts_.window);
        RunModal(filter);
    });
}

void CallAccountingService::OpenCallsQuery() {
    OpenQuery([this] {
        TFiltroData filter(*this, parts_.window);
        RunModal(filter);
    });
}

void CallAccountingService::OpenQuery(const std::function<void()>& filter) {
    // Without any billing file the chooser would have nothing to choose and its Ok nothing to do.
    if (!BillingChooser().FirstDb()) {
        parts_.prompts.Information(NoBillingFileText(), kProgramCaption);
        fullBillingAccess_ = 0;
        return;
    }
    // A damaged file is listed as such in the chooser, and named with what to do before it opens.
    NameDamagedBillingFiles(BillingChooser().Entries().DamagedFiles());
    if (RunModal(BillingChooser()) == QDialog::Accepted) {
        filter();
        const bool client = AsksServerStation();
        const QString copy =
            parts_.folder.FilePath(QString::fromLatin1(client ? kClientCopyFile : kWorkingCopyFile));
        QString error;
        if (!RemoveWorkingCopy(cDatabase_, cTable_, cQuery_, copy, &error))
            qCWarning(lcBillingQuery).noquote() << "the working copy" << copy << "stays:" << error;
        // A client station's view of the exchange is asked for again after the copy's transfer.
        if (client && parts_.restoreExchangeView) parts_.restoreExchangeView();
    }
    fullBillingAccess_ = 0;
}

void CallAccountingService::BilOld1Click() {
    // One import at a time: a second one would read the same files and append to the same tables. The
    // window is modal, so the user cannot ask for one; this holds for any other way in.
    if (importing_) return;
    importing_ = true;
    struct Done {
        bool& importing;
        ~Done() { importing = false; }
    } done{importing_};
    // A staging file in the program folder now is one an import of an earlier run never removed (the
    // program ended in its middle): this program's imports are one at a time, and the folder's lock keeps
    // every other program off the folder, so no import is using it.
    OlderImportStaging::RemoveLeftovers(parts_.folder.Root());
    // The older installation's Access files lie in the program folder; the reader program reads them in
    // a child process, once the window is up (it tells when the program or its library is missing).
    ChildOlderDatabaseReader reader(OlderReader, Lang());
    // The calls are appended through a database and table of the import's own: the capture goes on with
    // its own while the import reads, and holds its records in the link's spool while a table is written
    // (OlderBillingImport.h).
    TDaoDatabase importDatabase;
    TDaoTable importTable;
    importTable.SetDatabase(&importDatabase);
    TImportBil window(ImportBilContext{reader, parts_.folder.Root(), importDatabase, importTable, Lang(),
                                       parts_.prompts, capture_.get(), OlderImportRowsPerSlice},
                      parts_.window);
    RunModal(window);
}

int CallAccountingService::ShowBillingList(const QString& huntGroupFilter, const QString& trunkGroupFilter) {
    TBilhetagem window(*this, parts_.window);
    window.HuntGroupFilter = huntGroupFilter;
    window.TrunkGroupFilter = trunkGroupFilter;
    return RunModal(window);
}

int CallAccountingService::ShowCallList() {
    TLigacoes window(*this, parts_.window);
    return RunModal(window);
}

// ---- the billing windows' host ---------------------------------------------------------------------

TIniFile& CallAccountingService::SettingsFile() {
    if (!settingsFile_) settingsFile_ = std::make_unique<TIniFile>(StationSettings::FileName(parts_.folder));
    return *settingsFile_;
}

QString CallAccountingService::SaveFileName(const QString& caption, const QString& filter,
                                            const QString& proposed) {
    return parts_.saveFileName ? parts_.saveFileName(caption, filter, proposed) : QString();
}

bool CallAccountingService::ChoosePrinter(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    return RunModal(dialog) == QDialog::Accepted;
}

int CallAccountingService::RunModal(QDialog& dialog) {
    return parts_.runModal ? parts_.runModal(dialog) : dialog.exec();
}

// ---- the chooser's and the filter dialogs' host ----------------------------------------------------

QString CallAccountingService::OwnExtension() const {
    return parts_.settings.Id;
}

bool CallAccountingService::LinkOnLine() const {
    const PabxLink* link = parts_.shell.CurrentLink();
    return link && link->OnLine();
}

std::optional<QDateTime> CallAccountingService::PickDateTime(QWidget* owner, const QDateTime& value) {
    if (!parts_.pickDateTime) return std::nullopt;
    return parts_.pickDateTime(owner, value);
}

void CallAccountingService::CloseBillingFile() {
    bilheteT_.Close();
    bilheteQuery_.Close();
    dbBilhete_.SetConnected(false);
}

bool CallAccountingService::AsksServerStation() const {
    return !parts_.settings.IsServerStation() && LinkOnLine();
}

void CallAccountingService::RequestBillingCopy(const QString& file, const QString& table) {
    if (parts_.showServerWait) parts_.showServerWait();
    dbBilhete_.SetConnected(false);
    ConsoleNetwork& network = parts_.network;
    network.SendToNetwork("T1" + file.toUtf8(), kNetMsgBilling, kServerStationAddress);
    network.SendToNetwork("T2" + table.toUtf8(), kNetMsgBilling, kServerStationAddress);
    network.SendToNetwork("T3", kNetMsgBilling, kServerStationAddress);
}

std::unique_ptr<BillingTableCopy>
CallAccountingService::StartBillingCopy(const QString& file, const QString& table, QString* error) {
    bilheteT_.Close();
    dbBilhete_.SetConnected(false);
    const QDate today = QDate::currentDate();
    if (file == BillingFileName(today, false) || file == BillingFileName(today, true))
        copyHold_.emplace(*capture_);
    std::unique_ptr<BillingTableCopy> copy;
    try {
        copy = StartWorkingCopy(parts_.folder.Root(), file, table, cDatabase_, cTable_, cQuery_, error);
    } catch (...) {
        copyHold_.reset();
        throw;
    }
    if (!copy) copyHold_.reset();
    return copy;
}

void CallAccountingService::EndBillingCopy(bool whole) {
    copyHold_.reset();
    if (whole) UseWorkingCopy(parts_.folder.Root(), cDatabase_, cTable_);
}

} // namespace rudavi
