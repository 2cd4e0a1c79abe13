/*
 * Runs the carrier routing dialog: the routing switches, the business hours, one code per carrier,
 * a grid of check boxes per routing row and trunk group, and a panel per cellular service.
 * Construction builds the controls, disables them to their design state and sets the captions.
 * Each non-spontaneous show reads once whether the link locks a carrier, then loads everything
 * from the image. Carrier codes are filtered and kept unique as they are typed, and a "#" opens
 * the dedicated-access sub-dialog. Sub-dialogs write the image directly, so snapshot_ is restored
 * on any close other than Ok. Ok and Aplica run ApplyChanges: an image check, then cr::Apply, then
 * a reload and a new snapshot.
 */
#include "editors/TFidelidade.h"

#include "editors/TAcessoDedicado.h"
#include "editors/TCelDigitos.h"
#include "editors/TRegiaoCel.h"
#include "editors/TRegiaoDlg.h"
#include "widgets/ButtonRow.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace rudavi {

namespace {

namespace cr = carrier_routing;
using Row = RoutingForm::Row;

// The error text shown when the image was replaced while the dialog was open.
constexpr int kImageReplacedKey = 38;

} // namespace

TFidelidade::TFidelidade(QWidget* owner, EditorContext& context)
    : QDialog(owner), context_(context), opened_(context.Config()), snapshot_(context.Config()) {
    BuildControls();
    // Runs after BuildControls because it touches every control the build made.
    SetDesignState();
    // The captions are set before the first show so that the layout sizes the dialog for them.
    SetCaptions();
}

TFidelidade::~TFidelidade() = default;

// ---- the controls ---------------------------------------------------------------------------------

void TFidelidade::BuildControls() {
    routing_ = new RoutingSwitches(this);
    connect(routing_, &RoutingSwitches::Switched, this, &TFidelidade::EnableRoutingControls);

    gbHorario_ = new QGroupBox(this);
    auto* horario = new QGridLayout(gbHorario_);
    for (int k = 0; k < 4; ++k) {
        hourLabels_[k] = new QLabel(gbHorario_);
        ebH_[k] = new QLineEdit(gbHorario_);
        // Two hour digits, a colon, two minute digits; the blank shows as "_".
        ebH_[k]->setInputMask(QStringLiteral("99:99;_"));
        ebH_[k]->setFixedWidth(ebH_[k]->fontMetrics().horizontalAdvance(QStringLiteral("00:000")) + 12);
    }
    // First row: Label1 EBh1 Label2 EBh2; second row: Label4 EBh3 Label3 EBh4.
    horario->addWidget(hourLabels_[0], 0, 0);
    horario->addWidget(ebH_[0], 0, 1);
    horario->addWidget(hourLabels_[1], 0, 2);
    horario->addWidget(ebH_[1], 0, 3);
    horario->addWidget(hourLabels_[3], 1, 0);
    horario->addWidget(ebH_[2], 1, 1);
    horario->addWidget(hourLabels_[2], 1, 2);
    horario->addWidget(ebH_[3], 1, 3);

    gbDisca_ = new QGroupBox(this);
    rbDiscS_ = new QRadioButton(gbDisca_);
    rbDiscN_ = new QRadioButton(gbDisca_);
    auto* disca = new QVBoxLayout(gbDisca_);
    disca->addWidget(rbDiscS_);
    disca->addWidget(rbDiscN_);

    auto* top = new QHBoxLayout;
    top->addWidget(routing_);
    top->addWidget(gbHorario_);
    top->addWidget(gbDisca_);
    top->addStretch();

    auto* cells = new QHBoxLayout;
    cells->addWidget(BuildCell(0));
    cells->addWidget(BuildCell(1));

    button1_ = new QPushButton(this);
    button2_ = new QPushButton(this);
    button3_ = new QPushButton(this);
    button1_->setDefault(true);
    connect(button1_, &QPushButton::clicked, this, &TFidelidade::Button1Click);
    connect(button2_, &QPushButton::clicked, this, &TFidelidade::Button2Click);
    connect(button3_, &QPushButton::clicked, this, &TFidelidade::Button3Click);
    auto* buttons = ButtonRow({button1_, button2_, button3_});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(BuildGrid());
    layout->addLayout(cells);
    layout->addLayout(buttons);
}

