/*
 * Builds the extension page of the extensions-and-groups window and drives its load, range and
 * apply steps; the group pages are built and handled elsewhere. The constructor builds all three
 * tabs, sets the captions, fills the lists and then loads page 0's first record. Edits collect in
 * page_, and session_ records which options the installer touched and whether range mode is on.
 * loading_ keeps the combos' change reports from marking options touched or reloading while the
 * code fills controls itself, and gridGuard_ stops the category handler from re-entering. Ok and
 * Apply first check that the image has not changed since the window opened, then write the current
 * tab.
 */
#include "editors/TRamGrup.h"

#include "editors/ExtensionPositions.h"
#include "editors/NumberFieldFilter.h"
#include "editors/TRangeDlg.h"
#include "widgets/ButtonRow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace rudavi {

namespace {

// Makes an editable combo whose typed text goes through a NumberFieldFilter that reports each
// change to `changed`; NoInsert keeps typed numbers out of the drop-down list.
QComboBox* NumberCombo(QWidget* parent, const char* name, NumberFilter filter,
                       NumberFieldFilter::Changed changed) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    new NumberFieldFilter(combo->lineEdit(), filter, std::move(changed));
    return combo;
}

// Unchecks every button of an exclusive set (an exclusive group would keep one checked).
void UncheckAll(const std::vector<QRadioButton*>& buttons) {
    for (QRadioButton* button : buttons) {
        // An auto-exclusive button will not uncheck itself while it is the checked one, so
        // exclusivity is switched off for the single call and then restored; the set ends with
        // nothing checked but is still exclusive for later clicks.
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
}

} // namespace

TRamGrup::TRamGrup(QWidget* owner, EditorContext& context)
    : QDialog(owner), context_(context), opened_(context.Config()) {
    setObjectName(QStringLiteral("RamGrup"));
    pageControl1_ = new QTabWidget(this);
    pageControl1_->setObjectName(QStringLiteral("PageControl1"));
    pageControl1_->addTab(BuildExtensionPage(), QString());
    pageControl1_->addTab(BuildGroupPage(), QString());
    pageControl1_->addTab(BuildOutgoingPage(), QString());

    button1_ = new QPushButton(this);
    button1_->setDefault(true);
    button2_ = new QPushButton(this);
    button3_ = new QPushButton(this);
    connect(button1_, &QPushButton::clicked, this, &TRamGrup::OkClick);
    // Cancel closes with result 2 and writes nothing more; whatever Apply already wrote stays in
    // the image.
    connect(button2_, &QPushButton::clicked, this, [this] { done(2); });
    connect(button3_, &QPushButton::clicked, this, &TRamGrup::ApplyClick);
    auto* buttons = ButtonRow({button1_, button2_, button3_});
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(pageControl1_);
    layout->addLayout(buttons);

    SetCaptions();
    FillLists();
    // The first page loads its first record, as on a page change.
    PageChange(0);
    gridGuard_ = false;
    // Connected only after the first load, so the current-tab change that the first addTab reports
    // cannot load a page before its captions and lists exist.
    connect(pageControl1_, &QTabWidget::currentChanged, this, &TRamGrup::PageChange);
    // The window takes the size its captions need now that they are set.
    for (QLayout* inner : findChildren<QLayout*>()) inner->invalidate();
    layout->activate();
}

TRamGrup::~TRamGrup() = default;

// The captions of the extension page pass through here: the table of options names theirs.
// lang-texts: PrgCfgRg 0..5, 8..35, 57, 58, 71, 73..76
QString TRamGrup::Text(int key) const {
    // Every key is read from the PrgCfgRg section; keys from other sections are fetched directly
    // in SetCaptions.
    return context_.GetLangText(key, LangSection::PrgCfgRg);
}

