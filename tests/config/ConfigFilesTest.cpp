// Configuration files: load, save and import of every layout and model, the console-network block
// files, and the failures: wrong sizes, missing and unreadable files, and saves that cannot be written
// (the old file must survive and the failure must be reported). Fixtures are built here, in a
// temporary folder per test.
#include "config/ConfigFiles.h"
#include "config/CfgImageConverter.h"
#include "config/PabxConfig.h"

#include "ImageTestSupport.h"
#include "ScriptedPrompts.h"
#include "support/Unprivileged.h"
#include "support/WriteFaults.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace rudavi {
namespace {

using test::ScriptedPrompts;
using Kind = ScriptedPrompts::Kind;

// Serves both as the message passed to the loads and as the text the lookup returns for GMss 22.
// ExpectOneInvalidFileBox therefore matches the box whichever of the two supplied it.
const QString kInvalidFile = QStringLiteral("Arquivo inválido");
// Set on every fresh config by UseModel; the question box of a load of an older layout must show
// exactly this text.
const QString kConvert = QStringLiteral("Converter?");

// Copies exactly kImageSize bytes, so comparisons with ImageBytes cover the whole image.
QByteArray Bytes(const layout::Image& image) {
    return QByteArray(reinterpret_cast<const char*>(image.data()), layout::kImageSize);
}

// Byte i holds (11i + 1) mod 256; `size` bytes.
QByteArray Pattern(int size, uint8_t first) {
    // first replaces byte 0, the layout marker: 255 marks the current layout and 0 an older one. A
    // size of 0 gives an empty array and first is not used.
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>((11 * i + 1) % 256);
    if (size > 0) bytes[0] = static_cast<char>(first);
    return bytes;
}

// Copies at most kImageSize bytes; with a shorter input the rest of the image stays zero.
layout::Image ImageOf(const QByteArray& bytes) {
    layout::Image image{};
    std::copy_n(reinterpret_cast<const uint8_t*>(bytes.constData()),
                std::min<int>(bytes.size(), layout::kImageSize), image.begin());
    return image;
}

// Returns an empty array when the file cannot be opened, so a missing file compares equal to empty
// bytes.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT here returns only from this helper and the test goes on, so a failed write shows
// up later as a wrong comparison.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class ConfigFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Model 130 is the default; tests switch to another model with UseModel.
        UseModel(130);
    }
    // Replaces config_ with a fresh patterned configuration, so each loop case starts from the
    // same image.
    void UseModel(int model) {
        config_ = test::PatternConfig(model, true);
        config_.SetConversionQuestion(kConvert);
    }
    QString Path(const QString& name) const { return dir_.filePath(name); }
    // The files on the disk through `steps`.
    ConfigFiles Files(FileSteps& steps = RealFileSteps()) {
        return ConfigFiles(
            config_, prompts_,
            [this](int number, const char* section) {
                lookups_.push_back(QString::fromLatin1(section) + QString::number(number));
                return number == 22 && QByteArrayView(section) == "GMss" ? kInvalidFile : QString();
            },
            steps);
    }
    void ExpectOneInvalidFileBox() {
        ASSERT_EQ(prompts_.boxes.size(), 1u);
        EXPECT_EQ(prompts_.boxes[0].kind, Kind::Error);
        EXPECT_EQ(prompts_.boxes[0].text, kInvalidFile);
        EXPECT_EQ(prompts_.boxes[0].caption, QStringLiteral("Rudavi"));
    }
    // Lists everything in the folder, so a leftover temporary file from a save shows up as an
    // extra entry.
    QStringList FolderEntries() const {
        return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir_;
    PabxConfig config_;
    ScriptedPrompts prompts_;
    std::vector<QString> lookups_;
};

// --- configuration file -----------------------------------------------------------------------------

