// StationSettings: the data side of the settings object: the station's own settings of sections
// [CFG], [Serial], [Cores] and [Btts] of "ini/rudavi.ini", with their defaults, and the flag
// SerialMaster derived from them. The settings dialog (TCfg_Ini) shows and edits these fields; every
// other part of the program reads the station's settings from here. Loaded once at start-up and
// written only when the user confirms the dialog. QtCore only; user-interface thread.
#pragma once

#include "settings/ProgramFolder.h"
#include "settings/TIniFile.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace rudavi {

class StationSettings {
public:
    static constexpr int kColourCount = 24;
    static constexpr int kFunctionKeyCount = 12;
    static constexpr int kModelCount = 3;

    // [Cores] defaults, colour values with red in the low byte.
    static const std::array<uint32_t, kColourCount> kDefaultCores;
    // [Btts] defaults, F1 to F12: a code c of 1..37 is console function c - 1, anything else none.
    static const std::array<int32_t, kFunctionKeyCount> kDefaultBtts;

    // "ini/rudavi.ini" of the program folder.
    static QString FileName(const ProgramFolder& folder);

    // The model list, in its fixed order: "QM-130 / 88" (130), "QM-200v6" (200), "QM-72 / 42" (72).
    static QStringList ModelNames();
    // The name of the model chosen (Pabx); empty when none is.
    QString ModelName() const;
    // 130, 200, 72 give 0, 1, 2; any other code selects nothing (-1).
    static int ModelIndexOfCode(int code);
    // Index 1 is 200, index 2 is 72, any other index 130.
    static int ModelCodeOfIndex(int index);

    // Fields, with the dialog control that shows each.
    int Pabx = -1;                         // PabxBox: position in the model list, -1 none ([CFG] "Pabx")
    int Language = 0;                      // LangBox: language number ([CFG] "Language")
    QString Id = QStringLiteral("9");      // Edit1: this console's extension number ([CFG] "id")
    bool Bilhet = false;                   // CheckBox1: receive the call records ([CFG] "bilhet")
    bool AbrirCom = false;                 // CheckBox2: open the link at start ([CFG] "abrircom")
    bool Tarifador = false;                // Tarifador: billing-client server ([CFG] "tarifador")
    bool Rede = true;                      // ComRede: console network on ([CFG] "rede")
    QString Host;                          // Host: server station of a client ([CFG] "Host")
    bool Server = false;                   // Server checked (true) or Client checked ([CFG] "Server")
    QString Port = QStringLiteral("1024"); // Port: console network port ([CFG] "Port")
    QString PortaTarifador = QStringLiteral("1026"); // PortaTarifador ([CFG] "PortaTarifador")
    // Not in the dialog: the PCs whose tariff programs get the call records ([CFG] "HostsTarifador",
    // addresses or host names, comma separated; this PC alone by default) and the greeting they get
    // ([CFG] "SaudacaoTarifador", "\n" and "\r" standing for a line feed and a carriage return).
    QString HostsTarifador = QStringLiteral("127.0.0.1");
    QString SaudacaoTarifador = QStringLiteral("Rudavi\\n");
    bool Popup = true;                           // PopUpCheck: ring window on a call ([CFG] "popup")
    QString SerialPort = QStringLiteral("COM1"); // SerialComboBox1 ([Serial] "Port")
    QString Baud = QStringLiteral("38400");      // SerialComboBox2 ([Serial] "Baud"), never applied
    std::array<uint32_t, kColourCount> Cores = kDefaultCores;
    std::array<int32_t, kFunctionKeyCount> Btts = kDefaultBtts;
    // 1 = this PC is the server station, wired to the exchange; 0 = a client station of the network.
    uint8_t SerialMaster = 0;
    // This PC is wired to the exchange: the server station of the network, or a station alone.
    bool IsServerStation() const { return SerialMaster != 0; }

    bool operator==(const StationSettings&) const = default;

    // Reads every key (defaults for what is missing or not a number) and computes SerialMaster.
    void Load(const TIniFile& file);
    // Writes every key of [CFG], [Serial], [Cores] and [Btts] in the order of the file's layout, as
    // one rewrite of the file. Throws EIniFileException when the file cannot be written.
    void Store(TIniFile& file) const;
    // The server-station rule: network off, or network on with the server role.
    uint8_t ComputeSerialMaster() const { return (!Rede || Server) ? 1 : 0; }
    int PabxCode() const { return ModelCodeOfIndex(Pabx); }
    // The position to select in a language list of `count` entries, -1 when Language is outside it.
    int LanguageIndex(int count) const { return (Language >= 0 && Language < count) ? Language : -1; }

    // Read at start-up, before the settings object exists: the language number, and the model code
    // (the low byte of [CFG] "Pabx", default 0).
    static int StartupLanguage(const TIniFile& file);
    static int StartupModelCode(const TIniFile& file);
};

} // namespace rudavi