// Each option is a titled box of radio buttons built from (caption key, stored value) pairs. A
// click writes that button's value into page_ through the member pointer and marks the option
// touched, so that only touched options are written. For example, {{13, 1}, {14, 0}} gives a
// caption-13 button that stores 1 and a caption-14 button that stores 0.
void TRamGrup::AddOption(QWidget* parent, int option, uint8_t ExtensionPage::*field, int caption,
                         std::vector<std::pair<int, uint8_t>> buttons, const char* name) {
    OptionButtons entry{option, field, new QGroupBox(parent), {}};
    entry.box->setObjectName(QLatin1String(name));
    entry.box->setProperty("captionKey", caption);
    auto* layout = new QVBoxLayout(entry.box);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(0);
    for (const auto& [key, value] : buttons) {
        auto* button = new QRadioButton(entry.box);
        // Key 0 is never a button caption: the DDR buttons keep their fixed words.
        button->setProperty("captionKey", key);
        layout->addWidget(button);
        // The init-capture copies the pair's value into the lambda, so each button keeps its own
        // value after the loop moves on.
        connect(button, &QRadioButton::clicked, this, [this, option, field, value = value](bool checked) {
            // Ignores a click that leaves the button unchecked; only a button that ends up checked
            // stores its value.
            if (!checked) return;
            page_.*field = value;
            session_.Touch(option);
        });
        entry.buttons.emplace_back(button, value);
    }
    layout->addStretch();
    options_.push_back(std::move(entry));
}

