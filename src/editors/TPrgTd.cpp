/*
 * Builds and runs the digital trunk dialog: one tab of controls per E1 interface is built once in
 * the constructor, then filled at each non-spontaneous show from the choices loaded from the
 * configuration. The controls reach the stored settings only through a digital_trunks Choices:
 * ShowChoices puts one into the controls, Choices() reads them back, and Ok passes that to
 * StoreChoices after two checks. The own-group check box decides which other pairs are forced and
 * disabled, through OwnGroupClick and UpdateOwnGroupControls. The base and direct-dial table
 * buttons run nested modal dialogs, and done restores the snapshot taken at construction on any
 * close but Ok.
 */
#include "editors/TPrgTd.h"

#include "editors/TPrgTdBase.h"
#include "editors/TTblDDR.h"
#include "widgets/ButtonRow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace rudavi {

namespace dt = digital_trunks;

namespace {

// lang-texts: PrgCfgTd 0..20, PrgCfgTdBase 7..11, Range 4, GMss 1, 2
constexpr int kCaption = 0;
constexpr int kLineSignalling = 1;
constexpr int kRegisterSignalling = 2;
constexpr int kIncoming = 3;
constexpr int kOutgoing = 4;
constexpr int kR2Digital = 5;
constexpr int kR2Analogue = 6;
constexpr int kMfc = 7;
constexpr int kDtmf = 8;
constexpr int kBase = 9;
constexpr int kOwnGroup = 10;
constexpr int kGroupLabel = 11;
constexpr int kMoveWarningBefore = 12;
constexpr int kMoveWarningAfter = 13;
constexpr int kVariantFirst = 14; // 14, 15, 16
constexpr int kVariantYes = 17;
constexpr int kVariantNo = 18;
constexpr int kDdrTable = 19;
// Ok with the own-group box checked and no group in the list.
constexpr int kNoGroupChosen = 20;
// PrgCfgTdBase
constexpr int kDigitsBox = 7;
constexpr int kCallerIdBox = 8;
constexpr int kDdrBox = 9;
constexpr int kYes = 10;
constexpr int kNo = 11;
// Range: the editor's image was replaced while it was open.
constexpr int kImageReplaced = 4;

// A hidden tab's layouts do not follow its new texts and shown boxes until the tab is shown, but the
// dialog takes its fixed size at the show: every layout of the tabs is brought up to date, innermost first.
void RefreshLayouts(QWidget* widget) {
    // Children are refreshed before their parent, so each outer layout activates against size
    // hints its inner widgets already report.
    for (QObject* child : widget->children())
        if (auto* childWidget = qobject_cast<QWidget*>(child)) RefreshLayouts(childWidget);
    if (QLayout* layout = widget->layout()) {
        layout->invalidate();
        layout->activate();
    }
    widget->updateGeometry();
}

// Both buttons share the box as parent, so Qt's auto-exclusivity makes them one exclusive group
// apart from every other pair.
ChoicePair MakePair(QWidget* parent) {
    ChoicePair pair;
    pair.box = new QGroupBox(parent);
    pair.first = new QRadioButton(pair.box);
    pair.second = new QRadioButton(pair.box);
    auto* layout = new QVBoxLayout(pair.box);
    layout->addWidget(pair.first);
    layout->addWidget(pair.second);
    return pair;
}

} // namespace

std::optional<bool> ChoicePair::Value() const {
    // The first button is tested first; with both unchecked, as after SetValue(nullopt), the pair
    // reports no choice.
    if (first->isChecked()) return true;
    if (second->isChecked()) return false;
    return std::nullopt;
}

void ChoicePair::SetValue(std::optional<bool> value) {
    // The checked button of an exclusive pair cannot be unchecked while the pair is exclusive.
    for (QRadioButton* button : {first, second}) {
        button->setAutoExclusive(false);
        button->setChecked(false);
    }
    // A nullopt leaves both unchecked; SetValue(false), for example, checks only the second
    // button.
    if (value) (*value ? first : second)->setChecked(true);
    // Exclusivity comes back after the check, so later clicks again switch between the two.
    for (QRadioButton* button : {first, second}) button->setAutoExclusive(true);
}

