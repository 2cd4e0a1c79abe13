// The hunt-group page (with its agenda box) and the outgoing-group page of the extensions-and-groups
// window. The record logic is GroupRecord, GroupAgenda and OutgoingGroupRecord; this file builds the
// controls, loads them and passes the installer's changes on.
#include "editors/TRamGrup.h"

#include "editors/NumberFieldFilter.h"
#include "editors/NumberFilters.h"
#include "editors/TPrgSupDac.h"
#include "editors/TRangeDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace rudavi {

namespace {

// Every box on both pages goes through here, so all get the same 6 px side and 2 px top and bottom
// margins. setLayout hands the layout to the box.
QGroupBox* Box(QWidget* parent, const char* name, QLayout* inner) {
    auto* box = new QGroupBox(parent);
    box->setObjectName(QLatin1String(name));
    inner->setContentsMargins(6, 2, 6, 2);
    box->setLayout(inner);
    return box;
}

QRadioButton* Radio(QWidget* parent, const char* name) {
    auto* button = new QRadioButton(parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

QPushButton* Push(QWidget* parent, const char* name) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// The list is fixed: NoInsert keeps typed text out of the items. The line edit goes to a
// NumberFieldFilter with `filter` and `changed`, and the page callbacks below learn of typed text
// through that.
QComboBox* Combo(QWidget* parent, const char* name, NumberFilter filter, NumberFieldFilter::Changed changed) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    new NumberFieldFilter(combo->lineEdit(), filter, std::move(changed));
    return combo;
}

// Being checkable, the button's checked state is what the hunt-group selector reads to decide
// whether a range is in progress.
QToolButton* RangeToggle(QWidget* parent, const char* name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(QStringLiteral("..."));
    button->setCheckable(true);
    return button;
}

// Checks the button of `choices` that stands for `value`; none when the value has no button.
void ShowChoice(const std::vector<std::pair<QRadioButton*, uint8_t>>& choices, uint8_t value) {
    // Auto-exclusive radio buttons cannot be unchecked by setChecked(false), so exclusivity is
    // switched off around each change. With a value no button holds, such as PabxConfig::kNone,
    // every button ends up unchecked.
    for (const auto& [button, stored] : choices) {
        button->setAutoExclusive(false);
        button->setChecked(stored == value);
        button->setAutoExclusive(true);
    }
}

// The text is a copy: emptying the box reports the empty text into the page the text came from.
void SetText(QComboBox* combo, QString text) {
    // The list selection is dropped before the text is set, so the box shows the given text with
    // no item selected.
    combo->setCurrentIndex(-1);
    combo->setEditText(text);
}

} // namespace

QWidget* TRamGrup::BuildGroupPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));

    // While loading_ is set, ShowGroup is filling the page itself, and reacting here would reload
    // the group again. Emptied text loads nothing, but it still releases a range.
    cbGrpMin_ = Combo(page, "CBgrpmin", NumberFilter::Digits, [this](const QString& text) {
        if (loading_) return;
        // A typed group is shown with its agenda; a range in progress is released.
        if (!text.isEmpty()) {
            ShowGroup();
            // Tab 0 is the number agenda, the only tab left visible.
            pageControl2_->setCurrentIndex(0);
        }
        if (sbGrpRange_->isChecked()) RangeClick(false);
    });
    sbGrpRange_ = RangeToggle(page, "SBgrprange");
    connect(sbGrpRange_, &QToolButton::clicked, this, &TRamGrup::RangeClick);
    auto* selectorLayout = new QHBoxLayout;
    selectorLayout->addWidget(cbGrpMin_, 1);
    selectorLayout->addWidget(sbGrpRange_);
    groupBox1_ = Box(page, "GroupBox1", selectorLayout);

    // Served by the exchange or by a call-distribution record.
    rbPabx_ = Radio(page, "RBpabx");
    rbDac_ = Radio(page, "RBdac");
    bSupervisor_ = Push(page, "Bsupervisor");
    auto* dacLayout = new QVBoxLayout;
    dacLayout->addWidget(rbPabx_);
    dacLayout->addWidget(rbDac_);
    dacLayout->addWidget(bSupervisor_);
    gbPabxDac_ = Box(page, "GBpabxdac", dacLayout);
    // Stored value 0 is the exchange and 1 is call distribution. ShowChoice and the click handlers
    // below share this table.
    dacChoices_ = {{rbPabx_, 0}, {rbDac_, 1}};
    for (const auto& [button, value] : dacChoices_)
        connect(button, &QRadioButton::clicked, this, [this, value = value] {
            group_.dac = value;
            ShowDacControls();
            session_.Touch(kGrpDac);
        });
    connect(bSupervisor_, &QPushButton::clicked, this, &TRamGrup::SupervisorClick);

    // Lays out the given buttons and wires each one to write its stored value into the GroupPage
    // member named by `field` and mark `option` changed. The pointer-to-member lets mode,
    // transferReturn and pickup share one code path. `box` is a reference so the member pointer is
    // filled in.
    const auto choiceBox = [this, page](QGroupBox*& box, const char* name, uint8_t GroupPage::*field,
                                        int option, std::vector<std::pair<QRadioButton*, uint8_t>>& choices) {
        auto* layout = new QVBoxLayout;
        for (const auto& [button, value] : choices) {
            layout->addWidget(button);
            connect(button, &QRadioButton::clicked, this, [this, field, option, value = value] {
                group_.*field = value;
                session_.Touch(option);
            });
        }
        box = Box(page, name, layout);
    };
    rbMenor_ = Radio(page, "RBmenor");
    rbMaior_ = Radio(page, "RBmaior");
    modeChoices_ = {{rbMenor_, 0}, {rbMaior_, 1}};
    choiceBox(gbModo_, "GBmodo", &GroupPage::mode, kGrpMode, modeChoices_);
    rbOper_ = Radio(page, "RBoper");
    rbRamal_ = Radio(page, "RBramal");
    rbNret_ = Radio(page, "RBnret");
    transferChoices_ = {{rbOper_, 0}, {rbRamal_, 1}, {rbNret_, 2}};
    choiceBox(gbLigTransf_, "GBligtranf", &GroupPage::transferReturn, kGrpTransfer, transferChoices_);
    rbNormal_ = Radio(page, "RBnormal");
    rbGrupo_ = Radio(page, "RBgrupo");
    pickupChoices_ = {{rbNormal_, 0}, {rbGrupo_, 1}};
    choiceBox(gbCaptura_, "GBcaptura", &GroupPage::pickup, kGrpPickup, pickupChoices_);

    // The overflow group shows "------" when none is stored, so the field also keeps dashes.
    cbTransb_ = Combo(page, "CBtransb", NumberFilter::DigitsOrNone, [this](const QString& text) {
        group_.overflow = text;
        if (!loading_) session_.Touch(kGrpOverflow);
    });
    // Items 0 to 9.
    for (int i = 0; i <= 9; ++i) cbTransb_->addItem(QString::number(i));
    // A pick from the list is written here directly, because activated comes only from the user.
    connect(cbTransb_, &QComboBox::activated, this, [this] {
        group_.overflow = cbTransb_->currentText();
        session_.Touch(kGrpOverflow);
    });
    auto* overflowLayout = new QHBoxLayout;
    overflowLayout->addWidget(cbTransb_);
    gbTransb_ = Box(page, "GBtransb", overflowLayout);

    // The agenda: the number list and the address list, each with its field and buttons.
    pageControl2_ = new QTabWidget(page);
    pageControl2_->setObjectName(QStringLiteral("PageControl2"));
    auto* numbers = new QWidget;
    numbers->setObjectName(QStringLiteral("GBagenda"));
    lbAgenda_ = new QListWidget(numbers);
    lbAgenda_->setObjectName(QStringLiteral("LBagenda"));
    ebAgenda_ = new QLineEdit(numbers);
    ebAgenda_->setObjectName(QStringLiteral("EBagenda"));
    // Agenda numbers are limited to 20 characters.
    ebAgenda_->setMaxLength(20);
    // The callback only marks the agenda as changed. The number itself is read from the field when
    // it is inserted.
    new NumberFieldFilter(ebAgenda_, NumberFilter::Digits, [this](const QString&) {
        if (loading_) return;
        session_.Touch(kGrpAgenda);
    });
    bbAgIns_ = Push(numbers, "BBagins");
    bbAgRem_ = Push(numbers, "BBagrem");
    bbAgIns_->setText(QStringLiteral(">>"));
    bbAgRem_->setText(QStringLiteral("<<"));
    auto* addresses = new QWidget;
    addresses->setObjectName(QStringLiteral("GBvoip"));
    listBox1_ = new QListWidget(addresses);
    listBox1_->setObjectName(QStringLiteral("ListBox1"));
    maskEdit1_ = new QLineEdit(addresses);
    maskEdit1_->setObjectName(QStringLiteral("MaskEdit1"));
    // Four groups of up to three digits separated by dots, with a space as the blank character.
    maskEdit1_->setInputMask(QStringLiteral("000.000.000.000; "));
    connect(maskEdit1_, &QLineEdit::textEdited, this, [this] { session_.Touch(kGrpAgenda); });
    bitBtn1_ = Push(addresses, "BitBtn1");
    bitBtn2_ = Push(addresses, "BitBtn2");
    bitBtn1_->setText(QStringLiteral(">>"));
    bitBtn2_->setText(QStringLiteral("<<"));
    // Builds both agenda sheets alike: the field and the two buttons in a column on the left, and
    // the list stretching on the right with room for at least six text lines.
    const auto agendaLayout = [](QWidget* sheet, QListWidget* list, QLineEdit* edit, QPushButton* insert,
                                 QPushButton* remove) {
        auto* column = new QVBoxLayout;
        column->addWidget(edit);
        column->addWidget(insert);
        column->addWidget(remove);
        column->addStretch();
        auto* layout = new QHBoxLayout(sheet);
        layout->setContentsMargins(4, 4, 4, 4);
        layout->addLayout(column);
        layout->addWidget(list, 1);
        list->setMinimumHeight(list->fontMetrics().height() * 6);
    };
    agendaLayout(numbers, lbAgenda_, ebAgenda_, bbAgIns_, bbAgRem_);
    agendaLayout(addresses, listBox1_, maskEdit1_, bitBtn1_, bitBtn2_);
    pageControl2_->addTab(numbers, QString());
    pageControl2_->addTab(addresses, QString());
    // The address agenda is not offered: its page stays hidden for the window's life.
    pageControl2_->setTabVisible(1, false);
    // Changing tabs drops the current agenda position (-1 means none).
    connect(pageControl2_, &QTabWidget::currentChanged, this, [this] {
        group_.agendas.position = -1;
        if (!loading_) session_.Touch(kGrpAgenda);
    });
    // The flag picks the agenda: false is the number list, true is the address list.
    connect(bbAgIns_, &QPushButton::clicked, this, [this] { AgendaInsertClick(false); });
    connect(bitBtn1_, &QPushButton::clicked, this, [this] { AgendaInsertClick(true); });
    connect(bbAgRem_, &QPushButton::clicked, this, [this] { AgendaRemoveClick(false); });
    connect(bitBtn2_, &QPushButton::clicked, this, [this] { AgendaRemoveClick(true); });
    auto* agendaBox = new QVBoxLayout;
    agendaBox->addWidget(pageControl2_);
    groupBox2_ = Box(page, "GroupBox2", agendaBox);

    auto* left = new QVBoxLayout;
    left->addWidget(groupBox1_);
    left->addWidget(gbPabxDac_);
    left->addWidget(gbTransb_);
    left->addStretch();
    auto* middle = new QVBoxLayout;
    middle->addWidget(gbModo_);
    middle->addWidget(gbLigTransf_);
    middle->addWidget(gbCaptura_);
    middle->addStretch();
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left);
    layout->addLayout(middle);
    layout->addWidget(groupBox2_, 1);
    return page;
}

