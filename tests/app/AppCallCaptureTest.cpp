// The program itself, on the offscreen platform, against the fake exchange on a pseudo-terminal, started
// under one locale after another as a station may be (a desktop session, ssh, a service): the call
// records of one month all go to one table of the year's billing file, named in the program's language.
#include "config/DefaultImage.h"
#include "config/PabxConfig.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"
#include "db/TDaoDatabase.h"
#include "link/PabxFrame.h"
#include "settings/AtomicFileWriter.h"
#include "support/Bytes.h"
#include "support/DamagedYearFile.h"
#include "support/ExchangeLine.h"
#include "support/Unprivileged.h"
#include "support/VirtualDisplay.h"
#include "support/Wait.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <optional>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Built with a sanitizer: a full descriptor table stops its own checks.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define RUDAVI_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define RUDAVI_TEST_SANITIZED 1
#endif
#endif

namespace rudavi::test {
namespace {

constexpr int kProgramLimitMs = 20000;
constexpr uint8_t kSlot = 7;

class AppCallCaptureTest : public ::testing::Test {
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
        id_ = exchangeConfig.ExtensionNumberText(kSlot);
        TDaoDatabase net;
        net.CreateMdbFile(root_ + "/Net.mdb");
    }

    // How the program is started for one run.
    struct Run {
        QString locale = QStringLiteral("C.UTF-8");
        // Variables added to (or, empty, removed from) the program's environment.
        std::map<QString, QString> environment;
        // Runs in the program's process before it starts (to run it as another user).
        std::function<void()> childModifier;
        // Runs once the line is there, before the program starts.
        std::function<void(ExchangeLine& line)> beforeStart;
        // Runs once the link is up and the record answered: what the exchange saw is on `line`.
        std::function<void(ExchangeLine& line, QProcess& program, QByteArray& log)> afterRecord;
    };

    // One run of the program under `locale` (LANG and every LC_ variable): the link comes up, the
    // exchange sends `record` and sees it acknowledged, `afterRecord` runs, and the program is told to
    // end. `toFirstFrame` gets the time from the program's start to its first frame on the line.
    void RunWithOneCall(const QString& locale, const QByteArray& record, qint64* toFirstFrame = nullptr,
                        const std::function<void()>& afterRecord = {}) {
        Run run;
        run.locale = locale;
        if (afterRecord)
            run.afterRecord = [&afterRecord](ExchangeLine&, QProcess&, QByteArray&) { afterRecord(); };
        RunWithOneCall(run, record, toFirstFrame);
    }

    void RunWithOneCall(const Run& run, const QByteArray& record, qint64* toFirstFrame = nullptr) {
        ExchangeLine line;
        {
            QFile settings(root_ + "/ini/rudavi.ini");
            ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
            settings.write(QStringLiteral("[CFG]\nPabx=0\nLanguage=0\nrede=0\nabrircom=1\nbilhet=1\nid=%1\n"
                                          "[Serial]\nPort=%2\n")
                               .arg(id_, line.PortPath())
                               .toUtf8());
        }
        if (run.beforeStart) run.beforeStart(line);
        QProcess rudavi;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QT_LOGGING_RULES", "rudavi.main.link.debug=true");
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        env.insert("LANG", run.locale);
        env.insert("LC_ALL", run.locale);
        env.insert("LC_TIME", run.locale);
        env.remove("LANGUAGE");
        for (const auto& [name, value] : run.environment) {
            if (value.isEmpty())
                env.remove(name);
            else
                env.insert(name, value);
        }
        rudavi.setProcessEnvironment(env);
        if (run.childModifier) rudavi.setChildProcessModifier(run.childModifier);
        QByteArray log;
        QObject::connect(&rudavi, &QProcess::readyReadStandardError,
                         [&] { log += rudavi.readAllStandardError(); });
        QElapsedTimer started;
        started.start();
        rudavi.start(QStringLiteral(RUDAVI_EXE), {"--data", root_});
        ASSERT_TRUE(rudavi.waitForStarted(10000));
        const auto sent = [&](uint8_t command) { return line.FramesOf(command) > 0; };
        const auto ended = [&] {
            rudavi.kill();
            rudavi.waitForFinished(kProgramLimitMs);
        };
        if (!WaitUntil([&] { return sent(77); }, kProgramLimitMs)) {
            ended();
            FAIL() << "no frame from the program: " << log.toStdString();
        }
        if (toFirstFrame) *toFirstFrame = started.elapsed();
        ASSERT_TRUE(line.ServeImage(image_, kProgramLimitMs)) << log.toStdString();
        ASSERT_TRUE(WaitUntil([&] { return sent(56); }, kProgramLimitMs)) << log.toStdString();
        ASSERT_TRUE(line.ExchangeSends(57, Hex("06"), kProgramLimitMs));
        ASSERT_TRUE(WaitUntil([&] { return log.contains("link-up finished"); }, kProgramLimitMs))
            << log.toStdString();
        ASSERT_TRUE(line.ExchangeSends(27, record, kProgramLimitMs)) << log.toStdString();
        if (run.afterRecord) {
            run.afterRecord(line, rudavi, log);
            if (::testing::Test::HasFatalFailure()) {
                ended();
                std::cerr << log.toStdString();
                return;
            }
        }
        line.exchange.SetDefaultAnswer(FakeExchange::kSilent);
        rudavi.terminate();
        ASSERT_TRUE(WaitUntil([&] { return rudavi.state() == QProcess::NotRunning; }, kProgramLimitMs))
            << log.toStdString();
        EXPECT_EQ(rudavi.exitCode(), 0) << log.toStdString();
    }

