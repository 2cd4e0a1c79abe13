/*
 * Edits the open image's trunk settings and trunk-group settings on two tabs. Each tab has a
 * number selector that loads the chosen object's settings into the controls, and a "..." button
 * that switches to range mode through one shared multi-selection dialog. session_ holds the
 * controls' touched flags and the range targets. loading_ keeps text changes made by code from
 * counting as touches, and every load ends by clearing the touched flags. Ok applies the active
 * tab and closes, the third button applies and stays open, and Cancel closes. If the image was
 * replaced since the dialog opened, an apply shows an error and the dialog closes with the Cancel
 * result.
 */
#include "editors/TTroncoFeixe.h"

#include "editors/NumberFilters.h"
#include "editors/TRangeDlg.h"
#include "widgets/ButtonRow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace rudavi {

namespace {

using E = TrunkGroupEdit;
namespace ts = trunk_settings;
namespace tgs = trunk_group_settings;

// Passed to TRangeDlg::SetupRangeMode, and only when the shared range dialog is first created.
constexpr int kTrunkMode = 2;      // the multi-selection dialog's trunk mode
constexpr int kTrunkGroupMode = 3; // and its trunk-group mode

// A field painted in the button face (a field the installer cannot use now) or white.
void Paint(QWidget* widget, bool face) {
    // Only the Base role changes, which is the background of an edit field; the rest of the
    // widget's palette stays as it was.
    QPalette palette = widget->palette();
    const QPalette& app = QApplication::palette();
    palette.setColor(QPalette::Base, face ? app.color(QPalette::Button) : app.color(QPalette::Base));
    widget->setPalette(palette);
}

// Checks the button with id `id`. An id below zero, or one that no button has, unchecks every
// button of the group instead. Callers pass kNoChoice where nothing should show as chosen.
void Check(QButtonGroup* group, int id) {
    if (id >= 0 && group->button(id)) {
        group->button(id)->setChecked(true);
        return;
    }
    // An exclusive group keeps one button down; it lets go only while it is not exclusive.
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons()) b->setChecked(false);
    group->setExclusive(true);
}

// An editable combo box whose typed text is never added to its list and is cut at maxLength
// characters. The selectors and the trunk's group field use two, a destination uses three.
QComboBox* NumberField(QWidget* parent, int maxLength) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->lineEdit()->setMaxLength(maxLength);
    return box;
}

// Replaces the field's text by its filtered text, keeping the caret where the user was typing.
void FilterText(QComboBox* box, bool keepDash) {
    // The caret moves back by the number of characters the filter removed, but never below 0. For
    // example, "1a2" typed with the caret after "a" (position 2) becomes "12" with the caret at 1,
    // just after "1".
    QLineEdit* edit = box->lineEdit();
    const QString text = edit->text();
    const QString clean = ts::DigitsOnly(text, keepDash);
    if (clean == text) return;
    const int caret = edit->cursorPosition() - static_cast<int>(text.size() - clean.size());
    // Blocking the box's signals stops the rewrite from emitting editTextChanged again, so the
    // handler that called this is not re-entered with the clean text.
    QSignalBlocker block(box);
    edit->setText(clean);
    edit->setCursorPosition(std::max(0, caret));
}

} // namespace

// The first tab is the trunk page and the second the trunk-group page; PageChanged depends on that
// order.
TTroncoFeixe::TTroncoFeixe(QWidget* owner, EditorContext& context)
    : QDialog(owner), context_(context), opened_(context.Config()) {
    pageControl1_ = new QTabWidget(this);
    tabSheet1_ = new QWidget;
    tabSheet2_ = new QWidget;
    pageControl1_->addTab(tabSheet1_, QString());
    pageControl1_->addTab(tabSheet2_, QString());
    BuildTrunkPage();
    BuildTrunkGroupPage();

    // button1_ is Ok, button2_ Cancel, and button3_ applies without closing; all three sit in one
    // row.
    button1_ = new QPushButton(this);
    button2_ = new QPushButton(this);
    button3_ = new QPushButton(this);
    button1_->setDefault(true);
    connect(button1_, &QPushButton::clicked, this, &TTroncoFeixe::Button1Click);
    connect(button2_, &QPushButton::clicked, this, &TTroncoFeixe::Button2Click);
    connect(button3_, &QPushButton::clicked, this, &TTroncoFeixe::Button3Click);
    auto* buttons = ButtonRow({button1_, button2_, button3_});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pageControl1_);
    layout->addLayout(buttons);

    // FormCreate: the selectors' lists.
    const PabxConfig& config = context_.Config();
    // The trunk selector lists trunks from 1, the trunk-group selector lists groups from 0, and
    // the trunk's group field offers 0 to 10. The fields still accept typed text that is not in
    // their lists.
    for (int n = 1; n <= config.TrunkCount(); ++n) comboBox8_->addItem(QString::number(n));
    for (int g = 0; g < config.TrunkGroupCount(); ++g) comboBox10_->addItem(QString::number(g));
    for (int g = 0; g <= 10; ++g) comboBox7_->addItem(QString::number(g));
    // Connected only after the tabs exist, so the currentChanged emitted by the first addTab runs
    // no page load on unbuilt controls.
    connect(pageControl1_, &QTabWidget::currentChanged, this, &TTroncoFeixe::PageChanged);
}

