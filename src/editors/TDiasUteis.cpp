/*
 * Edits the four day-class carriers of one carrier-routing region, laid out as a 2x2 grid of line
 * edits under column and row titles. SetRegion must come before the dialog is shown. Each
 * non-spontaneous show then reads the four carrier texts from that region's record. Every change
 * to an edit passes through rr::FilterDayClass. Ok hands the four texts to rr::ApplyDayClasses,
 * which either names an edit to refuse or writes the record, and the dialog then closes with 1.
 */
#include "editors/TDiasUteis.h"

#include "editors/RoutingRegions.h"
#include "widgets/ButtonRow.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace rudavi {

namespace rr = routing_regions;

TDiasUteis::TDiasUteis(QWidget* owner, EditorContext& context) : QDialog(owner), context_(context) {
    label1_ = new QLabel(this);
    for (auto& title : titles_) title = new QLabel(this);
    auto* grid = new QGridLayout;
    grid->addWidget(titles_[0], 0, 1);
    grid->addWidget(titles_[1], 0, 2);
    grid->addWidget(titles_[2], 1, 0);
    grid->addWidget(titles_[3], 2, 0);
    for (int k = 0; k < 4; ++k) {
        edits_[k] = new QLineEdit(QStringLiteral("--"), this);
        // Wide enough for four digits plus a 12-pixel margin.
        edits_[k]->setFixedWidth(edits_[k]->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
        // Working and non-working days side by side, within and outside the business hours below.
        grid->addWidget(edits_[k], 1 + k / 2, 1 + k % 2, Qt::AlignCenter);
        QLineEdit* edit = edits_[k];
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { DayClassEditChanged(edit); });
    }
    button1_ = new QPushButton(this);
    button2_ = new QPushButton(this);
    button1_->setDefault(true);
    connect(button1_, &QPushButton::clicked, this, &TDiasUteis::Button1Click);
    connect(button2_, &QPushButton::clicked, this, [this] { done(2); });
    auto* buttons = ButtonRow({button1_, button2_});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label1_);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // The captions are set before the first show so that the layout sizes the dialog for them.
    SetCaptions();
}

void TDiasUteis::SetRegion(int regionCode, int record) {
    // The code is turned into the number shown in the label. The record says where the four
    // selectors are read from and written to.
    regionNumber_ = rr::DayClassRegionNumber(regionCode);
    record_ = record;
}

void TDiasUteis::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

// lang-texts: PrgCfgOrDu 0..5, GMss 1, 2
void TDiasUteis::SetCaptions() {
    const auto t = [this](int key) { return context_.GetLangText(key, LangSection::PrgCfgOrDu); };
    setWindowTitle(t(0));
    // Depends on regionNumber_, which is why FormShow sets the captions again after SetRegion.
    label1_->setText(t(1) + u' ' + QString::number(regionNumber_));
    for (int k = 0; k < 4; ++k) titles_[k]->setText(t(2 + k));
    button1_->setText(context_.GetLangText(1, LangSection::GMss));
    button2_->setText(context_.GetLangText(2, LangSection::GMss));
}

void TDiasUteis::FormShow() {
    SetCaptions();
    // Each class shows its carrier's code, never "*"; "--" when the region has no code.
    for (int k = 0; k < 4; ++k) edits_[k]->setText(context_.Config().GetRegionCarrierText(record_, k, 1));
    edits_[0]->setFocus();
}

void TDiasUteis::DayClassEditChanged(QLineEdit* edit) {
    // The nested textChanged from setText below returns here at once.
    if (!editGuard_) return;
    editGuard_ = false;
    const auto reset = qScopeGuard([this] { editGuard_ = true; });
    const QString s = rr::FilterDayClass(edit->text());
    if (s == edit->text()) return;
    edit->setText(s);
    // The filter may drop characters, so the cursor goes to the end of what is left.
    edit->setCursorPosition(static_cast<int>(s.size()));
}

void TDiasUteis::Button1Click() {
    std::array<QString, 4> classes;
    for (int k = 0; k < 4; ++k) classes[k] = edits_[k]->text();
    // The index (0..3) of the edit to focus when refused, or negative once the record is written.
    const int refused = rr::ApplyDayClasses(context_, regionNumber_, record_, classes);
    if (refused >= 0) {
        edits_[refused]->setFocus();
        return;
    }
    done(1);
}

} // namespace rudavi
