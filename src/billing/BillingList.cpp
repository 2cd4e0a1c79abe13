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

void ReadBillingList(const BillingListSources& sources, const BillingListOptions& options,
                     const std::function<void(qint64 calls)>& expect, const BillingListCall& call,
                     BillingListTotals& totals) {
    ConnectedWhile working(sources.cDatabase);
    // The rows go from the engine into the caller's list one by one: the query component keeps no copy
    // of the month, and no field object converts each value on the way.
    DaoRowWalk q = sources.cQuery.WalkRows();
    ConnectedWhile main(sources.database);
    PhoneBookNames names(sources.database, PhoneBookNames::Entries::External);
    if (expect) expect(q.ExpectedRows());
    const int flag = q.Column(QStringLiteral("FLAG"));
    const int ramal = q.Column(QStringLiteral("RAMAL"));
    const int tronco = q.Column(QStringLiteral("TRONCO"));
    const int data = q.Column(QStringLiteral("DATA"));
    const int duracao = q.Column(QStringLiteral("DURACAO"));
    const int tempo = q.Column(QStringLiteral("TEMPO"));
    const int numero = q.Column(QStringLiteral("NUMERO"));
    const int conta = q.Column(QStringLiteral("CONTA"));
    TConvBilhete record;
    record.Label = options.label;
    while (q.Next()) {
        record.RAMAL = q.AsString(ramal);
        record.TRONCO = q.AsString(tronco);
        if (!options.TrunkGroupFilter.isEmpty() &&
            !TrunkInGroup(sources.config, record.TRONCO, options.TrunkGroupFilter))
            continue;
        if (!options.HuntGroupFilter.isEmpty() &&
            !ExtensionInGroup(sources.config, record.RAMAL, options.HuntGroupFilter))
            continue;
        record.FLAG = q.AsString(flag);
        record.DATA = q.AsDateTime(data);
        record.DURACAO = q.AsDateTime(duracao);
        // The record keeps a byte; an imported table may hold more, which means "not answered" still.
        record.TEMPO =
            static_cast<uint8_t>(std::clamp(q.IsNull(tempo) ? 0 : q.AsInteger(tempo), 0, kNotAnswered));
        record.NUMERO = q.AsString(numero);
        record.CONTA = q.AsString(conta);
        AddDurationToTotal(totals.total, record.DURACAO);
        call(record, NameToShow(record, options.withNames, &names));
        ++totals.count;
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
