// The port-selection combo box as the settings dialog uses it: list, text in and out, user choice.
#include "link/TSerialPort.h"
#include "shell/TSerialComboBox.h"

#include <gtest/gtest.h>

#include <memory>

namespace rudavi {
namespace {

// Collects every item text in list order, so a test can compare the whole list in one expectation;
// an empty box gives an empty list.
QStringList ItemsOf(const QComboBox& box) {
    QStringList items;
    for (int i = 0; i < box.count(); ++i) items << box.itemText(i);
    return items;
}

// Once the lister is set and the box becomes a port list, it offers exactly the lister's ports and
// takes the first, "/dev/ttyS0", since nothing was chosen yet. A text the list lacks is appended
// as a third item and becomes the choice, so a stored port is not lost while its device is absent.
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

TEST(SerialComboBox, AnAdapterIsListedByItsReadableNameAndKeptByItsPath) {
    // A by-id path is listed under a name built from it, here "FTDI FT232R USB UART A50285BI".
    // Text(), the box's tooltip and the item's tooltip still give the full path, which is what the
    // settings keep.
    const QString adapter = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
    TSerialComboBox box;
    box.resize(137, 23);
    box.SetPortLister([&] { return QStringList{adapter, "/dev/ttyS0"}; });
    box.SetSerialProperty(cpPort);
    EXPECT_EQ(ItemsOf(box), (QStringList{"FTDI FT232R USB UART A50285BI", "/dev/ttyS0"}));
    EXPECT_EQ(box.Text(), adapter);
    EXPECT_EQ(box.toolTip(), adapter);
    EXPECT_EQ(box.itemData(0, Qt::ToolTipRole).toString(), adapter);

    box.SetText("/dev/ttyS0");
    EXPECT_EQ(box.Text(), "/dev/ttyS0");
    // A port whose shown name is its own path needs no tooltip, so the tooltip is cleared rather
    // than left with the adapter's path.
    EXPECT_EQ(box.toolTip(), ""); // the name shown is the path
    box.SetText(adapter);
    EXPECT_EQ(box.currentIndex(), 0);

    // The user's choice is the path too.
    QStringList chosen;
    // Connected only after the program's own SetText calls, so the list holds just the two user
    // choices made below.
    QObject::connect(&box, &TSerialComboBox::Change, [&] { chosen << box.Text(); });
    box.setCurrentIndex(1);
    // Setting the index and then emitting activated reproduces a click on an item; Change carries
    // the path, never the shown name.
    emit box.activated(1);
    box.setCurrentIndex(0);
    emit box.activated(0);
    EXPECT_EQ(chosen, (QStringList{"/dev/ttyS0", adapter}));
    // Select() yields a port named by the chosen path.
    EXPECT_EQ(box.Select().PortName(), adapter);

    // A stored adapter that is unplugged now is kept and shown the same way.
    const QString other = "/dev/serial/by-id/usb-Prolific_PL2303-if00-port0";
    box.SetText(other);
    EXPECT_EQ(box.Text(), other);
    EXPECT_EQ(box.currentText(), "Prolific PL2303");
}

// No ports gives no items and an empty Text(); nothing is put in their place.
TEST(SerialComboBox, WithoutSerialPortsTheListAndTextAreEmpty) {
    TSerialComboBox box;
    box.SetPortLister([] { return QStringList{}; });
    box.SetSerialProperty(cpPort);
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(box.Text(), "");
}

// The speed list holds a fixed set of 16 rates. A text outside it, such as 31250, leaves the
// earlier choice 38400 in place, unlike the port list, which appends unknown texts.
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
    // With a linked port, the box takes its first text from that port: br38400 shows as "38400".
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

// The port is linked before the property is chosen, and the box still reads "2" from it.
// Destroying the port unlinks it, SerialPort() becomes null, and the box falls back to its first
// item, "1".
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
