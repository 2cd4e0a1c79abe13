// The serial port's settings storage without a device: each group of settings written to an INI file
// and to the user's native settings and read back into another port, the keys in their order, and the
// texts that are not recognised when read.
#include "link/SerialPortTexts.h"
#include "link/TSerialPort.h"
#include "settings/TIniFile.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace rudavi {
namespace {

// A port whose settings differ from the defaults in every group.
void SetEveryGroup(TCustomSerialPort& port) {
    // The values are set away from a fresh port's defaults (COM1, 9600 baud, one stop bit, eight
    // data bits, 1024-byte buffers, a read interval of -1 and so on). A group copied in by loading
    // can then be told apart from one left untouched.
    port.SetPort(QStringLiteral("/dev/ttyUSB3"));
    // With brCustom the basic group also writes CustomBaudRate, and the INI test expects
    // BaudRate=Custom followed by CustomBaudRate=31250. A listed speed leaves that key out.
    port.SetBaudRate(brCustom);
    port.SetCustomBaudRate(31250);
    port.SetStopBits(sbTwoStopBits);
    port.SetDataBits(dbSeven);
    // The parity bits belong to the basic group, which is why Basic compares them. Check, Replace
    // and ReplaceChar are set further down and belong to the parity group.
    port.Parity().SetBits(prEven);
    // A carriage return is not printable, so CharToStr writes it as "#13". That is the EventChar
    // text the INI test expects.
    port.SetEventChar('\r');
    port.SetDiscardNull(true);
    port.Parity().SetCheck(true);
    port.Parity().SetReplace(true);
    port.Parity().SetReplaceChar('?');
    port.Buffer().SetOutputSize(2048);
    port.Buffer().SetInputSize(4096);
    port.Timeouts().SetReadInterval(7);
    port.Timeouts().SetReadTotalConstant(70);
    port.Timeouts().SetReadTotalMultiplier(3);
    port.Timeouts().SetWriteTotalConstant(700);
    port.Timeouts().SetWriteTotalMultiplier(5);
    // The flow-control flags are set one by one and match no preset. The derived FlowControl
    // therefore reads as Custom, which is the text written for the basic group's FlowControl key.
    port.FlowControl().SetControlRTS(rtsToggle);
    port.FlowControl().SetControlDTR(dtrEnable);
    port.FlowControl().SetDSRSensitivity(true);
    port.FlowControl().SetOutCTSFlow(true);
    port.FlowControl().SetOutDSRFlow(true);
    port.FlowControl().SetTxContinueOnXoff(true);
    port.FlowControl().SetXonXoffIn(true);
    port.FlowControl().SetXonXoffOut(true);
    // The value 0x93 is above 127, so it is written as "#147". The letter 'A' is printable and is
    // written as itself.
    port.FlowControl().SetXoffChar('\x93');
    port.FlowControl().SetXonChar('A');
}

// The settings of one group as text, to compare two ports group by group.
using GroupText = std::function<QString(const TCustomSerialPort&)>;

// The fields of the group are joined with '|' so that one EXPECT_EQ compares the whole group, and
// a failure prints every field side by side.
QString Basic(const TCustomSerialPort& p) {
    return QStringList{p.Port(),
                       BaudRateToStr(p.BaudRate()),
                       QString::number(p.CustomBaudRate()),
                       StopBitsToStr(p.StopBits()),
                       DataBitsToStr(p.DataBits()),
                       ParityToStr(p.Parity().Bits())}
        .join('|');
}
// Holds the spOthers group: the event character as CharToStr writes it, then the discard-null flag
// as Yes or No.
QString Others(const TCustomSerialPort& p) {
    return CharToStr(p.EventChar()) + '|' + BoolToStr(p.DiscardNull());
}
// Holds the three parity-group fields. The parity bits are compared in Basic instead.
QString ParityGroup(const TCustomSerialPort& p) {
    return BoolToStr(p.Parity().Check()) + '|' + BoolToStr(p.Parity().Replace()) + '|' +
           CharToStr(p.Parity().ReplaceChar());
}
// Gives the output size, then the input size, for example "2048|4096" after SetEveryGroup.
QString BufferGroup(const TCustomSerialPort& p) {
    return QStringLiteral("%1|%2").arg(p.Buffer().OutputSize()).arg(p.Buffer().InputSize());
}
// Gives the five time-out values in the same order as the time-outs group's keys.
QString TimeoutsGroup(const TCustomSerialPort& p) {
    const TSerialTimeouts& t = p.Timeouts();
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(t.ReadInterval())
        .arg(t.ReadTotalConstant())
        .arg(t.ReadTotalMultiplier())
        .arg(t.WriteTotalConstant())
        .arg(t.WriteTotalMultiplier());
}
// Gives the ten flow-control flags and characters in the same order as the group's keys. The
// derived FlowControl preset is not part of this text.
QString FlowGroup(const TCustomSerialPort& p) {
    const TSerialFlowControl& f = p.FlowControl();
    return QStringList{RTSToStr(f.ControlRTS()),  DTRToStr(f.ControlDTR()),  BoolToStr(f.DSRSensitivity()),
                       BoolToStr(f.OutCTSFlow()), BoolToStr(f.OutDSRFlow()), BoolToStr(f.TxContinueOnXoff()),
                       BoolToStr(f.XonXoffIn()),  BoolToStr(f.XonXoffOut()), CharToStr(f.XoffChar()),
                       CharToStr(f.XonChar())}
        .join('|');
}

// Ties one TStoredProp to its comparison text and to its INI keys. The keys are compared as an
// ordered list, so a change in the order in which StoreIniFile writes them fails the test.
struct GroupCase {
    const char* name;
    TStoredProp group;
    GroupText text;
    QStringList keys; // in the order they are written
};

// The round-trip tests walk this table twice. The outer walk picks the group that is stored. The
// inner walk checks every group of the read port against either the written port or a default one.
const GroupCase kGroups[] = {
    {"basic",
     spBasic,
     Basic,
     {"Port", "BaudRate", "CustomBaudRate", "StopBits", "DataBits", "Parity", "FlowControl"}},
    {"others", spOthers, Others, {"EventChar", "DiscardNull"}},
    {"parity", spParity, ParityGroup, {"Parity.Check", "Parity.Replace", "Parity.ReplaceChar"}},
    {"buffer", spBuffer, BufferGroup, {"Buffer.OutputSize", "Buffer.InputSize"}},
    {"time-outs",
     spTimeouts,
     TimeoutsGroup,
     {"Timeouts.ReadInterval", "Timeouts.ReadTotalConstant", "Timeouts.ReadTotalMultiplier",
      "Timeouts.WriteTotalConstant", "Timeouts.WriteTotalMultiplier"}},
    {"flow control",
     spFlowControl,
     FlowGroup,
     {"FlowControl.ControlRTS", "FlowControl.ControlDTR", "FlowControl.DSRSensitivity",
      "FlowControl.OutCTSFlow", "FlowControl.OutDSRFlow", "FlowControl.TxContinueOnXoff",
      "FlowControl.XonXoffIn", "FlowControl.XonXoffOut", "FlowControl.XoffChar", "FlowControl.XonChar"}},
};

// A port that has not been configured stores only spBasic. Any other group must be added with
// SetStoredProps.
TEST(SerialSettingsStorage, AComponentStoresOnlyItsBasicGroupAtFirst) {
    TSerialPort port;
    EXPECT_EQ(port.StoredProps(), TStoredProps{spBasic});
}

// Each group alone: written to the component's section of an INI file under its keys, in order, and read
// back into a port of default settings, which then holds that group and nothing else of the first.
TEST(SerialSettingsStorage, EachGroupRoundTripsThroughAnIniFile) {
    // Each group gets its own temporary folder and file, so no key from an earlier group can show
    // up in ReadSection.
    for (const GroupCase& c : kGroups) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("port.ini"));
        TSerialPort written;
        // The object name becomes the INI section, so the keys are expected under [ComPort1].
        written.setObjectName(QStringLiteral("ComPort1"));
        SetEveryGroup(written);
        // Only this one group is stored, so the section must hold exactly its keys and nothing
        // else.
        written.SetStoredProps({c.group});
        TIniFile ini(path);
        written.StoreIniFile(ini);
        EXPECT_EQ(ini.ReadSection(QStringLiteral("ComPort1")), c.keys);
        // A single section shows that storing writes nowhere but the component's own section.
        EXPECT_EQ(ini.ReadSections(), QStringList{"ComPort1"});

