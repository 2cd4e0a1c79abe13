// CallAccountingService: call accounting as one object. It owns the billing database components (the
// year's billing file `DBBilhete` with `BilheteT` and `BilheteQuery`, the working copy `CDatabase` with
// `CTable` and the billing query `CQuery`), the capture of the exchange's call records, the grant of the
// billing views (`FullBillingAccess`) and the billing chooser; it takes the link's call records
// (CallAccounting), serves the billing windows and the chooser (BillingWindowHost, BillingQueryHost) and
// runs the billing menu items: the billing view, the calls view and the import of older databases.
//
// What it needs of the rest of the program comes as named parts: the image, the settings, the program
// folder, the main database, the boxes, the tariff programs the capture's lines go to, and what only the
// main window can answer (its language texts, its modal runner, its file and date dialogs, the link's
// state, its status bar, the console network and the server station's waiting window). A part that the
// program replaces after the start (the language file, the modal runner, the console network) is asked
// for at each use.
//
// Owned by the main window for the whole run, made before the link's dispatcher, which hands it every call
// record. User-interface thread; OnCallRecord runs inside the byte-receive path, so the operator's
// indication of records not stored is drawn from the event loop.
#pragma once

#include "billing/BackgroundJob.h"
#include "billing/BillingFileCheck.h"
#include "billing/BillingQueryHost.h"
#include "billing/BillingWindowHost.h"
#include "billing/CallRecordCapture.h"
#include "billing/ChildOlderDatabaseReader.h"
#include "billing/HeldRecordStore.h"
#include "billing/OlderBillingImport.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTable.h"
#include "link/CallAccounting.h"
#include "settings/LangText.h"
#include "settings/ProgramFolder.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <set>

class QWidget;

