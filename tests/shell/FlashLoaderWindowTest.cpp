// The firmware loader's window from the main window's menu, on the program's real serial component:
// the boot loader sits on the far end of a pseudo-terminal named in the station's settings and is
// played by the test byte by byte; the window's step timer is fired by hand. Also the window's own
// controls: the log with its icons, the gauge, the speed list, and pictures of it for review.
#include "MainWindowFixture.h"
#include "config/FlashImageFile.h"
#include "link/ESerialPort.h"
#include "link/PabxLink.h"
#include "link/SerialPortCatalogue.h"
#include "shell/FlashLogIcons.h"
#include "shell/TGravaFlash.h"
#include "shell/TTextReport.h"
#include "support/GrabbedBoxes.h"
#include "support/LineReader.h"
#include "support/ManualIntervalTimer.h"
#include "support/PtyPair.h"
#include "support/ScriptedFileDialogs.h"
#include "support/Wait.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include <cerrno>

namespace rudavi::test {
namespace {

using Kind = ScriptedPrompts::Kind;

QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray bytes;
    for (int v : values) bytes.append(static_cast<char>(v));
    return bytes;
}

// The first block of a file 00 01 02 ...: pairs swapped, the check 0xA5 (the 32 bytes XOR to 0).
QByteArray FirstBlockOnTheWire() {
    QByteArray block = Bytes({0xA6});
    for (int i = 0; i < 32; i += 2) block += Bytes({i + 1, i});
    return block + Bytes({0xA5});
}

// Bytes cross the pseudo-terminal and the port's thread; a loaded machine may take its time.
constexpr int kLineLimitMs = 20000;

class FlashLoaderWindowTest : public MainWindowFixture {
protected:
    QByteArray ServerSettings(const QString& port) const {
        return QStringLiteral("[CFG]\nPabx=0\nLanguage=0\nrede=0\n[Serial]\nPort=%1\n").arg(port).toUtf8();
    }

    TMainForm& StartServer(const QString& port) {
        SetUpStation(ServerSettings(port));
        TMainForm& form = Start();
        form.SetFileDialogs(&files_);
        form.show();
        QApplication::processEvents();
        return form;
    }

    // A firmware file 00 01 02 ... with the trailer 5C A4 (QM130N, VRE), in the program folder.
    QString WriteFirmware() {
        QByteArray bytes(kFlashFileSize, '\0');
        for (int i = 0; i < kFlashFileSize; ++i) bytes[i] = static_cast<char>(i & 0xFF);
        bytes[kFlashVariantOffset] = char(0x5C);
        bytes[kFlashModelOffset] = char(0xA4);
        WriteFile("QM130N.sum", bytes);
        return Path("QM130N.sum");
    }

    // The window the menu command runs: its timer replaced, shown, and its questions answered (Yes,
    // the file), as the queued part of the show asks them.
    void ShowWindow(QDialog& dialog) {
        window_ = &dynamic_cast<TGravaFlash&>(dialog);
        ReplaceTimers();
        window_->show();
        ASSERT_TRUE(RunQueuedCalls());
    }

    // The step timer and the hand-shake's answer watch, fired by hand.
    void ReplaceTimers() {
        auto timer = std::make_unique<ManualIntervalTimer>();
        timer_ = timer.get();
        window_->SetTimer(std::move(timer));
        auto watch = std::make_unique<ManualIntervalTimer>();
        watch_ = watch.get();
        window_->SetAnswerWatch(std::move(watch));
    }

    // Waits until the window holds `count` unread reply bytes (the port's thread has handed them over).
    bool Holds(int count) {
        return WaitUntil([&] { return window_->Loader().ReplyText().size() == count; }, kLineLimitMs);
    }
    // The boot loader answers; once the bytes are in, a tick.
    void Answer(int answer) {
        pty_.Write(Bytes({answer}));
        ASSERT_TRUE(Holds(1));
        timer_->Fire();
    }
    // What the PC has written, once `count` bytes have come.
    QByteArray Heard(int count) {
        WaitUntil(
            [&] {
                heard_ += line_.Take();
                return heard_.size() >= count;
            },
            kLineLimitMs);
        return std::exchange(heard_, {});
    }
    // A tick that prompts the boot loader with `prompt`.
    void Prompted(int prompt) {
        timer_->Fire();
        EXPECT_EQ(Heard(1), Bytes({prompt}));
    }

