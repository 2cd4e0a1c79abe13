#include "shell/TSerialComboBox.h"

#include "link/TCustomSerialPort.h"

#include <QSignalBlocker>

namespace rudavi {

TSerialComboBox::TSerialComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    connect(this, qOverload<int>(&QComboBox::activated), this, &TSerialComboBox::UserChose);
}

void TSerialComboBox::ShowItems(int selected) {
    const QSignalBlocker quiet(this);
    clear();
    addItems(select_.Items());
    setCurrentIndex(selected);
}

void TSerialComboBox::SetSerialProperty(TSerialProperty property) {
    ShowItems(select_.SetSerialProperty(property));
}

void TSerialComboBox::SetSerialPort(TCustomSerialPort* port) {
    TCustomSerialPort* previous = select_.SerialPort();
    if (port == previous) return;
    if (previous) disconnect(previous, &QObject::destroyed, this, nullptr);
    const int selected = select_.SetSerialPort(port);
    if (port) {
        connect(port, &QObject::destroyed, this, [this] {
            const int first = select_.PortDestroyed();
            if (first >= 0) setCurrentIndex(first);
        });
    }
    if (selected >= 0) {
        if (select_.Items().size() != count())
            ShowItems(selected); // the port's name was added to the list
        else
            setCurrentIndex(selected);
    }
}

QString TSerialComboBox::Text() const {
    return currentIndex() >= 0 ? itemText(currentIndex()) : QString();
}

void TSerialComboBox::SetText(const QString& text) {
    const int index = select_.IndexForText(text);
    if (index < 0) return;
    if (index >= count())
        ShowItems(index);
    else
        setCurrentIndex(index);
}

void TSerialComboBox::UserChose(int index) {
    if (index < 0) return;
    select_.TextChosen(itemText(index));
    emit Change();
}

} // namespace rudavi