    // The tables of the year file with their row counts, our system tables left out.
    std::map<std::string, int> MonthTables(const QString& file) {
        std::map<std::string, int> tables;
        auto db = SqliteConnection::Open(root_ + "/" + file, SqliteConnection::OpenMode::ReadOnly);
        SqliteStatement list(
            db, "SELECT name FROM sqlite_master WHERE type = 'table' AND substr(name, 1, 4) <> 'MSys'");
        while (list.Step()) {
            SqliteStatement count(db, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(list.Text(0)));
            count.Step();
            tables[list.Text(0).toStdString()] = static_cast<int>(count.Int64(0));
        }
        return tables;
    }

    QTemporaryDir dir_;
    QString root_;
    QByteArray image_;
    QString id_;
};

// The user "nobody", whom root runs the program as (a file of root's is made only by root, and root
// writes every file whatever its mode), with what a child process runs to become it; nothing, with the
// reason, where this machine cannot.
struct Nobody {
    uid_t uid = 0;
    gid_t gid = 0;
    std::function<void()> become;
};
std::optional<Nobody> NobodyToRunAs(std::string* why) {
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || nobody == nullptr) {
        *why = "a file of root's is made only by root";
        return std::nullopt;
    }
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    if (!RunnableAs(uid, gid, QStringLiteral(RUDAVI_EXE))) {
        *why = std::string("the program is run as nobody, who cannot reach ") + RUDAVI_EXE +
               ": a folder above it is closed to others";
        return std::nullopt;
    }
    return Nobody{uid, gid, [uid, gid] {
                      if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 ||
                          ::setresuid(uid, uid, uid) != 0)
                          ::_exit(126);
                  }};
}

// Outgoing call of the station's extension on trunk 3, a minute long; `minute` tells them apart.
QByteArray Call(int minute) {
    const QByteArray text =
        QStringLiteral("00 07 03 FF 05 03 09 0E %1 00 01 00 00 21 03 00 00 00 00 00 00 00 00")
            .arg(minute, 2, 16, QLatin1Char('0'))
            .toLatin1();
    return Hex(text.constData());
}

// The shortage of descriptors starts (the stand-in's flag is made): the exchange's next record is refused
// and the log names the cause. `logged` is where the log stood before that record.
void RecordRefusedForNoDescriptors(ExchangeLine& line, QByteArray& log, const QString& shortage,
                                   qsizetype* logged) {
    {
        QFile flag(shortage);
        ASSERT_TRUE(flag.open(QIODevice::WriteOnly));
    }
    *logged = log.size();
    ASSERT_TRUE(line.ExchangeSends(27, Call(2), kProgramLimitMs)) << log.toStdString();
    EXPECT_EQ(line.exchange.Controls().back(), kLinkNak);
    ASSERT_TRUE(WaitUntil([&] { return log.indexOf("open files", *logged) >= 0; }, kProgramLimitMs))
        << log.mid(*logged).toStdString();
}

