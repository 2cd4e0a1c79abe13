/*
 * Converts stored DDR numbers to and from the direct-dial table's cell text and lists the table's
 * rows. CellValueOnOk keeps a stored number whose cell text is unchanged, so a longer number cut
 * for display is not rewritten. DdrRows keys the slots by number code.
 */
#include "editors/DdrTable.h"

#include <map>

namespace rudavi::ddr_table {

QString FormatDdrCell(uint16_t value, int digits) {
    if (value == kNoDdr) return {};
    // A stored number longer than the interface dials shows its last digits (CellValueOnOk keeps it).
    return (QStringLiteral("0000") + QString::number(value)).right(digits);
}

uint16_t ParseDdrCell(const QString& text) {
    if (text.isEmpty()) return kNoDdr;
    return static_cast<uint16_t>(text.toUInt());
}

uint16_t CellValueOnOk(const QString& text, const QString& loadedText, uint16_t stored) {
    return text == loadedText ? stored : ParseDdrCell(text);
}

bool CellTextAllowed(const QString& text, int digits) {
    if (text.size() > digits) return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

std::vector<Row> DdrRows(const PabxConfig& config) {
    std::map<uint8_t, int> slotOfCode;
    for (int e = 0; e < config.ExtensionCount(); ++e) {
        const uint8_t code = config.ExtensionCode(e);
        if (code != 255) slotOfCode[code] = e;
    }
    std::vector<Row> rows;
    rows.reserve(slotOfCode.size());
    for (const auto& [code, slot] : slotOfCode) rows.push_back({code, slot});
    return rows;
}

} // namespace rudavi::ddr_table