QWidget* TRamGrup::BuildExtensionPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));

    // The number selector, the range button, the position and the two groups.
    auto* selector = new QHBoxLayout;
    cbRamMin_ = NumberCombo(page, "CBrammin", NumberFilter::Digits, [this](const QString& text) {
        // Typing a number reloads its record, but not while the code fills the selector, not on
        // empty text, and not in range mode, where no single record is shown.
        if (!loading_ && !text.isEmpty() && !session_.InRange()) ShowExtension();
    });
    sbRamRange_ = new QToolButton(page);
    sbRamRange_->setObjectName(QStringLiteral("SBramrange"));
    sbRamRange_->setText(QStringLiteral("..."));
    sbRamRange_->setCheckable(true);
    connect(sbRamRange_, &QToolButton::clicked, this, &TRamGrup::RangeClick);
    cbFisico_ = NumberCombo(page, "CBfisico", NumberFilter::DigitsOrNone, [this](const QString& text) {
        // The position is kept as typed text; DigitsOrNone accepts it empty as well as numeric.
        page_.position = text;
        if (!loading_) session_.Touch(kExtPosition);
    });
    cbGrupo_ = NumberCombo(page, "CBgrupo", NumberFilter::Digits, [this](const QString& text) {
        page_.group = text;
        if (!loading_) session_.Touch(kExtGroup);
    });
    cbGrupoDiu_ = NumberCombo(page, "CBgrupoDIU", NumberFilter::Digits, [this](const QString& text) {
        page_.outGroup = text;
        if (!loading_) session_.Touch(kExtOutGroup);
    });
    // A choice from a list does not always pass through the typing filter's report.
    connect(cbFisico_, &QComboBox::activated, this, [this] {
        page_.position = cbFisico_->currentText();
        session_.Touch(kExtPosition);
    });
    connect(cbGrupo_, &QComboBox::activated, this, [this] {
        page_.group = cbGrupo_->currentText();
        session_.Touch(kExtGroup);
    });
    connect(cbGrupoDiu_, &QComboBox::activated, this, [this] {
        page_.outGroup = cbGrupoDiu_->currentText();
        session_.Touch(kExtOutGroup);
    });
    // Wraps one combo in a titled box and stores the box through the reference, so gbFisico_ and
    // the other box members are set by the calls below.
    const auto framed = [page](QGroupBox*& box, const char* name, QWidget* inner) {
        box = new QGroupBox(page);
        box->setObjectName(QLatin1String(name));
        auto* layout = new QHBoxLayout(box);
        layout->setContentsMargins(6, 2, 6, 2);
        layout->addWidget(inner);
    };
    auto* numberBox = new QGroupBox(page);
    numberBox->setObjectName(QStringLiteral("GroupBox23"));
    auto* numberLayout = new QHBoxLayout(numberBox);
    numberLayout->setContentsMargins(6, 2, 6, 2);
    numberLayout->addWidget(cbRamMin_, 1);
    numberLayout->addWidget(sbRamRange_);
    framed(gbFisico_, "GBfisico", cbFisico_);
    framed(gbGrupo_, "GBgrupo", cbGrupo_);
    framed(gbGrupoDiu_, "GBGrupoDIU", cbGrupoDiu_);
    // Stretch factors give the number box twice the width of each of the other three boxes.
    selector->addWidget(numberBox, 2);
    selector->addWidget(gbFisico_, 1);
    selector->addWidget(gbGrupo_, 1);
    selector->addWidget(gbGrupoDiu_, 1);

    // The options: value stored for each button (several options are stored inverted).
    AddOption(page, kExtCallerId, &ExtensionPage::callerId, 12, {{13, 1}, {14, 0}}, "GBidc");
    AddOption(page, kExtVoiceMail, &ExtensionPage::voiceMail, 15, {{13, 1}, {14, 0}}, "GBvoice");
    AddOption(page, kExtDdrWait, &ExtensionPage::ddrWait, 16, {{13, 0}, {14, 1}}, "GBespera");
    AddOption(page, kExtHoldTone, &ExtensionPage::holdTone, 17, {{13, 0}, {14, 1}}, "GBtomesp");
    AddOption(page, kExtInternalRing, &ExtensionPage::internalRing, 18, {{19, 0}, {20, 1}}, "GBring");
    // Hot line has four buttons whose stored values are not in caption order: captions 22, 23, 24
    // and 71 store 0, 1, 3 and 2.
    AddOption(page, kExtHotLine, &ExtensionPage::hotLine, 21, {{22, 0}, {23, 1}, {24, 3}, {71, 2}},
              "GBhotline");
    AddOption(page, kExtTiming, &ExtensionPage::timing, 25, {{26, 1}, {27, 0}}, "GBtemp");
    AddOption(page, kExtFlash, &ExtensionPage::flash, 28, {{57, 0}, {58, 1}}, "GBflash");
    AddOption(page, kExtIntrusion, &ExtensionPage::intrusion, 29, {{30, 0}, {31, 2}, {32, 3}}, "GBfazint");
    AddOption(page, kExtReceivesIntrusion, &ExtensionPage::receivesIntrusion, 33, {{26, 0}, {27, 1}},
              "GBrecint");
    AddOption(page, kExtBcc, &ExtensionPage::bcc, 75, {{26, 1}, {27, 0}}, "GBBCC");
    AddOption(page, kExtReceivesDdr, &ExtensionPage::receivesDdr, 76, {{0, 0}, {0, 1}}, "GBDDR");
    // options_.back() is the DDR entry only because it was added last; an option added after it
    // would get these words on its own buttons.
    options_.back().buttons[0].first->setText(QStringLiteral("Sim"));
    options_.back().buttons[1].first->setText(QStringLiteral("Não"));
    auto* optionGrid = new QGridLayout;
    // Four options per row: option i goes to row i / 4, column i % 4. The twelve options fill
    // three rows, and hot line, at index 5, sits in row 1, column 1.
    for (int i = 0; i < static_cast<int>(options_.size()); ++i)
        optionGrid->addWidget(options_[i].box, i / 4, i % 4);

    // The category grid: a column per trunk group, a row per category; each column is one choice.
    gbCatFeixe_ = new QGroupBox(page);
    gbCatFeixe_->setObjectName(QStringLiteral("GBcatfeixe"));
    auto* gridLayout = new QGridLayout(gbCatFeixe_);
    gridLayout->setHorizontalSpacing(4);
    gridLayout->setVerticalSpacing(0);
    label19_ = new QLabel(gbCatFeixe_);
    label19_->setObjectName(QStringLiteral("Label19"));
    // The heading spans every group column in row 0, above the numbered column heads in row 1.
    gridLayout->addWidget(label19_, 0, 1, 1, kCategoryColumns, Qt::AlignHCenter);
    for (int g = 0; g < kCategoryColumns; ++g) {
        auto* head = new QLabel(QString::number(g), gbCatFeixe_);
        head->setObjectName(QStringLiteral("Label%1").arg(7 + g));
        gridLayout->addWidget(head, 1, 1 + g, Qt::AlignHCenter);
    }
    static constexpr const char* kRowNames[kCategoryRows] = {"CBR", "CBSR", "CBSP", "CBP"};
    for (int c = 0; c < kCategoryRows; ++c) {
        rowLabels_[c] = new QLabel(gbCatFeixe_);
        rowLabels_[c]->setObjectName(QStringLiteral("Label%1").arg(3 + c));
        // The filter catches double clicks on a row label; eventFilter then sets the whole row.
        rowLabels_[c]->installEventFilter(this);
        gridLayout->addWidget(rowLabels_[c], 2 + c, 0);
        for (int g = 0; g < kCategoryColumns; ++g) {
            auto* box = new QCheckBox(gbCatFeixe_);
            box->setObjectName(QLatin1String(kRowNames[c]) + QString::number(g));
            // The grid is indexed [column][row], that is [trunk group][category]; each box reports
            // its own pair.
            connect(box, &QCheckBox::clicked, this, [this, g, c] { SetTrunkGroupCategory(g, c); });
            grid_[g][c] = box;
            gridLayout->addWidget(box, 2 + c, 1 + g, Qt::AlignHCenter);
        }
    }
    checkBox1_ = new QCheckBox(gbCatFeixe_);
    checkBox1_->setObjectName(QStringLiteral("CheckBox1"));
    connect(checkBox1_, &QCheckBox::clicked, this, &TRamGrup::CheckBox1Click);
    label20_ = new QLabel(gbCatFeixe_);
    label20_->setObjectName(QStringLiteral("Label20"));
    rbDiurno_ = new QRadioButton(gbCatFeixe_);
    rbDiurno_->setObjectName(QStringLiteral("RBdiurno"));
    rbDiurno_->setChecked(true);
    rbNoturno_ = new QRadioButton(gbCatFeixe_);
    rbNoturno_->setObjectName(QStringLiteral("RBnoturno"));
    // Day is checked at build time; switching period reloads the grid of that period through
    // PeriodClick.
    connect(rbDiurno_, &QRadioButton::clicked, this, [this] { PeriodClick(false); });
    connect(rbNoturno_, &QRadioButton::clicked, this, [this] { PeriodClick(true); });
    auto* period = new QVBoxLayout;
    period->addWidget(rbDiurno_);
    period->addWidget(rbNoturno_);
    auto* off = new QHBoxLayout;
    off->addWidget(checkBox1_);
    off->addWidget(label20_);
    period->addLayout(off);
    period->addStretch();
    // Column 0 holds the row labels and columns 1..kCategoryColumns hold the boxes, so the period
    // controls go one column further on, leaving column 1 + kCategoryColumns empty as a gap.
    gridLayout->addLayout(period, 0, 2 + kCategoryColumns, 2 + kCategoryRows, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(selector);
    layout->addLayout(optionGrid);
    layout->addWidget(gbCatFeixe_);
    layout->addStretch();
    return page;
}