// The grid: a column per trunk group 0..10, a row per carrier (its label and code edit), then the rows
// of local calls and of the two cellular services; the region button under it.
QGroupBox* TFidelidade::BuildGrid() {
    gbFiel_ = new QGroupBox(this);
    auto* grid = new QGridLayout(gbFiel_);
    label5_ = new QLabel(gbFiel_);
    grid->addWidget(label5_, 0, 0, 1, 2);
    // The first two grid columns hold the row label and the code edit, so group g sits in column 2
    // + g.
    for (int g = 0; g < RoutingForm::kGroups; ++g) {
        auto* column = new QLabel(QString::number(g), gbFiel_);
        column->setAlignment(Qt::AlignCenter);
        grid->addWidget(column, 0, 2 + g);
    }
    for (int row = 0; row < RoutingForm::kRows; ++row) {
        // Only carrier rows get a code edit. The later rows (local and the two cellular rows) get
        // a label spanning both columns. rowLabels_ entries for carrier rows are not created here,
        // which is why SetDesignState skips null labels.
        if (row < RoutingForm::kCarriers) {
            carrierLabels_[row] = new QLabel(gbFiel_);
            ebOp_[row] = new QLineEdit(QStringLiteral("--"), gbFiel_);
            ebOp_[row]->setFixedWidth(ebOp_[row]->fontMetrics().horizontalAdvance(QStringLiteral("000")) +
                                      12);
            grid->addWidget(carrierLabels_[row], 1 + row, 0);
            grid->addWidget(ebOp_[row], 1 + row, 1);
            connect(ebOp_[row], &QLineEdit::textChanged, this, [this, row] { CarrierCodeChanged(row); });
        } else {
            rowLabels_[row] = new QLabel(gbFiel_);
            grid->addWidget(rowLabels_[row], 1 + row, 0, 1, 2);
        }
        for (int g = 0; g < RoutingForm::kGroups; ++g) {
            boxes_[row][g] = new QCheckBox(gbFiel_);
            grid->addWidget(boxes_[row][g], 1 + row, 2 + g, Qt::AlignCenter);
        }
    }
    bReg_ = new QPushButton(gbFiel_);
    grid->addWidget(bReg_, 1 + RoutingForm::kRows, 0, 1, 2);
    connect(bReg_, &QPushButton::clicked, this, &TFidelidade::BregClick);
    return gbFiel_;
}

QGroupBox* TFidelidade::BuildCell(int c) {
    // A reference, so the pointers made below stay in cell_[c] for later use.
    CellControls& k = cell_[c];
    k.box = new QGroupBox(this);
    k.local = new RoutingSwitches(k.box);
    // The service's own switch enables its grid row, its output and its digits button together
    // (withLocal true).
    connect(k.local, &RoutingSwitches::Switched, this,
            [this, c](bool on) { EnableCellControls(c, on, true); });
    k.digitsBox = new QGroupBox(k.box);
    k.digits = new QPushButton(k.digitsBox);
    (new QVBoxLayout(k.digitsBox))->addWidget(k.digits);
    connect(k.digits, &QPushButton::clicked, this, [this, c] { BdigClick(c); });
    k.regionBox = new QGroupBox(k.box);
    k.region = new QPushButton(k.regionBox);
    (new QVBoxLayout(k.regionBox))->addWidget(k.region);
    connect(k.region, &QPushButton::clicked, this, [this, c] { BregCellClick(c); });
    auto* row = new QHBoxLayout(k.box);
    row->addWidget(k.local);
    row->addWidget(k.digitsBox);
    row->addWidget(k.regionBox);
    return k.box;
}

// Every routing control is off until the load says otherwise, except the routing switch, the cellular
// switches and the cellular region buttons.
void TFidelidade::SetDesignState() {
    for (auto& row : boxes_)
        for (QCheckBox* box : row) box->setEnabled(false);
    for (QLineEdit* edit : ebOp_) edit->setEnabled(false);
    for (QLineEdit* edit : ebH_) edit->setEnabled(false);
    for (QLabel* label : hourLabels_) label->setEnabled(false);
    for (QLabel* label : carrierLabels_) label->setEnabled(false);
    for (QLabel* label : rowLabels_)
        if (label) label->setEnabled(false);
    routing_->EnableOutput(false);
    for (QWidget* w : std::initializer_list<QWidget*>{bReg_, rbDiscS_, rbDiscN_}) w->setEnabled(false);
    // The switches are made off and preferential.
    for (CellControls& k : cell_) {
        k.local->EnableOutput(false);
        k.digits->setEnabled(false);
    }
    // Starts at "Não"; UpdateDialOption forces "Sim" whenever routing is off.
    rbDiscN_->setChecked(true);
}