TEST_F(AppCallCaptureTest, CallsCapturedUnderEachLocaleInTurnLandInOneTableOfTheMonth) {
    const char* const locales[] = {"C.UTF-8", "pt_BR.UTF-8", "en_US.UTF-8"};
    int minute = 0;
    for (const char* locale : locales) {
        SCOPED_TRACE(locale);
        ASSERT_NO_FATAL_FAILURE(RunWithOneCall(QString::fromLatin1(locale), Call(++minute)));
    }
    const QDate today = QDate::currentDate();
    const QString file = QStringLiteral("B%1.mdb").arg(today.year());
    ASSERT_TRUE(QFile::exists(root_ + "/" + file));
    // Named in the program's language, Portuguese as shipped.
    const std::map<std::string, int> expected{
        {QLocale(QLocale::Portuguese, QLocale::Brazil).monthName(today.month()).toStdString(), 3}};
    EXPECT_EQ(MonthTables(file), expected);
}

// The exchange repeats a record whose acknowledgement it did not see (lost on the line, or the program
// ended between the commit and the acknowledgement). Another program holds the year file for itself from
// before the restart until after the repeat came: the repeat is held, and once the file is free it is
// known for the record already stored, not stored a second time. The start does not wait for the file.
TEST_F(AppCallCaptureTest, TheRepeatOfTheLastStoredRecordIsStoredOnceWhenTheYearFileWasHeldAtStart) {
    const QByteArray record = Call(1);
    qint64 free = 0;
    ASSERT_NO_FATAL_FAILURE(RunWithOneCall(QStringLiteral("C.UTF-8"), record, &free));
    const QString file = QStringLiteral("B%1.mdb").arg(QDate::currentDate().year());
    auto other = SqliteConnection::Open(root_ + "/" + file, SqliteConnection::OpenMode::ReadWrite);
    other->Exec(QStringLiteral("BEGIN EXCLUSIVE"));
    qint64 held = 0;
    ASSERT_NO_FATAL_FAILURE(RunWithOneCall(QStringLiteral("C.UTF-8"), record, &held, [&] {
        // Acknowledged once held on the disk.
        EXPECT_TRUE(QFile::exists(root_ + "/bilhetes.pend"));
        other->Exec(QStringLiteral("COMMIT"));
        other.reset();
        ASSERT_TRUE(WaitUntil([&] { return !QFile::exists(root_ + "/bilhetes.pend"); }, kProgramLimitMs));
    }));
    const std::map<std::string, int> expected{
        {QLocale(QLocale::Portuguese, QLocale::Brazil).monthName(QDate::currentDate().month()).toStdString(),
         1}};
    EXPECT_EQ(MonthTables(file), expected);
    // Both starts reach the line alike (the held file cost seconds before); a wide margin for a loaded
    // machine, the two runs compared with each other rather than with a fixed time.
    RecordProperty("first_frame_ms_file_free", static_cast<int>(free));
    RecordProperty("first_frame_ms_file_held", static_cast<int>(held));
    EXPECT_LT(held, free + 3000) << "without the lock " << free << " ms, with it " << held << " ms";
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A held record's line in the spool, as the program writes it.
QByteArray HeldLine(const QByteArray& payload) {
    return "H " + payload.toHex(' ').toUpper() + '\n';
}

// The year's billing file damaged in its header: the box that names it at start waits for an OK nobody
// gives (offscreen), and meanwhile the link comes up and a call record is acknowledged - held, since
// nothing is written into the damaged file - so that an unattended server station that restarts takes
// its records.
TEST_F(AppCallCaptureTest, ADamagedYearFileAtStartHoldsNeitherTheLinkNorTheCapture) {
    const QString file = root_ + QStringLiteral("/B%1.mdb").arg(QDate::currentDate().year());
    ASSERT_TRUE(WriteDamagedYearFile(file, YearFileDamage::Header));
    const QByteArray damaged = FileBytes(file);
    const QByteArray record = Call(1);
    Run run;
    run.afterRecord = [&](ExchangeLine& line, QProcess&, QByteArray&) {
        EXPECT_EQ(line.exchange.Controls().back(), kLinkAck);
        EXPECT_EQ(FileBytes(root_ + "/bilhetes.pend"), HeldLine(record));
    };
    ASSERT_NO_FATAL_FAILURE(RunWithOneCall(run, record));
    EXPECT_EQ(FileBytes(file), damaged);
    // Still held for the next start, and the log says so.
    EXPECT_EQ(FileBytes(root_ + "/bilhetes.pend"), HeldLine(record));
    EXPECT_TRUE(FileBytes(root_ + "/log.txt").startsWith("Bilhetes retidos: 1"));
}

// The spool an earlier run under sudo left behind, root's, with two records it acknowledged; the program
// runs as the folder's own user, which may not write it. The start-up check names it with its owner and
// permissions and keeps it; the next start reads it, stores its records after the configuration read and
// only then lets it go.
TEST_F(AppCallCaptureTest, ASpoolLeftAsRootsIsReadKeptAndItsRecordsStored) {
    std::string why;
    const std::optional<Nobody> nobody = NobodyToRunAs(&why);
    if (!nobody) GTEST_SKIP() << why;
    const uid_t uid = nobody->uid;
    const gid_t gid = nobody->gid;
    const QString spool = root_ + "/bilhetes.pend";
    const QByteArray held = HeldLine(Call(1)) + HeldLine(Call(2));
    ASSERT_TRUE(QDir().mkpath(root_ + "/home"));
    {
        QFile settings(root_ + "/ini/rudavi.ini");
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
        settings.write("[CFG]\nPabx=0\nLanguage=0\nrede=0\nbilhet=1\n");
    }
    ChangeOwnerTree(dir_.path(), uid, gid);
    {
        QFile file(spool);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(held);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(spool).constData(), 0644), 0);
    const std::function<void()> asNobody = nobody->become;

    QProcess check;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    env.insert("HOME", root_ + "/home");
    check.setProcessEnvironment(env);
    check.setChildProcessModifier(asNobody);
    check.start(QStringLiteral(RUDAVI_EXE), {"--data", root_, "--exit-after-start"});
    ASSERT_TRUE(check.waitForFinished(kProgramLimitMs));
    const QString errors = QString::fromLocal8Bit(check.readAllStandardError());
    EXPECT_EQ(check.exitCode(), 1) << errors.toStdString();
    EXPECT_TRUE(errors.contains(
        QStringLiteral("O arquivo dos bilhetes retidos %1 (dono root, permissões 0644) não "
                       "pode ser gravado pelo programa, que roda como o usuário %2. Os 2 "
                       "bilhetes guardados nele foram lidos")
            .arg(QDir::toNativeSeparators(spool), QString::fromLocal8Bit(::getpwuid(uid)->pw_name))))
        << errors.toStdString();
    EXPECT_EQ(FileBytes(spool), held);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(spool).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u) << "kept as it was";

    Run run;
    run.environment["HOME"] = root_ + "/home";
    run.childModifier = asNobody;
    run.afterRecord = [&](ExchangeLine& line, QProcess&, QByteArray& log) {
        EXPECT_EQ(line.exchange.Controls().back(), kLinkAck);
        // The held records go first, after the configuration read; the spool goes once they are stored.
        EXPECT_TRUE(WaitUntil([&] { return !QFile::exists(spool); }, kProgramLimitMs)) << log.toStdString();
    };
    // The line's device is root's: the program's user is let onto it, as a station's user is put in the
    // dialout group.
    run.beforeStart = [](ExchangeLine& line) {
        ::chmod(QFile::encodeName(line.PortPath()).constData(), 0666);
    };
    ASSERT_NO_FATAL_FAILURE(RunWithOneCall(run, Call(3)));
    ChangeOwnerTree(dir_.path(), 0, 0);
    const std::map<std::string, int> expected{
        {QLocale(QLocale::Portuguese, QLocale::Brazil).monthName(QDate::currentDate().month()).toStdString(),
         3}};
    EXPECT_EQ(MonthTables(QStringLiteral("B%1.mdb").arg(QDate::currentDate().year())), expected);
}

