/*
 * Builds the region table as two group boxes: one carrier edit per basic region, and a code edit
 * beside a carrier edit for each extra region. Every edit's textChanged runs a filter handler,
 * guarded by its own flag, that puts back the filtered text. FormShow loads the image's texts
 * through those same handlers with loading_ set. When a carrier filters to "*" and loading_ is
 * off, the handler opens the day-class dialog. Ok gathers everything with Form, passes it to
 * RoutingRegions' Apply, and moves focus to whichever edit that refuses.
 */
#include "editors/TRegiaoDlg.h"

#include "editors/TDiasUteis.h"
#include "widgets/ButtonRow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <functional>

namespace rudavi {

namespace {

namespace rr = routing_regions;

QLineEdit* ShortEdit(QWidget* parent) {
    auto* edit = new QLineEdit(QStringLiteral("--"), parent);
    // The width fits four zero digits plus a 12-pixel margin, whatever the font.
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    return edit;
}

// Puts a filtered text back, the caret after its last character.
void Replace(QLineEdit* edit, const QString& text) {
    // Calling setText with the same text would still move the caret, so it is skipped when nothing
    // changed.
    if (edit->text() == text) return;
    edit->setText(text);
    edit->setCursorPosition(static_cast<int>(text.size()));
}

} // namespace

TRegiaoDlg::TRegiaoDlg(QWidget* owner, EditorContext& context) : QDialog(owner), context_(context) {
    groupBox1_ = new QGroupBox(this);
    groupBox2_ = new QGroupBox(this);
    // Titles 0 and 1 belong to the basic box and 2 and 3 to the extra box; SetCaptions gives both
    // pairs the same two texts.
    for (int k = 0; k < 4; ++k) titles_[k] = new QLabel(k < 2 ? groupBox1_ : groupBox2_);

    auto* basic = new QGridLayout(groupBox1_);
    basic->addWidget(titles_[0], 0, 0);
    basic->addWidget(titles_[1], 0, 1);
    for (int r = 0; r < RegionForm::kBasic; ++r) {
        auto* number = new QLabel(QString::number(r), groupBox1_);
        number->setAlignment(Qt::AlignCenter);
        ebB_[r] = ShortEdit(groupBox1_);
        basic->addWidget(number, 1 + r, 0);
        basic->addWidget(ebB_[r], 1 + r, 1);
        connect(ebB_[r], &QLineEdit::textChanged, this, [this, r] { CarrierEditChanged(ebB_[r], r, true); });
    }
    // The stretch row after the last region keeps the rows packed at the top of the box.
    basic->setRowStretch(1 + RegionForm::kBasic, 1);

    auto* extra = new QGridLayout(groupBox2_);
    extra->addWidget(titles_[2], 0, 0);
    extra->addWidget(titles_[3], 0, 1);
    for (int x = 0; x < RegionForm::kExtra; ++x) {
        ebEr_[x] = ShortEdit(groupBox2_);
        ebEp_[x] = ShortEdit(groupBox2_);
        extra->addWidget(ebEr_[x], 1 + x, 0);
        extra->addWidget(ebEp_[x], 1 + x, 1);
        connect(ebEr_[x], &QLineEdit::textChanged, this, [this, x] { RegionCodeChanged(ebEr_[x]); });
        // Extra carriers pass basic = false, so a "*" in one of them depends on the code edit in
        // the same row.
        connect(ebEp_[x], &QLineEdit::textChanged, this,
                [this, x] { CarrierEditChanged(ebEp_[x], x, false); });
    }

    button1_ = new QPushButton(this);
    button2_ = new QPushButton(this);
    button1_->setDefault(true);
    connect(button1_, &QPushButton::clicked, this, &TRegiaoDlg::Button1Click);
    connect(button2_, &QPushButton::clicked, this, [this] { done(2); });
    auto* groups = new QHBoxLayout;
    groups->addWidget(groupBox1_, 0, Qt::AlignTop);
    groups->addWidget(groupBox2_);
    auto* buttons = ButtonRow({button1_, button2_});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(buttons);
    // The captions are set before the first show so that the layout sizes the dialog for them.
    SetCaptions();
}

void TRegiaoDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only a show requested by the program reloads the image; a show from the window system, such
    // as restoring a minimized window, keeps what was typed.
    if (!event->spontaneous()) FormShow();
}