    // From the first tick to the data phase, at `speed`, with the port's speed read back from the tty.
    void HandShake(const char* speed) {
        window_->SerialComboBox1->setCurrentText(QString::fromLatin1(speed));
        timer_->Fire(); // the port opens at the boot loader's speed
        ASSERT_TRUE(form_->LinkControl().ComPort1.Connected());
        EXPECT_EQ(pty_.SlaveSpeed(), 19200);
        Prompted(0xA1);
        Answer(0xC0);
        Prompted(0xA2);
        Answer(0xB2);
        Prompted(0xA3);
        Answer(0xB3);
        EXPECT_FALSE(window_->SerialComboBox1->isEnabled());
        Answer(0xB4);
        Answer(0xB7);
        EXPECT_EQ(timer_->interval, FlashLoader::kSpeedChangeInterval);
        timer_->Fire(); // the port closes and opens again at the chosen speed
        EXPECT_EQ(Heard(1), Bytes({FlashLoader::SpeedByte(QString::fromLatin1(speed))}));
        ASSERT_TRUE(form_->LinkControl().ComPort1.Connected());
        EXPECT_EQ(pty_.SlaveSpeed(), FlashLoader::SpeedBitsPerSecond(QString::fromLatin1(speed)));
        Answer(0xB6);
        ASSERT_TRUE(window_->Loader().DataPhase());
        // The requests drive the data phase; the timer only watches for their silence.
        EXPECT_TRUE(timer_->enabled);
        EXPECT_EQ(timer_->interval, FlashLoader::kDataSilenceMs);
    }

    // The hand-shake at `speed`, and the first block asked for and heard.
    void FirstBlockAt(const char* speed) {
        HandShake(speed);
        pty_.Write(Bytes({0xB6}));
        EXPECT_EQ(Heard(FlashLoader::kBlockFrameBytes), FirstBlockOnTheWire());
    }

    QString Text(int number) const { return form_->Lang().GetLangText(number, LangSection::GravaFlash); }

    PtyPair pty_;
    LineReader line_{pty_.MasterFd()};
    QByteArray heard_;
    ScriptedFileDialogs files_;
    TGravaFlash* window_ = nullptr;
    ManualIntervalTimer* timer_ = nullptr;
    ManualIntervalTimer* watch_ = nullptr;
};

TEST_F(FlashLoaderWindowTest, AWholeLoadAt115200EndsListeningForTheStartUpReport) {
    TMainForm& form = StartServer(pty_.SlavePath());
    ASSERT_TRUE(form.MenuItem("cargadaflash1")->isEnabled());
    files_.Answer(WriteFirmware());
    prompts_.answers = {true};
    bool tookBytes = false;
    onModal_ = [&](QDialog& dialog) {
        ShowWindow(dialog);
        HandShake("115200");
        tookBytes = window_->TakesPortBytes();
        // The boot loader asks for the first block, has it repeated, and says it is written.
        pty_.Write(Bytes({0xB6}));
        EXPECT_EQ(Heard(FlashLoader::kBlockFrameBytes), FirstBlockOnTheWire());
        EXPECT_EQ(window_->CGauge1->value(), 32);
        EXPECT_EQ(window_->CGauge1->maximum(), 499712);
        pty_.Write(Bytes({0xB8}));
        EXPECT_EQ(Heard(1), Bytes({0xA8}));
        pty_.Write(Bytes({0xB6}));
        EXPECT_EQ(Heard(FlashLoader::kBlockFrameBytes), FirstBlockOnTheWire());
        pty_.Write(Bytes({0xB9}));
        EXPECT_TRUE(WaitUntil([&] { return !window_->isVisible(); }, kLineLimitMs));
    };
    form.MenuItem("cargadaflash1")->trigger();
    EXPECT_TRUE(tookBytes);

    // The question, the file dialog and the restart notice; no error.
    ASSERT_EQ(prompts_.boxes.size(), 2u);
    EXPECT_EQ(prompts_.boxes[0].kind, Kind::Question);
    EXPECT_EQ(prompts_.boxes[1].kind, Kind::Information);
    ASSERT_EQ(files_.asked.size(), 1u);
    EXPECT_EQ(files_.asked[0].caption, form.Lang().GetLangText(1, LangSection::GravaFlash));
    EXPECT_EQ(files_.asked[0].filter, "Arquivo da Flash|*.sum");
    EXPECT_EQ(files_.asked[0].folder, root_);
    // The port is the link's again at 38400, listening for the start-up report, and the post window
    // is shown.
    EXPECT_TRUE(form.LinkControl().ComPort1.Connected());
    EXPECT_EQ(form.LinkControl().ComPort1.BaudRate(), br38400);
    EXPECT_EQ(pty_.SlaveSpeed(), 38400);
    ASSERT_NE(form.LinkControl().Link(), nullptr);
    EXPECT_EQ(form.LinkControl().Link()->OwnAddress(), kListeningAddress);
    EXPECT_TRUE(form.Post()->isVisible());
    // Nothing more reached the line.
    EXPECT_TRUE(WaitUntil([&] { return line_.Take().isEmpty(); }));
}

// The loader takes the serial port: while a link is open (also still coming up), a modem call is up or
// a transfer runs, its menu item is off and its command is refused with a box that says why.
TEST_F(FlashLoaderWindowTest, TheLoaderIsRefusedWhileSomethingElseHoldsThePort) {
    struct Row {
        const char* name;
        std::function<void(TMainForm&)> hold, release;
        int text;
        bool menuFollows; // the menu item is switched off with the state
    };
    const Row rows[] = {
        {"a transfer for a client station", [](TMainForm& form) { form.Flags().e2pRelayActive = 1; },
         [](TMainForm& form) {
             form.Flags().e2pRelayActive = 0;
             form.UpdateMenusForLinkState();
         },
         25, false},
        {"a link coming up", [](TMainForm& form) { form.MenuItem("AbreComunicacao1")->trigger(); },
         [](TMainForm& form) { form.LinkControl().CloseCommunication(); }, 24, true},
        {"a modem call",
         [](TMainForm& form) { form.LinkControl().Modem().ConnectModem(ModemCall{}); },
         {},
         26,
         true},
    };
    TMainForm& form = StartServer(pty_.SlavePath());
    bool opened = false;
    onModal_ = [&](QDialog&) { opened = true; };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(form.MenuItem("cargadaflash1")->isEnabled());
        prompts_.boxes.clear();
        row.hold(form);
        if (row.menuFollows) {
            EXPECT_FALSE(form.MenuItem("cargadaflash1")->isEnabled());
        }
        form.FlashLoader().cargadaflash1Click();
        EXPECT_FALSE(opened);
        ASSERT_EQ(prompts_.boxes.size(), 1u);
        EXPECT_EQ(prompts_.boxes[0].kind, Kind::Error);
        EXPECT_EQ(prompts_.boxes[0].text, form.Lang().GetLangText(row.text, LangSection::GravaFlash));
        EXPECT_EQ(prompts_.boxes[0].caption, form.Lang().GetLangText(0, LangSection::GravaFlash));
        if (row.release) row.release(form);
    }
}

