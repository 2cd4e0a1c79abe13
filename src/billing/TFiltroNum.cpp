/*
 * Builds the number filter dialog. Five switches each enable one group: the list of numbers, the
 * direction, the origin with its area code, the call type and the sort order. Each show loads
 * BillingFilterSettings from the settings file and puts them into the controls through
 * ShowChoices, and Choices reads the controls back in the same shape. The arrow buttons move
 * numbers between the edit field and the list, and an entry keeps its place while it is edited.
 * Button1Click stores the choices, builds the filter with BuildNumberFilter and closes with its
 * SQL and sort order, unless the area code is refused.
 */
#include "billing/TFiltroNum.h"

#include "billing/BillingWindowHost.h"
#include "billing/NumberFilter.h"
#include "config/Prompts.h"
#include "settings/LangText.h"
#include "settings/ProgramName.h"
#include "widgets/ButtonRow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

// This category carries the warnings written when the choices or the area code cannot be saved.
Q_LOGGING_CATEGORY(lcNumberFilter, "rudavi.billing.filter")

namespace rudavi {

namespace {

// These are the indexes into Op, one per switch: CheckBox1 to CheckBox5 in this order.
enum Group { kNumbers = 0, kDirection = 1, kOrigin = 2, kCallType = 3, kOrder = 4 };

// Every group numbers its buttons from 1, which leaves 0 to mean "none" in both Check and Checked.
QRadioButton* Radio(QButtonGroup* group, int id, QWidget* parent) {
    auto* button = new QRadioButton(parent);
    group->addButton(button, id);
    return button;
}

// Checks the button of `id`, or none of the group for any other value.
void Check(QButtonGroup* group, int id) {
    // An exclusive group will not let its checked button be cleared, so exclusivity is lifted
    // while the buttons are set. For example, s.dir = 0 leaves both direction buttons unchecked.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons()) button->setChecked(group->id(button) == id);
    group->setExclusive(true);
}

// The id of the checked button; 0 when none.
int Checked(const QButtonGroup* group) {
    // checkedId gives -1 when nothing is checked, and that becomes 0 here.
    return std::max(0, group->checkedId());
}

} // namespace

TFiltroNum::TFiltroNum(BillingWindowHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName(QStringLiteral("FiltroNum"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    CheckBox1 = new QCheckBox(this);
    GroupBox1 = new QGroupBox(this);
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setMaxLength(BillingFilterSettings::kNumberLength);
    // BitBtn1, the down arrow, moves Edit1's text into the list; BitBtn2, the up arrow, takes the
    // selected entry back into Edit1.
    BitBtn1 = new QToolButton(GroupBox1);
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    BitBtn2 = new QToolButton(GroupBox1);
    BitBtn2->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    ListBox1 = new QListWidget(GroupBox1);
    {
        auto* grid = new QGridLayout(GroupBox1);
        grid->addWidget(Edit1, 0, 0);
        grid->addWidget(BitBtn1, 0, 1);
        grid->addWidget(BitBtn2, 0, 2);
        grid->addWidget(ListBox1, 1, 0, 1, 3);
    }

    CheckBox2 = new QCheckBox(this);
    GroupBox2 = new QGroupBox(this);
    direction_ = new QButtonGroup(this);
    RadioButton1 = Radio(direction_, 1, GroupBox2);
    RadioButton2 = Radio(direction_, 2, GroupBox2);
    {
        auto* box = new QVBoxLayout(GroupBox2);
        box->addWidget(RadioButton1);
        box->addWidget(RadioButton2);
    }

    CheckBox3 = new QCheckBox(this);
    GroupBox3 = new QGroupBox(this);
    origin_ = new QButtonGroup(this);
    RadioButton3 = Radio(origin_, 1, GroupBox3);
    RadioButton4 = Radio(origin_, 2, GroupBox3);
    Label1 = new QLabel(GroupBox3);
    Edit2 = new QLineEdit(GroupBox3);
    Edit2->setMaxLength(BillingFilterSettings::kAreaCodeLength);
    // The field is as wide as three digits plus margin, enough for the area code.
    Edit2->setFixedWidth(Edit2->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 16);
    {
        auto* box = new QGridLayout(GroupBox3);
        box->addWidget(RadioButton3, 0, 0, 1, 2);
        box->addWidget(RadioButton4, 1, 0, 1, 2);
        box->addWidget(Label1, 2, 0);
        box->addWidget(Edit2, 2, 1, Qt::AlignLeft);
        box->setColumnStretch(1, 1);
    }

    CheckBox4 = new QCheckBox(this);
    GroupBox4 = new QGroupBox(this);
    callType_ = new QButtonGroup(this);
    RadioButton5 = Radio(callType_, 1, GroupBox4);
    RadioButton6 = Radio(callType_, 2, GroupBox4);
    RadioButton7 = Radio(callType_, 3, GroupBox4);
    RadioButton8 = Radio(callType_, 4, GroupBox4);
    // RadioButton14 has id 5, after RadioButton8 at id 4.
    RadioButton14 = Radio(callType_, 5, GroupBox4);
    {
        auto* box = new QVBoxLayout(GroupBox4);
        for (QWidget* w : {RadioButton5, RadioButton6, RadioButton7, RadioButton8, RadioButton14})
            box->addWidget(w);
    }

    CheckBox5 = new QCheckBox(this);
    GroupBox5 = new QGroupBox(this);
    GroupBox6 = new QGroupBox(GroupBox5);
    GroupBox7 = new QGroupBox(GroupBox5);
    // Sort direction (ids 1, 2) and sort field (ids 1..3) are separate groups, so one button of
    // each can be checked.
    ascending_ = new QButtonGroup(this);
    field_ = new QButtonGroup(this);
    RadioButton9 = Radio(ascending_, 1, GroupBox6);
    RadioButton10 = Radio(ascending_, 2, GroupBox6);
    RadioButton11 = Radio(field_, 1, GroupBox7);
    RadioButton12 = Radio(field_, 2, GroupBox7);
    RadioButton13 = Radio(field_, 3, GroupBox7);
    {
        auto* six = new QVBoxLayout(GroupBox6);
        six->addWidget(RadioButton9);
        six->addWidget(RadioButton10);
        six->addStretch();
        auto* seven = new QVBoxLayout(GroupBox7);
        seven->addWidget(RadioButton11);
        seven->addWidget(RadioButton12);
        seven->addWidget(RadioButton13);
        auto* five = new QHBoxLayout(GroupBox5);
        five->addWidget(GroupBox6);
        five->addWidget(GroupBox7);
    }

    Button1 = new QPushButton(this);
    Button1->setDefault(true);
    Button2 = new QPushButton(this);

    // Each switch above its group; numbers and origin on the left, the others on the right.
    auto* grid = new QGridLayout;
    grid->addWidget(CheckBox1, 0, 0);
    grid->addWidget(GroupBox1, 1, 0);
    grid->addWidget(CheckBox3, 2, 0);
    grid->addWidget(GroupBox3, 3, 0);
    grid->addWidget(CheckBox2, 0, 1);
    grid->addWidget(GroupBox2, 1, 1, Qt::AlignTop);
    grid->addWidget(CheckBox4, 2, 1);
    grid->addWidget(GroupBox4, 3, 1);
    grid->addWidget(CheckBox5, 4, 0, 1, 2);
    grid->addWidget(GroupBox5, 5, 0, 1, 2);
    auto* buttons = ButtonRow({Button1, Button2});
    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(buttons);
    main->setSizeConstraint(QLayout::SetFixedSize);

    connect(CheckBox1, &QCheckBox::clicked, this, &TFiltroNum::CheckBox1Click);
    connect(CheckBox2, &QCheckBox::clicked, this, &TFiltroNum::CheckBox2Click);
    connect(CheckBox3, &QCheckBox::clicked, this, &TFiltroNum::CheckBox3Click);
    connect(CheckBox4, &QCheckBox::clicked, this, &TFiltroNum::CheckBox4Click);
    connect(CheckBox5, &QCheckBox::clicked, this, &TFiltroNum::CheckBox5Click);
    // textEdited fires only on user edits, not on setText, so the handlers' own writes and those
    // of ShowChoices do not pass through the filters again.
    connect(Edit1, &QLineEdit::textEdited, this, &TFiltroNum::Edit1Change);
    connect(Edit2, &QLineEdit::textEdited, this, &TFiltroNum::Edit2Change);
    connect(BitBtn1, &QToolButton::clicked, this, &TFiltroNum::BitBtn1Click);
    connect(BitBtn2, &QToolButton::clicked, this, &TFiltroNum::BitBtn2Click);
    connect(Button1, &QPushButton::clicked, this, &TFiltroNum::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    // Every control inside the groups starts off, as the switches do.
    CheckBox1Click();
    CheckBox2Click();
    CheckBox3Click();
    CheckBox4Click();
    CheckBox5Click();
    // The captions are set once here and set again on every show.
    Captions();
}

void TFiltroNum::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

// lang-texts: Bilhetagem 13, 15, 16, 21..25, 29, 30, 34..37, 40..49
void TFiltroNum::Captions() {
    // Most texts come from the Bilhetagem section; Label1 comes from IniCfg and the two buttons
    // from GMss.
    const LangText& lang = host_.Lang();
    const auto b = [&lang](int n) { return lang.GetLangText(n, LangSection::Bilhetagem); };
    setWindowTitle(b(30));
    GroupBox1->setTitle(b(29));
    Button1->setText(lang.GetLangText(1, LangSection::GMss));
    Button2->setText(lang.GetLangText(2, LangSection::GMss));
    CheckBox1->setText(b(40));
    CheckBox3->setText(b(41));
    CheckBox2->setText(b(42));
    CheckBox4->setText(b(43));
    CheckBox5->setText(b(37));
    GroupBox3->setTitle(b(44));
    RadioButton3->setText(b(24));
    RadioButton4->setText(b(25));
    Label1->setText(lang.GetLangText(26, LangSection::IniCfg));
    GroupBox2->setTitle(b(45));
    RadioButton1->setText(b(23));
    RadioButton2->setText(b(22));
    GroupBox4->setTitle(b(46));
    RadioButton5->setText(b(21));
    RadioButton6->setText(b(35));
    RadioButton7->setText(b(36));
    RadioButton8->setText(b(34));
    GroupBox5->setTitle(b(37));
    RadioButton9->setText(b(47));
    RadioButton10->setText(b(48));
    RadioButton11->setText(b(13));
    RadioButton12->setText(b(15));
    RadioButton13->setText(b(16));
    RadioButton14->setText(b(49));
}

void TFiltroNum::FormShow() {
    Captions();
    // The stored choices are loaded on each show, so choices left by a cancel are replaced.
    ShowChoices(BillingFilterSettings::Load(host_.SettingsFile()));
    // The fixed-size layout is worked out again for the new captions.
    layout()->activate();
}

void TFiltroNum::ShowChoices(const BillingFilterSettings& s) {
    ListBox1->clear();
    // Empty slots are skipped, so the list holds only the stored numbers, in their stored order.
    for (const QString& number : s.Fil)
        if (!number.isEmpty()) ListBox1->addItem(number);
    Edit2->setText(s.ddd);
    CheckBox1->setChecked(s.Op[kNumbers]);
    CheckBox2->setChecked(s.Op[kDirection]);
    CheckBox3->setChecked(s.Op[kOrigin]);
    CheckBox4->setChecked(s.Op[kCallType]);
    CheckBox5->setChecked(s.Op[kOrder]);
    // setChecked emits no clicked signal, so the handlers are called here to bring the enabled
    // state into line.
    CheckBox1Click();
    CheckBox2Click();
    CheckBox3Click();
    CheckBox4Click();
    CheckBox5Click();
    // Any stored id outside a group's range leaves that group with nothing checked.
    Check(origin_, s.loc);
    Check(direction_, s.dir);
    Check(callType_, s.tip);
    Check(ascending_, s.or1);
    Check(field_, s.or2);
}

void TFiltroNum::Shade(QWidget* box, bool on) {
    QPalette palette = box->palette();
    // When off, the background takes the button colour so the field looks greyed; white is set
    // back explicitly when on.
    palette.setColor(QPalette::Base, on ? QColor(Qt::white) : palette.color(QPalette::Button));
    box->setPalette(palette);
}

void TFiltroNum::CheckBox1Click() {
    const bool on = CheckBox1->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{Edit1, BitBtn1, BitBtn2, ListBox1}) w->setEnabled(on);
    Shade(Edit1, on);
    Shade(ListBox1, on);
}

void TFiltroNum::CheckBox2Click() {
    const bool on = CheckBox2->isChecked();
    RadioButton1->setEnabled(on);
    RadioButton2->setEnabled(on);
}

void TFiltroNum::CheckBox3Click() {
    const bool on = CheckBox3->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{RadioButton3, RadioButton4, Label1, Edit2})
        w->setEnabled(on);
    Shade(Edit2, on);
}

void TFiltroNum::CheckBox4Click() {
    const bool on = CheckBox4->isChecked();
    // This covers all five call-type buttons, RadioButton14 included.
    for (QAbstractButton* b : callType_->buttons()) b->setEnabled(on);
}

void TFiltroNum::CheckBox5Click() {
    const bool on = CheckBox5->isChecked();
    for (QAbstractButton* b : ascending_->buttons()) b->setEnabled(on);
    for (QAbstractButton* b : field_->buttons()) b->setEnabled(on);
}

void TFiltroNum::Edit1Change() {
    int caret = Edit1->cursorPosition();
    // The caret is passed by pointer, and the value the helper leaves in it places the caret after
    // the text is rewritten.
    const QString kept = KeepNumberPattern(Edit1->text(), BillingFilterSettings::kNumberLength, &caret);
    // Unchanged text leaves the caret where the user put it.
    if (kept == Edit1->text()) return;
    Edit1->setText(kept);
    Edit1->setCursorPosition(caret);
}

void TFiltroNum::Edit2Change() {
    int caret = Edit2->cursorPosition();
    const QString kept = KeepDigits(Edit2->text(), BillingFilterSettings::kAreaCodeLength, &caret);
    if (kept == Edit2->text()) return;
    Edit2->setText(kept);
    Edit2->setCursorPosition(caret);
}

void TFiltroNum::BitBtn1Click() {
    // With the list full nothing is added and the text stays in Edit1.
    if (ListBox1->count() < BillingFilterSettings::kNumberCount) {
        if (EditIndex != -1)
            ListBox1->insertItem(std::min(EditIndex, ListBox1->count()), Edit1->text());
        else
            ListBox1->addItem(Edit1->text());
        EditIndex = -1;
    }
    Edit1->setFocus();
}

void TFiltroNum::BitBtn2Click() {
    const int row = ListBox1->currentRow();
    // A current row that is not selected moves nothing.
    if (row >= 0 && ListBox1->currentItem() && ListBox1->currentItem()->isSelected()) {
        Edit1->setText(ListBox1->item(row)->text());
        EditIndex = row;
        // takeItem hands the item over to the caller, and delete frees it.
        delete ListBox1->takeItem(row);
    }
    Edit1->setFocus();
}

BillingFilterSettings TFiltroNum::Choices() const {
    BillingFilterSettings s;
    s.Op = {CheckBox1->isChecked(), CheckBox2->isChecked(), CheckBox3->isChecked(), CheckBox4->isChecked(),
            CheckBox5->isChecked()};
    for (int i = 0; i < BillingFilterSettings::kNumberCount; ++i)
        s.Fil[i] = i < ListBox1->count() ? ListBox1->item(i)->text() : QString();
    s.loc = Checked(origin_);
    s.dir = Checked(direction_);
    s.tip = Checked(callType_);
    s.or1 = Checked(ascending_);
    s.or2 = Checked(field_);
    s.ddd = Edit2->text();
    return s;
}

void TFiltroNum::Button1Click() {
    // The outputs are cleared first, so a close without a result leaves them empty.
    FilterSql.clear();
    SortOrder.clear();
    const BillingFilterSettings choice = Choices();
    // The choices are remembered whatever comes next; a settings file that cannot be written costs the
    // memory of them, not the filter.
    try {
        choice.Store(host_.SettingsFile());
    } catch (const std::exception& error) {
        qCWarning(lcNumberFilter).noquote() << "the filter's choices were not saved:" << error.what();
    }
    // The choices are stored before the area code is judged, so a refused code is stored with
    // them.
    const NumberFilterResult result = BuildNumberFilter(choice);
    if (result.badAreaCode) {
        // A refused area code shows the message, puts the focus on Edit2 and keeps the dialog
        // open.
        host_.Boxes().Error(host_.Lang().GetLangText(59, LangSection::GMss), kProgramCaption);
        Edit2->setFocus();
        return;
    }
    // The area code is stored on its own only while the origin switch is on.
    if (choice.Op[kOrigin]) {
        try {
            BillingFilterSettings::StoreAreaCode(host_.SettingsFile(), choice.ddd);
        } catch (const std::exception& error) {
            qCWarning(lcNumberFilter).noquote() << "the area code was not saved:" << error.what();
        }
    }
    FilterSql = result.FilterSql;
    SortOrder = result.SortOrder;
    // The dialog closes in both cases; the result is Rejected when BuildNumberFilter reports it is
    // not Ok.
    done(result.Ok() ? QDialog::Accepted : QDialog::Rejected);
}

} // namespace rudavi
