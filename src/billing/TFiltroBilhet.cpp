/*
 * Builds the billing filter dialog on top of BillingPeriodDialog and turns its one selection into
 * the billing query. Five editable value boxes, indexed by kind through Boxes and KindButtons,
 * hold a trunk, trunk group, extension, hunt group or account code. Typing into one of them checks
 * its radio button and empties the others, while settingBoxes_ keeps writes made from code from
 * doing the same. FormShow fills the boxes from the exchange configuration, or locks the dialog to
 * the station's own extension when full billing access is missing. Button1Click reads the period
 * and the boxes, builds the SQL and runs the billing list modally over it.
 */
#include "billing/TFiltroBilhet.h"

#include "billing/BillingQueryHost.h"
#include "billing/BillingWindowHost.h"
#include "billing/TBilhetagem.h"
#include "config/PabxConfig.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace rudavi {

namespace {

// Box lengths by kind: trunk, trunk group, extension, hunt group, account code.
constexpr std::array<int, kFilterValueBoxes> kBoxLengths{2, 2, 3, 2, 3};

} // namespace

// All seven radio buttons share this dialog as parent, so Qt's auto-exclusivity keeps at most one
// checked.
TFiltroBilhet::TFiltroBilhet(BillingQueryHost& host, QWidget* parent) : BillingPeriodDialog(host, parent) {
    setObjectName(QStringLiteral("FiltroBilhet"));
    RadioButton1 = new QRadioButton(this);
    RadioButton2 = new QRadioButton(this);
    RadioButton3 = new QRadioButton(this);
    RadioButton4 = new QRadioButton(this);
    RadioButton5 = new QRadioButton(this);
    RadioButton6 = new QRadioButton(this);
    RadioButton7 = new QRadioButton(this);
    ComboBox1 = new QComboBox(this);
    ComboBox2 = new QComboBox(this);
    ComboBox3 = new QComboBox(this);
    ComboBox4 = new QComboBox(this);
    ComboBox6 = new QComboBox(this);
    const auto boxes = Boxes();
    // Each handler captures its box's kind index, so KeepDigitsOnly knows which box changed; the
    // maximum length also follows this index, so ComboBox2, the extension box at index 2, allows 3
    // digits.
    for (int kind = 0; kind < kFilterValueBoxes; ++kind) {
        QComboBox* box = boxes[kind];
        box->setEditable(true);
        box->setCompleter(nullptr);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMaxVisibleItems(12);
        box->lineEdit()->setMaxLength(kBoxLengths[kind]);
        box->setMinimumContentsLength(4);
        connect(box, &QComboBox::editTextChanged, this, [this, kind] { KeepDigitsOnly(kind); });
    }
    MakeOkCancel();

    auto* kinds = new QGridLayout;
    // Each radio button sits in column 0 with its box in column 1; "all calls" and night service
    // have no box. The stretch in column 2 takes any extra width.
    const std::pair<QRadioButton*, QComboBox*> rows[] = {
        {RadioButton1, nullptr},   {RadioButton2, ComboBox1}, {RadioButton6, ComboBox6},
        {RadioButton3, ComboBox2}, {RadioButton4, ComboBox3}, {RadioButton5, ComboBox4},
        {RadioButton7, nullptr},
    };
    int row = 0;
    for (const auto& [button, box] : rows) {
        kinds->addWidget(button, row, 0);
        if (box) kinds->addWidget(box, row, 1);
        ++row;
    }
    kinds->setColumnStretch(2, 1);
    LayOut([kinds](QVBoxLayout& column) { column.addLayout(kinds); });

    // The two buttons without a box get kinds 5 and 6, which lie past the last box, so
    // SelectFilterKind empties every box and focuses none.
    const std::pair<QRadioButton*, int> handlers[] = {
        {RadioButton1, 5}, {RadioButton2, 0}, {RadioButton6, 1}, {RadioButton3, 2},
        {RadioButton4, 3}, {RadioButton5, 4}, {RadioButton7, 6},
    };
    for (const auto& [button, kind] : handlers)
        connect(button, &QRadioButton::clicked, this, [this, kind = kind] { SelectFilterKind(kind); });
}

std::array<QComboBox*, kFilterValueBoxes> TFiltroBilhet::Boxes() const {
    return {ComboBox1, ComboBox6, ComboBox2, ComboBox3, ComboBox4};
}

std::array<QRadioButton*, kFilterValueBoxes> TFiltroBilhet::KindButtons() const {
    return {RadioButton2, RadioButton6, RadioButton3, RadioButton4, RadioButton5};
}

void TFiltroBilhet::SetBoxText(QComboBox* box, const QString& text) {
    // The flag spans both writes; index -1 comes first so the new text stands for no list item.
    settingBoxes_ = true;
    box->setCurrentIndex(-1);
    box->setEditText(text);
    settingBoxes_ = false;
}

