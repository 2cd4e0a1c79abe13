/*
 * Builds the account-code dialog, and its life holds the database open: the constructor calls
 * FormCreate, which connects the main database and opens `CContaT`, and the destructor's
 * FormDestroy closes both tables and disconnects only what FormCreate connected. Each showing sets
 * the captions again, refills `Min` with every code, empties it and returns to one-code mode.
 * `settingMin_` lets the dialog write `Min` without its change handler dropping range mode. Ok and
 * Aplica both go through ApplyAccountCodes, which checks the choice against the register before it
 * queues the dial and hook commands.
 */
#include "billing/TCodConta.h"

#include "billing/AccountCodes.h"
#include "billing/AccountCodesHost.h"
#include "billing/TCadCConta.h"
#include "billing/TEdCConta.h"
#include "config/PabxConfig.h"
#include "config/Prompts.h"
#include "db/TDaoDatabase.h"
#include "link/PabxCommands.h"
#include "settings/LangText.h"
#include "settings/ProgramName.h"
#include "widgets/ButtonRow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace rudavi {

namespace {

// Typed text is never added to the list and no completion is offered, so the box's text is exactly
// what was typed or picked, at most three characters.
QComboBox* CodeBox(QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
    combo->lineEdit()->setMaxLength(3);
    combo->setMinimumContentsLength(4);
    return combo;
}

} // namespace

