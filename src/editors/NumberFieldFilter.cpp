/*
 * Binds ApplyNumberFilter to a line edit's textChanged signal, cleaning each change and reporting
 * only a cleaned text that differs from the last one reported.
 */
#include "editors/NumberFieldFilter.h"

#include <QLineEdit>
#include <QScopeGuard>

namespace rudavi {

NumberFieldFilter::NumberFieldFilter(QLineEdit* edit, NumberFilter filter, Changed changed)
    : QObject(edit), edit_(edit), filter_(filter), changed_(std::move(changed)) {
    const FilteredText start = ApplyNumberFilter(filter_, edit_->text(), edit_->cursorPosition());
    if (start.text != edit_->text()) {
        edit_->setText(start.text);
        edit_->setCursorPosition(start.caret);
    }
    // The starting text becomes the reference, so the first report needs a text that differs from
    // it.
    shown_ = start.text;
    connect(edit_, &QLineEdit::textChanged, this, &NumberFieldFilter::TextChanged);
}

void NumberFieldFilter::TextChanged(const QString& text) {
    if (inChange_) return;
    inChange_ = true;
    const auto reset = qScopeGuard([this] { inChange_ = false; });
    const FilteredText clean = ApplyNumberFilter(filter_, text, edit_->cursorPosition());
    if (clean.text != text) {
        edit_->setText(clean.text);
        edit_->setCursorPosition(clean.caret);
    }
    // A refused key cleans back to the shown text and returns here without a report.
    if (clean.text == shown_) return;
    shown_ = clean.text;
    if (changed_) changed_(shown_);
}

} // namespace rudavi