void ChoicePair::SetEnabled(bool enabled) {
    // All three are set so that each widget's own enabled state matches, whatever was set on a
    // button before.
    box->setEnabled(enabled);
    first->setEnabled(enabled);
    second->setEnabled(enabled);
}

TPrgTd::TPrgTd(QWidget* owner, EditorContext& context)
    : QDialog(owner), context_(context), opened_(context.Config()), snapshot_(context.Config()) {
    pageControl1_ = new QTabWidget(this);
    // Every interface gets a page even on a one-E1 board; showEvent only hides tab 1 when the
    // board has a single E1.
    for (int b = 0; b < dt::kInterfaces; ++b) BuildPage(b);

    button7_ = new QPushButton(this);
    button5_ = new QPushButton(this);
    button6_ = new QPushButton(this);
    // Ok is the default button, so Enter in any field runs Button5Click.
    button5_->setDefault(true);
    connect(button7_, &QPushButton::clicked, this, &TPrgTd::Button7Click);
    connect(button5_, &QPushButton::clicked, this, &TPrgTd::Button5Click);
    connect(button6_, &QPushButton::clicked, this, &TPrgTd::reject);
    auto* buttons = ButtonRow({button7_}, {button5_, button6_});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pageControl1_);
    layout->addLayout(buttons);
    // With a fixed size the dialog takes exactly the size its layout asks for, which is why
    // showEvent brings the hidden tabs' layouts up to date first.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

TPrgTd::~TPrgTd() = default;

// Widgets are made without texts; SetCaptions fills them at each show. The lambdas capture b and k
// by value, so each control reaches its own page and base.
void TPrgTd::BuildPage(int b) {
    Page& p = pages_[b];
    p.tab = new QWidget;
    pageControl1_->addTab(p.tab, QString());

    p.lineBox = new QGroupBox(p.tab);
    p.lineIncoming = MakePair(p.lineBox);
    p.lineOutgoing = MakePair(p.lineBox);
    auto* lineLayout = new QHBoxLayout(p.lineBox);
    lineLayout->addWidget(p.lineIncoming.box);
    lineLayout->addWidget(p.lineOutgoing.box);
    p.registerBox = new QGroupBox(p.tab);
    p.registerIncoming = MakePair(p.registerBox);
    p.registerOutgoing = MakePair(p.registerBox);
    auto* registerLayout = new QHBoxLayout(p.registerBox);
    registerLayout->addWidget(p.registerIncoming.box);
    registerLayout->addWidget(p.registerOutgoing.box);

    p.digits = MakePair(p.tab);
    p.callerId = MakePair(p.tab);
    p.ddr = MakePair(p.tab);

    p.ownGroupBox = new QGroupBox(p.tab);
    p.ownGroup = new QCheckBox(p.ownGroupBox);
    p.groupLabel = new QLabel(p.ownGroupBox);
    p.group = new QComboBox(p.ownGroupBox);
    // The item index equals the group number shown, so the current index is used as the group;
    // index -1 means no group chosen.
    for (int g = 0; g < dt::kOwnGroupChoices; ++g) p.group->addItem(QString::number(g));
    p.groupLabel->setBuddy(p.group);
    auto* ownLayout = new QHBoxLayout(p.ownGroupBox);
    ownLayout->addWidget(p.ownGroup);
    ownLayout->addWidget(p.groupLabel);
    ownLayout->addWidget(p.group);
    ownLayout->addStretch();
    // toggled also fires on setChecked, which is why ShowChoices blocks this signal while it loads
    // the box.
    connect(p.ownGroup, &QCheckBox::toggled, this, [this, b] { OwnGroupClick(b); });

    auto* baseLayout = new QHBoxLayout;
    for (int k = 0; k < dt::kBases; ++k) {
        p.bases[k] = new QPushButton(p.tab);
        connect(p.bases[k], &QPushButton::clicked, this, [this, b, k] { OpenBase(b, k); });
        baseLayout->addWidget(p.bases[k]);
    }
    baseLayout->addStretch();

    // The Argentine options sit in a column of their own, hidden outside variant mode.
    p.variantArea = new QWidget(p.tab);
    auto* variantLayout = new QVBoxLayout(p.variantArea);
    variantLayout->setContentsMargins(0, 0, 0, 0);
    for (int k = 0; k < dt::kVariantFlags; ++k) {
        p.variant[k] = MakePair(p.variantArea);
        variantLayout->addWidget(p.variant[k].box);
    }
    variantLayout->addStretch();

    auto* grid = new QGridLayout(p.tab);
    auto* signalling = new QHBoxLayout;
    signalling->addWidget(p.lineBox);
    signalling->addWidget(p.registerBox);
    auto* options = new QHBoxLayout;
    options->addWidget(p.digits.box);
    options->addWidget(p.callerId.box);
    options->addWidget(p.ddr.box);
    grid->addLayout(signalling, 0, 0);
    grid->addLayout(options, 1, 0);
    grid->addWidget(p.ownGroupBox, 2, 0);
    grid->addLayout(baseLayout, 3, 0);
    // The variant column spans all four rows of column 1, so hiding it leaves the first column's
    // rows unchanged.
    grid->addWidget(p.variantArea, 0, 1, 4, 1);
}