void TRamGrup::SetCaptions() {
    setWindowTitle(Text(0));
    pageControl1_->setTabText(0, Text(1));
    // The first tab and the number box share caption 1.
    findChild<QGroupBox*>(QStringLiteral("GroupBox23"))->setTitle(Text(1));
    gbFisico_->setTitle(Text(34));
    gbGrupo_->setTitle(Text(35));
    gbGrupoDiu_->setTitle(Text(74));
    for (const OptionButtons& option : options_) {
        // Box titles use the keys that AddOption stored as properties.
        option.box->setTitle(Text(option.box->property("captionKey").toInt()));
        for (const auto& [button, value] : option.buttons)
            if (const int key = button->property("captionKey").toInt()) button->setText(Text(key));
    }
    gbCatFeixe_->setTitle(Text(3));
    rbDiurno_->setText(Text(4));
    rbNoturno_->setText(Text(5));
    // Row c takes caption key 8 + c, matching the row order of kRowNames.
    for (int c = 0; c < kCategoryRows; ++c) rowLabels_[c]->setText(Text(8 + c));
    // The menu's caption of the trunk-group settings heads the columns, without its access key.
    label19_->setText(context_.GetLangText(11, LangSection::Menu).remove(QLatin1Char('&')));
    label20_->setText(Text(73));
    button1_->setText(context_.GetLangText(1, LangSection::GMss));
    button2_->setText(context_.GetLangText(2, LangSection::GMss));
    button3_->setText(context_.GetLangText(3, LangSection::GMss));
    SetGroupCaptions();
}

void TRamGrup::FillLists() {
    const PabxConfig& config = context_.Config();
    // The scope guard lowers loading_ on every way out, so list fills never count as the
    // installer's edits.
    loading_ = true;
    const auto done = qScopeGuard([this] { loading_ = false; });
    for (int i = 0; i < config.GroupCount(); ++i) {
        cbGrupo_->addItem(QString::number(i));
        cbGrupoDiu_->addItem(QString::number(i));
    }
    // The model 72 has no voice mail.
    if (IsModel72(config.Model())) {
        // On this model the voice-mail buttons are cleared and disabled here once; ShowExtension
        // skips voice mail on the same model, so they stay that way for every record.
        for (OptionButtons& option : options_)
            if (option.option == kExtVoiceMail) {
                std::vector<QRadioButton*> buttons;
                for (const auto& [button, value] : option.buttons) buttons.push_back(button);
                UncheckAll(buttons);
                for (QRadioButton* button : buttons) button->setEnabled(false);
            }
    }
    cbRamMin_->addItems(NumberList(config));
    cbFisico_->addItems(PositionList(config));
    FillGroupLists();
}