// lang-texts: Bilhetagem 3..8, 21
void TFiltroBilhet::FormShow() {
    RadioButton1->setText(Text(3));
    RadioButton2->setText(Text(4));
    RadioButton3->setText(Text(5));
    RadioButton4->setText(Text(6));
    RadioButton5->setText(Text(7));
    RadioButton6->setText(Text(8));
    RadioButton7->setText(Text(21));
    ShowFrameTexts();

    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Clearing changes the edit text, and the flag keeps that from selecting a kind.
    settingBoxes_ = true;
    for (QComboBox* box : Boxes()) box->clear();
    settingBoxes_ = false;
    const bool full = host_.FullBillingAccess();
    // RadioButton3 is not in this list; it is enabled for every station further down.
    for (QWidget* control :
         std::initializer_list<QWidget*>{RadioButton1, RadioButton2, RadioButton4, RadioButton5, RadioButton6,
                                         RadioButton7, ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox6})
        control->setEnabled(full);
    if (full) {
        const PabxConfig& config = host_.Windows().Config();
        QStringList trunks, extensions, huntGroups, trunkGroups, accounts;
        // Extensions are "9" followed by 200..399, each passed through RenumberFirstDigit. The
        // loop bound of 250 also caps the trunks and groups, and accounts run "000".."249", so 7
        // becomes "007".
        extensions << config.RenumberFirstDigit(QStringLiteral("9"));
        for (int i = 0; i < 250; ++i) {
            if (i < config.TrunkCount()) trunks << QString::number(i + 1);
            if (i < 200) extensions << config.RenumberFirstDigit(QString::number(i + 200));
            if (i < config.GroupCount()) huntGroups << QString::number(i);
            if (i < config.TrunkGroupCount()) trunkGroups << QString::number(i);
            accounts << QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        }
        // Adding items to an empty editable box makes the first one current and changes the text,
        // so the flag is held here too.
        settingBoxes_ = true;
        ComboBox1->addItems(trunks);
        ComboBox2->addItems(extensions);
        ComboBox3->addItems(huntGroups);
        ComboBox6->addItems(trunkGroups);
        ComboBox4->addItems(accounts);
        settingBoxes_ = false;
        // A station with full access starts on all calls with every box empty.
        RadioButton1->setChecked(true);
        for (QComboBox* box : Boxes()) SetBoxText(box, QString());
    } else {
        // Only the station's own extension, which the user cannot change; the period stays free.
        RadioButton3->setChecked(true);
        // The own extension becomes the only item and the current one, in a box disabled above.
        settingBoxes_ = true;
        ComboBox2->addItem(KeepDigits(host_.OwnExtension()));
        ComboBox2->setCurrentIndex(0);
        settingBoxes_ = false;
    }
    RadioButton3->setEnabled(true);
    // The group selections test each call against the image of a live exchange.
    const bool groups = full && host_.LinkOnLine();
    // This runs after the full-access enabling, so without a live link these four stay off even
    // for a station with full access.
    for (QWidget* control : std::initializer_list<QWidget*>{RadioButton6, ComboBox6, RadioButton4, ComboBox3})
        control->setEnabled(groups);

    PresetPeriod(false);
}

void TFiltroBilhet::SelectFilterKind(int kind) {
    const auto boxes = Boxes();
    // The boxes are emptied through SetBoxText, so this does not run KeepDigitsOnly again. The
    // focus moves only with full access, because otherwise the boxes are disabled.
    for (int k = 0; k < kFilterValueBoxes; ++k)
        if (k != kind) SetBoxText(boxes[k], QString());
    if (kind < kFilterValueBoxes && host_.FullBillingAccess()) boxes[kind]->setFocus();
}

void TFiltroBilhet::KeepDigitsOnly(int kind) {
    // Clearing from code is no choice of the user: it selects nothing.
    if (settingBoxes_) return;
    QComboBox* box = Boxes()[kind];
    const QString text = box->currentText();
    const QString digits = KeepDigits(text);
    if (digits != text) {
        const int caret = box->lineEdit()->cursorPosition();
        settingBoxes_ = true;
        box->setEditText(digits);
        settingBoxes_ = false;
        // The caret is only clamped to the shorter text: for example, "1x2" with the caret at 3
        // becomes "12" with the caret at 2.
        box->lineEdit()->setCursorPosition(std::min<int>(caret, digits.size()));
    }
    // Typing in a box selects its kind; when that kind is already checked, the other boxes are
    // left as they are.
    QRadioButton* button = KindButtons()[kind];
    if (!button->isChecked()) {
        button->setChecked(true);
        SelectFilterKind(kind);
    }
}

// When no button is checked the result is All; with exclusivity at most one test can match.
BillingFilterKind TFiltroBilhet::SelectedKind() const {
    if (RadioButton2->isChecked()) return BillingFilterKind::Trunk;
    if (RadioButton3->isChecked()) return BillingFilterKind::Extension;
    if (RadioButton5->isChecked()) return BillingFilterKind::AccountCode;
    if (RadioButton7->isChecked()) return BillingFilterKind::NightService;
    if (RadioButton6->isChecked()) return BillingFilterKind::TrunkGroup;
    if (RadioButton4->isChecked()) return BillingFilterKind::HuntGroup;
    return BillingFilterKind::All;
}

void TFiltroBilhet::Button1Click() {
    const auto period = ReadPeriod();
    // An empty result from ReadPeriod leaves the dialog open.
    if (!period) return;
    std::array<QString, kFilterValueBoxes> values;
    const auto boxes = Boxes();
    // Every box is passed by kind; those not of the selected kind have been emptied by
    // SelectFilterKind.
    for (int k = 0; k < kFilterValueBoxes; ++k) values[k] = boxes[k]->currentText();
    const BillingFilterSql sql = BuildBillingFilterSql(SelectedKind(), values);

    BillingWindowHost& windows = host_.Windows();
    // The list is made first so it can take the group filters; if SetQuery fails, the dialog stays
    // open.
    TBilhetagem list(windows, this);
    list.TrunkGroupFilter = sql.trunkGroupFilter;
    list.HuntGroupFilter = sql.huntGroupFilter;
    if (!SetQuery(sql.selection, *period)) return;
    // When the list is cancelled, this dialog stays open for another selection.
    if (windows.RunModal(list) == QDialog::Accepted) accept();
}

} // namespace rudavi
