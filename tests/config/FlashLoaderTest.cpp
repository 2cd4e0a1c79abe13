// The firmware loader against a recording port and window: the file's checks, the boot loader's
// identification, the hand-shake's bytes, the blocks on the wire and the failures. The boot loader's
// side is played by the test byte by byte, or by the fake boot loader for whole loads.
#include "config/FlashLoader.h"
#include "config/FlashImageFile.h"
#include "config/ScriptedPrompts.h"
#include "settings/LangText.h"
#include "support/FakeBootLoader.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace rudavi::test {
namespace {

using Kind = ScriptedPrompts::Kind;

QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray bytes;
    for (int v : values) bytes.append(static_cast<char>(v));
    return bytes;
}

const QString kPortName = QStringLiteral("/dev/ttyUSB0");
const QString kLineReason = QStringLiteral("Erro de entrada/saída");

// The port as the loader drives it; writes into a closed port and opens scripted to fail throw, as the
// serial component does.
struct RecordingPort : FlashLoaderPort {
    bool IsOpen() const override { return open; }
    void Open() override {
        events.push_back("open " + std::to_string(speed));
        if (failOpen) throw std::runtime_error("Não foi possível abrir a porta: \"/dev/ttyS9\"");
        open = true;
    }
    void Close() override {
        if (open) events.push_back("close");
        open = false;
    }
    void SetSpeed(int bitsPerSecond) override { speed = bitsPerSecond; }
    void ClearBuffers() override { ++clears; }
    void Write(const QByteArray& bytes) override {
        if (!open) throw std::runtime_error("write into a closed port");
        if (lineGone) throw FlashLineFailed(kPortName, kLineReason);
        if (failWrite) throw std::runtime_error("A escrita na porta falhou");
        written += bytes;
        writes.push_back(bytes);
    }
    QByteArray Take() {
        QByteArray bytes = written;
        written.clear();
        return bytes;
    }

    bool open = false;
    int speed = 38400;
    int clears = 0;
    bool failOpen = false;
    bool failWrite = false;
    // The line has hung up: every write meets its failure.
    bool lineGone = false;
    QByteArray written;
    std::vector<QByteArray> writes;
    std::vector<std::string> events;
};

struct RecordingWindow : FlashLoaderWindow {
    struct Line {
        int icon;
        QString text;
    };
    void AddFlashLogLine(int icon, const QString& text) override { log.push_back({icon, text}); }
    void SetGaugeMaximum(int maximum) override { gaugeMaximum = maximum; }
    void SetGaugeProgress(int progress) override { gauge = progress; }
    QString ChosenSpeed() const override { return speed; }
    void LockSpeedChoice() override { speedLocked = true; }
    void SetTimerInterval(int ms) override { interval = ms; }
    void SetTimerEnabled(bool enabled) override { timer = enabled; }
    void WatchAnswer(int ms) override { watch = ms; }
    void CloseWindow() override { ++closes; }

    std::vector<Line> log;
    int gaugeMaximum = -1;
    int gauge = 0;
    QString speed = QStringLiteral("57600");
    bool speedLocked = false;
    int interval = 0;
    bool timer = false;
    // The answer watch's bound while it runs, 0 when stopped.
    int watch = 0;
    int closes = 0;
};

// A firmware file: byte i is i mod 256, with the trailer's two bytes when given.
struct Trailer {
    int variantByte = 0; // 0: no trailer
    int modelByte = 0;
};

