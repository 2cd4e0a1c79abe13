/*
 * Edits the exchange's general options on four tabs: fax modem, relay and mailbox, billing, and
 * miscellaneous. Each tab is loaded from and saved to the context's configuration through the
 * general_options functions. Showing the dialog records which image it opened on, sets the
 * captions, hides what the 72 model lacks and loads the fax-modem tab. Switching tabs reloads the
 * new tab from the image, so Ok and Apply only ever save the tab on view. A refused save keeps the
 * dialog open with focus on the named field, and a save after the image was replaced closes the
 * dialog unsaved.
 */
#include "editors/TOpcoes.h"
#include "widgets/ButtonRow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace rudavi {

namespace {

namespace go = general_options;

// The digit each row of the first-digit and DISA edits stands for.
QString RowDigit(int row) {
    // Maps the ten rows onto the keypad order 1..9, 0: row 0 gives "1", row 8 gives "9", and row 9
    // gives (9 + 1) % 10 = 0, so "0".
    return QString::number((row + 1) % 10);
}

// The installer may type a number not in the list; NoInsert keeps typed text out of the list, and
// callers read it back through currentText.
QComboBox* NumberField(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

// Empties the list, puts the items in and selects "---".
void Fill(QComboBox* box, const QStringList& items) {
    // Blocks the box's signals so the clear and refill do not emit index or text changes while the
    // list is half built.
    QSignalBlocker block(box);
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(0);
}

// Sets only the edit text, which need not match any item; this is how loaded values are shown
// after Fill has put its first item in the edit.
void Show(QComboBox* box, const QString& text) {
    QSignalBlocker block(box);
    box->setEditText(text);
}

// A radio button let go: an auto-exclusive button does not uncheck by itself.
void Uncheck(QRadioButton* button) {
    button->setAutoExclusive(false);
    button->setChecked(false);
    // Exclusivity is restored so later clicks in the group behave as radio buttons again.
    button->setAutoExclusive(true);
}

// Keeps the digits (and '-') of what the installer typed, at most `maxLength` characters, with the
// caret where the installer was typing. The window's loads may show longer texts ("------").
void FilterEdit(QLineEdit* edit, bool allowMinus, int maxLength) {
    // Runs on textEdited only, so programmatic setText calls never come through here and loaded
    // texts keep their length.
    const QString text = edit->text();
    const QString clean = go::FilterDigits(text, allowMinus).left(maxLength);
    // Leaves the text, caret and undo history alone when nothing was dropped.
    if (clean == text) return;
    // Moves the caret back by the number of characters dropped. Example: "1x2" typed with the
    // caret at 2 filters to "12", and the caret becomes 2 - 1 = 1, just after the "1".
    const int caret = edit->cursorPosition() - static_cast<int>(text.size() - clean.size());
    // Blocks textChanged while the edit is rewritten with the filtered text.
    QSignalBlocker block(edit);
    edit->setText(clean);
    // The clamp keeps the caret inside the new text when the dropped characters lay after the
    // caret or the cut to maxLength removed more than the caret offset.
    edit->setCursorPosition(std::clamp(caret, 0, static_cast<int>(clean.size())));
}

// Filters the combo's own line edit, because the combo box has no edited-text signal of its own.
void Filtered(QComboBox* box, bool allowMinus, int maxLength) {
    QObject::connect(box->lineEdit(), &QLineEdit::textEdited, box,
                     [box, allowMinus, maxLength] { FilterEdit(box->lineEdit(), allowMinus, maxLength); });
}

} // namespace

// Tabs get empty titles here; SetCaptions titles them on each show. setTabText, setTabVisible and
// setCurrentIndex use FaxModem, RelayMailbox, Billing and Misc as indexes, so the pages must be
// added in this order.
TOpcoes::TOpcoes(QWidget* owner, EditorContext& context) : QDialog(owner), context_(context) {
    pageControl1_ = new QTabWidget(this);
    tsFax_ = new QWidget;
    tsRele_ = new QWidget;
    tsBilhet_ = new QWidget;
    tsDiv_ = new QWidget;
    pageControl1_->addTab(tsFax_, QString());
    pageControl1_->addTab(tsRele_, QString());
    pageControl1_->addTab(tsBilhet_, QString());
    pageControl1_->addTab(tsDiv_, QString());
    BuildFaxModemPage();
    BuildRelayMailboxPage();
    BuildBillingPage();
    BuildMiscPage();

    button1_ = new QPushButton(this);
    button2_ = new QPushButton(this);
    button3_ = new QPushButton(this);
    button1_->setDefault(true);
    connect(button1_, &QPushButton::clicked, this, &TOpcoes::Button1Click);
    // Cancel closes with result 2 without saving the tab on view.
    connect(button2_, &QPushButton::clicked, this, [this] { done(2); });
    connect(button3_, &QPushButton::clicked, this, &TOpcoes::Button3Click);
    auto* buttons = ButtonRow({button1_, button2_, button3_});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pageControl1_);
    layout->addLayout(buttons);
    // Connected after the pages are built; FormShow blocks this signal while it resets the tab so
    // that the fax page is loaded only once.
    connect(pageControl1_, &QTabWidget::currentChanged, this, &TOpcoes::PageControl1Change);
}