QRadioButton* TRamGrup::OptionButton(int option, int value) const {
    // Returns the first button of the option that stores `value`; null when the option is unknown
    // or no button stores that value.
    for (const OptionButtons& entry : options_)
        if (entry.option == option)
            for (const auto& [button, stored] : entry.buttons)
                if (stored == value) return button;
    return nullptr;
}

void TRamGrup::ShowOptionButtons(const OptionButtons& option) {
    std::vector<QRadioButton*> buttons;
    for (const auto& [button, value] : option.buttons) buttons.push_back(button);
    UncheckAll(buttons);
    // A field value that no button stores leaves the whole set unchecked.
    for (const auto& [button, value] : option.buttons)
        if (page_.*option.field == value) button->setChecked(true);
}

void TRamGrup::ShowGrid() {
    gridGuard_ = true;
    const auto done = qScopeGuard([this] { gridGuard_ = false; });
    checkBox1_->setChecked(page_.gridOff);
    for (int g = 0; g < kCategoryColumns; ++g)
        for (int c = 0; c < kCategoryRows; ++c) {
            // Column g shows a check only in the row equal to its stored category; grid off
            // disables the boxes but keeps the checks visible.
            grid_[g][c]->setChecked(page_.category[g] == c);
            grid_[g][c]->setEnabled(!page_.gridOff);
        }
}

void TRamGrup::ShowExtension() {
    PabxConfig& config = context_.Config();
    // The slot comes from the selector text, and the record is read for the period currently
    // selected.
    const uint8_t slot = config.FindExtensionSlot(cbRamMin_->currentText());
    page_ = ReadExtensionPage(config, slot, rbNoturno_->isChecked());
    loading_ = true;
    {
        const auto done = qScopeGuard([this] { loading_ = false; });
        ShowGrid();
        for (const OptionButtons& option : options_) {
            if (option.option == kExtVoiceMail && IsModel72(config.Model())) continue;
            bool enabled = true;
            // Off model 72, caller ID is enabled only where the extension's position supports it,
            // and flash is disabled on a sixteen-extension board.
            if (!IsModel72(config.Model()) && option.option == kExtCallerId)
                enabled = PositionSupportsCallerId(config, slot);
            if (!IsModel72(config.Model()) && option.option == kExtFlash)
                enabled = !PositionOnSixteenExtensionBoard(config, slot);
            // A disabled option shows nothing checked and is not written.
            if (!enabled) page_.*option.field = PabxConfig::kNone;
            ShowOptionButtons(option);
            for (const auto& [button, value] : option.buttons) button->setEnabled(enabled);
        }
        cbFisico_->setCurrentText(page_.position);
        cbGrupo_->setCurrentText(page_.group);
        cbGrupoDiu_->setCurrentText(page_.outGroup);
    }
    cbRamMin_->setFocus();
    // Clearing the touched flags and the column flags after the load means an Apply with no edits
    // writes nothing.
    session_.ClearTouched();
    page_.columnTouched.fill(false);
}

void TRamGrup::SetTrunkGroupCategory(int g, int c) {
    // Ignores reports that arrive while the grid is being set. A click on an already checked box
    // keeps it checked, because the loop checks exactly row c in column g.
    if (gridGuard_) return;
    gridGuard_ = true;
    const auto done = qScopeGuard([this] { gridGuard_ = false; });
    for (int k = 0; k < kCategoryRows; ++k) grid_[g][k]->setChecked(k == c);
    // The record helper stores the category and records the touch in page_ and session_.
    rudavi::SetTrunkGroupCategory(page_, session_, g, c);
}

void TRamGrup::CheckBox1Click() {
    // Grid off keeps the stored categories and only disables the boxes; the whole category option
    // is marked touched.
    page_.gridOff = checkBox1_->isChecked();
    for (auto& column : grid_)
        for (QCheckBox* box : column) box->setEnabled(!page_.gridOff);
    session_.Touch(kExtCategories);
}

