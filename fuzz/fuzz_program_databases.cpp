// The program's own databases as a start finds them, also files of another version of the program or
// damaged ones: "rudavi.mdb" (the phone book "agenda" and the account codes "cconta"), "Net.mdb" (the
// station table "NetCfg") and a yearly billing file "B2009.mdb" that the capture appends to. Each input
// builds one SQLite file from a script - tables of our names and others, with our columns missing, extra
// or of other declared types, rows of any kind of value, views and indexes - and may damage its bytes
// afterwards. Then the start's checks (DatabaseFileCheck, LocalDatabase) and the code that reads the file
// run on it: the phone book and the account codes (with a write), the station table's look-ups, the last
// call record stored and the capture of two call records into the existing file. Whatever the file
// holds, a check refuses it or the readers answer or raise the database's error; the tables the start
// needs exist once it passes; and a call record is stored or logged, or left to the link to hold when
// the file cannot take it now; never lost.
//
// Input: one byte of flags (bits 0-1: which file the script makes; bit 2: the phone book's internal
// list), then the script's steps, each an operation byte and its arguments (see Script below).
#include "CaptureSupport.h"
#include "FuzzSupport.h"
#include "billing/AccountCodes.h"
#include "billing/BillingFiles.h"
#include "billing/CallRecordCapture.h"
#include "billing/LastStoredCallRecord.h"
#include "config/PabxConfig.h"
#include "config/Prompts.h"
#include "console/PhoneBook.h"
#include "db/DatabaseFileCheck.h"
#include "db/EDatabaseError.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTable.h"
#include "link/BillingClients.h"
#include "link/LinkNotices.h"
#include "network/NetworkDatabase.h"
#include "network/StationTableHost.h"
#include "settings/LangText.h"
#include "settings/ProgramFolder.h"
#include "settings/StationSettings.h"
#include "shell/LocalDatabase.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <cstddef>
#include <cstdint>
#include <memory>

using namespace rudavi;
using fuzz::Check;