        TSerialPort read;
        read.setObjectName(QStringLiteral("ComPort1"));
        // Is the reference for the groups that are not stored. A default port shows what loading
        // must leave alone.
        const TSerialPort untouched;
        // The reading port must store the same single group. The other groups of the file are
        // absent anyway, so the check below shows that loading changes only this group.
        read.SetStoredProps({c.group});
        read.LoadIniFile(TIniFile(path));
        for (const GroupCase& other : kGroups) {
            // The group under test must equal the written port's. Every other group must still
            // equal the defaults.
            if (other.group == c.group)
                EXPECT_EQ(other.text(read), other.text(written)) << other.name;
            else
                EXPECT_EQ(other.text(read), other.text(untouched)) << other.name;
        }
    }
}

// A component without a name keeps its settings in a section of its own name, never in "[]".
TEST(SerialSettingsStorage, AComponentWithoutANameUsesTheSectionSerialPort) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("port.ini"));
    TSerialPort written;
    SetEveryGroup(written);
    // The port has no object name, so storing has to pick a section name by itself.
    written.SetStoredProps({spBasic});
    {
        // The block ends the TIniFile's life before QFile reads the same path as raw bytes.
        TIniFile ini(path);
        written.StoreIniFile(ini);
        // An unnamed component is stored under the section "SerialPort".
        EXPECT_EQ(ini.ReadSections(), QStringList{"SerialPort"});
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // "[]" would be the header of a section with an empty name. The raw bytes are checked directly
    // rather than through ReadSections.
    EXPECT_FALSE(bytes.contains("[]")) << bytes.constData();
    EXPECT_TRUE(bytes.startsWith("[SerialPort]")) << bytes.constData();

    // The reading port is also unnamed, so it looks in the same "SerialPort" section.
    TSerialPort read;
    read.SetStoredProps({spBasic});
    read.LoadIniFile(TIniFile(path));
    EXPECT_EQ(read.Port(), written.Port());
    EXPECT_EQ(read.BaudRate(), written.BaudRate());
}

