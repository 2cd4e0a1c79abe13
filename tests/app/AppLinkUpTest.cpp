// The program itself, on the offscreen platform, against the fake exchange on a pseudo-terminal: a
// server station set to open the link at start ([CFG] "abrircom") reads the exchange's image, takes
// its extension slot, comes on line when the exchange identifies itself, and, told to end (SIGTERM, as
// at the end of the session), closes the link cleanly: the exchange hears command 11 and the program
// exits with status 0, its working copy of the image removed.
#include "config/DefaultImage.h"
#include "config/PabxConfig.h"
#include "db/TDaoDatabase.h"
#include "link/PabxFrame.h"
#include "settings/AtomicFileWriter.h"
#include "support/Bytes.h"
#include "support/ExchangeLine.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

// The program is a process of its own: it gets longer than an in-process test to answer.
constexpr int kProgramLimitMs = 20000;
template <typename Predicate> bool WaitForProgram(Predicate done, int limitMs = kProgramLimitMs) {
    return WaitUntil(done, limitMs);
}

TEST(AppLinkUpTest, TheProgramComesOnLineByItselfAndClosesTheLinkWhenItEnds) {
    constexpr uint8_t kSlot = 7;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path() + "/prog";
    ASSERT_TRUE(QDir().mkpath(root + "/ini"));

    const layout::Image built = DefaultImage::Build(DefaultImage::Variant::Standard);
    QByteArray image(reinterpret_cast<const char*>(built.data()), static_cast<qsizetype>(built.size()));
    image[7305] = char(0x3C); // the exchange's own
    PabxConfig exchangeConfig;
    exchangeConfig.SetModelLimits(130);
    exchangeConfig.SetImageBytes(image);
    exchangeConfig.RebuildCodeIndex();
    const QString id = exchangeConfig.ExtensionNumberText(kSlot);

    ExchangeLine line;
    FakeExchange& exchange = line.exchange;
    auto sent = [&](uint8_t command) { return line.FramesOf(command) > 0; };

    {
        QFile settings(root + "/ini/rudavi.ini");
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(
            QStringLiteral("[CFG]\nPabx=0\nLanguage=0\nrede=0\nabrircom=1\nid=%1\n[Serial]\nPort=%2\n")
                .arg(id, line.PortPath())
                .toUtf8());
    }
    {
        TDaoDatabase net;
        net.CreateMdbFile(root + "/Net.mdb");
    }
    ASSERT_TRUE(AtomicFileWriter::WriteWhole(root + "/pabx.e2p", QByteArray(7312, '\0')));

    QProcess rudavi;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_LOGGING_RULES", "rudavi.main.link.debug=true");
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    rudavi.setProcessEnvironment(env);
    rudavi.setProcessChannelMode(QProcess::SeparateChannels);
    QByteArray log;
    QObject::connect(&rudavi, &QProcess::readyReadStandardError,
                     [&] { log += rudavi.readAllStandardError(); });
    rudavi.start(QStringLiteral(RUDAVI_EXE), {"--data", root});
    ASSERT_TRUE(rudavi.waitForStarted(10000));

    // The link opens at the first show; 200 ms later the image is asked for.
    ASSERT_TRUE(WaitForProgram([&] { return sent(77); })) << log.toStdString();
    ASSERT_TRUE(line.ServeImage(image, kProgramLimitMs)) << log.toStdString();
    ASSERT_TRUE(WaitForProgram([&] { return sent(56); })) << log.toStdString();
    ASSERT_TRUE(line.ExchangeSends(57, Hex("06"), kProgramLimitMs));
    ASSERT_TRUE(WaitForProgram([&] { return log.contains("link-up finished"); })) << log.toStdString();
    EXPECT_FALSE(QFile::exists(root + "/pabx.e2p")); // the last run's copy went at the open

    // Last, the saved monitoring windows reopen and the exchange is asked for its state once more.
    ASSERT_TRUE(WaitForProgram([&] { return line.FramesOf(28) == 2; })) << log.toStdString();
    const std::vector<ExchangeFrame> linkUp{{77, 253, {}},   {10, kSlot, {}}, {70, kSlot, {}},
                                            {28, kSlot, {}}, {56, kSlot, {}}, {28, kSlot, {}}};
    EXPECT_EQ(exchange.Frames(), linkUp);
    // The program has read the answer to that request before the session ends: nothing is left queued.
    ASSERT_TRUE(line.RoundTrip(kProgramLimitMs));

    // The end of the session: the link is closed as the user's quit closes it.
    exchange.ClearRecords();
    exchange.SetDefaultAnswer(FakeExchange::kSilent);
    rudavi.terminate();
    ASSERT_TRUE(WaitForProgram([&] { return rudavi.state() == QProcess::NotRunning; })) << log.toStdString();
    log += rudavi.readAllStandardError();
    EXPECT_EQ(rudavi.exitStatus(), QProcess::NormalExit) << log.toStdString();
    EXPECT_EQ(rudavi.exitCode(), 0) << log.toStdString();
    ASSERT_TRUE(WaitForProgram([&] { return sent(11); }, 3000)) << log.toStdString();
    EXPECT_EQ(exchange.Frames().front(), (ExchangeFrame{11, kSlot, {}}));
    EXPECT_FALSE(log.contains("Rudavi: error")) << log.toStdString();
}

} // namespace
} // namespace rudavi::test
