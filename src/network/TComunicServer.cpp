/*
 * Shows a borderless, non-modal dialog that implements ServerWaitWindow. ShowWaiting shows and
 * raises it without blocking; CloseWaiting and the button both reject it. On each show the window
 * takes its texts from the Texts function, fits its size to them and centres itself on the primary
 * screen's free area.
 */
#include "network/TComunicServer.h"

#include "widgets/ButtonRow.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace rudavi {

TComunicServer::TComunicServer(Texts texts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), texts_(std::move(texts)) {
    setObjectName(QStringLiteral("ComunicServer"));
    // Not modal, so the main window and the event loop keep working while it waits.
    setModal(false);
    // Borderless: the frame the window would otherwise lack is drawn around the panel.
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    Label1 = new QLabel(panel);
    Label1->setAlignment(Qt::AlignCenter);
    Button1 = new QPushButton(panel);
    Button1->setDefault(true);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(24, 16, 24, 12);
    column->setSpacing(12);
    column->addWidget(Label1);
    column->addLayout(CentredButtonRow({Button1}));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    connect(Button1, &QPushButton::clicked, this, &TComunicServer::Button1Click);
}

TComunicServer::~TComunicServer() = default;

// lang-texts: GMss 2, 44
void TComunicServer::FormShow() {
    Label1->setText(texts_(44, LangSection::GMss));
    Button1->setText(texts_(2, LangSection::GMss));
    // The size is fitted to the new texts before centring, so the final size is what gets centred.
    adjustSize();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the window keeps its current place.
    if (!screen) return;
    QRect place = rect();
    place.moveCenter(screen->availableGeometry().center());
    move(place.topLeft());
}

void TComunicServer::showEvent(QShowEvent* event) {
    // Texts and place are set before the base class handles the show.
    FormShow();
    QDialog::showEvent(event);
}

void TComunicServer::Button1Click() {
    reject();
}

void TComunicServer::ShowWaiting() {
    show();
    raise();
}

void TComunicServer::CloseWaiting() {
    // A hidden window is left alone, so a second close raises no second rejection.
    if (isVisible()) reject();
}

} // namespace rudavi