// lang-texts: PrgCfgOrRe 0..4, GMss 1, 2
void TRegiaoDlg::SetCaptions() {
    const auto t = [this](int key) { return context_.GetLangText(key, LangSection::PrgCfgOrRe); };
    setWindowTitle(t(0));
    groupBox1_->setTitle(t(1));
    groupBox2_->setTitle(t(2));
    titles_[0]->setText(t(3));
    titles_[1]->setText(t(4));
    titles_[2]->setText(t(3));
    titles_[3]->setText(t(4));
    button1_->setText(context_.GetLangText(1, LangSection::GMss));
    button2_->setText(context_.GetLangText(2, LangSection::GMss));
}

void TRegiaoDlg::FormShow() {
    SetCaptions();
    loading_ = true;
    const auto done = qScopeGuard([this] { loading_ = false; });
    const PabxConfig& config = context_.Config();
    // Each text goes through its edit's own handler, as typed text does ("--" ends empty); a "*"
    // loaded opens nothing.
    const auto load = [](QLineEdit* edit, const QString& text, const std::function<void()>& changed) {
        {
            // With the edit's signals blocked, setText does not fire textChanged, so the handler
            // runs exactly once, from the call below.
            const QSignalBlocker block(edit);
            edit->setText(text);
        }
        changed();
    };
    for (int r = 0; r < RegionForm::kBasic; ++r)
        load(ebB_[r], config.GetRegionCarrierText(rr::BasicRecord(r), 0, 0),
             [this, r] { CarrierEditChanged(ebB_[r], r, true); });
    for (int x = 0; x < RegionForm::kExtra; ++x) {
        load(ebEp_[x], config.GetRegionCarrierText(rr::ExtraRecord(x), 0, 0),
             [this, x] { CarrierEditChanged(ebEp_[x], x, false); });
        // The code edit loads after its carrier edit. A "*" carrier still opens nothing here,
        // because loading_ is set.
        load(ebEr_[x], config.GetRegionCodeText(rr::ExtraRecord(x)),
             [this, x] { RegionCodeChanged(ebEr_[x]); });
    }
    ebB_[0]->setFocus();
}

void TRegiaoDlg::CarrierEditChanged(QLineEdit* edit, int row, bool basic) {
    // Replace's setText fires textChanged again, and the cleared guard makes that nested call
    // return at once.
    if (!carrierEditGuard_) return;
    carrierEditGuard_ = false;
    const auto reset = qScopeGuard([this] { carrierEditGuard_ = true; });
    const QString s = rr::FilterRegionCarrier(edit->text());
    Replace(edit, s);
    // Only a text that filters to exactly "*" opens the day-class dialog.
    if (s != QStringLiteral("*") || loading_) return;
    // A basic region's code is 100 plus its row; for example, row 3 gives 103.
    int regionCode = 100 + row;
    int record = rr::BasicRecord(row);
    if (!basic) {
        // An extra region is chosen per day class only under a valid code of its own: without one the
        // record would be written with a basic region's code.
        regionCode = rr::ExtraRegionCode(ebEr_[row]->text());
        // A negative result means the row's code edit holds no valid code, so no dialog opens.
        if (regionCode < 0) return;
        record = rr::ExtraRecord(row);
    }
    TDiasUteis dialog(this, context_);
    dialog.SetRegion(regionCode, record);
    // The dialog lives on the stack and runs through the context's modal runner before this
    // handler returns.
    context_.RunModal(dialog);
}

void TRegiaoDlg::RegionCodeChanged(QLineEdit* edit) {
    if (!regionEditGuard_) return;
    regionEditGuard_ = false;
    const auto reset = qScopeGuard([this] { regionEditGuard_ = true; });
    Replace(edit, rr::FilterRegionCode(edit->text()));
}

RegionForm TRegiaoDlg::Form() const {
    RegionForm form;
    for (int r = 0; r < RegionForm::kBasic; ++r) form.basicCarriers[r] = ebB_[r]->text();
    for (int x = 0; x < RegionForm::kExtra; ++x) {
        form.extraCodes[x] = ebEr_[x]->text();
        form.extraCarriers[x] = ebEp_[x]->text();
    }
    return form;
}

void TRegiaoDlg::Button1Click() {
    // When a field is refused, focus moves to that field's edit and the dialog stays open.
    const RegionRefusal refusal = rr::Apply(context_, Form());
    switch (refusal.field) {
    case RegionField::BasicCarrier:
        ebB_[refusal.index]->setFocus();
        return;
    case RegionField::ExtraCode:
        ebEr_[refusal.index]->setFocus();
        return;
    case RegionField::ExtraCarrier:
        ebEp_[refusal.index]->setFocus();
        return;
    case RegionField::None:
        break;
    }
    // The dialog reaches 1 only when nothing was refused; Cancel ends it with 2.
    done(1);
}

} // namespace rudavi
