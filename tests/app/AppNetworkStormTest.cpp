// The program itself as the server station of the console network, on the offscreen platform, against the
// fake exchange on a pseudo-terminal, while one console of its station table storms it: for ten seconds
// the console sends, as fast as its socket takes them, billing requests its row has no right to, relays
// of commands no console may have relayed and garbage. Meanwhile the exchange sends a call record ten
// times a second. The program's log grows by a few lines, whatever the console sends, and every call
// record is acknowledged and stored once in the year's billing file.
#include "config/DefaultImage.h"
#include "config/PabxConfig.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"
#include "db/TDaoDatabase.h"
#include "link/NetMessageTypes.h"
#include "link/PabxCommands.h"
#include "link/PabxFrame.h"
#include "support/Bytes.h"
#include "support/ExchangeLine.h"
#include "support/StationTableFile.h"
#include "support/Wait.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <set>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace rudavi::test {
namespace {

constexpr int kProgramLimitMs = 20000;
// The server station's own extension, and the console's.
constexpr uint8_t kServerSlot = 7;
constexpr uint8_t kConsoleSlot = 8;
// The station a console's frames carry until its welcome numbers it.
constexpr uint8_t kUnregistered = 252;
constexpr int kStormMs = 10000;
constexpr int kRecordEveryMs = 100;
// The lines of the network's category the whole storm may cost: the console's registration and a few
// lines of its own for each kind of event, the rest counted into one line when the minute ends.
constexpr int kMostNetworkLines = 8;
const QByteArray kConsoleHost = QByteArrayLiteral("127.0.0.1");
const QByteArray kNetworkCategory = QByteArrayLiteral("[rudavi.network] ");

// A network frame as a console writes it: start, station, type, length, payload, end.
QByteArray ConsoleFrame(uint8_t station, uint8_t type, const QByteArray& payload) {
    QByteArray frame;
    frame.append(char(0x5A)).append(char(station)).append(char(type)).append(char(payload.size()));
    return frame.append(payload).append(char(0xA5));
}

// Outgoing call of the server's extension on trunk 3, a minute long; record n starts at minute n of the
// day, so that no two are alike (the capture takes the repeat of its last record for the exchange's
// repeat).
QByteArray Record(int n) {
    QByteArray record = Hex("00 07 03 FF 05 03 09 00 00 00 01 00 00 21 03 00 00 00 00 00 00 00 00");
    record[7] = char(n / 60 % 24);
    record[8] = char(n % 60);
    return record;
}

// What the server sent a console, read frame by frame: the connect sequence - whose size frame ("T"
// and the size) is followed by the image itself, unframed - and then the welcome.
class ServerStream {
public:
    enum class Welcome { NotYet, Refused, Welcomed, Garbled };

    // Takes what came; once the welcome is there, its station.
    Welcome Take(const QByteArray& bytes, int* station) {
        bytes_ += bytes;
        for (;;) {
            if (unframed_ > 0) {
                const qsizetype skipped = std::min<qsizetype>(unframed_, bytes_.size());
                bytes_.remove(0, skipped);
                unframed_ -= skipped;
                if (unframed_ > 0) return Welcome::NotYet;
            }
            if (bytes_.size() < 4) return Welcome::NotYet;
            if (uint8_t(bytes_[0]) != 0x5A) return Welcome::Garbled;
            const int length = uint8_t(bytes_[3]);
            if (bytes_.size() < length + 5) return Welcome::NotYet;
            if (uint8_t(bytes_[length + 4]) != 0xA5) return Welcome::Garbled;
            const uint8_t type = uint8_t(bytes_[2]);
            const QByteArray payload = bytes_.mid(4, length);
            bytes_.remove(0, length + 5);
            if (type == kNetMsgConfigImage && payload.startsWith('T'))
                unframed_ = payload.mid(1).toLongLong();
            if (type == kNetMsgWelcome && !payload.isEmpty()) {
                if (uint8_t(payload[0]) == 0xFF) return Welcome::Refused;
                *station = uint8_t(payload[0]);
                return Welcome::Welcomed;
            }
        }
    }

private:
    QByteArray bytes_;
    qint64 unframed_ = 0;
};

// A console of the station table on a thread of its own, with a plain socket: it connects, registers as
// `host`, then writes its storm as fast as the socket takes it until it is told to stop, reading and
// dropping whatever the server answers (a console that stopped reading would be closed for its unsent
// bytes). A connection the server closes is opened and registered again, as a console does.
class StormingConsole {
public:
    StormingConsole(quint16 port, QByteArray host)
        : port_(port), host_(std::move(host)), thread_([this] { Run(); }) {}
    ~StormingConsole() {
        Stop();
        thread_.join();
    }
    StormingConsole(const StormingConsole&) = delete;
    StormingConsole& operator=(const StormingConsole&) = delete;