void TPrgTd::SetE1Count(int count) {
    // Any value but 2 counts as one E1; a count of 0 or 3 gives 1.
    e1Count_ = count == 2 ? 2 : 1;
}

// Called at every show, so all texts come from the language sections as they stand at that show.
void TPrgTd::SetCaptions() {
    const auto td = [this](int key) { return context_.GetLangText(key, LangSection::PrgCfgTd); };
    const auto base = [this](int key) { return context_.GetLangText(key, LangSection::PrgCfgTdBase); };
    setWindowTitle(td(kCaption));
    for (int b = 0; b < dt::kInterfaces; ++b) {
        Page& p = pages_[b];
        // The tab text is the caption with the 1-based interface number, so tab 0 reads the
        // caption followed by " 1".
        pageControl1_->setTabText(b, td(kCaption) + QStringLiteral(" %1").arg(b + 1));
        for (int k = 0; k < dt::kBases; ++k)
            p.bases[k]->setText(td(kBase) + QStringLiteral(" %1").arg(k + 1));
        p.lineBox->setTitle(td(kLineSignalling));
        p.registerBox->setTitle(td(kRegisterSignalling));
        for (ChoicePair* pair : {&p.lineIncoming, &p.lineOutgoing}) {
            pair->first->setText(td(kR2Digital));
            pair->second->setText(td(kR2Analogue));
        }
        for (ChoicePair* pair : {&p.registerIncoming, &p.registerOutgoing}) {
            pair->first->setText(td(kMfc));
            pair->second->setText(td(kDtmf));
        }
        p.lineIncoming.box->setTitle(td(kIncoming));
        p.registerIncoming.box->setTitle(td(kIncoming));
        p.lineOutgoing.box->setTitle(td(kOutgoing));
        p.registerOutgoing.box->setTitle(td(kOutgoing));
        p.digits.box->setTitle(base(kDigitsBox));
        // The digit counts are literal numerals, not language texts.
        p.digits.first->setText(QStringLiteral("3"));
        p.digits.second->setText(QStringLiteral("4"));
        p.callerId.box->setTitle(base(kCallerIdBox));
        p.ddr.box->setTitle(base(kDdrBox));
        for (ChoicePair* pair : {&p.callerId, &p.ddr}) {
            pair->first->setText(base(kYes));
            pair->second->setText(base(kNo));
        }
        p.ownGroupBox->setTitle(td(kOwnGroup));
        p.ownGroup->setText(td(kOwnGroup));
        p.groupLabel->setText(td(kGroupLabel));
    }
    button7_->setText(td(kDdrTable));
    button5_->setText(context_.GetLangText(1, LangSection::GMss));
    button6_->setText(context_.GetLangText(2, LangSection::GMss));
}