TEST_F(FlashLoaderWindowTest, TheShowAsksFromTheEventLoopAndResetsTheWindow) {
    TMainForm& form = StartServer(pty_.SlavePath());
    files_.Answer(WriteFirmware());
    prompts_.answers = {true};
    onModal_ = [&](QDialog& dialog) {
        window_ = &dynamic_cast<TGravaFlash&>(dialog);
        window_->SetTimer(std::make_unique<ManualIntervalTimer>());
        window_->show();
        // Shown, not asked yet.
        EXPECT_TRUE(prompts_.boxes.empty());
        EXPECT_TRUE(files_.asked.empty());
        EXPECT_EQ(window_->windowTitle(), form.Lang().GetLangText(0, LangSection::GravaFlash));
        EXPECT_EQ(window_->Button2->text(), form.Lang().GetLangText(2, LangSection::GMss));
        EXPECT_EQ(window_->SerialComboBox1->currentText(), "57600");
        EXPECT_TRUE(window_->SerialComboBox1->isEnabled());
        EXPECT_EQ(window_->StringGrid1->rowCount(), 1);
        EXPECT_EQ(window_->CGauge1->value(), 0);
        ASSERT_TRUE(RunQueuedCalls());
        EXPECT_EQ(prompts_.boxes.size(), 2u);
        EXPECT_EQ(files_.asked.size(), 1u);
        const QStringList lines = window_->LogLines();
        EXPECT_EQ(lines, (QStringList{form.Lang().GetLangText(15, LangSection::GravaFlash),
                                      form.Lang().GetLangText(16, LangSection::GravaFlash),
                                      form.Lang().GetLangText(18, LangSection::GravaFlash) + " QM130N / VRE",
                                      form.Lang().GetLangText(3, LangSection::GravaFlash)}));
        EXPECT_EQ(window_->LogIcons(), (QStringList{"0", "0", "0", "1"}));
        // The log follows its last line: the empty row after it is the current one.
        EXPECT_EQ(window_->StringGrid1->rowCount(), 5);
        EXPECT_EQ(window_->StringGrid1->currentRow(), 4);
        EXPECT_TRUE(window_->Timer1().Enabled());
        EXPECT_EQ(window_->Timer1().Interval(), FlashLoader::kPromptInterval);
        window_->Button2->click();
    };
    form.MenuItem("cargadaflash1")->trigger();
    EXPECT_FALSE(form.LinkControl().ComPort1.Connected());
    EXPECT_EQ(form.LinkControl().Link(), nullptr);
}

