// The program itself, on the offscreen platform, on program folders that hold damaged files, on a
// folder prepared with a settings file alone and on a folder another program holds. Each damaged file
// at start is named with what to do; the program goes on without it (the settings, the default image)
// or with the installation's copy (the language files), a start-up check then ending with status 1,
// or ends with status 1 (the databases, a language file without a copy), changing no file, and never
// with a report of the sanitizers it is built with. A second program on a held folder
// says which process holds it and ends with a non-zero status, touching nothing; the lock of a program
// that died is taken over.
#include "support/DamagedYearFile.h"
#include "support/OlderLanguageFile.h"
#include "support/Wait.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace rudavi::test {
namespace {

// The program is a process of its own: it gets longer than an in-process test to answer.
constexpr int kProgramLimitMs = 30000;

struct ProgramRun {
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    int exitCode = -1;
    QString errors; // what it wrote to the standard error output
};

QProcessEnvironment ProgramEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_LOGGING_RULES", "rudavi.main.debug=true");
    return env;
}

// One start-up check of the program (--exit-after-start): boxes go to the standard error output.
ProgramRun RunToEnd(const QString& root) {
    QProcess program;
    program.setProcessEnvironment(ProgramEnvironment());
    program.start(QStringLiteral(RUDAVI_EXE), {"--data", root, "--exit-after-start"});
    ProgramRun run;
    if (!program.waitForStarted(10000) || !program.waitForFinished(kProgramLimitMs)) {
        program.kill();
        program.waitForFinished();
        run.errors = "did not end: " + QString::fromLocal8Bit(program.readAllStandardError());
        return run;
    }
    run.exitStatus = program.exitStatus();
    run.exitCode = program.exitCode();
    run.errors = QString::fromLocal8Bit(program.readAllStandardError());
    return run;
}

bool SanitizerReported(const QString& errors) {
    return errors.contains("Sanitizer") || errors.contains("runtime error:");
}

// Every file and folder under the program folder with its bytes.
using Snapshot = std::map<QString, QByteArray>;
Snapshot Take(const QString& root) {
    Snapshot files;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        if (QFileInfo(path).isDir()) {
            files[relative] = "<folder>";
            continue;
        }
        QFile file(path);
        files[relative] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    return files;
}

// The names of what differs between two snapshots: added, removed or changed.
QStringList Differences(const Snapshot& before, const Snapshot& after) {
    QStringList names;
    for (const auto& [name, bytes] : before) {
        const auto it = after.find(name);
        if (it == after.end())
            names << name + " (removed)";
        else if (it->second != bytes)
            names << name + " (changed)";
    }
    for (const auto& [name, bytes] : after)
        if (!before.count(name)) names << name + " (added)";
    return names;
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// Bytes that are no file of the program, the same in every run, with a NUL among them.
QByteArray RandomBytes(int count) {
    QByteArray bytes(count, '\0');
    uint32_t state = 0x9E3779B9u;
    for (int i = 0; i < count; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        bytes[i] = static_cast<char>(state >> 24);
    }
    bytes[11] = '\0';
    return bytes;
}

void CopyFolder(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(source);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(target).absolutePath()));
        ASSERT_TRUE(QFile::copy(source, target)) << target.toStdString();
    }
}

constexpr const char* kStationSettings = "[CFG]\nPabx=130\nLanguage=0\nrede=0\n";

class AppStartFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // A station as a first start seeds it, then set up.
        seeded_ = dir_.path() + "/seeded";
        const ProgramRun first = RunToEnd(seeded_);
        ASSERT_EQ(first.exitCode, 0) << first.errors.toStdString();
        for (const char* file : {"rudavi.mdb", "Net.mdb", "ini/default.e2p", "ini/lang_por.ini"})
            ASSERT_TRUE(QFile::exists(seeded_ + "/" + file)) << file;
        WriteBytes(seeded_ + "/ini/rudavi.ini", kStationSettings);
    }

    QString NewFolder(const QString& name) {
        const QString root = dir_.path() + "/" + name;
        CopyFolder(seeded_, root);
        return root;
    }

    QTemporaryDir dir_;
    QString seeded_;
};

