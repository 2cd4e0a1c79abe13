/*
 * Loads and stores the station's own keys in [CFG], [Serial], [Cores] and [Btts]. The model is
 * stored in the file as an exchange code but held in Pabx as an index into kModels. Load maps the
 * code to that index with ModelIndexOfCode, and Store writes PabxCode() back. Colours and function
 * keys are numbered keys "0", "1", and so on, whose defaults come from kDefaultCores and
 * kDefaultBtts. SerialMaster is not stored. Load computes it last, once every other field has been
 * read.
 */
#include "settings/StationSettings.h"

#include "settings/ExchangeModels.h"
#include "settings/IniDocument.h"

namespace rudavi {

namespace {
const QString kCfg = QStringLiteral("CFG");
const QString kSerial = QStringLiteral("Serial");
const QString kCores = QStringLiteral("Cores");
const QString kBtts = QStringLiteral("Btts");

struct Model {
    int code;
    const char* name;
};
// Pabx holds an index into this table, so the table's order is the order ModelNames lists.
// Reordering it would change which model a loaded index names.
constexpr Model kModels[StationSettings::kModelCount] = {
    {kModel130, "QM-130 / 88"},
    {kModel200, "QM-200v6"},
    {kModel72, "QM-72 / 42"},
};
} // namespace

// Entry i is the default of [Cores] key i.
const std::array<uint32_t, StationSettings::kColourCount> StationSettings::kDefaultCores = {
    0,   65280,   255,     128,   65535, 16711680, 12632256, 12632256, 8421504,  32768,    8388736,  8388608,
    255, 8421504, 8388736, 65280, 255,   65535,    32768,    16711680, 12632256, 16777215, 12615808, 52224,
};

const std::array<int32_t, StationSettings::kFunctionKeyCount> StationSettings::kDefaultBtts = {
    5, 6, 22, 18, 36, 10, 29, 14, 26, 15, 33, 11,
};

QString StationSettings::FileName(const ProgramFolder& folder) {
    return folder.FilePath(QStringLiteral("ini/rudavi.ini"));
}

QStringList StationSettings::ModelNames() {
    QStringList names;
    for (const Model& m : kModels) names.append(QString::fromLatin1(m.name));
    return names;
}

QString StationSettings::ModelName() const {
    // An out-of-range index, such as the -1 that an unknown stored code gives, yields an empty
    // name.
    return Pabx >= 0 && Pabx < kModelCount ? QString::fromLatin1(kModels[Pabx].name) : QString();
}

int StationSettings::ModelIndexOfCode(int code) {
    for (int i = 0; i < kModelCount; ++i) {
        if (kModels[i].code == code) return i;
    }
    // Load keeps this -1 in Pabx when the stored code is in no entry.
    return -1;
}

int StationSettings::ModelCodeOfIndex(int index) {
    // Any index other than 1 or 2, -1 and 0 included, yields the first entry's code.
    return (index == 1 || index == 2) ? kModels[index].code : kModels[0].code;
}

void StationSettings::Load(const TIniFile& file) {
    Pabx = ModelIndexOfCode(file.ReadInteger(kCfg, QStringLiteral("Pabx"), 0));
    Language = file.ReadInteger(kCfg, QStringLiteral("Language"), 0);
    Id = file.ReadString(kCfg, QStringLiteral("id"), QStringLiteral("9"));
    Bilhet = file.ReadBool(kCfg, QStringLiteral("bilhet"), false);
    AbrirCom = file.ReadBool(kCfg, QStringLiteral("abrircom"), false);
    Tarifador = file.ReadBool(kCfg, QStringLiteral("tarifador"), false);
    Rede = file.ReadBool(kCfg, QStringLiteral("rede"), true);
    Host = file.ReadString(kCfg, QStringLiteral("Host"), QString());
    Port = file.ReadString(kCfg, QStringLiteral("Port"), QStringLiteral("1024"));
    PortaTarifador = file.ReadString(kCfg, QStringLiteral("PortaTarifador"), QStringLiteral("1026"));
    HostsTarifador = file.ReadString(kCfg, QStringLiteral("HostsTarifador"), QStringLiteral("127.0.0.1"));
    SaudacaoTarifador =
        file.ReadString(kCfg, QStringLiteral("SaudacaoTarifador"), QStringLiteral("Rudavi\\n"));
    Popup = file.ReadBool(kCfg, QStringLiteral("popup"), true);
    Server = file.ReadBool(kCfg, QStringLiteral("Server"), false);
    SerialPort = file.ReadString(kSerial, QStringLiteral("Port"), QStringLiteral("COM1"));
    Baud = file.ReadString(kSerial, QStringLiteral("Baud"), QStringLiteral("38400"));
    for (int i = 0; i < kColourCount; ++i) {
        // The value passes through int both ways: a stored negative number reads back as a large
        // uint32_t, and Store casts it back, so its bits are kept.
        Cores[i] = static_cast<uint32_t>(
            file.ReadInteger(kCores, QString::number(i), static_cast<int>(kDefaultCores[i])));
    }
    for (int i = 0; i < kFunctionKeyCount; ++i)
        Btts[i] = file.ReadInteger(kBtts, QString::number(i), kDefaultBtts[i]);
    // Computed after every other field has been set.
    SerialMaster = ComputeSerialMaster();
}

void StationSettings::Store(TIniFile& file) const {
    file.Update([this](IniDocument& doc) {
        // Store writes no "HostsTarifador" or "SaudacaoTarifador", though Load reads them.
        doc.WriteInteger(kCfg, QStringLiteral("Pabx"), PabxCode());
        doc.WriteInteger(kCfg, QStringLiteral("Language"), Language);
        doc.WriteString(kCfg, QStringLiteral("id"), Id);
        doc.WriteBool(kCfg, QStringLiteral("bilhet"), Bilhet);
        doc.WriteBool(kCfg, QStringLiteral("abrircom"), AbrirCom);
        doc.WriteBool(kCfg, QStringLiteral("tarifador"), Tarifador);
        doc.WriteBool(kCfg, QStringLiteral("rede"), Rede);
        doc.WriteString(kCfg, QStringLiteral("Host"), Host);
        doc.WriteBool(kCfg, QStringLiteral("Server"), Server);
        doc.WriteString(kCfg, QStringLiteral("Port"), Port);
        doc.WriteString(kCfg, QStringLiteral("PortaTarifador"), PortaTarifador);
        doc.WriteBool(kCfg, QStringLiteral("popup"), Popup);
        doc.WriteString(kSerial, QStringLiteral("Port"), SerialPort);
        doc.WriteString(kSerial, QStringLiteral("Baud"), Baud);
        for (int i = 0; i < kColourCount; ++i)
            doc.WriteInteger(kCores, QString::number(i), static_cast<int>(Cores[i]));
        for (int i = 0; i < kFunctionKeyCount; ++i) doc.WriteInteger(kBtts, QString::number(i), Btts[i]);
    });
}

int StationSettings::StartupLanguage(const TIniFile& file) {
    // Reads "Language" alone, with the same default 0 as Load.
    return file.ReadInteger(kCfg, QStringLiteral("Language"), 0);
}

int StationSettings::StartupModelCode(const TIniFile& file) {
    // Only the low byte is kept: a stored 418 (0x1A2) gives 162 (0xA2). Load instead matches the
    // whole stored value against the table's codes.
    return file.ReadInteger(kCfg, QStringLiteral("Pabx"), 0) & 0xFF;
}

} // namespace rudavi