TEST_F(FlashLoaderWindowTest, CancellingInTheDataPhaseLeavesThePortClosedAndNoLink) {
    TMainForm& form = StartServer(pty_.SlavePath());
    files_.Answer(WriteFirmware());
    prompts_.answers = {true};
    onModal_ = [&](QDialog& dialog) {
        ShowWindow(dialog);
        HandShake("57600");
        pty_.Write(Bytes({0xB6}));
        EXPECT_EQ(Heard(FlashLoader::kBlockFrameBytes), FirstBlockOnTheWire());
        window_->Button2->click();
        EXPECT_FALSE(window_->isVisible());
    };
    form.MenuItem("cargadaflash1")->trigger();
    EXPECT_FALSE(form.LinkControl().ComPort1.Connected());
    EXPECT_EQ(form.LinkControl().ComPort1.BaudRate(), br38400);
    EXPECT_EQ(form.LinkControl().Link(), nullptr);
    EXPECT_FALSE(form.Post()->isVisible());
    EXPECT_EQ(prompts_.Count(Kind::Error), 0);
}

TEST_F(FlashLoaderWindowTest, ARequestPastTheEndOfTheFileStopsWithAnError) {
    TMainForm& form = StartServer(pty_.SlavePath());
    files_.Answer(WriteFirmware());
    prompts_.answers = {true};
    onModal_ = [&](QDialog& dialog) {
        ShowWindow(dialog);
        HandShake("115200");
        // The whole file, 512 requests at a time, each burst heard whole before the next.
        constexpr int kBurst = 512;
        for (int sent = 0; sent < kFlashFileSize / FlashLoader::kBlockBytes; sent += kBurst) {
            pty_.Write(QByteArray(kBurst, char(0xB6)));
            ASSERT_EQ(Heard(kBurst * FlashLoader::kBlockFrameBytes).size(),
                      kBurst * FlashLoader::kBlockFrameBytes);
        }
        EXPECT_EQ(window_->CGauge1->value(), window_->CGauge1->maximum());
        pty_.Write(Bytes({0xB6}));
        ASSERT_TRUE(WaitUntil([&] { return !window_->Loader().DataPhase(); }, kLineLimitMs));
        EXPECT_EQ(window_->LogIcons().back(), "3");
        EXPECT_EQ(window_->LogLines().back(), form.Lang().GetLangText(23, LangSection::GravaFlash));
        EXPECT_EQ(prompts_.Count(Kind::Error), 0);
        timer_->Fire(); // the error is shown, and the window closes
        EXPECT_EQ(prompts_.Count(Kind::Error), 1);
        EXPECT_TRUE(WaitUntil([&] { return !window_->isVisible(); }));
    };
    form.MenuItem("cargadaflash1")->trigger();
    EXPECT_TRUE(line_.Take().isEmpty()); // nothing past the end went out
    EXPECT_FALSE(form.LinkControl().ComPort1.Connected());
    EXPECT_EQ(form.LinkControl().Link(), nullptr);
}

TEST_F(FlashLoaderWindowTest, ASilentBootLoaderIsPromptedOncePerTick) {
    TMainForm& form = StartServer(pty_.SlavePath());
    files_.Answer(WriteFirmware());
    prompts_.answers = {true};
    onModal_ = [&](QDialog& dialog) {
        ShowWindow(dialog);
        timer_->Fire();
        for (int n = 0; n < 20; ++n) Prompted(0xA1);
        EXPECT_EQ(prompts_.Count(Kind::Error), 0);
        EXPECT_TRUE(window_->isVisible());
        window_->Button2->click();
    };
    form.MenuItem("cargadaflash1")->trigger();
    EXPECT_EQ(prompts_.boxes.size(), 2u); // the question and the restart notice only
}