TOpcoes::~TOpcoes() = default;

void TOpcoes::BuildFaxModemPage() {
    gbModem_ = new QGroupBox(tsFax_);
    rbHab_ = new QRadioButton(gbModem_);
    rbDes_ = new QRadioButton(gbModem_);
    auto* modem = new QVBoxLayout(gbModem_);
    modem->addWidget(rbHab_);
    modem->addWidget(rbDes_);

    gbId_ = new QGroupBox(tsFax_);
    cbId_ = NumberField(gbId_);
    // The PABX id list offers 0..31, and typing is held to two digits without '-'.
    for (int i = 0; i <= 31; ++i) cbId_->addItem(QString::number(i));
    Filtered(cbId_, false, 2);
    (new QHBoxLayout(gbId_))->addWidget(cbId_);

    gbHora_ = new QGroupBox(tsFax_);
    ebHora_ = new QLineEdit(gbHora_);
    // Each '9' in the mask takes one digit and '_' shows the blanks; SaveFaxModemPage reads
    // displayText so the blanks reach the check.
    ebHora_->setInputMask(QStringLiteral("99:99;_"));
    (new QHBoxLayout(gbHora_))->addWidget(ebHora_);

    gbTele_ = new QGroupBox(tsFax_);
    ebTele_ = new QLineEdit(gbTele_);
    ebTele_->setMaxLength(20);
    // The phone edit keeps digits only, up to the 20 characters setMaxLength already allows.
    connect(ebTele_, &QLineEdit::textEdited, this, [this] { FilterEdit(ebTele_, false, 20); });
    (new QHBoxLayout(gbTele_))->addWidget(ebTele_);

    gbFax_ = new QGroupBox(tsFax_);
    gbTronco_ = new QGroupBox(gbFax_);
    rbTronco_ = new QRadioButton(gbTronco_);
    rbFeixe_ = new QRadioButton(gbTronco_);
    cbTronco_ = NumberField(gbTronco_);
    // The trunk field accepts '-' and two characters for both a trunk and a trunk group.
    Filtered(cbTronco_, true, 2);
    auto* trunk = new QVBoxLayout(gbTronco_);
    trunk->addWidget(rbTronco_);
    trunk->addWidget(rbFeixe_);
    trunk->addWidget(cbTronco_);
    connect(rbTronco_, &QRadioButton::clicked, this, &TOpcoes::RBtroncoClick);
    connect(rbFeixe_, &QRadioButton::clicked, this, &TOpcoes::RBfeixeClick);

    gbRamal_ = new QGroupBox(gbFax_);
    rbRamal_ = new QRadioButton(gbRamal_);
    rbGrupo_ = new QRadioButton(gbRamal_);
    cbRamal_ = NumberField(gbRamal_);
    connect(cbRamal_->lineEdit(), &QLineEdit::textEdited, this,
            [this] { FilterEdit(cbRamal_->lineEdit(), true, rbGrupo_->isChecked() ? 2 : 3); });
    auto* extension = new QVBoxLayout(gbRamal_);
    extension->addWidget(rbRamal_);
    extension->addWidget(rbGrupo_);
    extension->addWidget(cbRamal_);
    connect(rbRamal_, &QRadioButton::clicked, this, &TOpcoes::RBramalClick);
    connect(rbGrupo_, &QRadioButton::clicked, this, &TOpcoes::RBgrupoClick);
    auto* fax = new QHBoxLayout(gbFax_);
    fax->addWidget(gbTronco_);
    fax->addWidget(gbRamal_);

    auto* grid = new QGridLayout(tsFax_);
    grid->addWidget(gbModem_, 0, 0);
    grid->addWidget(gbId_, 0, 1);
    grid->addWidget(gbHora_, 1, 0);
    grid->addWidget(gbTele_, 1, 1);
    grid->addWidget(gbFax_, 2, 0, 1, 2);
    grid->setRowStretch(3, 1);
}

