#include "billing/BillingList.h"

#include "billing/BillingQuery.h"
#include "billing/CallRecordLine.h"
#include "billing/DatabaseScopes.h"
#include "billing/PhoneBookNames.h"
#include "billing/TConvBilhete.h"
#include "config/PabxConfig.h"
#include "db/DaoRowWalk.h"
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
        : sources(s), options(o), working(s.cDatabase), q(s.cQuery.WalkRows()), main(s.database),
          names(s.database, PhoneBookNames::Entries::External), flag(q.Column(QStringLiteral("FLAG"))),
          ramal(q.Column(QStringLiteral("RAMAL"))), tronco(q.Column(QStringLiteral("TRONCO"))),
          data(q.Column(QStringLiteral("DATA"))), duracao(q.Column(QStringLiteral("DURACAO"))),
          tempo(q.Column(QStringLiteral("TEMPO"))), numero(q.Column(QStringLiteral("NUMERO"))),
          conta(q.Column(QStringLiteral("CONTA"))) {
        record.Label = options.label;
    }
    BillingListSources sources;
    BillingListOptions options;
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
    : walk_(std::make_unique<Walk>(sources, options)), totals_(totals) {}

BillingListReader::~BillingListReader() = default;

qint64 BillingListReader::ExpectedCalls() const {
    return walk_->q.ExpectedRows();
}

bool BillingListReader::Read(qint64 rows, const BillingListCall& call) {
    Walk& w = *walk_;
    DaoRowWalk& q = w.q;
    TConvBilhete& record = w.record;
    const BillingListOptions& options = w.options;
    for (qint64 n = 0; n < rows; ++n) {
        if (done_ || !q.Next()) {
            done_ = true;
            return false;
        }
        q.ReadString(w.ramal, record.RAMAL);
        q.ReadString(w.tronco, record.TRONCO);
        if (!options.TrunkGroupFilter.isEmpty() &&
            !TrunkInGroup(w.sources.config, record.TRONCO, options.TrunkGroupFilter))
            continue;
        if (!options.HuntGroupFilter.isEmpty() &&
            !ExtensionInGroup(w.sources.config, record.RAMAL, options.HuntGroupFilter))
            continue;
        q.ReadString(w.flag, record.FLAG);
        record.DATA = q.AsDateTime(w.data);
        record.DURACAO = q.AsDateTime(w.duracao);
        // The record keeps a byte; an imported table may hold more, which means "not answered" still.
        record.TEMPO =
            static_cast<uint8_t>(std::clamp(q.IsNull(w.tempo) ? 0 : q.AsInteger(w.tempo), 0, kNotAnswered));
        q.ReadString(w.numero, record.NUMERO);
        q.ReadString(w.conta, record.CONTA);
        AddDurationToTotal(totals_.total, record.DURACAO);
        call(record, NameToShow(record, options.withNames, &w.names));
        ++totals_.count;
    }
    return true;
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

bool SaveListFile(const QString& path, const QString& caption, const QStringList& lines, QString* error) {
    const QByteArray end("\r\n");
    QByteArray bytes = caption.toUtf8() + end;
    for (const QString& line : lines) bytes += line.toUtf8() + end;
    return AtomicFileWriter::WriteWhole(path, bytes, error, AtomicFileWriter::kOrdinaryFileMode);
}

} // namespace rudavi