TEST_F(ConfigFilesTest, SaveLoadSaveIsByteCleanForEveryModel) {
    for (const int model : {72, 130, 200}) {
        SCOPED_TRACE(model);
        UseModel(model);
        QByteArray image = Pattern(layout::kImageSize, 255);
        ASSERT_TRUE(config_.SetImageBytes(image));
        // Without this rebuild, the ExtensionNumberText comparison below would read a code index
        // that no longer matches the new bytes.
        config_.RebuildCodeIndex();
        const QString first = Path(QStringLiteral("first.e2p"));
        const QString second = Path(QStringLiteral("second.e2p"));
        ASSERT_TRUE(Files().SaveCfgFile(first));
        EXPECT_EQ(ReadAll(first), image);

        PabxConfig other = test::PatternConfig(model);
        // Has no lookup at all, so the load's message must come from the text passed to
        // LoadCfgFile.
        ConfigFiles otherFiles(other, prompts_, {});
        EXPECT_EQ(otherFiles.LoadCfgFile(first, kInvalidFile), ImportResult::Taken);
        EXPECT_EQ(other.ImageBytes(), image);
        EXPECT_EQ(other.ExtensionNumberText(1), config_.ExtensionNumberText(1)) << "code index rebuilt";
        ASSERT_TRUE(otherFiles.SaveCfgFile(second));
        // The second save must equal the first byte for byte, so a load followed by a save changes
        // nothing.
        EXPECT_EQ(ReadAll(second), ReadAll(first));
    }
    EXPECT_TRUE(prompts_.boxes.empty());
}

TEST_F(ConfigFilesTest, SaveReplacesAnExistingFileWhole) {
    const QString path = Path(QStringLiteral("pabx.e2p"));
    // The 9000 bytes are longer than the image, so an equal read-back shows the old content was
    // replaced, not just overwritten at the start.
    WriteFile(path, QByteArray(9000, 'x'));
    ASSERT_TRUE(Files().SaveCfgFile(path));
    EXPECT_EQ(ReadAll(path), config_.ImageBytes());
    EXPECT_EQ(FolderEntries(), QStringList{QStringLiteral("pabx.e2p")}) << "no temporary file left";
}

TEST_F(ConfigFilesTest, LoadRefusesAnythingButExactly7312ReadableBytes) {
    const struct {
        const char* name;
        int size; // -1: no file; -2: a folder of that name
    } cases[] = {{"one byte short", 7311},         {"one byte long", 7313}, {"empty", 0},
                 {"an old 5968-byte image", 5968}, {"missing", -1},         {"a folder", -2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts_.boxes.clear();
        const QString path = Path(QString::fromLatin1(c.name) + QStringLiteral(".e2p"));
        if (c.size >= 0) {
            // size -1 creates nothing, and -2 creates a folder at the path instead of a file.
            WriteFile(path, Pattern(c.size, 255));
        } else if (c.size == -2) {
            ASSERT_TRUE(QDir().mkpath(path));
        }
        // Every refusal must leave the image exactly as it was.
        const QByteArray before = config_.ImageBytes();

        EXPECT_EQ(Files().LoadCfgFile(path, kInvalidFile), ImportResult::Refused);
        EXPECT_EQ(config_.ImageBytes(), before);
        ExpectOneInvalidFileBox();
    }
}

// The halves of the load for the console network's receive path show and ask nothing; with the answer
// given they do what the load does with the same answer.
TEST_F(ConfigFilesTest, TheLoadsHalvesAskNothingAndMatchTheLoad) {
    // ReadCfgFile gives an empty result, not an image, for a missing file and for a file one byte
    // short.
    EXPECT_FALSE(Files().ReadCfgFile(Path(QStringLiteral("missing.e2p"))));
    const QString shortFile = Path(QStringLiteral("short.e2p"));
    WriteFile(shortFile, Pattern(7311, 255));
    EXPECT_FALSE(Files().ReadCfgFile(shortFile));

    const struct {
        const char* name;
        uint8_t marker;
        bool convert;
        ImportResult result;
    } cases[] = {{"current layout", 255, false, ImportResult::Taken},
                 {"current layout, convert ignored", 255, true, ImportResult::Taken},
                 {"older, converted", 0, true, ImportResult::Converted},
                 {"older, declined", 0, false, ImportResult::Declined}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path(QStringLiteral("image.e2p"));
        WriteFile(path, Pattern(layout::kImageSize, c.marker));
        // Each half starts from a fresh model-130 config, so the two ImageBytes results can be
        // compared.
        UseModel(130);
        const auto image = Files().ReadCfgFile(path);
        ASSERT_TRUE(image);
        EXPECT_EQ(ConfigFiles::NeedsConversion(*image), c.marker != 255);
        EXPECT_EQ(Files().ImportAnsweredImage(*image, c.convert), c.result);
        const QByteArray split = config_.ImageBytes();
        EXPECT_TRUE(prompts_.boxes.empty()) << "no box from the halves";

        UseModel(130);
        prompts_.answers.clear();
        // Only an older layout asks the question, so an answer is scripted only for it. A
        // current-layout load takes the image without asking.
        if (c.marker != 255) prompts_.answers = {c.convert};
        EXPECT_EQ(Files().LoadCfgFile(path, kInvalidFile), c.result);
        EXPECT_EQ(config_.ImageBytes(), split);
        prompts_.boxes.clear();
    }
    // No case hits a refusal, so the lookup is never consulted.
    EXPECT_TRUE(lookups_.empty()) << "no text looked up for a box";
}

TEST_F(ConfigFilesTest, OlderLayoutAnsweredNoLeavesTheImage) {
    const QString path = Path(QStringLiteral("old.e2p"));
    WriteFile(path, Pattern(layout::kImageSize, 0));
    const QByteArray before = config_.ImageBytes();
    prompts_.answers = {false};
    // Declining must not even advance the generation counter.
    const uint64_t generation = config_.ImageGeneration();

    EXPECT_EQ(Files().LoadCfgFile(path, kInvalidFile), ImportResult::Declined);
    EXPECT_EQ(config_.ImageBytes(), before);
    EXPECT_EQ(config_.ImageGeneration(), generation);
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].kind, Kind::Question);
    EXPECT_EQ(prompts_.boxes[0].text, kConvert);
    EXPECT_EQ(prompts_.boxes[0].caption, QStringLiteral("Rudavi"));
}

