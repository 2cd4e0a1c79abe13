#include "billing/OlderBillingImport.h"

#include "billing/BillingFiles.h"
#include "billing/CallRecordCapture.h"
#include "billing/OlderBillingRow.h"
#include "billing/OlderDatabaseReader.h"
#include "billing/OlderImportStaging.h"
#include "db/SqliteTransaction.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <exception>
#include <optional>

namespace rudavi {

OlderBillingImport::OlderBillingImport(OlderDatabaseReader& reader, QString programDir,
                                       TDaoDatabase& database, TDaoTable& table)
    : reader_(reader), programDir_(std::move(programDir)), database_(database), table_(table) {}

void OlderBillingImport::Cancel() {
    cancelled_ = true;
    reader_.Cancel();
}

bool OlderBillingImport::SplitChoice(const QString& choice, QString* file, QString* table) {
    const qsizetype colon = choice.indexOf(u':');
    if (colon < 0) return false;
    *file = choice.left(colon);
    *table = choice.mid(colon + 1);
    return true;
}

qint64 OlderBillingImport::CountRows(const QStringList& chosen, OlderImportFailure* failure) {
    qint64 total = 0;
    for (const QString& choice : chosen) {
        QString file, table, error;
        SplitChoice(choice, &file, &table);
        qint64 rows = -1;
        if (!cancelled_ && reader_.Open(QDir(programDir_).filePath(file), &error))
            rows = reader_.RowCount(table, &error);
        reader_.Close();
        if (rows < 0 || cancelled_) {
            if (failure) *failure = {file, table, 0, error, cancelled_};
            return -1;
        }
        counted_[choice] = rows;
        total += rows;
    }
    return total;
}

const QStringList& OlderBillingImport::BillingFieldNames() {
    static const QStringList names{"FLAG", "RAMAL", "TRONCO", "DATA", "DURACAO", "TEMPO", "NUMERO", "CONTA"};
    return names;
}

bool OlderBillingImport::Copy(const QStringList& chosen, const std::function<void(qint64)>& progress,
                              OlderImportFailure* failure) {
    qint64 copied = 0;
    imported_.clear();
    leftOut_.clear();
    for (const QString& choice : chosen) {
        QString file, table;
        SplitChoice(choice, &file, &table);
        const size_t leftOut = leftOut_.size();
        if (!CopyTable(file, table, copied, progress, failure)) return false;
        // A table left out still counts its rows as done, so that the gauge ends at its end.
        if (leftOut_.size() > leftOut) {
            if (const auto stated = counted_.find(choice); stated != counted_.end()) copied += stated->second;
            if (progress) progress(copied);
        }
    }
    return true;
}

namespace {

// The column of each billing field in the older table's columns; -1 when it has none. Jet names compare
// without case.
struct ColumnMap {
    explicit ColumnMap(const QStringList& columns) {
        auto at = [&](const char* name) {
            for (qsizetype i = 0; i < columns.size(); ++i)
                if (columns[i].compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return int(i);
            return -1;
        };
        flag = at("FLAG"), ramal = at("RAMAL"), tronco = at("TRONCO"), data = at("DATA");
        duracao = at("DURACAO"), tempo = at("TEMPO"), numero = at("NUMERO"), conta = at("CONTA");
    }
    OlderBillingValues Values(const QVariantList& row) const {
        auto get = [&](int i) { return i >= 0 && i < row.size() ? row[i] : QVariant(); };
        return {get(flag),    get(ramal), get(tronco), get(data),
                get(duracao), get(tempo), get(numero), get(conta)};
    }
    int flag, ramal, tronco, data, duracao, tempo, numero, conta;
};

// A table name from an older file becomes a table of ours: never one of our system tables (MSys...,
// sqlite_...), never empty, and with none of the characters Jet itself refuses in a name (. ! ` [ ]),
// quotes or control characters.
bool AcceptableTableName(const QString& name) {
    if (name.trimmed().isEmpty() || name.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive) ||
        name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
        return false;
    for (const QChar c : name)
        if (c.unicode() < 0x20 || QStringView(u".!`[]\"\'").contains(c)) return false;
    return true;
}

// The fields of the new table, found once by name: every row of a year's table is written through them.
struct BillingFields {
    explicit BillingFields(TDaoTable& table)
        : flag(table.FieldByName(QStringLiteral("FLAG"))), ramal(table.FieldByName(QStringLiteral("RAMAL"))),
          tronco(table.FieldByName(QStringLiteral("TRONCO"))),
          conta(table.FieldByName(QStringLiteral("CONTA"))), data(table.FieldByName(QStringLiteral("DATA"))),
          duracao(table.FieldByName(QStringLiteral("DURACAO"))),
          tempo(table.FieldByName(QStringLiteral("TEMPO"))),
          numero(table.FieldByName(QStringLiteral("NUMERO"))) {}
    TField &flag, &ramal, &tronco, &conta, &data, &duracao, &tempo, &numero;
};

QVariant DateValue(const QDateTime& value) {
    return value.isValid() ? QVariant(value) : QVariant();
}

} // namespace

bool OlderBillingImport::CopyTable(const QString& file, const QString& table, qint64& copied,
                                   const std::function<void(qint64)>& progress, OlderImportFailure* failure) {
    const qint64 before = copied;
    auto fail = [&](qint64 row, const QString& reason, OlderImportFault fault = OlderImportFault::Reader,
                    StorageFault cause = StorageFault::None) {
        copied = before;
        if (progress) progress(copied);
        if (failure) *failure = {file, table, row, reason, cancelled_, fault, cause};
        return false;
    };
    if (!AcceptableTableName(table))
        return fail(0, QStringLiteral("the table name \"%1\" is not accepted").arg(table),
                    OlderImportFault::TableName);
    // Nothing is written into a billing file the program has called damaged: the table is not even read.
    const QString target = ImportedBillingFileName(file);
    if (capture_ && capture_->TakesNothing(target))
        return fail(0, QDir::toNativeSeparators(QDir(programDir_).filePath(target)),
                    OlderImportFault::Damaged);
    if (inHand_) inHand_(file, table, Step::Reading);
    QString error;
    if (cancelled_ || !reader_.Open(QDir(programDir_).filePath(file), &error)) return fail(0, error);

    // Every row read and converted before the billing file is touched; they wait in the staging file.
    std::optional<OlderImportStaging> rows;
    try {
        rows.emplace(programDir_);
    } catch (const std::exception& e) {
        reader_.Close();
        return fail(0, QString::fromUtf8(e.what()), OlderImportFault::Staging,
                    DiagnoseStorage(
                        QDir(programDir_).filePath(QString::fromLatin1(OlderImportStaging::kFileTemplate))));
    }
    qint64 row = 0;
    std::optional<QString> fault;   // a row that cannot be converted
    std::optional<QString> staging; // the staging file refused a row
    QStringList columns, missing;
    std::optional<ColumnMap> map;
    auto billingTable = [&] {
        missing.clear();
        for (const QString& name : BillingFieldNames())
            if (!columns.contains(name, Qt::CaseInsensitive)) missing << name;
        return missing.isEmpty();
    };
    const bool read = reader_.ReadRows(
        table, &columns,
        [&](const QVariantList& values) {
            if (cancelled_) return false;
            if (!map) {
                // No billing table: not a row of it is read.
                if (!billingTable()) return false;
                map.emplace(columns);
            }
            ++row;
            ImportedBillingRow out;
            QString reason;
            if (!ConvertOlderBillingRow(map->Values(values), out, &reason)) {
                fault = reason;
                return false;
            }
            try {
                rows->Add(out);
            } catch (const std::exception& e) {
                staging = QString::fromUtf8(e.what());
                return false;
            }
            ++copied;
            if (progress) progress(copied);
            return !cancelled_;
        },
        &error);
    reader_.Close();
    if (cancelled_) return fail(0, error);
    if (fault) return fail(row, *fault, OlderImportFault::Flag);
    if (staging) return fail(row, *staging, OlderImportFault::Staging, rows->Fault());
    if (!read) return fail(0, error);
    if (!map && !billingTable()) {
        copied = before;
        leftOut_.push_back({file, table, missing});
        return true;
    }
    // The rows staged are on the staging file's disk before the billing file is touched.
    try {
        rows->Rewind();
    } catch (const std::exception& e) {
        return fail(row, QString::fromUtf8(e.what()), OlderImportFault::Staging, rows->Fault());
    }

    if (inHand_) inHand_(file, table, Step::Writing);
    qint64 failedRow = 0;
    QString reason;
    if (!WriteTable(file, table, *rows, before, progress, &failedRow, &reason))
        return fail(failedRow, reason, OlderImportFault::Storage);
    imported_.push_back({file, table, rows->Count()});
    return true;
}

bool OlderBillingImport::WriteTable(const QString& file, const QString& table, OlderImportStaging& rows,
                                    qint64 before, const std::function<void(qint64)>& progress,
                                    qint64* failedRow, QString* reason) {
    // The capture keeps off the billing files until the table is committed or rolled back: a record
    // that comes between two slices waits in the link's spool, acknowledged, not in our transaction.
    std::optional<BillingFilesHold> hold;
    if (capture_) hold.emplace(*capture_);
    bool written = false;
    qint64 at = 0; // the row being written; 0 while none is
    try {
        table_.Close();
        database_.SetConnected(false);
        const QString path = QDir(programDir_).filePath(ImportedBillingFileName(file));
        if (!QFileInfo::exists(path)) database_.CreateMdbFile(path);
        database_.SetDatabase(path);
        database_.SetConnected(true);
        SqliteTransaction transaction(database_.CoreDatabase());
        OpenBillingTableForAppend(database_, table_, table);
        std::optional<BillingFields> fields;
        rows.Rewind();
        ImportedBillingRow out;
        while (rows.Next(out)) {
            if (at > 0 && at % rowsPerSlice_ == 0) {
                // Between two slices: the events waiting run, the transaction stays open.
                if (progress) progress(before + at);
                if (betweenSlices_)
                    betweenSlices_();
                else
                    QCoreApplication::processEvents();
                if (cancelled_) break;
                // The table component keeps every row it has posted (a dynaset shows its own appends):
                // opened afresh for each slice, it holds a slice, not the table. The transaction stays.
                table_.Close();
                table_.Open();
                fields.reset();
            }
            ++at;
            table_.Append();
            if (!fields) fields.emplace(table_);
            fields->flag.SetValue(out.FLAG);
            fields->ramal.SetValue(out.RAMAL);
            fields->tronco.SetValue(out.TRONCO);
            fields->conta.SetValue(out.CONTA);
            fields->data.SetValue(DateValue(out.DATA));
            fields->duracao.SetValue(DateValue(out.DURACAO));
            fields->tempo.SetValue(out.TEMPO);
            fields->numero.SetValue(out.NUMERO);
            table_.Post();
        }
        at = 0;
        table_.Close();
        // Anything short of every row leaves the file as it was: the transaction rolls back unless
        // committed here. A Cancel heard between two slices rolls the table in hand back.
        if (!cancelled_) {
            transaction.Commit();
            written = true;
            if (progress) progress(before + rows.Count());
        }
    } catch (const std::exception& e) {
        *reason = QString::fromUtf8(e.what());
        *failedRow = at;
        try {
            table_.Cancel();
        } catch (const std::exception&) {
        }
    }
    try {
        table_.Close();
        database_.SetConnected(false);
    } catch (const std::exception&) {
    }
    return written;
}

} // namespace rudavi
