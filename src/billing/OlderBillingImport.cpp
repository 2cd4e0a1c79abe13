#include "billing/OlderBillingImport.h"

#include "billing/BillingFiles.h"
#include "billing/OlderBillingRow.h"
#include "billing/OlderDatabaseReader.h"
#include "db/SqliteTransaction.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTable.h"

#include <QDir>
#include <QFileInfo>
#include <exception>
#include <optional>

namespace rudavi {

OlderBillingImport::OlderBillingImport(OlderDatabaseReader& reader, QString programDir,
                                       TDaoDatabase& dbBilhete, TDaoTable& bilheteT)
    : reader_(reader), programDir_(std::move(programDir)), dbBilhete_(dbBilhete), bilheteT_(bilheteT) {}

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
        if (reader_.Open(QDir(programDir_).filePath(file), &error)) rows = reader_.RowCount(table, &error);
        reader_.Close();
        if (rows < 0) {
            if (failure) *failure = {file, table, 0, error};
            return -1;
        }
        total += rows;
    }
    return total;
}

bool OlderBillingImport::Copy(const QStringList& chosen, const std::function<void(qint64)>& progress,
                              OlderImportFailure* failure) {
    qint64 copied = 0;
    for (const QString& choice : chosen) {
        QString file, table;
        SplitChoice(choice, &file, &table);
        if (!CopyTable(file, table, copied, progress, failure)) return false;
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
    auto fail = [&](qint64 row, const QString& reason) {
        if (failure) *failure = {file, table, row, reason};
        return false;
    };
    if (!AcceptableTableName(table))
        return fail(0, QStringLiteral("the table name \"%1\" is not accepted").arg(table));
    QString error;
    if (!reader_.Open(QDir(programDir_).filePath(file), &error)) return fail(0, error);

    const qint64 before = copied;
    qint64 row = 0;
    bool read = false;
    std::optional<QString> fault; // a row or the destination failed
    try {
        bilheteT_.Close();
        dbBilhete_.SetConnected(false);
        const QString path = QDir(programDir_).filePath(ImportedBillingFileName(file));
        if (!QFileInfo::exists(path)) dbBilhete_.CreateMdbFile(path);
        dbBilhete_.SetDatabase(path);
        dbBilhete_.SetConnected(true);
        SqliteTransaction transaction(dbBilhete_.CoreDatabase());
        OpenBillingTableForAppend(dbBilhete_, bilheteT_, table);
        std::optional<BillingFields> fields;
        QStringList columns;
        std::optional<ColumnMap> map;
        ImportedBillingRow out; // each row's values, converted into the same strings' places
        read = reader_.ReadRows(
            table, &columns,
            [&](const QVariantList& values) {
                if (!map) map.emplace(columns);
                ++row;
                QString reason;
                if (!ConvertOlderBillingRow(map->Values(values), out, &reason)) {
                    fault = reason;
                    return false;
                }
                try {
                    bilheteT_.Append();
                    if (!fields) fields.emplace(bilheteT_);
                    fields->flag.SetValue(out.FLAG);
                    fields->ramal.SetValue(out.RAMAL);
                    fields->tronco.SetValue(out.TRONCO);
                    fields->conta.SetValue(out.CONTA);
                    fields->data.SetValue(DateValue(out.DATA));
                    fields->duracao.SetValue(DateValue(out.DURACAO));
                    fields->tempo.SetValue(out.TEMPO);
                    fields->numero.SetValue(out.NUMERO);
                    bilheteT_.Post();
                } catch (const std::exception& e) {
                    fault = QString::fromUtf8(e.what());
                    bilheteT_.Cancel();
                    return false;
                }
                ++copied;
                if (progress) progress(copied);
                return true;
            },
            &error);
        bilheteT_.Close();
        // Anything short of every row leaves the file as it was: the transaction rolls back unless
        // committed here.
        if (read && !fault) transaction.Commit();
    } catch (const std::exception& e) {
        fault = QString::fromUtf8(e.what());
        row = 0;
    }
    try {
        bilheteT_.Close();
        dbBilhete_.SetConnected(false);
    } catch (const std::exception&) {
    }
    reader_.Close();
    if (fault || !read) {
        copied = before;
        if (progress) progress(copied);
        return fail(fault ? row : 0, fault ? *fault : error);
    }
    return true;
}

} // namespace rudavi