void TRamGrup::PeriodClick(bool night) {
    // In range mode there is no single record to read, so only the period is kept in page_ for the
    // write.
    if (session_.InRange()) {
        page_.night = night;
        return;
    }
    const uint8_t slot = context_.Config().FindExtensionSlot(cbRamMin_->currentText());
    // Outside range mode only the category grid of the chosen period is read into page_; the other
    // fields keep their edits.
    ReadCategoryGrid(context_.Config(), slot, night, page_);
    ShowGrid();
}

bool TRamGrup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick)
        for (int c = 0; c < kCategoryRows; ++c)
            if (watched == rowLabels_[c]) {
                // Each column goes through the same path as a click, so a double click on row c
                // sets and touches category c in every column; the event is consumed.
                for (int g = 0; g < kCategoryColumns; ++g) SetTrunkGroupCategory(g, c);
                return true;
            }
    return QDialog::eventFilter(watched, event);
}

void TRamGrup::SetSelectorsEnabled(int page, bool enabled) {
    std::vector<QComboBox*> boxes{Selector(page)};
    if (page == kExtensionPage) boxes.push_back(cbFisico_);
    for (QComboBox* box : boxes) {
        box->setEnabled(enabled);
        QPalette palette = box->palette();
        // A disabled selector is painted with the button colour, so it reads as locked; an enabled
        // one returns to white.
        palette.setColor(QPalette::Base, enabled ? QColor(Qt::white) : palette.color(QPalette::Button));
        box->setPalette(palette);
    }
    // The supervisor's settings belong to one group: not while a set of groups is chosen.
    if (page == kGroupPage && !enabled) bSupervisor_->setEnabled(false);
}

QComboBox* TRamGrup::Selector(int page) const {
    // Any page other than the two group pages maps to the extension selector.
    return page == kGroupPage ? cbGrpMin_ : page == kOutgoingPage ? cbGrpDiuMin_ : cbRamMin_;
}

QToolButton* TRamGrup::RangeToggleOf(int page) const {
    return page == kGroupPage ? sbGrpRange_ : page == kOutgoingPage ? sbGrpDiuRange_ : sbRamRange_;
}

void TRamGrup::ShowPage(int page) {
    if (page == kGroupPage)
        ShowGroup();
    else if (page == kOutgoingPage)
        ShowOutgoingGroup();
    else
        ShowExtension();
}

void TRamGrup::PageChange(int page) {
    // The page left drops its unapplied edits and its range mode; the page shown starts on its first
    // record.
    range_.reset();
    if (session_.InRange()) session_.EndRange(EditSession::End::PageChange);
    for (int p : {kExtensionPage, kGroupPage, kOutgoingPage}) {
        RangeToggleOf(p)->setChecked(false);
        SetSelectorsEnabled(p, true);
    }
    loading_ = true;
    // loading_ keeps the extension selector's change report from loading the record here; ShowPage
    // then loads it exactly once.
    Selector(page)->setCurrentIndex(0);
    loading_ = false;
    ShowPage(page);
}

void TRamGrup::BlankExtensionPage() {
    loading_ = true;
    const auto done = qScopeGuard([this] { loading_ = false; });
    // Range mode starts from a blank page and cleared touched flags, so only what the installer
    // then touches is written to every chosen record.
    page_ = rudavi::BlankExtensionPage();
    for (const OptionButtons& option : options_) ShowOptionButtons(option);
    cbGrupo_->setCurrentIndex(-1);
    cbGrupo_->setEditText(QString());
    cbGrupoDiu_->setCurrentIndex(-1);
    cbGrupoDiu_->setEditText(QString());
    cbFisico_->setCurrentIndex(-1);
    cbFisico_->setEditText(QString());
    rbDiurno_->setChecked(true);
    page_.gridOff = false;
    ShowGrid();
    session_.ClearTouched();
}