    bool Registered() const { return registered_; }
    // The storm ends; the console closes its connection.
    void Stop() { stop_ = true; }
    bool Finished() const { return finished_; }
    std::string Failure() const {
        std::lock_guard lock(mutex_);
        return failure_;
    }
    // Once finished: the frames and bytes written, in how long, over how many connections.
    qint64 Messages() const { return messages_; }
    qint64 BytesSent() const { return bytesSent_; }
    qint64 StormMs() const { return stormMs_; }
    int Connections() const { return connections_; }

private:
    void Fail(const std::string& why) {
        std::lock_guard lock(mutex_);
        failure_ = why;
    }

    // Connects and registers; the station the server welcomed it as, or -1.
    int Register(int fd) {
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(port_);
        inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
            Fail(std::string("connect: ") + std::strerror(errno));
            return -1;
        }
        const QByteArray registration = ConsoleFrame(kUnregistered, kNetMsgRegister, "M" + host_);
        if (::send(fd, registration.constData(), size_t(registration.size()), MSG_NOSIGNAL) !=
            registration.size()) {
            Fail("the registration was not written");
            return -1;
        }
        ServerStream stream;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < kProgramLimitMs && !stop_) {
            pollfd readable{fd, POLLIN, 0};
            if (::poll(&readable, 1, 100) <= 0) continue;
            char buffer[16384];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                Fail("the server closed the connection before its welcome");
                return -1;
            }
            int station = -1;
            switch (stream.Take(QByteArray(buffer, n), &station)) {
            case ServerStream::Welcome::NotYet:
                continue;
            case ServerStream::Welcome::Welcomed:
                return station;
            case ServerStream::Welcome::Refused:
                Fail("the registration was refused");
                return -1;
            case ServerStream::Welcome::Garbled:
                Fail("the server's connect sequence is not frames");
                return -1;
            }
        }
        Fail("no welcome");
        return -1;
    }

    // Billing requests its row has no right to, relays of the image write's commands, and garbage; the
    // frames' ends, for counting what went out.
    void BuildStorm(uint8_t station) {
        std::vector<QByteArray> frames;
        for (int i = 0; i < 8; ++i) frames.push_back(ConsoleFrame(station, kNetMsgBilling, "A"));
        frames.push_back(ConsoleFrame(station, kNetMsgPabxCommand, QByteArray(1, char(kCmdImageWriteStart))));
        frames.push_back(
            ConsoleFrame(station, kNetMsgPabxCommand, char(kCmdImageWriteBlock) + QByteArray(64, '\x55')));
        QByteArray round;
        std::vector<qsizetype> ends;
        for (const QByteArray& frame : frames) {
            round += frame;
            ends.push_back(round.size());
        }
        round += QByteArrayLiteral("\x01\x02garbage");
        for (int n = 0; n < 64; ++n) {
            for (qsizetype end : ends) frameEnds_.push_back(storm_.size() + end);
            storm_ += round;
        }
    }

    // Frames wholly written of a storm written up to `bytes`.
    qint64 FramesIn(qint64 bytes) const {
        const qint64 rounds = bytes / storm_.size();
        const qsizetype rest = qsizetype(bytes % storm_.size());
        const auto within = std::upper_bound(frameEnds_.begin(), frameEnds_.end(), rest) - frameEnds_.begin();
        return rounds * qint64(frameEnds_.size()) + within;
    }

    void Run() {
        QElapsedTimer storm;
        qint64 sent = 0;
        while (!stop_) {
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            const int station = Register(fd);
            if (station < 0) {
                ::close(fd);
                break;
            }
            ++connections_;
            if (!registered_) {
                BuildStorm(uint8_t(station));
                storm.start();
                registered_ = true;
            }
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            bool open = true;
            while (open && !stop_) {
                pollfd ready{fd, POLLIN | POLLOUT, 0};
                if (::poll(&ready, 1, 50) <= 0) continue;
                if (ready.revents & (POLLIN | POLLHUP | POLLERR)) {
                    char buffer[65536];
                    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                    open = n > 0 || (n < 0 && errno == EAGAIN);
                }
                if (open && (ready.revents & POLLOUT)) {
                    const qsizetype at = qsizetype(sent % storm_.size());
                    const ssize_t n =
                        ::send(fd, storm_.constData() + at, size_t(storm_.size() - at), MSG_NOSIGNAL);
                    if (n > 0) sent += n;
                    open = n >= 0 || errno == EAGAIN;
                }
            }
            ::close(fd);
        }
        if (registered_) {
            stormMs_ = storm.elapsed();
            messages_ = FramesIn(sent);
        }
        bytesSent_ = sent;
        finished_ = true;
    }

    const quint16 port_;
    const QByteArray host_;
    // Written by the console's thread before Registered() and read there only.
    QByteArray storm_;
    std::vector<qsizetype> frameEnds_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> registered_{false};
    std::atomic<bool> finished_{false};
    std::atomic<qint64> messages_{0};
    std::atomic<qint64> bytesSent_{0};
    std::atomic<qint64> stormMs_{0};
    std::atomic<int> connections_{0};
    mutable std::mutex mutex_;
    std::string failure_;
    std::thread thread_;
};

