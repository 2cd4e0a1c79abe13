/*
 * Builds the recall dialog with four stacked buttons, and sets their captions each time it is
 * shown. Each of the first three buttons passes a command and its data to QueueAndRelease.
 * QueueAndRelease queues that command, then a hook command carrying 0, marks the hook state as 0
 * and accepts the dialog. The fourth button only rejects.
 */
#include "console/TRechama.h"

#include "config/PabxConfig.h"
#include "console/ConsoleHost.h"
#include "console/FacilityCodes.h"
#include "console/FacilityQueue.h"
#include "link/PabxCommands.h"

#include <QPushButton>
#include <QVBoxLayout>

// lang-texts: Facilidades 87..90, GMss 2

namespace rudavi {

namespace {
// Command 34's data byte that releases the operator's line.
constexpr char kReleaseLine = 0;
} // namespace

TRechama::TRechama(ConsoleHost& host, QueueSource queue, Texts texts, QWidget* parent)
    : QDialog(parent), host_(host), queue_(std::move(queue)), texts_(std::move(texts)) {
    setObjectName(QStringLiteral("Rechama"));
    Button1 = new QPushButton(this);
    Button2 = new QPushButton(this);
    Button3 = new QPushButton(this);
    Button4 = new QPushButton(this);
    // As the default button, Cancel is what Enter triggers, so Enter never sends a command.
    Button4->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { reject(); });

    auto* layout = new QVBoxLayout(this);
    for (QPushButton* button : {Button1, Button2, Button3, Button4}) layout->addWidget(button);
}

TRechama::~TRechama() = default;

void TRechama::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TRechama::FormShow() {
    setWindowTitle(texts_(87, LangSection::Facilidades));
    Button1->setText(texts_(88, LangSection::Facilidades));
    Button2->setText(texts_(89, LangSection::Facilidades));
    Button3->setText(texts_(90, LangSection::Facilidades));
    Button4->setText(texts_(2, LangSection::GMss));
    adjustSize();
}

void TRechama::Button1Click() {
    // "6" is packed as dial digits; Button3 packs "666" the same way.
    QueueAndRelease(kCmdDial, host_.Config().PackDigits(QStringLiteral("6"), true));
}

void TRechama::Button3Click() {
    QueueAndRelease(kCmdDial, host_.Config().PackDigits(QStringLiteral("666"), true));
}

void TRechama::Button2Click() {
    // The data is a single byte: the recall sub-code.
    QueueAndRelease(kCmdFacility, QByteArray(1, char(kFacilityRecall)));
}

void TRechama::QueueAndRelease(uint8_t command, const QByteArray& data) {
    // The queue is fetched from the source on each action rather than held by the dialog.
    FacilityQueue& queue = queue_();
    queue.QueueFacilityCommand(command, data, 0);
    // The release is queued after the action, so the line is let go only once the flash or recall
    // has been sent.
    queue.QueueFacilityCommand(kCmdHook, QByteArray(1, kReleaseLine), 0);
    // The local hook state changes at once, before the queued commands leave.
    host_.SetHookState(0);
    accept();
}

} // namespace rudavi
