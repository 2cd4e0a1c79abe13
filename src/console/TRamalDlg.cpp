/*
 * Builds the dialog that unlocks one extension. The user picks or types a number in an editable
 * combo. FormShow fills the combo with 9 and 200..399, each in renumbered form. Button2Click first
 * checks that the plain number is in range, then that the configuration has a slot for the text as
 * shown. Only then does it send the unlock request and set reply tag 2. It then clears the
 * extension's locked flag in the host's state table and, when a link and status events are
 * present, recomputes that extension's display state.
 */
#include "console/TRamalDlg.h"

#include "config/PabxConfig.h"
#include "config/Prompts.h"
#include "console/AttendantKeys.h"
#include "console/FacilityCodes.h"
#include "console/FacilityDialogHost.h"
#include "link/PabxLink.h"
#include "link/StateTables.h"
#include "link/StatusEvents.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLineEdit>

// lang-texts: IniCfg 24, PrgCfgRg 64, PrgCfgOp 53

namespace rudavi {

namespace {
constexpr uint32_t kUnlockReplyTag = 2;
constexpr uint8_t kNone = 255;
const QString kCaption = QStringLiteral("Rudavi");
} // namespace

TRamalDlg::TRamalDlg(FacilityDialogHost& host, Texts texts, Prompts& prompts, QWidget* parent)
    : FacilityDialogBase(host, std::move(texts), prompts, parent) {
    setObjectName(QStringLiteral("RamalDlg"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    connect(ComboBox1, &QComboBox::editTextChanged, this, [this] { KeepDigitsOf(ComboBox1, false); });
    Body()->addWidget(ComboBox1);
}

void TRamalDlg::FormShow() {
    setWindowTitle(Text(24, LangSection::IniCfg));
    SetButtonCaptions();
    const PabxConfig& config = host_.Config();
    // Blocks editTextChanged while the list is cleared and refilled, so KeepDigitsOf does not run
    // for each of the 201 items added.
    const QSignalBlocker blocker(ComboBox1);
    ComboBox1->clear();
    // Item 0 is 9's renumbered text, and items 1..200 are 200..399, so index 0 selects 9.
    ComboBox1->addItem(config.RenumberFirstDigit(QStringLiteral("9")));
    for (int number = 200; number <= 399; ++number)
        ComboBox1->addItem(config.RenumberFirstDigit(QString::number(number)));
    ComboBox1->setCurrentIndex(0);
    adjustSize();
    ComboBox1->setFocus();
}

void TRamalDlg::Button2Click() {
    PabxConfig& config = host_.Config();
    const QString text = ComboBox1->currentText();
    bool isNumber = false;
    // The combo shows renumbered text, so the renumbering is undone before the range check. Text
    // that is not a number becomes -1 and is refused like "400" would be, while "9" and "250"
    // pass.
    int number = config.UnrenumberFirstDigit(text).toInt(&isNumber);
    if (!isNumber) number = -1;
    if (number != 9 && (number < 200 || number > 399)) {
        Refuse(Text(64, LangSection::PrgCfgRg), kCaption, ComboBox1);
        return;
    }
    // The slot lookup takes the text as shown, not the plain number. 255 means no configured slot,
    // and then nothing is sent.
    const uint8_t slot = config.FindExtensionSlot(text);
    if (slot == kNone) {
        Refuse(Text(53, LangSection::PrgCfgOp), kCaption, ComboBox1);
        return;
    }
    // The request is "3" followed by the shown text, and its reply tag is set right after sending.
    SendFacility(kFacilityPassword, QLatin1Char('3') + text);
    SetReplyTag(kUnlockReplyTag);
    // The exchange unlocks it at once; the cell shows it without waiting for a status event.
    const uint8_t code = config.ExtensionCode(slot);
    // A code at or beyond the table's size gets no local update; only the request goes out.
    if (code < StateTables::kExtensionCodes) {
        uint16_t& flags = host_.Tables().ExtensionStateTable[code].flags;
        // Only the locked bit is cleared; the extension's other flags are kept.
        flags = uint16_t(flags & ~kExtensionLockedFlag);
        if (PabxLink* link = host_.CurrentLink(); link && status_)
            status_->RecomputeExtensionState(*link, code);
    }
}

} // namespace rudavi
