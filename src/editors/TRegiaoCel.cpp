#include "editors/TRegiaoCel.h"

#include "editors/CarrierRouting.h"
#include "editors/TCelDigitos.h"
#include "widgets/ButtonRow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace rudavi {

namespace {

namespace cel = cellular_routing;

constexpr int kImageReplacedKey = 38; // of the carrier routing dialog's section
constexpr int kCodeDigits = 2;        // an operator code: 9..99

} // namespace

TRegiaoCel::TRegiaoCel(QWidget* owner, EditorContext& context)
    : QDialog(owner), context_(context), opened_(context.Config()) {
    ddd_ = new RoutingSwitches(this);
    connect(ddd_, &RoutingSwitches::Switched, this, &TRegiaoCel::EnableDddControls);

    gbReg_ = new QGroupBox(this);
    auto* grid = new QGridLayout(gbReg_);
    for (int col = 0; col < 3; ++col) {
        titles_[col] = new QLabel(gbReg_);
        grid->addWidget(titles_[col], 0, col, Qt::AlignCenter);
    }
    for (int k = 1; k <= kRegions; ++k) {
        Row& row = rows_[k - 1];
        row.label = new QLabel(QString::number(k), gbReg_);
        row.label->setAlignment(Qt::AlignCenter);
        row.code = new QLineEdit(QStringLiteral("--"), gbReg_);
        row.code->setFixedWidth(row.code->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
        row.digits = new QPushButton(gbReg_);
        row.copy = new QToolButton(gbReg_);
        row.copy->setText(QStringLiteral("*"));
        grid->addWidget(row.label, k, 0);
        grid->addWidget(row.code, k, 1, Qt::AlignCenter);
        grid->addWidget(row.digits, k, 2);
        grid->addWidget(row.copy, k, 3);
        QLineEdit* code = row.code;
        connect(code, &QLineEdit::textChanged, this, [this, code] { CellCodeChanged(code); });
        // A code is typed with two digits at most. The field has no length of its own: a code stored
        // with three digits (an image from elsewhere) shows whole, and Ok refuses it like a typed one
        // rather than storing what a cut left of it.
        connect(code, &QLineEdit::textEdited, this, [code](const QString& text) {
            if (text.size() > kCodeDigits) code->setText(text.left(kCodeDigits));
        });
        connect(row.digits, &QPushButton::clicked, this, [this, k] { BrClick(k); });
        connect(row.copy, &QToolButton::clicked, this, [this, k] { CopyRowToAll(k); });
    }

    button1_ = new QPushButton(this);
    button2_ = new QPushButton(this);
    button1_->setDefault(true);
    connect(button1_, &QPushButton::clicked, this, &TRegiaoCel::Button1Click);
    // What the digit-pattern dialog and the "*" buttons wrote stays in the image.
    connect(button2_, &QPushButton::clicked, this, [this] { done(2); });

    auto* switches = new QHBoxLayout;
    switches->addWidget(ddd_);
    auto* buttons = ButtonRow({button1_, button2_});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(switches);
    layout->addWidget(gbReg_);
    layout->addLayout(buttons);
    // The captions are set before the first show so that the layout sizes the dialog for them.
    SetCaptions();
}

void TRegiaoCel::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

// lang-texts: PrgCfgOrRc 0..11, GMss 1, 2
void TRegiaoCel::SetCaptions() {
    const auto t = [this](int key) { return context_.GetLangText(key, LangSection::PrgCfgOrRc); };
    setWindowTitle(t(0));
    gbReg_->setTitle(t(0));
    ddd_->SetCaptions({t(1), t(2), t(3), t(4), t(5), t(6)});
    for (int col = 0; col < 3; ++col) titles_[col]->setText(t(7 + col));
    for (Row& row : rows_) {
        row.digits->setText(t(10));
        row.copy->setToolTip(t(11));
    }
    button1_->setText(context_.GetLangText(1, LangSection::GMss));
    button2_->setText(context_.GetLangText(2, LangSection::GMss));
}

void TRegiaoCel::FormShow() {
    SetCaptions();
    const PabxConfig& config = context_.Config();
    {
        loading_ = true;
        const auto done = qScopeGuard([this] { loading_ = false; });
        // An exchange bound to a carrier routes every region through it.
        const QString lockedCode = carrier_routing::VariantCarrierCode(context_.Link());
        for (int k = 1; k <= kRegions; ++k) {
            QLineEdit* code = rows_[k - 1].code;
            if (carrierLocked_) {
                code->setText(lockedCode);
                code->setEnabled(false);
            } else {
                code->setText(config.GetCellRegionCodeText(cell_, k));
            }
        }
    }
    const bool on = config.IsCellDddEnabled(cell_) == 1;
    ddd_->SetOn(on);
    EnableDddControls(on);
    ddd_->SetPreferential(config.IsCellDddPreferential(cell_) == 1);
}

void TRegiaoCel::EnableDddControls(bool enable) {
    ddd_->EnableOutput(enable);
    for (Row& row : rows_) {
        row.label->setEnabled(enable);
        if (!carrierLocked_) row.code->setEnabled(enable);
        row.digits->setEnabled(enable);
        row.copy->setEnabled(enable);
    }
}

void TRegiaoCel::CellCodeChanged(QLineEdit* edit) {
    if (!codeEditGuard_) return;
    codeEditGuard_ = false;
    const auto reset = qScopeGuard([this] { codeEditGuard_ = true; });
    const QString s = cel::FilterRegionCode(edit->text(), loading_);
    if (s != edit->text()) edit->setText(s);
    edit->setCursorPosition(static_cast<int>(s.size()));
}

void TRegiaoCel::BrClick(int k) {
    TCelDigitos dialog(this, context_);
    dialog.Prepare(0, cell_, k);
    context_.RunModal(dialog);
}

// The codes are copied in the dialog only (they are written on Ok), the patterns in the image at once.
void TRegiaoCel::CopyRowToAll(int k) {
    if (k < 1 || k > kRegions || !ImageStillOpen()) return;
    for (int j = 1; j <= kRegions; ++j)
        if (j != k) rows_[j - 1].code->setText(rows_[k - 1].code->text());
    cel::CopyRegionPatterns(context_.Config(), cell_, k);
}

CellRegionForm TRegiaoCel::Form() const {
    CellRegionForm form;
    form.dddOn = ddd_->IsOn();
    form.exclusive = !ddd_->IsPreferential();
    for (int k = 1; k <= kRegions; ++k) form.codes[k - 1] = rows_[k - 1].code->text();
    return form;
}

// lang-texts: PrgCfgOr 38, PrgCfgOrRc 12
bool TRegiaoCel::ImageStillOpen() {
    if (opened_.StillCurrent()) return true;
    // The image was replaced while the dialog was open: nothing is written over the newer one.
    context_.EditorPrompts().Error(context_.GetLangText(kImageReplacedKey, LangSection::PrgCfgOr),
                                   context_.GetLangText(cel::kRegionsCaptionKey, LangSection::PrgCfgOrRc));
    done(2);
    return false;
}

void TRegiaoCel::Button1Click() {
    if (!ImageStillOpen()) return;
    const CellRegionRefusal refusal = cel::ApplyRegions(context_, cell_, Form());
    switch (refusal.field) {
    case CellRegionField::Code:
        rows_[refusal.region - 1].code->setFocus();
        return;
    case CellRegionField::Patterns:
        rows_[refusal.region - 1].digits->setFocus();
        return;
    case CellRegionField::None:
        break;
    }
    done(1);
}

} // namespace rudavi
