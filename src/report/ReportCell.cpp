/*
 * Measures and cuts report text by user-perceived characters (pure ASCII by code units, anything
 * else by grapheme boundaries), and ReportCell uses that width to centre a value in a
 * six-character field followed by one blank.
 */
#include "report/ReportCell.h"

#include <QTextBoundaryFinder>

namespace rudavi {

namespace {

constexpr int kCellWidth = 6;

bool IsAscii(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x80) return false;
    return true;
}

} // namespace

int ReportTextWidth(const QString& text) {
    // Most report text is plain ASCII, where every code unit is one character.
    if (IsAscii(text)) return static_cast<int>(text.size());
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0) ++count;
    return count;
}

QString ReportTextLeft(const QString& text, int count) {
    if (count <= 0) return {};
    if (IsAscii(text)) return text.left(count);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        // The text ran out of characters before `count`, so all of it is returned.
        if (next < 0) return text;
        end = next;
    }
    return text.left(end);
}

QString ReportCell(const QString& value) {
    const int width = ReportTextWidth(value);
    if (width >= kCellWidth) return value + u' ';
    // Width 3: front (6 - 3) / 2 = 1, behind 2, so the cell is 1 + 3 + 3 = 7 characters.
    const int front = (kCellWidth - width) / 2;
    const int behind = kCellWidth - width - front;
    return QString(front, u' ') + value + QString(behind + 1, u' ');
}

} // namespace rudavi