// ---- the form -------------------------------------------------------------------------------------

void TFidelidade::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Loading only on non-spontaneous shows keeps a window-system re-show from discarding edits.
    if (!event->spontaneous()) FormShow();
}

// lang-texts: PrgCfgOr 0..23, 31..33, GMss 1..3
void TFidelidade::SetCaptions() {
    const auto t = [this](int key) { return context_.GetLangText(key, LangSection::PrgCfgOr); };
    setWindowTitle(t(0));
    // The cellular switches further down reuse keys 5 and 6 for their last two captions.
    routing_->SetCaptions({t(1), t(2), t(3), t(4), t(5), t(6)});
    gbHorario_->setTitle(t(7));
    hourLabels_[0]->setText(t(8));
    hourLabels_[3]->setText(t(8));
    hourLabels_[1]->setText(t(9));
    hourLabels_[2]->setText(t(9));
    gbFiel_->setTitle(t(10));
    label5_->setText(t(11));
    for (QLabel* label : carrierLabels_) label->setText(t(12));
    rowLabels_[Row::Local]->setText(t(13));
    // LoadFromConfig rewrites this caption with " (AD)" when dedicated access is present.
    rowLabels_[Row::Cell1]->setText(t(14) + QStringLiteral(" 1"));
    rowLabels_[Row::Cell2]->setText(t(14) + QStringLiteral(" 2"));
    bReg_->setText(t(15));
    for (int c = 0; c < 2; ++c) {
        const QString n = QStringLiteral(" %1").arg(c + 1);
        CellControls& k = cell_[c];
        k.box->setTitle(t(14) + n);
        k.local->SetCaptions({t(16), t(17), t(18), t(19), t(5), t(6)});
        k.digitsBox->setTitle(t(20) + n);
        k.digits->setText(t(21));
        k.regionBox->setTitle(t(22));
        k.region->setText(t(23));
    }
    gbDisca_->setTitle(t(31));
    rbDiscS_->setText(t(32));
    rbDiscN_->setText(t(33));
    button1_->setText(context_.GetLangText(1, LangSection::GMss));
    button2_->setText(context_.GetLangText(2, LangSection::GMss));
    button3_->setText(context_.GetLangText(3, LangSection::GMss));
}

// lang-texts: PrgCfgOr 30, 34..36
void TFidelidade::FormShow() {
    SetCaptions();
    // The link is looked at once: the dialog keeps the mode it opened in.
    locked_ = cr::LockedCarrierOf(context_.Link());
    // While loading_ is set, a "#" produced by loading does not open the dedicated-access dialog.
    // The guard clears the flag on every return.
    loading_ = true;
    const auto done = qScopeGuard([this] { loading_ = false; });
    if (locked_.locked) {
        const QString suffix = locked_.suffixKey >= 0
                                   ? context_.GetLangText(locked_.suffixKey, LangSection::PrgCfgOr)
                                   : QString();
        // The suffix is added only when the lock names a key (suffixKey >= 0).
        setWindowTitle(windowTitle() + u' ' + suffix);
        carrierLabels_[0]->setEnabled(true);
        for (QWidget* w : std::initializer_list<QWidget*>{routing_->On(), routing_->Off(),
                                                          routing_->Preferential(), routing_->Exclusive()})
            w->setEnabled(false);
        for (QLineEdit* edit : ebOp_) edit->setEnabled(false);
        routing_->SetOn(true);
        // In locked mode EnableRoutingControls returns at once, so the layout set here stays as it
        // is.
        EnableRoutingControls(true);
        // Runs CarrierCodeChanged like any edit, but with loading_ set.
        ebOp_[0]->setText(locked_.code);
        for (int c = 0; c < 2; ++c) {
            // LoadFromConfig still sets the cellular panels from the image afterwards, in either
            // mode.
            cell_[c].local->SetOn(false);
            EnableCellControls(c, false, true);
        }
        button1_->setFocus();
    }
    LoadFromConfig();
    UpdateDialOption();
}

