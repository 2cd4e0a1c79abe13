/*
 * Shows the mobile extension dialog and sends its request. FormShow fills the captions and the
 * extension list from the current configuration and clears the mobile number. Button2Click checks
 * the extension number's range, then that the configuration knows it, then asks the host for the
 * password. It queues the facility and the mobile number's dial only when a password is given, and
 * closes the dialog either way once the checks pass.
 */
#include "console/TRamMovel.h"

#include "config/PabxConfig.h"
#include "config/Prompts.h"
#include "console/FacilityCodes.h"
#include "console/FacilityDialogHost.h"
#include "console/FacilityQueue.h"
#include "link/PabxCommands.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

// lang-texts: Facilidades 52, 53, IniCfg 24, PrgCfgRg 64, PrgCfgTf 42, Senha 5

namespace rudavi {

namespace {
// The value that means no extension, as a code or as a slot.
constexpr uint8_t kNone = 255;
} // namespace

TRamMovel::TRamMovel(FacilityDialogHost& host, Texts texts, Prompts& prompts, QWidget* parent)
    : FacilityDialogBase(host, std::move(texts), prompts, parent) {
    setObjectName(QStringLiteral("RamMovel"));
    Label1 = new QLabel(this);
    Label2 = new QLabel(this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->lineEdit()->setMaxLength(3);
    Edit1 = new QLineEdit(this);
    Edit1->setMaxLength(20);
    // Typing keeps only the extension's digits, while the mobile number also keeps 'F', '*' and
    // '#'.
    connect(ComboBox1, &QComboBox::editTextChanged, this, [this] { KeepDigitsOf(ComboBox1, true); });
    connect(Edit1, &QLineEdit::textEdited, this, [this] { FilterEdit(Edit1, QStringLiteral("F*#"), false); });
    auto* form = new QFormLayout;
    form->addRow(Label1, ComboBox1);
    form->addRow(Label2, Edit1);
    Body()->addLayout(form);
}

void TRamMovel::FormShow() {
    setWindowTitle(Text(52, LangSection::Facilidades));
    Label1->setText(Text(24, LangSection::IniCfg));
    Label2->setText(Text(53, LangSection::Facilidades));
    SetButtonCaptions();
    const PabxConfig& config = host_.Config();
    // Signals are blocked during the refill so the digit filter does not run on "---" or on the
    // numbers being added.
    const QSignalBlocker blocker(ComboBox1);
    ComboBox1->clear();
    // A placeholder in the first item, which Ok refuses.
    ComboBox1->addItem(QStringLiteral("---"));
    for (int slot = 0; slot < config.ExtensionCount(); ++slot)
        if (config.ExtensionCode(slot) != kNone) ComboBox1->addItem(config.ExtensionNumberText(slot));
    ComboBox1->setCurrentIndex(0);
    Edit1->clear();
    adjustSize();
    ComboBox1->setFocus();
}

void TRamMovel::Button2Click() {
    const PabxConfig& config = host_.Config();
    const QString number = ComboBox1->currentText();
    const QString caption = Text(5, LangSection::Senha);
    bool isNumber = false;
    // The renumbered first digit is mapped back first, so the check below tests the plan's own
    // numbers: 9 and 200..399.
    const int value = config.UnrenumberFirstDigit(number).toInt(&isNumber);
    // A text that is no number (only the list's "---" can be one) is refused as a bad number.
    if (number.isEmpty() || number.startsWith(u'-') || !isNumber ||
        (value != 9 && (value < 200 || value > 399))) {
        Refuse(Text(64, LangSection::PrgCfgRg), caption, ComboBox1);
        return;
    }
    // In range, but no slot in the configuration has that number: refused with its own text.
    if (config.FindExtensionSlot(number) == kNone) {
        Refuse(Text(42, LangSection::PrgCfgTf), caption, ComboBox1);
        return;
    }
    if (const std::optional<QString> password = host_.AskPasswordEntry()) {
        // The password follows the number directly, with nothing between them.
        QueueFacility(kFacilityMobileExtension, number + *password, 0);
        host_.Facilities().QueueFacilityCommand(kCmdDial, config.PackDigits(Edit1->text(), false), 0);
    }
    accept();
}

} // namespace rudavi