// A boot loader that identifies itself and then stops answering: the step's bound passes (the watch
// fired by hand), the log and one box say which answer did not come, the next tick closes the window,
// and the port is left closed with no link, as after any refusal. Before it passes, Cancel still ends
// the wait at once.
TEST_F(FlashLoaderWindowTest, ABootLoaderThatStopsAnsweringInTheHandShakeEndsAtTheStepsBound) {
    struct Row {
        const char* name;
        std::vector<int> answers; // after the identification
        int boundMs;
        int text;
        bool cancel;
    };
    const Row rows[] = {
        {"the second prompt", {}, FlashLoader::kAnswerBoundMs, 28, false},
        {"the flash erase", {0xB2, 0xB3}, FlashLoader::kEraseBoundMs, 29, false},
        {"the flash erase, cancelled", {0xB2, 0xB3}, FlashLoader::kEraseBoundMs, 29, true},
    };
    TMainForm& form = StartServer(pty_.SlavePath());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        prompts_.boxes.clear();
        files_.Answer(WriteFirmware());
        prompts_.answers = {true};
        onModal_ = [&](QDialog& dialog) {
            ShowWindow(dialog);
            timer_->Fire(); // the port opens
            Prompted(0xA1);
            EXPECT_FALSE(watch_->Enabled()); // the first prompt waits for the user
            Answer(0xC0);
            for (int answer : row.answers) {
                Prompted(answer == 0xB2 ? 0xA2 : 0xA3);
                Answer(answer);
            }
            ASSERT_TRUE(watch_->Enabled());
            EXPECT_EQ(watch_->Interval(), row.boundMs);
            if (row.cancel) {
                window_->Button2->click();
                EXPECT_FALSE(window_->isVisible());
                EXPECT_FALSE(watch_->Enabled());
                return;
            }
            watch_->Fire();
            EXPECT_FALSE(watch_->Enabled());
            const QString text =
                form.Lang().GetLangText(row.text, LangSection::GravaFlash).arg(row.boundMs / 1000);
            ASSERT_EQ(prompts_.Count(Kind::Error), 1);
            EXPECT_EQ(prompts_.boxes.back().text, text);
            EXPECT_EQ(prompts_.boxes.back().caption, form.Lang().GetLangText(7, LangSection::GravaFlash));
            EXPECT_EQ(window_->LogIcons().back(), "3");
            EXPECT_EQ(window_->LogLines().back(),
                      form.Lang().GetLangText(31, LangSection::GravaFlash).arg(row.boundMs / 1000));
            timer_->Fire(); // the window closes
            EXPECT_TRUE(WaitUntil([&] { return !window_->isVisible(); }));
        };
        form.MenuItem("cargadaflash1")->trigger();
        EXPECT_EQ(prompts_.Count(Kind::Error), row.cancel ? 0 : 1);
        EXPECT_FALSE(form.LinkControl().ComPort1.Connected());
        EXPECT_EQ(form.LinkControl().ComPort1.BaudRate(), br38400);
        EXPECT_EQ(form.LinkControl().Link(), nullptr);
        EXPECT_TRUE(form.MenuItem("cargadaflash1")->isEnabled());
        line_.Take();
    }
}

TEST_F(FlashLoaderWindowTest, APortThatCannotBeOpenedIsReportedOnceAndTheWindowCloses) {
    TMainForm& form = StartServer(dir_.path() + "/no-such-tty");
    files_.Answer(WriteFirmware());
    prompts_.answers = {true};
    onModal_ = [&](QDialog& dialog) {
        ShowWindow(dialog);
        timer_->Fire();
        ASSERT_EQ(prompts_.Count(Kind::Error), 1);
        EXPECT_TRUE(prompts_.boxes.back().text.contains("no-such-tty"))
            << prompts_.boxes.back().text.toStdString();
        EXPECT_EQ(prompts_.boxes.back().caption, form.Lang().GetLangText(7, LangSection::GravaFlash));
        EXPECT_EQ(window_->LogIcons().back(), "3");
        for (int n = 0; n < 5 && window_->isVisible(); ++n) {
            timer_->Fire();
            RunQueuedCalls();
        }
        EXPECT_FALSE(window_->isVisible());
    };
    form.MenuItem("cargadaflash1")->trigger();
    EXPECT_EQ(prompts_.Count(Kind::Error), 1);
    EXPECT_FALSE(form.LinkControl().ComPort1.Connected());
    EXPECT_EQ(form.LinkControl().Link(), nullptr);
}

