/*
 * Edits one hunt group's distribution record: its supervisor, priority, wait time, default PA, fax
 * detection, messages, general key and four services, of which the list shows one at a time. The
 * first showing runs FormShow, which takes a record for HuntGroup and fills the fields from
 * dac::Load. Ok saves through dac::Save and closes with 1 only when nothing was refused, Aplica
 * saves and stays open, and Cancel closes with 2. Switching service reloads only the service
 * fields from the image, so only the service shown at a save is written. shown_ keeps that reload
 * from running before the first fill.
 */
#include "editors/TPrgSupDac.h"
#include "widgets/ButtonRow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace rudavi {
namespace {

using E = DacSettingsEdit;
namespace dac = dac_settings;

// Property holding each list's typed-text limit; the edit filter reads it on every keystroke, so
// refilling a list with extensions (3) or trunk groups (2) changes the limit at once.
const char* const kMaxLength = "rudaviMaxLength";

// Checks one button of a pair, or neither for a value the pair has no button for.
void CheckPair(QRadioButton* first, QRadioButton* second, int choice) {
    // With auto-exclusion on, Qt will not uncheck the only checked button of a group, so it is
    // turned off while setting; a choice of -1 then leaves both buttons unchecked.
    for (QRadioButton* button : {first, second}) button->setAutoExclusive(false);
    first->setChecked(choice == 0);
    second->setChecked(choice == 1);
    for (QRadioButton* button : {first, second}) button->setAutoExclusive(true);
}

} // namespace