void TOpcoes::BuildRelayMailboxPage() {
    gbRele_ = new QGroupBox(tsRele_);
    auto* relay = new QGridLayout(gbRele_);
    // Seven relay choices; only the first, the ringing one, uses the extension or group box placed
    // beside it.
    for (int i = 0; i < 7; ++i) rbRele_[i] = new QRadioButton(gbRele_);
    gbRamRele_ = new QGroupBox(gbRele_);
    rbRamRele_ = new QRadioButton(gbRamRele_);
    rbGrpRele_ = new QRadioButton(gbRamRele_);
    cbRamRele_ = NumberField(gbRamRele_);
    connect(cbRamRele_->lineEdit(), &QLineEdit::textEdited, this,
            [this] { FilterEdit(cbRamRele_->lineEdit(), true, rbGrpRele_->isChecked() ? 2 : 3); });
    auto* target = new QVBoxLayout(gbRamRele_);
    target->addWidget(rbRamRele_);
    target->addWidget(rbGrpRele_);
    target->addWidget(cbRamRele_);
    // The ringing choice with its extension or group beside it, then the fixed choices.
    relay->addWidget(rbRele_[0], 0, 0);
    // The target box spans rows 0 to 3 of the first column's choices.
    relay->addWidget(gbRamRele_, 0, 1, 4, 1);
    for (int i = 1; i < 7; ++i) relay->addWidget(rbRele_[i], i, 0);
    relay->setColumnStretch(0, 1);
    connect(rbRele_[0], &QRadioButton::clicked, this, &TOpcoes::RBrele1Click);
    // All six fixed choices share one handler, which disables and clears the target.
    for (int i = 1; i < 7; ++i) connect(rbRele_[i], &QRadioButton::clicked, this, &TOpcoes::RBrele2Click);
    connect(rbRamRele_, &QRadioButton::clicked, this, &TOpcoes::RBramreleClick);
    connect(rbGrpRele_, &QRadioButton::clicked, this, &TOpcoes::RBgrpreleClick);

    gbCxp_ = new QGroupBox(tsRele_);
    auto* mailbox = new QVBoxLayout(gbCxp_);
    for (int i = 0; i < 4; ++i) {
        // Four mailbox layouts; SetCaptions titles them from the link and may hide the fourth.
        rbLayout_[i] = new QRadioButton(gbCxp_);
        mailbox->addWidget(rbLayout_[i]);
    }
    auto* page = new QVBoxLayout(tsRele_);
    page->addWidget(gbRele_);
    page->addWidget(gbCxp_);
    page->addStretch();
}

void TOpcoes::BuildBillingPage() {
    gbLig_ = new QGroupBox(tsBilhet_);
    rbLig1_ = new QRadioButton(gbLig_);
    rbLig2_ = new QRadioButton(gbLig_);
    auto* lock = new QVBoxLayout(gbLig_);
    lock->addWidget(rbLig1_);
    lock->addWidget(rbLig2_);
    gbBilhet_ = new QGroupBox(tsBilhet_);
    rbBilhet1_ = new QRadioButton(gbBilhet_);
    rbBilhet2_ = new QRadioButton(gbBilhet_);
    auto* incoming = new QVBoxLayout(gbBilhet_);
    incoming->addWidget(rbBilhet1_);
    incoming->addWidget(rbBilhet2_);
    gbSerial_ = new QGroupBox(tsBilhet_);
    auto* serial = new QVBoxLayout(gbSerial_);
    // One radio button per serial-output choice; SerialOutput maps the stored value to these in
    // window order.
    for (QRadioButton*& button : rbSerial_) {
        button = new QRadioButton(gbSerial_);
        serial->addWidget(button);
    }
    auto* page = new QVBoxLayout(tsBilhet_);
    page->addWidget(gbLig_);
    page->addWidget(gbBilhet_);
    page->addWidget(gbSerial_);
    page->addStretch();
}

