// The network database: the old password scrambling, the login with a remembered token (never a
// password on disk), the look-ups of the server with bound parameters, and the matching of a
// connecting PC's address against a row's HOST.
#include "StationTableSupport.h"

#include "db/DatabasePassword.h"
#include "network/HostAddressMatcher.h"
#include "network/PasswordScramble.h"
#include "settings/NetworkSettings.h"
#include "settings/TIniFile.h"
#include "support/Wait.h"

#include <QHostInfo>

using namespace rudavi;
using namespace rudavi::test;

namespace {

// ---- the scrambling of an older installation's "pwd" -----------------------------------------------

TEST(PasswordScrambleTest, KnownValues) {
    // Each case is checked both ways: scrambling the plain bytes gives the text, and unscrambling
    // the text gives the bytes back.
    struct Case {
        const char* name;
        QByteArray plain;
        QString scrambled;
    } cases[] = {
        {"empty", "", ""},
        {"one character", "A", "146"},
        {"the proposed user as a password", "Admin", "146242151202180"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScramblePassword(c.plain), c.scrambled) << c.name;
        EXPECT_EQ(UnscramblePassword(c.scrambled), c.plain) << c.name;
    }
}

TEST(PasswordScrambleTest, EveryByteRoundTripsAndEveryGroupIsAByte) {
    // The length is given explicitly so the embedded zero byte is kept; the plain char*
    // constructor would stop at it.
    const QByteArray high("\xE7\xFF\x00", 3);
    EXPECT_EQ(UnscramblePassword(ScramblePassword(high)), high);
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
    const QString scrambled = ScramblePassword(all);
    // 256 input bytes give 768 characters, so each byte becomes exactly one three-character group.
    ASSERT_EQ(scrambled.size(), 3 * 256);
    // Each group is read as a number and must be at most 255, which lets it be turned back into a
    // single byte.
    for (int at = 0; at < scrambled.size(); at += 3) EXPECT_LE(scrambled.mid(at, 3).toInt(), 255);
    EXPECT_EQ(UnscramblePassword(scrambled), all);
}

TEST(PasswordScrambleTest, DamagedValues) {
    // A trailing group of one or two characters is dropped.
    EXPECT_EQ(UnscramblePassword("14621"), QByteArray("A"));
    // A lone character is not a full group, so it yields an empty array, not a failure. In "14621"
    // the first group gives "A" and the trailing "21" is dropped.
    EXPECT_EQ(UnscramblePassword("1"), QByteArray());
    // A group that is not three digits is no stored password at all.
    EXPECT_EQ(UnscramblePassword("146x42"), std::nullopt);
    EXPECT_EQ(UnscramblePassword("14 "), std::nullopt);
}

// ---- logging in -------------------------------------------------------------------------------------

const QString kPassword = QStringLiteral("s3nh@");

// Each NewRun builds a fresh NetworkDatabase over the same host and database file. The settings
// file persists between runs, so a second NewRun acts as the next start of the program.
class NetworkLoginTest : public StationTableFixture {
protected:
    std::unique_ptr<NetworkDatabase> NewRun() {
        return std::make_unique<NetworkDatabase>(*host_, DatabaseFile());
    }

    // Neither the password nor its scrambled form is ever in the settings file.
    void ExpectNoPasswordOnDisk() {
        // Three forms are checked: the plain password, its scrambled form and any remaining "pwd="
        // key.
        const QByteArray text = SettingsText();
        EXPECT_FALSE(text.contains(kPassword.toUtf8())) << text.constData();
        EXPECT_FALSE(text.contains(ScramblePassword(kPassword.toLatin1()).toLatin1())) << text.constData();
        EXPECT_FALSE(text.contains("pwd=")) << text.constData();
    }

