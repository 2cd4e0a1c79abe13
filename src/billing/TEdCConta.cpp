/*
 * Builds the dialog for entering one account code with its name, and checks the entry on Ok. The
 * constructor lays out a name field and an editable code box, and FormCreate fills the box with
 * every account code. Each edit of the code box passes through KeepComboDigits, so the box holds
 * only ASCII digits. showEvent runs FormShow before the window appears; FormShow sets the captions
 * and, in Mode 0, empties both fields. Button1Click rewrites the code, refuses a bad entry or
 * accepts, and Name and Code then read the two fields.
 */
#include "billing/TEdCConta.h"

#include "billing/AccountCodes.h"
#include "billing/AccountCodesHost.h"
#include "config/Prompts.h"
#include "settings/LangText.h"
#include "settings/ProgramName.h"
#include "widgets/ButtonRow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rudavi {

// The caret moves back one place for each character dropped before it. For example, "1a2" with the
// caret at 3 becomes "12" with the caret at 2; with caretAtEnd the caret goes to the end instead.
void KeepComboDigits(QComboBox& combo, bool caretAtEnd) {
    QLineEdit* edit = combo.lineEdit();
    // A combo box that is not editable has no line edit, and then nothing is changed.
    if (!edit) return;
    const QString text = edit->text();
    QString digits;
    int caret = edit->cursorPosition();
    for (int i = 0; i < text.size(); ++i) {
        // isDigit alone also accepts digits of other scripts; the code-point test below 128 keeps
        // only 0..9.
        if (text[i].isDigit() && text[i].unicode() < 128)
            digits += text[i];
        else if (i < edit->cursorPosition())
            --caret;
    }
    // Setting the text below fires the box's edit-text signal, which brings a second call here;
    // that call finds the text already all digits and stops at this test.
    if (digits == text) {
        if (caretAtEnd) edit->setCursorPosition(int(text.size()));
        return;
    }
    edit->setText(digits);
    edit->setCursorPosition(caretAtEnd ? int(digits.size()) : std::max(0, caret));
}

TEdCConta::TEdCConta(AccountCodesHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName(QStringLiteral("EdCConta"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    Label1 = new QLabel(this);
    Edit1 = new QLineEdit(this);
    Edit1->setMaxLength(kNameLength);
    // The minimum width is half the width of kNameLength letters 'M', plus 16 pixels of margin.
    Edit1->setMinimumWidth(Edit1->fontMetrics().horizontalAdvance(QString(kNameLength, u'M')) / 2 + 16);
    Label2 = new QLabel(this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setEditable(true);
    // Typed codes are never added as new items, and with no completer the typing is not completed
    // from the list.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setCompleter(nullptr);
    ComboBox1->lineEdit()->setMaxLength(3);
    Label1->setBuddy(Edit1);
    Label2->setBuddy(ComboBox1);
    Button1 = new QPushButton(this);
    Button1->setDefault(true);
    Button2 = new QPushButton(this);

    auto* fields = new QGridLayout;
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(Edit1, 1, 0);
    fields->addWidget(Label2, 0, 1);
    fields->addWidget(ComboBox1, 1, 1);
    fields->setColumnStretch(0, 1);
    auto* buttons = ButtonRow({Button1, Button2});
    auto* main = new QVBoxLayout(this);
    main->addLayout(fields);
    main->addLayout(buttons);
    // With a fixed size the dialog always takes its layout's size hint and cannot be resized by
    // the user.
    main->setSizeConstraint(QLayout::SetFixedSize);

    connect(ComboBox1, &QComboBox::editTextChanged, this, [this] { ComboBox1Change(); });
    connect(Button1, &QPushButton::clicked, this, &TEdCConta::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // The code list is filled once, here; later shows only clear the selection.
    FormCreate();
}

void TEdCConta::showEvent(QShowEvent* event) {
    // Captions and clearing come before the base event, so the first frame already shows them.
    FormShow();
    QDialog::showEvent(event);
}

void TEdCConta::FormCreate() {
    // A new dialog starts as a new entry; Mode 1 has to be set after construction.
    Mode = 0;
    ComboBox1->clear();
    for (int code = 0; code < kAccountCodeCount; ++code)
        ComboBox1->addItem(AccountCodeText(QString::number(code)));
    // addItem leaves the first item current; index -1 and empty edit text leave no code chosen.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(QString());
}

// lang-texts: CConta 0, 10, 11, GMss 1, 2
void TEdCConta::FormShow() {
    const LangText& lang = host_.Lang();
    setWindowTitle(lang.GetLangText(0, LangSection::CConta));
    Label1->setText(lang.GetLangText(10, LangSection::CConta));
    Label2->setText(lang.GetLangText(11, LangSection::CConta));
    Button1->setText(lang.GetLangText(1, LangSection::GMss));
    Button2->setText(lang.GetLangText(2, LangSection::GMss));
    // In Mode 1 the name and code put in by the creator are kept.
    if (Mode == 0) {
        Edit1->clear();
        ComboBox1->setCurrentIndex(-1);
        ComboBox1->setEditText(QString());
    }
    Edit1->setFocus();
    // The captions just set decide the size before the window appears.
    layout()->activate();
}

void TEdCConta::ComboBox1Change() {
    KeepComboDigits(*ComboBox1, true);
}

// lang-texts: CConta 12, 13
void TEdCConta::Button1Click() {
    // The code is rewritten and put back into the box before any check, so Code() returns this
    // form after accept, and a refused Ok still shows the rewritten text.
    const QString code = AccountCodeText(ComboBox1->currentText());
    ComboBox1->setEditText(code);
    const int number = AccountCodeNumber(code);
    const LangText& lang = host_.Lang();
    // The name is checked first: when both fields are wrong, only the name's message appears.
    if (Edit1->text().isEmpty()) {
        host_.Boxes().Error(lang.GetLangText(12, LangSection::CConta), kProgramCaption);
        Edit1->setFocus();
        return;
    }
    // Any number outside 0..kAccountCodeCount-1, a negative one included, is refused and the
    // dialog stays open.
    if (number < 0 || number >= kAccountCodeCount) {
        host_.Boxes().Error(lang.GetLangText(13, LangSection::CConta), kProgramCaption);
        ComboBox1->setFocus();
        return;
    }
    accept();
}

QString TEdCConta::Name() const {
    return Edit1->text();
}

QString TEdCConta::Code() const {
    return ComboBox1->currentText();
}

} // namespace rudavi
