#pragma once
// A drop-down list that offers the values of one serial-port property: the serial ports present, or the
// speeds, data bits, stop bits, parities or flow-control modes. The settings dialog uses one for the port
// of the exchange link and one for the speed, and reads and writes their text to keep the [Serial]
// settings. What the list holds and how a chosen text is understood is TSerialSelect's (link/).
//
// The port list shows each port by its readable name (an adapter of /dev/serial/by-id by the name
// udev gave it, elided in the middle when the closed list is too narrow, its path in the tooltip); the
// text read and written is always the port's path.
//
// A widget of the UI thread, owned by its dialog. A linked port is not owned; when it is destroyed the
// link clears itself and the first item is selected.
#include "link/TSerialSelect.h"

#include <QComboBox>

namespace rudavi {

class TSerialComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit TSerialComboBox(QWidget* parent = nullptr);

    TSerialProperty SerialProperty() const { return select_.SerialProperty(); }
    // Refills the list; selects the linked port's value, else the first item.
    void SetSerialProperty(TSerialProperty property);

    TCustomSerialPort* SerialPort() const { return select_.SerialPort(); }
    void SetSerialPort(TCustomSerialPort* port);

    bool AutoApply() const { return select_.AutoApply(); }
    void SetAutoApply(bool value) { select_.SetAutoApply(value); }

    // The selected item's value (a port's path, not the name shown); empty when nothing is selected.
    QString Text() const;
    // Selects the item equal to `text`. On the port list a port that is not present now is added and
    // selected (a stored port stays what it was); on the other lists an unknown text changes nothing.
    void SetText(const QString& text);

    // Where the port list comes from (tests; EnumSerialPorts by default).
    void SetPortLister(TSerialSelect::PortLister lister) { select_.SetPortLister(std::move(lister)); }

    const TSerialSelect& Select() const { return select_; }

protected:
    void paintEvent(QPaintEvent* event) override;

signals:
    // The user chose another item (after its value was taken and, with AutoApply, set on the port).
    void Change();

private:
    void ShowItems(int selected);
    void UserChose(int index);
    QString ValueAt(int index) const;
    void ShowCurrentPath();

    TSerialSelect select_;
};

} // namespace rudavi
