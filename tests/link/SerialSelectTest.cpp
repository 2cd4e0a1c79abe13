// What the port-selection lists offer and how a chosen text becomes a setting.
#include "link/TSerialPort.h"
#include "link/TSerialSelect.h"

#include <gtest/gtest.h>

#include <memory>

namespace rudavi {
namespace {

// Wraps a fixed list of names in a port lister, so the lists do not depend on the devices the
// machine has; the lambda keeps its own copy of the names, so the lister stays usable after the
// argument is gone.
TSerialSelect::PortLister Ports(QStringList names) {
    return [names] { return names; };
}

// The port list is exactly what the lister returns. The speed list begins with "Custom", so
// "38400" sits at index 10, which a later test relies on.
TEST(SerialSelect, ItemTextsPerProperty) {
    const auto lister = Ports({"/dev/ttyS0", "/dev/ttyUSB0"});
    const struct {
        TSerialProperty property;
        QStringList items;
    } cases[] = {
        {cpNone, {}},
        {cpPort, {"/dev/ttyS0", "/dev/ttyUSB0"}},
        {cpBaudRate,
         {"Custom", "110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "38400", "56000",
          "57600", "115200", "128000", "256000"}},
        {cpDataBits, {"5", "6", "7", "8"}},
        {cpStopBits, {"1", "1.5", "2"}},
        {cpParity, {"None", "Odd", "Even", "Mark", "Space"}},
        {cpFlowControl, {"Hardware", "Software", "None", "Custom"}},
    };
    // Streaming the property number identifies which case failed.
    for (const auto& c : cases)
        EXPECT_EQ(TSerialSelect::ItemTexts(c.property, lister), c.items) << int(c.property);
}

// Texts are matched without regard to case ("custom", "SPACE", "hardware"). An unknown text falls
// back to a fixed value: 9600, eight data bits, one stop bit, no parity, or custom flow control.
TEST(SerialSelect, ChoosingTextsGivesValuesWithTheSettledFallbacks) {
    struct Case {
        const char* name;
        TSerialProperty property;
        QString text;
        std::function<bool(const TSerialSelect&)> check;
    };
    const Case cases[] = {
        {"speed", cpBaudRate, "57600", [](auto& s) { return s.BaudRate() == br57600; }},
        {"speed in other case", cpBaudRate, "custom", [](auto& s) { return s.BaudRate() == brCustom; }},
        {"unknown speed", cpBaudRate, "31250", [](auto& s) { return s.BaudRate() == br9600; }},
        {"data bits", cpDataBits, "6", [](auto& s) { return s.DataBits() == dbSix; }},
        {"unknown data bits", cpDataBits, "x", [](auto& s) { return s.DataBits() == dbEight; }},
        {"stop bits", cpStopBits, "1.5", [](auto& s) { return s.StopBits() == sbOne5StopBits; }},
        {"unknown stop bits", cpStopBits, "3", [](auto& s) { return s.StopBits() == sbOneStopBit; }},
        {"parity", cpParity, "SPACE", [](auto& s) { return s.Parity() == prSpace; }},
        {"unknown parity", cpParity, "x", [](auto& s) { return s.Parity() == prNone; }},
        {"flow", cpFlowControl, "hardware", [](auto& s) { return s.FlowControl() == fcHardware; }},
        {"unknown flow", cpFlowControl, "x", [](auto& s) { return s.FlowControl() == fcCustom; }},
        {"port", cpPort, "/dev/ttyUSB3", [](auto& s) { return s.PortName() == "/dev/ttyUSB3"; }},
    };
    for (const Case& c : cases) {
        // A new select for each case keeps one case's chosen value from carrying into the next.
        TSerialSelect select;
        // The port case accepts "/dev/ttyUSB3" even though this lister offers no ports, so a port
        // text is not checked against the list.
        select.SetPortLister(Ports({}));
        select.SetSerialProperty(c.property);
        select.TextChosen(c.text);
        EXPECT_TRUE(c.check(select)) << c.name;
    }
}

TEST(SerialSelect, AutoApplySetsTheChosenValueOnTheLinkedPort) {
    TSerialPort port;
    TSerialSelect select;
    select.SetPortLister(Ports({"/dev/ttyS0", "/dev/ttyS1"}));
    select.SetSerialPort(&port);
    select.SetSerialProperty(cpBaudRate);

    // The port still holds its initial br9600, so choosing a text alone does not reach the port.
    select.TextChosen("19200"); // without AutoApply only the value is kept
    EXPECT_EQ(port.BaudRate(), br9600);

    select.SetAutoApply(true);
    select.TextChosen("19200");
    EXPECT_EQ(port.BaudRate(), br19200);

    const std::pair<TSerialProperty, QString> more[] = {{cpPort, "/dev/ttyS1"},
                                                        {cpDataBits, "7"},
                                                        {cpStopBits, "2"},
                                                        {cpParity, "Odd"},
                                                        {cpFlowControl, "Software"}};
    // AutoApply stays on while the property changes, so each chosen text is applied to its own
    // setting on the linked port.
    for (const auto& [property, text] : more) {
        select.SetSerialProperty(property);
        select.TextChosen(text);
    }
    EXPECT_EQ(port.Port(), "/dev/ttyS1");
    EXPECT_EQ(port.DataBits(), dbSeven);
    EXPECT_EQ(port.StopBits(), sbTwoStopBits);
    EXPECT_EQ(port.Parity().Bits(), prOdd);
    EXPECT_EQ(port.FlowControl().FlowControl(), fcSoftware);
}

TEST(SerialSelect, ALinkedPortSelectsTheItemShowingItsValue) {
    TSerialPort port;
    port.SetBaudRate(br38400);
    TSerialSelect select;
    select.SetSerialPort(&port);
    // The returned index is the item showing the port's value: br38400 is "38400" at index 10 of
    // the speed list, and eight data bits is "8" at index 3 of "5", "6", "7", "8".
    EXPECT_EQ(select.SetSerialProperty(cpBaudRate), 10); // "38400"
    select.SetSerialProperty(cpNone);
    EXPECT_EQ(select.SetSerialProperty(cpDataBits), 3); // "8"

    TSerialSelect unlinked;
    EXPECT_EQ(unlinked.SetSerialProperty(cpParity), 0); // no port: the first item
}

TEST(SerialSelect, APortNameNotPresentStaysSelectable) {
    TSerialSelect select;
    select.SetPortLister(Ports({"/dev/ttyS0", "/dev/ttyUSB0"}));
    select.SetSerialProperty(cpPort);
    // On the port list an unknown text is appended at the end. With two ports, "COM1" becomes
    // index 2, and a second lookup finds that entry instead of adding another.
    EXPECT_EQ(select.IndexForText("/dev/ttyUSB0"), 1);
    // The stored "COM1" of an older installation, or an adapter that is unplugged now.
    EXPECT_EQ(select.IndexForText("COM1"), 2);
    EXPECT_EQ(select.Items(), (QStringList{"/dev/ttyS0", "/dev/ttyUSB0", "COM1"}));
    EXPECT_EQ(select.IndexForText("COM1"), 2); // added once

    // On the other lists an unknown text selects nothing.
    select.SetSerialProperty(cpBaudRate);
    // The speed list gains nothing from an unknown text, while "custom" still matches "Custom" at
    // index 0.
    EXPECT_EQ(select.IndexForText("31250"), -1);
    EXPECT_EQ(select.IndexForText("custom"), 0);
}

TEST(SerialSelect, APortListWithoutPortsIsEmpty) {
    TSerialSelect select;
    select.SetPortLister(Ports({}));
    // With no ports there is no item to select, so the result is -1.
    EXPECT_EQ(select.SetSerialProperty(cpPort), -1);
    EXPECT_TRUE(select.Items().isEmpty());
}

TEST(SerialSelect, TheLinkClearsItselfWhenThePortIsDestroyed) {
    auto port = std::make_unique<TSerialPort>();
    TSerialSelect select;
    select.SetSerialProperty(cpStopBits);
    select.SetSerialPort(port.get());
    port.reset();
    // Destroying the port clears the select's pointer to it, so the select holds no pointer to a
    // freed object.
    EXPECT_EQ(select.SerialPort(), nullptr);
    EXPECT_EQ(select.PortDestroyed(), 0);
    select.SetAutoApply(true);
    // With no port linked, the chosen value is still kept in the select itself.
    select.TextChosen("2"); // nothing to apply to: no crash
    EXPECT_EQ(select.StopBits(), sbTwoStopBits);
}

} // namespace
} // namespace rudavi