void TRamGrup::RangeClick(bool down) {
    // The selector is cleared and locked whether the button went down or up; the end below unlocks
    // it again.
    const int page = pageControl1_->currentIndex();
    QComboBox* selector = Selector(page);
    loading_ = true;
    selector->setCurrentIndex(-1);
    selector->setEditText(QString());
    loading_ = false;
    SetSelectorsEnabled(page, false);
    if (down) {
        // The range dialog is kept after a release, so it still holds the last selection on the
        // next press.
        if (!range_) range_ = std::make_unique<TRangeDlg>(this, context_);
        // Mode 0 selects extensions and mode 1 selects groups.
        range_->SetupRangeMode(page == kExtensionPage ? 0 : 1);
        if (context_.RunModal(*range_) == 1) {
            std::array<uint8_t, EditSession::kRecords> selection{};
            std::copy(range_->Selection().begin(), range_->Selection().end(), selection.begin());
            // Only a dialog result of 1 and a selection that EnterRange accepts start range mode;
            // a release, a cancel or a refused selection falls through to end the range and reload
            // the page.
            if (session_.EnterRange(selection)) {
                if (page == kGroupPage)
                    BlankGroupPage();
                else if (page == kOutgoingPage)
                    BlankOutgoingPage();
                else
                    BlankExtensionPage();
                return;
            }
        }
    }
    EndRange(EditSession::End::Release);
    ShowPage(page);
}

void TRamGrup::EndRange(EditSession::End why) {
    const int page = pageControl1_->currentIndex();
    // The selector shows the first record chosen: an extension's code, or a group (entries 1..15 of
    // the dialog stand for groups 0..14).
    int first = 0;
    if (range_) {
        const auto& selection = range_->Selection();
        // On the extension page, flag i stands for code i; on the group pages, entry i stands for
        // group i - 1. For example, group-page flags 3 and 7 give first = 2.
        for (int i = page == kExtensionPage ? 0 : 1; i < EditSession::kRecords; ++i)
            if (selection[i]) {
                first = page == kExtensionPage ? i : i - 1;
                break;
            }
    }
    // A release keeps the dialog and its selection; any other end drops it.
    if (why != EditSession::End::Release) range_.reset();
    session_.EndRange(why);
    RangeToggleOf(page)->setChecked(false);
    SetSelectorsEnabled(page, true);
    loading_ = true;
    // Set under loading_ so the selector does not reload by itself; the callers reload afterwards.
    Selector(page)->setCurrentIndex(first);
    loading_ = false;
}

bool TRamGrup::ApplyExtensionPage() {
    const ExtensionRefusal refusal =
        rudavi::ApplyExtensionPage(context_, page_, session_, cbRamMin_->currentText());
    // On a refusal the page keeps its edits and range mode so the installer can correct them.
    if (refusal) {
        ShowRefusal(refusal);
        return false;
    }
    if (session_.InRange()) EndRange(EditSession::End::Apply);
    // The reload clears the touched flags, so a second Apply writes nothing new.
    ShowExtension();
    return true;
}

void TRamGrup::ShowRefusal(const ExtensionRefusal& refusal) {
    // The box has been shown; the control of the refused option takes the focus.
    QWidget* focus = cbRamMin_;
    // Focus defaults to the number selector unless the refusal names the position or one of the
    // two group combos.
    if (refusal.focus == kExtPosition) focus = cbFisico_;
    if (refusal.focus == kExtGroup) focus = cbGrupo_;
    if (refusal.focus == kExtOutGroup) focus = cbGrupoDiu_;
    if (refusal.focus == kExtVoiceMail) {
        QRadioButton* with = OptionButton(kExtVoiceMail, 1);
        // Voice mail takes the focus on its button that stores 1, but only when that button is
        // enabled; otherwise the focus stays where it is.
        focus = with && with->isEnabled() ? with : nullptr;
    }
    if (focus) focus->setFocus();
}

bool TRamGrup::ApplyActivePage() {
    // An image read or opened while the window was open is newer than what it shows: nothing is
    // written over it, and the window closes.
    if (!opened_.StillCurrent()) {
        context_.EditorPrompts().Error(context_.GetLangText(4, LangSection::Range), Text(0));
        done(2);
        return false;
    }
    switch (pageControl1_->currentIndex()) {
    case kGroupPage:
        return SaveGroupPage();
    case kOutgoingPage:
        return SaveOutgoingPage();
    default:
        return ApplyExtensionPage();
    }
}

void TRamGrup::OkClick() {
    // A refusal or an out-of-date image leaves Ok without closing the window with 1; the
    // out-of-date case has already closed it with 2.
    if (ApplyActivePage()) done(1);
}

void TRamGrup::ApplyClick() {
    // The result is not needed here: a refusal has already shown its box and moved the focus.
    ApplyActivePage();
}

} // namespace rudavi