TEST_F(ConfigFilesTest, OlderLayoutAnsweredYesConvertsAndKeepsTheDdrTables) {
    const QString path = Path(QStringLiteral("old.e2p"));
    QByteArray old = Pattern(layout::kImageSize, 0);
    old[164] = 0x23; // extension 0's first byte
    WriteFile(path, old);
    const QByteArray before = config_.ImageBytes();
    prompts_.answers = {true};
    const uint64_t generation = config_.ImageGeneration();

    EXPECT_EQ(Files().LoadCfgFile(path, kInvalidFile), ImportResult::Converted);
    // Growth of the generation shows the image was replaced.
    EXPECT_GT(config_.ImageGeneration(), generation) << "the image was replaced";
    const QByteArray after = config_.ImageBytes();
    EXPECT_EQ(uint8_t(after[0]), 255);
    EXPECT_EQ(uint8_t(after[165]), 0xE3);
    // The file's bytes past 5968 are not used; the DDR tables of the previous configuration stay.
    EXPECT_EQ(after.mid(5968), before.mid(5968)) << "DDR tables kept";
    // The digital boards are where the 7312-byte layout has them: board 0's channel mask of base 0
    // comes from old bytes 3347..3350 and lies at 3342..3345; 3321..3332 are zero.
    EXPECT_EQ(after.mid(3342, 4), old.mid(3347, 4));
    EXPECT_EQ(after.mid(3321, 12), QByteArray(12, '\0'));
    EXPECT_EQ(after.mid(3395, 5968 - 3395), old.mid(3395, 5968 - 3395));
    // And the whole of 0..5967 is the two-step conversion.
    CfgImageConverter converter;
    layout::Image expected{};
    converter.ConvertCfgImageToNew(ImageOf(old), expected);
    // Converting in place is allowed, so the second step can read and write the same buffer.
    converter.ConvertCfgImageToLarge(expected, expected);
    EXPECT_EQ(after.left(5968), Bytes(expected).left(5968));
    // The code index follows the converted image: slot 0 now carries old byte 165's code.
    const uint8_t code = uint8_t(after[166]);
    if (code <= 200) {
        EXPECT_EQ(config_.SlotOfCode(code), 0);
    }
}

TEST_F(ConfigFilesTest, ImportImageRefusesABufferOfAnotherSize) {
    const QByteArray before = config_.ImageBytes();
    // One byte short of the image size is enough to refuse the buffer.
    EXPECT_EQ(Files().ImportImage(Pattern(7311, 255)), ImportResult::Refused);
    EXPECT_EQ(config_.ImageBytes(), before);
}