void TFidelidade::LoadFromConfig() {
    const PabxConfig& config = context_.Config();
    // When locked, the image's routing switch, hours and carrier codes are not read; the locked
    // code stays in the first edit.
    if (!locked_.locked) {
        const bool on = config.IsRoutingEnabled() == 1;
        routing_->SetOn(on);
        EnableRoutingControls(on);
        routing_->SetPreferential(config.IsRoutingPreferential() == 1);
        ebH_[0]->setText(config.GetBusinessHour1Text());
        ebH_[1]->setText(config.GetBusinessHour2Text());
        ebH_[2]->setText(config.GetBusinessHour3Text());
        ebH_[3]->setText(config.GetBusinessHour4Text());
        // Each code goes through the edit's own handler: "--" ends empty, and a code loaded twice is
        // left only with the later carrier.
        for (int i = 0; i < RoutingForm::kCarriers; ++i) {
            {
                // Blocked only while the image's text is set, so that the handler runs once below;
                // its own rewrites of other edits still emit signals but stop at
                // carrierEditGuard_.
                const QSignalBlocker block(ebOp_[i]);
                ebOp_[i]->setText(config.GetCarrierCodeText(i));
            }
            CarrierCodeChanged(i);
        }
    }
    // Maps each grid row to its bit in a group's mask. Worked example: mask 0x81 (bits 0 and 7)
    // checks rows 0 and 4 of that group.
    static constexpr int kBit[RoutingForm::kRows] = {0, 1, 2, 3, 7, 5, 6};
    for (int g = 0; g < RoutingForm::kGroups; ++g) {
        const int m = config.GetTrunkGroupMask(g);
        for (int row = 0; row < RoutingForm::kRows; ++row) {
            const bool cellular = row == Row::Cell1 || row == Row::Cell2;
            // When locked, only the two cellular rows are read; the other rows keep their state.
            if (cellular || !locked_.locked) boxes_[row][g]->setChecked((m >> kBit[row]) & 1);
        }
    }
    for (int c = 0; c < 2; ++c) {
        CellControls& k = cell_[c];
        // In both modes the on/off buttons of each cellular switch and its region button are
        // enabled again.
        k.local->On()->setEnabled(true);
        k.local->Off()->setEnabled(true);
        const bool local = config.IsCellLocalEnabled(c) == 1;
        k.local->SetOn(local);
        EnableCellControls(c, local, true);
        k.local->SetPreferential(config.IsCellLocalPreferential(c) == 1);
        k.region->setEnabled(true);
    }
    // A service whose local routing is off still gets its row enabled when the image has its DDD
    // routing on; withLocal false leaves its switch and digits button off.
    for (int c = 0; c < 2; ++c)
        if (!cell_[c].local->IsOn()) EnableCellControls(c, config.IsCellDddEnabled(c) == 1, false);
    // lang-texts: PrgCfgOr 14
    rowLabels_[Row::Cell1]->setText(
        context_.GetLangText(14, LangSection::PrgCfgOr) +
        (config.IsDedicatedAccessPresent() != 0 ? QStringLiteral(" (AD)") : QString()) +
        QStringLiteral(" 1"));
    const bool dial = config.GetDialOption() == 1;
    rbDiscS_->setChecked(dial);
    rbDiscN_->setChecked(!dial);
    // Runs last, so the own-group column stays unchecked whatever the masks said.
    DisableOwnGroupColumn();
}

void TFidelidade::EnableRoutingControls(bool enable) {
    // Locked mode keeps the layout FormShow gave it.
    if (locked_.locked) return;
    // Only the carrier rows and the local row; the cellular rows follow their own switches.
    for (int row = 0; row <= Row::Local; ++row)
        for (QCheckBox* box : boxes_[row]) box->setEnabled(enable);
    for (QLineEdit* edit : ebOp_) edit->setEnabled(enable);
    for (QLineEdit* edit : ebH_) edit->setEnabled(enable);
    for (QLabel* label : hourLabels_) label->setEnabled(enable);
    for (QLabel* label : carrierLabels_) label->setEnabled(enable);
    rowLabels_[Row::Local]->setEnabled(enable);
    routing_->EnableOutput(enable);
    UpdateDialOption();
    bReg_->setEnabled(enable);
    // The column was just enabled along with the rest, so it is disabled again.
    DisableOwnGroupColumn();
}

