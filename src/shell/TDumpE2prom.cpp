/*
 * Implements the transfer window as a view that E2promTransfer drives. The constructor builds the
 * widgets and then registers the dialog with the transfer through SetView, and the destructor
 * withdraws it. Each DumpE2promView setter passes its value to one widget. The OK button forwards
 * to the transfer's Button1Click. Cancel, Escape and the close box all go through close(), so
 * closeEvent asks QueryCloseWindow whether the window may actually close.
 */
#include "shell/TDumpE2prom.h"

#include "config/ImageLayout.h"
#include "link/E2promTransfer.h"
#include "widgets/ButtonRow.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace rudavi {

TDumpE2prom::TDumpE2prom(E2promTransfer& transfer, QWidget* parent)
    : QDialog(parent), transfer_(transfer), label1_(new QLabel(this)), gauge_(new QProgressBar(this)),
      animation_(new QProgressBar(this)), button1_(new QPushButton(QStringLiteral("OK"), this)),
      button2_(new QPushButton(this)) {
    setObjectName(QStringLiteral("DumpE2prom"));
    setSizeGripEnabled(false);

    label1_->setObjectName(QStringLiteral("Label1"));
    gauge_->setObjectName(QStringLiteral("CGauge1"));
    // SetGauge expects a byte count from 0 up to the image size, since that is the gauge's whole
    // range.
    gauge_->setRange(0, layout::kImageSize);
    gauge_->setValue(0);
    // The file-copy animation: a busy bar that moves while bytes are on their way.
    animation_->setObjectName(QStringLiteral("Animate1"));
    // A range of 0..0 makes QProgressBar show a moving busy indicator instead of a fill level.
    animation_->setRange(0, 0);
    animation_->setTextVisible(false);
    animation_->setMaximumHeight(12);
    animation_->setVisible(false);
    button1_->setObjectName(QStringLiteral("Button1"));
    button1_->setDefault(true);
    // OK starts disabled and only SetOkEnabled from the transfer turns it on.
    button1_->setEnabled(false);
    connect(button1_, &QPushButton::clicked, this, &TDumpE2prom::Button1Click);
    // The wait on the exchange can be given up at any time, as with the close box.
    button2_->setObjectName(QStringLiteral("Button2"));
    button2_->setAutoDefault(false);
    // Cancel calls close rather than reject, so it passes through closeEvent and the transfer's
    // consent.
    connect(button2_, &QPushButton::clicked, this, &TDumpE2prom::close);

    auto* bevel1 = new QFrame(this);
    bevel1->setFrameShape(QFrame::HLine);
    bevel1->setFrameShadow(QFrame::Sunken);
    auto* bevel2 = new QFrame(this);
    bevel2->setFrameShape(QFrame::HLine);
    bevel2->setFrameShadow(QFrame::Sunken);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(animation_);
    layout->addWidget(bevel1);
    layout->addWidget(label1_);
    layout->addWidget(gauge_);
    layout->addWidget(bevel2);
    layout->addLayout(CentredButtonRow({button1_, button2_}));
    setMinimumWidth(360);

    // Registration comes last, once every widget exists, so calls from the transfer find them
    // built.
    transfer_.SetView(this);
}

TDumpE2prom::~TDumpE2prom() {
    // Once withdrawn, the transfer stops calling into a dialog that is being destroyed.
    transfer_.SetView(nullptr);
}

void TDumpE2prom::SetCaption(const QString& text) {
    setWindowTitle(text);
}

void TDumpE2prom::SetStatus(const QString& text) {
    label1_->setText(text);
}

void TDumpE2prom::SetOkCaption(const QString& text) {
    button1_->setText(text);
}

void TDumpE2prom::SetCancelCaption(const QString& text) {
    button2_->setText(text);
}

void TDumpE2prom::SetOkEnabled(bool enabled) {
    button1_->setEnabled(enabled);
}

void TDumpE2prom::SetCancelEnabled(bool enabled) {
    button2_->setEnabled(enabled);
}

void TDumpE2prom::FocusOk() {
    button1_->setFocus();
}

void TDumpE2prom::SetGauge(int value) {
    gauge_->setValue(value);
}

void TDumpE2prom::SetAnimation(bool running) {
    animation_->setVisible(running);
}

bool TDumpE2prom::IsShown() const {
    return isVisible();
}

void TDumpE2prom::ShowWithModality(Qt::WindowModality modality) {
    // The modality of a window can only change while it is hidden.
    if (isVisible() && windowModality() != modality) hide();
    setWindowModality(modality);
    // show() returns at once, unlike exec(), so ShowModal leaves the caller running while frames
    // arrive through the event loop.
    show();
    raise();
    activateWindow();
}

void TDumpE2prom::ShowModal() {
    ShowWithModality(Qt::ApplicationModal);
}

void TDumpE2prom::ShowModeless() {
    // A window already up keeps its current modality: one shown modal and then asked to be
    // modeless is only raised and stays modal.
    if (isVisible()) {
        raise();
        return;
    }
    ShowWithModality(Qt::NonModal);
}

void TDumpE2prom::HideWindow() {
    hide();
}

void TDumpE2prom::Button1Click() {
    transfer_.Button1Click();
}

void TDumpE2prom::reject() {
    // QDialog::reject would hide the dialog through done() without a close event; going through
    // close() lets the transfer refuse.
    close();
}

void TDumpE2prom::closeEvent(QCloseEvent* event) {
    // An ignored event leaves the window open, for example while a running transfer has not been
    // given up.
    if (transfer_.QueryCloseWindow())
        event->accept();
    else
        event->ignore();
}

} // namespace rudavi