QWidget* TRamGrup::BuildOutgoingPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet3"));

    // Unlike the hunt-group selector, this one loads nothing while a range is in progress and
    // leaves the range alone.
    cbGrpDiuMin_ = Combo(page, "CBgrpDIUmin", NumberFilter::Digits, [this](const QString& text) {
        if (!loading_ && !text.isEmpty() && !session_.InRange()) ShowOutgoingGroup();
    });
    sbGrpDiuRange_ = RangeToggle(page, "SBgrpDIUrange");
    connect(sbGrpDiuRange_, &QToolButton::clicked, this, &TRamGrup::RangeClick);
    auto* selectorLayout = new QHBoxLayout;
    selectorLayout->addWidget(cbGrpDiuMin_, 1);
    selectorLayout->addWidget(sbGrpDiuRange_);
    groupBox3_ = Box(page, "GroupBox3", selectorLayout);

    // A prefix: at most six digits or stars.
    ebDiu_ = new QLineEdit(page);
    ebDiu_->setObjectName(QStringLiteral("EBdiu"));
    ebDiu_->setMaxLength(6);
    // The pattern also accepts empty text; the max length and the pattern both stop at six
    // characters.
    ebDiu_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9*]{0,6}")), ebDiu_));
    connect(ebDiu_, &QLineEdit::textEdited, this, [this] { session_.Touch(kOgPrefixes); });
    rbRejeita_ = Radio(page, "RBrejeita");
    rbAceita_ = Radio(page, "RBaceita");
    // Reject is the default choice, as BlankOutgoingPage restores it.
    rbRejeita_->setChecked(true);
    for (QRadioButton* button : {rbRejeita_, rbAceita_})
        connect(button, &QRadioButton::clicked, this, [this] { session_.Touch(kOgPrefixes); });
    bbDiuIns_ = Push(page, "BBdiuins");
    bbDiuRem_ = Push(page, "BBdiurem");
    bbDiuIns_->setText(QStringLiteral(">>"));
    bbDiuRem_->setText(QStringLiteral("<<"));
    connect(bbDiuIns_, &QPushButton::clicked, this, &TRamGrup::PrefixInsertClick);
    connect(bbDiuRem_, &QPushButton::clicked, this, &TRamGrup::PrefixRemoveClick);
    lbDiu_ = new QListWidget(page);
    lbDiu_->setObjectName(QStringLiteral("LBdiu"));
    lbDiu_->setMinimumHeight(lbDiu_->fontMetrics().height() * 10);
    auto* entry = new QVBoxLayout;
    entry->addWidget(ebDiu_);
    entry->addWidget(rbRejeita_);
    entry->addWidget(rbAceita_);
    entry->addWidget(bbDiuIns_);
    entry->addWidget(bbDiuRem_);
    entry->addStretch();
    auto* diuLayout = new QHBoxLayout;
    diuLayout->addLayout(entry);
    diuLayout->addWidget(lbDiu_, 1);
    gbDiu_ = Box(page, "GBdiu", diuLayout);

    // Minutes from 1 to 30. As with the overflow box, typed text is written to outgoing_ even
    // while loading, and only the installer's changes are marked.
    cbGrTempo_ = Combo(page, "CBgrTempo", NumberFilter::DigitsOrNone, [this](const QString& text) {
        outgoing_.timeLimit = text;
        if (!loading_) session_.Touch(kOgTimeLimit);
    });
    for (int i = 1; i <= 30; ++i) cbGrTempo_->addItem(QString::number(i));
    connect(cbGrTempo_, &QComboBox::activated, this, [this] {
        outgoing_.timeLimit = cbGrTempo_->currentText();
        session_.Touch(kOgTimeLimit);
    });
    label21_ = new QLabel(QStringLiteral("min."), page);
    label21_->setObjectName(QStringLiteral("Label21"));
    auto* timeLayout = new QHBoxLayout;
    timeLayout->addWidget(cbGrTempo_);
    timeLayout->addWidget(label21_);
    gbGrTmp_ = Box(page, "GBgrTmp", timeLayout);

    auto* left = new QVBoxLayout;
    left->addWidget(groupBox3_);
    left->addWidget(gbGrTmp_);
    left->addStretch();
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left);
    layout->addWidget(gbDiu_, 1);
    return page;
}