namespace {

using fuzz::Image;
using fuzz::MonthName;

constexpr const char* kTables[] = {
    "agenda", "cconta", "NetCfg", "MSysLastCallRecord", "Marco", "Abril", "AGENDA", "TBL", "Janeiro", "x"};
constexpr const char* kColumns[] = {"AGENDANO", "NOME",   "NUMERO",  "INTERNO", "CONTA",  "HOST", "RAMAL",
                                    "BILHETE",  "AGENDA", "PRIV",    "FLAG",    "TRONCO", "DATA", "DURACAO",
                                    "TEMPO",    "Id",     "Payload", "Stored",  "nome",   "X"};
constexpr const char* kTypes[] = {"",
                                  "INTEGER",
                                  "TEXT",
                                  "VARCHAR(3)",
                                  "VARCHAR(50)",
                                  "BOOLEAN",
                                  "DATETIME",
                                  "DOUBLE",
                                  "BLOB",
                                  "INTEGER PRIMARY KEY",
                                  "INTEGER PRIMARY KEY AUTOINCREMENT",
                                  "TEXT NOT NULL",
                                  "CHAR(1)",
                                  "MEMO",
                                  "COUNTER",
                                  "GUID",
                                  "DECIMAL(10,2)",
                                  "INTEGER NOT NULL DEFAULT 7",
                                  "TEXT(2)",
                                  "SHORT"};

template <size_t N> const char* Pick(const char* const (&list)[N], uint8_t byte) {
    return list[byte % N];
}

// The input read byte by byte; past its end every byte is 0.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool AtEnd() const { return at_ >= size_; }
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    QByteArray Bytes(size_t count) {
        count = std::min(count, size_ - std::min(at_, size_));
        const QByteArray bytes(reinterpret_cast<const char*>(data_ + at_), qsizetype(count));
        at_ += count;
        return bytes;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

QVariant Value(Reader& in) {
    switch (in.Byte() % 7) {
    case 0:
        return QVariant();
    case 1:
        return qlonglong(int8_t(in.Byte())) * (1 + in.Byte());
    case 2:
        return QString::fromLatin1(in.Bytes(in.Byte() % 12));
    case 3:
        return in.Bytes(in.Byte() % 24);
    case 4:
        return double(int8_t(in.Byte())) / 3.0;
    case 5:
        return QStringLiteral("2009-03-%1 10:00:00").arg(1 + in.Byte() % 40);
    default:
        return qlonglong(in.Byte() & 1);
    }
}

// The script: the file made, its bytes damaged after. Statements SQLite refuses (a column named twice,
// a row for a table that is not there) are passed over.
// 0 table: name, column count, then name and type of each column; 1 row of the table made last: a value
// per column; 2 a column added to the last table; 3 an index on its first column; 4 a view of that
// name; 5 damage of the file's bytes: offset (2 bytes, scaled to the file), length, bytes.
void MakeFile(const QString& path, Reader& in) {
    struct Damage {
        uint32_t at;
        QByteArray bytes;
    };
    std::vector<Damage> damages;
    {
        auto db = SqliteConnection::Open(path, SqliteConnection::OpenMode::Create);
        QString table;
        int columns = 0;
        const auto run = [&](const QString& sql, const QVariantList& values = {}) {
            try {
                SqliteStatement statement(db, sql);
                for (int i = 0; i < values.size(); ++i) statement.Bind(i, values[i]);
                statement.Execute();
                return true;
            } catch (const EDatabaseError&) {
                return false;
            }
        };
        for (int step = 0; step < 24 && !in.AtEnd(); ++step) {
            switch (in.Byte() % 6) {
            case 0: {
                const QString name = QString::fromLatin1(Pick(kTables, in.Byte()));
                const int count = 1 + in.Byte() % 7;
                QStringList defs;
                for (int c = 0; c < count; ++c)
                    defs << QStringLiteral("\"%1\" %2")
                                .arg(QString::fromLatin1(Pick(kColumns, in.Byte())),
                                     QString::fromLatin1(Pick(kTypes, in.Byte())));
                if (run(QStringLiteral("CREATE TABLE \"%1\" (%2)")
                            .arg(name, defs.join(QStringLiteral(", "))))) {
                    table = name;
                    columns = count;
                }
                break;
            }
            case 1: {
                if (table.isEmpty()) break;
                QVariantList values;
                QStringList marks;
                for (int c = 0; c < columns; ++c) {
                    values << Value(in);
                    marks << QStringLiteral("?");
                }
                run(QStringLiteral("INSERT INTO \"%1\" VALUES (%2)").arg(table, marks.join(QLatin1Char(','))),
                    values);
                break;
            }
            case 2:
                if (!table.isEmpty() && run(QStringLiteral("ALTER TABLE \"%1\" ADD COLUMN \"%2\" %3")
                                                .arg(table, QString::fromLatin1(Pick(kColumns, in.Byte())),
                                                     QString::fromLatin1(Pick(kTypes, in.Byte())))))
                    ++columns;
                break;
            case 3:
                run(QStringLiteral("CREATE INDEX \"i%1\" ON \"%2\" (\"%3\")")
                        .arg(in.Byte())
                        .arg(table, QString::fromLatin1(Pick(kColumns, in.Byte()))));
                break;
            case 4:
                run(QStringLiteral("CREATE VIEW \"%1\" AS SELECT 1 AS \"%2\"")
                        .arg(QString::fromLatin1(Pick(kTables, in.Byte())),
                             QString::fromLatin1(Pick(kColumns, in.Byte()))));
                break;
            default: {
                const uint32_t at = uint32_t(in.Byte()) | uint32_t(in.Byte()) << 8;
                damages.push_back({at, in.Bytes(in.Byte() % 16)});
                break;
            }
            }
        }
    }
    if (damages.empty()) return;
    QFile file(path);
    Check(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    for (const Damage& damage : damages) {
        if (bytes.isEmpty()) break;
        const qsizetype at = qsizetype(uint64_t(damage.at) * uint64_t(bytes.size()) / 65536);
        bytes.replace(at, std::min(damage.bytes.size(), bytes.size() - at), damage.bytes);
    }
    Check(file.seek(0) && file.write(bytes) == bytes.size() && file.resize(bytes.size()));
}

// "rudavi.mdb": the start's preparation, the phone book and the account codes as their windows use them.
void LocalDatabase(const ProgramFolder& folder, bool internal) {
    TDaoDatabase database;
    try {
        PrepareLocalDatabase(database, folder);
    } catch (const EDatabaseError&) {
        return;
    }
    database.SetConnected(true);
    const QStringList tables = database.TableNames();
    Check(tables.contains(QStringLiteral("agenda")) && tables.contains(QStringLiteral("cconta")));
    database.SetConnected(false);
    try {
        PhoneBookName(database, QStringLiteral("200"), internal);
        PhoneBook book(database);
        book.SelectList(internal, internal ? 0 : 1);
        PhoneBookConnection connection(database);
        book.AgendaQuery.Open();
        for (int rows = 0; !book.AgendaQuery.Eof() && rows < 100; ++rows) {
            for (int f = 0; f < book.AgendaQuery.FieldCount(); ++f) book.AgendaQuery.Fields(f).AsString();
            book.AgendaQuery.Next();
        }
        book.AgendaQuery.Close();
    } catch (const EDatabaseError&) {
    }
    try {
        database.SetConnected(true);
        AccountCodeTables codes(database);
        codes.Registered(QStringLiteral("001"));
        codes.FirstUnregistered(0, 12);
        codes.Add(QStringLiteral("Vendas"), QStringLiteral("007"));
        codes.Change(QStringLiteral("007"), QStringLiteral("Compras"), QStringLiteral("008"));
        codes.Delete(QStringLiteral("008"));
    } catch (const EDatabaseError&) {
    }
    database.SetConnected(false);
}

class Boxes : public Prompts {
public:
    void Information(const QString&, const QString&) override {}
    void Warning(const QString&, const QString&) override {}
    void Error(const QString&, const QString&) override {}
    bool Question(const QString&, const QString&) override { return false; }
};

class Notices : public LinkNotices {
public:
    void ShowInformation(const QString&, const QString&, std::function<void()> closed) override {
        if (closed) closed();
    }
    void ShowError(const QString&, const QString&) override {}
    void AskYesNo(const QString&, const QString&, std::function<void(bool)> answered) override {
        answered(false);
    }
};

// The main window's side of the station table: no link, no login window.
class StationHost : public StationTableHost {
public:
    explicit StationHost(const ProgramFolder& folder) : folder_(folder), lang_(folder, 0) {}
    const ProgramFolder& Folder() const override { return folder_; }
    StationSettings& Settings() override { return settings_; }
    PabxLink* CurrentLink() override { return nullptr; }
    PabxConfig& Config() override { return config_; }
    const LangText& Lang() const override { return lang_; }
    Prompts& Boxes() override { return boxes_; }
    LinkNotices& Notices() override { return notices_; }
    bool RunLoginWindow(QString&, QString&) override { return false; }

private:
    ProgramFolder folder_;
    LangText lang_;
    StationSettings settings_;
    PabxConfig config_;
    ::Boxes boxes_;
    ::Notices notices_;
};

// "Net.mdb": the start's check, then the look-ups of the console network's server.
void NetworkDatabaseFile(const ProgramFolder& folder) {
    try {
        CheckNetworkDatabase(folder);
    } catch (const EDatabaseError&) {
        return;
    }
    StationHost host(folder);
    NetworkDatabase net(host, folder.FilePath(QString::fromLatin1(kNetworkDatabaseName)));
    try {
        net.LookupExtensionByHost(QStringLiteral("10.0.0.1"));
        net.LookupHostOfExtension(QStringLiteral("200"));
        net.StationHosts();
        net.FirstFieldIsText();
        net.LookupRowRights({QStringLiteral("10.0.0.1"), QStringLiteral("207")});
    } catch (const EDatabaseError&) {
    }
}

class Clients : public BillingClients {
public:
    void BroadcastToBillingClients(const QByteArray&) override { ++lines; }
    int lines = 0;
};

// "B2009.mdb": the last record the file remembers, then two calls of March 2009 captured into it.
void BillingFile(const QString& folder) {
    LastStoredCallRecord(folder);
    const QDateTime now(QDate(2009, 3, 28), QTime(23, 59));
    StationSettings settings;
    settings.Bilhet = true;
    TDaoDatabase::SetProgramDir(folder);
    TDaoDatabase dbBilhete;
    TDaoTable bilheteT;
    Clients clients;
    CallRecordCapture capture(Image(), settings, folder, dbBilhete, bilheteT, clients,
                              CallAccountingHost{
                                  .Now = [&] { return now; },
                                  .LongMonthName = MonthName,
                                  .ModemMode = [] { return false; },
                                  .RemoteIdByte = [] { return uint32_t(0); },
                                  .Text = [](int) { return QStringLiteral("Vigia"); },
                                  .ShowFailure = [](int, bool logged) { Check(logged); },
                                  .ErrorOutput = [](const QByteArray&) {},
                              });
    static const QByteArray kRecords[] = {
        QByteArray::fromHex("000103ff0503090e07000209002103000000000000000000"),
        QByteArray::fromHex("0a0c01070503090f00000030055500000000000000000000"),
    };
    const QString log = QDir(folder).filePath(QStringLiteral("log.txt"));
    QByteArray last;
    for (const QByteArray& record : kRecords) {
        const qint64 logBefore = QFileInfo(log).size();
        const int linesBefore = clients.lines;
        const CallRecordOutcome outcome = capture.OnCallRecord(last, record.first(23));
        const bool stored = clients.lines > linesBefore;
        const bool logged = QFileInfo(log).size() > logBefore;
        // Stored or logged; or, when the file cannot take it now, neither (the link holds it). Never lost.
        Check(outcome != CallRecordOutcome::Refused);
        Check(outcome == CallRecordOutcome::Taken ? stored != logged : !stored && !logged);
    }
    bilheteT.Close();
    dbBilhete.SetConnected(false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString root = fuzz::FuzzFolder(QStringLiteral("fuzz_program_databases"));
    static const bool ready = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("rudavi.*=false"));
        // The station table's texts come from the shipped language files.
        Check(QDir(root).mkpath(QStringLiteral("ini")));
        for (const char* name : {"lang.ini", "lang_por.ini"})
            Check(QFile::copy(QStringLiteral(RUDAVI_SOURCE_DIR "/data/ini/") + QString::fromLatin1(name),
                              root + QStringLiteral("/ini/") + QString::fromLatin1(name)));
        return true;
    }();
    (void)ready;
    if (size < 1) return 0;
    fuzz::EmptyFolder(root);
    const ProgramFolder folder(root);
    Reader in(data, size);
    const uint8_t flags = in.Byte();
    const char* names[] = {"rudavi.mdb", "Net.mdb", "B2009.mdb", "rudavi.mdb"};
    const QString path = folder.FilePath(QString::fromLatin1(names[flags & 3]));
    MakeFile(path, in);

    // The probe of the file's kind agrees with the check that requires an SQLite file.
    const DatabaseFileKind kind = ProbeDatabaseFile(path);
    bool sqlite = true;
    try {
        RequireSqliteDatabaseFile(path);
    } catch (const EDatabaseError& error) {
        sqlite = false;
        Check(error.Message().contains(path));
    }
    Check(sqlite == (kind == DatabaseFileKind::Sqlite));

    switch (flags & 3) {
    case 1:
        NetworkDatabaseFile(folder);
        break;
    case 2:
        BillingFile(root);
        break;
    default:
        LocalDatabase(folder, flags & 4);
        break;
    }
    return 0;
}
