// Choosing, creating and seeding the program folder.
#include "settings/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace rudavi;

namespace {

// QProcessEnvironment::insert replaces a key given twice, so the last pair wins. ChooseRoot sees
// only the variables listed here, never those of the process running the test.
QProcessEnvironment Env(std::initializer_list<std::pair<QString, QString>> vars) {
    QProcessEnvironment env;
    for (const auto& [k, v] : vars) env.insert(k, v);
    return env;
}

// The rows fix the order: a non-empty option beats RUDAVI_HOME, which beats XDG_DATA_HOME, which
// beats HOME plus ".local/share/rudavi". A trailing slash is dropped ("/r/" gives "/r"). A
// relative XDG_DATA_HOME such as "x" counts as unset. A relative option is resolved against the
// current directory.
TEST(ProgramFolderTest, TheFolderIsChosenByOptionThenEnvironmentThenXdg) {
    struct Case {
        const char* name;
        QString option;
        QProcessEnvironment env;
        QString expected;
    } cases[] = {
        {"option wins", "/srv/pabx", Env({{"RUDAVI_HOME", "/r"}, {"XDG_DATA_HOME", "/x"}}), "/srv/pabx"},
        {"RUDAVI_HOME", "", Env({{"RUDAVI_HOME", "/r/"}, {"XDG_DATA_HOME", "/x"}}), "/r"},
        {"XDG_DATA_HOME", "", Env({{"XDG_DATA_HOME", "/x"}, {"HOME", "/home/op"}}), "/x/rudavi"},
        {"relative XDG ignored", "", Env({{"XDG_DATA_HOME", "x"}, {"HOME", "/home/op"}}),
         "/home/op/.local/share/rudavi"},
        {"home default", "", Env({{"HOME", "/home/op"}}), "/home/op/.local/share/rudavi"},
        {"relative option made absolute", "pabx", Env({}), QDir::current().absoluteFilePath("pabx")},
    };
    // The row name is streamed into the failure message, so a failing row can be told from the
    // others.
    for (const Case& c : cases) EXPECT_EQ(ProgramFolder::ChooseRoot(c.option, c.env), c.expected) << c.name;
}

TEST(ProgramFolderTest, FileNamesResolveAgainstTheFolder) {
    // The root loses its trailing slash. Relative names may use backslashes and still resolve with
    // forward slashes.
    const ProgramFolder folder("/srv/rudavi/");
    EXPECT_EQ(folder.Root(), "/srv/rudavi");
    EXPECT_EQ(folder.FilePath("ini/rudavi.ini"), "/srv/rudavi/ini/rudavi.ini");
    EXPECT_EQ(folder.FilePath("ini\\lang.ini"), "/srv/rudavi/ini/lang.ini");
    EXPECT_EQ(folder.FilePath("Net.mdb"), "/srv/rudavi/Net.mdb");

    // A damaged language list read from the installation's copy: that file only, in every copy made
    // afterwards.
    ProgramFolder damaged("/srv/rudavi");
    // The redirection is matched after the name is normalized, so "ini\\lang.ini" and
    // "ini/./lang.ini" both reach the installation's copy. The sibling lang_por.ini does not. The
    // copy made afterwards keeps the redirection, and the separate `folder` never had it.
    damaged.ReadInstead("ini/lang.ini", "/opt/rudavi/data/ini/lang.ini");
    const ProgramFolder copy = damaged;
    EXPECT_EQ(copy.FilePath("ini\\lang.ini"), "/opt/rudavi/data/ini/lang.ini");
    EXPECT_EQ(copy.FilePath("ini/./lang.ini"), "/opt/rudavi/data/ini/lang.ini");
    EXPECT_EQ(copy.FilePath("ini/lang_por.ini"), "/srv/rudavi/ini/lang_por.ini");
    EXPECT_EQ(folder.FilePath("ini/lang.ini"), "/srv/rudavi/ini/lang.ini");
}

// shipped_ acts as the installation's data folder and home_ as the program folder. Each test gets
// fresh temporary directories, removed when the fixture ends.
class SeedTest : public ::testing::Test {
protected:
    // Parent directories are made first. A failed ASSERT here ends only this helper, not the
    // calling test.
    void Ship(const QString& relative, const QByteArray& bytes) {
        const QString path = shipped_.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // An absent file reads as "<missing>", so a comparison fails with readable text rather than an
    // empty array.
    QByteArray Read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QTemporaryDir shipped_;
    QTemporaryDir home_;
};

// The root lies two levels below an existing directory, so Prepare must create both levels.
// ".keep" and CMakeLists.txt are shipped but must not be copied. `copied` lists relative names.
TEST_F(SeedTest, AFreshFolderIsCreatedPrivateAndSeeded) {
    Ship("ini/lang.ini", "[LangFile]\n0=lang_por.ini\n");
    Ship("ini/lang_por.ini", "[GMss]\n7=Carregando...\n");
    Ship("ini/.keep", "");
    Ship("CMakeLists.txt", "add_custom_target()");
    const ProgramFolder folder(home_.filePath("a/rudavi"));
    const auto result = folder.Prepare(shipped_.path());
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.copied, QStringList({"ini/lang.ini", "ini/lang_por.ini"}));
    EXPECT_EQ(Read(folder.FilePath("ini/lang_por.ini")), "[GMss]\n7=Carregando...\n");
    EXPECT_FALSE(QFile::exists(folder.FilePath("ini/.keep")));
    EXPECT_FALSE(QFile::exists(folder.FilePath("CMakeLists.txt")));
    // The raw POSIX mode is checked, so every group and other bit must be clear.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder.Root()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// The user's lang_por.ini exists before Prepare, so only lang.ini is copied. A second Prepare
// finds both files present and reports an empty list.
TEST_F(SeedTest, AUsersFileIsNeverOverwritten) {
    Ship("ini/lang_por.ini", "[GMss]\n7=shipped\n");
    Ship("ini/lang.ini", "[LangFile]\n0=lang_por.ini\n");
    const ProgramFolder folder(home_.path());
    QDir().mkpath(folder.FilePath("ini"));
    {
        QFile f(folder.FilePath("ini/lang_por.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[GMss]\n7=mine\n");
    }
    const auto result = folder.Prepare(shipped_.path());
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.copied, QStringList({"ini/lang.ini"}));
    EXPECT_EQ(Read(folder.FilePath("ini/lang_por.ini")), "[GMss]\n7=mine\n");
    // A second start copies nothing.
    EXPECT_TRUE(folder.Prepare(shipped_.path()).copied.isEmpty());
}

// A shipped folder that does not exist is not an error; the program folder is still made.
TEST_F(SeedTest, NoShippedDataStillCreatesTheFolder) {
    const ProgramFolder folder(home_.filePath("new"));
    const auto result = folder.Prepare(home_.filePath("nowhere"));
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(QFileInfo(folder.Root()).isDir());
}

// A regular file stands where a parent directory must go, so creation fails and the error names
// the root.
TEST_F(SeedTest, AFolderThatCannotBeCreatedIsReported) {
    {
        QFile f(home_.filePath("file"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const ProgramFolder folder(home_.filePath("file/rudavi"));
    const auto result = folder.Prepare(shipped_.path());
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(folder.Root())) << result.error.toStdString();
}

// Checks the built layout: both language files under data/ini of the directory RUDAVI_BIN_DIR
// names.
TEST(ShippedDataTest, TheBuildShipsTheLanguageFilesBesideTheProgram) {
    const QString bin = QStringLiteral(RUDAVI_BIN_DIR);
    EXPECT_TRUE(QFile::exists(bin + "/data/ini/lang.ini"));
    EXPECT_TRUE(QFile::exists(bin + "/data/ini/lang_por.ini"));
}

} // namespace
