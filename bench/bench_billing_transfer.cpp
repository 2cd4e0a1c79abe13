// A month of 50,000 calls copied from the server station to a console over loopback: from the console's
// "T3" until its "CLIBIL.MDB" has arrived whole and opened with its table. Against the work it cannot
// avoid - the export of the same table into a new file and a bare loopback copy of the same bytes - the
// goal is a ratio under 1.5: the network's steps add little beyond the export and the bytes' travel.
// Five iterations (two under AddressSanitizer), each timing all three; the figures are their sums over every
// iteration. Beside it, "network_over_raw_copy": the transfer less the export, over the bare copy of the same
// bytes - what the frames, the file handling at both ends and the acceptance cost on top of the bytes'
// travel.
//
//   RUDAVI_BENCH_ROWS=200000 build/release/bench/bench_billing_transfer
#include "billing/BillingChooser.h"
#include "db/SqliteConnection.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTable.h"
#include "db/TDaoTableManager.h"
#include "link/NetMessageTypes.h"
#include "link/StateTables.h"
#include "link/TransferFlags.h"
#include "network/BillingTransferHost.h"
#include "network/ConsoleNetworkHost.h"
#include "network/ConsoleNetworkService.h"
#include "network/NetBillingTransfers.h"
#include "network/TcpNetConnection.h"

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

using namespace rudavi;
using rudavi::bench::kUnderAddressSanitizer;