    // The login is read back from the settings file, so tests check what is on disk rather than
    // what is in memory.
    NetDatabaseLogin Stored() const { return NetDatabaseLogin::Load(TIniFile(SettingsFile())); }
};

TEST_F(NetworkLoginTest, WithoutALoginTheWindowIsOfferedOnceFromTheEventLoop) {
    CreateDatabase(kPassword);
    auto net = NewRun();
    // Inside a look-up nothing is shown: the answer is "no database", the console is refused.
    EXPECT_FALSE(net->OpenNetworkDatabase(false));
    // Both refusals happen before the event loop runs, and no window has been shown yet.
    EXPECT_FALSE(net->OpenNetworkDatabase(false));
    EXPECT_TRUE(host_->proposedUsers.isEmpty());
    EXPECT_TRUE(net->LoginOffered());
    // The scripted answer is queued before the queued calls run, so the single offered window
    // takes it.
    host_->logins.push_back({true, "Admin", kPassword});
    ASSERT_TRUE(RunQueuedCalls());
    // One window for both refusals; the user box is filled by the window ("Admin" when empty).
    EXPECT_EQ(host_->proposedUsers, QStringList{QString()});
    EXPECT_TRUE(net->DBNet.Connected());
    // Once logged in, the connection keeps no database password.
    EXPECT_EQ(net->DBNet.DatabasePassword(), "");
    EXPECT_TRUE(net->OpenNetworkDatabase(false));
    EXPECT_EQ(Stored().user, "Admin");
    // The stored token is 64 characters long.
    EXPECT_EQ(Stored().token.size(), 64);
    ExpectNoPasswordOnDisk();
}

TEST_F(NetworkLoginTest, TheRightPasswordIsRememberedAndTheNextRunConnectsSilently) {
    CreateDatabase(kPassword);
    {
        auto net = NewRun();
        host_->logins.push_back({true, "operador", kPassword});
        EXPECT_TRUE(net->OpenNetworkDatabase(true));
        EXPECT_EQ(net->NetUser, "operador");
    }
    EXPECT_EQ(Stored().user, "operador");
    EXPECT_TRUE(LooksLikeLoginToken(Stored().token));
    ExpectNoPasswordOnDisk();
    auto next = NewRun();
    EXPECT_TRUE(next->OpenNetworkDatabase(false));
    EXPECT_EQ(next->NetUser, "operador");
    // The second run needs neither a login window nor any message box.
    EXPECT_FALSE(next->LoginOffered());
    EXPECT_TRUE(host_->prompts.boxes.empty());
}

TEST_F(NetworkLoginTest, AWrongPasswordIsRefusedAndNothingStored) {
    CreateDatabase(kPassword);
    auto net = NewRun();
    host_->logins.push_back({true, "Admin", "errada"});
    EXPECT_FALSE(net->OpenNetworkDatabase(true));
    EXPECT_FALSE(net->DBNet.Connected());
    EXPECT_EQ(net->NetUser, "");
    // The wrong password gives exactly one error box, and no settings file is ever created.
    ASSERT_EQ(host_->prompts.boxes.size(), 1u);
    EXPECT_EQ(host_->prompts.boxes[0].kind, ScriptedPrompts::Kind::Error);
    // Said in the interface's language, not in the database layer's own words.
    EXPECT_EQ(host_->prompts.boxes[0].text, host_->lang->GetLangText(13, LangSection::Net));
    EXPECT_FALSE(QFile::exists(SettingsFile()));
    // Cancel: no box, no connection.
    host_->logins.push_back({false, {}, {}});
    EXPECT_FALSE(net->OpenNetworkDatabase(true));
    EXPECT_EQ(host_->prompts.boxes.size(), 1u);
    EXPECT_FALSE(QFile::exists(SettingsFile()));
}

// A database that cannot be opened for another reason than the password is said in the interface's
// language too, naming the cause the user can act on.
TEST_F(NetworkLoginTest, ADatabaseThatCannotBeOpenedIsSaidInTheInterfacesLanguage) {
    const struct {
        const char* name;
        // An empty array means no file is written, so after the removal below there is none.
        QByteArray file; // the bytes of Net.mdb; none: no file
        int section;
        int number;
    } cases[] = {
        {"no file", {}, int(LangSection::CfgRede), 18},
        {"not a database", QByteArray("not a database at all, only text").repeated(64), int(LangSection::Net),
         14},
    };
    for (const auto& c : cases) {
        // The file is removed first so that one case's file does not carry over into the next.
        QFile::remove(DatabaseFile());
        if (!c.file.isEmpty()) {
            QFile file(DatabaseFile());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.file);
        }
        host_->prompts.boxes.clear();
        auto net = NewRun();
        host_->logins.push_back({true, "Admin", kPassword});
        EXPECT_FALSE(net->OpenNetworkDatabase(true)) << c.name;
        ASSERT_EQ(host_->prompts.boxes.size(), 1u) << c.name;
        const QString expected = host_->lang->GetLangText(c.number, c.section);
        // The text must be non-empty, so the comparison cannot pass merely because both sides are
        // empty.
        EXPECT_FALSE(expected.isEmpty()) << c.name;
        EXPECT_EQ(host_->prompts.boxes[0].text, expected) << c.name;
    }
}

