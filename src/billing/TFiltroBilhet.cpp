#include "billing/TFiltroBilhet.h"

#include "billing/BillingPeriodBoxes.h"
#include "billing/BillingQuery.h"
#include "billing/BillingQueryHost.h"
#include "billing/BillingWindowHost.h"
#include "billing/TBilhetagem.h"
#include "config/PabxConfig.h"
#include "config/Prompts.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTable.h"
#include "settings/LangText.h"
#include "settings/ProgramName.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>

namespace rudavi {

namespace {

// Box lengths by kind: trunk, trunk group, extension, hunt group, account code.
constexpr std::array<int, kFilterValueBoxes> kBoxLengths{2, 2, 3, 2, 3};

QString ErrorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

} // namespace

TFiltroBilhet::TFiltroBilhet(BillingQueryHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName(QStringLiteral("FiltroBilhet"));
    Label1 = new QLabel(this);
    Label2 = new QLabel(this);
    Edit1 = MakeDateEdit(this);
    Edit2 = MakeTimeEdit(this);
    Edit3 = MakeDateEdit(this);
    Edit4 = MakeTimeEdit(this);
    PopupCalBtnFrom = new QToolButton(this);
    SpeedButton1 = new QToolButton(this);
    for (QToolButton* button : {PopupCalBtnFrom, SpeedButton1}) {
        button->setText(QStringLiteral("..."));
        button->setFocusPolicy(Qt::NoFocus);
    }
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
    Button1 = new QPushButton(this);
    Button2 = new QPushButton(this);
    Button1->setDefault(true);

    auto* period = new QGridLayout;
    period->addWidget(Label1, 0, 0);
    period->addWidget(Edit1, 0, 1);
    period->addWidget(Edit2, 0, 2);
    period->addWidget(PopupCalBtnFrom, 0, 3);
    period->addWidget(Label2, 1, 0);
    period->addWidget(Edit3, 1, 1);
    period->addWidget(Edit4, 1, 2);
    period->addWidget(SpeedButton1, 1, 3);
    period->setColumnStretch(4, 1);

    auto* kinds = new QGridLayout;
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

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto* main = new QVBoxLayout(this);
    main->addLayout(period);
    main->addSpacing(6);
    main->addLayout(kinds);
    main->addSpacing(6);
    main->addLayout(buttons);
    main->setSizeConstraint(QLayout::SetFixedSize);

    const std::pair<QRadioButton*, int> handlers[] = {
        {RadioButton1, 5}, {RadioButton2, 0}, {RadioButton6, 1}, {RadioButton3, 2},
        {RadioButton4, 3}, {RadioButton5, 4}, {RadioButton7, 6},
    };
    for (const auto& [button, kind] : handlers)
        connect(button, &QRadioButton::clicked, this, [this, kind = kind] { SelectFilterKind(kind); });
    connect(PopupCalBtnFrom, &QToolButton::clicked, this, &TFiltroBilhet::PopupCalBtnFromClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFiltroBilhet::SpeedButton1Click);
    connect(Button1, &QPushButton::clicked, this, &TFiltroBilhet::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

std::array<QComboBox*, kFilterValueBoxes> TFiltroBilhet::Boxes() const {
    return {ComboBox1, ComboBox6, ComboBox2, ComboBox3, ComboBox4};
}

std::array<QRadioButton*, kFilterValueBoxes> TFiltroBilhet::KindButtons() const {
    return {RadioButton2, RadioButton6, RadioButton3, RadioButton4, RadioButton5};
}

// lang-texts: Bilhetagem 0..8, 21
QString TFiltroBilhet::Text(int number) const {
    return host_.Windows().Lang().GetLangText(number, LangSection::Bilhetagem);
}

void TFiltroBilhet::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

void TFiltroBilhet::SetBoxText(QComboBox* box, const QString& text) {
    settingBoxes_ = true;
    box->setCurrentIndex(-1);
    box->setEditText(text);
    settingBoxes_ = false;
}

void TFiltroBilhet::FormShow() {
    const LangText& lang = host_.Windows().Lang();
    setWindowTitle(Text(0));
    Label1->setText(Text(1));
    Label2->setText(Text(2));
    RadioButton1->setText(Text(3));
    RadioButton2->setText(Text(4));
    RadioButton3->setText(Text(5));
    RadioButton4->setText(Text(6));
    RadioButton5->setText(Text(7));
    RadioButton6->setText(Text(8));
    RadioButton7->setText(Text(21));
    Button1->setText(lang.GetLangText(1, LangSection::GMss));
    Button2->setText(lang.GetLangText(2, LangSection::GMss));
    // The fixed frame takes the size of the captions now, before it is first drawn.
    layout()->activate();

    QApplication::setOverrideCursor(Qt::WaitCursor);
    settingBoxes_ = true;
    for (QComboBox* box : Boxes()) box->clear();
    settingBoxes_ = false;
    const bool full = host_.FullBillingAccess();
    for (QWidget* control :
         std::initializer_list<QWidget*>{RadioButton1, RadioButton2, RadioButton4, RadioButton5, RadioButton6,
                                         RadioButton7, ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox6})
        control->setEnabled(full);
    if (full) {
        const PabxConfig& config = host_.Windows().Config();
        QStringList trunks, extensions, huntGroups, trunkGroups, accounts;
        extensions << config.RenumberFirstDigit(QStringLiteral("9"));
        for (int i = 0; i < 250; ++i) {
            if (i < config.TrunkCount()) trunks << QString::number(i + 1);
            if (i < 200) extensions << config.RenumberFirstDigit(QString::number(i + 200));
            if (i < config.GroupCount()) huntGroups << QString::number(i);
            if (i < config.TrunkGroupCount()) trunkGroups << QString::number(i);
            accounts << QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        }
        settingBoxes_ = true;
        ComboBox1->addItems(trunks);
        ComboBox2->addItems(extensions);
        ComboBox3->addItems(huntGroups);
        ComboBox6->addItems(trunkGroups);
        ComboBox4->addItems(accounts);
        settingBoxes_ = false;
        RadioButton1->setChecked(true);
        for (QComboBox* box : Boxes()) SetBoxText(box, QString());
    } else {
        // Only the station's own extension, which the user cannot change; the period stays free.
        RadioButton3->setChecked(true);
        settingBoxes_ = true;
        ComboBox2->addItem(KeepDigits(host_.OwnExtension()));
        ComboBox2->setCurrentIndex(0);
        settingBoxes_ = false;
    }
    RadioButton3->setEnabled(true);
    // The group selections test each call against the image of a live exchange.
    const bool groups = full && host_.LinkOnLine();
    for (QWidget* control : std::initializer_list<QWidget*>{RadioButton6, ComboBox6, RadioButton4, ComboBox3})
        control->setEnabled(groups);

    try {
        TDaoTable& table = host_.WorkingTable();
        table.Close();
        ShowPeriod(ScanBillingPeriod(host_.Windows().WorkingCopy(), table.TableName(), host_.Now()), Edit1,
                   Edit2, Edit3, Edit4);
    } catch (const std::exception& error) {
        QApplication::restoreOverrideCursor();
        host_.Windows().Boxes().Error(ErrorText(error), kProgramCaption);
        return;
    }
    QApplication::restoreOverrideCursor();
}

void TFiltroBilhet::PopupCalBtnFromClick() {
    PickDateTime(host_, this, Edit1, Edit2);
}

void TFiltroBilhet::SpeedButton1Click() {
    PickDateTime(host_, this, Edit3, Edit4);
}

void TFiltroBilhet::SelectFilterKind(int kind) {
    const auto boxes = Boxes();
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
        box->lineEdit()->setCursorPosition(std::min<int>(caret, digits.size()));
    }
    QRadioButton* button = KindButtons()[kind];
    if (!button->isChecked()) {
        button->setChecked(true);
        SelectFilterKind(kind);
    }
}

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
    const std::optional<QDateTime> ini = ReadDateTimeEdits(host_, Edit1, Edit2);
    if (!ini) return;
    const std::optional<QDateTime> fim = ReadDateTimeEdits(host_, Edit3, Edit4);
    if (!fim) return;
    if (*ini > *fim) {
        ShowPeriodFault(host_, Edit3);
        return;
    }
    std::array<QString, kFilterValueBoxes> values;
    const auto boxes = Boxes();
    for (int k = 0; k < kFilterValueBoxes; ++k) values[k] = boxes[k]->currentText();
    const BillingFilterSql sql = BuildBillingFilterSql(SelectedKind(), values);

    BillingWindowHost& windows = host_.Windows();
    TBilhetagem list(windows, this);
    list.TrunkGroupFilter = sql.trunkGroupFilter;
    list.HuntGroupFilter = sql.huntGroupFilter;
    try {
        TDaoTable& table = host_.WorkingTable();
        windows.WorkingCopy().SetConnected(false);
        table.Close();
        SetBillingQuery(windows.BillingQuery(), table.TableName(), sql.selection, *ini, *fim);
    } catch (const std::exception& error) {
        windows.Boxes().Error(ErrorText(error), kProgramCaption);
        return;
    }
    if (windows.RunModal(list) == QDialog::Accepted) accept();
}

} // namespace rudavi