// An earlier run left ten thousand records held. The link comes up as usual - the exchange identifies
// itself and is answered within the link-up's bound - and a record the exchange sends then is answered
// at once, while the held ones are stored in the background; every one is stored once.
TEST_F(AppCallCaptureTest, TenThousandHeldRecordsAtStartDelayNeitherTheLinkUpNorTheAnswers) {
    constexpr int kHeld = 10000;
    QByteArray held;
    for (int n = 0; n < kHeld; ++n) {
        QByteArray record = Call(0);
        record[4] = char(1 + n / 1440);
        record[7] = char(n / 60 % 24);
        record[8] = char(n % 60);
        held += HeldLine(record);
    }
    const QString spool = root_ + "/bilhetes.pend";
    Run run;
    run.beforeStart = [&](ExchangeLine&) {
        QFile file(spool);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(held), held.size());
    };
    run.afterRecord = [&](ExchangeLine& line, QProcess&, QByteArray& log) {
        EXPECT_EQ(line.exchange.Controls().back(), kLinkAck);
        EXPECT_TRUE(WaitUntil([&] { return !QFile::exists(spool); }, 120000)) << log.toStdString();
    };
    QByteArray live = Call(30);
    live[4] = 20; // a day none of the held ones has
    ASSERT_NO_FATAL_FAILURE(RunWithOneCall(run, live));
    int rows = 0;
    for (const auto& [table, count] : MonthTables(QStringLiteral("B%1.mdb").arg(QDate::currentDate().year())))
        rows += count;
    EXPECT_EQ(rows, kHeld + 1);
}