// lang-texts: PrgCfgRg 2, 25, 36..45, 47..55, 70, 72
void TRamGrup::SetGroupCaptions() {
    // Tabs 1 and 2 of the outer page control are the hunt-group and outgoing-group pages.
    pageControl1_->setTabText(1, Text(2));
    pageControl1_->setTabText(2, Text(72));
    groupBox1_->setTitle(Text(2));
    groupBox3_->setTitle(Text(72));
    gbDiu_->setTitle(Text(36));
    rbRejeita_->setText(Text(37));
    rbAceita_->setText(Text(38));
    pageControl2_->setTabText(0, Text(39));
    // The address tab gets its caption even though it stays hidden.
    pageControl2_->setTabText(1, Text(70));
    groupBox2_->setTitle(Text(39));
    gbPabxDac_->setTitle(Text(40));
    rbPabx_->setText(Text(41));
    rbDac_->setText(Text(42));
    bSupervisor_->setText(Text(43));
    gbModo_->setTitle(Text(44));
    rbMenor_->setText(Text(45));
    rbMaior_->setText(Text(47));
    gbLigTransf_->setTitle(Text(48));
    rbOper_->setText(Text(49));
    rbRamal_->setText(Text(50));
    rbNret_->setText(Text(51));
    gbCaptura_->setTitle(Text(52));
    rbNormal_->setText(Text(53));
    rbGrupo_->setText(Text(54));
    gbTransb_->setTitle(Text(55));
    gbGrTmp_->setTitle(Text(25));
}