TEST_F(FlashLoaderWindowTest, TheLogDrawsItsIconsInTheFirstColumn) {
    TMainForm& form = StartServer(pty_.SlavePath());
    // Three pictures, each its own.
    const QImage progress = FlashLogIcon(1).toImage(), warning = FlashLogIcon(2).toImage(),
                 error = FlashLogIcon(3).toImage();
    ASSERT_FALSE(progress.isNull());
    EXPECT_NE(progress, warning);
    EXPECT_NE(warning, error);
    EXPECT_TRUE(FlashLogIcon(0).isNull());
    EXPECT_TRUE(FlashLogIcon(4).isNull());

    files_.Answer(QString()); // the file dialog cancelled: the window closes at the first tick
    prompts_.answers = {true};
    onModal_ = [&](QDialog& dialog) {
        ShowWindow(dialog);
        window_->AddFlashLogLine(2, "aviso");
        window_->AddFlashLogLine(3, "erro");
        const QImage grid = window_->StringGrid1->viewport()->grab().toImage();
        const int rowHeight = window_->StringGrid1->rowHeight(0);
        // A point inside each row's icon, off its mark: nothing on the first row (no icon), the
        // warning's yellow, the error's red.
        const QColor none = grid.pixelColor(1 + 5, 1 + 12);
        EXPECT_EQ(none, window_->StringGrid1->viewport()->palette().color(QPalette::Base));
        const QColor yellow = grid.pixelColor(1 + 5, rowHeight + 1 + 12);
        EXPECT_GT(yellow.red(), 200);
        EXPECT_GT(yellow.green(), 150);
        EXPECT_LT(yellow.blue(), 100);
        const QColor red = grid.pixelColor(1 + 3, 2 * rowHeight + 1 + 8);
        EXPECT_GT(red.red(), 150);
        EXPECT_LT(red.green(), 100);
        timer_->Fire();
        ASSERT_TRUE(WaitUntil([&] { return !window_->isVisible(); }));
    };
    form.MenuItem("cargadaflash1")->trigger();
}

// Every line the log can show fits its column whole, in the window's font.
TEST_F(FlashLoaderWindowTest, EveryLogLineFitsItsColumn) {
    TMainForm& form = StartServer(pty_.SlavePath());
    TGravaFlash window(form.LinkControl().ComPort1, form.Lang(), prompts_, files_, root_, 130, &form);
    auto text = [&](int number) { return form.Lang().GetLangText(number, LangSection::GravaFlash); };
    const QStringList lines{
        text(15),
        text(16),
        text(17),
        text(18) + " QM200v6 / VRG",
        text(3),
        "Bootblock v1.2 " + text(20),
        "Bootblock v1.3+ " + text(20),
        text(21) + " QM200v6 / VRG",
        text(9),
        text(10),
        text(11),
        text(12),
        text(14),
        text(19) + " 115200bps",
        text(4),
        text(2) + " QM200v6-VRG-2026.sum",
        text(8),
        text(23),
        text(22) + " \"EPROM apagada\"",
        text(31).arg(120),
        text(33),
        text(35),
    };
    const QFontMetrics metrics(window.StringGrid1->font());
    // The cell's own margins take a few pixels of the column.
    constexpr int kCellMargins = 8;
    for (const QString& line : lines) {
        EXPECT_FALSE(line.trimmed().isEmpty());
        EXPECT_LE(metrics.horizontalAdvance(line) + kCellMargins, TGravaFlash::kTextColumnWidth)
            << line.toStdString();
    }
}

// Pictures of the window, empty, half-way through a load and after a refusal. They are written to
// the folder named by RUDAVI_SCREENSHOT_DIR when it is set, for a person to look at.
TEST_F(FlashLoaderWindowTest, PicturesOfTheWindow) {
    TMainForm& form = StartServer(pty_.SlavePath());
    const QString shots = qEnvironmentVariable("RUDAVI_SCREENSHOT_DIR");
    auto picture = [&](const char* name) {
        const QImage image = window_->grab().toImage();
        EXPECT_FALSE(image.isNull());
        EXPECT_GE(image.width(), TGravaFlash::kIconColumnWidth + TGravaFlash::kTextColumnWidth);
        if (!shots.isEmpty()) EXPECT_TRUE(image.save(shots + u'/' + QString::fromLatin1(name)));
    };
    files_.Answer(WriteFirmware());
    prompts_.answers = {true};
    onModal_ = [&](QDialog& dialog) {
        window_ = &dynamic_cast<TGravaFlash&>(dialog);
        ReplaceTimers();
        window_->show();
        picture("flash-empty.png");
        ASSERT_TRUE(RunQueuedCalls());
        HandShake("115200");
        constexpr int kBurst = 512;
        for (int n = 0; n < 12; ++n) {
            pty_.Write(QByteArray(kBurst, char(0xB6)));
            ASSERT_EQ(Heard(kBurst * FlashLoader::kBlockFrameBytes).size(),
                      kBurst * FlashLoader::kBlockFrameBytes);
        }
        EXPECT_EQ(window_->CGauge1->value(), 12 * kBurst * FlashLoader::kBlockBytes);
        picture("flash-loading.png");
        window_->Button2->click();
    };
    form.MenuItem("cargadaflash1")->trigger();

    // A boot loader that reports the QM130 for a QM130N file: refused.
    files_.Answer(WriteFirmware());
    prompts_.answers = {true};
    onModal_ = [&](QDialog& dialog) {
        ShowWindow(dialog);
        timer_->Fire();
        Prompted(0xA1);
        Answer(0xC4);
        EXPECT_EQ(window_->LogIcons().back(), "3");
        picture("flash-refused.png");
        timer_->Fire();
        EXPECT_TRUE(WaitUntil([&] { return !window_->isVisible(); }));
    };
    form.MenuItem("cargadaflash1")->trigger();

    // A flash erase that never ends.
    files_.Answer(WriteFirmware());
    prompts_.answers = {true};
    onModal_ = [&](QDialog& dialog) {
        ShowWindow(dialog);
        timer_->Fire();
        Prompted(0xA1);
        Answer(0xC0);
        Prompted(0xA2);
        Answer(0xB2);
        Prompted(0xA3);
        Answer(0xB3);
        watch_->Fire();
        picture("flash-silent.png");
        timer_->Fire();
        EXPECT_TRUE(WaitUntil([&] { return !window_->isVisible(); }));
    };
    form.MenuItem("cargadaflash1")->trigger();
}