void TOpcoes::BuildMiscPage() {
    gbColi_ = new QGroupBox(tsDiv_);
    rbSemProt_ = new QRadioButton(gbColi_);
    rbComProt_ = new QRadioButton(gbColi_);
    auto* collision = new QVBoxLayout(gbColi_);
    collision->addWidget(rbSemProt_);
    collision->addWidget(rbComProt_);
    gbMens_ = new QGroupBox(tsDiv_);
    rbGrava_ = new QRadioButton(gbMens_);
    rbNGrava_ = new QRadioButton(gbMens_);
    auto* messages = new QVBoxLayout(gbMens_);
    messages->addWidget(rbGrava_);
    messages->addWidget(rbNGrava_);
    gbTempo_ = new QGroupBox(tsDiv_);
    cbTempo_ = NumberField(gbTempo_);
    // Timing list offers 1..30; typing is held to two digits.
    for (int m = 1; m <= 30; ++m) cbTempo_->addItem(QString::number(m));
    Filtered(cbTempo_, false, 2);
    (new QHBoxLayout(gbTempo_))->addWidget(cbTempo_);
    gbOpc_ = new QGroupBox(tsDiv_);
    cbDac_ = new QCheckBox(gbOpc_);
    cbLog_ = new QCheckBox(gbOpc_);
    // Connected to clicked, not toggled, so LoadMiscPage calls CbLogClick itself after setting the
    // box.
    connect(cbLog_, &QCheckBox::clicked, this, &TOpcoes::CbLogClick);
    auto* outputs = new QVBoxLayout(gbOpc_);
    outputs->addWidget(cbDac_);
    outputs->addWidget(cbLog_);

    // One column per digit 1..9, 0: the digit over its edits.
    const auto digitEdit = [](QWidget* parent, int maxLength) {
        auto* edit = new QLineEdit(parent);
        edit->setMaxLength(maxLength);
        edit->setAlignment(Qt::AlignCenter);
        // Wide enough for maxLength + 2 zero glyphs plus 8 pixels, so a one-digit first-digit edit
        // fits three zeros and the DISA extension edit fits five.
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QString(maxLength + 2, u'0')) + 8);
        return edit;
    };
    gbPrim_ = new QGroupBox(tsDiv_);
    auto* first = new QGridLayout(gbPrim_);
    gbDisa_ = new QGroupBox(tsDiv_);
    auto* disa = new QGridLayout(gbDisa_);
    lRam_ = new QLabel(gbDisa_);
    lGrp_ = new QLabel(gbDisa_);
    disa->addWidget(lRam_, 1, 0);
    disa->addWidget(lGrp_, 2, 0);
    for (int row = 0; row < 10; ++row) {
        auto* label = new QLabel(RowDigit(row), gbPrim_);
        label->setAlignment(Qt::AlignCenter);
        first->addWidget(label, 0, row);
        eb_[row] = digitEdit(gbPrim_, 1);
        // The first-digit edits take their keys through this dialog's eventFilter, which hands
        // typed characters to FirstDigitKeyPressed.
        eb_[row]->installEventFilter(this);
        first->addWidget(eb_[row], 1, row);

        auto* digit = new QLabel(RowDigit(row), gbDisa_);
        digit->setAlignment(Qt::AlignCenter);
        disa->addWidget(digit, 0, row + 1);
        ebRam_[row] = digitEdit(gbDisa_, 3);
        ebGrp_[row] = digitEdit(gbDisa_, 2);
        // Group edits take the extension edits' width so each digit's column lines up;
        // setFixedWidth has already set that width.
        ebGrp_[row]->setFixedWidth(ebRam_[row]->width());
        disa->addWidget(ebRam_[row], 1, row + 1);
        disa->addWidget(ebGrp_[row], 2, row + 1);
        // The index tells DisaEditChanged both row and column: the group edit of row r sends r,
        // the extension edit sends 10 + r. textChanged also fires on setText, hence the updating_
        // guard.
        connect(ebGrp_[row], &QLineEdit::textChanged, this, [this, row] { DisaEditChanged(row); });
        connect(ebRam_[row], &QLineEdit::textChanged, this, [this, row] { DisaEditChanged(10 + row); });
    }

    auto* grid = new QGridLayout(tsDiv_);
    grid->addWidget(gbColi_, 0, 0);
    grid->addWidget(gbMens_, 0, 1);
    grid->addWidget(gbTempo_, 1, 0);
    grid->addWidget(gbOpc_, 1, 1);
    grid->addWidget(gbPrim_, 2, 0, 1, 2);
    grid->addWidget(gbDisa_, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);
}

QRadioButton* TOpcoes::SerialOutput(int value) const {
    // The buttons in the window's order: tariff program / printer, modem, this program.
    return value == 1 ? rbSerial_[0] : value == 2 ? rbSerial_[1] : value == 0 ? rbSerial_[2] : nullptr;
}

// ---- the frame ----------------------------------------------------------------------------------

void TOpcoes::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the non-spontaneous show, the one sent by show() or exec(), reloads the dialog; a show
    // sent by the window system, such as on restoring, keeps the installer's edits.
    if (!event->spontaneous()) FormShow();
}

void TOpcoes::FormShow() {
    // Records the image the dialog opened on; SaveActivePage asks it through StillCurrent whether
    // that image is still the configuration.
    opened_.emplace(context_.Config());
    SetCaptions();
    // The whole of the tallest tab, also where the window system would open the window smaller.
    resize(size().expandedTo(sizeHint()));
    // Kept for the whole run and handed to SaveMisc when the miscellaneous tab is saved.
    settingsIdText_ = context_.Config().UnrenumberFirstDigit(context_.StationIdSetting());
    // The 72 has neither the relay output nor voice mail, nor the Dac output.
    const bool model72 = IsModel72(context_.Config().Model());
    pageControl1_->setTabVisible(RelayMailbox, !model72);
    cbDac_->setEnabled(!model72);
    {
        // Blocked so PageControl1Change does not load the fax tab here; the explicit load below
        // then runs exactly once, even when the tab was already current.
        QSignalBlocker block(pageControl1_);
        pageControl1_->setCurrentIndex(FaxModem);
    }
    LoadFaxModemPage();
}