TEST_F(AppStartFilesTest, EachDamagedFileIsNamedAndTheFolderIsLeftAsItWas) {
    enum class Damage { None, Text, Random, Folder, Removed, Short, Empty, Pages };
    struct Case {
        const char* name;
        const char* file;
        Damage damage;
        int status;
    };
    const Case cases[] = {
        {"nothing damaged", "rudavi.mdb", Damage::None, 0},
        {"rudavi.mdb a text file", "rudavi.mdb", Damage::Text, 1},
        {"rudavi.mdb random bytes", "rudavi.mdb", Damage::Random, 1},
        {"rudavi.mdb a folder", "rudavi.mdb", Damage::Folder, 1},
        {"Net.mdb a text file", "Net.mdb", Damage::Text, 1},
        {"Net.mdb random bytes", "Net.mdb", Damage::Random, 1},
        {"rudavi.mdb damaged pages", "rudavi.mdb", Damage::Pages, 1},
        {"Net.mdb damaged pages", "Net.mdb", Damage::Pages, 1},
        // The program goes on without these; the start-up check says it met them.
        {"the settings file random bytes", "ini/rudavi.ini", Damage::Random, 1},
        {"the settings file a folder", "ini/rudavi.ini", Damage::Folder, 1},
        {"the default image short", "ini/default.e2p", Damage::Short, 1},
        {"the default image a text file", "ini/default.e2p", Damage::Text, 1},
        {"the language file empty", "ini/lang_por.ini", Damage::Empty, 1},
        {"the language file random bytes", "ini/lang_por.ini", Damage::Random, 1},
        {"the language file a text file", "ini/lang_por.ini", Damage::Text, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString root = NewFolder(QString("case%1").arg(++n));
        const QString path = root + "/" + c.file;
        switch (c.damage) {
        case Damage::None:
            break;
        case Damage::Text:
            WriteBytes(path, "This file was written by another program.\nIt holds no data of Rudavi.\n");
            break;
        case Damage::Random:
            WriteBytes(path, RandomBytes(6000));
            break;
        case Damage::Folder:
            ASSERT_TRUE(QFile::remove(path));
            ASSERT_TRUE(QDir().mkpath(path + "/inside"));
            break;
        case Damage::Removed:
            ASSERT_TRUE(QFile::remove(path));
            break;
        case Damage::Short:
            WriteBytes(path, QByteArray(100, '\xFF'));
            break;
        case Damage::Empty:
            WriteBytes(path, QByteArray());
            break;
        case Damage::Pages: {
            // The header page stays whole; every page after it is overwritten.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            QByteArray bytes = file.readAll();
            file.close();
            const int pageSize = (uint8_t(bytes[16]) << 8) | uint8_t(bytes[17]);
            ASSERT_GT(bytes.size(), pageSize);
            bytes.replace(pageSize, bytes.size() - pageSize, RandomBytes(bytes.size() - pageSize));
            WriteBytes(path, bytes);
            break;
        }
        }
        const Snapshot before = Take(root);

        const ProgramRun run = RunToEnd(root);
        EXPECT_EQ(run.exitStatus, QProcess::NormalExit) << run.errors.toStdString();
        EXPECT_EQ(run.exitCode, c.status) << run.errors.toStdString();
        EXPECT_FALSE(SanitizerReported(run.errors)) << run.errors.toStdString();
        if (c.damage != Damage::None) {
            // The file by its full name, in a box (here on the standard error output).
            EXPECT_TRUE(run.errors.contains("Rudavi: ")) << run.errors.toStdString();
            // A language file that cannot speak is named in both languages.
            if (QString(c.file).contains("lang_")) {
                EXPECT_TRUE(run.errors.contains("O arquivo de idioma")) << run.errors.toStdString();
                EXPECT_TRUE(run.errors.contains("The language file")) << run.errors.toStdString();
            }
            EXPECT_TRUE(run.errors.contains(QDir::toNativeSeparators(path))) << run.errors.toStdString();
        } else {
            EXPECT_FALSE(run.errors.contains("Rudavi: ")) << run.errors.toStdString();
        }
        EXPECT_EQ(Differences(before, Take(root)), QStringList());
    }
}

// The year's billing file damaged: the start-up check names it with what to do, says where the records
// wait meanwhile, ends with status 1 as for every damaged file, and leaves the file as it was - damage
// that leaves every page well-formed, found by the thorough reading after the quick one, as well.
TEST_F(AppStartFilesTest, ADamagedYearFileIsNamedWithWhatToDo) {
    const QString name = QStringLiteral("B%1.mdb").arg(QDate::currentDate().year());
    int n = 0;
    for (const YearFileDamage damage :
         {YearFileDamage::Header, YearFileDamage::Page, YearFileDamage::Cut, YearFileDamage::DateLetter}) {
        SCOPED_TRACE(YearFileDamageName(damage));
        const QString root = NewFolder(QString("year%1").arg(++n));
        const QString path = root + "/" + name;
        ASSERT_TRUE(WriteDamagedYearFile(path, damage));
        const Snapshot before = Take(root);
        const ProgramRun run = RunToEnd(root);
        EXPECT_EQ(run.exitStatus, QProcess::NormalExit) << run.errors.toStdString();
        EXPECT_EQ(run.exitCode, 1) << run.errors.toStdString();
        EXPECT_FALSE(SanitizerReported(run.errors)) << run.errors.toStdString();
        EXPECT_TRUE(
            run.errors.contains(QStringLiteral("O arquivo de bilhetagem %1 está danificado: as ligações "
                                               "gravadas nele não podem ser lidas.")
                                    .arg(QDir::toNativeSeparators(path))))
            << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains("retire-o da pasta para que um novo seja criado"))
            << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains("os bilhetes que chegarem da central ficam retidos em bilhetes.pend"))
            << run.errors.toStdString();
        EXPECT_EQ(Differences(before, Take(root)), QStringList());
    }
}