TEST_F(NetworkLoginTest, APasswordChangeRevokesTheOldTokenAndIssuesANewOne) {
    CreateDatabase(kPassword);
    auto net = NewRun();
    net->DBNet.SetExclusive(true);
    host_->logins.push_back({true, "Admin", kPassword});
    ASSERT_TRUE(net->OpenNetworkDatabase(true));
    const QString oldToken = Stored().token;
    // A wrong old password fails, and the stored token stays as it was.
    EXPECT_FALSE(net->ChangePassword("errada", "nova"));
    EXPECT_EQ(Stored().token, oldToken);
    EXPECT_TRUE(net->ChangePassword(kPassword, "nova"));
    const QString newToken = Stored().token;
    EXPECT_NE(newToken, oldToken);
    EXPECT_EQ(Stored().user, "Admin");
    net.reset();

    // Another folder that kept the old token is refused.
    NetDatabaseLogin{"Admin", oldToken, {}}.Store(*std::make_unique<TIniFile>(SettingsFile()));
    auto stale = NewRun();
    EXPECT_FALSE(stale->OpenNetworkDatabase(false));
    // The refused run is destroyed before the new token is stored, so its offered window goes
    // away.
    stale.reset(); // the offered window goes with it
    NetDatabaseLogin{"Admin", newToken, {}}.Store(*std::make_unique<TIniFile>(SettingsFile()));
    auto fresh = NewRun();
    EXPECT_TRUE(fresh->OpenNetworkDatabase(false));
    // The new password never reaches the settings text.
    EXPECT_FALSE(SettingsText().contains("nova"));
}

TEST_F(NetworkLoginTest, AnOldScrambledPasswordBecomesATokenOnceAndLeavesTheFile) {
    struct Case {
        const char* name;
        QByteArray pwd;
        bool opens;
    } cases[] = {
        {"the right password", ScramblePassword(kPassword.toLatin1()).toLatin1(), true},
        {"a wrong password", ScramblePassword("velha").toLatin1(), false},
        {"a damaged value", "14x242", false},
    };
    for (const Case& c : cases) {
        QFile::remove(DatabaseFile());
        CreateDatabase(kPassword);
        // The settings file is written in the older layout, with a scrambled "pwd" key.
        WriteSettings("[Base]\nuser=Admin\npwd=" + c.pwd + "\n");
        auto net = NewRun();
        EXPECT_EQ(net->OpenNetworkDatabase(false), c.opens) << c.name;
        // The "pwd" key is removed in every case, including those that fail to open.
        EXPECT_FALSE(SettingsText().contains("pwd")) << c.name;
        // A token is stored only when the old password actually opened the database; the user name
        // is kept either way.
        EXPECT_EQ(LooksLikeLoginToken(Stored().token), c.opens) << c.name;
        EXPECT_EQ(Stored().user, "Admin") << c.name;
        ExpectNoPasswordOnDisk();
        net.reset();
        if (c.opens) {
            // The next run opens with the new token alone, since the scrambled password is gone.
            EXPECT_TRUE(NewRun()->OpenNetworkDatabase(false)) << c.name;
        }
    }
}

