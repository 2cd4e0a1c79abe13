// The serial-port component's settings storage: each stored group of settings under its keys, in one
// fixed order, written as texts (enumerations, booleans, characters) or integers, to an INI file or to
// the user's native settings.
#include "link/SerialPortTexts.h"
#include "link/TCustomSerialPort.h"
#include "settings/TIniFile.h"

#include <QSettings>

#include <functional>
#include <optional>

namespace rudavi {

namespace {

// Where the keys go: a section of an INI file or the current group of the native settings.
struct KeyWriter {
    // Gets each key with its value already turned into text; the StoreIniFile and StoreRegistry
    // lambdas capture the file or settings by reference, so a writer is only valid during the
    // StoreGroups call it is built for.
    std::function<void(const QString& key, const QString& text)> text;
    // Gets keys whose settings are plain numbers: buffer sizes, time-outs and CustomBaudRate.
    std::function<void(const QString& key, int value)> integer;
};

// Where the keys come from; a key that is not there gives nothing.
struct KeyReader {
    // Returns nullopt when the key is absent, so the caller can leave that setting as it is.
    std::function<std::optional<QString>(const QString& key)> text;
    // Returns nullopt both for an absent key and for one whose text is not a number; the caller
    // treats these two cases the same way.
    std::function<std::optional<int>(const QString& key)> integer;
};

// Writes only the groups that StoredProps contains. Within each group the keys always go in the
// same order. Nothing is ever removed, so keys from groups that are now left out stay in the store
// from earlier writes.
void StoreGroups(const TCustomSerialPort& port, const KeyWriter& out) {
    const TStoredProps groups = port.StoredProps();
    if (groups.Contains(spBasic)) {
        out.text(QStringLiteral("Port"), port.Port());
        out.text(QStringLiteral("BaudRate"), BaudRateToStr(port.BaudRate()));
        // CustomBaudRate is written only for brCustom. With br9600, for example, no such key is
        // written, and any CustomBaudRate stored earlier is left untouched.
        if (port.BaudRate() == brCustom) out.integer(QStringLiteral("CustomBaudRate"), port.CustomBaudRate());
        out.text(QStringLiteral("StopBits"), StopBitsToStr(port.StopBits()));
        out.text(QStringLiteral("DataBits"), DataBitsToStr(port.DataBits()));
        // The basic group stores only the parity bits here. The checking and replacement settings
        // of TSerialParity go under the "Parity." keys of spParity.
        out.text(QStringLiteral("Parity"), ParityToStr(port.Parity().Bits()));
        out.text(QStringLiteral("FlowControl"), FlowControlToStr(port.FlowControl().FlowControl()));
    }
    if (groups.Contains(spOthers)) {
        // Characters go through CharToStr as text, and booleans go through BoolToStr, so both
        // stores hold the same strings for them.
        out.text(QStringLiteral("EventChar"), CharToStr(port.EventChar()));
        out.text(QStringLiteral("DiscardNull"), BoolToStr(port.DiscardNull()));
    }
    if (groups.Contains(spParity)) {
        const TSerialParity& parity = port.Parity();
        out.text(QStringLiteral("Parity.Check"), BoolToStr(parity.Check()));
        out.text(QStringLiteral("Parity.Replace"), BoolToStr(parity.Replace()));
        out.text(QStringLiteral("Parity.ReplaceChar"), CharToStr(parity.ReplaceChar()));
    }
    if (groups.Contains(spBuffer)) {
        out.integer(QStringLiteral("Buffer.OutputSize"), port.Buffer().OutputSize());
        out.integer(QStringLiteral("Buffer.InputSize"), port.Buffer().InputSize());
    }
    if (groups.Contains(spTimeouts)) {
        const TSerialTimeouts& timeouts = port.Timeouts();
        out.integer(QStringLiteral("Timeouts.ReadInterval"), timeouts.ReadInterval());
        out.integer(QStringLiteral("Timeouts.ReadTotalConstant"), timeouts.ReadTotalConstant());
        out.integer(QStringLiteral("Timeouts.ReadTotalMultiplier"), timeouts.ReadTotalMultiplier());
        out.integer(QStringLiteral("Timeouts.WriteTotalConstant"), timeouts.WriteTotalConstant());
        out.integer(QStringLiteral("Timeouts.WriteTotalMultiplier"), timeouts.WriteTotalMultiplier());
    }
    if (groups.Contains(spFlowControl)) {
        const TSerialFlowControl& flow = port.FlowControl();
        out.text(QStringLiteral("FlowControl.ControlRTS"), RTSToStr(flow.ControlRTS()));
        out.text(QStringLiteral("FlowControl.ControlDTR"), DTRToStr(flow.ControlDTR()));
        out.text(QStringLiteral("FlowControl.DSRSensitivity"), BoolToStr(flow.DSRSensitivity()));
        out.text(QStringLiteral("FlowControl.OutCTSFlow"), BoolToStr(flow.OutCTSFlow()));
        out.text(QStringLiteral("FlowControl.OutDSRFlow"), BoolToStr(flow.OutDSRFlow()));
        out.text(QStringLiteral("FlowControl.TxContinueOnXoff"), BoolToStr(flow.TxContinueOnXoff()));
        out.text(QStringLiteral("FlowControl.XonXoffIn"), BoolToStr(flow.XonXoffIn()));
        out.text(QStringLiteral("FlowControl.XonXoffOut"), BoolToStr(flow.XonXoffOut()));
        out.text(QStringLiteral("FlowControl.XoffChar"), CharToStr(flow.XoffChar()));
        out.text(QStringLiteral("FlowControl.XonChar"), CharToStr(flow.XonChar()));
    }
}

// Reads the same keys in the same order as StoreGroups. Each value goes through the port's own
// setter, so the setter's rules apply. On an open port that is not between BeginLoading and
// Loaded, a new Port closes the port and opens the new device before the other keys are read.
void LoadGroups(TCustomSerialPort& port, const KeyReader& in) {
    // Each setting read is applied at once; a key that is not there leaves its setting alone.
    const auto text = [&in](const char* key, const std::function<void(const QString&)>& apply) {
        // The keys are ASCII literals, so converting them from Latin-1 leaves them unchanged.
        if (const std::optional<QString> value = in.text(QString::fromLatin1(key))) apply(*value);
    };
    const auto integer = [&in](const char* key, const std::function<void(int)>& apply) {
        if (const std::optional<int> value = in.integer(QString::fromLatin1(key))) apply(*value);
    };
    const TStoredProps groups = port.StoredProps();
    if (groups.Contains(spBasic)) {
        text("Port", [&](const QString& v) { port.SetPort(v); });
        text("BaudRate", [&](const QString& v) { port.SetBaudRate(StrToBaudRate(v)); });
        // This runs after BaudRate has been loaded, so the rate just read decides whether this key
        // is read. A stored custom rate reads CustomBaudRate. If the BaudRate key is missing, the
        // port's current rate decides instead.
        if (port.BaudRate() == brCustom) integer("CustomBaudRate", [&](int v) { port.SetCustomBaudRate(v); });
        text("StopBits", [&](const QString& v) { port.SetStopBits(StrToStopBits(v)); });
        text("DataBits", [&](const QString& v) { port.SetDataBits(StrToDataBits(v)); });
        // This sets only the parity bits. When spParity is also stored, its Check, Replace and
        // ReplaceChar keys are applied later, to the same TSerialParity object.
        text("Parity", [&](const QString& v) { port.Parity().SetBits(StrToParity(v)); });
        text("FlowControl",
             [&](const QString& v) { port.FlowControl().SetFlowControl(StrToFlowControl(v)); });
    }
    if (groups.Contains(spOthers)) {
        text("EventChar", [&](const QString& v) { port.SetEventChar(StrToChar(v)); });
        text("DiscardNull", [&](const QString& v) { port.SetDiscardNull(StrToBool(v)); });
    }
    if (groups.Contains(spParity)) {
        TSerialParity& parity = port.Parity();
        // The reference was taken from port.Parity() above, so these setters change the port's own
        // parity settings and not a copy.
        text("Parity.Check", [&](const QString& v) { parity.SetCheck(StrToBool(v)); });
        text("Parity.Replace", [&](const QString& v) { parity.SetReplace(StrToBool(v)); });
        text("Parity.ReplaceChar", [&](const QString& v) { parity.SetReplaceChar(StrToChar(v)); });
    }
    if (groups.Contains(spBuffer)) {
        TSerialBuffer& buffer = port.Buffer();
        // OutputSize is applied before InputSize, matching the order in StoreGroups.
        integer("Buffer.OutputSize", [&](int v) { buffer.SetOutputSize(v); });
        integer("Buffer.InputSize", [&](int v) { buffer.SetInputSize(v); });
    }
    if (groups.Contains(spTimeouts)) {
        TSerialTimeouts& timeouts = port.Timeouts();
        // The five time-outs are applied one at a time, and each setter runs separately. A missing
        // key leaves its own time-out unchanged and does not affect the others.
        integer("Timeouts.ReadInterval", [&](int v) { timeouts.SetReadInterval(v); });
        integer("Timeouts.ReadTotalConstant", [&](int v) { timeouts.SetReadTotalConstant(v); });
        integer("Timeouts.ReadTotalMultiplier", [&](int v) { timeouts.SetReadTotalMultiplier(v); });
        integer("Timeouts.WriteTotalConstant", [&](int v) { timeouts.SetWriteTotalConstant(v); });
        integer("Timeouts.WriteTotalMultiplier", [&](int v) { timeouts.SetWriteTotalMultiplier(v); });
    }
    if (groups.Contains(spFlowControl)) {
        TSerialFlowControl& flow = port.FlowControl();
        // ControlRTS and ControlDTR use their own text parsers. The remaining settings in this
        // group are booleans or characters.
        text("FlowControl.ControlRTS", [&](const QString& v) { flow.SetControlRTS(StrToRTS(v)); });
        text("FlowControl.ControlDTR", [&](const QString& v) { flow.SetControlDTR(StrToDTR(v)); });
        text("FlowControl.DSRSensitivity", [&](const QString& v) { flow.SetDSRSensitivity(StrToBool(v)); });
        text("FlowControl.OutCTSFlow", [&](const QString& v) { flow.SetOutCTSFlow(StrToBool(v)); });
        text("FlowControl.OutDSRFlow", [&](const QString& v) { flow.SetOutDSRFlow(StrToBool(v)); });
        text("FlowControl.TxContinueOnXoff",
             [&](const QString& v) { flow.SetTxContinueOnXoff(StrToBool(v)); });
        text("FlowControl.XonXoffIn", [&](const QString& v) { flow.SetXonXoffIn(StrToBool(v)); });
        text("FlowControl.XonXoffOut", [&](const QString& v) { flow.SetXonXoffOut(StrToBool(v)); });
        text("FlowControl.XoffChar", [&](const QString& v) { flow.SetXoffChar(StrToChar(v)); });
        text("FlowControl.XonChar", [&](const QString& v) { flow.SetXonChar(StrToChar(v)); });
    }
}

// An integer key holds decimal text in both stores; one that is not a number is not there.
std::optional<int> ParsedInteger(const QString& text) {
    // The value starts at zero and is returned only when ParseInteger succeeds.
    int value = 0;
    // Text that does not parse gives nullopt, so the key counts as absent. For example, "abc"
    // under Buffer.InputSize leaves the input size as it was.
    if (!TIniFile::ParseInteger(text, &value)) return std::nullopt;
    return value;
}

// The section of a component: its name, or for a component without one a fixed name, so that a file
// never holds a section "[]" that no INI reader could tell from a damaged line.
QString IniSection(const TCustomSerialPort& port) {
    // The name is trimmed, so a name made only of spaces counts as having no name.
    const QString name = port.objectName().trimmed();
    // For example, an objectName of "  " or "" gives the section "SerialPort", and "Main" gives
    // "Main".
    return name.isEmpty() ? QStringLiteral("SerialPort") : name;
}

} // namespace

void TCustomSerialPort::StoreIniFile(TIniFile& iniFile) const {
    // The section is worked out once. The writer lambdas capture it and iniFile by reference, and
    // both outlive the StoreGroups call.
    const QString section = IniSection(*this);
    StoreGroups(*this, {
                           .text = [&](const QString& key,
                                       const QString& value) { iniFile.WriteString(section, key, value); },
                           .integer = [&](const QString& key,
                                          int value) { iniFile.WriteInteger(section, key, value); },
                       });
}

// Every key is looked up in the section from IniSection, so a component renamed since its settings
// were stored finds none of its keys and keeps all its settings.
void TCustomSerialPort::LoadIniFile(const TIniFile& iniFile) {
    const QString section = IniSection(*this);
    LoadGroups(*this, {
                          .text = [&](const QString& key) -> std::optional<QString> {
                              // The existence check comes first because ReadString would return
                              // its empty default for a missing key. That could not be told apart
                              // from a stored empty text, such as a Port of "".
                              if (!iniFile.ValueExists(section, key)) return std::nullopt;
                              return iniFile.ReadString(section, key, QString());
                          },
                          .integer = [&](const QString& key) -> std::optional<int> {
                              if (!iniFile.ValueExists(section, key)) return std::nullopt;
                              // The integer is read back as text and parsed by ParsedInteger. This
                              // is the same decimal rule LoadRegistry applies.
                              return ParsedInteger(iniFile.ReadString(section, key, QString()));
                          },
                      });
}

// Keys go into whatever group the caller has opened on the settings object; no group is opened
// here. Integers are stored as numbers, not as text.
void TCustomSerialPort::StoreRegistry(QSettings& registry) const {
    StoreGroups(*this,
                {
                    .text = [&](const QString& key, const QString& value) { registry.setValue(key, value); },
                    .integer = [&](const QString& key, int value) { registry.setValue(key, value); },
                });
}

// Uses the QSettings current group, just as StoreRegistry does, so the caller must open the same
// group before loading.
void TCustomSerialPort::LoadRegistry(const QSettings& registry) {
    LoadGroups(*this, {
                          .text = [&](const QString& key) -> std::optional<QString> {
                              if (!registry.contains(key)) return std::nullopt;
                              // toString turns whatever value is stored into its text, which the
                              // text parsers then read.
                              return registry.value(key).toString();
                          },
                          .integer = [&](const QString& key) -> std::optional<int> {
                              if (!registry.contains(key)) return std::nullopt;
                              // A number stored by StoreRegistry becomes decimal text through
                              // toString and is parsed back. A stored value that is not numeric
                              // gives nullopt and leaves its setting alone.
                              return ParsedInteger(registry.value(key).toString());
                          },
                      });
}

} // namespace rudavi
