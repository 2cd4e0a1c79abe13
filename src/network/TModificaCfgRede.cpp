/*
 * Builds the row dialog of the station table: an editable extension list filled from the
 * exchange's number plan, a host box and two billing checkboxes, where the second can be ticked
 * only while the first is. The constructor lays out the widgets and calls FormCreate once, which
 * fills the list and sets insert mode. FormShow runs on the first show only; in insert mode it
 * resets the extension and host. Typing in the extension is filtered to digits by
 * ComboBoxRamalChange, and Button2Click checks the host, then the extension, then its slot in the
 * image before it accepts.
 */
#include "network/TModificaCfgRede.h"

#include "config/PabxConfig.h"
#include "config/Prompts.h"
#include "link/PabxLink.h"
#include "network/StationTableHost.h"
#include "settings/LangSection.h"
#include "settings/LangText.h"
#include "settings/ProgramName.h"
#include "widgets/ButtonRow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace rudavi {

namespace {
// A typed extension is capped at three characters, the length of the longest code in the list.
constexpr int kRamalLength = 3;
constexpr int kHostLength = 50;
// The number plan: the operator position "9" and the extension codes 200..399.
constexpr int kFirstExtensionNumber = 200;
constexpr int kExtensionNumbers = 200;
// Compared with FindExtensionSlot's result to mean the typed number is not an extension of the
// exchange's image.
constexpr uint8_t kNoSlot = 255;
} // namespace

TModificaCfgRede::TModificaCfgRede(StationTableHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName(QStringLiteral("ModificaCfgRede"));
    Label1 = new QLabel(this);
    ComboBoxRamal = new QComboBox(this);
    ComboBoxRamal->setEditable(true);
    // No completion and no insertion: a typed number stays only in the edit text and is never
    // added to the list.
    ComboBoxRamal->setCompleter(nullptr);
    ComboBoxRamal->setInsertPolicy(QComboBox::NoInsert);
    ComboBoxRamal->lineEdit()->setMaxLength(kRamalLength);
    Label2 = new QLabel(this);
    EditHost = new QLineEdit(this);
    EditHost->setMaxLength(kHostLength);
    EditHost->setMinimumWidth(EditHost->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 20);
    CheckBoxBilhete = new QCheckBox(this);
    CheckBoxPriv = new QCheckBox(this);
    // Disabled until the billing box is ticked; CheckBoxBilheteClick and FormShow keep the two in
    // step.
    CheckBoxPriv->setEnabled(false);
    Button2 = new QPushButton(this);
    Button2->setDefault(true);
    Button3 = new QPushButton(this);

    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(ComboBoxRamal, 0, 1, Qt::AlignLeft);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(EditHost, 1, 1);
    grid->addWidget(CheckBoxBilhete, 2, 1);
    grid->addWidget(CheckBoxPriv, 3, 1);
    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(ButtonRow({Button2, Button3}));

    connect(ComboBoxRamal, &QComboBox::editTextChanged, this, &TModificaCfgRede::ComboBoxRamalChange);
    connect(CheckBoxBilhete, &QCheckBox::clicked, this, &TModificaCfgRede::CheckBoxBilheteClick);
    connect(Button2, &QPushButton::clicked, this, &TModificaCfgRede::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

TModificaCfgRede::~TModificaCfgRede() = default;

QString TModificaCfgRede::OnlyDigits(const QString& text) {
    QString digits;
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9') digits += c;
    return digits;
}

void TModificaCfgRede::FormCreate() {
    const PabxConfig& config = host_.Config();
    // Clearing and adding items change the edit text; without the blocker ComboBoxRamalChange
    // would run for each of the 201 items.
    const QSignalBlocker block(ComboBoxRamal);
    ComboBoxRamal->clear();
    // Index 0 is the operator position and indices 1 to 200 the codes 200 to 399, each renumbered
    // as the exchange dials it.
    ComboBoxRamal->addItem(config.RenumberFirstDigit(QStringLiteral("9")));
    for (int i = 0; i < kExtensionNumbers; ++i)
        ComboBoxRamal->addItem(config.RenumberFirstDigit(QString::number(kFirstExtensionNumber + i)));
    EditMode = 0;
}

void TModificaCfgRede::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show sets the captions and the defaults, so a dialog hidden and shown again
    // keeps what was typed.
    if (!shown_) FormShow();
}

void TModificaCfgRede::FormShow() {
    shown_ = true;
    const LangText& lang = host_.Lang();
    Label1->setText(lang.GetLangText(11, LangSection::CfgRede));
    Label2->setText(lang.GetLangText(12, LangSection::CfgRede));
    CheckBoxBilhete->setText(lang.GetLangText(13, LangSection::CfgRede));
    CheckBoxPriv->setText(lang.GetLangText(21, LangSection::CfgRede));
    Button2->setText(lang.GetLangText(2, LangSection::CfgRede));
    Button3->setText(lang.GetLangText(15, LangSection::CfgRede));
    // The caption comes from the opening button's caption, accelerator mark and all.
    setWindowTitle(windowTitle().remove(QLatin1Char('&')));
    ComboBoxRamal->setVisible(true);
    // Insert mode starts from the first entry and an empty host; in edit mode the values the
    // caller put in stay.
    if (EditMode == 0) {
        ComboBoxRamal->setCurrentIndex(0);
        EditHost->clear();
    }
    // Matches the privilege box to whatever billing state the caller set before showing.
    CheckBoxPriv->setEnabled(CheckBoxBilhete->isChecked());
    ComboBoxRamal->setFocus();
}

void TModificaCfgRede::ComboBoxRamalChange() {
    QLineEdit* edit = ComboBoxRamal->lineEdit();
    const QString text = edit->text();
    const QString digits = OnlyDigits(text);
    if (digits == text) return;
    // The caret stays after the characters it followed, less those taken out before it.
    const int caret =
        edit->cursorPosition() - (static_cast<int>(text.left(edit->cursorPosition()).size()) -
                                  static_cast<int>(OnlyDigits(text.left(edit->cursorPosition())).size()));
    // Blocked so the setText below does not re-enter this handler.
    const QSignalBlocker block(ComboBoxRamal);
    edit->setText(digits);
    edit->setCursorPosition(std::max(0, std::min(caret, static_cast<int>(digits.size()))));
}

void TModificaCfgRede::CheckBoxBilheteClick() {
    const bool ticked = CheckBoxBilhete->isChecked();
    CheckBoxPriv->setEnabled(ticked);
    // Unticking billing also unticks the privilege, so it never stays ticked while disabled.
    if (!ticked) CheckBoxPriv->setChecked(false);
}

void TModificaCfgRede::Button2Click() {
    const LangText& lang = host_.Lang();
    if (EditHost->text().isEmpty()) {
        host_.Boxes().Error(lang.GetLangText(16, LangSection::CfgRede), kProgramCaption);
        EditHost->setFocus();
        return;
    }
    const QString ramal = ComboBoxRamal->currentText();
    if (ramal.isEmpty()) {
        host_.Boxes().Error(lang.GetLangText(17, LangSection::CfgRede), kProgramCaption);
        ComboBoxRamal->setFocus();
        return;
    }
    // With the exchange on line the number must be one of its extensions; off line any digits go.
    const PabxLink* link = host_.CurrentLink();
    // With no current link or the link off line, the slot check is skipped.
    if (link && link->OnLine() && host_.Config().FindExtensionSlot(ramal) == kNoSlot) {
        host_.Boxes().Error(lang.GetLangText(42, LangSection::PrgCfgTf), kProgramCaption);
        ComboBoxRamal->setFocus();
        return;
    }
    accept();
}

} // namespace rudavi
