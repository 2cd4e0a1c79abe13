#pragma once
// What a port-selection list offers and how a chosen text becomes a setting: the model behind the
// settings dialog's port and speed lists (TSerialComboBox). For one property of a serial port it gives
// the item texts (the ports present, or the texts of the speeds, data bits, stop bits, parities or
// flow-control modes), the item that shows a port's current value, and turns a chosen text into the
// property's value, which it can set on a linked port.
//
// A port name that is not present now (a USB adapter unplugged, an old "COM1" setting) is added to the
// port list when it is asked for, so that it stays selected and pressing OK does not silently replace it.
// QtCore only; lives on the UI thread with its list.
#include "link/SerialTypes.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

namespace rudavi {

class TCustomSerialPort;

enum TSerialProperty : uint8_t {
    cpNone,
    cpPort,
    cpBaudRate,
    cpDataBits,
    cpStopBits,
    cpParity,
    cpFlowControl
};

class TSerialSelect {
public:
    using PortLister = std::function<QStringList()>;

    TSerialSelect();

    // Where the port names come from (EnumSerialPorts by default).
    void SetPortLister(PortLister lister) { portLister_ = std::move(lister); }

    // The item texts of a property, in list order.
    static QStringList ItemTexts(TSerialProperty property, const PortLister& portLister);

    TSerialProperty SerialProperty() const { return property_; }
    // Refills the items for the property; returns the item to select: the linked port's value, else
    // item 0, or -1 when the list is empty.
    int SetSerialProperty(TSerialProperty property);

    const QStringList& Items() const { return items_; }

    TCustomSerialPort* SerialPort() const { return portGuard_ ? port_ : nullptr; }
    // Links a port (not owned; the link clears itself when the port is destroyed); returns the item that
    // shows the port's value, or -1 when there is none to select.
    int SetSerialPort(TCustomSerialPort* port);
    // The linked port is gone: returns the item to select (0, or -1 with an empty list).
    int PortDestroyed();

    bool AutoApply() const { return autoApply_; }
    void SetAutoApply(bool value) { autoApply_ = value; }

    // The item equal to `text` (exactly, else ignoring case), or -1. For the port list a name that is not
    // there is added at the end.
    int IndexForText(const QString& text);

    // The user chose `text`: it becomes the property's value and, with AutoApply and a linked port, is
    // set on the port.
    void TextChosen(const QString& text);

    // The text that shows the property's value of `port`.
    QString ValueText(const TCustomSerialPort& port) const;

    // The values last chosen.
    QString PortName() const { return portName_; }
    TBaudRate BaudRate() const { return baudRate_; }
    TDataBits DataBits() const { return dataBits_; }
    TStopBits StopBits() const { return stopBits_; }
    TParityBits Parity() const { return parity_; }
    TFlowControl FlowControl() const { return flowControl_; }

private:
    int IndexForPortValue();

    QString portName_;
    TBaudRate baudRate_ = br9600;
    TDataBits dataBits_ = dbEight;
    TStopBits stopBits_ = sbOneStopBit;
    TParityBits parity_ = prNone;
    TFlowControl flowControl_ = fcNone;
    QStringList items_;
    TSerialProperty property_ = cpNone;
    // The linked port, and a guard that turns null when the port is destroyed.
    TCustomSerialPort* port_ = nullptr;
    QPointer<QObject> portGuard_;
    bool autoApply_ = false;
    PortLister portLister_;
};

} // namespace rudavi