namespace rudavi {

class BillingClients;
class ConsoleNetwork;
class LinkHost;
class PabxDispatcher;
class PabxConfig;
class Prompts;
class ShellServices;
class StationSettings;
class TChBilhet;
class TIniFile;

class CallAccountingService : public QObject,
                              public CallAccounting,
                              public BillingWindowHost,
                              public BillingQueryHost {
public:
    struct Parts {
        const PabxConfig& config;
        const StationSettings& settings;
        ProgramFolder folder;
        // "rudavi.mdb", with the phone book the billing list names its numbers from.
        TDaoDatabase& mainDatabase;
        Prompts& prompts;
        // The tariff programs every call-record line goes to.
        BillingClients& clients;
        // The window the billing dialogs are shown over.
        QWidget* window = nullptr;
        // The language texts (the file is opened again when the language changes; none before the
        // first is open).
        const LangText& lang;
        std::function<int(QDialog&)> runModal = {};
        // The link object now open, if any: the filters offer the exchange's own choices while it is on
        // line.
        ShellServices& shell;
        // A file name to write, the dialog starting in the program folder; empty when cancelled.
        std::function<QString(const QString& caption, const QString& filter, const QString& proposed)>
            saveFileName = {};
        // The date/time picker over `owner`; none when cancelled.
        std::function<std::optional<QDateTime>(QWidget* owner, const QDateTime& value)> pickDateTime = {};
        // The console network the requests to the server station go through.
        ConsoleNetwork& network;
        // The client station's waiting window for its server station, shown.
        std::function<void()> showServerWait = {};
        // A client station's view of the exchange asked for again after a billing view.
        std::function<void()> restoreExchangeView = {};
        // The operator's indication of records not stored, in the status bar.
        std::function<void(const QString& text)> showIndication = {};
        // The operator's indication of records that wait (held, or refused to the exchange), in the
        // status bar; an empty text takes it away.
        std::function<void(const QString& text)> showWaiting = {};
        // A damaged yearly billing file was named after the start, when its pages had been read.
        std::function<void()> damageNamed = {};
        // How the checks read a billing file's pages (empty: ReadBillingFilePages).
        BillingFileChecks::PageReader pageReader = {};
    };

    explicit CallAccountingService(Parts parts);
    ~CallAccountingService() override;
    CallAccountingService(const CallAccountingService&) = delete;
    CallAccountingService& operator=(const CallAccountingService&) = delete;
    // The link's host and the dispatcher, made after this object (the dispatcher hands it the call
    // records): from then on a link over the modem names the "M" billing files by the first data byte
    // of the exchange's last command 51. Before, the files are the serial line's.
    void ConnectLink(const LinkHost& linkHost, const PabxDispatcher& dispatcher) {
        linkHost_ = &linkHost;
        dispatcher_ = &dispatcher;
    }

    // ---- the database components (the copy between stations and the tests reach them)
    TDaoDatabase& DBBilhete() { return dbBilhete_; }
    TDaoTable& BilheteT() { return bilheteT_; }
    TDaoTable& BilheteQuery() { return bilheteQuery_; }
    TDaoDatabase& CDatabase() { return cDatabase_; }
    TDaoTable& CTable() { return cTable_; }
    TDaoTable& CQuery() { return cQuery_; }
    CallRecordCapture& CallCapture() { return *capture_; }
    // A client station's server station answered its copy of the billing: with `full`, the views of
    // this query may show every extension's calls (FullBillingAccess).
    void TakeServersBillingAccess(bool full) { fullBillingAccess_ = full ? 1 : 0; }

    // ---- CallAccounting: the last record taken is remembered here, for the link object it came on.
    CallRecordOutcome OnCallRecord(PabxLink& link, const QByteArray& record) override;
    CallRecordOutcome OnHeldCallRecord(PabxLink& link, const HeldCallRecord& record,
                                       const HeldRecordsFile& spool) override;
    // A run of held records is stored off the window's thread (HeldRecordStore.h), in one transaction;
    // what only the capture can answer of a record (the last one stored before the start still to be
    // compared, files held by the import or the chooser's copy, a year file called damaged, a cause
    // records are held for) sends the first record to the capture alone.
    void StoreHeldCallRecords(PabxLink& link, std::vector<HeldCallRecord> records,
                              const HeldRecordsFile& spool,
                              std::function<void(const HeldRecordsStored&)> stored) override;
    void ForgetHeldCallRecords() override { heldStored_ = {}; }
    void KeepLastBilhete(PabxLink& link, const QByteArray& record) override;
    // The last record taken on the link object `serial`; empty for any other link.
    const QByteArray& LastBilhete(uint64_t serial) const { return lastBilhete_.Of(serial); }

    // At start: each yearly billing file damaged by its kind, header or size is named in a box that says
    // what to do; true when one was. Their pages are read on the checks' own thread meanwhile, and a file
    // found damaged there is named the same way from the event loop. The billing files are not waited
    // for: one another program holds is not checked now. A file named damaged is called damaged for the
    // capture, which writes nothing into it (CallRecordCapture::CallDamaged).
    bool NameDamagedBillingFiles();
    // At start, once the dispatcher has held again what an earlier run left held: a spool that was
    // damaged (where its copy is kept), that cannot be written or that cannot be read (its owner and
    // permissions, and what to do) is named in a box; true when one was.
    bool NameHeldRecordsFile();
    // The boxes of the start, shown now. Until this is called (by the main window, from the event loop
    // once the link is open) they wait, so that none holds the link or the capture while it waits for its
    // OK; a box raised afterwards is shown at once.
    void ShowStartNotices();
    // Until every page of the billing files queued is read; what was found damaged is named now (a
    // start-up check's exit status counts it).
    void WaitForBillingFileChecks();
    // The reading of the pages stopped (at close): the file being read is left unknown, and nothing more
    // is named.
    void StopBillingFileChecks();
    // What is known of the billing files, never waited for: whether a file is known damaged now
    // (BillingFileChecks::KnownDamaged), and the checks' outcomes as they come.
    BillingFileChecks& FileChecks() { return fileChecks_; }
    // The chooser entries of the program folder's billing files (ListBillingFiles), as the server
    // station sends them to a client station.
    QStringList ListBillingFiles();
    // The status bar's indication of records that wait (held, not stored yet, or refused to the exchange
    // for want of space), and once while they wait a box when the disk is full. Drawn from the event loop
    // after each record, and at start for the records an earlier run left held.
    void ShowWaitingRecords();
    // At close: `held` records still held for the replay are named in "log.txt".
    void LogHeldCallRecords(qsizetype held);

    // ---- the billing menu items
    // "Consulta" (consulta1) and "Ligações" (Ligaes1): the chooser of one month of a yearly billing
    // file, its working copy, the filter dialog over it, and the copy removed afterwards; on a client
    // station whose link is on line the list and the copy come from the server station.
    void consulta1Click();
    void Ligaes1Click();
    void Histograma1Click() {}
    // The chooser shown modally, then the filter dialog; the working copy goes and the grant is taken
    // back afterwards (also called once the server station's list is in).
    void OpenBillingQuery();
    void OpenCallsQuery();
    // One chooser entry (from the folder or from the server station).
    void ParseBillingChoice(const QString& entry);
    TChBilhet& BillingChooser();
    // The older installation's Access files of the program folder appended to the yearly billing files,
    // modally (BilOld1). They are read by the reader program (OlderReader), once the window is up; without
    // it, or without the library it reads them with, the window tells so and closes. Nothing while an
    // import runs.
    void BilOld1Click();
    bool ImportRunning() const { return importing_; }
    OlderReaderProgram OlderReader;
    // Rows the import writes between two turns of the event loop (OlderBillingImport.h).
    int OlderImportRowsPerSlice = OlderBillingImport::kRowsPerSlice;
    // The billing list and the call list over the billing query as a filter dialog has set it, modally;
    // the result (QDialog::Accepted = Ok, which closes the opener's chain too).
    int ShowBillingList(const QString& huntGroupFilter, const QString& trunkGroupFilter);
    int ShowCallList();

    // ---- BillingWindowHost
    TDaoDatabase& WorkingCopy() override { return cDatabase_; }
    TDaoTable& BillingQuery() override { return cQuery_; }
    TDaoDatabase& MainDatabase() override { return parts_.mainDatabase; }
    const PabxConfig& Config() const override { return parts_.config; }
    const LangText& Lang() const override { return parts_.lang; }
    TIniFile& SettingsFile() override;
    Prompts& Boxes() override { return parts_.prompts; }
    QString SaveFileName(const QString& caption, const QString& filter, const QString& proposed) override;
    bool ChoosePrinter(QPrinter& printer, QWidget* parent) override;
    int RunModal(QDialog& dialog) override;

    // ---- BillingQueryHost
    BillingWindowHost& Windows() override { return *this; }
    TDaoTable& WorkingTable() override { return cTable_; }
    // The billing views may show every extension's calls: set by the billing menu items (or, on a client
    // station, by its server station's answer) for the length of one query; false otherwise, when the
    // views show only this console's own extension.
    bool FullBillingAccess() const override { return fullBillingAccess_ != 0; }
    QString OwnExtension() const override;
    bool LinkOnLine() const override;
    QDateTime Now() const override { return QDateTime::currentDateTime(); }
    std::optional<QDateTime> PickDateTime(QWidget* owner, const QDateTime& value) override;
    void CloseBillingFile() override;
    bool AsksServerStation() const override;
    void RequestBillingCopy(const QString& file, const QString& table) override;
    std::unique_ptr<BillingTableCopy> StartBillingCopy(const QString& file, const QString& table,
                                                       QString* error) override;
    void EndBillingCopy(bool whole) override;

private:
    void StartBillingQuery(char request, void (CallAccountingService::*open)());
    void OpenQuery(const std::function<void()>& filter);
    CallRecordOutcome TakeCallRecord(PabxLink& link, const QByteArray& record, const HeldLine* held);
    // The year file at `path` may take a record now: it is as the program's own last write left it, or
    // its pages were read since another program changed it (a copy put in its place, a file moved back)
    // and found sound. Else its pages are read first and the records held meanwhile; a file found damaged
    // is called damaged for the capture.
    bool YearFileTakesRecords(const QString& path);
    void ShowCallRecordFailures(int failures, bool logged);
    // The run of held records stored off the window's thread has ended.
    void HeldRecordsRunEnded();
    void NameDamagedBillingFiles(const QStringList& names);
    void NameFoundDamage();
    // A year file called damaged and changed since: its pages read again, the verdict to the capture.
    void CheckYearFileAgain(const QString& fileName);
    // `told`: the checks name a file found damaged themselves (DamageFound).
    void YearFileChecked(const QString& fileName, BillingFileState state, bool told);
    // A box for the operator: waiting with the start's boxes until ShowStartNotices, else shown now.
    void Notify(const QString& text);
    // The box of a cause of records that wait, once while they wait; `refused`: the exchange keeps them.
    void TellWaitingCause(StorageFault fault, const QString& path, bool refused);
    QString CauseText(StorageFault fault) const;
    void ShowFileChecked(const QString& path, const BillingFileCheck& check);
    QString BillingText(int number) const;
    // The box of a query without any billing file: how billing files come, and the menu item that
    // brings an older installation's, named as the main window's menus show it.
    QString NoBillingFileText() const;

    Parts parts_;
    bool importing_ = false; // the older import's window is open
    const LinkHost* linkHost_ = nullptr;
    const PabxDispatcher* dispatcher_ = nullptr;
    TDaoDatabase dbBilhete_;
    TDaoTable bilheteT_;
    TDaoTable bilheteQuery_;
    TDaoDatabase cDatabase_;
    TDaoTable cTable_;
    TDaoTable cQuery_;
    std::unique_ptr<CallRecordCapture> capture_;
    // While the chooser's copy reads a file records are stored in: the capture holds them in the spool
    // rather than wait on the window's thread for the copy's read lock.
    std::optional<BillingFilesHold> copyHold_;
    bool callRecordLogFailed_ = false;
    // The indication of records that wait: the last record's outcome, whether its drawing is queued,
    // and whether the operator was told of a full disk since records last waited.
    CallRecordOutcome lastOutcome_ = CallRecordOutcome::Taken;
    LastBilheteMemory lastBilhete_;
    uint8_t fullBillingAccess_ = 0;
    bool waitingQueued_ = false;
    std::set<StorageFault> causesTold_; // the causes told in a box since records last waited
    // The start's boxes, until ShowStartNotices.
    QStringList startNotices_;
    bool startNoticesShown_ = false;
    // "ini/rudavi.ini" as the number filter keeps it, read at the first billing window.
    std::unique_ptr<TIniFile> settingsFile_;
    std::unique_ptr<TChBilhet> chooser_;
    // The chooser lists this station's own files (not a server station's).
    bool chooserListsOwnFiles_ = false;
    // The pages of the billing files, read on a thread of their own (stopped first when this object goes).
    BillingFileChecks fileChecks_;
    // The year files called damaged and changed since whose pages are being read again for the capture.
    std::set<QString> rechecks_;
    // The year files whose records are held until their pages are read; each said once in the log.
    std::set<QString> yearFilesChecked_;
    // The run of held records being stored: the year file it goes to, as it was before, who is told of
    // the end, what the job found (read once it has ended), and the job, last, so that it is stopped first.
    QString heldPath_;
    std::optional<BillingFileIdentity> heldBefore_;
    std::function<void(const HeldRecordsStored&)> heldStored_;
    HeldRecordsRun heldRun_;
    std::unique_ptr<BackgroundJob> heldJob_;
};

} // namespace rudavi
