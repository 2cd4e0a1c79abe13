/*
 * Sets the handset volume with two rows of arrow buttons, reception and transmission. Each click
 * dials its own feature code through the current link at once with kCmdDial. Nothing is gathered
 * for Ok, so Button1 only closes the dialog with reject. The captions come from the language texts
 * at every showing, and the dialog is sized to them.
 */
#include "console/TVolume.h"

#include "config/PabxConfig.h"
#include "console/ConsoleHost.h"
#include "link/PabxCommands.h"
#include "link/PabxLink.h"
#include "widgets/ButtonRow.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// lang-texts: GMss 1, 31..33

namespace rudavi {

namespace {

// Arrow buttons drawn raised at all times, not only under the mouse.
QToolButton* ArrowButton(Qt::ArrowType arrow, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRaise(false);
    return button;
}

} // namespace

TVolume::TVolume(ConsoleHost& host, Texts texts, QWidget* parent)
    : QDialog(parent), host_(host), texts_(std::move(texts)) {
    setObjectName(QStringLiteral("Volume"));
    Label1 = new QLabel(this);
    Label2 = new QLabel(this);
    SpeedButton1 = ArrowButton(Qt::LeftArrow, this);
    SpeedButton2 = ArrowButton(Qt::RightArrow, this);
    // In the second row SpeedButton10 is the left arrow and SpeedButton9 the right, so the order
    // of the names does not follow the layout.
    SpeedButton10 = ArrowButton(Qt::LeftArrow, this);
    SpeedButton9 = ArrowButton(Qt::RightArrow, this);
    Button1 = new QPushButton(this);
    Button1->setDefault(true);
    // Left and right of the first row dial "10" and "11", and those of the second row dial "12"
    // and "13".
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SendVolumeCode("10"); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SendVolumeCode("11"); });
    connect(SpeedButton10, &QToolButton::clicked, this, [this] { SendVolumeCode("12"); });
    connect(SpeedButton9, &QToolButton::clicked, this, [this] { SendVolumeCode("13"); });
    connect(Button1, &QPushButton::clicked, this, [this] { reject(); });

    auto* rows = new QGridLayout;
    rows->addWidget(Label1, 0, 0);
    rows->addWidget(SpeedButton1, 0, 1);
    rows->addWidget(SpeedButton2, 0, 2);
    rows->addWidget(Label2, 1, 0);
    rows->addWidget(SpeedButton10, 1, 1);
    rows->addWidget(SpeedButton9, 1, 2);
    // Only the label column stretches, so the arrows keep their natural width when the dialog
    // widens.
    rows->setColumnStretch(0, 1);
    auto* buttons = ButtonRow({Button1});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rows);
    layout->addLayout(buttons);
}

TVolume::~TVolume() = default;

void TVolume::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TVolume::FormShow() {
    setWindowTitle(texts_(31, LangSection::GMss));
    Label1->setText(texts_(32, LangSection::GMss));
    Label2->setText(texts_(33, LangSection::GMss));
    Button1->setText(texts_(1, LangSection::GMss));
    adjustSize();
}

void TVolume::SendVolumeCode(const char* code) {
    // PackDigits is called with true, the flag the header names as renumbering the first digit;
    // each click sends one frame and the dialog stays open.
    SendToPabx(host_.CurrentLink(), kCmdDial, host_.Config().PackDigits(QString::fromLatin1(code), true));
}

} // namespace rudavi
