/*
 * Builds the phone book entry editor and checks the entry before it closes with Ok. The name
 * field, the external-number field and the editable extension combo box share the grid, with the
 * two number fields in one cell. Filters strip unwanted characters on every text change. showEvent
 * picks the visible number field from IsInternal and clears the fields unless IsEditing is set, so
 * the caller must set both flags before showing. Number and SetNumber use whichever field
 * IsInternal selects, and Button2Click checks the name, then the number, then whether the
 * extension exists.
 */
#include "console/TModificaAgenda.h"

#include "config/PabxConfig.h"
#include "config/Prompts.h"
#include "console/AgendaHost.h"
#include "widgets/ButtonRow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace rudavi {

namespace {
// The caption of every error prompt this editor raises.
const QString kCaption = QStringLiteral("Rudavi");
// Field limits in characters: the name, the external number, the extension.
constexpr int kNameLength = 50;
constexpr int kNumberLength = 20;
constexpr int kExtensionLength = 3;

// Keeps the characters `keep` accepts, in order, and the caret where it was among them.
void KeepOnly(QLineEdit* edit, const std::function<bool(QChar)>& keep) {
    const QString text = edit->text();
    QString kept;
    // The caret moves back one for each dropped character before it: "1a2" with the caret at 3
    // becomes "12" with the caret at 2.
    int caret = edit->cursorPosition();
    for (int i = 0; i < text.size(); ++i) {
        if (keep(text[i]))
            kept += text[i];
        else if (i < edit->cursorPosition())
            --caret;
    }
    // setText below raises textChanged again and reruns this filter; returning on an unchanged
    // text ends that second pass.
    if (kept == text) return;
    edit->setText(kept);
    edit->setCursorPosition(caret);
}

// Blanks alone count as empty: "  " is refused like "".
bool Blank(const QString& text) {
    return text.trimmed().isEmpty();
}
} // namespace

TModificaAgenda::TModificaAgenda(AgendaHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName(QStringLiteral("ModificaAgenda"));
    auto* grid = new QGridLayout(this);
    label1_ = new QLabel(this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label2_ = new QLabel(this);
    label2_->setObjectName(QStringLiteral("Label2"));
    edit1_ = new QLineEdit(this);
    edit1_->setObjectName(QStringLiteral("Edit1"));
    edit1_->setMaxLength(kNameLength);
    edit1_->setMinimumWidth(260);
    edit2_ = new QLineEdit(this);
    edit2_->setObjectName(QStringLiteral("Edit2"));
    edit2_->setMaxLength(kNumberLength);
    comboBox1_ = new QComboBox(this);
    comboBox1_->setObjectName(QStringLiteral("ComboBox1"));
    // Editable, so an extension can be typed as well as picked; NoInsert keeps typed numbers out
    // of the list.
    comboBox1_->setEditable(true);
    comboBox1_->setInsertPolicy(QComboBox::NoInsert);
    comboBox1_->lineEdit()->setMaxLength(kExtensionLength);
    // The operator's number and the extensions 200..399, as the operator dials them.
    const PabxConfig& config = host_.Config();
    // Item 0 is the operator's number; showEvent selects it for a new entry.
    comboBox1_->addItem(config.RenumberFirstDigit(QStringLiteral("9")));
    for (int n = 200; n <= 399; ++n) comboBox1_->addItem(config.RenumberFirstDigit(QString::number(n)));
    button2_ = new QPushButton(host_.Text(1, LangSection::GMss), this);
    button2_->setObjectName(QStringLiteral("Button2"));
    button2_->setDefault(true);
    button3_ = new QPushButton(host_.Text(2, LangSection::GMss), this);
    button3_->setObjectName(QStringLiteral("Button3"));
    grid->addWidget(label1_, 0, 0);
    grid->addWidget(edit1_, 0, 1);
    grid->addWidget(label2_, 1, 0);
    grid->addWidget(edit2_, 1, 1);
    // The same cell as edit2_: showEvent makes exactly one of the two visible.
    grid->addWidget(comboBox1_, 1, 1);
    auto* buttons = ButtonRow({button2_, button3_});
    grid->addLayout(buttons, 2, 0, 1, 2);
    connect(edit2_, &QLineEdit::textChanged, this, &TModificaAgenda::FilterEdit2);
    connect(comboBox1_->lineEdit(), &QLineEdit::textChanged, this, &TModificaAgenda::FilterCombo);
    connect(button2_, &QPushButton::clicked, this, &TModificaAgenda::Button2Click);
    // Cancel closes at once, with no checks.
    connect(button3_, &QPushButton::clicked, this, &QDialog::reject);
}

QString TModificaAgenda::Name() const {
    return edit1_->text();
}

void TModificaAgenda::SetName(const QString& name) {
    edit1_->setText(name);
}

QString TModificaAgenda::Number() const {
    return IsInternal ? comboBox1_->currentText() : edit2_->text();
}

void TModificaAgenda::SetNumber(const QString& number) {
    if (IsInternal)
        comboBox1_->setEditText(number);
    else
        edit2_->setText(number);
}

void TModificaAgenda::showEvent(QShowEvent* event) {
    label1_->setText(host_.Text(8, LangSection::Agenda));
    label2_->setText(host_.Text(9, LangSection::Agenda));
    // Any '&' in the title the caller set is dropped.
    setWindowTitle(windowTitle().remove(QLatin1Char('&')));
    comboBox1_->setVisible(IsInternal != 0);
    edit2_->setVisible(IsInternal == 0);
    // A new entry starts empty with the operator's number chosen; an edit keeps what SetName and
    // SetNumber put in.
    if (!IsEditing) {
        comboBox1_->setCurrentIndex(0);
        edit2_->clear();
        edit1_->clear();
    }
    edit1_->setFocus();
    QDialog::showEvent(event);
}

void TModificaAgenda::FilterEdit2(const QString&) {
    // External numbers keep digits, '*' and '#'.
    KeepOnly(edit2_, [](QChar c) { return c.isDigit() || c == u'*' || c == u'#'; });
}

void TModificaAgenda::FilterCombo(const QString&) {
    // Extensions keep digits only.
    KeepOnly(comboBox1_->lineEdit(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

void TModificaAgenda::Button2Click() {
    Prompts& prompts = host_.Prompter();
    if (Blank(edit1_->text())) {
        prompts.Error(host_.Text(12, LangSection::Agenda), kCaption);
        edit1_->setFocus();
        return;
    }
    // The field that takes the focus after a number error.
    QWidget* numberField = IsInternal ? static_cast<QWidget*>(comboBox1_) : edit2_;
    if (Blank(Number())) {
        prompts.Error(host_.Text(13, LangSection::Agenda), kCaption);
        numberField->setFocus();
        return;
    }
    // Off line the number plan may not be the exchange's: any number is taken.
    if (IsInternal && host_.LinkOnLine() && host_.Config().FindExtensionSlot(Number()) == 255) {
        prompts.Error(host_.Text(42, LangSection::PrgCfgTf), kCaption);
        numberField->setFocus();
        return;
    }
    QString name = edit1_->text();
    // The name is not blank here, so it has a first character; only that character changes, and a
    // leading blank stays a blank.
    name[0] = name[0].toUpper();
    edit1_->setText(name);
    accept();
}

} // namespace rudavi