// lang-texts: PrgCfgOp 0..24, 26..47, 61..66, GMss 1..3
void TOpcoes::SetCaptions() {
    // Shorthand for the PrgCfgOp texts; the button captions come from GMss instead.
    const auto t = [this](int key) { return context_.GetLangText(key, LangSection::PrgCfgOp); };
    setWindowTitle(t(0));
    pageControl1_->setTabText(FaxModem, t(1));
    pageControl1_->setTabText(RelayMailbox, t(13));
    pageControl1_->setTabText(Billing, t(21));
    pageControl1_->setTabText(Misc, t(32));
    button1_->setText(context_.GetLangText(1, LangSection::GMss));
    button2_->setText(context_.GetLangText(2, LangSection::GMss));
    button3_->setText(context_.GetLangText(3, LangSection::GMss));

    gbModem_->setTitle(t(2));
    rbHab_->setText(t(3));
    rbDes_->setText(t(4));
    gbId_->setTitle(t(5));
    gbHora_->setTitle(t(6));
    gbTele_->setTitle(t(7));
    gbFax_->setTitle(t(8));
    gbTronco_->setTitle(t(9));
    rbTronco_->setText(t(9));
    rbFeixe_->setText(t(10));
    gbRamal_->setTitle(t(11));
    rbRamal_->setText(t(11));
    rbGrupo_->setText(t(12));

    gbRele_->setTitle(t(14));
    // Relay choices 0..5 take keys 15..20, and the seventh takes key 61.
    for (int i = 0; i < 6; ++i) rbRele_[i]->setText(t(15 + i));
    rbRele_[6]->setText(t(61));
    gbRamRele_->setTitle(t(11));
    rbRamRele_->setText(t(11));
    rbGrpRele_->setText(t(12));
    gbCxp_->setTitle(t(62));

    gbBilhet_->setTitle(t(21));
    gbLig_->setTitle(t(22));
    rbLig1_->setText(t(23));
    rbLig2_->setText(t(24));
    rbBilhet1_->setText(t(26));
    rbBilhet2_->setText(t(27));
    gbSerial_->setTitle(t(28));
    // Serial-output captions take keys 29..31 in button order.
    for (int i = 0; i < 3; ++i) rbSerial_[i]->setText(t(29 + i));

    gbColi_->setTitle(t(33));
    rbSemProt_->setText(t(34));
    rbComProt_->setText(t(35));
    gbMens_->setTitle(t(36));
    gbTempo_->setTitle(t(39));
    gbOpc_->setTitle(t(40));
    cbDac_->setText(t(41));
    gbPrim_->setTitle(t(44));
    gbDisa_->setTitle(t(45));
    lRam_->setText(t(46));
    lGrp_->setText(t(47));

    // The 72 gets its own log and default-message captions, and CbLogClick later swaps the log
    // caption with its state; the mailbox layouts are captioned only on other models.
    if (IsModel72(context_.Config().Model())) {
        cbLog_->setText(t(42));
        rbGrava_->setText(t(65));
        rbNGrava_->setText(t(66));
    } else {
        cbLog_->setText(t(43));
        rbGrava_->setText(t(37));
        rbNGrava_->setText(t(38));
        // The mailbox layouts as the exchange on the link divides its memory.
        const EditorLinkView link = context_.Link();
        const auto captions = go::MailboxCaptions(link, t(63), t(64));
        for (int i = 0; i < 4; ++i) rbLayout_[i]->setText(captions[i]);
        rbLayout_[3]->setVisible(go::FourthMailboxLayoutOffered(link));
    }
}

// Whatever the installer left unsaved on the tab being left is dropped: the new tab comes from the
// image.
void TOpcoes::PageControl1Change(int index) {
    // Any other index changes nothing.
    switch (index) {
    case FaxModem:
        LoadFaxModemPage();
        break;
    case RelayMailbox:
        LoadRelayMailboxPage();
        break;
    case Billing:
        LoadBillingPage();
        break;
    case Misc:
        LoadMiscPage();
        break;
    default:
        break;
    }
}