class FlashLoaderTest : public ::testing::Test {
protected:
    QString WriteFile(const Trailer& trailer, int size = kFlashFileSize, const char* name = "firmware.sum") {
        QByteArray bytes(size, '\0');
        for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>(i & 0xFF);
        if (size >= 4) {
            bytes[size - 4] = static_cast<char>(trailer.variantByte);
            bytes[size - 3] = static_cast<char>(trailer.modelByte);
        }
        const QString path = dir_.path() + u'/' + QString::fromLatin1(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    FlashLoader& Loader(int pabxModel = 130) {
        loader_ = std::make_unique<FlashLoader>(port, window, prompts, texts, pabxModel);
        return *loader_;
    }

    // The window shows, the user says Yes and picks `path`.
    FlashLoader& Start(const QString& path, int pabxModel = 130) {
        FlashLoader& loader = Loader(pabxModel);
        prompts.answers = {true};
        loader.FormShow();
        loader.StartLoad([path] { return path; });
        return loader;
    }

    // A new load of a QM130N file, with the port, the window and the boxes as new.
    FlashLoader& StartAfresh() {
        port = RecordingPort{};
        window = RecordingWindow{};
        prompts.boxes.clear();
        return Start(WriteFile({0x5C, 0xA4}));
    }

    // A tick of the timer, when it runs.
    void Tick() {
        if (window.timer) loader_->Timer1Timer();
    }
    void Say(const QByteArray& bytes) { loader_->OnFlashBootByte(bytes); }
    // Tick, answer, tick: the step that waits for `answer` takes it.
    void Answer(int answer) {
        Say(Bytes({answer}));
        Tick();
    }

    // The hand-shake with a boot loader that identifies as `identification`, up to the data phase.
    void HandShake(int identification = 0xC0) {
        Tick(); // step 0: the port opens at 19200
        Answer(identification);
        ASSERT_EQ(loader_->BootStep(), 2);
        for (int answer : {0xB2, 0xB3, 0xB4, 0xB7}) Answer(answer);
        ASSERT_EQ(loader_->BootStep(), 6);
        Tick(); // the speed change
        Answer(0xB6);
        ASSERT_TRUE(loader_->DataPhase());
        port.Take();
    }

    QString GravaFlash(int number) const { return texts.GetLangText(number, LangSection::GravaFlash); }
    QString FileRefusal() const { return texts.GetLangText(22, LangSection::GMss); }

    QTemporaryDir dir_;
    LangText texts{ProgramFolder(QStringLiteral(RUDAVI_SOURCE_DIR "/data")), 0};
    RecordingPort port;
    RecordingWindow window;
    ScriptedPrompts prompts;
    std::unique_ptr<FlashLoader> loader_;
};

TEST(FlashImageFileTest, NamesAndModelCodes) {
    const struct {
        int variant;
        const char* name;
    } variants[] = {{6, "VRA"},  {7, "VRB"},  {8, "VRC"},  {9, "VRD"},  {12, "VRE"},
                    {13, "VRF"}, {14, "VRG"}, {10, "???"}, {11, "???"}, {5, "???"}};
    for (const auto& v : variants) EXPECT_EQ(FlashVariantName(v.variant), v.name) << v.variant;
    const char* models[] = {"QM130N", "QM88N", "QM200v6", "QM72/42", "QM130", "QM88", "QM72S", "???"};
    for (int m = 0; m < 8; ++m) EXPECT_EQ(FlashModelName(m), models[m]) << m;
    const int index[] = {4, 5, 2, 3, 0, 1, 6, 7};
    for (int code = 0; code < 8; ++code) EXPECT_EQ(FlashModelIndex(code), index[code]) << code;
}

TEST_F(FlashLoaderTest, TheFileIsCheckedBeforeTheBootLoaderIsPrompted) {
    const struct Case {
        const char* name;
        int size;
        Trailer trailer;
        int pabxModel;
        bool refused;
        int gaugeMaximum;
        const char* fileLine; // the line naming the file's model and variant, when logged
        const char* fileName = "firmware.sum";
    } cases[] = {
        {"one byte short", kFlashFileSize - 1, {}, 130, true},
        {"one byte long", kFlashFileSize + 1, {}, 130, true},
        {"trailer 5C A4 (QM130N, VRE)", kFlashFileSize, {0x5C, 0xA4}, 130, false, 499712, "QM130N / VRE"},
        {"variant byte without its mark", kFlashFileSize, {0x4C, 0xA4}, 130, true, 0, "QM130N / VRE"},
        {"model byte without its mark", kFlashFileSize, {0x5C, 0xB4}, 130, true, 0, "QM130N / VRE"},
        {"unused variant code", kFlashFileSize, {0x5A, 0xA4}, 130, true, 0, "QM130N / ???"},
        {"no trailer on a model 130", kFlashFileSize, {}, 130, false, 491520},
        {"no trailer on a model 72", kFlashFileSize, {}, 72, false, 499712},
        {"QM130 file on a model 130", kFlashFileSize, {0x5C, 0xA0}, 130, false, 491520, "QM130 / VRE"},
        {"QM88N file on a model 130", kFlashFileSize, {0x57, 0xA5}, 130, false, 499712, "QM88N / VRB"},
        {"not a .sum file", kFlashFileSize, {0x5C, 0xA4}, 130, true, 0, nullptr, "firmware.bin"},
        {"upper-case extension", kFlashFileSize, {}, 130, false, 491520, nullptr, "FIRMWARE.SUM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        port = RecordingPort{};
        window = RecordingWindow{};
        prompts.boxes.clear();
        FlashLoader& loader = Start(WriteFile(c.trailer, c.size, c.fileName), c.pabxModel);

        // The question comes first; the restart notice only for a file that passed its checks.
        ASSERT_EQ(prompts.boxes.size(), 2u);
        EXPECT_EQ(prompts.boxes[0].kind, Kind::Question);
        EXPECT_EQ(prompts.boxes[0].text, GravaFlash(5));
        EXPECT_EQ(prompts.boxes[0].caption, GravaFlash(6));
        EXPECT_EQ(prompts.Count(Kind::Information), c.refused ? 0 : 1);
        if (!c.refused) {
            EXPECT_EQ(prompts.boxes[1].kind, Kind::Information);
            EXPECT_EQ(prompts.boxes[1].text, GravaFlash(13));
        }
        EXPECT_EQ(window.log.front().text, GravaFlash(15));
        bool logged = false;
        for (const auto& line : window.log)
            logged |= c.fileLine && line.text == GravaFlash(18) + u' ' + QString::fromLatin1(c.fileLine);
        EXPECT_EQ(logged, c.fileLine != nullptr && std::string(c.fileName) == "firmware.sum");
        EXPECT_TRUE(window.timer);
        EXPECT_EQ(window.interval, FlashLoader::kPromptInterval);

        if (c.refused) {
            ASSERT_EQ(prompts.Count(Kind::Error), 1);
            EXPECT_TRUE(prompts.boxes.back().text.startsWith(FileRefusal() + "\n\n"))
                << prompts.boxes.back().text.toStdString();
            EXPECT_EQ(prompts.boxes.back().caption, "Rudavi");
            EXPECT_EQ(loader.BootStep(), FlashLoader::kCloseStep);
            // The first tick closes the window; the port is never opened.
            Tick();
            EXPECT_EQ(window.closes, 1);
            EXPECT_TRUE(loader.Cancelled());
            EXPECT_TRUE(port.events.empty());
        } else {
            EXPECT_EQ(prompts.Count(Kind::Error), 0);
            EXPECT_EQ(window.log.back().icon, FlashLoaderWindow::kProgressIcon);
            EXPECT_EQ(window.log.back().text, GravaFlash(3));
            EXPECT_EQ(loader.DataLength(), c.gaugeMaximum);
            Tick();
            EXPECT_EQ(window.gaugeMaximum, c.gaugeMaximum);
            EXPECT_EQ(port.events, std::vector<std::string>{"open 19200"});
        }
    }
}

// A file that cannot be loaded is known without the exchange: it is refused before the user is told to
// switch the exchange off and on, in one box that names the file and lists every fault it has, and the
// port is never touched.
TEST_F(FlashLoaderTest, ABadFileGetsOneBoxWithAllItsFaultsBeforeAnyRestartNotice) {
    struct Row {
        const char* name;
        const char* fileName;
        int size; // 0: no file
        Trailer trailer;
        std::vector<int> faultTexts;
    };
    const Row rows[] = {
        {"a small file of another kind", "errado.bin", 16, {}, {37, 39}},
        {"both trailer bytes wrong", "firmware.sum", kFlashFileSize, {0x4C, 0xB9}, {40, 41}},
        {"another kind, a bad variant", "firmware.bin", kFlashFileSize, {0x5A, 0xA4}, {37, 40}},
        {"no file", "ausente.sum", 0, {}, {38}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        port = RecordingPort{};
        window = RecordingWindow{};
        prompts.boxes.clear();
        const QString path = row.size > 0 ? WriteFile(row.trailer, row.size, row.fileName)
                                          : dir_.path() + u'/' + QString::fromLatin1(row.fileName);
        FlashLoader& loader = Start(path);

        QStringList lines{FileRefusal(), QString(), GravaFlash(36).arg(QString::fromLatin1(row.fileName))};
        for (int text : row.faultTexts)
            lines.append(text == 39 ? GravaFlash(39).arg(row.size).arg(kFlashFileSize) : GravaFlash(text));
        ASSERT_EQ(prompts.boxes.size(), 2u);
        EXPECT_EQ(prompts.boxes[0].kind, Kind::Question);
        EXPECT_EQ(prompts.boxes[1].kind, Kind::Error);
        EXPECT_EQ(prompts.boxes[1].text, lines.join(u'\n'));
        EXPECT_EQ(prompts.boxes[1].caption, "Rudavi");
        EXPECT_EQ(prompts.Count(Kind::Information), 0);
        EXPECT_EQ(loader.BootStep(), FlashLoader::kCloseStep);
        Tick();
        EXPECT_EQ(window.closes, 1);
        loader.FormClose();
        EXPECT_TRUE(port.events.empty());
        EXPECT_TRUE(port.writes.empty());
    }
}

TEST_F(FlashLoaderTest, TheTrailersLineSaysWhetherTheFileHasOne) {
    Start(WriteFile({}));
    EXPECT_EQ(window.log[1].text, GravaFlash(17));
    window = RecordingWindow{};
    Start(WriteFile({0x5C, 0xA4}));
    EXPECT_EQ(window.log[1].text, GravaFlash(16));
}

TEST_F(FlashLoaderTest, NoAnswerOrNoFileClosesTheWindowWithoutTouchingThePort) {
    FlashLoader& loader = Loader();
    prompts.answers = {false};
    loader.FormShow();
    bool asked = false;
    loader.StartLoad([&] {
        asked = true;
        return QString();
    });
    EXPECT_FALSE(asked);
    EXPECT_EQ(loader.BootStep(), FlashLoader::kCloseStep);
    Tick();
    EXPECT_EQ(window.closes, 1);

    prompts.answers = {true};
    loader.FormShow();
    loader.StartLoad([] { return QString(); }); // the file dialog cancelled
    EXPECT_EQ(loader.BootStep(), FlashLoader::kCloseStep);
    EXPECT_EQ(prompts.Count(Kind::Information), 0);
    Tick();
    EXPECT_EQ(window.closes, 2);
    EXPECT_TRUE(port.events.empty());
    EXPECT_TRUE(port.writes.empty());
}

TEST_F(FlashLoaderTest, TheBootLoadersIdentificationIsCheckedAgainstTheFile) {
    const struct Case {
        const char* name;
        Trailer trailer;
        QByteArray reply;
        int refusal; // GravaFlash text of the refusal; 0 = accepted
        bool variantWarning = false;
    } cases[] = {
        {"same model and variant", {0x5C, 0xA4}, Bytes({0xC0}), 0},
        {"same model, other variant", {0x5C, 0xA4}, Bytes({0x70}), 0, true},
        {"the model without the N suffix", {0x5C, 0xA4}, Bytes({0xC4}), 14},
        {"another model", {0x5C, 0xA4}, Bytes({0xC2}), 12},
        {"boot loader 1.2 and a QM130N file", {0x5C, 0xA4}, Bytes({0xB1}), 9},
        {"boot loader 1.2 and a QM72S file", {0x5C, 0xA6}, Bytes({0xB1}), 9},
        {"boot loader 1.2 and a QM130 file", {0x5C, 0xA0}, Bytes({0xB1}), 0},
        {"file without trailer, boot loader 1.3", {}, Bytes({0xC0}), 11},
        {"file without trailer, boot loader 1.2", {}, Bytes({0xB1}), 0},
        {"QM88 file, QM88N boot loader", {0x5C, 0xA1}, Bytes({0xC1}), 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        port = RecordingPort{};
        window = RecordingWindow{};
        prompts.boxes.clear();
        FlashLoader& loader = Start(WriteFile(c.trailer));
        Tick();
        const size_t before = window.log.size();
        Answer(static_cast<uint8_t>(c.reply[0]));
        bool warned = false;
        for (size_t i = before; i < window.log.size(); ++i)
            warned |=
                window.log[i].icon == FlashLoaderWindow::kWarningIcon && window.log[i].text == GravaFlash(10);
        EXPECT_EQ(warned, c.variantWarning);
        if (c.refusal == 0) {
            EXPECT_EQ(loader.BootStep(), 2);
            EXPECT_EQ(prompts.Count(Kind::Error), 0);
            EXPECT_TRUE(port.writes.empty()); // the accepted reply is not prompted again
            continue;
        }
        ASSERT_EQ(prompts.Count(Kind::Error), 1);
        EXPECT_EQ(prompts.boxes.back().text, GravaFlash(c.refusal));
        EXPECT_EQ(prompts.boxes.back().caption, GravaFlash(7));
        EXPECT_EQ(window.log.back().icon, FlashLoaderWindow::kErrorIcon);
        EXPECT_EQ(window.log.back().text, GravaFlash(c.refusal));
        EXPECT_EQ(loader.BootStep(), FlashLoader::kCloseStep);
        EXPECT_TRUE(window.timer); // held during the box, on again to close
        Tick();
        EXPECT_EQ(window.closes, 1);
        EXPECT_TRUE(loader.Cancelled());
        EXPECT_TRUE(port.writes.empty());
    }
}

TEST_F(FlashLoaderTest, TheIdentificationLinesNameTheBootLoader) {
    Start(WriteFile({0x5C, 0xA4}));
    Tick();
    Answer(0xC0);
    ASSERT_GE(window.log.size(), 2u);
    EXPECT_EQ(window.log[window.log.size() - 2].text, "Bootblock v1.3+ " + GravaFlash(20));
    EXPECT_EQ(window.log.back().text, GravaFlash(21) + " QM130N / VRE");

    window = RecordingWindow{};
    Start(WriteFile({}));
    Tick();
    Answer(0xB1);
    EXPECT_EQ(window.log.back().icon, FlashLoaderWindow::kWarningIcon);
    EXPECT_EQ(window.log.back().text, "Bootblock v1.2 " + GravaFlash(20));
}

TEST_F(FlashLoaderTest, BytesThatIdentifyNothingArePromptedAgain) {
    FlashLoader& loader = Start(WriteFile({0x5C, 0xA4}));
    Tick();
    for (int noise : {0x00, 0x57, 0xC7, 0xAF, 0xF0}) {
        Answer(noise);
        EXPECT_EQ(loader.BootStep(), 1) << noise;
    }
    EXPECT_EQ(port.Take(), QByteArray(5, char(0xA1)));
    EXPECT_EQ(prompts.Count(Kind::Error), 0);
}

// Feeds a whole text reply, one byte a tick, as step 1 takes them.
void FeedOneByteATick(FlashLoader& loader, RecordingWindow& window, const QByteArray& bytes) {
    for (char c : bytes) {
        loader.OnFlashBootByte(QByteArray(1, c));
        if (window.timer) loader.Timer1Timer();
    }
}

TEST_F(FlashLoaderTest, ATextReplyMentioningTheEpromIsANotice) {
    FlashLoader& loader = Start(WriteFile({0x5C, 0xA4}));
    Tick();
    const QByteArray reply = Bytes({0xFE, 0x00, 0x08, 0x00, 0x00}) + "EPROM" + Bytes({0x00});
    FeedOneByteATick(loader, window, reply);
    EXPECT_EQ(window.log.back().icon, FlashLoaderWindow::kWarningIcon);
    EXPECT_EQ(window.log.back().text, GravaFlash(22) + " \"EPROM\"");
    EXPECT_FALSE(loader.CollectingText());
    EXPECT_EQ(prompts.Count(Kind::Error), 0);
    // Every byte of the reply was answered by a prompt; the hand-shake goes on.
    EXPECT_EQ(port.Take(), QByteArray(reply.size(), char(0xA1)));
    Answer(0xC0);
    EXPECT_EQ(loader.BootStep(), 2);
}

TEST_F(FlashLoaderTest, ATextReplyWithoutTheEpromIsAnErrorAndTheWindowCloses) {
    FlashLoader& loader = Start(WriteFile({0x5C, 0xA4}));
    Tick();
    FeedOneByteATick(loader, window, Bytes({0xFE, 0x00, 0x0A, 0x00, 0x00}) + "Erro\r\n1" + Bytes({0x00}));
    const QString line = GravaFlash(22) + " \"Erro1\"";
    ASSERT_EQ(prompts.Count(Kind::Error), 1);
    EXPECT_EQ(prompts.boxes.back().text, line);
    EXPECT_EQ(prompts.boxes.back().caption, GravaFlash(7));
    EXPECT_EQ(window.log.back().icon, FlashLoaderWindow::kErrorIcon);
    EXPECT_EQ(loader.BootStep(), FlashLoader::kCloseStep);
    Tick();
    EXPECT_EQ(window.closes, 1);
}

TEST_F(FlashLoaderTest, AShortTextReplyEndsAfterItsFixedBytes) {
    for (int count : {0, 1, 2, 3}) {
        SCOPED_TRACE(count);
        window = RecordingWindow{};
        FlashLoader& loader = Start(WriteFile({0x5C, 0xA4}));
        Tick();
        const size_t lines = window.log.size();
        // 0xFE, a byte, the count, two bytes and the last byte: no text.
        FeedOneByteATick(loader, window, Bytes({0xFE, 0x00, count, 0x00, 0x00, 0x00}));
        EXPECT_FALSE(loader.CollectingText());
        EXPECT_TRUE(loader.TextBuffer().isEmpty());
        EXPECT_EQ(window.log.size(), lines);
        Answer(0xC0);
        EXPECT_EQ(loader.BootStep(), 2);
    }
}

TEST_F(FlashLoaderTest, ALongTextReplyKeepsAtMostItsLimit) {
    FlashLoader& loader = Start(WriteFile({0x5C, 0xA4}));
    Tick();
    FeedOneByteATick(loader, window, Bytes({0xFE, 0x00, 0xFF, 0x00, 0x00}) + QByteArray(400, 'x'));
    EXPECT_LE(loader.TextBuffer().size(), FlashLoader::kTextLimit);
    EXPECT_FALSE(loader.CollectingText()); // 252 bytes of text, then the last byte
}

TEST_F(FlashLoaderTest, TheHandShakePromptsEachStepAndChangesSpeed) {
    const struct {
        const char* speed;
        int speedByte;
    } speeds[] = {{"19200", 0x13}, {"38400", 0x26}, {"57600", 0x39}, {"115200", 0x73}};
    for (const auto& s : speeds) {
        SCOPED_TRACE(s.speed);
        port = RecordingPort{};
        window = RecordingWindow{};
        window.speed = QString::fromLatin1(s.speed);
        FlashLoader& loader = Start(WriteFile({0x5C, 0xA4}));
        Tick();
        EXPECT_EQ(port.speed, 19200);
        Tick();
        Answer(0xC0);
        Tick();       // nothing yet: prompted
        Answer(0x13); // not the answer: prompted again
        Answer(0xB2);
        Tick();
        EXPECT_FALSE(window.speedLocked);
        Answer(0xB3);
        EXPECT_TRUE(window.speedLocked);
        EXPECT_EQ(window.log.back().text, GravaFlash(4));
        EXPECT_EQ(window.log[window.log.size() - 2].text,
                  GravaFlash(19) + u' ' + QString::fromLatin1(s.speed) + "bps");
        EXPECT_EQ(port.Take(), Bytes({0xA1, 0xA2, 0xA2, 0xA3}));
        // Waiting for the erase and the speed: nothing is written.
        Tick();
        Answer(0xB4);
        Tick();
        EXPECT_EQ(loader.BootStep(), 5);
        Answer(0xB7);
        EXPECT_EQ(port.Take(), Bytes({s.speedByte}));
        EXPECT_EQ(window.interval, FlashLoader::kSpeedChangeInterval);
        EXPECT_EQ(port.speed, 19200); // the speed byte goes at the old speed
        Tick();
        EXPECT_EQ(port.events,
                  (std::vector<std::string>{"open 19200", "close", "open " + std::string(s.speed)}));
        Tick();
        EXPECT_FALSE(loader.DataPhase());
        Answer(0xB6);
        EXPECT_TRUE(loader.DataPhase());
        // The boot loader's requests drive the data phase; the timer only watches for their silence.
        EXPECT_TRUE(window.timer);
        EXPECT_EQ(window.interval, FlashLoader::kDataSilenceMs);
        EXPECT_EQ(window.log.back().text, GravaFlash(2) + " firmware.sum");
        // The 0xB6 that ends the hand-shake gets no block.
        EXPECT_TRUE(port.Take().isEmpty());
    }
}

TEST_F(FlashLoaderTest, BlocksGoWithTheirPairsSwappedAndTheirCheck) {
    FlashLoader& loader = Start(WriteFile({0x5C, 0xA4}));
    HandShake();
    QByteArray first = Bytes({0xA6});
    for (int i = 0; i < 32; i += 2) first += Bytes({i + 1, i});
    first += Bytes({0xA5}); // 00 ^ 01 ^ ... ^ 1F is 0
    Say(Bytes({0xB6}));
    EXPECT_EQ(port.Take(), first);
    EXPECT_EQ(window.gauge, 32);

    // A repeat sends the same block again; the next request moves on.
    Say(Bytes({0xB8}));
    EXPECT_EQ(port.Take(), Bytes({0xA8}));
    Say(Bytes({0xB6}));
    EXPECT_EQ(port.Take(), first);
    Say(Bytes({0xB6}));
    const QByteArray second = port.Take();
    ASSERT_EQ(second.size(), FlashLoader::kBlockFrameBytes);
    EXPECT_EQ(second.mid(1, 2), Bytes({0x21, 0x20}));
    QByteArray data;
    for (int i = 32; i < 64; ++i) data += static_cast<char>(i);
    EXPECT_EQ(static_cast<uint8_t>(second[33]), FakeBootLoader::Check(data));
    EXPECT_EQ(loader.Position(), 64);
    // Bytes that are no request are ignored.
    Say(Bytes({0x00, 0xA6, 0xB7}));
    EXPECT_TRUE(port.Take().isEmpty());
}

TEST_F(FlashLoaderTest, ARepeatBeforeAnyBlockStaysAtTheStart) {
    FlashLoader& loader = Start(WriteFile({0x5C, 0xA4}));
    HandShake();
    Say(Bytes({0xB8, 0xB8}));
    EXPECT_EQ(port.Take(), Bytes({0xA8, 0xA8}));
    EXPECT_EQ(loader.Position(), 0);
    Say(Bytes({0xB6}));
    EXPECT_EQ(port.Take().mid(0, 3), Bytes({0xA6, 0x01, 0x00}));
}

TEST_F(FlashLoaderTest, ARequestRightAfterTheReadyByteAsksForTheFirstBlock) {
    FlashLoader& loader = Start(WriteFile({0x5C, 0xA4}));
    Tick();
    Answer(0xC0);
    for (int answer : {0xB2, 0xB3, 0xB4, 0xB7}) Answer(answer);
    Tick();
    port.Take();
    Say(Bytes({0xB6, 0xB6}));
    Tick();
    EXPECT_TRUE(loader.DataPhase());
    EXPECT_EQ(port.Take().mid(0, 3), Bytes({0xA6, 0x01, 0x00}));
}

TEST_F(FlashLoaderTest, AWholeLoadReachesTheBootLoaderByteForByte) {
    const QString path = WriteFile({0x5C, 0xA4});
    FlashLoader& loader = Start(path);
    FakeBootLoader boot;
    boot.blocksToWrite = 300;
    boot.repeatOnce = {0, 7, 299};
    // The fake hears what the loader wrote after each tick and answers before the next.
    // Once the PC has changed speed, the boot loader says it is ready and asks for the first block.
    bool ready = false;
    for (int tick = 0; tick < 40 && !loader.DataPhase(); ++tick) {
        Tick();
        Say(boot.Hear(port.Take()));
        if (loader.BootStep() == 7 && !ready) {
            Say(FakeBootLoader::Ready() + FakeBootLoader::Request());
            ready = true;
        }
    }
    ASSERT_TRUE(loader.DataPhase());
    EXPECT_EQ(boot.heardPrompts, (std::vector<uint8_t>{0xA1, 0xA2, 0xA3}));
    EXPECT_EQ(boot.speedByte, 0x39);
    for (int round = 0; round < 1000 && !boot.done; ++round) Say(boot.Hear(port.Take()));
    ASSERT_TRUE(boot.done);
    EXPECT_EQ(boot.badChecks, 0);
    EXPECT_EQ(boot.repeatsAsked, 3);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(boot.written, file.read(300 * 32));
    EXPECT_FALSE(loader.DataPhase());
    EXPECT_FALSE(loader.Cancelled());
    EXPECT_EQ(window.closes, 1);
    EXPECT_EQ(window.log.back().text, GravaFlash(8));
    EXPECT_FALSE(window.timer); // no watch after the load

    // The close gives the port back to the link at 38400, open.
    loader.FormClose();
    EXPECT_TRUE(port.open);
    EXPECT_EQ(port.speed, 38400);
    EXPECT_EQ(port.events.back(), "open 38400");
}

TEST_F(FlashLoaderTest, ARequestPastTheEndOfTheFileStopsTheLoad) {
    FlashLoader& loader = Start(WriteFile({0x5C, 0xA4}));
    HandShake();
    const int blocks = kFlashFileSize / FlashLoader::kBlockBytes;
    for (int n = 0; n < blocks; ++n) Say(Bytes({0xB6}));
    EXPECT_EQ(port.written.size(), blocks * FlashLoader::kBlockFrameBytes);
    EXPECT_EQ(window.gauge, loader.DataLength());
    port.Take();
    Say(Bytes({0xB6, 0xB6, 0xB9}));
    EXPECT_TRUE(port.Take().isEmpty()); // nothing unread goes out
    EXPECT_FALSE(loader.DataPhase());
    EXPECT_EQ(window.log.back().icon, FlashLoaderWindow::kErrorIcon);
    EXPECT_EQ(window.log.back().text, GravaFlash(23));
    EXPECT_EQ(prompts.Count(Kind::Error), 0); // not from inside the received-byte path
    EXPECT_EQ(window.closes, 0);
    // The next tick shows it and closes the window, cancelled.
    ASSERT_TRUE(window.timer);
    Tick();
    ASSERT_EQ(prompts.Count(Kind::Error), 1);
    EXPECT_EQ(prompts.boxes.back().text, GravaFlash(23));
    EXPECT_EQ(window.closes, 1);
    EXPECT_TRUE(loader.Cancelled());
    loader.FormClose();
    EXPECT_FALSE(port.open);
    EXPECT_EQ(port.speed, 38400);
}

TEST_F(FlashLoaderTest, CancellingInTheDataPhaseLeavesThePortClosedAtTheLinksSpeed) {
    FlashLoader& loader = Start(WriteFile({0x5C, 0xA4}));
    HandShake();
    Say(Bytes({0xB6}));
    loader.Button2Click();
    loader.FormClose();
    EXPECT_TRUE(loader.Cancelled());
    EXPECT_FALSE(port.open);
    EXPECT_EQ(port.speed, 38400);
    EXPECT_EQ(port.events.back(), "close");
    // Late requests find no data phase: nothing more is written.
    port.Take();
    Say(Bytes({0xB6}));
    EXPECT_TRUE(port.Take().isEmpty());
}

TEST_F(FlashLoaderTest, ASilentBootLoaderIsPromptedOncePerTickWithoutABox) {
    Start(WriteFile({0x5C, 0xA4}));
    Tick();
    for (int n = 1; n <= 25; ++n) {
        Tick();
        EXPECT_EQ(port.writes.size(), static_cast<size_t>(n));
    }
    EXPECT_EQ(port.Take(), QByteArray(25, char(0xA1)));
    EXPECT_EQ(prompts.Count(Kind::Error), 0);
    EXPECT_EQ(window.closes, 0);
}

// Each hand-shake step that waits for the boot loader's answer has its bound, counted from the step's
// start: a few seconds where the boot loader answers at once, two minutes for the flash erase. When the
// watch passes (the window calls the loader, as its watch timer does), the log and one box say which
// answer did not come, nothing more is written, the next tick closes the window, and the port is left
// closed at the link's speed. The first prompt has no bound (the user ends it), nor has the step that
// changes the speed (it does not wait).
TEST_F(FlashLoaderTest, EachHandShakeStepThatWaitsEndsAtItsBound) {
    EXPECT_EQ(FlashLoader::kAnswerBoundMs, 5000);
    EXPECT_EQ(FlashLoader::kEraseBoundMs, 120000);
    struct Row {
        const char* name;
        std::vector<int> answers; // the boot loader's answers before it falls silent
        int step;
        int boundMs;
        QString text;
        std::vector<int> prompts; // what the PC wrote, the identification's 0xA1 left out
    };
    const Row rows[] = {
        {"second prompt", {}, 2, 5000, GravaFlash(28).arg(5), {0xA2, 0xA2}},
        {"speed prompt", {0xB2}, 3, 5000, GravaFlash(28).arg(5), {0xA3, 0xA3}},
        {"flash erase", {0xB2, 0xB3}, 4, 120000, GravaFlash(29).arg(120), {}},
        {"ready for the speed", {0xB2, 0xB3, 0xB4}, 5, 5000, GravaFlash(28).arg(5), {}},
        {"ready at the new speed", {0xB2, 0xB3, 0xB4, 0xB7}, 7, 5000, GravaFlash(30).arg(5).arg("57600"), {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        port = RecordingPort{};
        window = RecordingWindow{};
        prompts.boxes.clear();
        FlashLoader& loader = Start(WriteFile({0x5C, 0xA4}));
        Tick();
        for (int n = 0; n < 3; ++n) Tick(); // the first prompt: no bound
        EXPECT_EQ(window.watch, 0);
        Answer(0xC0);
        for (int answer : row.answers) Answer(answer);
        if (row.step == 7) {
            EXPECT_EQ(window.watch, 0); // the speed change does not wait
            Tick();
        }
        ASSERT_EQ(loader.BootStep(), row.step);
        EXPECT_EQ(window.watch, row.boundMs);
        EXPECT_EQ(FlashLoader::StepBoundMs(row.step), row.boundMs);
        port.Take();
        Tick();
        Tick();
        EXPECT_EQ(port.Take(), row.prompts.empty() ? QByteArray() : Bytes({row.prompts[0], row.prompts[1]}));

        loader.AnswerWatchPassed();
        EXPECT_EQ(window.watch, 0);
        EXPECT_EQ(loader.BootStep(), FlashLoader::kCloseStep);
        ASSERT_EQ(prompts.Count(Kind::Error), 1);
        EXPECT_EQ(prompts.boxes.back().text, row.text);
        EXPECT_EQ(prompts.boxes.back().caption, GravaFlash(7));
        EXPECT_EQ(window.log.back().icon, FlashLoaderWindow::kErrorIcon);
        EXPECT_EQ(window.log.back().text, GravaFlash(31).arg(row.boundMs / 1000));
        // A late answer moves nothing; the next tick closes the window without another box.
        Say(Bytes({0xB2, 0xB3, 0xB4, 0xB7, 0xB6}));
        Tick();
        EXPECT_TRUE(port.Take().isEmpty());
        EXPECT_EQ(window.closes, 1);
        EXPECT_EQ(prompts.Count(Kind::Error), 1);
        EXPECT_TRUE(loader.Cancelled());
        loader.FormClose();
        EXPECT_FALSE(port.open);
        EXPECT_EQ(port.speed, 38400);
    }
}

// An answer in time moves the watch on to the next step's bound; in the data phase the boot loader's
// own silence watch takes over, and a watch that passes after its step has ended does nothing.
TEST_F(FlashLoaderTest, AnAnswerInTimeStartsTheNextStepsBound) {
    FlashLoader& loader = Start(WriteFile({0x5C, 0xA4}));
    Tick();
    const struct {
        int answer;
        int watch;
    } steps[] = {{0xC0, 5000}, {0xB2, 5000}, {0xB3, 120000}, {0xB4, 5000}, {0xB7, 0}};
    for (const auto& s : steps) {
        Answer(s.answer);
        EXPECT_EQ(window.watch, s.watch) << s.answer;
    }
    Tick(); // the speed change
    EXPECT_EQ(window.watch, 5000);
    Answer(0xB6);
    ASSERT_TRUE(loader.DataPhase());
    EXPECT_EQ(window.watch, 0);
    EXPECT_EQ(window.interval, FlashLoader::kDataSilenceMs);
    loader.AnswerWatchPassed(); // too late: the step has ended
    EXPECT_TRUE(loader.DataPhase());
    EXPECT_EQ(prompts.Count(Kind::Error), 0);
    EXPECT_EQ(window.closes, 0);
}

TEST_F(FlashLoaderTest, APortThatCannotBeOpenedIsReportedOnceAndNothingIsWritten) {
    for (bool atSpeedChange : {false, true}) {
        SCOPED_TRACE(atSpeedChange ? "at the speed change" : "at the start");
        port = RecordingPort{};
        window = RecordingWindow{};
        prompts.boxes.clear();
        FlashLoader& loader = Start(WriteFile({0x5C, 0xA4}));
        if (atSpeedChange) {
            Tick();
            Answer(0xC0);
            for (int answer : {0xB2, 0xB3, 0xB4, 0xB7}) Answer(answer);
            port.Take();
            port.writes.clear();
        }
        port.failOpen = true;
        Tick();
        ASSERT_EQ(prompts.Count(Kind::Error), 1);
        EXPECT_EQ(prompts.boxes.back().text, "Não foi possível abrir a porta: \"/dev/ttyS9\"");
        EXPECT_EQ(prompts.boxes.back().caption, GravaFlash(7));
        EXPECT_EQ(window.log.back().icon, FlashLoaderWindow::kErrorIcon);
        for (int n = 0; n < 5; ++n) Tick();
        EXPECT_EQ(prompts.Count(Kind::Error), 1);
        EXPECT_TRUE(port.writes.empty());
        EXPECT_EQ(window.closes, 1);
        EXPECT_TRUE(loader.Cancelled());
    }
}

// A boot loader that stops asking for blocks (the exchange switched off, the cable out) ends the load
// after 10 s without a request: the log and one box name the silence, and the window closes. Each
// request counts the silence again; the end of the load stops the watch.
TEST_F(FlashLoaderTest, ABootLoaderThatFallsSilentInTheDataPhaseEndsTheLoadAtItsBound) {
    EXPECT_EQ(FlashLoader::kDataSilenceMs, 10000);
    FlashLoader& loader = Start(WriteFile({0x5C, 0xA4}));
    HandShake();
    Say(Bytes({0xB6, 0xB6}));
    EXPECT_EQ(loader.Position(), 2 * FlashLoader::kBlockBytes);
    ASSERT_TRUE(window.timer);
    EXPECT_EQ(window.interval, FlashLoader::kDataSilenceMs);
    const QString silence = GravaFlash(27).arg(10);
    EXPECT_TRUE(silence.contains("10 segundos")) << silence.toStdString();

    Tick(); // 10 s without a request
    EXPECT_FALSE(loader.DataPhase());
    EXPECT_EQ(window.log.back().icon, FlashLoaderWindow::kErrorIcon);
    EXPECT_EQ(window.log.back().text, silence);
    port.Take();
    Say(Bytes({0xB6})); // a late request writes nothing
    EXPECT_TRUE(port.Take().isEmpty());
    Tick();
    ASSERT_EQ(prompts.Count(Kind::Error), 1);
    EXPECT_EQ(prompts.boxes.back().text, silence);
    EXPECT_EQ(window.closes, 1);
    EXPECT_TRUE(loader.Cancelled());
    loader.FormClose();
    EXPECT_FALSE(port.open);
    EXPECT_EQ(port.speed, 38400);
}

TEST_F(FlashLoaderTest, AWriteThatFailsInTheDataPhaseIsShownByTheClosingTick) {
    FlashLoader& loader = Start(WriteFile({0x5C, 0xA4}));
    HandShake();
    port.failWrite = true;
    Say(Bytes({0xB6, 0xB6}));
    EXPECT_FALSE(loader.DataPhase());
    EXPECT_EQ(loader.Position(), 0);
    EXPECT_EQ(window.log.back().icon, FlashLoaderWindow::kErrorIcon);
    EXPECT_EQ(prompts.Count(Kind::Error), 0);
    Tick();
    ASSERT_EQ(prompts.Count(Kind::Error), 1);
    EXPECT_EQ(prompts.boxes.back().text, "A escrita na porta falhou");
    EXPECT_EQ(window.closes, 1);
}

// The line fails under the load (the port's hang-up report, or a write that meets it): the load ends
// at once, the log says so, the next tick shows one box naming the port and the system's reason, and
// the window closes. Once the boot loader has begun to erase, the box adds that the exchange's program
// must be loaded again. Nothing more is written and nothing more is said, however many reports follow.
TEST_F(FlashLoaderTest, ALineThatFailsEndsTheLoadOnceWithItsOwnBox) {
    enum class Where { Prompt, Erase, DataPhase };
    struct Row {
        const char* name;
        Where where;
        bool byWrite; // met by the loader's own write, else by the port's report
    };
    const Row rows[] = {
        {"reported while prompting", Where::Prompt, false},
        {"met by a prompt", Where::Prompt, true},
        {"reported during the erase", Where::Erase, false},
        {"reported in the data phase", Where::DataPhase, false},
        {"met by a block", Where::DataPhase, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FlashLoader& loader = StartAfresh();
        Tick();
        if (row.where == Where::DataPhase) {
            HandShake();
            Say(Bytes({0xB6}));
        } else {
            Answer(0xC0);
            if (row.where == Where::Erase)
                for (int answer : {0xB2, 0xB3}) Answer(answer);
        }
        port.Take();
        port.writes.clear();
        const int boxesBefore = static_cast<int>(prompts.boxes.size());

        port.lineGone = true;
        const FlashLineFailed failure(kPortName, kLineReason);
        if (!row.byWrite)
            loader.LineFailed(failure);
        else if (row.where == Where::DataPhase)
            Say(Bytes({0xB6}));
        else
            Tick();
        EXPECT_FALSE(loader.DataPhase());
        EXPECT_EQ(window.log.back().icon, FlashLoaderWindow::kErrorIcon);
        EXPECT_EQ(window.log.back().text, GravaFlash(33));
        EXPECT_EQ(static_cast<int>(prompts.boxes.size()), boxesBefore); // not from inside a report
        EXPECT_EQ(window.watch, 0);
        ASSERT_TRUE(window.timer);
        EXPECT_EQ(window.interval, FlashLoader::kPromptInterval);
        // More reports of the same failure, and the boot loader's late bytes, change nothing.
        loader.LineFailed(failure);
        Say(Bytes({0xB6, 0xB6}));
        Tick();
        const QString said = GravaFlash(32).arg(kPortName, kLineReason);
        ASSERT_EQ(prompts.Count(Kind::Error), 1);
        EXPECT_EQ(prompts.boxes.back().text,
                  row.where == Where::Prompt ? said : said + "\n\n" + GravaFlash(34));
        EXPECT_EQ(prompts.boxes.back().caption, GravaFlash(7));
        EXPECT_EQ(window.closes, 1);
        loader.LineFailed(failure);
        for (int n = 0; n < 3; ++n) Tick();
        loader.FormClose();
        EXPECT_EQ(prompts.Count(Kind::Error), 1);
        EXPECT_EQ(prompts.Count(Kind::Warning), 0);
        EXPECT_TRUE(port.writes.empty());
        EXPECT_FALSE(port.open);
        EXPECT_EQ(port.speed, 38400);
        EXPECT_TRUE(loader.Cancelled());
    }
}

// Cancelled before the flash erase, the exchange still has its program: the window just closes. From
// the erase on the log and a box say that the program is incomplete and must be loaded again before the
// exchange is used.
TEST_F(FlashLoaderTest, ACancelAfterTheEraseBeganSaysTheProgramMustBeLoadedAgain) {
    struct Row {
        const char* name;
        std::vector<int> answers; // after the identification
        bool dataPhase;
        bool told;
    };
    const Row rows[] = {
        {"prompting for the identification", {}, false, false},
        {"before the erase", {0xB2}, false, false},
        {"during the erase", {0xB2, 0xB3}, false, true},
        {"in the data phase", {}, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FlashLoader& loader = StartAfresh();
        if (row.dataPhase) {
            HandShake();
            Say(Bytes({0xB6, 0xB6}));
        } else {
            Tick();
            if (row.name != std::string("prompting for the identification")) Answer(0xC0);
            for (int answer : row.answers) Answer(answer);
        }
        EXPECT_EQ(loader.FlashTouched(), row.told);
        prompts.boxes.clear();
        const size_t logLines = window.log.size();
        loader.Button2Click();
        if (row.told) {
            ASSERT_EQ(prompts.boxes.size(), 1u);
            EXPECT_EQ(prompts.boxes[0].kind, Kind::Warning);
            EXPECT_EQ(prompts.boxes[0].text, GravaFlash(34));
            EXPECT_EQ(prompts.boxes[0].caption, GravaFlash(6));
            ASSERT_EQ(window.log.size(), logLines + 1);
            EXPECT_EQ(window.log.back().icon, FlashLoaderWindow::kErrorIcon);
            EXPECT_EQ(window.log.back().text, GravaFlash(35));
        } else {
            EXPECT_TRUE(prompts.boxes.empty());
            EXPECT_EQ(window.log.size(), logLines);
        }
        EXPECT_FALSE(window.timer);
        EXPECT_EQ(window.watch, 0);
        loader.FormClose();
        EXPECT_FALSE(loader.FlashTouched());
    }
}

// Every way a load ends - written, cancelled, refused, silent, the line failed - leaves the same: no
// data phase, no reply bytes, no text being collected, the step timer and the answer watch stopped, the
// port closed at the link's speed (open only after a completed load), what a load that did not complete
// left in the port taken back, and the boot loader's late requests unanswered.
TEST_F(FlashLoaderTest, EveryWayALoadEndsLeavesNothingBehind) {
    enum class End { Written, Cancelled, Refused, Silent, LineFailed };
    const struct Row {
        const char* name;
        End end;
    } rows[] = {{"written", End::Written},
                {"cancelled", End::Cancelled},
                {"refused", End::Refused},
                {"silent", End::Silent},
                {"the line failed", End::LineFailed}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FlashLoader& loader = StartAfresh();
        if (row.end == End::Refused) {
            Tick();
            Answer(0xC4); // a QM130 for a QM130N file
        } else {
            HandShake();
            Say(Bytes({0xB6}));
        }
        const int clearsBefore = port.clears;
        switch (row.end) {
        case End::Written:
            Say(Bytes({0xB9}));
            break;
        case End::Cancelled:
            loader.Button2Click();
            break;
        case End::Refused:
            break;
        case End::Silent:
            Tick();
            break;
        case End::LineFailed:
            loader.LineFailed(FlashLineFailed(kPortName, kLineReason));
            break;
        }
        Say(Bytes({0x11, 0x22}));
        Tick();
        loader.FormClose();
        EXPECT_FALSE(loader.DataPhase());
        EXPECT_TRUE(loader.ReplyText().isEmpty());
        EXPECT_FALSE(loader.CollectingText());
        EXPECT_EQ(loader.BootStep(), 0);
        EXPECT_FALSE(loader.FlashTouched());
        EXPECT_FALSE(window.timer);
        EXPECT_EQ(window.watch, 0);
        EXPECT_EQ(port.speed, 38400);
        const bool written = row.end == End::Written;
        EXPECT_EQ(loader.Cancelled(), !written);
        EXPECT_EQ(port.open, written);
        EXPECT_EQ(port.clears > clearsBefore, !written);
        port.Take();
        Say(Bytes({0xB6}));
        EXPECT_TRUE(port.Take().isEmpty());
    }
}

TEST_F(FlashLoaderTest, UnreadReplyBytesAreBounded) {
    FlashLoader& loader = Start(WriteFile({0x5C, 0xA4}));
    for (int n = 0; n < 10; ++n) Say(QByteArray(1000, char(0x11)));
    Say(Bytes({0xC0}));
    EXPECT_EQ(loader.ReplyText().size(), FlashLoader::kReplyLimit);
    EXPECT_EQ(static_cast<uint8_t>(loader.ReplyText().back()), 0xC0);
}

} // namespace
} // namespace rudavi::test