void TPrgTd::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows, such as a restore after minimizing, are ignored, so they do not reload
    // the choices over the installer's edits.
    if (event->spontaneous()) return;
    SetCaptions();
    // Tab 1 holds the second interface; while hidden, its controls still take the loaded choices
    // and are read back by Choices.
    pageControl1_->setTabVisible(1, e1Count_ == 2);
    // Read again at every show: the installer may switch the setting between two runs.
    variantMode_ = context_.ArgentSetting();
    ShowChoices(dt::LoadChoices(context_.Config(), e1Count_, variantMode_));
    pages_[0].bases[0]->setFocus();
    // The tabs' layouts first, then the dialog's own, so the fixed size covers the largest tab
    // with its final texts.
    RefreshLayouts(pageControl1_);
    layout()->activate();
}

// Fills every page, hidden tab included. The own-group box is set with its signal blocked so
// OwnGroupClick does not replace the loaded group, digits and DDR with its forced values;
// UpdateOwnGroupControls then sets the enabling once per page.
void TPrgTd::ShowChoices(const dt::Choices& choices) {
    const auto td = [this](int key) { return context_.GetLangText(key, LangSection::PrgCfgTd); };
    for (int b = 0; b < dt::kInterfaces; ++b) {
        Page& p = pages_[b];
        const dt::InterfaceChoices& c = choices.interfaces[b];
        p.lineIncoming.SetValue(c.lineIncomingDigital);
        p.lineOutgoing.SetValue(c.lineOutgoingDigital);
        p.registerIncoming.SetValue(c.registerIncomingMfc);
        p.registerOutgoing.SetValue(c.registerOutgoingMfc);
        p.ownGroupBox->setVisible(c.ownGroupOffered);
        {
            QSignalBlocker block(p.ownGroup);
            p.ownGroup->setChecked(c.ownGroup);
        }
        // A group of -1 leaves the list with no selection.
        p.group->setCurrentIndex(c.group);
        p.variantArea->setVisible(choices.variantMode);
        for (int k = 0; k < dt::kVariantFlags; ++k) {
            // Variant texts are set only in variant mode, but values are set either way, so
            // Choices reads back what was loaded.
            if (choices.variantMode) {
                p.variant[k].box->setTitle(td(kVariantFirst + k));
                p.variant[k].first->setText(td(kVariantYes));
                p.variant[k].second->setText(td(kVariantNo));
            }
            p.variant[k].SetValue(c.variant[k]);
        }
        // Any count other than 3 checks the second button, which reads as 4.
        p.digits.SetValue(c.digits == 3);
        p.callerId.SetValue(c.callerId);
        p.ddr.SetValue(c.ddr);
        UpdateOwnGroupControls(b);
    }
}

void TPrgTd::UpdateOwnGroupControls(int b) {
    Page& p = pages_[b];
    const bool own = p.ownGroup->isChecked();
    p.groupLabel->setEnabled(own);
    p.group->setEnabled(own);
    // An own group fixes 3 DDR digits, and DDR on interface 0, caller identification on interface 1.
    p.digits.SetEnabled(!own);
    (b == 0 ? p.ddr : p.callerId).SetEnabled(!own);
    (b == 0 ? p.callerId : p.ddr).SetEnabled(true);
}

