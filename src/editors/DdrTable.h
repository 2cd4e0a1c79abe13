// DdrTable: the direct-dial (DDR) numbers of the extensions as the direct-dial table shows them. A call
// that arrives on an E1 base carries the last 3 or 4 digits the caller dialled (the interface's DDR digit
// count); the exchange looks them up in the base's DDR array and rings that extension. The numbers belong
// to the extension number, not to its slot: PabxConfig keeps them by number code in DdrMap() and writes
// the four arrays from it. QtCore only.
#pragma once

#include "config/PabxConfig.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace rudavi::ddr_table {

constexpr uint16_t kNoDdr = 0xFFFF;
// Columns of the numbers: interface 0 base 0, interface 0 base 1, interface 1 base 0, interface 1 base 1
// (the order of DdrMap()'s values).
constexpr int kNumberColumns = 4;

// A cell's text: empty for no number, else the value's last `digits` decimal digits, zero-padded.
QString FormatDdrCell(uint16_t value, int digits);
// A cell's value: kNoDdr for the empty text, else its decimal value.
uint16_t ParseDdrCell(const QString& text);
// What Ok stores for a cell loaded with `loadedText` from the stored `stored`: the stored number while
// the cell still shows what it was loaded with, else the cell's value. A number stored with more digits
// than the interface dials now (4321 in a table of 3 digits, which the E1 dialog fixes for an
// interface whose channels form their own trunk group) shows only its last digits; an Ok that did not
// touch it must not cut it to them.
uint16_t CellValueOnOk(const QString& text, const QString& loadedText, uint16_t stored);
// Whether a cell may show `text` while it is typed: at most `digits` characters, digits only.
bool CellTextAllowed(const QString& text, int digits);

// One row per number code held by a slot, in code order; the slot is the last that holds the code.
struct Row {
    uint8_t code;
    int slot;
};
std::vector<Row> DdrRows(const PabxConfig& config);

} // namespace rudavi::ddr_table