TTroncoFeixe::~TTroncoFeixe() = default;

// Makes an exclusive pair with ids 0 and 1, so checkedId reads back 0, 1, or -1 when neither is
// checked. A user click on either button marks `option` as touched. setChecked from code emits no
// idClicked, so it touches nothing.
QButtonGroup* TTroncoFeixe::Pair(QGroupBox* box, int option, QRadioButton*& first, QRadioButton*& second) {
    auto* group = new QButtonGroup(box);
    first = new QRadioButton(box);
    second = new QRadioButton(box);
    group->addButton(first, 0);
    group->addButton(second, 1);
    connect(group, &QButtonGroup::idClicked, this, [this, option] { session_.Touch(option); });
    return group;
}

// Row 0 holds the trunk selector with its range button, next to the group field. The four choice
// boxes fill rows 1 and 2, two per row: box i goes to row 1 + i / 2, column i % 2, so the third
// box, DialType, lands at row 2, column 0.
void TTroncoFeixe::BuildTrunkPage() {
    groupBox23_ = new QGroupBox(tabSheet1_);
    comboBox8_ = NumberField(groupBox23_, 2);
    speedButton1_ = new QToolButton(groupBox23_);
    speedButton1_->setCheckable(true);
    speedButton1_->setText(QStringLiteral("..."));
    auto* selectorRow = new QHBoxLayout(groupBox23_);
    selectorRow->addWidget(comboBox8_, 1);
    selectorRow->addWidget(speedButton1_);
    groupBox18_ = new QGroupBox(tabSheet1_);
    comboBox7_ = NumberField(groupBox18_, 2);
    (new QHBoxLayout(groupBox18_))->addWidget(comboBox7_);
    connect(comboBox8_, &QComboBox::editTextChanged, this, &TTroncoFeixe::ComboBox8Change);
    connect(comboBox7_, &QComboBox::editTextChanged, this, &TTroncoFeixe::ComboBox7Change);
    connect(speedButton1_, &QToolButton::clicked, this, &TTroncoFeixe::SpeedButton1Click);

    auto* grid = new QGridLayout(tabSheet1_);
    grid->addWidget(groupBox23_, 0, 0);
    grid->addWidget(groupBox18_, 0, 1);
    const int options[] = {TrunkEdit::State, TrunkEdit::Bcc, TrunkEdit::DialType, TrunkEdit::CallerId};
    int i = 0;
    for (const int option : options) {
        auto* box = new QGroupBox(tabSheet1_);
        trunkBoxes_[option] = box;
        trunkPairs_[option] = Pair(box, option, trunkRadios_[option][0], trunkRadios_[option][1]);
        auto* column = new QVBoxLayout(box);
        column->addWidget(trunkRadios_[option][0]);
        column->addWidget(trunkRadios_[option][1]);
        grid->addWidget(box, 1 + i / 2, i % 2);
        ++i;
    }
    // Stretching the empty row 3 keeps the boxes packed at the top when the page is taller than
    // they need.
    grid->setRowStretch(3, 1);
    // The two columns share the width evenly, whatever their captions' lengths.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
}

// Builds destination d's extension/hunt-group choice and its number field. The click and edit
// handlers carry d, so one handler serves every destination. The field reads "---" until a list is
// filled.
TTroncoFeixe::DestinationControls TTroncoFeixe::MakeDestination(QWidget* parent, int d) {
    DestinationControls c;
    c.pair = Pair(qobject_cast<QGroupBox*>(parent), E::kOptionCount, c.ramal, c.grupo);
    c.field = NumberField(parent, 3);
    c.field->setEditText(QStringLiteral("---"));
    connect(c.ramal, &QRadioButton::clicked, this, [this, d] { RamalClick(d); });
    connect(c.grupo, &QRadioButton::clicked, this, [this, d] { GrupoClick(d); });
    connect(c.field, &QComboBox::editTextChanged, this, [this, d] { DestinationTextChange(d); });
    return c;
}