// The spool is root's, in a program folder open to every user with the sticky bit (as /tmp is): the
// program, run as an ordinary user, may make files there but may neither mark root's spool nor remove it.
// Its held records come back at every start; each is stored once, whatever the number of starts, and the
// records that came live are stored once beside them.
TEST_F(AppCallCaptureTest, HeldRecordsOfASpoolNobodyMayMarkOrRemoveAreStoredOnceOverThreeStarts) {
    std::string why;
    const std::optional<Nobody> nobody = NobodyToRunAs(&why);
    if (!nobody) GTEST_SKIP() << why;
    const uid_t uid = nobody->uid;
    const gid_t gid = nobody->gid;
    const QString spool = root_ + "/bilhetes.pend";
    const QByteArray held = HeldLine(Call(1)) + HeldLine(Call(2));
    ASSERT_TRUE(QDir().mkpath(root_ + "/home"));
    ChangeOwnerTree(dir_.path(), uid, gid);
    // The folder and the spool are root's.
    ASSERT_EQ(::chown(QFile::encodeName(root_).constData(), 0, 0), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(root_).constData(), 01777), 0);
    {
        QFile file(spool);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(held);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(spool).constData(), 0644), 0);
    const QString year = QStringLiteral("B%1.mdb").arg(QDate::currentDate().year());
    const auto calls = [&] {
        if (!QFile::exists(root_ + "/" + year)) return 0;
        int rows = 0;
        for (const auto& [table, count] : MonthTables(year)) rows += count;
        return rows;
    };
    for (int start = 1; start <= 3; ++start) {
        Run run;
        run.environment["HOME"] = root_ + "/home";
        run.childModifier = nobody->become;
        run.beforeStart = [](ExchangeLine& line) {
            ::chmod(QFile::encodeName(line.PortPath()).constData(), 0666);
        };
        run.afterRecord = [&](ExchangeLine& line, QProcess&, QByteArray& log) {
            EXPECT_EQ(line.exchange.Controls().back(), kLinkAck);
            // The held records go first, the live one after them.
            EXPECT_TRUE(WaitUntil([&] { return calls() >= 2 + start; }, kProgramLimitMs))
                << log.toStdString();
        };
        ASSERT_NO_FATAL_FAILURE(RunWithOneCall(run, Call(2 + start)));
        EXPECT_EQ(calls(), 2 + start) << "start " << start;
        EXPECT_EQ(FileBytes(spool), held) << "root's spool is kept as it is";
    }
    ChangeOwnerTree(dir_.path(), 0, 0);
}