// A port nobody listens on now.
quint16 FreePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::Any, 0)) return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// The median and the longest of some times, in ms.
std::string Figures(std::vector<qint64> ms) {
    if (ms.empty()) return "none";
    std::sort(ms.begin(), ms.end());
    return "median " + std::to_string(ms[ms.size() / 2]) + " ms, longest " + std::to_string(ms.back()) +
           " ms over " + std::to_string(ms.size());
}

// The lines of the network's category in `log`, and their bytes.
struct CategoryLines {
    int lines = 0;
    qint64 bytes = 0;
    QByteArray text;
};
CategoryLines NetworkLines(const QByteArray& log) {
    CategoryLines found;
    for (const QByteArray& line : log.split('\n')) {
        if (!line.startsWith(kNetworkCategory)) continue;
        ++found.lines;
        found.bytes += line.size() + 1;
        found.text += line + '\n';
    }
    return found;
}

class AppNetworkStormTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        root_ = dir_.path() + "/prog";
        ASSERT_TRUE(QDir().mkpath(root_ + "/ini"));
        const layout::Image built = DefaultImage::Build(DefaultImage::Variant::Standard);
        image_ =
            QByteArray(reinterpret_cast<const char*>(built.data()), static_cast<qsizetype>(built.size()));
        image_[7305] = char(0x3C);
        PabxConfig exchangeConfig;
        exchangeConfig.SetModelLimits(130);
        exchangeConfig.SetImageBytes(image_);
        exchangeConfig.RebuildCodeIndex();
        id_ = exchangeConfig.ExtensionNumberText(kServerSlot);
        consoleExtension_ = exchangeConfig.ExtensionNumberText(kConsoleSlot);
        ASSERT_FALSE(id_.isEmpty());
        ASSERT_FALSE(consoleExtension_.isEmpty());
        ASSERT_NE(id_, consoleExtension_);
        ASSERT_NO_FATAL_FAILURE(CreateStationTable());
    }

    // "Net.mdb" with the console's PC listed, without billing right.
    void CreateStationTable() {
        const QString file = root_ + "/Net.mdb";
        {
            TDaoDatabase db;
            db.CreateMdbFile(file);
            db.SetDatabase(file);
            db.SetExclusive(true);
            db.SetConnected(true);
            BuildStationTable(db);
            db.SetConnected(false);
        }
        auto connection = SqliteConnection::Open(file, SqliteConnection::OpenMode::ReadWrite);
        SqliteStatement insert(connection, QStringLiteral("INSERT INTO NetCfg (HOST, RAMAL, BILHETE, AGENDA, "
                                                          "PRIV) VALUES (?1, ?2, 0, 0, 0)"));
        insert.Bind(0, QString::fromLatin1(kConsoleHost));
        insert.Bind(1, consoleExtension_);
        insert.Execute();
    }

    // Every stored call's DATA, over the year file's month tables (our system tables left out), and
    // the number of rows.
    int StoredCalls(std::set<QString>* times) {
        const QString file = root_ + QStringLiteral("/B%1.mdb").arg(QDate::currentDate().year());
        if (!QFile::exists(file)) return 0;
        auto db = SqliteConnection::Open(file, SqliteConnection::OpenMode::ReadOnly);
        SqliteStatement list(
            db, "SELECT name FROM sqlite_master WHERE type = 'table' AND substr(name, 1, 4) <> 'MSys'");
        int rows = 0;
        while (list.Step()) {
            SqliteStatement calls(db, QStringLiteral("SELECT DATA FROM \"%1\"").arg(list.Text(0)));
            while (calls.Step()) {
                ++rows;
                times->insert(calls.Text(0));
            }
        }
        return rows;
    }

    QTemporaryDir dir_;
    QString root_;
    QByteArray image_;
    QString id_;
    QString consoleExtension_;
};