// lang-texts: PrgCfgOp 48, 71
bool TOpcoes::SaveActivePage() {
    // Skipped when the dialog was never shown, since nothing was recorded.
    if (opened_ && !opened_->StillCurrent()) {
        // A read from the exchange or an opened file replaced the image: the tab shows another image's
        // options, and nothing of it is written over the newer one.
        context_.EditorPrompts().Error(context_.GetLangText(71, LangSection::PrgCfgOp),
                                       context_.GetLangText(48, LangSection::PrgCfgOp));
        // Rejecting closes the dialog; returning false also keeps Ok from calling done(1) after
        // it.
        reject();
        return false;
    }
    switch (pageControl1_->currentIndex()) {
    case FaxModem:
        return SaveFaxModemPage();
    case RelayMailbox:
        return SaveRelayMailboxPage();
    case Billing:
        return SaveBillingPage();
    case Misc:
        return SaveMiscPage();
    default:
        // An unknown tab saves nothing and counts as a failed save.
        return false;
    }
}

void TOpcoes::Button1Click() {
    // Ok closes only when the tab on view was saved; after a refusal the dialog stays open with
    // the field focused.
    if (SaveActivePage()) done(1);
}

void TOpcoes::Button3Click() {
    // Apply keeps the dialog open whatever the result, since Focus has already pointed at any
    // refused field.
    SaveActivePage();
}

void TOpcoes::Focus(const OptionsResult& result) {
    QWidget* target = nullptr;
    switch (result.focus) {
    case OptionsField::PabxId:
        target = cbId_;
        break;
    case OptionsField::ModemTime:
        target = ebHora_;
        break;
    case OptionsField::ModemPhone:
        target = ebTele_;
        break;
    case OptionsField::FaxTrunk:
        target = cbTronco_;
        break;
    case OptionsField::FaxExtension:
        target = cbRamal_;
        break;
    case OptionsField::RelayTarget:
        target = cbRamRele_;
        break;
    case OptionsField::Timing:
        target = cbTempo_;
        break;
    case OptionsField::DisaExtension:
        // A negative row names no DISA edit, and then focus stays where it is.
        target = result.row >= 0 ? ebRam_[result.row] : nullptr;
        break;
    case OptionsField::DisaGroup:
        target = result.row >= 0 ? ebGrp_[result.row] : nullptr;
        break;
    case OptionsField::None:
        break;
    }
    if (target) target->setFocus();
}

// ---- "Fax Modem" --------------------------------------------------------------------------------

void TOpcoes::LoadFaxModemPage() {
    const FaxModemPage page = go::LoadFaxModem(context_.Config());
    QRadioButton* modem = page.modemDisabled ? rbDes_ : rbHab_;
    modem->setChecked(true);
    // Focus goes to the checked modem button on each load, so the tab opens on its first group.
    modem->setFocus();
    Show(cbId_, page.pabxId);
    ebHora_->setText(page.modemTime);
    ebTele_->setText(page.modemPhone);
    (page.faxTrunkGroup ? rbFeixe_ : rbTronco_)->setChecked(true);
    // The trunk list follows the stored kind: trunk groups when the fax uses a group, trunks
    // otherwise.
    Fill(cbTronco_,
         page.faxTrunkGroup ? go::TrunkGroupList(context_.Config()) : go::TrunkList(context_.Config()));
    // Must come after Fill, because Fill selects the first item and would overwrite the stored
    // number in the edit.
    Show(cbTronco_, page.faxTrunk);
    (page.faxHuntGroup ? rbGrupo_ : rbRamal_)->setChecked(true);
    Fill(cbRamal_, page.faxHuntGroup ? go::HuntGroupList(context_.Config())
                                     : go::ExtensionNumberList(context_.Config(), false));
    Show(cbRamal_, page.faxExtension);
}

bool TOpcoes::SaveFaxModemPage() {
    FaxModemPage page;
    page.modemDisabled = rbDes_->isChecked();
    page.pabxId = cbId_->currentText();
    // The mask's blanks count: an incomplete time is refused as typed.
    page.modemTime = ebHora_->displayText();
    page.modemPhone = ebTele_->text();
    page.faxTrunkGroup = rbFeixe_->isChecked();
    page.faxTrunk = cbTronco_->currentText();
    page.faxHuntGroup = rbGrupo_->isChecked();
    page.faxExtension = cbRamal_->currentText();
    // On refusal nothing is reloaded, so the installer's entries stay for correction.
    const OptionsResult result = go::SaveFaxModem(context_, page);
    if (!result.saved) {
        Focus(result);
        return false;
    }
    // Reloading after a save shows what the image now holds rather than what was typed.
    LoadFaxModemPage();
    return true;
}

void TOpcoes::RBtroncoClick() {
    // Switching kind refills the list and puts its first item in the edit, so the number typed for
    // the other kind is dropped.
    Fill(cbTronco_, go::TrunkList(context_.Config()));
    cbTronco_->setFocus();
}

void TOpcoes::RBfeixeClick() {
    Fill(cbTronco_, go::TrunkGroupList(context_.Config()));
    cbTronco_->setFocus();
}

