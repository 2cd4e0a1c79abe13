// CellDetailText: the text of the cell detail popup - the bold header line that names the monitoring
// cell the operator right-clicked, and the reply to command 29 (command 30) decoded into one line of
// who the cell is talking to, calling, holding, parked with, and so on.
//
// The reply is the cell's destination byte followed by tagged items 216..230, each of a fixed length
// (tag 220 is 2 or 12 bytes). A destination byte names extension slot b when b < E, trunk b - E when
// E <= b < E + T, and a group above that; 249..255 are special parties (idle, the operator, a busy
// tone...). The texts come from the language section RClick; the names from the phone book.
//
// An external number (tag 230) follows the first trunk label: the positions where trunk labels end are
// kept while the text is built, so a name that happens to hold any particular character cannot move it.
//
// QtCore only; no state of its own beyond one request. User-interface thread, called from inside the
// byte-receive path: nothing here opens a box or throws.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace rudavi {

class PabxConfig;
struct StateTables;

// RClick texts used by number. The popup's texts are keys 0..31 of that section.
inline constexpr int kRClickExtension = 0;
inline constexpr int kRClickTrunk = 1;
inline constexpr int kRClickGroup = 22;

// What the decoder reads of the rest of the program while it builds one text.
struct CellDetailSources {
    const PabxConfig& config;
    const StateTables& tables;
    // The station's own address on the exchange's bus (-1: no link).
    int ownStation = -1;
    // RClick text n.
    std::function<QString(int n)> text;
    // The phone book's name of an external number (empty when none or unreadable).
    std::function<QString(const QString& number)> externalName;
};

// The cell asked about and its header line.
struct CellDetailRequest {
    uint8_t slot = 0;
    bool isTrunkCell = false;
    // RClick 0 or 1 and a blank: opens most item texts.
    QString prefix;
    // The first line, ending with "\r\n".
    QString header;
};

// The request for `slot`: an extension cell is headed by its number and its phone-book name
// (`internalName` of the number text, empty for none), a trunk cell by its trunk label.
CellDetailRequest MakeCellDetailRequest(const CellDetailSources& sources, uint8_t slot,
                                        const std::function<QString(const QString&)>& internalName);

struct CellDetailReply {
    // The whole popup text: the header line, the items and the closing ".".
    QString text;
    // Characters of the header line without its "\r\n" (set in bold).
    int headerLength = 0;
    // The station's own extension takes part (the popup is then shown on any station).
    bool ownStationInvolved = false;
};

// The command-30 reply `data` for `request`; nothing for an empty reply or one about another cell.
// Items are decoded while all their bytes are there; an unknown tag ends the decoding.
std::optional<CellDetailReply> DecodeCellDetails(const CellDetailSources& sources,
                                                 const CellDetailRequest& request, const QByteArray& data);

} // namespace rudavi
