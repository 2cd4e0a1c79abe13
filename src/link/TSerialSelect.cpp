/*
 * SetSerialProperty fills items_ for one property, and SetSerialPort and PortDestroyed return the
 * index the list should show. IndexForPortValue turns the linked port's current value into text
 * with ValueText and looks it up with IndexForText. TextChosen parses a chosen text back into the
 * matching stored value and, with AutoApply, sets it on the port. The port is only reached through
 * SerialPort(), which turns null once the QPointer guard clears.
 */
#include "link/TSerialSelect.h"

#include "link/EnumSerialPorts.h"
#include "link/SerialPortTexts.h"
#include "link/TCustomSerialPort.h"

namespace rudavi {

// The default lister calls EnumSerialPorts on every refill, so the port list holds the ports
// present when the property is set.
TSerialSelect::TSerialSelect()
    : portLister_([] {
          QStringList ports;
          EnumSerialPorts(ports);
          return ports;
      }) {}

QStringList TSerialSelect::ItemTexts(TSerialProperty property, const PortLister& portLister) {
    switch (property) {
    case cpPort:
        // An empty lister yields an empty list instead of calling an empty std::function, which
        // would throw.
        return portLister ? portLister() : QStringList();
    case cpBaudRate:
        return BaudRateTexts();
    case cpDataBits:
        return DataBitsTexts();
    case cpStopBits:
        return StopBitsTexts();
    case cpParity:
        return ParityTexts();
    case cpFlowControl:
        return FlowControlTexts();
    case cpNone:
        break;
    }
    return {};
}

int TSerialSelect::SetSerialProperty(TSerialProperty property) {
    property_ = property;
    items_ = ItemTexts(property, portLister_);
    // A port value that matches no item, or an empty port name, falls back to item 0.
    if (items_.isEmpty()) return -1;
    if (SerialPort()) {
        const int index = IndexForPortValue();
        if (index >= 0) return index;
    }
    return 0;
}

int TSerialSelect::SetSerialPort(TCustomSerialPort* port) {
    // Linking the port that is already linked returns -1 without reading its value again.
    if (port == SerialPort()) return -1;
    port_ = port;
    // The guard watches the same object as a QObject, so SerialPort() sees its destruction while
    // port_ keeps the typed pointer.
    portGuard_ = port;
    return port ? IndexForPortValue() : -1;
}

int TSerialSelect::PortDestroyed() {
    port_ = nullptr;
    portGuard_ = nullptr;
    return items_.isEmpty() ? -1 : 0;
}

int TSerialSelect::IndexForPortValue() {
    TCustomSerialPort* port = SerialPort();
    if (!port || property_ == cpNone) return -1;
    return IndexForText(ValueText(*port));
}

// For example, items {"ttyS0"} with text "TTYS0" give 0 through the case-insensitive pass; for
// cpPort, text "ttyUSB1" is appended and gives 1.
int TSerialSelect::IndexForText(const QString& text) {
    int index = items_.indexOf(text);
    if (index >= 0) return index;
    for (int i = 0; i < items_.size(); ++i)
        if (items_[i].compare(text, Qt::CaseInsensitive) == 0) return i;
    if (property_ == cpPort && !text.isEmpty()) {
        items_ << text;
        return static_cast<int>(items_.size()) - 1;
    }
    return -1;
}

QString TSerialSelect::ValueText(const TCustomSerialPort& port) const {
    switch (property_) {
    case cpPort:
        return port.Port();
    case cpBaudRate:
        return BaudRateToStr(port.BaudRate());
    case cpDataBits:
        return DataBitsToStr(port.DataBits());
    case cpStopBits:
        return StopBitsToStr(port.StopBits());
    case cpParity:
        return ParityToStr(port.Parity().Bits());
    case cpFlowControl:
        return FlowControlToStr(port.FlowControl().FlowControl());
    case cpNone:
        break;
    }
    return {};
}

// The value is stored even with no port linked or AutoApply off, so the getters report the last
// choice; cpNone returns before any port is touched.
void TSerialSelect::TextChosen(const QString& text) {
    switch (property_) {
    case cpPort:
        portName_ = text;
        break;
    case cpBaudRate:
        baudRate_ = StrToBaudRate(text);
        break;
    case cpDataBits:
        dataBits_ = StrToDataBits(text);
        break;
    case cpStopBits:
        stopBits_ = StrToStopBits(text);
        break;
    case cpParity:
        parity_ = StrToParity(text);
        break;
    case cpFlowControl:
        flowControl_ = StrToFlowControl(text);
        break;
    case cpNone:
        return;
    }
    TCustomSerialPort* port = SerialPort();
    if (!autoApply_ || !port) return;
    switch (property_) {
    case cpPort:
        port->SetPort(portName_);
        break;
    case cpBaudRate:
        port->SetBaudRate(baudRate_);
        break;
    case cpDataBits:
        port->SetDataBits(dataBits_);
        break;
    case cpStopBits:
        port->SetStopBits(stopBits_);
        break;
    case cpParity:
        port->Parity().SetBits(parity_);
        break;
    case cpFlowControl:
        port->FlowControl().SetFlowControl(flowControl_);
        break;
    case cpNone:
        break;
    }
}

} // namespace rudavi