TCodConta::TCodConta(AccountCodesHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName(QStringLiteral("CodConta"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    GroupBox1 = new QGroupBox(this);
    RadioButton1 = new QRadioButton(GroupBox1);
    RadioButton2 = new QRadioButton(GroupBox1);
    {
        auto* box = new QVBoxLayout(GroupBox1);
        box->addWidget(RadioButton1);
        box->addWidget(RadioButton2);
    }
    GroupBox2 = new QGroupBox(this);
    Range = new QToolButton(GroupBox2);
    Range->setCheckable(true);
    Range->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    Min = CodeBox(GroupBox2);
    Label1 = new QLabel(GroupBox2);
    Max = CodeBox(GroupBox2);
    {
        auto* box = new QHBoxLayout(GroupBox2);
        box->addWidget(Min);
        box->addWidget(Range);
        box->addWidget(Label1);
        box->addWidget(Max);
        box->addStretch();
    }
    Button1 = new QPushButton(this);
    Button1->setDefault(true);
    Button3 = new QPushButton(this);
    Button2 = new QPushButton(this);
    Button4 = new QPushButton(this);

    auto* groups = new QHBoxLayout;
    groups->addWidget(GroupBox1);
    groups->addWidget(GroupBox2, 1);
    auto* buttons = ButtonRow({Button4}, {Button1, Button3, Button2});
    auto* main = new QVBoxLayout(this);
    main->addLayout(groups);
    main->addLayout(buttons);
    main->setSizeConstraint(QLayout::SetFixedSize);

    connect(Range, &QToolButton::clicked, this, [this] { RangeClick(); });
    connect(Min, &QComboBox::editTextChanged, this, [this] { MinChange(); });
    connect(Max, &QComboBox::editTextChanged, this, [this] { MaxChange(); });
    connect(Button1, &QPushButton::clicked, this, &TCodConta::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TCodConta::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TCodConta::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TCodConta::Button4Click);

    FormCreate();
}

TCodConta::~TCodConta() {
    FormDestroy();
}

void TCodConta::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void TCodConta::FormCreate() {
    AccountCodeTables& codes = host_.AccountCodes();
    // The phone book may hold the database connected already; it stays so after this dialog.
    connectedHere_ = !codes.Database().Connected();
    // Called even when already connected; `connectedHere_` alone decides whether FormDestroy
    // undoes it.
    codes.Database().SetConnected(true);
    try {
        codes.CContaT.Open();
    } catch (...) {
        // A constructor that throws gets no destructor call, so the connection is undone here
        // before the error leaves.
        FormDestroy();
        throw;
    }
}

void TCodConta::FormDestroy() {
    AccountCodeTables& codes = host_.AccountCodes();
    try {
        // `CContaQuery` is closed as well, because the register window leaves it open when it
        // closes.
        codes.CContaQuery.Close();
        codes.CContaT.Close();
        if (connectedHere_) codes.Database().SetConnected(false);
    } catch (...) {
        // The dialog goes whatever a close raised; the next one opens them again.
    }
    connectedHere_ = false;
}

// Adds the codes from `first` up to one below `kAccountCodeCount`, each as AccountCodeText formats
// it; a `first` at or above the count adds nothing.
void TCodConta::FillCodes(QComboBox& combo, int first) {
    for (int code = first; code < kAccountCodeCount; ++code)
        combo.addItem(AccountCodeText(QString::number(code)));
}

// lang-texts: CConta 0..5, 11, GMss 1..3
void TCodConta::FormShow() {
    const LangText& lang = host_.Lang();
    const auto text = [&lang](int number) { return lang.GetLangText(number, LangSection::CConta); };
    setWindowTitle(text(0));
    GroupBox1->setTitle(text(1));
    RadioButton1->setText(text(2));
    RadioButton2->setText(text(3));
    // The boxes hold codes: their frame is titled as the register's code label.
    GroupBox2->setTitle(text(11));
    Label1->setText(text(4));
    Button4->setText(text(5));
    Button1->setText(lang.GetLangText(1, LangSection::GMss));
    Button2->setText(lang.GetLangText(2, LangSection::GMss));
    Button3->setText(lang.GetLangText(3, LangSection::GMss));
    Range->setToolTip(text(4));

    // The guard keeps MinChange from running on the reset's own edits; range mode is then left
    // explicitly.
    settingMin_ = true;
    Min->clear();
    FillCodes(*Min, 0);
    Min->setCurrentIndex(-1);
    Min->setEditText(QString());
    settingMin_ = false;
    LeaveRangeMode();
    RadioButton1->setChecked(true);
    // The captions just set decide the size before the window appears.
    layout()->activate();
}

void TCodConta::LeaveRangeMode() {
    Range->setChecked(false);
    Max->setVisible(false);
    Label1->setVisible(false);
}

// `Max` is emptied on every click, so it is rebuilt from the current `Min` each time range mode is
// entered.
void TCodConta::RangeClick() {
    Max->clear();
    if (Min->currentText().isEmpty()) {
        settingMin_ = true;
        // An empty `Min` becomes code 000 under the guard, so the range starts at the first code
        // and this write does not leave range mode.
        Min->setEditText(QStringLiteral("000"));
        settingMin_ = false;
    }
    if (Range->isChecked()) {
        // `Max` lists only codes from `Min` onwards: with `Min` at 005 the list starts at 5, and
        // index 0 picks it. A `Min` outside the codes leaves `Max` empty but still shown.
        const int first = AccountCodeNumber(Min->currentText());
        if (first >= 0 && first < kAccountCodeCount) {
            FillCodes(*Max, first);
            Max->setCurrentIndex(0);
        }
        Max->setVisible(true);
        Label1->setVisible(true);
        Max->setFocus();
    } else {
        Max->setVisible(false);
        Label1->setVisible(false);
        Min->setFocus();
    }
}

void TCodConta::MinChange() {
    if (settingMin_) return;
    KeepComboDigits(*Min, false);
    // Any edit of `Min` by the operator drops range mode, as `Max` was filled from the earlier
    // `Min`.
    LeaveRangeMode();
}

void TCodConta::MaxChange() {
    KeepComboDigits(*Max, false);
}

// lang-texts: CConta 6
void TCodConta::Refuse() {
    host_.Boxes().Error(host_.Lang().GetLangText(6, LangSection::CConta), kProgramCaption);
    // The focus goes to Cadastre, where a missing code can be registered.
    Button4->setFocus();
}

bool TCodConta::ApplyAccountCodes() {
    AccountCodeChoice choice;
    choice.switchOn = RadioButton1->isChecked();
    choice.range = Range->isChecked();
    choice.min = Min->currentText();
    // `Max` is read even in one-code mode; AccountCodeSpan decides from `range` whether it counts.
    choice.max = Max->currentText();
    int first = 0;
    int last = 0;
    // Only registered codes may reach the exchange: a range that runs backwards or a code above 249
    // cannot be registered, so it is refused as an unregistered code is.
    if (!AccountCodeSpan(choice, &first, &last) || host_.AccountCodes().FirstUnregistered(first, last) >= 0) {
        Refuse();
        return false;
    }
    const QByteArray packed = host_.Config().PackDigits(AccountCodeCommandText(choice), true);
    // The dial command comes first and carries the reply tag; the hook command, one zero byte with
    // tag 0, follows it in the same queue.
    host_.QueueFacilityCommand(kCmdDial, packed, kResultTag);
    host_.QueueFacilityCommand(kCmdHook, QByteArray(1, '\0'), 0);
    return true;
}

void TCodConta::Button1Click() {
    // A refused choice leaves the dialog open with the box already shown.
    if (ApplyAccountCodes()) accept();
}

void TCodConta::Button2Click() {
    reject();
}

void TCodConta::Button3Click() {
    ApplyAccountCodes();
}

void TCodConta::Button4Click() {
    // The register lives on the stack for this one run and is gone once RunModal returns.
    TCadCConta registerWindow(host_, this);
    host_.RunModal(registerWindow);
}

} // namespace rudavi