void TTroncoFeixe::BuildTrunkGroupPage() {
    groupBox17_ = new QGroupBox(tabSheet2_);
    comboBox10_ = NumberField(groupBox17_, 2);
    speedButton2_ = new QToolButton(groupBox17_);
    speedButton2_->setCheckable(true);
    speedButton2_->setText(QStringLiteral("..."));
    auto* selectorRow = new QHBoxLayout(groupBox17_);
    selectorRow->addWidget(comboBox10_, 1);
    selectorRow->addWidget(speedButton2_);
    connect(comboBox10_, &QComboBox::editTextChanged, this, &TTroncoFeixe::ComboBox10Change);
    connect(speedButton2_, &QToolButton::clicked, this, &TTroncoFeixe::SpeedButton2Click);

    // A box with one destination row (attendant) or two (the day alternates).
    const auto destinationBox = [this](QWidget* parent, std::initializer_list<int> fields) {
        // Each destination takes two grid rows: the extension choice above the hunt-group choice
        // in column 0, and its field spanning both rows in column 1. A second destination starts
        // two rows lower.
        auto* box = new QGroupBox(parent);
        auto* grid = new QGridLayout(box);
        int row = 0;
        for (const int d : fields) {
            destinations_[d] = MakeDestination(box, d);
            destinations_[d].box = box;
            grid->addWidget(destinations_[d].ramal, row, 0);
            grid->addWidget(destinations_[d].grupo, row + 1, 0);
            grid->addWidget(destinations_[d].field, row, 1, 2, 1);
            row += 2;
        }
        return box;
    };
    // Used for the trunk-group record's two-choice options. The boxes and groups are stored by
    // option in groupBoxes_ and groupChoices_, so SetCaptions, the loads and TrunkGroupFields can
    // reach them.
    const auto pairBox = [this](QWidget* parent, int option) {
        auto* box = new QGroupBox(parent);
        QRadioButton* a;
        QRadioButton* b;
        groupBoxes_[option] = box;
        groupChoices_[option] = Pair(box, option, a, b);
        auto* column = new QVBoxLayout(box);
        column->addWidget(a);
        column->addWidget(b);
        return box;
    };

    // The day box holds the attendant, then the two alternates, then DISA and pre-answer side by
    // side. The night box has one alternate, and its pair boxes run pre-answer, then DISA.
    groupBox1_ = new QGroupBox(tabSheet2_);
    auto* day = new QGridLayout(groupBox1_);
    day->addWidget(destinationBox(groupBox1_, {E::DayAtt}), 0, 0, 1, 2);
    day->addWidget(destinationBox(groupBox1_, {E::DayAlt0, E::DayAlt1}), 1, 0, 1, 2);
    day->addWidget(pairBox(groupBox1_, E::DayDisa), 2, 0);
    day->addWidget(pairBox(groupBox1_, E::DayPreAnswer), 2, 1);
    groupBox6_ = new QGroupBox(tabSheet2_);
    auto* night = new QGridLayout(groupBox6_);
    night->addWidget(destinationBox(groupBox6_, {E::NightAtt}), 0, 0, 1, 2);
    night->addWidget(destinationBox(groupBox6_, {E::NightAlt}), 1, 0, 1, 2);
    night->addWidget(pairBox(groupBox6_, E::NightPreAnswer), 2, 0);
    night->addWidget(pairBox(groupBox6_, E::NightDisa), 2, 1);
    night->setRowStretch(3, 1);

    // Hold and direction: one button per value of the record, in the order shown.
    const auto valueBox = [this](QWidget* parent, int option, std::initializer_list<int> values) {
        // Unlike in Pair, the button ids here are the given values, so checkedId reads the record
        // value directly. Hold lists 0, 2, 1, 3, so its second button from the top carries value
        // 2.
        auto* box = new QGroupBox(parent);
        auto* group = new QButtonGroup(box);
        auto* column = new QVBoxLayout(box);
        for (const int value : values) {
            auto* b = new QRadioButton(box);
            group->addButton(b, value);
            column->addWidget(b);
        }
        connect(group, &QButtonGroup::idClicked, this, [this, option] { session_.Touch(option); });
        groupBoxes_[option] = box;
        groupChoices_[option] = group;
        return box;
    };
    auto* lower = new QHBoxLayout;
    lower->addWidget(valueBox(tabSheet2_, E::Hold, {0, 2, 1, 3}));
    lower->addWidget(valueBox(tabSheet2_, E::Direction, {0, 1, 2}));
    auto* lines = new QVBoxLayout;
    lines->addWidget(pairBox(tabSheet2_, E::Via0));
    lines->addWidget(pairBox(tabSheet2_, E::Polarity));
    lower->addLayout(lines);

    // The selector sits at the top left, the day and night boxes side by side below it, and the
    // hold, direction, via and polarity boxes run across both columns at the bottom.
    auto* page = new QGridLayout(tabSheet2_);
    page->addWidget(groupBox17_, 0, 0);
    page->addWidget(groupBox1_, 1, 0);
    page->addWidget(groupBox6_, 1, 1);
    page->addLayout(lower, 2, 0, 1, 2);
}

// Returns null for Group and every option before it, since they have no radio pair, and for
// indexes past the last option; `choice` must be 0 or 1.
QRadioButton* TTroncoFeixe::TrunkRadio(int option, int choice) const {
    if (option <= TrunkEdit::Group || option >= TrunkEdit::kOptionCount) return nullptr;
    return trunkRadios_[option][choice];
}