TPrgSupDac::TPrgSupDac(QWidget* owner, EditorContext& context) : QDialog(owner), context_(context) {
    setObjectName(QStringLiteral("PrgSupDac"));
    // lang-texts: PrgCfgSp 0..20, GMss 1..3
    setWindowTitle(Text(0));

    auto box = [this](int key, QWidget* parent) {
        auto* group = new QGroupBox(Text(key), parent);
        return group;
    };
    // Builds the two buttons into the members passed by reference and returns their row, still
    // unattached; the caller puts it into the group's layout.
    auto pair = [this](QGroupBox* group, int yes, int no, QRadioButton*& first, QRadioButton*& second) {
        first = new QRadioButton(Text(yes), group);
        second = new QRadioButton(Text(no), group);
        auto* row = new QHBoxLayout;
        row->addWidget(first);
        row->addWidget(second);
        row->addStretch();
        return row;
    };

    // The group's own settings.
    auto* gbRamSup = box(1, this);
    fields_[E::Supervisor] = NumberBox(gbRamSup, 3, true);
    (new QVBoxLayout(gbRamSup))->addWidget(fields_[E::Supervisor]);
    auto* gbPrior = box(2, this);
    // Priority takes digits only, one character long.
    fields_[E::Priority] = NumberBox(gbPrior, 1, false);
    FillList(fields_[E::Priority], 1, 7);
    // FillList always puts "---" first; removing it leaves only 1..7, so priority cannot be left
    // unset from the list.
    fields_[E::Priority]->removeItem(0);
    (new QVBoxLayout(gbPrior))->addWidget(fields_[E::Priority]);
    auto* gbTempo = box(15, this);
    fields_[E::WaitTime] = NumberBox(gbTempo, 2, true);
    FillList(fields_[E::WaitTime], 0, 50);
    (new QVBoxLayout(gbTempo))->addWidget(fields_[E::WaitTime]);
    auto* gbSwDefPa = box(3, this);
    (new QVBoxLayout(gbSwDefPa))->addLayout(pair(gbSwDefPa, 4, 5, rbSwSim_, rbSwNao_));
    auto* gbDetFax = box(6, this);
    (new QVBoxLayout(gbDetFax))->addLayout(pair(gbDetFax, 4, 5, rbFaxSim_, rbFaxNao_));

    auto* gbMsg = box(7, this);
    auto* messages = new QGridLayout(gbMsg);
    // Row i shows label text 8 + i and stores its field under this index.
    const int messageFields[] = {E::Message, E::NightMessage, E::PreAnswerMessage, E::InstitutionalMessage};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(Text(8 + i), gbMsg);
        QComboBox* field = NumberBox(gbMsg, 2, true);
        // The institutional message offers 96..99; the other three offer 47..95.
        if (messageFields[i] == E::InstitutionalMessage)
            FillList(field, 96, 99);
        else
            FillList(field, 47, 95);
        fields_[messageFields[i]] = field;
        messages->addWidget(label, i, 0);
        messages->addWidget(field, i, 1);
        // Kept so the institutional label can be enabled together with its field in FormShow.
        if (i == 3) label4_ = label;
    }

    auto* gbChave = box(12, this);
    auto* keyLayout = new QVBoxLayout(gbChave);
    keyLayout->addLayout(pair(gbChave, 13, 14, rbChave_, rbFeixe_));
    fields_[E::GeneralKey] = NumberBox(gbChave, 3, true);
    keyLayout->addWidget(fields_[E::GeneralKey]);

    // The services, one shown at a time.
    auto* gbSrv = box(16, this);
    // Service selector; entry "n" stands for service index n - 1.
    cbSrv_ = NumberBox(gbSrv, 1, false);
    for (int s = 1; s <= 4; ++s) cbSrv_->addItem(QString::number(s));
    auto* gbSrvNum = box(17, gbSrv);
    auto* numberLayout = new QVBoxLayout(gbSrvNum);
    numberLayout->addLayout(pair(gbSrvNum, 13, 14, rbSrvChave_, rbSrvFeixe_));
    fields_[E::ServiceNumber] = NumberBox(gbSrvNum, 3, true);
    numberLayout->addWidget(fields_[E::ServiceNumber]);
    auto* gbSrvPrior = box(18, gbSrv);
    (new QVBoxLayout(gbSrvPrior))->addLayout(pair(gbSrvPrior, 4, 5, rbSrvSim_, rbSrvNao_));
    auto* gbSrvDig = box(19, gbSrv);
    fields_[E::ServiceDigits] = NumberBox(gbSrvDig, 2, true);
    FillList(fields_[E::ServiceDigits], 1, 16);
    (new QVBoxLayout(gbSrvDig))->addWidget(fields_[E::ServiceDigits]);
    auto* gbSrvMsg = box(20, gbSrv);
    fields_[E::ServiceMessage] = NumberBox(gbSrvMsg, 2, true);
    FillList(fields_[E::ServiceMessage], 47, 95);
    (new QVBoxLayout(gbSrvMsg))->addWidget(fields_[E::ServiceMessage]);
    auto* services = new QGridLayout(gbSrv);
    services->addWidget(cbSrv_, 0, 0);
    services->addWidget(gbSrvNum, 1, 0);
    services->addWidget(gbSrvPrior, 1, 1);
    services->addWidget(gbSrvDig, 2, 0);
    services->addWidget(gbSrvMsg, 2, 1);

    notice_ = new QLabel(this);
    notice_->setWordWrap(true);
    notice_->hide();

    button1_ = new QPushButton(context_.GetLangText(1, LangSection::GMss), this);
    button2_ = new QPushButton(context_.GetLangText(2, LangSection::GMss), this);
    button3_ = new QPushButton(context_.GetLangText(3, LangSection::GMss), this);
    button1_->setDefault(true);
    // A refused save leaves the dialog open with the focus on the field the refusal names.
    connect(button1_, &QPushButton::clicked, this, [this] {
        if (SaveSupDacGroup()) done(1);
    });
    connect(button2_, &QPushButton::clicked, this, [this] { done(2); });
    // Aplica saves and keeps the dialog open whether or not the save was refused.
    connect(button3_, &QPushButton::clicked, this, [this] { SaveSupDacGroup(); });

    // The radio pairs refill their field's list.
    connect(rbChave_, &QRadioButton::clicked, this,
            [this] { FillExtensionNumberList(fields_[E::GeneralKey]); });
    // Clicking a radio button refills its list and resets it to "---", dropping whatever was
    // typed.
    connect(rbFeixe_, &QRadioButton::clicked, this, [this] { FillTrunkGroupList(fields_[E::GeneralKey]); });
    connect(rbSrvChave_, &QRadioButton::clicked, this,
            [this] { FillExtensionNumberList(fields_[E::ServiceNumber]); });
    connect(rbSrvFeixe_, &QRadioButton::clicked, this,
            [this] { FillTrunkGroupList(fields_[E::ServiceNumber]); });
    // Choosing another service shows it; its unsaved edits of the service before are dropped.
    connect(cbSrv_, &QComboBox::currentTextChanged, this, [this] {
        // Ignored until FormShow has run, so that setting the selector during setup does not load
        // a service from an unread record.
        if (shown_) ShowService();
    });

    auto* left = new QVBoxLayout;
    left->addWidget(gbRamSup);
    left->addWidget(gbPrior);
    left->addWidget(gbTempo);
    left->addWidget(gbSwDefPa);
    left->addWidget(gbDetFax);
    left->addStretch();
    auto* middle = new QVBoxLayout;
    middle->addWidget(gbMsg);
    middle->addWidget(gbChave);
    middle->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(middle);
    columns->addWidget(gbSrv);
    auto* buttons = ButtonRow({button1_, button2_, button3_});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(notice_);
    layout->addLayout(buttons);

    // The institutional message stays disabled unless FormShow finds it available.
    label4_->setEnabled(false);
    fields_[E::InstitutionalMessage]->setEnabled(false);
}