// With routing off the exchange dials as it always did: the "Disca" option is stored as "Sim".
void TFidelidade::UpdateDialOption() {
    const bool on = routing_->IsOn();
    rbDiscS_->setEnabled(on);
    rbDiscN_->setEnabled(on);
    if (!on) rbDiscS_->setChecked(true);
}

void TFidelidade::EnableCellControls(int c, bool enable, bool withLocal) {
    const int row = c == 0 ? Row::Cell1 : Row::Cell2;
    for (QCheckBox* box : boxes_[row]) box->setEnabled(enable);
    rowLabels_[row]->setEnabled(enable);
    if (withLocal) {
        cell_[c].local->EnableOutput(enable);
        cell_[c].digits->setEnabled(enable);
    }
    DisableOwnGroupColumn();
}

// An E1 board whose channels form a trunk group of their own keeps that group out of routing.
void TFidelidade::DisableOwnGroupColumn() {
    // A negative column means no board has a group of its own.
    const int g = cr::OwnGroupColumn(context_.Config());
    if (g < 0) return;
    for (auto& row : boxes_) {
        // Unchecked boxes make Form report false for this group in every row.
        row[g]->setChecked(false);
        row[g]->setEnabled(false);
    }
}

void TFidelidade::CarrierCodeChanged(int i) {
    // The setText calls below re-enter through textChanged; the guard makes those calls return at
    // once.
    if (!carrierEditGuard_) return;
    carrierEditGuard_ = false;
    const auto reset = qScopeGuard([this] { carrierEditGuard_ = true; });
    std::array<QString, RoutingForm::kCarriers> codes;
    for (int j = 0; j < RoutingForm::kCarriers; ++j) codes[j] = ebOp_[j]->text();
    codes[i] = cr::FilterCarrierCode(codes[i]);
    if (ebOp_[i]->text() != codes[i]) {
        ebOp_[i]->setText(codes[i]);
        ebOp_[i]->setCursorPosition(static_cast<int>(codes[i].size()));
    }
    // Adjusts the other codes for the one just entered in edit i and flags which of them changed;
    // only those edits are rewritten.
    const auto changed = cr::TakeCode(codes, i);
    for (int j = 0; j < RoutingForm::kCarriers; ++j)
        if (changed[j]) ebOp_[j]->setText(codes[j]);
    if (codes[i] == QStringLiteral("#") && !loading_) {
        // Owned here and deleted once the modal run returns.
        std::unique_ptr<QDialog> dialog = MakeSubDialog(SubDialog::DedicatedAccess, 0);
        context_.RunModal(*dialog);
    }
}

void TFidelidade::StoreCarrierCodes() {
    // Stores the edits' current texts, checked or not.
    cr::StoreCarrierCodes(context_.Config(), Form().codes);
}

RoutingForm TFidelidade::Form() const {
    RoutingForm form;
    form.routingOn = routing_->IsOn();
    form.preferential = routing_->IsPreferential();
    // displayText keeps the mask's "_" for blanks, so an incomplete hour is visible to the checks.
    for (int h = 0; h < 4; ++h) form.hours[h] = ebH_[h]->displayText();
    for (int i = 0; i < RoutingForm::kCarriers; ++i) form.codes[i] = ebOp_[i]->text();
    for (int row = 0; row < RoutingForm::kRows; ++row)
        for (int g = 0; g < RoutingForm::kGroups; ++g) form.boxes[row][g] = boxes_[row][g]->isChecked();
    for (int c = 0; c < 2; ++c) {
        form.cellLocalOn[c] = cell_[c].local->IsOn();
        form.cellPreferential[c] = cell_[c].local->IsPreferential();
    }
    // true stands for "Sim".
    form.dialOption = rbDiscS_->isChecked();
    return form;
}

// ---- applying -------------------------------------------------------------------------------------

// lang-texts: PrgCfgOr 38
bool TFidelidade::ImageStillOpen() {
    if (opened_.StillCurrent()) return true;
    // The image was replaced while the dialog was open: nothing is written over the newer one.
    context_.EditorPrompts().Error(context_.GetLangText(kImageReplacedKey, LangSection::PrgCfgOr),
                                   context_.GetLangText(cr::kRefusalCaptionKey, LangSection::PrgCfgOr));
    // Goes through this class's done, so the snapshot is restored as for a Cancel.
    done(2);
    return false;
}