// Both selectors list groups 0 to GroupCount()-1. With a count of zero they stay empty.
void TRamGrup::FillGroupLists() {
    const PabxConfig& config = context_.Config();
    for (int i = 0; i < config.GroupCount(); ++i) {
        cbGrpMin_->addItem(QString::number(i));
        cbGrpDiuMin_->addItem(QString::number(i));
    }
    // The model 72 has no call distribution.
    if (IsModel72(config.Model())) {
        // kNone matches neither stored value, so both buttons are left unchecked, and ShowGroup
        // then never checks them on this model.
        ShowChoice(dacChoices_, PabxConfig::kNone);
        for (QWidget* control : std::initializer_list<QWidget*>{rbPabx_, rbDac_, bSupervisor_})
            control->setEnabled(false);
    }
}

void TRamGrup::ShowAgendaLists() {
    lbAgenda_->clear();
    lbAgenda_->addItems(group_.agendas.numbers.Lines());
    listBox1_->clear();
    listBox1_->addItems(group_.agendas.addresses.Lines());
}

// Reads the group number from the selector text and loads the page and its agendas with loading_
// set. That way the control updates neither re-enter this method nor mark anything changed. The
// scope guard clears loading_ when the block is left. Touched flags are cleared afterwards, so a
// freshly loaded group counts as unchanged.
void TRamGrup::ShowGroup() {
    const PabxConfig& config = context_.Config();
    const int x = NumberOf(cbGrpMin_->currentText());
    loading_ = true;
    {
        const auto done = qScopeGuard([this] { loading_ = false; });
        group_ = ReadGroupPage(config, x);
        group_.agendas = ReadGroupAgendas(config, x);
        ebAgenda_->clear();
        maskEdit1_->clear();
        ShowAgendaLists();
        if (!IsModel72(config.Model())) ShowChoice(dacChoices_, group_.dac);
        ShowDacControls();
        // The overflow text passes through SetText as a copy, because clearing the box first
        // writes an empty text into group_.overflow through its callback.
        SetText(cbTransb_, group_.overflow);
        ShowChoice(transferChoices_, group_.transferReturn);
        ShowChoice(pickupChoices_, group_.pickup);
    }
    cbGrpMin_->setFocus();
    session_.ClearTouched();
}