// A bad file is known without the exchange: one box lists all its faults, the user is never told to
// switch the exchange off and on, the port is never opened, and the window closes at its first tick.
TEST_F(FlashLoaderWindowTest, ABadFileIsRefusedInOneBoxBeforeTheUserIsAskedToRestartTheExchange) {
    TMainForm& form = StartServer(pty_.SlavePath());
    const BoxGrabber grabber("FlashLoader");
    WriteFile("errado.bin", QByteArray(100, '\x5C'));
    files_.Answer(Path("errado.bin"));
    prompts_.answers = {true};
    onModal_ = [&](QDialog& dialog) {
        ShowWindow(dialog);
        ASSERT_EQ(prompts_.boxes.size(), 2u);
        EXPECT_EQ(prompts_.boxes[0].kind, Kind::Question);
        EXPECT_EQ(prompts_.boxes[1].kind, Kind::Error);
        grabber.Grab(*window_, "bad file");
        timer_->Fire();
        EXPECT_TRUE(WaitUntil([&] { return !window_->isVisible(); }));
    };
    form.MenuItem("cargadaflash1")->trigger();
    EXPECT_EQ(prompts_.Count(Kind::Information), 0);
    ASSERT_EQ(prompts_.Count(Kind::Error), 1);
    const ScriptedPrompts::Box& box = prompts_.boxes.back();
    grabber.Grab(box, "bad file box");
    EXPECT_EQ(box.caption, "Rudavi");
    EXPECT_EQ(box.text, QStringList({form.Lang().GetLangText(22, LangSection::GMss), QString(),
                                     Text(36).arg(QStringLiteral("errado.bin")), Text(37),
                                     Text(39).arg(100).arg(kFlashFileSize)})
                            .join(u'\n'));
    EXPECT_FALSE(form.LinkControl().ComPort1.Connected());
    EXPECT_EQ(form.LinkControl().Link(), nullptr);
    EXPECT_TRUE(form.MenuItem("cargadaflash1")->isEnabled());
    EXPECT_TRUE(line_.Take().isEmpty());
}

// Cancelled once the boot loader is writing (by the Cancel button, or by closing the window), the load
// leaves the exchange without a whole program: the log and a box say that it must be loaded again before
// the exchange is used, and nothing more goes on the line.
TEST_F(FlashLoaderWindowTest, CancellingMidwaySaysTheExchangesProgramMustBeLoadedAgain) {
    TMainForm& form = StartServer(pty_.SlavePath());
    const BoxGrabber grabber("FlashLoader");
    for (const bool byButton : {true, false}) {
        SCOPED_TRACE(byButton ? "Cancel" : "the window closed");
        prompts_.boxes.clear();
        files_.Answer(WriteFirmware());
        prompts_.answers = {true};
        onModal_ = [&](QDialog& dialog) {
            ShowWindow(dialog);
            FirstBlockAt("57600");
            prompts_.whileShown = [&](const ScriptedPrompts::Box&) {
                EXPECT_TRUE(window_->isVisible());
                EXPECT_EQ(window_->LogIcons().back(), "3");
                EXPECT_EQ(window_->LogLines().back(), Text(35));
                if (byButton) grabber.Grab(*window_, "cancelled midway");
            };
            if (byButton)
                window_->Button2->click();
            else
                window_->reject();
            prompts_.whileShown = nullptr;
            EXPECT_FALSE(window_->isVisible());
        };
        form.MenuItem("cargadaflash1")->trigger();
        ASSERT_EQ(prompts_.Count(Kind::Warning), 1);
        EXPECT_EQ(prompts_.Count(Kind::Error), 0);
        EXPECT_EQ(prompts_.boxes.back().kind, Kind::Warning);
        EXPECT_EQ(prompts_.boxes.back().text, Text(34));
        EXPECT_EQ(prompts_.boxes.back().caption, Text(6));
        if (byButton) grabber.Grab(prompts_.boxes.back(), "cancelled midway box");
        EXPECT_FALSE(form.LinkControl().ComPort1.Connected());
        EXPECT_EQ(form.LinkControl().ComPort1.BaudRate(), br38400);
        EXPECT_EQ(form.LinkControl().Link(), nullptr);
        EXPECT_TRUE(form.MenuItem("cargadaflash1")->isEnabled());
        RunEventLoopFor(50);
        EXPECT_TRUE(line_.Take().isEmpty());
    }
}

