// The fixed-width pieces of the configuration report. The report is read in a fixed-pitch font, so
// every width, centring and cut counts characters as the reader sees them (a letter with its accent is
// one character, however many bytes its UTF-8 form takes), never bytes. QtCore only.
#pragma once

#include <QString>

namespace rudavi {

// The number of characters the text shows (user-perceived characters: an accented letter, written
// composed or as a letter and a combining accent, counts once).
int ReportTextWidth(const QString& text);
// The first `count` characters of the text (all of it when shorter); never splits a character.
QString ReportTextLeft(const QString& text, int count);

// The form of one value in a table: a text of fewer than 6 characters is centred in a field of 6, the
// odd blank going behind it; a longer text stays whole (a value is never cut, it pushes the rest of its
// row to the right). One blank follows every cell, so a cell is normally 7 characters wide.
QString ReportCell(const QString& value);

} // namespace rudavi