// Mode is not loaded by ShowGroup; it is shown from here. On model 72 only the mode is shown.
void TRamGrup::ShowDacControls() {
    if (IsModel72(context_.Config().Model())) {
        ShowChoice(modeChoices_, group_.mode);
        return;
    }
    // The checked button is read, not group_.dac, so this also follows a click made just before.
    const bool dac = rbDac_->isChecked();
    // A group served by call distribution hands its calls to the distribution's own order, and a
    // transferred call that comes back goes nowhere else.
    // lang-texts: PrgCfgRg 46, 47
    rbMaior_->setText(Text(dac ? 46 : 47));
    // The supervisor dialog is only for a distribution-served group and never during a range.
    bSupervisor_->setEnabled(dac && !session_.InRange());
    for (const auto& [button, value] : transferChoices_) button->setEnabled(!dac);
    // Only the display changes here; group_.transferReturn is not written.
    if (dac) ShowChoice({{rbNret_, 2}}, 2);
    // During a range the mode buttons keep whatever they show.
    if (!session_.InRange()) ShowChoice(modeChoices_, group_.mode);
}

void TRamGrup::SupervisorClick() {
    // The dialog gets the selected group number. kGrpDac is marked changed whatever the dialog
    // returned.
    TPrgSupDac dialog(this, context_);
    dialog.HuntGroup = NumberOf(cbGrpMin_->currentText());
    context_.RunModal(dialog);
    session_.Touch(kGrpDac);
}