namespace {

class NetworkHost : public ConsoleNetworkHost {
public:
    NetworkHost(QString folder, bool server) : folder_(std::move(folder)), server_(server) {}
    bool NetworkOn() const override { return true; }
    bool IsServerStation() const override { return server_; }
    const PabxLink* Link() const override { return nullptr; }
    uint8_t SlotOfCode(int) const override { return 255; }
    QString ProgramFile(const QString& name) const override { return QDir(folder_).filePath(name); }
    QByteArray CurrentImage() const override { return {}; }
    const StateTables& Tables() const override { return tables_; }
    bool PatchUploadFile(const QString&, const QByteArray&, int, uint8_t) override { return false; }
    void LoadUploadedImage(const QString&, std::function<void(bool)> loaded) override { loaded(false); }
    void RefreshHuntGroupBoards() override {}
    bool StartUploadedImageWrite() override { return false; }

private:
    QString folder_;
    bool server_;
    StateTables tables_;
};

class BillingHost : public BillingTransferHost {
public:
    explicit BillingHost(QString folder) : folder_(std::move(folder)) {}
    QStringList ListBillingFiles() override { return rudavi::ListBillingFiles(folder_); }
    bool LookupBillingRight(uint8_t) override { return true; }
    bool LookupPrivilege(uint8_t) override { return true; }
    QString ExtensionOfStation(uint8_t) const override { return QStringLiteral("201"); }
    QString ProgramFile(const QString& name) const override { return QDir(folder_).filePath(name); }
    void ParseBillingChoice(const QString&) override {}
    void OpenBillingQuery() override {}
    void OpenCallsQuery() override {}
    void CloseClientCopy() override {}
    void AcceptBillingCopy(bool) override { accepted = true; }
    void CloseServerWait() override {}
    void ShowError(const QString&) override { failed = true; }
    QString LangText(int, int) const override { return {}; }
    bool accepted = false;
    bool failed = false;

private:
    QString folder_;
};

void RunUntil(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// "B2009.mdb" with table "janeiro" of `rows` calls spread over 40 extensions.
void WriteMonth(const QString& folder, int rows) {
    TDaoDatabase db;
    const QString path = QDir(folder).filePath(QStringLiteral("B2009.mdb"));
    db.CreateMdbFile(path);
    db.SetDatabase(path);
    db.SetConnected(true);
    TDaoTableManager manager(&db);
    manager.TableName = QStringLiteral("janeiro");
    manager.FieldDefs().Add(QStringLiteral("FLAG"), ftString, 8);
    manager.FieldDefs().Add(QStringLiteral("RAMAL"), ftString, 3);
    manager.FieldDefs().Add(QStringLiteral("TRONCO"), ftString, 2);
    manager.FieldDefs().Add(QStringLiteral("DATA"), ftDateTime);
    manager.FieldDefs().Add(QStringLiteral("DURACAO"), ftDateTime);
    manager.FieldDefs().Add(QStringLiteral("TEMPO"), ftSmallint);
    manager.FieldDefs().Add(QStringLiteral("NUMERO"), ftString, 20);
    manager.FieldDefs().Add(QStringLiteral("CONTA"), ftString, 3);
    manager.BuildTable();
    db.CoreDatabase()->Exec(QStringLiteral("BEGIN"));
    for (int i = 0; i < rows; ++i)
        db.Execute(
            QStringLiteral("insert into janeiro (FLAG, RAMAL, TRONCO, DATA, DURACAO, TEMPO, NUMERO, CONTA) "
                           "values ('--------', :r, '1', :d, :t, 6, :n, '---')"),
            {{QStringLiteral("r"), QString::number(201 + i % 40)},
             {QStringLiteral("d"), QDateTime(QDate(2009, 1, 1 + i % 28), QTime(i % 24, i % 60))},
             {QStringLiteral("t"), QDateTime(QDate(1899, 12, 30), QTime(0, i % 60, i % 60))},
             {QStringLiteral("n"), QString::number(32140000 + i)}});
    db.CoreDatabase()->Exec(QStringLiteral("COMMIT"));
    db.SetConnected(false);
}

// The server station and one console over loopback. The console's connection stands for a registered
// console (the registration is not what is measured).
struct Stations {
    explicit Stations(const QString& serverFolder, const QString& consoleFolder)
        : serverHost(serverFolder, true), serverNet(serverHost, serverFlags), serverBilling(serverFolder),
          serverTransfers(serverNet, serverBilling), consoleHost(consoleFolder, false),
          consoleNet(consoleHost, consoleFlags), consoleBilling(consoleFolder),
          consoleTransfers(consoleNet, consoleBilling) {
        listener.listen(QHostAddress::LocalHost);
        QObject::connect(&listener, &QTcpServer::newConnection, [this] {
            server = std::make_unique<TcpNetConnection>(listener.nextPendingConnection());
            serverNet.SetRemoteLink(server.get());
            serverNet.RegisterClient(*server, 2, 2);
            QObject::connect(&server->Socket(), &QTcpSocket::readyRead, server.get(),
                             [this] { serverNet.ServerRead(*server, server->Socket().readAll()); });
        });
        auto* socket = new QTcpSocket;
        socket->connectToHost(QHostAddress::LocalHost, listener.serverPort());
        console = std::make_unique<TcpNetConnection>(socket);
        QObject::connect(socket, &QTcpSocket::readyRead, console.get(),
                         [this] { consoleNet.ClientRead(*console, console->Socket().readAll()); });
        consoleNet.SetClientConnection(console.get());
        RunUntil([this] { return server && console->Socket().state() == QAbstractSocket::ConnectedState; });
    }
    ~Stations() {
        serverNet.RemoveConnection(*server);
        consoleNet.SetClientConnection(nullptr);
    }
    void Send(const QByteArray& payload) {
        console->Send(BuildNetFrame(uint8_t{2}, kNetMsgBilling, payload).value());
    }

    NetworkHost serverHost;
    TransferFlags serverFlags;
    ConsoleNetworkService serverNet;
    BillingHost serverBilling;
    NetBillingTransfers serverTransfers;
    NetworkHost consoleHost;
    TransferFlags consoleFlags;
    ConsoleNetworkService consoleNet;
    BillingHost consoleBilling;
    NetBillingTransfers consoleTransfers;
    QTcpServer listener;
    std::unique_ptr<TcpNetConnection> server;
    std::unique_ptr<TcpNetConnection> console;
};

// Seconds from "T3" to the console's open copy.
double TransferTime(Stations& stations) {
    stations.consoleBilling.accepted = false;
    stations.Send("T1B2009.mdb");
    stations.Send("T2janeiro");
    const auto start = std::chrono::steady_clock::now();
    stations.Send("T3");
    RunUntil([&] { return stations.consoleBilling.accepted || stations.consoleBilling.failed; });
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Seconds to export the same table into a new file, as the server does.
double ExportTime(const QString& folder, qint64& size) {
    const QString copy = QDir(folder).filePath(QStringLiteral("EXPORT.MDB"));
    QFile::remove(copy);
    const auto start = std::chrono::steady_clock::now();
    {
        TDaoDatabase db;
        TDaoTable table;
        table.SetDatabase(&db);
        db.SetDatabase(QDir(folder).filePath(QStringLiteral("B2009.mdb")));
        db.CreateMdbFile(copy);
        db.SetConnected(true);
        table.SetTableName(QStringLiteral("janeiro"));
        table.Open();
        table.ExportMethod = AllFields;
        table.ExportToDatabase(copy, QStringLiteral("TBL"), false, false);
        table.Close();
        db.SetConnected(false);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    size = QFileInfo(copy).size();
    return seconds;
}

// Seconds to send `bytes` over a bare loopback connection until the other end has them all.
double RawCopyTime(const QByteArray& bytes) {
    QTcpServer listener;
    listener.listen(QHostAddress::LocalHost);
    QTcpSocket sender;
    sender.connectToHost(QHostAddress::LocalHost, listener.serverPort());
    RunUntil([&] { return listener.hasPendingConnections(); });
    std::unique_ptr<QTcpSocket> receiver(listener.nextPendingConnection());
    RunUntil([&] { return sender.state() == QAbstractSocket::ConnectedState; });
    qint64 received = 0;
    QObject::connect(receiver.get(), &QTcpSocket::readyRead, [&] { received += receiver->readAll().size(); });
    const auto start = std::chrono::steady_clock::now();
    sender.write(bytes);
    RunUntil([&] { return received >= bytes.size(); });
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

constexpr double kGoalRatio = 1.5;
constexpr double kGoalNetworkOverRaw = 3;

void BM_BillingCopyToAConsoleOverExportAndRawCopy(benchmark::State& state) {
    QLoggingCategory::setFilterRules(QStringLiteral("rudavi.*=false"));
    const int rows = bench::BenchRows(50000);
    QTemporaryDir serverFolder;
    QTemporaryDir consoleFolder;
    WriteMonth(serverFolder.path(), rows);
    TDaoDatabase::SetProgramDir(serverFolder.path());
    Stations stations(serverFolder.path(), consoleFolder.path());
    double transfer = 0, exported = 0, raw = 0;
    qint64 size = 0;
    for (auto _ : state) {
        const double once = TransferTime(stations);
        transfer += once;
        exported += ExportTime(serverFolder.path(), size);
        QFile file(QDir(serverFolder.path()).filePath(QStringLiteral("EXPORT.MDB")));
        file.open(QIODevice::ReadOnly);
        raw += RawCopyTime(file.readAll());
        state.SetIterationTime(once);
    }
    if (!stations.consoleBilling.accepted) state.SkipWithError("the copy did not arrive");
    const double n = static_cast<double>(state.iterations());
    const double ratio = transfer / (exported + raw);
    const double networkOverRaw = raw > 0 ? std::max(0.0, transfer - exported) / raw : 0;
    state.counters["rows"] = rows;
    state.counters["copy_bytes"] = static_cast<double>(size);
    state.counters["transfer_ms"] = transfer * 1000 / n;
    state.counters["export_ms"] = exported * 1000 / n;
    state.counters["raw_copy_ms"] = raw * 1000 / n;
    bench::ReportRatio(state, "ratio", ratio, kGoalRatio);
    bench::ReportRatio(state, "network_over_raw_copy", networkOverRaw, kGoalNetworkOverRaw);
    state.SetLabel(
        QStringLiteral("ratio %1 %2 the goal of %3; network over the bare copy %4 %5 the goal of %6%7")
            .arg(ratio, 0, 'f', 2)
            .arg(ratio < kGoalRatio ? QStringLiteral("meets") : QStringLiteral("ABOVE"))
            .arg(kGoalRatio)
            .arg(networkOverRaw, 0, 'f', 2)
            .arg(networkOverRaw < kGoalNetworkOverRaw ? QStringLiteral("meets") : QStringLiteral("ABOVE"))
            .arg(kGoalNetworkOverRaw)
            .arg(kUnderAddressSanitizer ? QStringLiteral(" - under AddressSanitizer: measure "
                                                         "in a Release build")
                                        : QString())
            .toStdString());
}

} // namespace

BENCHMARK(BM_BillingCopyToAConsoleOverExportAndRawCopy)
    ->UseManualTime()
    ->Iterations(kUnderAddressSanitizer ? 2 : 5)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