TEST(SerialSettingsStorage, TheBasicGroupIsWrittenAsTheseTexts) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("port.ini"));
    TSerialPort port;
    port.setObjectName(QStringLiteral("ComPort1"));
    SetEveryGroup(port);
    // Three groups are stored. The expected text then shows their order: the basic keys, the
    // others keys, and then the flow-control keys, one after another.
    port.SetStoredProps({spBasic, spOthers, spFlowControl});
    {
        TIniFile ini(path);
        port.StoreIniFile(ini);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The one contiguous string checks both the texts and the order. For example, sbTwoStopBits is
    // written as "2", prEven as "Even" and a discard-null of true as "Yes".
    EXPECT_TRUE(text.contains("Port=/dev/ttyUSB3\nBaudRate=Custom\nCustomBaudRate=31250\nStopBits=2\n"
                              "DataBits=7\nParity=Even\nFlowControl=Custom\nEventChar=#13\nDiscardNull=Yes\n"
                              "FlowControl.ControlRTS=Toggle\nFlowControl.ControlDTR=Enable\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("FlowControl.XoffChar=#147\nFlowControl.XonChar=A")) << text.toStdString();
    // A speed from the list writes no custom speed.
    port.SetBaudRate(br38400);
    // A second file is used, so the CustomBaudRate key written by the first store cannot linger in
    // it.
    TIniFile again(dir.filePath(QStringLiteral("listed.ini")));
    port.StoreIniFile(again);
    EXPECT_FALSE(again.ValueExists(QStringLiteral("ComPort1"), QStringLiteral("CustomBaudRate")));
    // A listed speed is written as its number, not as its enumerator's name.
    EXPECT_EQ(again.ReadString(QStringLiteral("ComPort1"), QStringLiteral("BaudRate"), {}), "38400");
}

// Each group alone through the user's native settings, the counterpart of the registry.
TEST(SerialSettingsStorage, EachGroupRoundTripsThroughTheNativeSettings) {
    QTemporaryDir dir;
    // Native user-scope settings are sent into the temporary folder. The later assertion on
    // fileName confirms that the file lives there and not in the user's own settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    for (const GroupCase& c : kGroups) {
        SCOPED_TRACE(c.name);
        TSerialPort written;
        SetEveryGroup(written);
        written.SetStoredProps({c.group});
        {
            // QSettings writes pending changes when it is destroyed. The block ends before the
            // second QSettings opens, so that object reads what was stored.
            QSettings registry(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Viduzuvu"),
                               QStringLiteral("Rudavi"));
            // An empty key removes every key of the current group. At the top level this clears
            // whatever an earlier group's round trip left behind.
            registry.remove(QString());
            // StoreRegistry writes into whatever group is current, so the keys land under ComPort1
            // even though the port has no object name.
            registry.beginGroup(QStringLiteral("ComPort1"));
            written.StoreRegistry(registry);
            // Only the number of child keys is compared here, not their names or their order.
            EXPECT_EQ(registry.childKeys().size(), c.keys.size());
            registry.endGroup();
        }
        QSettings registry(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Viduzuvu"),
                           QStringLiteral("Rudavi"));
        ASSERT_TRUE(registry.fileName().startsWith(dir.path())) << registry.fileName().toStdString();
        // The reading side must enter the same group before LoadRegistry, because the keys sit
        // under ComPort1.
        registry.beginGroup(QStringLiteral("ComPort1"));
        TSerialPort read;
        const TSerialPort untouched;
        read.SetStoredProps({c.group});
        read.LoadRegistry(registry);
        for (const GroupCase& other : kGroups) {
            if (other.group == c.group)
                EXPECT_EQ(other.text(read), other.text(written)) << other.name;
            else
                EXPECT_EQ(other.text(read), other.text(untouched)) << other.name;
        }
    }
}

// Texts read back: case is ignored, and a text that is not recognised gives the value noted.
TEST(SerialSettingsStorage, TextsThatAreNotRecognisedGiveTheirNotedValues) {
    // Each row writes one key with one text and reads one setting back as text. The result is
    // compared with the value that text must give.
    struct Row {
        const char* key;
        const char* text;
        GroupText read;
        const char* expected;
    };
    const auto baud = [](const TCustomSerialPort& p) { return BaudRateToStr(p.BaudRate()); };
    const auto stop = [](const TCustomSerialPort& p) { return StopBitsToStr(p.StopBits()); };
    const auto data = [](const TCustomSerialPort& p) { return DataBitsToStr(p.DataBits()); };
    const auto parity = [](const TCustomSerialPort& p) { return ParityToStr(p.Parity().Bits()); };
    const auto flow = [](const TCustomSerialPort& p) {
        return FlowControlToStr(p.FlowControl().FlowControl());
    };
    const auto dtr = [](const TCustomSerialPort& p) { return DTRToStr(p.FlowControl().ControlDTR()); };
    const auto rts = [](const TCustomSerialPort& p) { return RTSToStr(p.FlowControl().ControlRTS()); };
    const auto discard = [](const TCustomSerialPort& p) { return BoolToStr(p.DiscardNull()); };
    // The cast to uint8_t keeps the number between 0 and 255 whether char is signed or not. For
    // example, "Z" gives 90 and an empty text gives 0.
    const auto event = [](const TCustomSerialPort& p) { return QString::number(uint8_t(p.EventChar())); };
    // Each fallback differs from the value the port holds before loading. For example, "fast"
    // gives 9600 while the port is at 57600, "3" gives one stop bit instead of two, and "on" gives
    // Disable instead of Enable. This shows that an unrecognised text replaces the setting rather
    // than keeping it.
    const Row rows[] = {
        {"BaudRate", "fast", baud, "9600"},
        {"BaudRate", "CUSTOM", baud, "Custom"},
        {"StopBits", "3", stop, "1"},
        {"StopBits", "1.5", stop, "1.5"},
        {"DataBits", "9", data, "8"},
        {"Parity", "sPaCe", parity, "Space"},
        {"Parity", "both", parity, "None"},
        {"FlowControl", "hardware", flow, "Hardware"},
        {"FlowControl", "xyz", flow, "Custom"},
        {"FlowControl.ControlDTR", "on", dtr, "Disable"},
        {"FlowControl.ControlDTR", "HANDSHAKE", dtr, "Handshake"},
        {"FlowControl.ControlRTS", "toggle", rts, "Toggle"},
        {"FlowControl.ControlRTS", "always", rts, "Disable"},
        {"DiscardNull", "yEs", discard, "Yes"},
        {"DiscardNull", "true", discard, "No"},
        {"EventChar", "#13", event, "13"},
        {"EventChar", "Z", event, "90"},
        {"EventChar", "", event, "0"},
    };
    QTemporaryDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.key) + "=" + row.text);
        const QString path = dir.filePath(QStringLiteral("read.ini"));
        // The file is removed so that each row's file holds only that row's key.
        QFile::remove(path);
        TIniFile ini(path);
        // Only one key is written, so every other setting stays at the value set below, and the
        // row's reader sees just the effect of its own text.
        ini.WriteString(QStringLiteral("ComPort1"), QString::fromLatin1(row.key),
                        QString::fromLatin1(row.text));
        TSerialPort port;
        port.setObjectName(QStringLiteral("ComPort1"));
        // Settings other than the defaults, so that a noted value shows.
        port.SetBaudRate(br57600);
        port.SetStopBits(sbTwoStopBits);
        port.SetDataBits(dbFive);
        port.Parity().SetBits(prOdd);
        port.FlowControl().SetControlDTR(dtrEnable);
        port.FlowControl().SetControlRTS(rtsEnable);
        port.SetDiscardNull(true);
        port.SetEventChar('x');
        // These three groups contain every key that the rows write, so each row's key is actually
        // read.
        port.SetStoredProps({spBasic, spOthers, spFlowControl});
        port.LoadIniFile(TIniFile(path));
        EXPECT_EQ(row.read(port), QString::fromLatin1(row.expected));
    }
}

// A key that is not there leaves its setting as it is.
TEST(SerialSettingsStorage, AKeyThatIsNotThereLeavesItsSetting) {
    QTemporaryDir dir;
    TSerialPort port;
    port.setObjectName(QStringLiteral("ComPort1"));
    SetEveryGroup(port);
    // The basic text is taken before loading, so it can be compared after loading from a file that
    // does not exist.
    const QString basic = Basic(port);
    // All six groups are stored, so every key is looked up and none of them is found.
    port.SetStoredProps({spBasic, spOthers, spParity, spBuffer, spTimeouts, spFlowControl});
    port.LoadIniFile(TIniFile(dir.filePath(QStringLiteral("missing.ini"))));
    EXPECT_EQ(Basic(port), basic);
    // A literal is compared rather than a copy taken before loading. The sizes must still be the
    // ones SetEveryGroup set.
    EXPECT_EQ(BufferGroup(port), "2048|4096");
}

} // namespace
} // namespace rudavi