void TRamGrup::AgendaInsertClick(bool address) {
    // The field belonging to the chosen list gets the focus back afterwards.
    QLineEdit* edit = address ? maskEdit1_ : ebAgenda_;
    const AgendaInsert result = address ? InsertAgendaAddress(group_.agendas, session_, maskEdit1_->text())
                                        : InsertAgendaNumber(group_.agendas, session_, ebAgenda_->text());
    // A refused entry gets an error message. The lists are redrawn in every case.
    if (result == AgendaInsert::Refused) {
        // lang-texts: PrgCfgRg 59, 78
        context_.EditorPrompts().Error(Text(kMessageAgendaAddress), Text(kMessageCaption));
    }
    ShowAgendaLists();
    edit->setFocus();
}

void TRamGrup::AgendaRemoveClick(bool address) {
    QListWidget* list = address ? listBox1_ : lbAgenda_;
    QLineEdit* edit = address ? maskEdit1_ : ebAgenda_;
    AgendaList& entries = address ? group_.agendas.addresses : group_.agendas.numbers;
    // currentRow() is -1 with no selection. Only when something is removed is its text put back
    // into the field for editing and the lists redrawn.
    if (const auto value = RemoveAgendaEntry(entries, group_.agendas, session_, list->currentRow())) {
        edit->setText(*value);
        ShowAgendaLists();
    }
    edit->setFocus();
}

// On refusal, focus goes to the overflow box when that is the field the refusal names, otherwise
// to the selector, and nothing else changes. On success, the agenda position is dropped, a running
// range is ended as applied, and the group is reloaded so the page shows what was stored, with its
// changes cleared.
bool TRamGrup::SaveGroupPage() {
    const ExtensionRefusal refusal = ApplyGroupPage(context_, group_, session_, cbGrpMin_->currentText());
    if (refusal) {
        (refusal.focus == kGrpOverflow ? cbTransb_ : cbGrpMin_)->setFocus();
        return false;
    }
    group_.agendas.position = -1;
    if (session_.InRange()) EndRange(EditSession::End::Apply);
    ShowGroup();
    return true;
}