// Returns null when the option is out of range, has no button group (destinations keep theirs in
// destinations_), or has no button with id `choice`. For Hold and Direction, `choice` is the
// record value, not the position.
QRadioButton* TTroncoFeixe::TrunkGroupRadio(int option, int choice) const {
    QButtonGroup* group = option >= 0 && option < E::kOptionCount ? groupChoices_[option] : nullptr;
    return group ? qobject_cast<QRadioButton*>(group->button(choice)) : nullptr;
}

// ---- the frame ----------------------------------------------------------------------------------

void TTroncoFeixe::showEvent(QShowEvent* event) {
    // Only a show started by the program, not a spontaneous one such as the window system
    // restoring the window, reloads the captions and the trunk tab. Edits in progress therefore
    // survive un-minimizing.
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

// lang-texts: PrgCfgTf 0..32, 34, 40, GMss 1..3
void TTroncoFeixe::SetCaptions() {
    const auto t = [this](int key) { return context_.GetLangText(key, LangSection::PrgCfgTf); };
    setWindowTitle(t(0));
    pageControl1_->setTabText(0, t(1));
    pageControl1_->setTabText(1, t(2));
    button1_->setText(context_.GetLangText(1, LangSection::GMss));
    button2_->setText(context_.GetLangText(2, LangSection::GMss));
    button3_->setText(context_.GetLangText(3, LangSection::GMss));

    groupBox23_->setTitle(t(1));
    groupBox18_->setTitle(t(3));
    // Each entry gives the option, its box caption key, and the caption keys of its first and
    // second radio buttons.
    const std::pair<int, std::array<int, 3>> trunkCaptions[] = {
        {TrunkEdit::State, {4, 5, 6}},
        {TrunkEdit::Bcc, {7, 8, 9}},
        {TrunkEdit::DialType, {10, 11, 12}},
        {TrunkEdit::CallerId, {13, 8, 9}},
    };
    for (const auto& [option, keys] : trunkCaptions) {
        trunkBoxes_[option]->setTitle(t(keys[0]));
        trunkRadios_[option][0]->setText(t(keys[1]));
        trunkRadios_[option][1]->setText(t(keys[2]));
    }

    groupBox17_->setTitle(t(2));
    groupBox1_->setTitle(t(14));
    groupBox6_->setTitle(t(21));
    // Title keys, indexed by destination number; destinations that share a key show the same
    // title.
    const int destinationTitles[E::kDestinationCount] = {15, 20, 20, 15, 40};
    for (int d = 0; d < E::kDestinationCount; ++d) {
        destinations_[d].box->setTitle(t(destinationTitles[d]));
        destinations_[d].ramal->setText(t(16));
        destinations_[d].grupo->setText(t(17));
    }
    const std::pair<int, std::array<int, 3>> pairCaptions[] = {
        {E::DayDisa, {18, 8, 9}},        {E::DayPreAnswer, {19, 8, 9}}, {E::NightDisa, {18, 8, 9}},
        {E::NightPreAnswer, {19, 8, 9}}, {E::Via0, {30, 31, 32}},       {E::Polarity, {34, 8, 9}},
    };
    for (const auto& [option, keys] : pairCaptions) {
        groupBoxes_[option]->setTitle(t(keys[0]));
        TrunkGroupRadio(option, 0)->setText(t(keys[1]));
        TrunkGroupRadio(option, 1)->setText(t(keys[2]));
    }
    // Hold's buttons are reached by value id, so these keys follow the values 0, 2, 1, 3 in
    // display order.
    groupBoxes_[E::Hold]->setTitle(t(22));
    TrunkGroupRadio(E::Hold, 0)->setText(t(23)); // Tom
    TrunkGroupRadio(E::Hold, 2)->setText(t(24)); // Institucional
    TrunkGroupRadio(E::Hold, 1)->setText(t(25)); // Música Externa
    TrunkGroupRadio(E::Hold, 3)->setText(t(26)); // Institucional c/Mus.
    groupBoxes_[E::Direction]->setTitle(t(10));
    TrunkGroupRadio(E::Direction, 0)->setText(t(27));
    TrunkGroupRadio(E::Direction, 1)->setText(t(28));
    TrunkGroupRadio(E::Direction, 2)->setText(t(29));
}

void TTroncoFeixe::FormShow() {
    SetCaptions();
    // The smallest exchange always pre-answers: its pre-answer choice is not offered.
    if (IsModel72(context_.Config().Model())) {
        for (const int option : {E::DayPreAnswer, E::NightPreAnswer}) {
            // Each button is unchecked and disabled; no code in this dialog enables them again.
            Check(groupChoices_[option], kNoChoice);
            for (QAbstractButton* b : groupChoices_[option]->buttons()) b->setEnabled(false);
        }
    }
    // Changing the index emits currentChanged, which reaches PageChanged and then TabSheet1Show.
    // When tab 0 is already current no signal comes, so TabSheet1Show is called directly. Either
    // way it runs once.
    if (pageControl1_->currentIndex() != 0) {
        pageControl1_->setCurrentIndex(0); // runs TabSheet1Show
    } else {
        TabSheet1Show();
    }
}

// Index 0 is the trunk tab; any other index is the trunk-group tab.
void TTroncoFeixe::PageChanged(int index) {
    if (index == 0) {
        TabSheet1Show();
    } else {
        TabSheet2Show();
    }
}

// The number in the active tab's selector, with -1 as NumberOf's fallback for text that is not a
// number.
int TTroncoFeixe::CurrentObjectNumber() const {
    const QComboBox* selector = pageControl1_->currentWidget() == tabSheet1_ ? comboBox8_ : comboBox10_;
    return NumberOf(selector->currentText(), -1);
}

// On a replaced image, the error is shown and the dialog ends with result 2, the Cancel result, so
// ApplyActivePage returns false at once.
bool TTroncoFeixe::ImageStillOpen() {
    if (opened_.StillCurrent()) return true;
    // The image was replaced while the dialog was open: nothing is written over the newer one.
    context_.EditorPrompts().Error(context_.GetLangText(58, LangSection::PrgCfgTf),
                                   context_.GetLangText(38, LangSection::PrgCfgTf));
    done(2);
    return false;
}

// Only the tab in view is written. Edits on the other tab are lost, because showing a tab reloads
// its controls.
bool TTroncoFeixe::ApplyActivePage() {
    if (!ImageStillOpen()) return false;
    return pageControl1_->currentWidget() == tabSheet1_ ? ApplyTrunkSettings() : ApplyTrunkGroupSettings();
}

// Ok closes only when the apply succeeds; a refusal keeps the dialog open with the focus on the
// refused field.
void TTroncoFeixe::Button1Click() {
    if (ApplyActivePage()) done(1);
}

void TTroncoFeixe::Button2Click() {
    done(2);
}

// Applies and stays open, whatever the result.
void TTroncoFeixe::Button3Click() {
    ApplyActivePage();
}

// ---- range mode, shared by both tabs ------------------------------------------------------------

bool TTroncoFeixe::RangeButtonDown(QToolButton* button, QComboBox* selector, int mode) {
    {
        // Clearing the selector with its signals blocked stops its change handler from loading
        // anything. The selector stays disabled and face-painted while a range is being chosen.
        QSignalBlocker block(selector);
        selector->setEditText(QString());
    }
    selector->setEnabled(false);
    Paint(selector, true);
    // A click that released the button asks for range mode to end. This returns false with the
    // selector still disabled, and the caller's end-range step enables it again.
    if (!button->isChecked()) return false;
    // One range dialog serves both tabs, and its mode is set only when it is created. Tab shows
    // and applies drop it so the next one opens in the right mode. Releasing the button keeps it,
    // with its last selection.
    if (!range_) {
        range_ = std::make_unique<TRangeDlg>(this, context_);
        range_->SetupRangeMode(mode);
    }
    // If the dialog is cancelled, or the session will not take the selection, the selector goes
    // back to its first item with its signals not blocked, and the function returns false so the
    // caller leaves range mode.
    if (context_.RunModal(*range_) == RangeSelection::kOk && session_.EnterRange(range_->Selection()))
        return true;
    selector->setCurrentIndex(0);
    return false;
}

// The selector is left on the first chosen button at or after `offset`, shifted down by offset.
// With offset 1 and buttons 3 and 5 chosen, item 2 is shown, which on the trunk tab reads "3". If
// no button is chosen, item 0 is shown; an item past the list leaves the selector unchanged.
// Signals are blocked, so callers load the object themselves.
void TTroncoFeixe::EndRangeMode(QToolButton* button, QComboBox* selector, bool deleteDialog, int offset) {
    if (range_) {
        int item = 0;
        const auto& selection = range_->Selection();
        for (int i = offset; i < RangeSelection::kButtons; ++i) {
            if (selection[i]) {
                item = i - offset;
                break;
            }
        }
        if (item < selector->count()) {
            QSignalBlocker block(selector);
            selector->setCurrentIndex(item);
            selector->setEditText(selector->itemText(item));
        }
        if (deleteDialog) range_.reset();
    }
    // Runs even when there is no range dialog, so the session, the button and the selector always
    // leave range mode together.
    session_.EndRange(EditSession::End::Release);
    button->setChecked(false);
    selector->setEnabled(true);
    Paint(selector, false);
}

// ---- trunk tab ----------------------------------------------------------------------------------

void TTroncoFeixe::TabSheet1Show() {
    // Ends range mode and drops the range dialog. It then moves to the first trunk with signals
    // blocked, so the load below runs only once.
    EndTrunkRangeMode(true);
    {
        QSignalBlocker block(comboBox8_);
        comboBox8_->setCurrentIndex(0);
        comboBox8_->setEditText(comboBox8_->itemText(0));
    }
    LoadTrunkControls();
}

void TTroncoFeixe::LoadTrunkControls() {
    // Selector numbers start at 1, so the index is the number less one. Text that is not a number
    // gives the fallback 0, and so index -1.
    const TrunkControls c = ts::Load(context_.Config(), NumberOf(comboBox8_->currentText(), 0) - 1);
    // While loading_ is set, ComboBox7Change does not count the group text written by this load as
    // a touch.
    loading_ = true;
    comboBox7_->setEditText(c.group);
    Check(trunkPairs_[TrunkEdit::State], c.state);
    Check(trunkPairs_[TrunkEdit::Bcc], c.bcc);
    Check(trunkPairs_[TrunkEdit::DialType], c.dialType);
    Check(trunkPairs_[TrunkEdit::CallerId], c.callerId);
    for (QRadioButton* b : trunkRadios_[TrunkEdit::DialType]) b->setEnabled(c.dialTypeEnabled);
    trunkRadios_[TrunkEdit::CallerId][0]->setEnabled(c.callerIdOnEnabled);
    trunkRadios_[TrunkEdit::CallerId][1]->setEnabled(c.callerIdOffEnabled);
    // When the load reports ownGroupChannel, the group field and the BCC and state choices are
    // disabled, and the group field is face-painted.
    comboBox7_->setEnabled(!c.ownGroupChannel);
    Paint(comboBox7_, c.ownGroupChannel);
    for (const int option : {TrunkEdit::Bcc, TrunkEdit::State})
        for (QRadioButton* b : trunkRadios_[option]) b->setEnabled(!c.ownGroupChannel);
    loading_ = false;
    comboBox8_->setFocus();
    // Whatever the load set counts as untouched, so the touched flags passed to the next apply
    // reflect only the installer's changes since.
    session_.ClearTouched();
}

void TTroncoFeixe::ComboBox8Change() {
    FilterText(comboBox8_, false);
    // No range check while typing: a number beyond the trunks loads nothing checked.
    if (!comboBox8_->currentText().isEmpty() && !session_.InRange()) LoadTrunkControls();
}

void TTroncoFeixe::ComboBox7Change() {
    FilterText(comboBox7_, false);
    // loading_ tells the installer's typing apart from the text the loads set.
    if (!loading_) session_.Touch(TrunkEdit::Group);
}

void TTroncoFeixe::SpeedButton1Click() {
    // True means a range was taken, and the controls are cleared for it. False means the button
    // was released or the dialog gave nothing: range mode ends, the dialog is kept, and the trunk
    // in the selector is reloaded.
    if (RangeButtonDown(speedButton1_, comboBox8_, kTrunkMode)) {
        ShowTrunkRangeSelection();
        return;
    }
    EndTrunkRangeMode(false);
    LoadTrunkControls();
}

void TTroncoFeixe::ShowTrunkRangeSelection() {
    // Every choice starts unchecked and enabled, and the group field blank, because the selected
    // trunks may differ. The touched flags are cleared afterwards, so only what is clicked next is
    // marked.
    loading_ = true;
    for (const int option : {TrunkEdit::State, TrunkEdit::Bcc, TrunkEdit::DialType, TrunkEdit::CallerId}) {
        Check(trunkPairs_[option], kNoChoice);
        for (QRadioButton* b : trunkRadios_[option]) b->setEnabled(true);
    }
    comboBox7_->setEditText(QString());
    comboBox7_->setEnabled(true);
    Paint(comboBox7_, false);
    // Neither dial type nor caller identification means anything on an E1 channel.
    const bool digital = ts::AnyDigital(context_.Config(), SelectedTrunks());
    for (const int option : {TrunkEdit::DialType, TrunkEdit::CallerId})
        for (QRadioButton* b : trunkRadios_[option]) b->setEnabled(!digital);
    loading_ = false;
    session_.ClearTouched();
}

void TTroncoFeixe::EndTrunkRangeMode(bool deleteDialog) {
    // Range button i stands for trunk number i, which the selector lists at item i - 1.
    EndRangeMode(speedButton1_, comboBox8_, deleteDialog, 1);
}

std::vector<int> TTroncoFeixe::SelectedTrunks() const {
    // Targets are read as trunk numbers starting at 1. Those outside 1..TrunkCount are dropped and
    // the rest become indexes: with 32 trunks, targets 0, 3 and 40 give {2}.
    std::vector<int> trunks;
    for (const int n : session_.Targets(-1))
        if (n >= 1 && n <= context_.Config().TrunkCount()) trunks.push_back(n - 1);
    return trunks;
}

TrunkEdit TTroncoFeixe::TrunkFields() const {
    // checkedId gives -1 for an option with no button checked, as after a range selection.
    TrunkEdit edit;
    for (int o = 0; o < TrunkEdit::kOptionCount; ++o) edit.touched[o] = session_.Touched(o);
    edit.selector = comboBox8_->currentText();
    edit.group = comboBox7_->currentText();
    edit.state = trunkPairs_[TrunkEdit::State]->checkedId();
    edit.bcc = trunkPairs_[TrunkEdit::Bcc]->checkedId();
    edit.dialType = trunkPairs_[TrunkEdit::DialType]->checkedId();
    edit.callerId = trunkPairs_[TrunkEdit::CallerId]->checkedId();
    return edit;
}

bool TTroncoFeixe::ApplyTrunkSettings() {
    const std::vector<int> selected = SelectedTrunks();
    bool capped = false;
    const TrunkRefusal refusal =
        ts::Apply(context_, TrunkFields(), session_.InRange() ? &selected : nullptr, &capped);
    if (refusal.key != 0) {
        if (refusal.focus == TrunkField::Selector) comboBox8_->setFocus();
        if (refusal.focus == TrunkField::Group && comboBox7_->isEnabled()) comboBox7_->setFocus();
        return false;
    }
    // Success ends range mode, drops the range dialog and reloads the trunk now in the selector.
    // `capped` moves the focus to caller identification's second choice.
    EndTrunkRangeMode(true);
    LoadTrunkControls();
    if (capped) trunkRadios_[TrunkEdit::CallerId][1]->setFocus();
    return true;
}

// ---- trunk-group tab ----------------------------------------------------------------------------

void TTroncoFeixe::TabSheet2Show() {
    // Works as on the trunk tab. In addition, every destination's list is refilled with extension
    // numbers before the load picks each destination's own list.
    EndTrunkGroupRangeMode(true);
    {
        QSignalBlocker block(comboBox10_);
        comboBox10_->setCurrentIndex(0);
        comboBox10_->setEditText(comboBox10_->itemText(0));
    }
    for (const DestinationControls& d : destinations_) FillExtensionNumberList(d.field);
    LoadTrunkGroupControls();
}

// The list holds "---", then the renumbered "9", then 200 to 399, each with its first digit
// renumbered: 202 items in all. loading_ is saved and restored, not cleared, because loads call
// this inside their own loading span. Without it, the clear and the text reset would mark the
// destination as touched.
void TTroncoFeixe::FillExtensionNumberList(QComboBox* field) {
    const PabxConfig& config = context_.Config();
    const bool wasLoading = std::exchange(loading_, true);
    field->clear();
    field->addItem(QStringLiteral("---"));
    field->addItem(config.RenumberFirstDigit(QStringLiteral("9")));
    for (int n = 200; n <= 399; ++n) field->addItem(config.RenumberFirstDigit(QString::number(n)));
    field->setEditText(QStringLiteral("---"));
    field->setEnabled(true);
    Paint(field, false);
    loading_ = wasLoading;
}

// Lists hunt groups 0 to GroupCount - 1, with the same save and restore of loading_.
void TTroncoFeixe::FillHuntGroupList(QComboBox* field) {
    const bool wasLoading = std::exchange(loading_, true);
    field->clear();
    for (int h = 0; h < context_.Config().GroupCount(); ++h) field->addItem(QString::number(h));
    field->setCurrentIndex(0);
    field->setEnabled(true);
    Paint(field, false);
    loading_ = wasLoading;
}

void TTroncoFeixe::LoadTrunkGroupControls() {
    // Unlike the trunk tab, the selector number is passed unchanged, with -1 for text that is not
    // a number.
    const TrunkGroupEdit edit = tgs::Load(context_.Config(), NumberOf(comboBox10_->currentText(), -1));
    loading_ = true;
    for (int d = 0; d < E::kDestinationCount; ++d) {
        const DestinationControls& c = destinations_[d];
        const DestinationField& field = edit.destinations[d];
        (field.huntGroup ? c.grupo : c.ramal)->setChecked(true);
        if (field.huntGroup) {
            FillHuntGroupList(c.field);
        } else {
            FillExtensionNumberList(c.field);
        }
        c.field->setEditText(field.text);
    }
    Check(groupChoices_[E::DayDisa], edit.dayDisa);
    Check(groupChoices_[E::DayPreAnswer], edit.dayPreAnswer);
    Check(groupChoices_[E::NightDisa], edit.nightDisa);
    Check(groupChoices_[E::NightPreAnswer], edit.nightPreAnswer);
    Check(groupChoices_[E::Hold], edit.hold);
    Check(groupChoices_[E::Direction], edit.direction);
    Check(groupChoices_[E::Via0], edit.via0);
    Check(groupChoices_[E::Polarity], edit.polarity);
    loading_ = false;
    comboBox10_->setFocus();
    session_.ClearTouched();
}

// The dash is kept so that the "---" of an empty destination survives the filter.
void TTroncoFeixe::DestinationTextChange(int d) {
    FilterText(destinations_[d].field, true);
    if (!loading_) session_.Touch(tgs::OptionOfDestination(d));
}

// Refilling resets the field to "---" and marks the destination's option as touched, even if the
// choice did not change.
void TTroncoFeixe::RamalClick(int d) {
    FillExtensionNumberList(destinations_[d].field);
    session_.Touch(tgs::OptionOfDestination(d));
}

void TTroncoFeixe::GrupoClick(int d) {
    FillHuntGroupList(destinations_[d].field);
    session_.Touch(tgs::OptionOfDestination(d));
    // One hunt group per period answers the trunk group: by day among the attendant and the two
    // alternates, by night between the attendant and the alternate.
    const bool dayField = d <= E::DayAlt1;
    for (int other = 0; other < E::kDestinationCount; ++other) {
        if (other == d || (other <= E::DayAlt1) != dayField || !destinations_[other].grupo->isChecked())
            continue;
        destinations_[other].ramal->setChecked(true);
        RamalClick(other);
    }
}

void TTroncoFeixe::ComboBox10Change() {
    FilterText(comboBox10_, false);
    // Empty text and range mode load nothing, as on the trunk tab.
    if (!comboBox10_->currentText().isEmpty() && !session_.InRange()) LoadTrunkGroupControls();
}

void TTroncoFeixe::SpeedButton2Click() {
    if (RangeButtonDown(speedButton2_, comboBox10_, kTrunkGroupMode)) {
        ShowTrunkGroupRangeSelection();
        return;
    }
    EndTrunkGroupRangeMode(false);
    LoadTrunkGroupControls();
}

// Each destination is left with no choice and an empty, disabled, face-painted field; clicking
// extension or hunt group refills the field and enables it.
void TTroncoFeixe::ShowTrunkGroupRangeSelection() {
    loading_ = true;
    for (QButtonGroup* group : groupChoices_)
        if (group) Check(group, kNoChoice);
    for (const DestinationControls& d : destinations_) {
        Check(d.pair, kNoChoice);
        d.field->clear();
        d.field->setEditText(QString());
        d.field->setEnabled(false);
        Paint(d.field, true);
    }
    loading_ = false;
    session_.ClearTouched();
}

void TTroncoFeixe::EndTrunkGroupRangeMode(bool deleteDialog) {
    EndRangeMode(speedButton2_, comboBox10_, deleteDialog, 1);
}

TrunkGroupEdit TTroncoFeixe::TrunkGroupFields() const {
    // Unchecked options read -1 from checkedId, and each destination's text is taken as shown,
    // "---" included.
    TrunkGroupEdit edit;
    for (int o = 0; o < E::kOptionCount; ++o) edit.touched[o] = session_.Touched(o);
    edit.selector = comboBox10_->currentText();
    for (int d = 0; d < E::kDestinationCount; ++d) {
        edit.destinations[d].huntGroup = destinations_[d].grupo->isChecked();
        edit.destinations[d].text = destinations_[d].field->currentText();
    }
    edit.dayDisa = groupChoices_[E::DayDisa]->checkedId();
    edit.dayPreAnswer = groupChoices_[E::DayPreAnswer]->checkedId();
    edit.nightDisa = groupChoices_[E::NightDisa]->checkedId();
    edit.nightPreAnswer = groupChoices_[E::NightPreAnswer]->checkedId();
    edit.hold = groupChoices_[E::Hold]->checkedId();
    edit.direction = groupChoices_[E::Direction]->checkedId();
    edit.via0 = groupChoices_[E::Via0]->checkedId();
    edit.polarity = groupChoices_[E::Polarity]->checkedId();
    return edit;
}

bool TTroncoFeixe::ApplyTrunkGroupSettings() {
    std::vector<int> selected;
    // Targets are read as trunk-group numbers starting at 1; they are kept within
    // 1..TrunkGroupCount and stored less one.
    for (const int i : session_.Targets(-1))
        if (i >= 1 && i <= context_.Config().TrunkGroupCount()) selected.push_back(i - 1);
    const TrunkGroupRefusal refusal =
        tgs::Apply(context_, TrunkGroupFields(), session_.InRange() ? &selected : nullptr);
    if (refusal.key != 0) {
        // A negative refusal.focus points at the selector; otherwise it is the number of the
        // destination whose field takes the focus.
        if (refusal.focus < 0) {
            comboBox10_->setFocus();
        } else {
            destinations_[refusal.focus].field->setFocus();
        }
        return false;
    }
    // Success ends range mode, drops the range dialog and reloads the group now in the selector,
    // which also clears the touched flags.
    EndTrunkGroupRangeMode(true);
    LoadTrunkGroupControls();
    return true;
}

} // namespace rudavi
