/*
 * Edits the digit patterns of one cellular service. Each pattern is a group holding a first-digit
 * box and a from/to range for the second digit. Prepare must come before the dialog is shown: it
 * records which pattern set (local, or one region) the dialog works on. Each non-spontaneous show
 * loads that set from the image into the boxes. Every edit of a box passes through
 * ComboDigitChanged's filter, and the two range boxes also pass through KeepRangeOrder. Ok first
 * checks that the image opened with the dialog is still the current one, then hands the whole form
 * to cel::ApplyDigits, and closes with 1 only if nothing is refused.
 */
#include "editors/TCelDigitos.h"
#include "widgets/ButtonRow.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QVBoxLayout>

namespace rudavi {

namespace {

namespace cel = cellular_routing;
using Box = CellDigitsForm::Box;

// The error text shown when the image was replaced; the prompt's caption comes from the
// cellular-digits section instead.
constexpr int kImageReplacedKey = 38; // of the carrier routing dialog's section

// One digit, chosen from "0".."9" or typed; "-" while it is not set.
QComboBox* DigitCombo(QWidget* parent) {
    // Editable with NoInsert, so a typed digit never joins the list and the list stays "0".."9".
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    for (int d = 0; d <= 9; ++d) combo->addItem(QString::number(d));
    combo->lineEdit()->setMaxLength(1);
    // Adding the first item makes "0" current, so the unset marker is written after the items, or
    // the box would start as "0".
    combo->setEditText(QStringLiteral("-"));
    return combo;
}

} // namespace

TCelDigitos::TCelDigitos(QWidget* owner, EditorContext& context)
    : QDialog(owner), context_(context), opened_(context.Config()) {
    label1_ = new QLabel(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label1_);
    for (int g = 0; g < CellDigitsForm::kPatterns; ++g) {
        groups_[g] = new QGroupBox(this);
        auto* row = new QHBoxLayout(groups_[g]);
        for (int b = 0; b < CellDigitsForm::kBoxes; ++b) {
            labels_[g][b] = new QLabel(groups_[g]);
            combos_[g][b] = DigitCombo(groups_[g]);
            row->addWidget(labels_[g][b]);
            row->addWidget(combos_[g][b]);
        }
        row->addStretch();
        layout->addWidget(groups_[g]);

        // The first box only filters its text. The range boxes also keep from <= to, and the flag
        // tells which side was typed so that only the other side moves. Rewriting the other box
        // fires that box's own handler in turn.
        QComboBox* first = combos_[g][Box::First];
        QComboBox* from = combos_[g][Box::From];
        QComboBox* to = combos_[g][Box::To];
        connect(first, &QComboBox::editTextChanged, this, [this, first] { ComboDigitChanged(first); });
        connect(from, &QComboBox::editTextChanged, this, [this, from, to] {
            ComboDigitChanged(from);
            KeepRangeOrder(from, to, true);
        });
        connect(to, &QComboBox::editTextChanged, this, [this, from, to] {
            ComboDigitChanged(to);
            KeepRangeOrder(from, to, false);
        });
    }

    button1_ = new QPushButton(this);
    button2_ = new QPushButton(this);
    button1_->setDefault(true);
    connect(button1_, &QPushButton::clicked, this, &TCelDigitos::Button1Click);
    // Result 2 is Cancel; nothing in the image has been touched by this dialog at that point.
    connect(button2_, &QPushButton::clicked, this, [this] { done(2); });
    auto* buttons = ButtonRow({button1_, button2_});
    layout->addLayout(buttons);
    // The captions are set before the first show so that the layout sizes the dialog for them.
    SetCaptions();
}

// Any nonzero localMode means local patterns. The captions are redone here because the title
// depends on the cell and the region.
void TCelDigitos::Prepare(int localMode, int c, int r) {
    set_.local = localMode != 0;
    set_.cell = c;
    set_.region = r;
    SetCaptions();
}

void TCelDigitos::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window;
    // loading only on the others keeps typed edits from being overwritten.
    if (!event->spontaneous()) FormShow();
}