QString TPrgSupDac::Text(int key) const {
    return context_.GetLangText(key, LangSection::PrgCfgSp);
}

// An editable list whose typed text keeps to digits (and '-' for "none" where allowed) and to the
// field's length. Texts set by the dialog ("------") are not cut.
QComboBox* TPrgSupDac::NumberBox(QWidget* parent, int maxLength, bool allowMinus) {
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setProperty(kMaxLength, maxLength);
    // Wide enough for the "------" of a value never set.
    combo->setMinimumContentsLength(6);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    QLineEdit* edit = combo->lineEdit();
    // textEdited fires only for typing, not for setEditText, which is why the dialog's own texts
    // are never cut. Example: limit 3, cursor at 2 after typing "a" into "25" to get "2a5": clean
    // is "25", caret 2 - 1 = 1.
    connect(edit, &QLineEdit::textEdited, combo, [combo, edit, allowMinus](const QString& text) {
        QString clean = dac::FilterDigits(text, allowMinus);
        clean.truncate(combo->property(kMaxLength).toInt());
        if (clean == text) return;
        const int caret = edit->cursorPosition() - static_cast<int>(text.size() - clean.size());
        edit->setText(clean);
        edit->setCursorPosition(std::max(0, caret));
    });
    return combo;
}

// Signals are blocked so that filling does not fire the selector's reload; entry 0 is always "---"
// and no current entry is chosen here.
void TPrgSupDac::FillList(QComboBox* combo, int first, int last) {
    QSignalBlocker block(combo);
    combo->clear();
    combo->addItem(QStringLiteral("---"));
    for (int n = first; n <= last; ++n) combo->addItem(QString::number(n));
}

// Lists "---", then "9" when withOperator, then 200..399, each passed through the number plan's
// first-digit renumbering: 201 or 202 entries.
void TPrgSupDac::FillExtensionNumberList(QComboBox* combo, bool withOperator) const {
    const PabxConfig& config = context_.Config();
    QSignalBlocker block(combo);
    combo->clear();
    combo->addItem(QStringLiteral("---"));
    if (withOperator) combo->addItem(config.RenumberFirstDigit(QStringLiteral("9")));
    for (int n = 200; n <= 399; ++n) combo->addItem(config.RenumberFirstDigit(QString::number(n)));
    combo->setCurrentIndex(0);
    combo->setProperty(kMaxLength, 3);
}

// Lists "---" and the groups 0..TrunkGroupCount() - 1.
void TPrgSupDac::FillTrunkGroupList(QComboBox* combo) const {
    QSignalBlocker block(combo);
    combo->clear();
    combo->addItem(QStringLiteral("---"));
    for (int g = 0; g < context_.Config().TrunkGroupCount(); ++g) combo->addItem(QString::number(g));
    combo->setCurrentIndex(0);
    combo->setProperty(kMaxLength, 2);
}

// On a value outside low..high shows message key and puts the focus on the list.
bool TPrgSupDac::CheckComboRange(QComboBox* combo, int low, int key, int high) {
    if (dac::InRange(combo->currentText(), low, high)) return true;
    context_.EditorPrompts().Error(Text(key), Text(kDacCaption));
    combo->setFocus();
    return false;
}

void TPrgSupDac::showEvent(QShowEvent* event) {
    // Runs only at the first showing and before the base handler, so later showings keep the
    // fields as they were left.
    if (!shown_) FormShow();
    QDialog::showEvent(event);
}

void TPrgSupDac::FormShow() {
    PabxConfig& config = context_.Config();
    institutional_ = dac::InstitutionalAvailable(config, context_.Link());
    if (institutional_) {
        label4_->setEnabled(true);
        fields_[E::InstitutionalMessage]->setEnabled(true);
        fields_[E::InstitutionalMessage]->setCurrentIndex(0);
    }
    FillExtensionNumberList(fields_[E::Supervisor], true);
    // On kDacNoRecord the dialog becomes read-only below.
    DacRecord = dac::TakeRecord(config, HuntGroup);
    if (DacRecord == kDacNoRecord) {
        // Every record serves another group: nothing here could be saved, and a trunk group chosen
        // would be pointed at a distribution that does not exist.
        // lang-texts: PrgCfgSp 37
        notice_->setText(Text(kDacNoFreeRecord));
        notice_->show();
        button1_->setEnabled(false);
        button3_->setEnabled(false);
        // Nothing typed could be kept: the settings are shown but cannot be edited, Cancel closes.
        for (QGroupBox* group : findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly))
            group->setEnabled(false);
        // The dialog is being shown: make room for the notice now rather than after the first paint.
        layout()->activate();
        adjustSize();
    }
    {
        // Blocked so selecting service 1 does not reload it before the whole group is shown.
        QSignalBlocker block(cbSrv_);
        cbSrv_->setCurrentIndex(0);
    }
    // Set before the load so later selector changes reload the service.
    shown_ = true;
    ShowSupDacGroup();
    fields_[E::Supervisor]->setFocus();
}