// A damaged language list or language file is named, in both languages, and the program goes on with
// the installation's copy: the start-up check ends with status 1, the user's file as it was.
TEST_F(AppStartFilesTest, ADamagedLanguageFileIsNamedAndTheProgramGoesOnWithTheShippedCopy) {
    const QByteArray shippedTexts = [] {
        QFile file(QStringLiteral(RUDAVI_SOURCE_DIR "/data/ini/lang_por.ini"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_GT(shippedTexts.size(), 20000);
    struct Case {
        const char* name;
        const char* file;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"the texts cut inside a section's name", "ini/lang_por.ini",
         shippedTexts.left(shippedTexts.indexOf("[PrgCfgTdBase]") + 5)},
        {"the language list without its languages", "ini/lang.ini", "[LangFile]\n0=lang_por.ini\n"},
        {"the language list naming a missing file", "ini/lang.ini",
         "[Langs]\n0=Português\n[LangFile]\n0=lang_pt.ini\n[LangLocale]\nlang_por.ini=pt_BR\n"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString root = NewFolder(QString("language%1").arg(++n));
        const QString path = root + "/" + c.file;
        WriteBytes(path, c.bytes);
        const Snapshot before = Take(root);

        const ProgramRun run = RunToEnd(root);
        EXPECT_EQ(run.exitStatus, QProcess::NormalExit) << run.errors.toStdString();
        EXPECT_EQ(run.exitCode, 1) << run.errors.toStdString();
        EXPECT_FALSE(SanitizerReported(run.errors)) << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains("O arquivo de idioma " + QDir::toNativeSeparators(path)))
            << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains("The language file " + QDir::toNativeSeparators(path)))
            << run.errors.toStdString();
        // The window came up and was closed as a start-up check closes it.
        EXPECT_TRUE(run.errors.contains("start-up done")) << run.errors.toStdString();
        EXPECT_EQ(Differences(before, Take(root)), QStringList());
    }
}

// An installation keeps its own language file across versions: one of an older version, which lacks the
// texts added since, is sound. The start-up check ends with status 0 and no box, the log says each missing
// key once, and the file is left as it was.
TEST_F(AppStartFilesTest, AnOlderLanguageFileStartsWithoutABox) {
    const QByteArray shippedTexts = [] {
        QFile file(QStringLiteral(RUDAVI_SOURCE_DIR "/data/ini/lang_por.ini"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_TRUE(shippedTexts.contains("\n138=") && shippedTexts.contains("\n87="));
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"the version before the latest texts, one text reworded",
         OlderLanguageFile(shippedTexts).replace("63=Idioma:", "63=Língua:")},
        {"a file of the first versions, down to one key", "[GMss]\n7=Carregando...\n"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString root = NewFolder(QString("older%1").arg(++n));
        const QString path = root + "/ini/lang_por.ini";
        WriteBytes(path, c.bytes);
        const Snapshot before = Take(root);

        const ProgramRun run = RunToEnd(root);
        EXPECT_EQ(run.exitStatus, QProcess::NormalExit) << run.errors.toStdString();
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        EXPECT_FALSE(SanitizerReported(run.errors)) << run.errors.toStdString();
        EXPECT_FALSE(run.errors.contains("O arquivo de idioma")) << run.errors.toStdString();
        EXPECT_FALSE(run.errors.contains("The language file")) << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains("start-up done")) << run.errors.toStdString();
        for (const char* key : {"[Relat] 138", "[Relat] 145", "[Config] 87"})
            EXPECT_EQ(run.errors.count(QString(" lacks ") + key + ";"), 1) << key << "\n"
                                                                           << run.errors.toStdString();
        EXPECT_EQ(Differences(before, Take(root)), QStringList());
    }
}

// A folder prepared by a technician with the settings file of another station alone: the program
// seeds the rest, makes the network database, and starts; the server station is told how the
// network database's first login goes.
TEST_F(AppStartFilesTest, AFolderPreparedWithASettingsFileStartsAsAClientAndAsAServer) {
    struct Case {
        const char* name;
        QByteArray settings;
        bool server;
    };
    const Case cases[] = {
        {"client", "[CFG]\nPabx=130\nLanguage=0\nrede=1\nServer=0\nHost=127.0.0.1\n", false},
        {"server", "[CFG]\nPabx=130\nLanguage=0\nrede=1\nServer=1\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString root = dir_.path() + "/prepared-" + c.name;
        ASSERT_TRUE(QDir().mkpath(root + "/ini"));
        WriteBytes(root + "/ini/rudavi.ini", c.settings);

        const ProgramRun run = RunToEnd(root);
        EXPECT_EQ(run.exitStatus, QProcess::NormalExit) << run.errors.toStdString();
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        EXPECT_FALSE(SanitizerReported(run.errors)) << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains("start-up done")) << run.errors.toStdString();
        EXPECT_TRUE(QFile::exists(root + "/Net.mdb"));
        const QString told = "O banco de dados da rede " + QDir::toNativeSeparators(root + "/Net.mdb");
        EXPECT_EQ(run.errors.contains(told), c.server) << run.errors.toStdString();
        EXPECT_EQ(run.errors.contains("Rudavi: "), c.server) << run.errors.toStdString();
    }
}

// Call records an earlier run held stay held through a start that ends early, for the replay after a
// configuration read; a spool that cannot be read is kept aside and named, never dropped.
TEST_F(AppStartFilesTest, HeldCallRecordsOutliveAStartCheckAndADamagedSpoolIsKeptAside) {
    struct Case {
        const char* name;
        QByteArray spool;
        bool damaged;
    };
    const Case cases[] = {
        {"two held, one done", "D 00 01\nH 01 2A FF\nH 02\n", false},
        {"two held, lines ending in CR LF", "D 00 01\r\nH 01 2A FF\r\nH 02\r\n", false},
        {"random bytes", RandomBytes(600), true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString root = NewFolder(QString("spool%1").arg(++n));
        WriteBytes(root + "/bilhetes.pend", c.spool);
        const ProgramRun run = RunToEnd(root);
        EXPECT_EQ(run.exitStatus, QProcess::NormalExit) << run.errors.toStdString();
        // A start check that reported damage says so in its status.
        EXPECT_EQ(run.exitCode, c.damaged ? 1 : 0) << run.errors.toStdString();
        EXPECT_FALSE(SanitizerReported(run.errors)) << run.errors.toStdString();
        const Snapshot after = Take(root);
        if (!c.damaged) {
            ASSERT_TRUE(after.count("bilhetes.pend"));
            EXPECT_EQ(after.at("bilhetes.pend"), c.spool);
            ASSERT_TRUE(after.count("log.txt"));
            EXPECT_EQ(after.at("log.txt"),
                      "Bilhetes retidos: 2, mantidos em bilhetes.pend para a próxima partida\r\n");
            continue;
        }
        EXPECT_FALSE(after.count("bilhetes.pend")); // nothing in it could be read
        EXPECT_FALSE(after.count("log.txt"));
        const QStringList copies = QDir(root).entryList({"bilhetes.pend.damaged-*"});
        ASSERT_EQ(copies.size(), 1);
        EXPECT_EQ(after.at(copies[0]), c.spool);
        EXPECT_TRUE(run.errors.contains(QDir::toNativeSeparators(root + "/" + copies[0])))
            << run.errors.toStdString();
    }
}

// The first program, started without the start-up check, runs until it is told to end.
class RunningProgram {
public:
    explicit RunningProgram(const QString& root) {
        program_.setProcessEnvironment(ProgramEnvironment());
        QObject::connect(&program_, &QProcess::readyReadStandardError,
                         [this] { log_ += program_.readAllStandardError(); });
        program_.start(QStringLiteral(RUDAVI_EXE), {"--data", root});
    }
    ~RunningProgram() {
        if (program_.state() != QProcess::NotRunning) {
            program_.kill();
            program_.waitForFinished();
        }
    }
    bool WaitUntilStarted() {
        return WaitUntil([&] { return log_.contains("start-up done"); }, kProgramLimitMs);
    }
    QProcess& Process() { return program_; }
    std::string Log() const { return log_.toStdString(); }

private:
    QProcess program_;
    QByteArray log_;
};

TEST_F(AppStartFilesTest, ASecondProgramOnAHeldFolderSaysWhoHoldsItAndTouchesNothing) {
    const QString root = NewFolder("held");
    RunningProgram first(root);
    ASSERT_TRUE(first.WaitUntilStarted()) << first.Log();
    EXPECT_TRUE(QFile::exists(root + "/rudavi.lock"));
    // The first program's working image, as it keeps one while on line.
    WriteBytes(root + "/pabx.e2p", RandomBytes(7312));
    const Snapshot before = Take(root);

    const ProgramRun second = RunToEnd(root);
    EXPECT_EQ(second.exitStatus, QProcess::NormalExit) << second.errors.toStdString();
    EXPECT_NE(second.exitCode, 0) << second.errors.toStdString();
    EXPECT_FALSE(SanitizerReported(second.errors)) << second.errors.toStdString();
    EXPECT_TRUE(second.errors.contains(QDir::toNativeSeparators(root))) << second.errors.toStdString();
    EXPECT_TRUE(second.errors.contains(QString::number(first.Process().processId())))
        << second.errors.toStdString();
    EXPECT_EQ(Differences(before, Take(root)), QStringList());
    EXPECT_EQ(first.Process().state(), QProcess::Running);

    // The first one ends as usual and gives the folder up.
    first.Process().terminate();
    ASSERT_TRUE(first.Process().waitForFinished(kProgramLimitMs)) << first.Log();
    EXPECT_EQ(first.Process().exitCode(), 0) << first.Log();
    EXPECT_FALSE(QFile::exists(root + "/rudavi.lock"));
    const ProgramRun third = RunToEnd(root);
    EXPECT_EQ(third.exitCode, 0) << third.errors.toStdString();
}

TEST_F(AppStartFilesTest, TheLockOfAProgramThatDiedIsTakenOver) {
    const QString root = NewFolder("stale");
    {
        RunningProgram crashed(root);
        ASSERT_TRUE(crashed.WaitUntilStarted()) << crashed.Log();
        crashed.Process().kill(); // no chance to give the folder up
        ASSERT_TRUE(crashed.Process().waitForFinished(kProgramLimitMs));
    }
    ASSERT_TRUE(QFile::exists(root + "/rudavi.lock"));

    const ProgramRun next = RunToEnd(root);
    EXPECT_EQ(next.exitStatus, QProcess::NormalExit) << next.errors.toStdString();
    EXPECT_EQ(next.exitCode, 0) << next.errors.toStdString();
    EXPECT_FALSE(next.errors.contains("Rudavi: ")) << next.errors.toStdString();
    EXPECT_FALSE(QFile::exists(root + "/rudavi.lock"));
}

TEST(AppEndOfSession, EndsTheProgramWhileTheFirstStartSettingsDialogWaits) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A new station: the settings dialog opens modally and waits for an answer nobody gives.
    RunningProgram program(dir.path() + "/new");
    ASSERT_TRUE(
        WaitUntil([&] { return program.Log().find("the settings dialog opens") != std::string::npos; },
                  kProgramLimitMs))
        << program.Log();
    program.Process().terminate();
    ASSERT_TRUE(program.Process().waitForFinished(kProgramLimitMs)) << "still running: " << program.Log();
    EXPECT_EQ(program.Process().exitStatus(), QProcess::NormalExit) << program.Log();
    EXPECT_FALSE(QFile::exists(dir.path() + "/new/rudavi.lock")) << program.Log();
}

} // namespace
} // namespace rudavi::test