// --- failed saves -------------------------------------------------------------------------------------

TEST_F(ConfigFilesTest, AFailedSaveIsReportedAndKeepsTheOldFile) {
    // A folder and a plain file give three targets that cannot be written: the folder itself, a
    // path in a missing folder, and a path below a file.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("folder.e2p")));
    WriteFile(Path(QStringLiteral("plain")), QByteArrayLiteral("file"));
    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"onto a folder", Path(QStringLiteral("folder.e2p"))},
        {"into a missing folder", Path(QStringLiteral("missing/pabx.e2p"))},
        {"below a plain file", Path(QStringLiteral("plain/pabx.e2p"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        // The error text must name the path that failed.
        EXPECT_FALSE(Files().SaveCfgFile(c.path, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(error.contains(c.path)) << error.toStdString();
    }
    // The folder and the plain file both survive the failed saves unchanged.
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("folder.e2p"))).isDir());
    EXPECT_EQ(ReadAll(Path(QStringLiteral("plain"))), QByteArrayLiteral("file"));
    EXPECT_EQ(FolderEntries(), (QStringList{QStringLiteral("folder.e2p"), QStringLiteral("plain")}))
        << "no temporary file left";
    EXPECT_TRUE(prompts_.boxes.empty()) << "saving shows no box itself";
}

// Root writes into read-only folders, so under root the save is tried as the user "nobody".
TEST_F(ConfigFilesTest, ASaveIntoAReadOnlyFolderKeepsTheOldFile) {
    test::RunUnprivileged(
        [&] {
            const QString folder = Path(QStringLiteral("ro"));
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString path = folder + QStringLiteral("/pabx.e2p");
            WriteFile(path, QByteArrayLiteral("old"));
            // Owner read and execute only, so no file can be created in the folder.
            ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
            QString error;
            EXPECT_FALSE(Files().SaveCfgFile(path, &error));
            // Write permission is restored right after the save, before the checks, so the folder
            // can still be listed and later removed with the temporary directory.
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            EXPECT_FALSE(error.isEmpty());
            EXPECT_TRUE(error.contains(path)) << error.toStdString();
            EXPECT_EQ(ReadAll(path), QByteArrayLiteral("old"));
            EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                      QStringList{QStringLiteral("pabx.e2p")})
                << "no temporary file left";
        },
        dir_.path());
}

// Root writes into read-only folders, so the failures a save can meet are injected as well: the
// configuration file keeps its bytes through each of them, whoever runs the program.
TEST_F(ConfigFilesTest, ASaveThatFailsAtAnyStepKeepsTheOldFile) {
    const QString path = Path(QStringLiteral("pabx.e2p"));
    const QByteArray old = Pattern(layout::kImageSize, 7);
    // The file is rewritten with the same old bytes before each fault, so every case checks its
    // survival from the same start.
    for (const auto& c : test::kWriteFaults) {
        SCOPED_TRACE(c.name);
        WriteFile(path, old);
        QString error;
        {
            // The fault object lives only for this block. One hit means the injected failure fired
            // exactly once during the save.
            test::FaultyFileSteps fault(c.step, c.afterBytes, c.error);
            EXPECT_FALSE(Files(fault).SaveCfgFile(path, &error));
            EXPECT_EQ(fault.Hits(), 1);
        }
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
        // Besides the path, the error text must carry the reason for the injected error.
        EXPECT_TRUE(error.contains(test::ErrorReason(c.error))) << error.toStdString();
        EXPECT_EQ(ReadAll(path), old);
        EXPECT_EQ(FolderEntries(), QStringList{QStringLiteral("pabx.e2p")}) << "no temporary file left";
    }
    EXPECT_TRUE(prompts_.boxes.empty()) << "saving shows no box itself";
    // After all the faults, a plain save still succeeds and writes the current image.
    ASSERT_TRUE(Files().SaveCfgFile(path));
    EXPECT_EQ(ReadAll(path), config_.ImageBytes());
}