// lang-texts: PrgCfgOrDc 0..6, GMss 1, 2
void TCelDigitos::SetCaptions() {
    const auto t = [this](int key) { return context_.GetLangText(key, LangSection::PrgCfgOrDc); };
    setWindowTitle(t(0));
    // "Celular 2 - Região 4": the service, then the local patterns or the region.
    QString title = t(1) + u' ' + QString::number(set_.cell + 1) + QStringLiteral(" - ");
    title += set_.local ? t(2) : t(3) + u' ' + QString::number(set_.region);
    label1_->setText(title);
    for (int g = 0; g < CellDigitsForm::kPatterns; ++g) {
        groups_[g]->setTitle(t(0));
        // Each group's three labels take keys 4, 5 and 6.
        for (int b = 0; b < CellDigitsForm::kBoxes; ++b) labels_[g][b]->setText(t(4 + b));
    }
    button1_->setText(context_.GetLangText(1, LangSection::GMss));
    button2_->setText(context_.GetLangText(2, LangSection::GMss));
}

void TCelDigitos::FormShow() {
    SetCaptions();
    // Reads the pattern set chosen by Prepare.
    const CellDigitsForm form = cel::LoadDigits(context_.Config(), set_);
    // Each box is loaded on its own, so that a range read back reversed from the image is put in order
    // as if typed.
    for (int g = 0; g < CellDigitsForm::kPatterns; ++g)
        for (int b = 0; b < CellDigitsForm::kBoxes; ++b) combos_[g][b]->setEditText(form.patterns[g][b]);
    combos_[0][Box::First]->setFocus();
}

void TCelDigitos::ComboDigitChanged(QComboBox* combo) {
    // The guard stops only the nested filter call that setEditText below triggers. The range-order
    // step in the lambda still runs for that nested signal.
    if (!comboGuard_) return;
    comboGuard_ = false;
    const auto reset = qScopeGuard([this] { comboGuard_ = true; });
    const QString s = cel::FilterPatternDigit(combo->currentText());
    if (s != combo->currentText()) combo->setEditText(s);
    // The box holds at most one character, so the cursor goes after it.
    combo->lineEdit()->setCursorPosition(static_cast<int>(s.size()));
}

void TCelDigitos::KeepRangeOrder(QComboBox* fromCombo, QComboBox* toCombo, bool fromChanged) {
    QString from = fromCombo->currentText();
    QString to = toCombo->currentText();
    // Returns false when nothing needs to change. Otherwise only the box not being typed in is
    // rewritten, so the user's own entry stands.
    if (!cel::KeepRangeOrder(from, to, fromChanged)) return;
    if (fromChanged)
        toCombo->setEditText(to);
    else
        fromCombo->setEditText(from);
}

// The raw box texts, including "-" for an unset box; checking them is left to ApplyDigits.
CellDigitsForm TCelDigitos::Form() const {
    CellDigitsForm form;
    for (int g = 0; g < CellDigitsForm::kPatterns; ++g)
        for (int b = 0; b < CellDigitsForm::kBoxes; ++b) form.patterns[g][b] = combos_[g][b]->currentText();
    return form;
}

// lang-texts: PrgCfgOr 38, PrgCfgOrDc 7
void TCelDigitos::Button1Click() {
    if (!opened_.StillCurrent()) {
        // The image was replaced while the dialog was open: nothing is written over the newer one.
        context_.EditorPrompts().Error(context_.GetLangText(kImageReplacedKey, LangSection::PrgCfgOr),
                                       context_.GetLangText(cel::kDigitsCaptionKey, LangSection::PrgCfgOrDc));
        done(2);
        return;
    }
    // A nonzero key means refused, with the pattern and box to point at; zero means the patterns
    // were written.
    const CellDigitsRefusal refusal = cel::ApplyDigits(context_, set_, Form());
    if (refusal.key != 0) {
        // The dialog stays open so that the refused box can be corrected.
        combos_[refusal.pattern][refusal.focus]->setFocus();
        return;
    }
    done(1);
}

} // namespace rudavi