TEST_F(AppNetworkStormTest, OneConsolesStormCostsAFewLogLinesAndEveryCallRecordIsAcknowledgedAndStoredOnce) {
    const quint16 port = FreePort();
    ASSERT_NE(port, 0);
    ExchangeLine line;
    {
        QFile settings(root_ + "/ini/rudavi.ini");
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
        settings.write(QStringLiteral("[CFG]\nPabx=0\nLanguage=0\nrede=1\nServer=1\nPort=%1\nabrircom=1\n"
                                      "bilhet=1\nid=%2\n[Serial]\nPort=%3\n")
                           .arg(port)
                           .arg(id_, line.PortPath())
                           .toUtf8());
    }
    QProcess rudavi;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_LOGGING_RULES", "rudavi.main.link.debug=true");
    // Each line names its category, so that the network's lines are told from the rest.
    env.insert("QT_MESSAGE_PATTERN", "[%{category}] %{message}");
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    env.insert("LANG", "C.UTF-8");
    env.insert("LC_ALL", "C.UTF-8");
    env.remove("LANGUAGE");
    rudavi.setProcessEnvironment(env);
    QByteArray log;
    QObject::connect(&rudavi, &QProcess::readyReadStandardError,
                     [&] { log += rudavi.readAllStandardError(); });
    rudavi.start(QStringLiteral(RUDAVI_EXE), {"--data", root_});
    ASSERT_TRUE(rudavi.waitForStarted(10000));
    struct Ended {
        QProcess& program;
        ~Ended() {
            if (program.state() == QProcess::NotRunning) return;
            program.kill();
            program.waitForFinished(kProgramLimitMs);
        }
    } ended{rudavi};
    const auto sent = [&](uint8_t command) { return line.FramesOf(command) > 0; };
    ASSERT_TRUE(WaitUntil([&] { return sent(kCmdImageReadStart); }, kProgramLimitMs))
        << "no frame from the program: " << log.toStdString();
    ASSERT_TRUE(line.ServeImage(image_, kProgramLimitMs)) << log.toStdString();
    ASSERT_TRUE(WaitUntil([&] { return sent(kCmdIdentify); }, kProgramLimitMs)) << log.toStdString();
    ASSERT_TRUE(line.ExchangeSends(kCmdIdentification, Hex("06"), kProgramLimitMs));
    ASSERT_TRUE(WaitUntil([&] { return log.contains("link-up finished"); }, kProgramLimitMs))
        << log.toStdString();

    // The exchange sends record after record, ten a second on a schedule of their own (a late answer
    // does not move the next record), while `going` holds; the time from each to its answer goes to
    // `answerMs`.
    int records = 0;
    int acknowledged = 0;
    const auto sendRecords = [&](const std::function<bool()>& going, std::vector<qint64>& answerMs) {
        QElapsedTimer clock;
        clock.start();
        for (int n = 0; going(); ++n) {
            const qint64 due = qint64(n) * kRecordEveryMs;
            WaitUntil([&] { return clock.elapsed() >= due || !going(); }, kStormMs + kProgramLimitMs);
            if (!going()) return;
            QElapsedTimer answered;
            answered.start();
            ASSERT_TRUE(line.ExchangeSends(kCmdCallRecord, Record(records), kProgramLimitMs))
                << "record " << records << " not answered\n"
                << log.toStdString();
            answerMs.push_back(answered.elapsed());
            acknowledged += line.exchange.Controls().back() == kLinkAck;
            ++records;
        }
    };
    // A second of records before the storm, for comparison.
    std::vector<qint64> calmMs;
    ASSERT_NO_FATAL_FAILURE(sendRecords([&] { return records < 1000 / kRecordEveryMs; }, calmMs));

    // From the console's connection on, its registration included.
    const qsizetype logged = log.size();
    std::vector<qint64> stormMs;
    {
        StormingConsole console(port, kConsoleHost);
        ASSERT_TRUE(WaitUntil([&] { return console.Registered() || console.Finished(); }, kProgramLimitMs))
            << log.toStdString();
        ASSERT_TRUE(console.Registered()) << console.Failure() << "\n" << log.mid(logged).toStdString();
        // Ten seconds, and at least the records ten seconds take, however slowly a loaded machine
        // answers them.
        QElapsedTimer storm;
        storm.start();
        ASSERT_NO_FATAL_FAILURE(sendRecords(
            [&] {
                return !console.Finished() &&
                       (storm.elapsed() < kStormMs || stormMs.size() < size_t(kStormMs / kRecordEveryMs));
            },
            stormMs));
        console.Stop();
        ASSERT_TRUE(WaitUntil([&] { return console.Finished(); }, kProgramLimitMs));
        ASSERT_TRUE(console.Failure().empty()) << console.Failure() << "\n" << log.mid(logged).toStdString();
        // What the server still held of the storm, and the end of the connection, take their lines.
        RunEventLoopFor(1000);
        const CategoryLines network = NetworkLines(log.mid(logged));
        std::cout << "storm: " << console.Messages() << " messages (" << console.BytesSent() << " bytes) in "
                  << console.StormMs() << " ms over " << console.Connections() << " connection(s)\n"
                  << "log: " << network.lines << " lines of the network (" << network.bytes << " bytes), "
                  << log.size() - logged << " bytes in all\n"
                  << "records: " << records << " sent, " << acknowledged << " acknowledged; from a record to "
                  << "its answer: before the storm " << Figures(calmMs) << ", during it " << Figures(stormMs)
                  << "\n"
                  << network.text.toStdString();
        RecordProperty("storm_messages", static_cast<int>(console.Messages()));
        RecordProperty("network_log_lines", network.lines);
        RecordProperty("network_log_bytes", static_cast<int>(network.bytes));
        RecordProperty(
            "longest_answer_ms",
            static_cast<int>(stormMs.empty() ? 0 : *std::max_element(stormMs.begin(), stormMs.end())));
        EXPECT_GT(console.Messages(), 0);
        EXPECT_LE(network.lines, kMostNetworkLines) << network.text.toStdString();
    }
    EXPECT_EQ(acknowledged, records);
    // A record is acknowledged once it is stored or held on the disk; the held ones are stored next.
    EXPECT_TRUE(WaitUntil([&] { return !QFile::exists(root_ + "/bilhetes.pend"); }, kProgramLimitMs));

    line.exchange.SetDefaultAnswer(FakeExchange::kSilent);
    rudavi.terminate();
    ASSERT_TRUE(WaitUntil([&] { return rudavi.state() == QProcess::NotRunning; }, kProgramLimitMs))
        << log.mid(logged).toStdString();
    EXPECT_EQ(rudavi.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(rudavi.exitCode(), 0) << log.mid(logged).toStdString();
    std::set<QString> times;
    const int stored = StoredCalls(&times);
    std::cout << "stored: " << stored << " calls, " << times.size() << " of them distinct\n";
    EXPECT_EQ(stored, records);
    EXPECT_EQ(static_cast<int>(times.size()), records);
}

} // namespace
} // namespace rudavi::test