// The same shortage on a real X server, with the descriptor table really full: the box that names it is a
// new window, which the display's connection can draw only with a descriptor of its own for its pixels.
// The program keeps a few for it: it draws the box, keeps running and refusing, and stores the exchange's
// repeat once descriptors are there again.
TEST_F(AppCallCaptureTest, ARecordThatComesWithNoDescriptorLeftUnderARealDisplayLeavesTheProgramRunning) {
#ifdef RUDAVI_TEST_SANITIZED
    // The sanitizers' check of a C++ object's type reads memory through a pipe, which a full table refuses:
    // every object would be taken for a stranger and the program stopped. Run in a build without them.
    GTEST_SKIP() << "a full descriptor table stops the sanitizers' own checks";
#endif
    VirtualDisplay display;
    if (display.Name().isEmpty()) GTEST_SKIP() << "no Xvfb on this machine (Debian package xvfb)";
    const QString shortage = dir_.path() + "/no-descriptors";
    Run run;
    run.environment["QT_QPA_PLATFORM"] = QStringLiteral("xcb");
    run.environment["DISPLAY"] = display.Name();
    run.environment["LD_PRELOAD"] = QStringLiteral(NO_DESCRIPTORS_LIB);
    run.environment["RUDAVI_NO_DESCRIPTORS"] = shortage;
    run.environment["RUDAVI_NO_DESCRIPTORS_FILL"] = QStringLiteral("1");
    // A small table, filled in a moment.
    run.childModifier = [] {
        const rlimit small{256, 256};
        ::setrlimit(RLIMIT_NOFILE, &small);
    };
    run.afterRecord = [&](ExchangeLine& line, QProcess& program, QByteArray& log) {
        EXPECT_EQ(line.exchange.Controls().back(), kLinkAck);
        qsizetype logged = 0;
        ASSERT_NO_FATAL_FAILURE(RecordRefusedForNoDescriptors(line, log, shortage, &logged));
        // The box is drawn meanwhile; a program that could not draw it has lost its display and ended.
        RunEventLoopFor(1500);
        ASSERT_EQ(program.state(), QProcess::Running) << log.mid(logged).toStdString();
        ASSERT_TRUE(QFile::remove(shortage));
        ASSERT_TRUE(line.ExchangeSends(27, Call(2), kProgramLimitMs)) << log.mid(logged).toStdString();
        EXPECT_EQ(line.exchange.Controls().back(), kLinkAck);
        EXPECT_FALSE(log.mid(logged).contains("X11 connection")) << log.mid(logged).toStdString();
    };
    ASSERT_NO_FATAL_FAILURE(RunWithOneCall(run, Call(1)));
    const std::map<std::string, int> expected{
        {QLocale(QLocale::Portuguese, QLocale::Brazil).monthName(QDate::currentDate().month()).toStdString(),
         2}};
    EXPECT_EQ(MonthTables(QStringLiteral("B%1.mdb").arg(QDate::currentDate().year())), expected);
}

// The program has no descriptor left when a call record comes: every open of a file fails with EMFILE
// (a library loaded into it stands in for the full table, NoDescriptors.c; a real shortage would also stop
// the sanitizers' own checks, which need descriptors). The record is refused, so that the exchange keeps
// it; the log names the cause - too many open files - and never calls the year file damaged or no
// database; and once descriptors are there again the exchange's repeat is stored, once.
TEST_F(AppCallCaptureTest, ARecordThatComesWithNoDescriptorLeftIsNamedSoAndStoredOnce) {
    const QString shortage = dir_.path() + "/no-descriptors";
    Run run;
    run.environment["LD_PRELOAD"] = QStringLiteral(NO_DESCRIPTORS_LIB);
    run.environment["RUDAVI_NO_DESCRIPTORS"] = shortage;
    run.afterRecord = [&](ExchangeLine& line, QProcess&, QByteArray& log) {
        EXPECT_EQ(line.exchange.Controls().back(), kLinkAck);
        qsizetype logged = 0;
        ASSERT_NO_FATAL_FAILURE(RecordRefusedForNoDescriptors(line, log, shortage, &logged));
        RunEventLoopFor(300);
        ASSERT_TRUE(QFile::remove(shortage));
        const QByteArray said = log.mid(logged);
        EXPECT_FALSE(said.contains("not a database")) << said.toStdString();
        EXPECT_FALSE(said.contains("damaged")) << said.toStdString();
        EXPECT_FALSE(said.contains("disk is full")) << said.toStdString();
        // The exchange repeats what it saw refused.
        ASSERT_TRUE(line.ExchangeSends(27, Call(2), kProgramLimitMs));
        EXPECT_EQ(line.exchange.Controls().back(), kLinkAck);
    };
    ASSERT_NO_FATAL_FAILURE(RunWithOneCall(run, Call(1)));
    const std::map<std::string, int> expected{
        {QLocale(QLocale::Portuguese, QLocale::Brazil).monthName(QDate::currentDate().month()).toStdString(),
         2}};
    EXPECT_EQ(MonthTables(QStringLiteral("B%1.mdb").arg(QDate::currentDate().year())), expected);
    EXPECT_FALSE(QFile::exists(root_ + "/log.txt"));
    EXPECT_FALSE(QFile::exists(root_ + "/bilhetes.pend"));
}

} // namespace
} // namespace rudavi::test
