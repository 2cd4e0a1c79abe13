/*
 * Decides which characters each number filter lets through, cleans a field's text while tracking
 * the caret, and converts a field's text into the number or none byte it stores.
 */
#include "editors/NumberFilters.h"

#include <algorithm>

namespace rudavi {

namespace {

bool Allowed(NumberFilter filter, QChar c) {
    switch (filter) {
    case NumberFilter::Digits:
        return c.isDigit();
    case NumberFilter::DigitsOrNone:
        return c.isDigit() || c == u'-';
    case NumberFilter::DialDigits:
        return c.isDigit() || c == u'*' || c == u'#';
    case NumberFilter::StarOrHash:
        return c == u'*' || c == u'#';
    }
    return false;
}

} // namespace

FilteredText ApplyNumberFilter(NumberFilter filter, const QString& text, int caret) {
    if (filter == NumberFilter::StarOrHash) {
        // The character just typed stands before the caret; otherwise the last one in the field.
        for (int i = std::min<int>(caret, text.size()) - 1; i >= 0; --i)
            if (Allowed(filter, text[i])) return {QString(text[i]), 1};
        // Reached when nothing allowed stands before the caret, as with the caret at 0.
        for (int i = text.size() - 1; i >= 0; --i)
            if (Allowed(filter, text[i])) return {QString(text[i]), 1};
        return {QString(), 0};
    }
    FilteredText out{QString(), 0};
    for (int i = 0; i < text.size(); ++i) {
        // isDigit also accepts decimal digits of other scripts; the printable-ASCII test keeps
        // those out.
        if (!Allowed(filter, text[i]) || !text[i].isPrint() || text[i].unicode() > 127) continue;
        out.text += text[i];
        // Only characters kept before the caret move it: "1a2" with the caret at 3 gives "12" with
        // the caret at 2.
        if (i < caret) ++out.caret;
    }
    return out;
}

bool IsNoneText(const QString& text) {
    return text.isEmpty() || text.startsWith(u'-');
}

int NumberOrNone(const QString& text) {
    // "-5" begins with '-', so it is none (255), not a negative number.
    if (IsNoneText(text)) return 255;
    bool ok = false;
    const int n = text.toInt(&ok, 10);
    // A number above 255, such as 300, is stored as none too.
    return ok && n >= 0 && n <= 255 ? n : 255;
}

int NumberOf(const QString& text, int otherwise) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : otherwise;
}

} // namespace rudavi