TEST_F(ConfigFilesTest, ANewConfigurationFileIsReadableByOthersAsBefore) {
    // The old umask is restored before the ASSERT below, so a failed save cannot leave the process
    // with a changed umask.
    const mode_t old = ::umask(022);
    const QString path = Path(QStringLiteral("new.e2p"));
    const bool saved = Files().SaveCfgFile(path);
    ::umask(old);
    ASSERT_TRUE(saved);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // 0644 gives the owner read and write and everyone else read: the usual 0666 with umask 022
    // removed.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// --- console-network block files ------------------------------------------------------------------------

TEST_F(ConfigFilesTest, ImageBlockFilesFrameEachBlock) {
    const QString path = Path(QStringLiteral("send.e2p"));
    const QByteArray image = config_.ImageBytes();
    const struct {
        int n;
        int size;
        uint8_t blockByte;
        int offset;
    } cases[] = {{1, 206, 1, 0}, {2, 206, 2, 200}, {36, 206, 36, 7000}, {37, 118, 255, 7200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        ASSERT_TRUE(Files().WriteImageBlockFile(7, path, c.n));
        const QByteArray frame = ReadAll(path);
        ASSERT_EQ(frame.size(), c.size);
        // The frame is 0x5A, the address, 4, the block marker, the length, then the data, closed
        // by 0xA5.
        const int length = c.size - 6;
        EXPECT_EQ(uint8_t(frame[0]), 0x5A);
        EXPECT_EQ(uint8_t(frame[1]), 7);
        EXPECT_EQ(uint8_t(frame[2]), 4);
        EXPECT_EQ(uint8_t(frame[3]), c.blockByte);
        EXPECT_EQ(uint8_t(frame[4]), length);
        EXPECT_EQ(frame.mid(5, length), image.mid(c.offset, length));
        EXPECT_EQ(uint8_t(frame[5 + length]), 0xA5);
    }
}

TEST_F(ConfigFilesTest, TheBlocksRebuildTheImage) {
    QByteArray rebuilt;
    // Joining the data of every block, in order, must give back the whole image and nothing more.
    for (int n = 1; n <= ConfigFiles::kBlockCount; ++n) {
        const QByteArray frame = ConfigFiles::BuildImageNetFrame(config_.Image(), 1, n);
        rebuilt += frame.mid(5, uint8_t(frame[4]));
    }
    EXPECT_EQ(rebuilt, config_.ImageBytes());
}

TEST_F(ConfigFilesTest, ABlockOutside1To37WritesNothingAndLeavesNoFile) {
    const QString path = Path(QStringLiteral("send.e2p"));
    // Values below 1 and above 37 are all out of range. The stale file written first must be gone
    // afterwards.
    for (const int n : {0, 38, -1, 255}) {
        SCOPED_TRACE(n);
        WriteFile(path, QByteArrayLiteral("a stale frame"));
        QString error;
        EXPECT_FALSE(Files().WriteImageBlockFile(7, path, n, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(path));
        // The frame builder itself also gives nothing for these numbers.
        EXPECT_TRUE(ConfigFiles::BuildImageNetFrame(config_.Image(), 7, n).isEmpty());
    }
}

TEST_F(ConfigFilesTest, ABlockFileThatCannotBeWrittenKeepsTheOldFile) {
    const QString path = Path(QStringLiteral("send.e2p"));
    for (const auto& c : test::kWriteFaults) {
        SCOPED_TRACE(c.name);
        // Block 1 is written first, so the file holds a known earlier frame when the faulty write
        // of block 2 is tried.
        ASSERT_TRUE(Files().WriteImageBlockFile(7, path, 1));
        const QByteArray old = ReadAll(path);
        QString error;
        {
            test::FaultyFileSteps fault(c.step, c.afterBytes, c.error);
            EXPECT_FALSE(Files(fault).WriteImageBlockFile(7, path, 2, &error));
            EXPECT_EQ(fault.Hits(), 1);
        }
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
        EXPECT_TRUE(error.contains(test::ErrorReason(c.error))) << error.toStdString();
        EXPECT_EQ(ReadAll(path), old);
        // Byte 3 is the block marker, so the file still holds block 1 after the failed write.
        EXPECT_EQ(uint8_t(old[3]), 1) << "still block 1";
        EXPECT_EQ(FolderEntries(), QStringList{QStringLiteral("send.e2p")}) << "no temporary file left";
    }
}

// --- imports of older files ---------------------------------------------------------------------------

// A ".cfg" file: three header bytes, then a legacy image patterned by (11i + 1), padded to `size`.
QByteArray CfgFile(int size) {
    // Pattern's first byte, 0, makes the image's own layout marker 0, the older layout.
    QByteArray file = QByteArrayLiteral("\x01\x02\x03") + Pattern(size - 3, 0);
    file[3 + 164] = 0x21; // extension 0's first byte: becomes 0x23 when renumbered, 0xE3 in the image
    return file;
}

TEST_F(ConfigFilesTest, LegacyCfgFilesOfEachModelAreImported) {
    const struct {
        int model;
        int size;
        int used; // legacy image bytes read from the file
    } cases[] = {{72, 4688, 3635}, {130, 5108, 4055}, {200, 5108, 4055}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        UseModel(c.model);
        const QByteArray file = CfgFile(c.size);
        const QString path = Path(QStringLiteral("old%1.CFG").arg(c.model)); // upper case accepted
        WriteFile(path, file);
        const QByteArray before = config_.ImageBytes();

        EXPECT_EQ(Files().ImportLegacyCfgFile(path), ImportResult::Taken);
        EXPECT_TRUE(prompts_.boxes.empty());
        const QByteArray after = config_.ImageBytes();

        // The whole chain: legacy buffer -> renumbered -> 5968 -> 7312, then no hot lines.
        layout::Image legacy{};
        std::copy_n(reinterpret_cast<const uint8_t*>(file.constData()) + 3, c.used, legacy.begin());
        // The model-72 file has no call distribution, so bytes 3635..4054 of the expected legacy
        // buffer are filled with 0xFF.
        if (c.model == 72) std::fill(legacy.begin() + 3635, legacy.begin() + 4055, uint8_t{0xFF});
        CfgImageConverter converter;
        layout::Image expected{};
        converter.ConvertCfgImageExtensions(legacy, expected);
        converter.ConvertCfgImageToNew(expected, expected);
        converter.ConvertCfgImageToLarge(expected, expected);
        // Byte 9 of each 10-byte extension record from 165 loses bits 0x0C, the hot-line bits, for
        // all 168 extensions.
        for (int e = 0; e < 168; ++e) expected[165 + 10 * e + 9] &= ~0x0C;
        EXPECT_EQ(after, Bytes(expected));

        EXPECT_EQ(uint8_t(after[0]), 255);
        EXPECT_EQ(uint8_t(after[165]), 0xE3);
        if (c.model == 72) {
            EXPECT_EQ(after.mid(3635, 420), QByteArray(420, '\xFF')) << "call distribution empty";
        }
        // Bytes 4055..5967 were never read from the file and end up zero.
        EXPECT_EQ(after.mid(4055, 5968 - 4055), QByteArray(5968 - 4055, '\0'));
        EXPECT_EQ(after.mid(5968), QByteArray(7312 - 5968, '\xFF'));
        for (int e = 0; e < 168; ++e)
            ASSERT_EQ(uint8_t(after[165 + 10 * e + 9]) & 0x0C, 0) << "hot line of " << e;
        EXPECT_NE(after, before);
    }
}

TEST_F(ConfigFilesTest, LegacyCfgRefusals) {
    // wrong.txt is a correct 5108-byte file but fails on its extension alone. model72.cfg has the
    // 4688-byte model-72 size, which model 130 refuses.
    WriteFile(Path(QStringLiteral("wrong.txt")), CfgFile(5108));
    WriteFile(Path(QStringLiteral("model72.cfg")), CfgFile(4688));
    WriteFile(Path(QStringLiteral("short.cfg")), CfgFile(5107));
    const struct {
        const char* name;
        QString file;
        ImportResult result;
    } cases[] = {
        {"missing", QStringLiteral("none.cfg"), ImportResult::Missing},
        {"wrong extension", QStringLiteral("wrong.txt"), ImportResult::Missing},
        {"a model-72 file for the 130", QStringLiteral("model72.cfg"), ImportResult::Refused},
        {"one byte short", QStringLiteral("short.cfg"), ImportResult::Refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts_.boxes.clear();
        const QByteArray before = config_.ImageBytes();
        EXPECT_EQ(Files().ImportLegacyCfgFile(Path(c.file)), c.result);
        EXPECT_EQ(config_.ImageBytes(), before);
        ExpectOneInvalidFileBox();
    }
    // The first refusal's text came from the lookup of GMss 22, not from a message argument.
    EXPECT_EQ(lookups_.front(), QStringLiteral("GMss22"));
}

TEST_F(ConfigFilesTest, The5968ByteImageIsImported) {
    const QString path = Path(QStringLiteral("v8.e2p"));
    const QByteArray file = Pattern(5968, 255);
    WriteFile(path, file);

    EXPECT_EQ(Files().ImportConfigFileV8(path), ImportResult::Taken);
    const QByteArray after = config_.ImageBytes();
    // Everything below the digital boards is taken as it is, and bytes 3321..3332 become a zero
    // gap.
    EXPECT_EQ(after.left(3321), file.left(3321));
    EXPECT_EQ(after.mid(3321, 12), QByteArray(12, '\0'));
    EXPECT_EQ(after.mid(3333, 9), file.mid(3323, 9)) << "board 0 public number";
    EXPECT_EQ(after.mid(3395, 5968 - 3395), file.mid(3395));
    EXPECT_EQ(after.mid(5968), QByteArray(7312 - 5968, '\xFF'));
    EXPECT_TRUE(prompts_.boxes.empty());
}

TEST_F(ConfigFilesTest, The5968ByteImageOfTheWrongSizeIsRefused) {
    // 5968 bytes exactly: one byte less, one byte more, or the current 7312-byte size are all
    // refused.
    for (const int size : {5967, 5969, 7312}) {
        SCOPED_TRACE(size);
        prompts_.boxes.clear();
        const QString path = Path(QStringLiteral("v8-%1.e2p").arg(size));
        WriteFile(path, Pattern(size, 255));
        const QByteArray before = config_.ImageBytes();
        EXPECT_EQ(Files().ImportConfigFileV8(path), ImportResult::Refused);
        EXPECT_EQ(config_.ImageBytes(), before);
        ExpectOneInvalidFileBox();
    }
}

TEST_F(ConfigFilesTest, TheHiddenModel72ImportConvertsALegacyImage) {
    UseModel(72);
    const QString path = Path(QStringLiteral("m72.e2p"));
    QByteArray file = Pattern(5968, 0);
    file[164] = 0x21;
    WriteFile(path, file);

    // The model-72 config from UseModel is needed; the same call for model 130 is shown below to
    // give Missing.
    EXPECT_EQ(Files().ImportLegacyImage5968(path), ImportResult::Taken);
    const QByteArray after = config_.ImageBytes();
    EXPECT_EQ(uint8_t(after[0]), 255);
    EXPECT_EQ(uint8_t(after[165]), 0xE3);
    // Board 0's channel mask of base 0 (legacy bytes 3347..3350) where the 7312 layout keeps it.
    EXPECT_EQ(after.mid(3342, 4), file.mid(3347, 4));
    EXPECT_EQ(after.mid(3321, 12), QByteArray(12, '\0'));
    EXPECT_EQ(after.mid(5968), QByteArray(7312 - 5968, '\xFF'));
    EXPECT_TRUE(prompts_.boxes.empty());
}

TEST_F(ConfigFilesTest, TheHiddenImportIsOnlyForTheModel72) {
    const QString path = Path(QStringLiteral("m72.e2p"));
    WriteFile(path, Pattern(5968, 0));
    const QByteArray before = config_.ImageBytes();
    // Under SetUp's model 130 the import answers Missing and leaves the image.
    EXPECT_EQ(Files().ImportLegacyImage5968(path), ImportResult::Missing);
    EXPECT_EQ(config_.ImageBytes(), before);

    UseModel(72);
    prompts_.boxes.clear();
    // For model 72 a 5000-byte file is refused with the invalid-file box.
    WriteFile(path, Pattern(5000, 0));
    EXPECT_EQ(Files().ImportLegacyImage5968(path), ImportResult::Refused);
    ExpectOneInvalidFileBox();
}

} // namespace
} // namespace rudavi
