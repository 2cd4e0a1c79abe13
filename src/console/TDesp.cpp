/*
 * The constructor seeds the time field and wires Ok and Cancel; each showing refills the four kind
 * captions and selects the first, so "off" is chosen every time the dialog opens. Ok takes the
 * selected index as the kind, checks the time only when the kind needs one, and queues facility
 * commands through the queue that the queue source returns on each click. Every command is queued
 * with tag 0, so no result comes back to this dialog.
 */
#include "console/TDesp.h"

#include "config/PabxConfig.h"
#include "config/Prompts.h"
#include "console/ConsoleHost.h"
#include "console/FacilityClock.h"
#include "console/FacilityCodes.h"
#include "console/FacilityQueue.h"
#include "link/PabxCommands.h"
#include "widgets/ButtonRow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// lang-texts: Facilidades 34..38, GMss 1, 2, DHora 3, Senha 5

namespace rudavi {

namespace {
// Command 34's data byte that takes the operator's line.
constexpr char kTakeLine = 1;
} // namespace

TDesp::TDesp(ConsoleHost& host, QueueSource queue, Texts texts, Prompts& prompts, const QString& wakeUpTime,
             QWidget* parent)
    : QDialog(parent), host_(host), queue_(std::move(queue)), texts_(std::move(texts)), prompts_(prompts) {
    setObjectName(QStringLiteral("Desp"));
    CBdespertador = new QComboBox(this);
    // The kinds are filled at each showing: the list takes their width then.
    CBdespertador->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    EBdespertador = new QLineEdit(this);
    // Hours and minutes, every digit required.
    EBdespertador->setInputMask(QStringLiteral("99:99;_"));
    // Twice the width of "00:00" in the field's font, room for the masked text.
    EBdespertador->setFixedWidth(EBdespertador->fontMetrics().horizontalAdvance(QStringLiteral("00:00")) * 2);
    EBdespertador->setText(wakeUpTime);
    Button1 = new QPushButton(this);
    Button1->setDefault(true);
    Button2 = new QPushButton(this);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { reject(); });

    auto* fields = new QHBoxLayout;
    fields->addWidget(CBdespertador, 1);
    fields->addWidget(EBdespertador);
    auto* buttons = ButtonRow({Button1, Button2});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
}

TDesp::~TDesp() = default;

void TDesp::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TDesp::FormShow() {
    setWindowTitle(texts_(34, LangSection::Facilidades));
    CBdespertador->clear();
    // Keys 35 to 38 give list indices 0 to 3, and the index itself is later sent as the kind's
    // digit.
    for (int key = 35; key <= 38; ++key) CBdespertador->addItem(texts_(key, LangSection::Facilidades));
    CBdespertador->setCurrentIndex(0);
    Button1->setText(texts_(1, LangSection::GMss));
    Button2->setText(texts_(2, LangSection::GMss));
    adjustSize();
}

void TDesp::Button1Click() {
    const int kind = CBdespertador->currentIndex();
    // One queue is fetched per click and used for every command of that click, keeping their
    // order.
    FacilityQueue& queue = queue_();
    if (kind != kByPhone) {
        const std::optional<QTime> time = ParseHourMinute(EBdespertador->text());
        // Only "once" and "every day" ring at a time; switching the wake-up off needs none, and sends
        // the time only when the field holds one.
        if (!time && kind != kSwitchedOff) {
            prompts_.Error(texts_(3, LangSection::DHora), texts_(5, LangSection::Senha));
            EBdespertador->setFocus();
            return;
        }
        // The time is queued before the kind, so the exchange has it when the kind arrives.
        if (time)
            queue.QueueFacilityCommand(
                kCmdFacility,
                QByteArray(1, char(kFacilityWakeUpTime)) +
                    PabxConfig::PackDigitsSplit(time->toString(QStringLiteral("hhmm"))),
                0);
    } else {
        // The line is taken before the kind is queued, and the host is told the hook state is now
        // 1.
        queue.QueueFacilityCommand(kCmdHook, QByteArray(1, kTakeLine), 0);
        host_.SetHookState(1);
    }
    queue.QueueFacilityCommand(
        kCmdFacility,
        QByteArray(1, char(kFacilityWakeUpKind)) + PabxConfig::PackDigitsSplit(QString::number(kind)), 0);
    accept();
}

} // namespace rudavi