void TOpcoes::RBramalClick() {
    Fill(cbRamal_, go::ExtensionNumberList(context_.Config(), true));
    cbRamal_->setFocus();
}

void TOpcoes::RBgrupoClick() {
    Fill(cbRamal_, go::HuntGroupList(context_.Config()));
    cbRamal_->setFocus();
}

// ---- "Relé e Caixa Postal" ----------------------------------------------------------------------

void TOpcoes::LoadRelayMailboxPage() {
    const RelayMailboxPage page = go::LoadRelayMailbox(context_.Config());
    // The stored relay choice indexes rbRele_ directly, in the same order SaveRelayMailboxPage
    // uses to rebuild it.
    QRadioButton* relay = rbRele_[static_cast<int>(page.relay)];
    relay->setChecked(true);
    relay->setFocus();
    if (page.relay == RelayChoice::Ringing) {
        // Enables the target controls and fills the extension list; a stored group then switches
        // the kind and refills.
        RBrele1Click();
        if (page.targetGroup) {
            rbGrpRele_->setChecked(true);
            Fill(cbRamRele_, go::HuntGroupList(context_.Config()));
        }
        // Shown after the last Fill so the stored target is not replaced by a list item.
        Show(cbRamRele_, page.target);
    } else {
        // Fixed choices disable and empty the target.
        RBrele2Click();
    }
    // Clears all layouts first so a page with no layout (negative) shows none checked.
    for (QRadioButton* button : rbLayout_) Uncheck(button);
    if (page.layout >= 0) rbLayout_[page.layout]->setChecked(true);
}

bool TOpcoes::SaveRelayMailboxPage() {
    RelayMailboxPage page;
    for (int i = 0; i < 7; ++i)
        if (rbRele_[i]->isChecked()) page.relay = static_cast<RelayChoice>(i);
    page.targetGroup = rbGrpRele_->isChecked();
    // A disabled field, as on every fixed relay choice, sends an empty target whatever the edit
    // shows.
    page.target = cbRamRele_->isEnabled() ? cbRamRele_->currentText() : QString();
    for (int i = 0; i < 4; ++i)
        if (rbLayout_[i]->isChecked()) page.layout = i;
    const OptionsResult result = go::SaveRelayMailbox(context_, page);
    // A nonzero key counts as a refusal: focus moves and the page is not reloaded. With key 0 the
    // page is reloaded and the saved flag alone decides whether Ok closes.
    if (result.key != 0) {
        Focus(result);
        return false;
    }
    LoadRelayMailboxPage();
    return result.saved;
}

void TOpcoes::RBrele1Click() {
    rbRamRele_->setEnabled(true);
    rbGrpRele_->setEnabled(true);
    cbRamRele_->setEnabled(true);
    // Choosing the ringing choice always starts on an extension with the extension list.
    rbRamRele_->setChecked(true);
    RBramreleClick();
}

void TOpcoes::RBrele2Click() {
    // Both target buttons are let go, so a fixed choice saves with no kind checked and targetGroup
    // false.
    Uncheck(rbRamRele_);
    Uncheck(rbGrpRele_);
    rbRamRele_->setEnabled(false);
    rbGrpRele_->setEnabled(false);
    cbRamRele_->setEnabled(false);
    Show(cbRamRele_, QString());
}

void TOpcoes::RBramreleClick() {
    Fill(cbRamRele_, go::ExtensionNumberList(context_.Config(), true));
    cbRamRele_->setFocus();
}

void TOpcoes::RBgrpreleClick() {
    Fill(cbRamRele_, go::HuntGroupList(context_.Config()));
    cbRamRele_->setFocus();
}

// ---- "Bilhetagem" -------------------------------------------------------------------------------

void TOpcoes::LoadBillingPage() {
    const BillingPage page = go::LoadBilling(context_.Config());
    // A full lock checks the first button; otherwise the second.
    QRadioButton* lock = page.fullLock ? rbLig1_ : rbLig2_;
    lock->setChecked(true);
    lock->setFocus();
    (page.incoming ? rbBilhet2_ : rbBilhet1_)->setChecked(true);
    for (QRadioButton* button : rbSerial_) Uncheck(button);
    // The stored value picks the button through SerialOutput.
    if (QRadioButton* serial = SerialOutput(page.serial)) serial->setChecked(true);
}

bool TOpcoes::SaveBillingPage() {
    // The inverse of SerialOutput: second button 2, first button 1, third or none 0. The braces
    // fill BillingPage in its declared field order.
    const BillingPage page{rbLig1_->isChecked(), rbBilhet2_->isChecked(),
                           rbSerial_[1]->isChecked()   ? 2
                           : rbSerial_[0]->isChecked() ? 1
                                                       : 0};
    // Billing has no refusal path, so this tab always reports saved and Ok always closes from it.
    go::SaveBilling(context_.Config(), page);
    LoadBillingPage();
    return true;
}