// Empties the page with loading_ set for the whole method, so none of the control changes mark
// anything. kNone unchecks all four choice groups, and the supervisor button is disabled.
void TRamGrup::BlankGroupPage() {
    loading_ = true;
    const auto done = qScopeGuard([this] { loading_ = false; });
    group_ = GroupPage{};
    // The overflow text is cleared explicitly, so the page starts with no overflow text.
    group_.overflow.clear();
    for (const auto* choices : {&dacChoices_, &modeChoices_, &transferChoices_, &pickupChoices_})
        ShowChoice(*choices, PabxConfig::kNone);
    cbTransb_->setCurrentIndex(-1);
    cbTransb_->clearEditText();
    ebAgenda_->clear();
    maskEdit1_->clear();
    ShowAgendaLists();
    bSupervisor_->setEnabled(false);
    session_.ClearTouched();
}

// Loads the outgoing group named by the selector text, with loading_ set so the time-limit box's
// callback writes into outgoing_ without marking a change. SetText copies the time limit for the
// same reason as on the group page.
void TRamGrup::ShowOutgoingGroup() {
    const int k = NumberOf(cbGrpDiuMin_->currentText());
    loading_ = true;
    {
        const auto done = qScopeGuard([this] { loading_ = false; });
        outgoing_ = ReadOutgoingPage(context_.Config(), k);
        ebDiu_->clear();
        lbDiu_->clear();
        lbDiu_->addItems(outgoing_.prefixes);
        SetText(cbGrTempo_, outgoing_.timeLimit);
    }
    session_.ClearTouched();
}

void TRamGrup::PrefixInsertClick() {
    // The accept flag comes from the radio buttons. The list is redrawn from outgoing_ whether or
    // not the prefix went in.
    InsertPrefix(outgoing_, session_, rbAceita_->isChecked(), ebDiu_->text());
    lbDiu_->clear();
    lbDiu_->addItems(outgoing_.prefixes);
    ebDiu_->setFocus();
}

void TRamGrup::PrefixRemoveClick() {
    // A removed prefix with no stored accept flag leaves both radio buttons unchecked; otherwise
    // its flag is shown. Its digits go back into the field either way.
    if (const auto removed = RemovePrefix(outgoing_, session_, lbDiu_->currentRow())) {
        if (removed->accept) {
            (*removed->accept ? rbAceita_ : rbRejeita_)->setChecked(true);
        } else {
            ShowChoice({{rbRejeita_, 0}, {rbAceita_, 1}}, PabxConfig::kNone);
        }
        ebDiu_->setText(removed->digits);
        lbDiu_->clear();
        lbDiu_->addItems(outgoing_.prefixes);
    }
    ebDiu_->setFocus();
}

// Same flow as SaveGroupPage. On refusal, focus goes to the time-limit box or the selector; on
// success, the agenda position is reset, the range is ended as applied, and the group is reloaded.
bool TRamGrup::SaveOutgoingPage() {
    const ExtensionRefusal refusal =
        ApplyOutgoingPage(context_, outgoing_, session_, cbGrpDiuMin_->currentText());
    if (refusal) {
        (refusal.focus == kOgTimeLimit ? cbGrTempo_ : cbGrpDiuMin_)->setFocus();
        return false;
    }
    group_.agendas.position = -1;
    if (session_.InRange()) EndRange(EditSession::End::Apply);
    ShowOutgoingGroup();
    return true;
}

// Restores the reject choice checked at construction and empties the prefix field, the list and
// the time limit without marking changes.
void TRamGrup::BlankOutgoingPage() {
    loading_ = true;
    const auto done = qScopeGuard([this] { loading_ = false; });
    outgoing_ = OutgoingPage{};
    rbRejeita_->setChecked(true);
    ebDiu_->clear();
    lbDiu_->clear();
    cbGrTempo_->setCurrentIndex(-1);
    cbGrTempo_->clearEditText();
    session_.ClearTouched();
}

} // namespace rudavi
