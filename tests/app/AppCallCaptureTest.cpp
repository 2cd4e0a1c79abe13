// The program itself, on the offscreen platform, against the fake exchange on a pseudo-terminal, started
// under one locale after another as a station may be (a desktop session, ssh, a service): the call
// records of one month all go to one table of the year's billing file, named in the program's language.
#include "config/DefaultImage.h"
#include "config/PabxConfig.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"
#include "db/TDaoDatabase.h"
#include "settings/AtomicFileWriter.h"
#include "support/Bytes.h"
#include "support/ExchangeLine.h"
#include "support/Wait.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <iostream>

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

    // One run of the program under `locale` (LANG and every LC_ variable): the link comes up, the
    // exchange sends `record` and sees it acknowledged, `afterRecord` runs, and the program is told to
    // end. `toFirstFrame` gets the time from the program's start to its first frame on the line.
    void RunWithOneCall(const QString& locale, const QByteArray& record, qint64* toFirstFrame = nullptr,
                        const std::function<void()>& afterRecord = {}) {
        ExchangeLine line;
        {
            QFile settings(root_ + "/ini/rudavi.ini");
            ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
            settings.write(QStringLiteral("[CFG]\nPabx=0\nLanguage=0\nrede=0\nabrircom=1\nbilhet=1\nid=%1\n"
                                          "[Serial]\nPort=%2\n")
                               .arg(id_, line.PortPath())
                               .toUtf8());
        }
        QProcess rudavi;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QT_LOGGING_RULES", "rudavi.main.link.debug=true");
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        env.insert("LANG", locale);
        env.insert("LC_ALL", locale);
        env.insert("LC_TIME", locale);
        env.remove("LANGUAGE");
        rudavi.setProcessEnvironment(env);
        QByteArray log;
        QObject::connect(&rudavi, &QProcess::readyReadStandardError,
                         [&] { log += rudavi.readAllStandardError(); });
        QElapsedTimer started;
        started.start();
        rudavi.start(QStringLiteral(RUDAVI_EXE), {"--data", root_});
        ASSERT_TRUE(rudavi.waitForStarted(10000));
        const auto sent = [&](uint8_t command) { return line.FramesOf(command) > 0; };
        ASSERT_TRUE(WaitUntil([&] { return sent(77); }, kProgramLimitMs)) << log.toStdString();
        if (toFirstFrame) *toFirstFrame = started.elapsed();
        ASSERT_TRUE(line.ServeImage(image_, kProgramLimitMs)) << log.toStdString();
        ASSERT_TRUE(WaitUntil([&] { return sent(56); }, kProgramLimitMs)) << log.toStdString();
        ASSERT_TRUE(line.ExchangeSends(57, Hex("06"), kProgramLimitMs));
        ASSERT_TRUE(WaitUntil([&] { return log.contains("link-up finished"); }, kProgramLimitMs))
            << log.toStdString();
        ASSERT_TRUE(line.ExchangeSends(27, record, kProgramLimitMs)) << log.toStdString();
        if (afterRecord) {
            afterRecord();
            if (::testing::Test::HasFatalFailure()) {
                rudavi.kill();
                rudavi.waitForFinished(kProgramLimitMs);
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

// Outgoing call of the station's extension on trunk 3, a minute long; `minute` tells them apart.
QByteArray Call(int minute) {
    const QByteArray text =
        QStringLiteral("00 07 03 FF 05 03 09 0E %1 00 01 00 00 21 03 00 00 00 00 00 00 00 00")
            .arg(minute, 2, 16, QLatin1Char('0'))
            .toLatin1();
    return Hex(text.constData());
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

} // namespace
} // namespace rudavi::test