// With no password on the database, nothing is asked and no settings file is written.
TEST_F(NetworkLoginTest, ADatabaseWithoutAPasswordConnectsSilently) {
    CreateDatabase();
    auto net = NewRun();
    EXPECT_TRUE(net->OpenNetworkDatabase(false));
    EXPECT_FALSE(net->LoginOffered());
    EXPECT_FALSE(QFile::exists(SettingsFile()));
}

// ---- the look-ups -----------------------------------------------------------------------------------

class StationLookupTest : public StationTableFixture {
protected:
    // Three rows are added. The two flags passed to AddRow grant billing and PRIV respectively, as
    // the rights tests show: pc03 with both gives "BP", PC02 with the first only gives "B", and
    // pc01 gets the defaults, which grant nothing.
    void SetUp() override {
        StationTableFixture::SetUp();
        CreateDatabase();
        AddRow("pc01", "201");
        AddRow("PC02", "202", true, false);
        AddRow("pc03", "203", true, true);
        net_ = std::make_unique<NetworkDatabase>(*host_, DatabaseFile());
    }
    int Slot(const char* number) { return host_->config.FindExtensionSlot(QString::fromLatin1(number)); }

    std::unique_ptr<NetworkDatabase> net_;
};

// Host names match regardless of case. Quote and wildcard strings are compared as plain values, so
// they find no row and give an empty extension.
TEST_F(StationLookupTest, TheHostIsComparedWithoutCaseAndAsAValue) {
    struct Case {
        const char* host;
        const char* ramal;
    } cases[] = {
        {"PC01", "201"},      {"pc02", "202"}, {"pc03", "203"},
        {"x' or '1'='1", ""}, {"pc0%", ""},    {"desconhecido", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(net_->LookupExtensionByHost(c.host), c.ramal) << c.host;
    // Hosts are listed in the case they were stored with.
    EXPECT_EQ(net_->StationHosts(), (QStringList{"pc01", "PC02", "pc03"}));
}

TEST_F(StationLookupTest, TheHostOfAnExtensionsRow) {
    const struct Case {
        const char* ramal;
        const char* host;
    } cases[] = {{"201", "pc01"}, {" 202 ", "PC02"}, {"20%", ""}, {"' or '1'='1", ""}, {"", ""}, {"299", ""}};
    // Spaces around the extension are ignored, while "%" and quotes are taken literally and match
    // nothing.
    for (const Case& c : cases) EXPECT_EQ(net_->LookupHostOfExtension(c.ramal), c.host) << c.ramal;
}

// "B" the billing right, "BP" with PRIV beside it, "" none.
std::string Granted(const CallRights& rights) {
    // Billing gives "B" and PRIV appends "P", so "BP" means both were granted and "" means
    // neither.
    return std::string(rights.billing ? "B" : "") + (rights.every ? "P" : "");
}

TEST_F(StationLookupTest, TheRightsNeedTheExchangeOnLine) {
    const StationRowName pc03{"pc03", "203"};
    // No rights are granted until the link is set on-line, and none while it is set off-line.
    EXPECT_EQ(Granted(net_->LookupRowRights(pc03)), "");
    host_->SetLink(false);
    EXPECT_EQ(Granted(net_->LookupRowRights(pc03)), "");
    host_->SetLink(true);
    EXPECT_EQ(Granted(net_->LookupRowRights(pc03)), "BP");
}

// The rights are those of the row named by its host and its extension: a second PC of one extension
// has its own, and two rows of one host and extension that disagree grant what they share.
TEST_F(StationLookupTest, TheRightsAreThoseOfTheRowNamedByHostAndExtension) {
    AddRow("pc04", "202", false, false);
    AddRow("pc05", "203", true, true);
    // The two pc05 rows disagree on PRIV, and the case table below expects only the shared "B".
    AddRow("pc05", "203", true, false);
    AddRow("pc06", "204", false, true);
    host_->SetLink(true);
    const struct {
        const char* host;
        const char* ramal;
        const char* granted;
    } cases[] = {
        {"pc01", "201", ""},         {"PC02", "202", "B"}, {"pc02", " 202 ", "B"}, {"pc04", "202", ""},
        {"pc03", "203", "BP"},       {"pc05", "203", "B"}, {"pc06", "204", ""},    {"pc01", "202", ""},
        {"pc0%", "202", ""},         {"pc03", "20%", ""},  {"", "203", ""},        {"pc03", "", ""},
        {"x' or '1'='1", "203", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Granted(net_->LookupRowRights({c.host, c.ramal})), c.granted) << c.host << " " << c.ramal;
}

// Whatever state the query is in before a look-up is the state it is left in.
TEST_F(StationLookupTest, TheQueryIsLeftAsItWasFound) {
    ASSERT_TRUE(net_->OpenNetworkDatabase(false));
    net_->CfgRedeQuery.Open();
    // Three rows are loaded while the query is open.
    EXPECT_EQ(net_->CfgRedeQuery.RecordCount(), 3);
    EXPECT_EQ(net_->LookupExtensionByHost("pc03"), "203");
    EXPECT_TRUE(net_->CfgRedeQuery.Active());
    // After the look-up the query keeps its own SQL, shown as three lines, and its record count.
    EXPECT_EQ(net_->CfgRedeQuery.SQL(), (QStringList{"Select * From NetCfg", "", ""}));
    EXPECT_EQ(net_->CfgRedeQuery.RecordCount(), 3);
    net_->CfgRedeQuery.Close();
    EXPECT_EQ(net_->LookupExtensionByHost("pc01"), "201");
    // A look-up made while the query is closed leaves it closed.
    EXPECT_FALSE(net_->CfgRedeQuery.Active());
}

TEST_F(StationLookupTest, WithoutTheConsoleNetworkEveryHostIsThisStation) {
    // With the console network off, every host maps to this station's Id.
    host_->settings.Rede = false;
    host_->settings.Id = "250";
    EXPECT_EQ(net_->LookupExtensionByHost("pc01"), "250");
    EXPECT_EQ(net_->LookupExtensionByHost("qualquer"), "250");
}

TEST_F(StationLookupTest, ATableWhoseFirstFieldIsNotTextOrThatIsMissingIsNotUsed) {
    const struct {
        const char* name;
        std::function<void()> damage;
    } cases[] = {
        {"an integer first field",
         [this] {
             CreateDatabase(QString(), false);
             AddRow("pc01", "201");
         }},
        {"no table NetCfg",
         [this] {
             CreateDatabase(QString());
             auto connection = SqliteConnection::Open(DatabaseFile(), SqliteConnection::OpenMode::ReadWrite);
             SqliteStatement(connection, QStringLiteral("DROP TABLE NetCfg")).Execute();
         }},
    };
    for (const auto& c : cases) {
        // The previous run is destroyed before its file is removed and created again damaged.
        net_.reset();
        QFile::remove(DatabaseFile());
        // Errors from the previous case are cleared so that each case counts only its own.
        host_->notices.errors.clear();
        c.damage();
        net_ = std::make_unique<NetworkDatabase>(*host_, DatabaseFile());
        EXPECT_EQ(net_->LookupExtensionByHost("pc01"), "") << c.name;
        EXPECT_FALSE(net_->DBNet.Connected()) << c.name;
        // The file is there: the text names the table, not a missing file. Queued: the look-up runs
        // inside a network handler.
        EXPECT_EQ(host_->notices.errors, QStringList{host_->lang->GetLangText(22, LangSection::CfgRede)})
            << c.name;
        // The error is a queued notice, not a message box.
        EXPECT_TRUE(host_->prompts.boxes.empty()) << c.name;
    }
}

// ---- matching a connecting PC -----------------------------------------------------------------------

class HostMatchTest : public ::testing::Test {
protected:
    // Names resolve from this table at once; others do not resolve.
    std::unique_ptr<HostAddressMatcher> Matcher() {
        // The resolver counts each call and answers at once from names_, using the lower-cased
        // name. The clock returns now_, so the tests move time by hand.
        auto matcher = std::make_unique<HostAddressMatcher>(
            [this](const QString& name, QObject*, std::function<void(QList<QHostAddress>)> done) {
                ++resolutions_;
                done(names_.value(name.toLower()));
            },
            [this] { return now_; });
        // This PC's name and addresses are what a loopback connection is compared against.
        matcher->LocalHostName = "servidor";
        matcher->LocalAddresses = [] { return QList<QHostAddress>{QHostAddress("192.168.0.10")}; };
        return matcher;
    }
    // Keys are lower-case because the fake resolver lower-cases each name before looking it up.
    QHash<QString, QList<QHostAddress>> names_{{"pc01", {QHostAddress("192.168.0.21")}},
                                               {"servidor.lan", {QHostAddress("192.168.0.10")}}};
    qint64 now_ = 0;
    int resolutions_ = 0;
};

TEST_F(HostMatchTest, Rules) {
    struct Case {
        const char* name;
        const char* host;
        const char* address;
        bool matches;
    } cases[] = {
        {"the address itself", "192.168.0.21", "192.168.0.21", true},
        {"the address in its IPv6 form", "192.168.0.21", "::ffff:192.168.0.21", true},
        {"another address", "192.168.0.21", "192.168.0.22", false},
        {"a name and its address", "PC01", "192.168.0.21", true},
        {"a name and another address", "pc01", "192.168.0.22", false},
        {"a name that does not resolve", "pc99", "192.168.0.21", false},
        {"this PC's name from the loopback", "SERVIDOR", "127.0.0.1", true},
        {"this PC's address from the loopback", "192.168.0.10", "127.0.0.1", true},
        {"a name of this PC from the loopback", "servidor.lan", "127.0.0.1", true},
        {"another PC from the loopback", "pc01", "127.0.0.1", false},
        {"another PC's address from the loopback", "192.168.0.21", "127.0.0.1", false},
        {"an empty host", "", "192.168.0.21", false},
    };
    auto matcher = Matcher();
    for (const Case& c : cases)
        EXPECT_EQ(matcher->HostMatchesAddress(c.host, QHostAddress(QString::fromLatin1(c.address))),
                  c.matches)
            << c.name;
    // One matching host in the list is enough; the list is refused only when none matches.
    EXPECT_TRUE(matcher->AnyHostMatches({"pc99", "pc01"}, QHostAddress("192.168.0.21")));
    EXPECT_FALSE(matcher->AnyHostMatches({"pc99", "192.168.0.30"}, QHostAddress("192.168.0.21")));
}

TEST_F(HostMatchTest, AnswersAreKeptBriefly) {
    auto matcher = Matcher();
    EXPECT_TRUE(matcher->HostMatchesAddress("pc01", QHostAddress("192.168.0.21")));
    EXPECT_TRUE(matcher->HostMatchesAddress("pc01", QHostAddress("192.168.0.21")));
    // The second check reuses the first answer, so the resolver ran only once.
    EXPECT_EQ(resolutions_, 1);
    names_["pc01"] = {QHostAddress("192.168.0.40")};
    // Moving the clock forward by exactly kCacheMs makes the kept answer stale, so the next check
    // resolves again and sees the new address.
    now_ += HostAddressMatcher::kCacheMs;
    EXPECT_FALSE(matcher->HostMatchesAddress("pc01", QHostAddress("192.168.0.21")));
    EXPECT_EQ(resolutions_, 2);
}

// This test uses the real resolver, which answers asynchronously.
TEST(HostMatchResolverTest, LocalhostResolvesAndThisPcsNameIsTheLoopback) {
    HostAddressMatcher matcher;
    const QHostAddress loopback(QHostAddress::LocalHost);
    EXPECT_TRUE(matcher.HostMatchesAddress(QHostInfo::localHostName(), loopback));
    // A name not resolved yet matches nothing; the console is let in at its next attempt.
    EXPECT_FALSE(matcher.HostMatchesAddress("localhost", loopback));
    // The check waits until no resolution is pending, after which the answer for "localhost" is
    // kept.
    ASSERT_TRUE(WaitUntil([&] { return !matcher.Resolving(); }));
    EXPECT_TRUE(matcher.HostMatchesAddress("localhost", loopback));
    EXPECT_FALSE(matcher.HostMatchesAddress("localhost", QHostAddress("192.0.2.7")));
}

} // namespace
