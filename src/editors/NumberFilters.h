// The text filters of the editors' number fields. Each cleans a field's text on every change and says
// where the caret goes, so that a typed character that is not allowed simply does not appear and the
// caret stays where the user was typing. QtCore only; NumberFieldFilter applies one to a line edit.
#pragma once

#include <QString>

namespace rudavi {

enum class NumberFilter {
    Digits,       // a number
    DigitsOrNone, // a number, or "-" for none
    DialDigits,   // an external number: digits, '*' and '#'
    StarOrHash,   // one '*' or '#': the last one typed replaces the field
};

struct FilteredText {
    QString text;
    int caret;
};

// The text cleaned by the filter, and the caret moved back by the characters removed before it.
FilteredText ApplyNumberFilter(NumberFilter filter, const QString& text, int caret);

// A number field means "none" when it is empty or begins with '-': stored as 255.
bool IsNoneText(const QString& text);
// The byte a number field stores: 255 for none, else its number (255 too when it is no number).
int NumberOrNone(const QString& text);
// The number a field's text names (blanks around it ignored), `otherwise` when it names none.
int NumberOf(const QString& text, int otherwise = -1);

} // namespace rudavi
