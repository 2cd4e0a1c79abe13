// RenumberTable: the logic of the renumbering dialog. One row per number of the plan (row of code c:
// its current number, renumbered for display, and the position it should have, named by the
// position's default number), the rule for what a cell may hold while the installer types, and the
// application of the whole table to the image.
//
// QtCore only; the dialog's grid shows and edits these rows.
#pragma once

#include "config/PabxConfig.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace rudavi {

class RenumberTable {
public:
    static constexpr int kRows = PabxConfig::kCodeCount;

    // `reference` is the position list ("---" first, then the default numbers of the positions).
    RenumberTable(const PabxConfig& config, QStringList reference);

    // Whether `text` may stand in a position cell: empty, or a prefix that can still become a
    // position ("9", "2", "3", "2x", "3x"), or a listed position; a text beginning with '-' means
    // "no position".
    static bool IsAcceptableNumberText(const QString& text, const QStringList& reference);
    bool IsAcceptableNumberText(const QString& text) const {
        return IsAcceptableNumberText(text, reference_);
    }

    const QString& CurrentText(int code) const { return current_[code]; }
    const QString& NewText(int code) const { return proposed_[code]; }

    // Editing a cell: BeginEdit remembers the cell's text; EditText checks each change and returns the
    // text the cell is left with (the previous text when the change is refused, "---" for a text
    // beginning with '-'). An accepted text is taken away from every other row that proposes it.
    void BeginEdit(int code);
    QString EditText(int code, const QString& text);

    // Every row gets the position of the same rank in the position list ("---" past its end).
    void Restore();

    // Gives every number the position its row proposes. The trunk-group destinations are resolved to
    // the numbers they ring before the first row moves and repointed after the last, so that numbers
    // which exchange positions keep their trunk groups.
    void Apply(PabxConfig& config) const;

private:
    QStringList reference_;
    std::vector<QString> current_;
    std::vector<QString> proposed_;
    QString editStart_;
};

} // namespace rudavi
