/*
 * Each showing titles the dialog by IsDivert, checks the extension choice and loads its list. The
 * two radio buttons reload the editable combo with either extension numbers or hunt-group items,
 * capping typing at 3 or 2 characters. Typed text is kept to digits by the base's KeepDigitsOf. Ok
 * runs the entry through the shared target rules, turns it into digits and sends at once through
 * the base's SendFacility; a refusal keeps the dialog open with the focus on the entry.
 */
#include "console/TDesvio.h"

#include "config/PabxConfig.h"
#include "console/FacilityCodes.h"
#include "console/FacilityDialogHost.h"
#include "console/FacilityTargets.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

// lang-texts: Facilidades 43..46, 76..78, Senha 5

namespace rudavi {

namespace {
// Extension slots whose code holds this value are left out of the list.
constexpr uint8_t kNone = 255;
} // namespace

TDesvio::TDesvio(FacilityDialogHost& host, Texts texts, Prompts& prompts, QWidget* parent)
    : FacilityDialogBase(host, std::move(texts), prompts, parent) {
    setObjectName(QStringLiteral("Desvio"));
    RBdramal = new QRadioButton(this);
    RBdgrupo = new QRadioButton(this);
    EBdesvio = new QComboBox(this);
    EBdesvio->setEditable(true);
    EBdesvio->setInsertPolicy(QComboBox::NoInsert);
    connect(RBdramal, &QRadioButton::clicked, this, [this] { RBdramalClick(); });
    connect(RBdgrupo, &QRadioButton::clicked, this, [this] { RBdgrupoClick(); });
    connect(EBdesvio, &QComboBox::editTextChanged, this, [this] { KeepDigitsOf(EBdesvio, true); });
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(RBdramal);
    kinds->addWidget(RBdgrupo);
    Body()->addLayout(kinds);
    Body()->addWidget(EBdesvio);
}

void TDesvio::FormShow() {
    // The follow-me key opens the same dialog under the follow-me's name.
    setWindowTitle(Text(IsDivert ? 43 : 46, LangSection::Facilidades));
    RBdramal->setText(Text(44, LangSection::Facilidades));
    RBdgrupo->setText(Text(45, LangSection::Facilidades));
    SetButtonCaptions();
    RBdramal->setChecked(true);
    RBdramalClick();
    adjustSize();
}

void TDesvio::RBdramalClick() {
    const PabxConfig& config = host_.Config();
    // Blocking signals keeps the rebuild from firing editTextChanged and running the digit filter
    // on each change.
    const QSignalBlocker blocker(EBdesvio);
    EBdesvio->clear();
    EBdesvio->lineEdit()->setMaxLength(3);
    // The list's first item, selected below, stands for no target.
    EBdesvio->addItem(QStringLiteral("---"));
    for (int slot = 0; slot < config.ExtensionCount(); ++slot)
        if (config.ExtensionCode(slot) != kNone) EBdesvio->addItem(config.ExtensionNumberText(slot));
    EBdesvio->setCurrentIndex(0);
    EBdesvio->setFocus();
}

void TDesvio::RBdgrupoClick() {
    const QSignalBlocker blocker(EBdesvio);
    EBdesvio->clear();
    EBdesvio->lineEdit()->setMaxLength(2);
    // No "---" item is added here; the group list comes entirely from GroupTargetItems.
    EBdesvio->addItems(GroupTargetItems(host_.Config()));
    EBdesvio->setCurrentIndex(0);
    EBdesvio->setFocus();
}

void TDesvio::Button2Click() {
    const QString text = EBdesvio->currentText();
    const TargetKind kind = RBdgrupo->isChecked() ? TargetKind::Group : TargetKind::Extension;
    // A no-target entry skips both the checks and the send, but still closes the dialog.
    if (!IsNoTarget(text)) {
        // RefuseTarget gives a Facilidades text number for a refused entry and 0 for an acceptable
        // one.
        if (const int refusal = RefuseTarget(host_.Config(), kind, text)) {
            Refuse(Text(refusal, LangSection::Facilidades), Text(5, LangSection::Senha), EBdesvio);
            return;
        }
        const std::optional<QString> digits = TargetDigits(kind, text);
        // An absent or empty result sends nothing, yet the dialog still closes with accept.
        if (digits && !digits->isEmpty()) {
            if (IsDivert)
                SendFacility(kFacilityDivert, *digits);
            else
                SendFacility(kFacilityFollowMe,
                             kind == TargetKind::Extension ? QLatin1Char('0') + *digits : *digits);
        }
    }
    accept();
}

} // namespace rudavi
