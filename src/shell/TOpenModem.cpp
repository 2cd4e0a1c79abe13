/*
 * Shows a frameless top-level status window with centred text in a sunken panel, and optionally a
 * cancel button under it. The second constructor delegates to the first, then adds the button row
 * and recomputes the fixed size. The window deletes itself when closed.
 */
#include "shell/TOpenModem.h"

#include "widgets/ButtonRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace rudavi {

TOpenModem::TOpenModem(const QString& text, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("OpenModem"));
    // Closing frees the widget, so a holder must not use its pointer after close.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kWidth, kPanelHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QLabel(text, this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    Panel1->setAlignment(Qt::AlignCenter);
    layout->addWidget(Panel1);
}

TOpenModem::TOpenModem(const QString& text, const QString& cancelCaption, std::function<void()> cancel,
                       QWidget* parent)
    : TOpenModem(text, parent) {
    Panel1->setFixedHeight(kPanelHeight);
    Button1 = new QPushButton(cancelCaption, this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // The callback is moved into the slot; when it is empty, a click does nothing.
    connect(Button1, &QPushButton::clicked, this, [cancel = std::move(cancel)] {
        if (cancel) cancel();
    });
    // The cast is valid because the delegated constructor installed a QVBoxLayout.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    QHBoxLayout* row = CentredButtonRow({Button1});
    row->setContentsMargins(6, 0, 6, 6);
    layout->addLayout(row);
    // The panel keeps its height; the button's row is added below it.
    setFixedSize(kWidth, kPanelHeight + layout->spacing() + Button1->sizeHint().height() + 6);
}

} // namespace rudavi
