// The billing copy a console receives from the server station ("CLIBIL.MDB" with its table "TBL") is a
// database file from outside: it is checked, opened, its period scanned, filtered and listed as the
// console's billing views do. Anything may be in it - a damaged file, another schema, values of any type
// in any column - and a refusal is the database's error, never a crash or a read past an end.
//
// Input: one byte of flags. With bit 0 the rest is the file itself. Otherwise the file is made here with
// the columns bits 1-7 keep and the rest gives the rows, each value a type byte (null, integer, real,
// text, blob) and its bytes. The selection, the number filter and the groups come from the first bytes.
#include "FuzzSupport.h"
#include "billing/BillingFilter.h"
#include "billing/BillingList.h"
#include "billing/BillingListModel.h"
#include "billing/BillingQuery.h"
#include "billing/NumberFilter.h"
#include "config/PabxConfig.h"
#include "db/EDatabaseError.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTable.h"
#include "db/TDaoTableManager.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace rudavi;
using fuzz::Check;

namespace {

const char* const kColumns[][2] = {
    {"FLAG", "TEXT(8)"},     {"RAMAL", "TEXT(3)"},  {"TRONCO", "TEXT(2)"},  {"DATA", "DATETIME"},
    {"DURACAO", "DATETIME"}, {"TEMPO", "SMALLINT"}, {"NUMERO", "TEXT(20)"}, {"CONTA", "TEXT(3)"},
};

// Reads the input from `at` on.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at;
    bool Done() const { return at >= size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    QByteArray Bytes(size_t n) {
        n = std::min(n, size - std::min(at, size));
        QByteArray out(reinterpret_cast<const char*>(data + at), qsizetype(n));
        at += n;
        return out;
    }
};

QVariant Value(Reader& in) {
    const uint8_t type = in.Byte();
    switch (type % 5) {
    case 0:
        return QVariant();
    case 1: {
        qint64 v = 0;
        const QByteArray b = in.Bytes(1 + type / 5 % 8);
        std::memcpy(&v, b.constData(), size_t(b.size()));
        return QVariant(v);
    }
    case 2: {
        double v = 0;
        const QByteArray b = in.Bytes(8);
        std::memcpy(&v, b.constData(), size_t(b.size()));
        return QVariant(v);
    }
    case 3:
        return QString::fromUtf8(in.Bytes(type / 5 % 24));
    default:
        return in.Bytes(type / 5 % 24);
    }
}

// The file made from the flags and the rows of the input: a foreign program's idea of the copy.
void MakeFile(const QString& path, uint8_t columns, Reader& in) {
    auto db = SqliteConnection::Open(path, SqliteConnection::OpenMode::Create);
    db->Exec(QStringLiteral("PRAGMA synchronous=OFF"));
    QStringList defs, names, marks;
    for (int c = 0; c < 8; ++c) {
        if (c > 0 && !(columns & (1 << (c - 1)))) continue;
        defs << QStringLiteral("%1 %2").arg(QString::fromLatin1(kColumns[c][0]),
                                            QString::fromLatin1(kColumns[c][1]));
        names << QString::fromLatin1(kColumns[c][0]);
        marks << QStringLiteral("?%1").arg(names.size());
    }
    db->Exec(QStringLiteral("CREATE TABLE TBL (%1)").arg(defs.join(u',')));
    db->Exec(QStringLiteral("BEGIN"));
    SqliteStatement insert(
        db, QStringLiteral("INSERT INTO TBL (%1) VALUES (%2)").arg(names.join(u','), marks.join(u',')));
    for (int row = 0; row < 64 && !in.Done(); ++row) {
        for (int c = 0; c < names.size(); ++c) insert.Bind(c, Value(in));
        insert.Execute();
        insert.Reset();
    }
    db->Exec(QStringLiteral("COMMIT"));
}

// The main database's phone book, which names the numbers of the list.
QString MainDatabase(const QString& folder) {
    const QString path = QDir(folder).filePath(QStringLiteral("rudavi.mdb"));
    TDaoDatabase db;
    db.CreateMdbFile(path);
    db.SetDatabase(path);
    db.SetConnected(true);
    TDaoTableManager agenda(&db);
    agenda.TableName = QStringLiteral("agenda");
    agenda.FieldDefs().Add(QStringLiteral("AGENDANO"), ftAutoInc);
    agenda.FieldDefs().Add(QStringLiteral("NOME"), ftString, 50);
    agenda.FieldDefs().Add(QStringLiteral("NUMERO"), ftString, 20);
    agenda.FieldDefs().Add(QStringLiteral("INTERNO"), ftBoolean);
    agenda.BuildTable();
    db.Execute(QStringLiteral("insert into agenda (NOME, NUMERO, INTERNO) values ('João', '3214', false)"));
    db.SetConnected(false);
    return path;
}

const PabxConfig& Image() {
    static const PabxConfig config = [] {
        PabxConfig c;
        c.SetModelLimits(130);
        QByteArray bytes(7312, '\0');
        for (int i = 0; i < bytes.size(); ++i) bytes[i] = char((7 * i + 3) % 256);
        c.SetImageBytes(bytes);
        c.RebuildCodeIndex();
        return c;
    }();
    return config;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString folder = fuzz::FuzzFolder(QStringLiteral("fuzz_billing_copy"));
    static const QString main = MainDatabase(folder);
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("rudavi.*=false"));
        return true;
    }();
    (void)quiet;
    if (size < 4) return 0;
    const uint8_t flags = data[0];
    const uint8_t selector = data[1];
    const uint8_t filterBits = data[2];
    const uint8_t groupBits = data[3];
    const QString path = QDir(folder).filePath(QStringLiteral("CLIBIL.MDB"));
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
    Reader in{data, size, 4};
    if (flags & 1) {
        QFile file(path);
        Check(file.open(QIODevice::WriteOnly));
        const QByteArray bytes = in.Bytes(size);
        Check(file.write(bytes) == bytes.size());
    } else {
        MakeFile(path, flags >> 1, in);
    }

    TDaoDatabase::SetProgramDir(folder);
    TDaoDatabase cDatabase;
    TDaoTable cQuery;
    TDaoDatabase database;
    database.SetDatabase(main);
    try {
        // What the console checks when the last byte is in, then what its views do.
        cDatabase.SetDatabase(path);
        cDatabase.SetConnected(true);
        if (!cDatabase.TableExists(QStringLiteral("TBL"))) return 0;
        const BillingPeriod period =
            ScanBillingPeriod(cDatabase, QStringLiteral("TBL"), QDateTime(QDate(2009, 3, 5), QTime(14, 10)));
        Check(period.first.isValid() && period.last.isValid());
        cQuery.SetDatabase(&cDatabase);

        std::array<QString, kFilterValueBoxes> values;
        for (int k = 0; k < kFilterValueBoxes; ++k) values[k] = QString::number(selector * (k + 1) % 300);
        const auto kind = static_cast<BillingFilterKind>(selector % 7);
        const BillingFilterSql filter = BuildBillingFilterSql(kind, values);
        SetBillingQuery(cQuery, QStringLiteral("TBL"), filter.selection, period.first,
                        period.last.addSecs(60));

        BillingFilterSettings choice;
        for (int k = 0; k < 5; ++k) choice.Op[k] = filterBits & (1 << k);
        choice.Fil[0] = QStringLiteral("32*");
        choice.Fil[1] = QString::number(selector);
        choice.loc = filterBits >> 5 & 3;
        choice.dir = (filterBits >> 6) % 3;
        choice.tip = selector % 6;
        choice.or1 = groupBits % 3;
        choice.or2 = groupBits / 3 % 4;
        choice.ddd = QStringLiteral("11");
        const NumberFilterResult number = BuildNumberFilter(choice);
        if (number.Ok()) ApplyNumberFilter(cQuery, number.FilterSql, number.SortOrder);

        BillingListOptions options;
        options.HuntGroupFilter = filter.huntGroupFilter;
        options.TrunkGroupFilter = filter.trunkGroupFilter;
        options.withNames = groupBits & 0x80;
        options.label = QStringLiteral("Vigia");
        BillingListTotals totals;
        // The lines as the list window makes them: each call kept by the list model, its line made when
        // it is asked for.
        BillingListModel list;
        list.Begin(options.label);
        ReadBillingList(
            {cDatabase, cQuery, database, Image()}, options,
            [&](const TConvBilhete& record, const QString& name) { list.Append(record, name); }, totals);
        list.End();
        Check(totals.count == list.rowCount());
        for (int row = 0; row < list.rowCount(); ++row) Check(!list.Line(row).isEmpty());
    } catch (const EDatabaseError&) {
    }
    try {
        cQuery.Close();
        cDatabase.SetConnected(false);
    } catch (const EDatabaseError&) {
    }
    return 0;
}
