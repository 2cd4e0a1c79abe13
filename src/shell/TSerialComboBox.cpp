/*
 * Fills a combo box from a TSerialSelect that holds the list and understands chosen texts. Each
 * item shows a display text and keeps its value in the item data, so a port can show its readable
 * name while Text() and SetText() work with its path. Refills are done with signals blocked, and
 * the tooltip is then updated once. Only a choice made by the user goes back to select_ and emits
 * Change. When a linked port is destroyed, the first item is selected.
 */
#include "shell/TSerialComboBox.h"

#include "link/EnumSerialPorts.h"
#include "link/TCustomSerialPort.h"

#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace rudavi {

TSerialComboBox::TSerialComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    connect(this, qOverload<int>(&QComboBox::activated), this, &TSerialComboBox::UserChose);
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this, &TSerialComboBox::ShowCurrentPath);
}

void TSerialComboBox::ShowItems(int selected) {
    {
        // Without the blocker, clear(), addItem() and setCurrentIndex() would each emit
        // currentIndexChanged while the list is half built; ShowCurrentPath runs once at the end
        // instead.
        const QSignalBlocker quiet(this);
        clear();
        const bool ports = select_.SerialProperty() == cpPort;
        for (const QString& value : select_.Items()) {
            const QString shown = ports ? SerialPortReadableName(value) : value;
            addItem(shown, value);
            // In the open list, an item whose shown name differs from its value gets the value as
            // its own tooltip.
            if (shown != value) setItemData(count() - 1, value, Qt::ToolTipRole);
        }
        setCurrentIndex(selected);
    }
    ShowCurrentPath();
}

QString TSerialComboBox::ValueAt(int index) const {
    // Any index outside the list, including -1 when nothing is selected, gives an empty string.
    return index >= 0 && index < count() ? itemData(index).toString() : QString();
}

void TSerialComboBox::ShowCurrentPath() {
    // The closed list may show a shortened name: the path is under the pointer.
    const int index = currentIndex();
    // For example, an item showing an adapter's name with the value of its path gets that path as
    // the box's tooltip; an item showing its own value clears the tooltip.
    setToolTip(index >= 0 && itemText(index) != ValueAt(index) ? ValueAt(index) : QString());
}

void TSerialComboBox::paintEvent(QPaintEvent*) {
    // As QComboBox paints itself, with a name too long for the box elided in the middle: an adapter's
    // name begins with its maker and ends with its serial number, and both tell adapters apart.
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The text is shortened to the edit field's width less 2 pixels, keeping its start and end and
    // putting the ellipsis in the middle.
    option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideMiddle, field.width() - 2);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void TSerialComboBox::SetSerialProperty(TSerialProperty property) {
    ShowItems(select_.SetSerialProperty(property));
}

void TSerialComboBox::SetSerialPort(TCustomSerialPort* port) {
    TCustomSerialPort* previous = select_.SerialPort();
    if (port == previous) return;
    // The old port's destruction must no longer reset this list.
    if (previous) disconnect(previous, &QObject::destroyed, this, nullptr);
    const int selected = select_.SetSerialPort(port);
    if (port) {
        connect(port, &QObject::destroyed, this, [this] {
            const int first = select_.PortDestroyed();
            // A negative index from PortDestroyed leaves the selection alone; activated is not
            // emitted here, so no Change follows.
            if (first >= 0) setCurrentIndex(first);
        });
    }
    // A negative index keeps the current selection; a list longer than the box means select_ added
    // an item, so the box is refilled.
    if (selected >= 0) {
        if (select_.Items().size() != count())
            ShowItems(selected); // the port's name was added to the list
        else
            setCurrentIndex(selected);
    }
}

QString TSerialComboBox::Text() const {
    return ValueAt(currentIndex());
}

void TSerialComboBox::SetText(const QString& text) {
    const int index = select_.IndexForText(text);
    if (index < 0) return;
    // An index at or past count() is an item select_ has just added, such as a port that is not
    // present, so the list is rebuilt with it selected.
    if (index >= count())
        ShowItems(index);
    else
        setCurrentIndex(index);
}

void TSerialComboBox::UserChose(int index) {
    // activated comes only from the user, so selections made in code never reach
    // select_.TextChosen or emit Change.
    if (index < 0) return;
    select_.TextChosen(ValueAt(index));
    emit Change();
}

} // namespace rudavi
