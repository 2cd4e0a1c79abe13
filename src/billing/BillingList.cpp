#include "billing/BillingList.h"

#include "billing/BillingChooser.h"
#include "billing/BillingQuery.h"
#include "billing/CallRecordLine.h"
#include "billing/DatabaseScopes.h"
#include "billing/PhoneBookNames.h"
#include "billing/TConvBilhete.h"
#include "config/PabxConfig.h"
#include "db/DaoRowWalk.h"
#include "db/SqliteStatement.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTable.h"
#include "settings/AtomicFileWriter.h"

#include <algorithm>
#include <limits>

namespace rudavi {

namespace {

constexpr int kNotAnswered = 255;

// A decimal number with blanks around it allowed; false for anything else.
bool ReadNumber(const QString& text, int& value) {
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

} // namespace

void ApplyNumberFilter(TDaoTable& query, const QString& filterSql, const QString& sortOrder) {
    query.Close();
    query.SetSQLLine(kBillingNumberFilterLine, filterSql);
    query.SetSortedByLine(0, sortOrder.isEmpty() ? QStringLiteral("[DATA] ASC") : sortOrder);
}

bool TrunkInGroup(const PabxConfig& config, const QString& tronco, const QString& trunkGroup) {
    int number = 0;
    if (!ReadNumber(tronco, number)) return false;
    const auto trunk = static_cast<uint8_t>(number - 1);
    return config.TrunkGroupOfTrunkText(trunk) == trunkGroup;
}

bool ExtensionInGroup(const PabxConfig& config, const QString& ramal, const QString& huntGroup) {
    int number = 0;
    if (!ReadNumber(ramal, number)) return false;
    return config.GetExtensionGroupText(config.FindExtensionSlot(ramal)) == huntGroup;
}

// What a reader holds between its parts: the databases connected, the query's statement, the phone
// book's names. Members go in reverse order: the statement before the working copy's connection.
struct BillingListReader::Walk {
    Walk(const BillingListSources& s, const BillingListOptions& o)
        : sources(s), options(o), config(s.config), working(s.cDatabase), q(s.cQuery.WalkRows()),
          main(s.database),
          names(s.database, PhoneBookNames::Entries::External, PhoneBookNames::Lookup::AllAtOnce),
          flag(q.Column(QStringLiteral("FLAG"))), ramal(q.Column(QStringLiteral("RAMAL"))),
          tronco(q.Column(QStringLiteral("TRONCO"))), data(q.Column(QStringLiteral("DATA"))),
          duracao(q.Column(QStringLiteral("DURACAO"))), tempo(q.Column(QStringLiteral("TEMPO"))),
          numero(q.Column(QStringLiteral("NUMERO"))), conta(q.Column(QStringLiteral("CONTA"))) {
        record.Label = options.label;
    }
    BillingListSources sources;
    BillingListOptions options;
    // The groups as the image held them when the list began: the image may change meanwhile (a read
    // from the exchange), and the walk may run on a thread of its own.
    const PabxConfig config;
    ConnectedWhile working;
    // The rows go from the engine into the caller's list one by one: the query component keeps no copy
    // of the month, and no field object converts each value on the way.
    DaoRowWalk q;
    ConnectedWhile main;
    PhoneBookNames names;
    const int flag, ramal, tronco, data, duracao, tempo, numero, conta;
    TConvBilhete record;
};

BillingListReader::BillingListReader(const BillingListSources& sources, const BillingListOptions& options,
                                     BillingListTotals& totals)
    : walk_(std::make_unique<Walk>(sources, options)), totals_(totals), expected_(walk_->q.ExpectedRows()) {
    // A query sorted or narrowed otherwise than by its period is no plain look at the table, and the walk
    // cannot tell its size: the working copy's one table, whose rows the capture only appended, can.
    if (expected_ == 0) {
        try {
            SqliteStatement largest(
                sources.cDatabase.CoreDatabase(),
                QStringLiteral("SELECT max(rowid) FROM \"%1\"").arg(QLatin1String(kWorkingTable)));
            if (largest.Step() && !largest.IsNull(0)) expected_ = std::max<qint64>(0, largest.Int64(0));
        } catch (const std::exception&) {
            // Not the working copy's table: unknown.
        }
    }
}

BillingListReader::~BillingListReader() = default;

qint64 BillingListReader::ExpectedCalls() const {
    return expected_;
}

void BillingListReader::ReadNamesNow() {
    if (walk_->options.withNames) walk_->names.ReadAllNow();
}

void BillingListReader::Interrupt() {
    walk_->q.Interrupt();
}

bool BillingListReader::NextCall(qint64& rows) {
    Walk& w = *walk_;
    DaoRowWalk& q = w.q;
    TConvBilhete& record = w.record;
    const BillingListOptions& options = w.options;
    while (rows > 0) {
        --rows;
        if (done_ || !q.Next()) {
            done_ = true;
            return false;
        }
        q.ReadString(w.ramal, record.RAMAL);
        q.ReadString(w.tronco, record.TRONCO);
        if (!options.TrunkGroupFilter.isEmpty() &&
            !TrunkInGroup(w.config, record.TRONCO, options.TrunkGroupFilter))
            continue;
        if (!options.HuntGroupFilter.isEmpty() &&
            !ExtensionInGroup(w.config, record.RAMAL, options.HuntGroupFilter))
            continue;
        q.ReadString(w.flag, record.FLAG);
        // The record keeps a byte; an imported table may hold more, which means "not answered" still.
        record.TEMPO =
            static_cast<uint8_t>(std::clamp(q.IsNull(w.tempo) ? 0 : q.AsInteger(w.tempo), 0, kNotAnswered));
        q.ReadString(w.numero, record.NUMERO);
        q.ReadString(w.conta, record.CONTA);
        return true;
    }
    return !done_;
}

bool BillingListReader::Read(qint64 rows, const BillingListCall& call) {
    Walk& w = *walk_;
    TConvBilhete& record = w.record;
    while (rows > 0) {
        if (!NextCall(rows)) return !done_;
        record.DATA = w.q.AsDateTime(w.data);
        record.DURACAO = w.q.AsDateTime(w.duracao);
        AddDurationToTotal(totals_.total, record.DURACAO);
        call(record, NameToShow(record, w.options.withNames, &w.names));
        ++totals_.count;
    }
    return !done_;
}

bool BillingListReader::ReadRows(qint64 rows, const BillingListRowCall& call) {
    Walk& w = *walk_;
    QDate durationDate;
    BillingListRow row{w.record, {}, {}, {}};
    while (rows > 0) {
        if (!NextCall(rows)) return !done_;
        w.q.ReadDateParts(w.data, row.date, row.time);
        if (!w.q.ReadDateParts(w.duracao, durationDate, row.duration)) row.duration = QTime();
        if (row.duration.isValid()) AddDurationToTotal(totals_.total, durationDate, row.duration);
        call(row, NameToShow(w.record, w.options.withNames, &w.names));
        ++totals_.count;
    }
    return !done_;
}

void ReadBillingList(const BillingListSources& sources, const BillingListOptions& options,
                     const std::function<void(qint64 calls)>& expect, const BillingListCall& call,
                     BillingListTotals& totals) {
    BillingListReader reader(sources, options, totals);
    if (expect) expect(reader.ExpectedCalls());
    while (reader.Read(std::numeric_limits<qint64>::max(), call)) {
    }
}

void ReadBillingList(const BillingListSources& sources, const BillingListOptions& options,
                     const BillingListCall& call, BillingListTotals& totals) {
    ReadBillingList(sources, options, {}, call, totals);
}

QString BillingHeaderLine(const std::array<QString, 8>& sections) {
    const auto& s = sections;
    return u' ' + s[0] + QStringLiteral("   ") + s[1] + u' ' + s[2] + u' ' + s[3] +
           QStringLiteral("       ") + s[4] + s[5] + QStringLiteral("  ") + s[6] + QStringLiteral("  ") +
           s[7];
}

int PrintRowsPerPage(int pageHeight, int lineHeight) {
    if (lineHeight <= 0) return 1;
    return std::max(1, pageHeight / lineHeight - 1);
}

bool SaveListFile(const QString& path, const QString& caption, const QStringList& lines, QString* error,
                  FileSteps& steps) {
    ListFileWriter file(path, caption, steps);
    if (!file.Open(error)) return false;
    for (const QString& line : lines)
        if (!file.Write(line, error)) return false;
    return file.Commit(error);
}

namespace {
// The lines go to the disk in blocks of about this many bytes.
constexpr qsizetype kListFileBlock = 256 * 1024;
const QByteArray kLineEnd("\r\n");
} // namespace

ListFileWriter::ListFileWriter(const QString& path, const QString& caption, FileSteps& steps)
    : file_(std::make_unique<AtomicFileWriter>(path, AtomicFileWriter::kOrdinaryFileMode,
                                               AtomicFileWriter::Replace::Allowed, steps)),
      caption_(caption) {}

ListFileWriter::~ListFileWriter() = default;

bool ListFileWriter::Open(QString* error) {
    if (!file_->Open()) {
        if (error) *error = file_->ErrorText();
        return false;
    }
    pending_ = caption_.toUtf8() + kLineEnd;
    return true;
}

bool ListFileWriter::Write(const QString& line, QString* error) {
    pending_ += line.toUtf8();
    pending_ += kLineEnd;
    return pending_.size() < kListFileBlock || Flush(error);
}

bool ListFileWriter::Flush(QString* error) {
    if (!file_->Write(pending_)) {
        if (error) *error = file_->ErrorText();
        return false;
    }
    // The block's room is kept for the next one.
    pending_.resize(0);
    return true;
}

bool ListFileWriter::Commit(QString* error) {
    if (!Flush(error)) return false;
    if (!file_->Commit()) {
        if (error) *error = file_->ErrorText();
        return false;
    }
    return true;
}

} // namespace rudavi
