// A month of 50,000 calls copied from the server station to a console over loopback: from the console's
// request ("T1" file, "T2" table, "T3" copy) until its "CLIBIL.MDB" has arrived whole and opened with its
// table. Against the work it cannot avoid - the export of the same table into a new file and a bare
// loopback copy of the same bytes - the goal is a ratio under 1.5: the network's steps add little beyond
// the export and the bytes' travel. Beside it, "network_over_raw_copy": the transfer less the export, over
// the bare copy of the same bytes - what the frames, the file handling at both ends and the acceptance
// cost on top of the bytes' travel (goal under 3).
//
// The bare copy is one write of the bytes on a connected loopback socket, its peer taking what its socket
// holds at each read as it is (no copy into a further array), until all have come.
//
// Five iterations (two under AddressSanitizer), each timing all three; the figures are their sums over every
// iteration, in wall time and in CPU time of the one thread that runs both stations, the sockets and the
// databases ("cpu_ratio", "cpu_network_over_raw_copy": on a loaded machine the wall time also counts the
// turns of other programs).
//
//   RUDAVI_BENCH_ROWS=200000 build/release/bench/bench_billing_transfer
#include "billing/BillingChooser.h"
#include "billing/BillingFileCheck.h"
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

class NetworkHost : public ConsoleNetworkHost, public StationRightsLookup {
public:
    NetworkHost(QString folder, bool server) : folder_(std::move(folder)), server_(server) {}
    bool NetworkOn() const override { return true; }
    bool IsServerStation() const override { return server_; }
    const PabxLink* Link() const override { return nullptr; }
    uint8_t SlotOfCode(int) const override { return 255; }
    CallRights RowCallRights(const StationRowName&) override { return {.billing = true, .every = true}; }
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
    QStringList ListBillingFiles() override { return rudavi::ListBillingFiles(folder_, checks_); }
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
    BillingFileChecks checks_;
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
        : serverHost(serverFolder, true), serverNet(serverHost, serverFlags, serverHost),
          serverBilling(serverFolder), serverTransfers(serverNet, serverBilling),
          consoleHost(consoleFolder, false), consoleNet(consoleHost, consoleFlags, consoleHost),
          consoleBilling(consoleFolder), consoleTransfers(consoleNet, consoleBilling) {
        listener.listen(QHostAddress::LocalHost);
        QObject::connect(&listener, &QTcpServer::newConnection, [this] {
            server = std::make_unique<TcpNetConnection>(listener.nextPendingConnection());
            serverNet.SetRemoteLink(server.get());
            serverNet.RegisterClient(*server, 2, 2, {QStringLiteral("console-pc"), QStringLiteral("201")});
            QObject::connect(&server->Socket(), &QTcpSocket::readyRead, server.get(),
                             [this] { serverNet.ServerRead(*server, server->TakeReceived()); });
        });
        auto* socket = new QTcpSocket;
        socket->connectToHost(QHostAddress::LocalHost, listener.serverPort());
        console = std::make_unique<TcpNetConnection>(socket);
        QObject::connect(socket, &QTcpSocket::readyRead, console.get(),
                         [this] { consoleNet.ClientRead(*console, console->TakeReceived()); });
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

// Wall and CPU seconds of one measured step. Both stations, the sockets and the database run on this one
// thread, so its CPU time is the whole work, without the turns of other programs on a shared machine.
struct Time {
    double wall = 0;
    double cpu = 0;
    Time& operator+=(const Time& other) {
        wall += other.wall;
        cpu += other.cpu;
        return *this;
    }
};

// Each step starts from the same heap: what the last step freed is given back to the system first. Without
// it, the step that follows the bare copy (whose megabytes were freed and trimmed) pays for growing the
// heap again and the one after it does not, and the order of the steps, not their work, decides the ratio.
class Stopwatch {
public:
    Stopwatch() {
        bench::ReleaseFreedHeap();
        wall_ = std::chrono::steady_clock::now();
        cpu_ = bench::ThreadCpuSeconds();
    }
    Time Elapsed() const {
        return {std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count(),
                bench::ThreadCpuSeconds() - cpu_};
    }

private:
    std::chrono::steady_clock::time_point wall_;
    double cpu_ = 0;
};

// From the console's request ("T1" file, "T2" table, "T3" copy, sent together as its chooser sends
// them) to the console's open copy.
Time TransferTime(Stations& stations) {
    stations.consoleBilling.accepted = false;
    const Stopwatch watch;
    stations.Send("T1B2009.mdb");
    stations.Send("T2janeiro");
    stations.Send("T3");
    RunUntil([&] { return stations.consoleBilling.accepted || stations.consoleBilling.failed; });
    return watch.Elapsed();
}

// The export of the same table into a new file, as the server does.
Time ExportTime(const QString& folder, qint64& size) {
    const QString copy = QDir(folder).filePath(QStringLiteral("EXPORT.MDB"));
    QFile::remove(copy);
    const Stopwatch watch;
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
    const Time time = watch.Elapsed();
    size = QFileInfo(copy).size();
    return time;
}

// Sending `bytes` over a bare loopback connection until the other end has them all.
Time RawCopyTime(const QByteArray& bytes) {
    QTcpServer listener;
    listener.listen(QHostAddress::LocalHost);
    QTcpSocket sender;
    sender.connectToHost(QHostAddress::LocalHost, listener.serverPort());
    RunUntil([&] { return listener.hasPendingConnections(); });
    std::unique_ptr<QTcpSocket> receiver(listener.nextPendingConnection());
    RunUntil([&] { return sender.state() == QAbstractSocket::ConnectedState; });
    qint64 received = 0;
    QObject::connect(receiver.get(), &QTcpSocket::readyRead,
                     [&] { received += receiver->read(receiver->bytesAvailable()).size(); });
    const Stopwatch watch;
    sender.write(bytes);
    RunUntil([&] { return received >= bytes.size(); });
    return watch.Elapsed();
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
    Time transfer, exported, raw;
    qint64 size = 0;
    for (auto _ : state) {
        const Time once = TransferTime(stations);
        transfer += once;
        exported += ExportTime(serverFolder.path(), size);
        QFile file(QDir(serverFolder.path()).filePath(QStringLiteral("EXPORT.MDB")));
        file.open(QIODevice::ReadOnly);
        raw += RawCopyTime(file.readAll());
        state.SetIterationTime(once.wall);
    }
    if (!stations.consoleBilling.accepted) state.SkipWithError("the copy did not arrive");
    const double n = static_cast<double>(state.iterations());
    const double ratio = transfer.wall / (exported.wall + raw.wall);
    const double networkOverRaw = raw.wall > 0 ? std::max(0.0, transfer.wall - exported.wall) / raw.wall : 0;
    const double cpuRatio = transfer.cpu / (exported.cpu + raw.cpu);
    const double cpuNetworkOverRaw = raw.cpu > 0 ? std::max(0.0, transfer.cpu - exported.cpu) / raw.cpu : 0;
    state.counters["rows"] = rows;
    state.counters["copy_bytes"] = static_cast<double>(size);
    state.counters["transfer_ms"] = transfer.wall * 1000 / n;
    state.counters["export_ms"] = exported.wall * 1000 / n;
    state.counters["raw_copy_ms"] = raw.wall * 1000 / n;
    state.counters["transfer_cpu_ms"] = transfer.cpu * 1000 / n;
    state.counters["export_cpu_ms"] = exported.cpu * 1000 / n;
    state.counters["raw_copy_cpu_ms"] = raw.cpu * 1000 / n;
    bench::ReportRatio(state, "ratio", ratio, kGoalRatio);
    bench::ReportRatio(state, "network_over_raw_copy", networkOverRaw, kGoalNetworkOverRaw);
    bench::ReportRatio(state, "cpu_ratio", cpuRatio, kGoalRatio);
    bench::ReportRatio(state, "cpu_network_over_raw_copy", cpuNetworkOverRaw, kGoalNetworkOverRaw);
    auto verdict = [](double value, double goal) {
        return QStringLiteral("%1 %2").arg(value, 0, 'f', 2).arg(value < goal ? "meets" : "ABOVE");
    };
    state.SetLabel(
        QStringLiteral(
            "ratio %1 the goal of %2; network over the bare copy %3 the goal of %4 (CPU: %5, %6)%7")
            .arg(verdict(ratio, kGoalRatio))
            .arg(kGoalRatio)
            .arg(verdict(networkOverRaw, kGoalNetworkOverRaw))
            .arg(kGoalNetworkOverRaw)
            .arg(verdict(cpuRatio, kGoalRatio), verdict(cpuNetworkOverRaw, kGoalNetworkOverRaw))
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
    return rudavi::bench::RunBenchmarks(argc, argv);
}