void TPrgSupDac::ShowKey(QComboBox* combo, QRadioButton* extension, QRadioButton* trunk, const QString& text,
                         bool isTrunk) {
    (isTrunk ? trunk : extension)->setChecked(true);
    // The list is refilled first because the refill resets its text; the stored text is then set
    // even if it is not one of the entries.
    if (isTrunk)
        FillTrunkGroupList(combo);
    else
        FillExtensionNumberList(combo);
    combo->setEditText(text);
}

void TPrgSupDac::ShowSupDacGroup() {
    // "3" gives index 2; an empty or non-numeric text gives 0 - 1, raised to 0.
    const int service = std::max(0, cbSrv_->currentText().toInt() - 1);
    const DacSettingsEdit edit = dac::Load(context_.Config(), DacRecord, service, institutional_);
    for (int c = 0; c < E::kControlCount; ++c) {
        // The two keys are filled by ShowKey below, after their lists are refilled.
        if (c == E::ServiceNumber || c == E::GeneralKey) continue;
        if (c == E::InstitutionalMessage && !institutional_) continue;
        fields_[c]->setEditText(edit.texts[c]);
    }
    ShowKey(fields_[E::ServiceNumber], rbSrvChave_, rbSrvFeixe_, edit.texts[E::ServiceNumber],
            edit.serviceNumberIsTrunk);
    ShowKey(fields_[E::GeneralKey], rbChave_, rbFeixe_, edit.texts[E::GeneralKey], edit.generalKeyIsTrunk);
    CheckPair(rbSrvSim_, rbSrvNao_, edit.servicePriority);
    // Stored 1 checks the first (yes) button, 0 the second, any other value neither.
    CheckPair(rbSwSim_, rbSwNao_, edit.defaultPa == 1 ? 0 : edit.defaultPa == 0 ? 1 : -1);
    CheckPair(rbFaxSim_, rbFaxNao_, edit.faxDetection == 1 ? 0 : edit.faxDetection == 0 ? 1 : -1);
}

// Only the service shown is saved, so the service fields of another service are its stored ones; what
// was typed for the group itself (supervisor, messages, general key...) belongs to no service and stays
// for the save.
void TPrgSupDac::ShowService() {
    const int service = std::max(0, cbSrv_->currentText().toInt() - 1);
    const DacSettingsEdit edit = dac::Load(context_.Config(), DacRecord, service, institutional_);
    fields_[E::ServiceMessage]->setEditText(edit.texts[E::ServiceMessage]);
    fields_[E::ServiceDigits]->setEditText(edit.texts[E::ServiceDigits]);
    ShowKey(fields_[E::ServiceNumber], rbSrvChave_, rbSrvFeixe_, edit.texts[E::ServiceNumber],
            edit.serviceNumberIsTrunk);
    CheckPair(rbSrvSim_, rbSrvNao_, edit.servicePriority);
}

// Every field's text is collected, the institutional one too; Save receives institutional_
// alongside.
DacSettingsEdit TPrgSupDac::Collect() const {
    DacSettingsEdit edit;
    edit.service = std::max(0, cbSrv_->currentText().toInt() - 1);
    for (int c = 0; c < E::kControlCount; ++c) edit.texts[c] = fields_[c]->currentText();
    edit.serviceNumberIsTrunk = rbSrvFeixe_->isChecked();
    edit.generalKeyIsTrunk = rbFeixe_->isChecked();
    // When neither button of a pair is checked, servicePriority reads 0 and defaultPa and
    // faxDetection read 1.
    edit.servicePriority = rbSrvNao_->isChecked() ? 1 : 0;
    edit.defaultPa = rbSwNao_->isChecked() ? 0 : 1;
    edit.faxDetection = rbFaxNao_->isChecked() ? 0 : 1;
    return edit;
}

bool TPrgSupDac::SaveSupDacGroup() {
    const DacRefusal refusal = dac::Save(context_.Config(), DacRecord, HuntGroup, Collect(), institutional_);
    if (refusal) {
        // lang-texts: PrgCfgSp 21..37
        context_.EditorPrompts().Error(dac::RefusalText(refusal, [this](int key) { return Text(key); }),
                                       Text(kDacCaption));
        // refusal.focus indexes fields_; a negative value leaves the focus where it was.
        if (refusal.focus >= 0) fields_[refusal.focus]->setFocus();
        return false;
    }
    // Reloads the fields after a successful save, so they show the group as now stored.
    ShowSupDacGroup();
    return true;
}

} // namespace rudavi