// ---- "Diversos" ---------------------------------------------------------------------------------

void TOpcoes::LoadMiscPage() {
    const MiscPage page = go::LoadMisc(context_.Config());
    QRadioButton* collision = page.collisionProtection ? rbComProt_ : rbSemProt_;
    collision->setChecked(true);
    collision->setFocus();
    (page.noDefaultMessages ? rbNGrava_ : rbGrava_)->setChecked(true);
    Show(cbTempo_, page.timing);
    // On the 72 the disabled Dac box is not touched and keeps its previous state.
    if (!IsModel72(context_.Config().Model())) cbDac_->setChecked(page.dac);
    cbLog_->setChecked(page.log);
    // Brings the 72's log caption in line with the loaded state, since setChecked does not emit
    // clicked.
    CbLogClick();
    // The first-digit edits have no change handlers, so plain setText is enough.
    for (int row = 0; row < 10; ++row) eb_[row]->setText(page.firstDigits[row]);
    // Both edits of a row are set together: the guard keeps each from clearing the other.
    updating_ = 1;
    for (int row = 0; row < 10; ++row) {
        ebRam_[row]->setText(page.disaExtensions[row]);
        ebGrp_[row]->setText(page.disaGroups[row]);
    }
    updating_ = 0;
}

bool TOpcoes::SaveMiscPage() {
    MiscPage page;
    page.collisionProtection = rbComProt_->isChecked();
    page.noDefaultMessages = rbNGrava_->isChecked();
    page.timing = cbTempo_->currentText();
    page.dac = cbDac_->isChecked();
    page.log = cbLog_->isChecked();
    for (int row = 0; row < 10; ++row) {
        page.firstDigits[row] = eb_[row]->text();
        page.disaExtensions[row] = ebRam_[row]->text();
        page.disaGroups[row] = ebGrp_[row]->text();
    }
    // The station-id text captured when the dialog was shown goes with the page to the check.
    const OptionsResult result = go::SaveMisc(context_, page, settingsIdText_);
    if (!result.saved) Focus(result);
    return result.saved;
}

// lang-texts: PrgCfgOp 42, 43, 69
void TOpcoes::CbLogClick() {
    // On the 72 the log output's caption says whether it is on.
    if (IsModel72(context_.Config().Model()))
        cbLog_->setText(context_.GetLangText(cbLog_->isChecked() ? 69 : 42, LangSection::PrgCfgOp));
}

bool TOpcoes::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only the ten first-digit edits are intercepted; key presses on any other watched object
        // pass through.
        for (int row = 0; row < 10; ++row) {
            if (watched != eb_[row]) continue;
            // A key that types a character goes through the permutation rule (which lets only digits in);
            // Tab and the keys that type nothing keep their work.
            if (key->text().isEmpty() || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
                return QDialog::eventFilter(watched, event);
            FirstDigitKeyPressed(row, key->text()[0]);
            // Returning true consumes the key, so the edit never types it itself; any change comes
            // through FirstDigitKeyPressed.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TOpcoes::FirstDigitKeyPressed(int row, QChar key) {
    // Takes all ten rows because TypeFirstDigit may change rows other than the one typed in.
    std::array<QString, 10> digits;
    for (int i = 0; i < 10; ++i) digits[i] = eb_[i]->text();
    // When TypeFirstDigit refuses the key, no edit changes and the key is lost, having already
    // been consumed.
    if (!go::TypeFirstDigit(digits, row, key)) return;
    for (int i = 0; i < 10; ++i) eb_[i]->setText(digits[i]);
}

void TOpcoes::DisaEditChanged(int index) {
    // The guard stops the re-entry caused by this handler's own setText calls and by
    // LoadMiscPage's paired loads.
    if (updating_) return;
    updating_ = 1;
    // Example: index 13 is the extension edit of row 3 (13 % 10 = 3, not under 10); index 2 is the
    // group edit of row 2.
    const int row = index % 10;
    const bool group = index < 10;
    QLineEdit* edit = group ? ebGrp_[row] : ebRam_[row];
    QLineEdit* other = group ? ebRam_[row] : ebGrp_[row];
    // Drops anything but digits and '-' and puts the caret at the end of the filtered text.
    edit->setText(go::FilterDigits(edit->text(), true));
    edit->setCursorPosition(static_cast<int>(edit->text().size()));
    // One column of a row holds the destination: an entry in one clears the other.
    other->setText(group ? QStringLiteral("---") : QStringLiteral("--"));
    updating_ = 0;
}

} // namespace rudavi