void TFidelidade::Focus(const RoutingRefusal& refusal) {
    // For cellular fields, index 1 means the second service and any other value the first. For
    // code and hour fields, the index selects the edit directly.
    const int c = refusal.index == 1 ? 1 : 0;
    QWidget* target = nullptr;
    switch (refusal.focus) {
    case RoutingField::CarrierCode:
        target = ebOp_[refusal.index];
        break;
    case RoutingField::BusinessHour:
        target = ebH_[refusal.index];
        break;
    case RoutingField::RegionButton:
        target = bReg_;
        break;
    case RoutingField::CellLocalOn:
        target = cell_[c].local->On();
        break;
    case RoutingField::CellRegion:
        target = cell_[c].region;
        break;
    case RoutingField::CellDigits:
        target = cell_[c].digits;
        break;
    case RoutingField::None:
        break;
    }
    if (target) target->setFocus();
}

bool TFidelidade::ApplyChanges() {
    if (!ImageStillOpen()) return false;
    // Locked mode is passed on, so the apply step knows the codes and routing switch were not the
    // user's.
    const RoutingRefusal refusal = cr::Apply(context_, Form(), locked_.locked);
    if (refusal.key != 0) {
        Focus(refusal);
        return false;
    }
    // The reload shows what was stored; a "#" it puts back does not ask for the access data again.
    loading_ = true;
    const auto done = qScopeGuard([this] { loading_ = false; });
    LoadFromConfig();
    // What Aplica stored is kept: a later Cancel comes back to it.
    snapshot_.Retake();
    return true;
}

void TFidelidade::Button1Click() {
    // A refusal has already focused its field, and the dialog stays open.
    if (ApplyChanges()) done(1);
}

void TFidelidade::Button2Click() {
    done(2);
}

// Cancel (or closing the window) puts back what the sub-dialogs and the region dialog's carrier codes
// wrote at once since the dialog opened or since the last Aplica.
void TFidelidade::done(int result) {
    // Any result other than 1 restores, including 0 from Escape or the window's close button
    // through reject.
    if (result != 1) snapshot_.Restore();
    QDialog::done(result);
}

void TFidelidade::Button3Click() {
    // Aplica keeps the dialog open; a refusal or an error has already been shown and focused by
    // ApplyChanges.
    ApplyChanges();
}

// ---- the sub-dialogs ------------------------------------------------------------------------------

// The region dialog reads the carrier codes from the image, so they are stored as typed first.
void TFidelidade::BregClick() {
    StoreCarrierCodes();
    std::unique_ptr<QDialog> dialog = MakeSubDialog(SubDialog::Regions, 0);
    context_.RunModal(*dialog);
}

void TFidelidade::BdigClick(int c) {
    std::unique_ptr<QDialog> dialog = MakeSubDialog(SubDialog::CellDigits, c);
    context_.RunModal(*dialog);
}

// The cellular regions may switch the service's DDD routing on or off: its row follows.
void TFidelidade::BregCellClick(int c) {
    std::unique_ptr<QDialog> dialog = MakeSubDialog(SubDialog::CellRegions, c);
    context_.RunModal(*dialog);
    // The row is re-read only when local routing is off, since a switched-on local switch already
    // enables the row.
    if (!cell_[c].local->IsOn()) EnableCellControls(c, context_.Config().IsCellDddEnabled(c) == 1, false);
}

std::unique_ptr<QDialog> TFidelidade::MakeSubDialog(SubDialog which, int cell) {
    switch (which) {
    case SubDialog::DedicatedAccess:
        // Every sub-dialog is parented to this one; the caller owns it and deletes it after the
        // modal run.
        return std::make_unique<TAcessoDedicado>(this, context_);
    case SubDialog::Regions:
        return std::make_unique<TRegiaoDlg>(this, context_);
    case SubDialog::CellDigits: {
        // The "Programa" buttons edit the service's local patterns.
        auto dialog = std::make_unique<TCelDigitos>(this, context_);
        // Local mode for this service; the region argument is not used in local mode.
        dialog->Prepare(1, cell, 0);
        return dialog;
    }
    case SubDialog::CellRegions: {
        auto dialog = std::make_unique<TRegiaoCel>(this, context_);
        dialog->SetCell(cell);
        // The cellular regions dialog is told whether the link locks a carrier.
        dialog->SetCarrierLocked(locked_.locked);
        return dialog;
    }
    }
    // Reached only with a value outside the enumerators; the callers never pass one.
    return nullptr;
}

} // namespace rudavi
