// NumberFieldFilter: one of the number filters bound to a line edit. Every change of the field's text -
// typed, pasted, or set by code - is cleaned at once, with the caret left where the installer was
// typing, and a change that leaves a different text is then reported once through `changed` (the
// editors mark their options touched there). A refused keystroke leaves the text as it was and reports
// nothing, so that a blank field in range mode is not touched by a wrong key.
//
// Writing the cleaned text back changes the field again; the guard member, reset by a scope guard,
// keeps that second change from running the filter or the report again. A child of its line edit;
// user-interface thread.
#pragma once

#include "editors/NumberFilters.h"

#include <QObject>
#include <QString>

#include <functional>

class QLineEdit;

namespace rudavi {

class NumberFieldFilter : public QObject {
    Q_OBJECT
public:
    using Changed = std::function<void(const QString& text)>;

    // Cleans the field's present text too (without a report: that is the field's starting text).
    NumberFieldFilter(QLineEdit* edit, NumberFilter filter, Changed changed = {});

    NumberFilter Filter() const { return filter_; }

private:
    void TextChanged(const QString& text);

    QLineEdit* edit_;
    NumberFilter filter_;
    Changed changed_;
    QString shown_;
    bool inChange_ = false;
};

} // namespace rudavi
