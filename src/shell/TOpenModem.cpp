#include "shell/TOpenModem.h"

#include <QLabel>
#include <QVBoxLayout>

namespace rudavi {

TOpenModem::TOpenModem(const QString& text, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("OpenModem"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(424, 47);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QLabel(text, this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    Panel1->setAlignment(Qt::AlignCenter);
    layout->addWidget(Panel1);
}

} // namespace rudavi
