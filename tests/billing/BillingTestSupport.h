#pragma once
// Call-accounting test support: a small image whose extension slots carry known numbers, payloads built
// field by field, a capture in a temporary program folder with a fixed clock, and the rows of a
// billing table read back as text.
#include "billing/CallRecordCapture.h"
#include "config/PabxConfig.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTable.h"
#include "link/BillingClients.h"
#include "settings/StationSettings.h"
#include "support/Bytes.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

namespace rudavi::test {

// Model 72; slot s carries number code s + 1, so slot 1 dials 201 and slot 12 dials 212.
inline void BillingImage(PabxConfig& config) {
    config.SetModelLimits(72);
    config.SetImageBytes(QByteArray(7312, '\0'));
    for (int s = 0; s < 168; ++s) config.ClearExtensionCode(s);
    for (int s = 0; s < config.ExtensionCount(); ++s) config.SetExtensionCode(s + 1, s);
}

// 23 bytes: the first 13 given, the number bytes after them.
inline QByteArray Payload(const char* head, const char* numberBytes = "") {
    QByteArray p = Hex(head);
    p += Hex(numberBytes);
    p.resize(23, '\0');
    return p;
}

// A held record's line in the spool, as the program writes it.
inline QByteArray HeldLine(const QByteArray& payload) {
    return "H " + payload.toHex(' ').toUpper() + '\n';
}

class RecordingClients : public BillingClients {
public:
    void BroadcastToBillingClients(const QByteArray& line) override { lines.push_back(line); }
    std::vector<QByteArray> lines;
};

// The month names of a fixed language, so that the tests do not depend on the machine's.
inline QString TestMonthName(int month) {
    static const char* const kNames[] = {"Janeiro",  "Fevereiro", "Marco",    "Abril",
                                         "Maio",     "Junho",     "Julho",    "Agosto",
                                         "Setembro", "Outubro",   "Novembro", "Dezembro"};
    return QString::fromLatin1(kNames[month - 1]);
}

struct CaptureFixture {
    QTemporaryDir dir;
    QString folder; // the program folder: the temporary one, or one given
    PabxConfig config;
    StationSettings settings;
    TDaoDatabase dbBilhete;
    TDaoTable bilheteT;
    RecordingClients clients;
    QDateTime now{QDate(2009, 3, 5), QTime(14, 10)};
    bool modem = false;
    uint32_t remoteId = 255;
    std::vector<std::pair<int, bool>> failures;
    std::vector<QByteArray> errorLines;
    QStringList checks; // year files whose pages the capture asked to be read again
    QStringList named;  // year files the capture found damaged itself
    std::unique_ptr<CallRecordCapture> capture;
    QByteArray lastBilhete; // the link's memory

    explicit CaptureFixture(const QString& programFolder = {})
        : folder(programFolder.isEmpty() ? dir.path() : programFolder) {
        BillingImage(config);
        settings.Bilhet = true;
        TDaoDatabase::SetProgramDir(folder);
        capture = std::make_unique<CallRecordCapture>(
            config, settings, folder, dbBilhete, bilheteT, clients,
            CallAccountingHost{
                .Now = [this] { return now; },
                .LongMonthName = TestMonthName,
                .ModemMode = [this] { return modem; },
                .RemoteIdByte = [this] { return remoteId; },
                .Text = [](int number) { return number == 21 ? QStringLiteral("Vigia") : QString(); },
                .ShowFailure = [this](int n, bool logged) { failures.emplace_back(n, logged); },
                .ErrorOutput = [this](const QByteArray& line) { errorLines.push_back(line); },
                .CheckAgain = [this](const QString& name) { checks << name; },
                .NameDamaged = [this](const QString& name) { named << name; },
            });
        // As the program starts.
        capture->SeedFromBillingFiles();
    }

    // True when the record was taken (stored, logged or a repeat).
    bool Take(const QByteArray& payload) { return TakeAs(payload) == CallRecordOutcome::Taken; }
    CallRecordOutcome TakeAs(const QByteArray& payload) {
        return capture->OnCallRecord(lastBilhete, payload);
    }
    QString Path(const QString& name) const { return QDir(folder).filePath(name); }

    // Every row of a table as "FLAG|RAMAL|TRONCO|DATA|DURACAO|TEMPO|NUMERO|CONTA", in stored order; none
    // without the file.
    std::vector<std::string> Rows(const QString& file, const QString& table) {
        dbBilhete.SetConnected(false);
        std::vector<std::string> rows;
        if (!QFile::exists(Path(file))) return rows;
        auto db = SqliteConnection::Open(Path(file), SqliteConnection::OpenMode::ReadOnly);
        SqliteStatement select(db, QStringLiteral("SELECT FLAG, RAMAL, TRONCO, DATA, DURACAO, TEMPO, NUMERO, "
                                                  "CONTA FROM \"%1\" ORDER BY rowid")
                                       .arg(table));
        while (select.Step()) {
            QStringList fields;
            for (int c = 0; c < 8; ++c) fields << select.Text(c);
            rows.push_back(fields.join(u'|').toStdString());
        }
        return rows;
    }
    // The file holds the table (none without the file).
    bool HasTable(const QString& file, const QString& table) {
        if (!QFile::exists(Path(file))) return false;
        auto db = SqliteConnection::Open(Path(file), SqliteConnection::OpenMode::ReadOnly);
        SqliteStatement select(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = '%1'")
                                       .arg(QString(table).replace(u'\'', QStringLiteral("''"))));
        return select.Step() && select.Text(0) != QStringLiteral("0");
    }
    QByteArray FileBytes(const QString& name) const {
        QFile file(Path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

} // namespace rudavi::test