// Checking proposes the group stored for this interface and forces 3 digits and the fixed yes;
// unchecking clears the list, so Choices then reports group -1.
void TPrgTd::OwnGroupClick(int b) {
    Page& p = pages_[b];
    if (p.ownGroup->isChecked()) {
        p.group->setCurrentIndex(dt::StoredOwnGroupChoice(context_.Config(), b));
        p.digits.SetValue(true);
        (b == 0 ? p.ddr : p.callerId).SetValue(true);
    } else {
        p.group->setCurrentIndex(-1);
    }
    UpdateOwnGroupControls(b);
}

dt::Choices TPrgTd::Choices() const {
    dt::Choices choices;
    choices.e1Count = e1Count_;
    choices.variantMode = variantMode_;
    for (int b = 0; b < dt::kInterfaces; ++b) {
        const Page& p = pages_[b];
        dt::InterfaceChoices& c = choices.interfaces[b];
        c.lineIncomingDigital = p.lineIncoming.Value();
        c.lineOutgoingDigital = p.lineOutgoing.Value();
        c.registerIncomingMfc = p.registerIncoming.Value();
        c.registerOutgoingMfc = p.registerOutgoing.Value();
        // isHidden rather than isVisible: a box on a hidden tab, or before the dialog shows, still
        // counts as offered unless it was hidden itself.
        c.ownGroupOffered = !p.ownGroupBox->isHidden();
        c.ownGroup = p.ownGroup->isChecked();
        c.group = p.group->currentIndex();
        for (int k = 0; k < dt::kVariantFlags; ++k) c.variant[k] = p.variant[k].Value();
        // Only the second button gives 4; the first, or neither checked, gives 3.
        c.digits = p.digits.second->isChecked() ? 4 : 3;
        c.callerId = p.callerId.Value();
        c.ddr = p.ddr.Value();
    }
    return choices;
}

void TPrgTd::Button5Click() {
    const auto td = [this](int key) { return context_.GetLangText(key, LangSection::PrgCfgTd); };
    if (!opened_.StillCurrent()) {
        // A read from the exchange or an opened file replaced the image: these settings are not its.
        context_.EditorPrompts().Error(context_.GetLangText(kImageReplaced, LangSection::Range),
                                       td(kCaption));
        reject();
        return;
    }
    const dt::Choices choices = Choices();
    // The value names the interface at fault, used to switch to its tab and focus its group list.
    if (const auto b = dt::OwnGroupWithoutGroup(choices)) {
        // The interface's channels need a group to form: nothing is written until one is chosen.
        context_.EditorPrompts().Error(td(kNoGroupChosen), td(kCaption));
        pageControl1_->setCurrentIndex(*b);
        pages_[*b].group->setFocus();
        return;
    }
    // For each group number StoreChoices passes to this callback, a warning is shown with the
    // number between the before and after texts.
    dt::StoreChoices(context_.Config(), choices, [&](int group) {
        context_.EditorPrompts().Warning(td(kMoveWarningBefore) + QLatin1Char(' ') + QString::number(group) +
                                             QLatin1Char(' ') + td(kMoveWarningAfter),
                                         QStringLiteral("Rudavi"));
    });
    // Accepted only after the store, so done keeps what was written.
    accept();
}

void TPrgTd::OpenBase(int b, int k) {
    // The base dialog writes the configuration on its own Ok; done undoes those writes if this
    // dialog is then closed without Ok.
    TPrgTdBase base(this, context_);
    base.SetBase(b, k);
    context_.RunModal(base);
}

void TPrgTd::Button7Click() {
    // The table shows the digit counts as chosen here, before this dialog's Ok stores them.
    TTblDDR table(this, context_);
    // The table gets the same E1 count as this dialog.
    table.SetE1Count(e1Count_);
    for (int b = 0; b < dt::kInterfaces; ++b)
        table.SetDigitCount(b, pages_[b].digits.second->isChecked() ? 4 : 3);
    context_.RunModal(table);
}

void TPrgTd::done(int result) {
    // Every result but Accepted, Escape and the window's close included, restores the snapshot
    // before the dialog closes.
    if (result != Accepted) snapshot_.Restore();
    QDialog::done(result);
}

} // namespace rudavi
