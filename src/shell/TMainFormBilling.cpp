// The main window's call-accounting part: the capture of the exchange's call records, wired to the
// window's clock, link state and language texts, and the operator's indication of records that could
// not be stored.
#include "billing/BillingFiles.h"
#include "billing/CallRecordLog.h"
#include "billing/MdbOlderDatabaseReader.h"
#include "billing/TImportBil.h"
#include "link/PabxDispatcher.h"
#include "settings/DurableAppend.h"
#include "shell/MainWindowSockets.h"
#include "shell/TMainForm.h"

#include <QDateTime>
#include <QLabel>
#include <QLoggingCategory>
#include <QStatusBar>

Q_LOGGING_CATEGORY(lcBilling, "rudavi.billing")

namespace rudavi {

void TMainForm::CreateCallAccounting() {
    bilheteT_.SetDatabase(&dbBilhete_);
    bilheteQuery_.SetDatabase(&dbBilhete_);
    cTable_.SetDatabase(&cDatabase_);
    cQuery_.SetDatabase(&cDatabase_);
    cQuery_.SetSortedByLine(0, QStringLiteral("[DATA] ASC"));
    CallAccountingHost host{
        .Now = [] { return QDateTime::currentDateTime(); },
        .LongMonthName = SystemLongMonthName,
        .ModemMode = [this] { return ModemMode(); },
        .RemoteIdByte = [this] { return dispatcher_ ? dispatcher_->command51Byte : 255u; },
        // lang-texts: Bilhetagem 21
        .Text =
            [this](int number) {
                return langText_ ? langText_->GetLangText(number, LangSection::Bilhetagem) : QString();
            },
        // The receive path goes on at once; the indication is drawn from the event loop.
        .ShowFailure =
            [this](int failures, bool logged) {
                QMetaObject::invokeMethod(
                    this, [this, failures, logged] { ShowCallRecordFailures(failures, logged); },
                    Qt::QueuedConnection);
            },
        .ErrorOutput = {},
    };
    callCapture_ = std::make_unique<CallRecordCapture>(config_, settings_, folder_.Root(), dbBilhete_,
                                                       bilheteT_, *sockets_, std::move(host));
    callAccounting_ = std::make_unique<CallAccountingLink>(*callCapture_);
}

void TMainForm::ShowCallRecordFailures(int failures, bool logged) {
    if (!logged) callRecordLogFailed_ = true;
    if (!callRecordFailures_) {
        callRecordFailures_ = new QLabel(statusBar());
        callRecordFailures_->setObjectName(QStringLiteral("CallRecordFailures"));
        callRecordFailures_->setFrameShape(QFrame::Panel);
        callRecordFailures_->setFrameShadow(QFrame::Sunken);
        statusBar()->addPermanentWidget(callRecordFailures_);
    }
    // lang-texts: Bilhetagem 50, 51
    const int text = callRecordLogFailed_ ? kTextRecordsNotLogged : kTextRecordsNotStored;
    callRecordFailures_->setText(langText_->GetLangText(text, LangSection::Bilhetagem).arg(failures));
    callRecordFailures_->setVisible(true);
}

void TMainForm::LogHeldCallRecords() {
    const std::deque<QByteArray>& held = dispatcher_->PendingBilhetes;
    if (held.empty()) return;
    // They stay held on the disk for the replay after the next start's configuration read; the log says
    // where they are.
    // lang-texts: Bilhetagem 55
    const QByteArray line =
        HeldCallRecordsLine(langText_->GetLangText(kTextRecordsHeld, LangSection::Bilhetagem),
                            static_cast<qsizetype>(held.size()));
    QString error;
    if (!AppendDurably(folder_.FilePath(QStringLiteral("log.txt")), line, &error))
        qCWarning(lcBilling).noquote() << "log.txt not written:" << error;
    qCInfo(lcBilling) << held.size() << "call records stay held for the next start";
}

// ---- import of older billing databases ------------------------------------------------------------

void TMainForm::BilOld1Click() {
    // The older installation's Access files lie in the program folder; they are only read, and their
    // calls are appended to the yearly billing files through the capture's own database and table.
    MdbOlderDatabaseReader reader;
    TImportBil window(ImportBilContext{reader, folder_.Root(), dbBilhete_, bilheteT_, *langText_, prompts_},
                      this);
    RunModal(window);
}

} // namespace rudavi
