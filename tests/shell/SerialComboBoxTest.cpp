// The port-selection combo box as the settings dialog uses it: list, text in and out, user choice.
#include "link/TSerialPort.h"
#include "shell/TSerialComboBox.h"

#include <gtest/gtest.h>

#include <memory>

namespace rudavi {
namespace {

QStringList ItemsOf(const QComboBox& box) {
    QStringList items;
    for (int i = 0; i < box.count(); ++i) items << box.itemText(i);
    return items;
}

TEST(SerialComboBox, PortListKeepsAStoredPortThatIsNotPresent) {
    TSerialComboBox box;
    EXPECT_FALSE(box.isEditable());
    box.SetPortLister([] { return QStringList{"/dev/ttyS0", "/dev/ttyUSB0"}; });
    box.SetSerialProperty(cpPort);
    EXPECT_EQ(box.Text(), "/dev/ttyS0");

    box.SetText("/dev/ttyUSB0");
    EXPECT_EQ(box.Text(), "/dev/ttyUSB0");

    box.SetText("/dev/ttyACM7"); // unplugged now: it stays the choice
    EXPECT_EQ(box.Text(), "/dev/ttyACM7");
    EXPECT_EQ(ItemsOf(box), (QStringList{"/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyACM7"}));
}

TEST(SerialComboBox, WithoutSerialPortsTheListAndTextAreEmpty) {
    TSerialComboBox box;
    box.SetPortLister([] { return QStringList{}; });
    box.SetSerialProperty(cpPort);
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(box.Text(), "");
}

TEST(SerialComboBox, SpeedListIgnoresTextsItDoesNotHold) {
    TSerialComboBox box;
    box.SetSerialProperty(cpBaudRate);
    EXPECT_EQ(box.count(), 16);
    box.SetText("38400");
    EXPECT_EQ(box.Text(), "38400");
    box.SetText("31250");
    EXPECT_EQ(box.Text(), "38400");
}

TEST(SerialComboBox, AUserChoiceIsAppliedToTheLinkedPortAndAnnounced) {
    TSerialPort port;
    port.SetBaudRate(br38400);
    TSerialComboBox box;
    box.SetSerialProperty(cpBaudRate);
    box.SetSerialPort(&port);
    EXPECT_EQ(box.Text(), "38400");
    box.SetAutoApply(true);

    int changes = 0;
    QObject::connect(&box, &TSerialComboBox::Change, [&] { ++changes; });
    const int index = box.findText("115200");
    box.setCurrentIndex(index);
    emit box.activated(index); // what a click on the item does
    EXPECT_EQ(port.BaudRate(), br115200);
    EXPECT_EQ(changes, 1);

    box.SetText("9600"); // set by the program: no user change
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(port.BaudRate(), br115200);
}

TEST(SerialComboBox, ADestroyedPortLeavesTheFirstItemSelected) {
    auto port = std::make_unique<TSerialPort>();
    port->SetStopBits(sbTwoStopBits);
    TSerialComboBox box;
    box.SetSerialPort(port.get());
    box.SetSerialProperty(cpStopBits);
    EXPECT_EQ(box.Text(), "2");
    port.reset();
    EXPECT_EQ(box.SerialPort(), nullptr);
    EXPECT_EQ(box.Text(), "1");
}

} // namespace
} // namespace rudavi
