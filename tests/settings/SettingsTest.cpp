// The settings of "ini/rudavi.ini": defaults, the model list, the server-station flag, round trips
// of colours and keys, and the sections the modem, the window layout, the call-record filter and the
// network own.
#include "settings/BillingFilterSettings.h"
#include "settings/ModemSettings.h"
#include "settings/NetworkSettings.h"
#include "settings/StationSettings.h"
#include "settings/WindowLayoutSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rudavi;

namespace {

// Put writes raw bytes, the way a hand-edited file would look. Get returns the raw text, so tests
// can compare exact output. dir_ is declared before path_ so that it is constructed before path_'s
// initializer calls dir_.filePath.
class SettingsTest : public ::testing::Test {
protected:
    void Put(const QByteArray& bytes) {
        QFile f(path_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray Get() {
        QFile f(path_);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QTemporaryDir dir_;
    QString path_ = dir_.filePath("rudavi.ini");
};

// Loading a file that does not exist must reset every field to its default and must write nothing
// to disk.
TEST_F(SettingsTest, NoFileGivesTheDefaults) {
    StationSettings s;
    s.Pabx = 2; // something to overwrite
    s.Load(TIniFile(path_));
    EXPECT_EQ(s.Pabx, -1); // model none
    EXPECT_EQ(s.Language, 0);
    EXPECT_EQ(s.LanguageIndex(1), 0); // the first language
    EXPECT_EQ(s.Id, "9");
    EXPECT_FALSE(s.Bilhet);
    EXPECT_FALSE(s.AbrirCom);
    EXPECT_FALSE(s.Tarifador);
    EXPECT_TRUE(s.Rede);
    EXPECT_FALSE(s.Server); // network on as a client...
    EXPECT_EQ(s.Host, "");  // ...with an empty host
    EXPECT_EQ(s.Port, "1024");
    EXPECT_EQ(s.PortaTarifador, "1026");
    EXPECT_TRUE(s.Popup);
    EXPECT_EQ(s.SerialPort, "COM1");
    EXPECT_EQ(s.Baud, "38400");
    EXPECT_EQ(s.Cores, StationSettings::kDefaultCores);
    // Entries 1 and 22 are spot-checked against literal numbers, so editing kDefaultCores itself
    // also fails the test.
    EXPECT_EQ(s.Cores[1], 65280u);
    EXPECT_EQ(s.Cores[22], 12615808u);
    EXPECT_EQ(s.Btts, (std::array<int32_t, 12>{5, 6, 22, 18, 36, 10, 29, 14, 26, 15, 33, 11}));
    EXPECT_EQ(s.SerialMaster, 0);
    EXPECT_FALSE(QFile::exists(path_)); // reading creates nothing
}

// Code 88 appears in the name "QM-130 / 88" but maps to no index, like 0 and negative codes. On
// writing, an index out of range (-1 or 3) stores 130, the first model's code. ModelName is empty
// for such an index.
TEST_F(SettingsTest, TheModelListMapsCodesBothWays) {
    EXPECT_EQ(StationSettings::ModelNames(), QStringList({"QM-130 / 88", "QM-200v6", "QM-72 / 42"}));
    struct Case {
        int code;
        int index;
    } reads[] = {{130, 0}, {200, 1}, {72, 2}, {88, -1}, {0, -1}, {-130, -1}};
    for (const Case& c : reads) EXPECT_EQ(StationSettings::ModelIndexOfCode(c.code), c.index) << c.code;
    struct Write {
        int index;
        int code;
    } writes[] = {{0, 130}, {1, 200}, {2, 72}, {-1, 130}, {3, 130}};
    for (const Write& w : writes) EXPECT_EQ(StationSettings::ModelCodeOfIndex(w.index), w.code) << w.index;
    struct Name {
        int pabx;
        const char* name;
    } names[] = {{0, "QM-130 / 88"}, {1, "QM-200v6"}, {2, "QM-72 / 42"}, {-1, ""}, {3, ""}};
    for (const Name& n : names) {
        StationSettings chosen;
        chosen.Pabx = n.pabx;
        EXPECT_EQ(chosen.ModelName(), QString::fromLatin1(n.name)) << n.pabx;
    }

    // Load turns the stored code into an index through the code-to-index map, so 88 leaves Pabx at
    // -1.
    Put("[CFG]\nPabx=88\n");
    StationSettings s;
    s.Load(TIniFile(path_));
    EXPECT_EQ(s.Pabx, -1); // 88: no selection
    // A lower-case section and key are still found, so the file is read without regard to case.
    Put("[cfg]\npabx=72\n");
    s.Load(TIniFile(path_));
    EXPECT_EQ(s.Pabx, 2);
    EXPECT_EQ(s.PabxCode(), 72);
}

// SerialMaster is 1 when rede is 0 or Server is 1. A missing or non-numeric rede counts as network
// on, so only Server decides. Load sets the flag, and ComputeSerialMaster must give the same value
// from the loaded fields.
TEST_F(SettingsTest, TheServerStationFlagFollowsNetworkAndRole) {
    struct Case {
        QByteArray file;
        uint8_t serialMaster;
    } cases[] = {
        {"[CFG]\nrede=0\nServer=0\n", 1}, // network off: the server station whatever "Server" says
        {"[CFG]\nrede=0\nServer=1\n", 1},   {"[CFG]\nrede=1\nServer=1\n", 1},
        {"[CFG]\nrede=1\nServer=0\n", 0},   {"[CFG]\nServer=1\n", 1},
        {"[CFG]\nrede=abc\nServer=0\n", 0}, // not a number: the default (network on)
    };
    for (const Case& c : cases) {
        Put(c.file);
        StationSettings s;
        s.Load(TIniFile(path_));
        EXPECT_EQ(s.SerialMaster, c.serialMaster) << c.file.constData();
        // Computed again from the loaded fields, the flag must equal the one Load stored.
        EXPECT_EQ(s.ComputeSerialMaster(), c.serialMaster);
    }
}

TEST_F(SettingsTest, EverythingWrittenReadsBackUnchanged) {
    StationSettings out;
    out.Pabx = 1;
    out.Language = 0;
    out.Id = "205";
    out.Bilhet = true;
    out.AbrirCom = true;
    out.Tarifador = true;
    out.Rede = true;
    out.Host = "pabx-server.local";
    out.Server = false;
    out.Port = "2000";
    out.PortaTarifador = "80";
    out.Popup = false;
    out.SerialPort = "/dev/ttyUSB0";
    out.Baud = "38400";
    // Each colour is distinct; odd entries add 0x00A0B0C0. For i = 1: 0x010203 + 0xA0B0C0 =
    // 0xA1B2C3. Entry 0 stays 0, which the expected text shows as "0=0".
    for (int i = 0; i < 24; ++i) out.Cores[i] = 0x010203u * static_cast<uint32_t>(i) + 0x00A0B0C0u * (i % 2);
    out.Cores[23] = 0xFFFFFF;
    // Btts runs 37 down to 26, then entry 0 is set to 0, so the text shows "0=0" then "1=36".
    for (int i = 0; i < 12; ++i) out.Btts[i] = 37 - i;
    out.Btts[0] = 0;
    TIniFile file(path_);
    out.Store(file);

    StationSettings in;
    in.Load(file);
    EXPECT_EQ(in.Pabx, 1);
    EXPECT_EQ(in.Id, "205");
    EXPECT_TRUE(in.Bilhet && in.AbrirCom && in.Tarifador && in.Rede);
    EXPECT_EQ(in.Host, "pabx-server.local");
    EXPECT_FALSE(in.Server);
    EXPECT_EQ(in.Port, "2000");
    EXPECT_EQ(in.PortaTarifador, "80");
    EXPECT_FALSE(in.Popup);
    EXPECT_EQ(in.SerialPort, "/dev/ttyUSB0");
    EXPECT_EQ(in.Cores, out.Cores);
    EXPECT_EQ(in.Btts, out.Btts);
    // The network is on and Server is false, so the loaded flag is 0.
    EXPECT_EQ(in.SerialMaster, 0);

    // Written in the order of the layout, booleans as 1 and 0, colours in decimal.
    const QByteArray text = Get();
    // Pabx index 1 is written as model code 200, not as the index. "Port" appears in both CFG and
    // Serial, and each section keeps its own. A blank line separates sections.
    EXPECT_TRUE(
        text.startsWith("[CFG]\nPabx=200\nLanguage=0\nid=205\nbilhet=1\nabrircom=1\ntarifador=1\nrede=1\n"
                        "Host=pabx-server.local\nServer=0\nPort=2000\nPortaTarifador=80\npopup=0\n\n"
                        "[Serial]\nPort=/dev/ttyUSB0\nBaud=38400\n\n[Cores]\n0=0\n"))
        << text.constData();
    // 0xFFFFFF is written as decimal 16777215.
    EXPECT_TRUE(text.contains("\n23=16777215\n\n[Btts]\n0=0\n1=36\n"));
}

// Store keeps the [Telas] section before [CFG] and the unknown key ddd in its place. It updates id
// in place and appends keys the file lacked after the existing ones. Pabx is written as 130
// because the loaded index -1 stores the first model's code. [Modem] is left untouched.
TEST_F(SettingsTest, StoringKeepsTheSectionsOthersOwn) {
    Put("[Telas]\nR=1\nRh=300\n[CFG]\nddd=11\nid=9\n[Modem]\nNro=123\n");
    TIniFile file(path_);
    StationSettings s;
    s.Load(file);
    s.Id = "201";
    s.Store(file);
    EXPECT_TRUE(Get().startsWith("[Telas]\nR=1\nRh=300\n[CFG]\nddd=11\nid=201\nPabx=130\n"))
        << Get().constData();
    EXPECT_EQ(file.ReadString("Modem", "Nro", ""), "123");
    EXPECT_EQ(file.ReadString("CFG", "ddd", ""), "11");
}

// Non-numeric colour and key entries fall back to each entry's own default. A number is kept even
// when out of use, as -3 is. Id is text, so "12a" stays as written.
TEST_F(SettingsTest, HandWrittenValuesThatAreNotNumbersReadAsDefaults) {
    Put("[Cores]\n3=abc\n4=255\n[Btts]\n0=F1\n1=-3\n[CFG]\nid=12a\nLanguage=x\n");
    StationSettings s;
    s.Load(TIniFile(path_));
    EXPECT_EQ(s.Cores[3], 128u); // default of entry 3
    EXPECT_EQ(s.Cores[4], 255u);
    EXPECT_EQ(s.Btts[0], 5);  // default of F1
    EXPECT_EQ(s.Btts[1], -3); // a number, kept: it assigns no function
    EXPECT_EQ(s.Id, "12a");   // text: shown as stored
    EXPECT_EQ(s.Language, 0);
    EXPECT_EQ(s.LanguageIndex(1), 0);
    s.Language = 5;
    // With argument 1, Language 0 gave index 0, but 5 gives -1.
    EXPECT_EQ(s.LanguageIndex(1), -1);
}

TEST_F(SettingsTest, StartupReadsLanguageAndTheModelsLowByte) {
    Put("[CFG]\nLanguage=1\nPabx=456\n"); // 456 = 0x1C8: low byte 200
    TIniFile file(path_);
    EXPECT_EQ(StationSettings::StartupLanguage(file), 1);
    // StartupModelCode returns the raw low byte, a code rather than an index. Here that is 200,
    // which ModelIndexOfCode maps to 1.
    EXPECT_EQ(StationSettings::StartupModelCode(file), 200);
    EXPECT_EQ(StationSettings::FileName(ProgramFolder("/srv/r")), "/srv/r/ini/rudavi.ini");
}

// An empty file gives the defaults. The Recep read defaults to 1, which goes with AnswersCalls
// being false. In the round trip, Recep 0 makes AnswersCalls true, Tipo 0 turns off tone dialling
// and Trans 1 turns on the automatic call.
TEST_F(SettingsTest, ModemSettingsDefaultsAndRoundTrip) {
    TIniFile file(path_);
    const ModemSettings def = ModemSettings::Load(file);
    EXPECT_EQ(def.Ini, "ATB0X3M1L3S7=200S11=100&M0&K0");
    EXPECT_TRUE(def.ToneDialling());
    EXPECT_FALSE(def.AutomaticCall());
    EXPECT_FALSE(def.AnswersCalls());
    EXPECT_EQ(def.Nro, "");
    EXPECT_EQ(def.Rings, "");
    EXPECT_EQ(ModemSettings::ReadRecep(file), 1);

    ModemSettings m;
    m.Ini = "AT&F";
    m.Tipo = 0;
    m.Trans = 1;
    m.Nro = "0,1133334444";
    m.Recep = 0;
    m.Rings = "2";
    m.Store(file);
    // Store writes the whole [Modem] section in field order.
    EXPECT_EQ(Get(), "[Modem]\nIni=AT&F\nTipo=0\nTrans=1\nNro=0,1133334444\nRecep=0\nRings=2\n");
    const ModemSettings back = ModemSettings::Load(file);
    EXPECT_FALSE(back.ToneDialling());
    EXPECT_TRUE(back.AutomaticCall());
    EXPECT_TRUE(back.AnswersCalls());
    EXPECT_EQ(back.Nro, "0,1133334444");
}

// Boards put their number after the view's letters, as in "RG14". Trunk board 11 is out of range,
// so its key is empty. GeometryKey puts h, w, l or t between prefix and number; any other letter
// gives an empty key.
TEST_F(SettingsTest, WindowLayoutKeysAndDefaults) {
    using V = MonitoringView;
    EXPECT_EQ(WindowLayoutSettings::OpenKey(V::Ramais), "R");
    EXPECT_EQ(WindowLayoutSettings::OpenKey(V::Feixes), "X");
    EXPECT_EQ(WindowLayoutSettings::OpenKey(V::HuntGroupBoard, 14), "RG14");
    EXPECT_EQ(WindowLayoutSettings::OpenKey(V::TrunkGroupBoard, 11), ""); // there is no board 11
    EXPECT_EQ(WindowLayoutSettings::GeometryKey(V::HuntGroupBoard, 'h', 14), "RGh14");
    EXPECT_EQ(WindowLayoutSettings::GeometryKey(V::TrunkGroupBoard, 't', 0), "TFt0");
    EXPECT_EQ(WindowLayoutSettings::GeometryKey(V::AllPlacas, 'w'), "Pw");
    EXPECT_EQ(WindowLayoutSettings::GeometryKey(V::AllPlacas, 'x'), "");
    // WindowGeometry is ordered height, width, left, top, as the keys RGh, RGw, RGl and RGt at the
    // end of the round trip show.
    EXPECT_EQ(WindowLayoutSettings::DefaultGeometry(V::Ramais), (WindowGeometry{283, 652, 0, 122}));
    EXPECT_EQ(WindowLayoutSettings::DefaultGeometry(V::AllPlacas), (WindowGeometry{405, 176, 764, 0}));
    EXPECT_EQ(WindowLayoutSettings::DefaultGeometry(V::TrunkGroupBoard, 3),
              (WindowGeometry{200, 300, 66, 66}));

    // An empty section: all trunks, extensions (console variant), queue and groups open; no board.
    TIniFile file(path_);
    for (V v : {V::Troncos, V::Ramais, V::FilaL, V::Grupos})
        EXPECT_TRUE(WindowLayoutSettings::ReadOpen(file, v));
    for (V v : {V::Feixes, V::AllPlacas}) EXPECT_FALSE(WindowLayoutSettings::ReadOpen(file, v));
    // Hunt-group boards 0 through 14 are all closed when nothing is stored.
    for (int n = 0; n < 15; ++n) EXPECT_FALSE(WindowLayoutSettings::ReadOpen(file, V::HuntGroupBoard, n));
    EXPECT_TRUE(WindowLayoutSettings::ReadConsoleVariant(file));
    EXPECT_EQ(WindowLayoutSettings::ReadGeometry(file, V::Grupos), (WindowGeometry{145, 108, 652, 0}));
}

TEST_F(SettingsTest, WindowLayoutRoundTrip) {
    using V = MonitoringView;
    TIniFile file(path_);
    // Every write happens on the IniDocument that Update passes in. The write to the missing trunk
    // board adds no key, and the console variant is stored as Rk.
    file.Update([](IniDocument& doc) {
        WindowLayoutSettings::WriteOpen(doc, V::HuntGroupBoard, 14, true);
        WindowLayoutSettings::WriteGeometry(doc, V::HuntGroupBoard, 14, {210, 310, 5, 6});
        WindowLayoutSettings::WriteOpen(doc, V::TrunkGroupBoard, 11, true); // no such board: nothing
        WindowLayoutSettings::WriteConsoleVariant(doc, false);
    });
    EXPECT_EQ(Get(), "[Telas]\nRG14=1\nRGh14=210\nRGw14=310\nRGl14=5\nRGt14=6\nRk=0\n");
    EXPECT_TRUE(WindowLayoutSettings::ReadOpen(file, V::HuntGroupBoard, 14));
    EXPECT_EQ(WindowLayoutSettings::ReadGeometry(file, V::HuntGroupBoard, 14),
              (WindowGeometry{210, 310, 5, 6}));
    EXPECT_FALSE(WindowLayoutSettings::ReadConsoleVariant(file));
}

// An empty file gives all options false, every number 0 and every filter string empty.
TEST_F(SettingsTest, BillingFilterDefaultsAndRoundTrip) {
    TIniFile file(path_);
    const BillingFilterSettings def = BillingFilterSettings::Load(file);
    EXPECT_EQ(def.Op, (std::array<bool, 5>{}));
    EXPECT_EQ(def.loc + def.dir + def.tip + def.or1 + def.or2, 0);
    EXPECT_EQ(def.Fil[0], "");
    EXPECT_EQ(def.ddd, "");

    BillingFilterSettings f;
    f.Op = {true, false, true, false, true};
    f.Fil = {"3214", "0800*", "", "", "", ""};
    f.loc = 1;
    f.tip = 5;
    f.or1 = 2;
    f.or2 = 3;
    f.Store(file);
    BillingFilterSettings::StoreAreaCode(file, "11");
    // Options are numbered Op1 to Op5, but numbers Fil0 to Fil5. StoreAreaCode writes ddd into
    // [CFG], not [Filtro].
    EXPECT_EQ(Get(), "[Filtro]\nOp1=1\nOp2=0\nOp3=1\nOp4=0\nOp5=1\nloc=1\ndir=0\ntip=5\nor1=2\nor2=3\n"
                     "Fil0=3214\nFil1=0800*\nFil2=\nFil3=\nFil4=\nFil5=\n\n[CFG]\nddd=11\n");
    const BillingFilterSettings back = BillingFilterSettings::Load(file);
    EXPECT_EQ(back.Op, f.Op);
    EXPECT_EQ(back.Fil, f.Fil);
    EXPECT_EQ(back.ddd, "11");
    EXPECT_EQ(back.or2, 3);
}

// The number boxes filter rather than refuse: what does not belong goes, the caret stays at its place
// among the characters kept.
TEST(BillingFilterTypingTest, BoxesKeepTheirCharactersAndTheCaretsPlace) {
    // Pattern mode keeps digits and '*' up to 11 characters; the other mode keeps digits up to 2.
    // Tracing "12-34*" with the caret at 3, just past '-': one removed character lies before it,
    // so the caret becomes 2. With the caret at 2, before '-', it stays at 2. Fifteen digits are
    // cut to 11 and the caret moves back to 11.
    struct Case {
        const char* typed;
        int caret;
        bool pattern;
        const char* kept;
        int keptCaret;
    } const cases[] = {
        {"12-34*", 6, true, "1234*", 5},
        {"12-34*", 3, true, "1234*", 2},
        {"12-34*", 2, true, "1234*", 2},
        {"0800*", 0, true, "0800*", 0},
        {"1' or '1'='1", 12, true, "111", 3},
        {"123456789012345", 15, true, "12345678901", 11},
        {"a", 1, false, "", 0},
        {"1a", 2, false, "1", 1},
        {"1*", 2, false, "1", 1},
        {"119", 3, false, "11", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        int caret = c.caret;
        const QString kept = c.pattern ? KeepNumberPattern(QString::fromUtf8(c.typed), 11, &caret)
                                       : KeepDigits(QString::fromUtf8(c.typed), 2, &caret);
        EXPECT_EQ(kept, QString::fromUtf8(c.kept));
        EXPECT_EQ(caret, c.keptCaret);
    }
}

// Load passes the stored numbers through the same filters. "0800*;drop" keeps "0800*", and ddd
// "1x9'" keeps "19" within its two-digit limit. loc, stored as the text "3", reads as the number
// 3.
TEST_F(SettingsTest, BillingFilterNumbersAndAreaCodeLoadThroughTheTypingFilters) {
    TIniFile file(path_);
    file.WriteString("Filtro", "Fil0", "1' or '1'='1");
    file.WriteString("Filtro", "Fil1", "0800*;drop");
    file.WriteString("Filtro", "loc", "3");
    file.WriteString("CFG", "ddd", "1x9'");
    const BillingFilterSettings f = BillingFilterSettings::Load(file);
    EXPECT_EQ(f.Fil[0], "111");
    EXPECT_EQ(f.Fil[1], "0800*");
    EXPECT_EQ(f.ddd, "19");
    EXPECT_EQ(f.loc, 3);
}

TEST_F(SettingsTest, NetworkKeys) {
    TIniFile file(path_);
    EXPECT_EQ(NetDatabaseLogin::Load(file).user, "");
    // What an older installation left: the user and the scrambled password.
    file.WriteString("Base", "user", "Admin");
    file.WriteString("Base", "pwd", "146054");
    EXPECT_EQ(NetDatabaseLogin::Load(file).oldPwdScrambled, "146054");
    const QString token(64, u'c');
    NetDatabaseLogin{"Admin", token, {}}.Store(file);
    const NetDatabaseLogin back = NetDatabaseLogin::Load(file);
    EXPECT_EQ(back.user, "Admin");
    EXPECT_EQ(back.token, token);
    EXPECT_EQ(back.oldPwdScrambled, "");
    EXPECT_EQ(QString::fromUtf8(Get()), "[Base]\nuser=Admin\ntoken=" + token + "\n");
    file.WriteString("Base", "pwd", "001");
    // ForgetOldPassword removes pwd alone and leaves the token readable.
    NetDatabaseLogin::ForgetOldPassword(file);
    EXPECT_FALSE(file.ValueExists("Base", "pwd"));
    EXPECT_EQ(NetDatabaseLogin::Load(file).token, token);

    // The host given to Load is used only when none is stored; without it the host is empty.
    const RemoteLinkSettings r = RemoteLinkSettings::Load(file, "remote.example");
    EXPECT_EQ(r.IDInternet, "Rudavi");
    EXPECT_EQ(r.PortaInternetServidor, "5500");
    EXPECT_EQ(r.PortaInternetCliente, "5501");
    EXPECT_EQ(r.HostInternet, "remote.example");
    EXPECT_EQ(r.SeqAjuda, "MEND-US");
    EXPECT_EQ(RemoteLinkSettings::Load(file).HostInternet, "");

    // The remote-link window writes the port of its station's role only.
    RemoteLinkSettings w = r;
    w.IDInternet = "Loja 3";
    w.PortaInternetServidor = "6600";
    w.PortaInternetCliente = "6601";
    w.HostInternet = "suporte.example";
    // Passing true writes only the server port, so the client port stays 5501. Passing false then
    // writes the client port.
    w.StoreLink(file, true);
    RemoteLinkSettings back2 = RemoteLinkSettings::Load(file);
    EXPECT_EQ(back2.IDInternet, "Loja 3");
    EXPECT_EQ(back2.PortaInternetServidor, "6600");
    EXPECT_EQ(back2.PortaInternetCliente, "5501");
    EXPECT_EQ(back2.HostInternet, "suporte.example");
    w.StoreLink(file, false);
    back2 = RemoteLinkSettings::Load(file);
    EXPECT_EQ(back2.PortaInternetCliente, "6601");
    // SeqAjuda is read from [CFG], not from the link's own keys.
    file.WriteString("CFG", "SeqAjuda", "ABRE");
    EXPECT_EQ(RemoteLinkSettings::Load(file).SeqAjuda, "ABRE");
}

} // namespace