// The line is pulled out under the load (the far end of the pseudo-terminal closed): the port's hang-up
// ends it at once - one line in the log, and on the next tick one box naming the port and the system's
// reason, the window closed and the port with it - and the boot loader's silence bound never speaks.
// Pulled once the flash is being written, the box adds that the program must be loaded again.
struct PulledLineRow {
    const char* name;
    bool dataPhase;
};

class FlashLoaderPulledLineTest : public FlashLoaderWindowTest,
                                  public ::testing::WithParamInterface<PulledLineRow> {};

TEST_P(FlashLoaderPulledLineTest, EndsTheLoadAtOnceWithOneBox) {
    const PulledLineRow& row = GetParam();
    TMainForm& form = StartServer(pty_.SlavePath());
    // The system's reason in the program's words, from the serial port's catalogue as it is installed.
    struct BuiltCatalogue {
        BuiltCatalogue() {
            BindSerialPortCatalogue(QStringLiteral(RUDAVI_BIN_DIR "/locale"));
            SelectSerialPortLanguage(QStringLiteral("pt_BR"));
        }
        ~BuiltCatalogue() {
            FollowSystemSerialPortLanguage();
            BindSerialPortCatalogue(DefaultSerialPortLocaleDir());
        }
    } catalogue;
    const BoxGrabber grabber("FlashLoader");
    files_.Answer(WriteFirmware());
    prompts_.answers = {true};
    onModal_ = [&](QDialog& dialog) {
        ShowWindow(dialog);
        if (row.dataPhase) {
            FirstBlockAt("115200");
        } else {
            timer_->Fire(); // the port opens
            Prompted(0xA1);
            Answer(0xC0);
        }
        const size_t boxes = prompts_.boxes.size();
        pty_.CloseMaster();
        ASSERT_TRUE(WaitUntil([&] { return window_->LogLines().back() == Text(33); }, kLineLimitMs));
        EXPECT_EQ(window_->LogIcons().back(), "3");
        EXPECT_EQ(prompts_.boxes.size(), boxes); // not from inside the port's report
        EXPECT_FALSE(window_->Loader().DataPhase());
        EXPECT_FALSE(watch_->Enabled());
        ASSERT_TRUE(timer_->enabled);
        EXPECT_EQ(timer_->interval, FlashLoader::kPromptInterval);
        grabber.Grab(*window_, std::string("line failed - ") + row.name);
        timer_->Fire(); // the box, and the window closes
        EXPECT_TRUE(WaitUntil([&] { return !window_->isVisible(); }));
    };
    form.MenuItem("cargadaflash1")->trigger();
    RunEventLoopFor(50);
    ASSERT_TRUE(RunQueuedCalls());
    ASSERT_EQ(prompts_.Count(Kind::Error), 1);
    const QString said = Text(32).arg(pty_.SlavePath(), ESerialPort::SystemReason(EIO));
    EXPECT_EQ(prompts_.boxes.back().text, row.dataPhase ? said + "\n\n" + Text(34) : said);
    EXPECT_EQ(prompts_.boxes.back().caption, Text(7));
    grabber.Grab(prompts_.boxes.back(), std::string("line failed box - ") + row.name);
    EXPECT_FALSE(form.LinkControl().ComPort1.Connected());
    EXPECT_EQ(form.LinkControl().ComPort1.BaudRate(), br38400);
    EXPECT_EQ(form.LinkControl().Link(), nullptr);
    EXPECT_TRUE(form.MenuItem("cargadaflash1")->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Loads, FlashLoaderPulledLineTest,
                         ::testing::Values(PulledLineRow{"hand-shake", false},
                                           PulledLineRow{"data phase", true}),
                         [](const auto& info) {
                             return std::string(info.param.dataPhase ? "DataPhase" : "HandShake");
                         });

} // namespace
} // namespace rudavi::test
