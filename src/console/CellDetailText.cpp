/*
 * Turns the exchange's reply about one monitoring cell into the text of the cell detail popup.
 * `MakeCellDetailRequest` builds the cell's header line and the prefix its items start with; slots
 * below the extension count are extensions, the rest trunks. `DecodeCellDetails` accepts a reply
 * only for the requested slot and feeds the bytes after it to `ReplyText` one tagged item at a
 * time, stopping at the first unknown or incomplete one. Party bytes below the extension count are
 * extensions, the next trunk-count values trunks, higher values groups, and 249..255 special
 * cases. External-number items are slotted in after the earliest trunk label still waiting for
 * one, and `Finish` closes the text with ".".
 */
#include "console/CellDetailText.h"

#include "config/PabxConfig.h"
#include "link/StateTables.h"

#include <vector>

namespace rudavi {

// lang-texts: RClick 0..12, RClick 14..31

namespace {

// Special destination bytes of the exchange's reply.
constexpr int kPartyOperatorLine = 249;
constexpr int kPartyIntercept = 250;
constexpr int kPartyIdleOrRecall = 251;
constexpr int kPartyBusyTone = 252;
constexpr int kPartyTone = 253;
constexpr int kPartyDialTone = 254;
constexpr int kPartyNone = 255;

// The trunk state in which a trunk with nobody on it is shown apart (event 22), and the state of an
// extension or a trunk whose party 251 reads as a recall (events 13 and 14).
constexpr uint32_t kTrunkStateEvent22Shown = 20;
constexpr uint32_t kStateRecall = 14;

// Tags of the reply's items.
enum Tag : int {
    kTagConversation = 216,
    kTagConference = 217,
    kTagWaiting = 218,
    kTagParked = 219,
    kTagDialling = 220,
    kTagGroupCall = 221,
    kTagRinging = 222,
    kTagLocked = 223,
    kTagAbsent = 224,
    kTagParkedToo = 225,
    kTagCapture = 226,
    kTagSilent2 = 227,
    kTagSilent1 = 228,
    kTagConsulting = 229,
    kTagExternalNumber = 230,
};

constexpr int kExternalNumberBytes = 11;
constexpr int kDiallingBytes = 12;

// Builds one reply's text, keeping where each trunk label ends.
class ReplyText {
public:
    ReplyText(const CellDetailSources& sources, const CellDetailRequest& request)
        : s_(sources), r_(request), e_(sources.config.ExtensionCount()), t_(sources.config.TrunkCount()) {
        text_ = request.header;
        // The header ends with "\r\n", which this end leaves out: an 11-character header gives 9.
        headerEnd_ = int(request.header.size()) - 2;
        // A trunk cell's header is its trunk label: its end is the first place for an external number.
        if (request.isTrunkCell) trunkLabelEnds_.push_back(int(request.header.size()) - 2);
    }

    // Decodes one item at the front of `data`; the bytes it takes, 0 when it is unknown or incomplete.
    int Item(const QByteArray& data, bool first) {
        const int size = int(data.size());
        // Bytes are read as 0..255 so that tags and special party values compare as unsigned.
        const auto at = [&](int i) { return int(uint8_t(data[i])); };
        const int tag = at(0);
        const int needed = ItemLength(data);
        // An unknown tag or a short tail returns before the ", " separator, so a partial item
        // leaves the text unchanged.
        if (needed == 0 || needed > size) return 0;
        if (!first) text_ += QStringLiteral(", ");
        const QString& p = r_.prefix;
        switch (tag) {
        case kTagConversation: {
            PartyA(at(1));
            const int b = at(2);
            if (b == kPartyNone) break;
            // Example with 32 extensions and 8 trunks: b 35 is trunk 4 and b 45 a group. A group
            // or a special value other than 251 adds no label, only text 4.
            if (b < e_) {
                Add(QStringLiteral(" ") + K(3) + QStringLiteral(" "));
                ExtensionLabel(b);
            } else if (b < e_ + t_) {
                Add(QStringLiteral(" ") + K(3) + QStringLiteral(" "));
                TrunkLabel(b);
            } else if (b == kPartyIdleOrRecall) {
                Add(QStringLiteral(" ") + K(27) + QStringLiteral(" "));
            }
            Add(QStringLiteral(" ") + K(4));
            break;
        }
        case kTagConference: {
            Add(p + K(5) + QStringLiteral(" "));
            ExtensionLabel(at(1));
            const int b = at(2);
            if (b == kPartyNone) break;
            Own(b);
            Add(QStringLiteral(" ") + K(3) + QStringLiteral(" "));
            if (b < e_)
                ExtensionLabel(b);
            else
                TrunkLabel(b);
            Add(QStringLiteral(" ") + K(4));
            break;
        }
        case kTagWaiting: {
            const int a = at(1);
            if (a < e_ + t_) {
                Add(p + K(6) + QStringLiteral(" "));
                Label(a);
            } else if (a == kPartyTone) {
                Add(p + K(20));
            } else if (a == kPartyNone) {
                Add(p + K(6) + QStringLiteral(" ") + K(21));
            } else if (a == kPartyIdleOrRecall) {
                Add(p + K(28));
            }
            break;
        }
        case kTagParked:
        case kTagParkedToo:
            Add(p + K(7) + QStringLiteral(" "));
            // A second byte of 1 shows the first byte as a plain number after text 31. Otherwise
            // the first byte is an extension, not checked against the own station.
            if (at(2) == 1)
                Add(K(31) + QStringLiteral(" ") + QString::number(at(1)));
            else
                ExtensionLabel(at(1), false);
            break;
        case kTagDialling: {
            if (first) Add(p);
            const int a = at(1);
            Add(K(8) + QStringLiteral(" "));
            if (a < e_) {
                ExtensionLabel(a, false);
            } else if (a == kPartyNone) {
                // Fixed 20 positions: the low nibble of byte i fills position i and its high
                // nibble position 10 + i. Spaces are kept, unlike in `ExternalNumber`.
                QString digits(20, QLatin1Char(' '));
                for (int i = 0; i < 10; ++i) {
                    digits[i] = PabxConfig::NibbleToDigit(at(2 + i) & 0x0F);
                    digits[10 + i] = PabxConfig::NibbleToDigit(at(2 + i) >> 4);
                }
                Add(digits);
            } else {
                GroupLabel(a);
            }
            break;
        }
        case kTagGroupCall: {
            const int a = at(1);
            Add(p + K(9) + QStringLiteral(" "));
            if (a < e_)
                ExtensionLabel(a, false);
            else
                GroupLabel(a);
            break;
        }
        case kTagRinging: {
            const int a = at(1);
            if (a < e_ + t_) {
                Add(p + K(2) + QStringLiteral(" "));
                Label(a);
            } else if (a == kPartyDialTone) {
                Add(p + K(19));
            } else if (a == kPartyIntercept) {
                Add(p + K(16));
            } else if (a == kPartyIdleOrRecall) {
                // For an extension cell `slot - e_` is negative, so `TrunkState` gives 0 and text
                // 15 is chosen.
                Add(p + K(TrunkState(r_.slot - e_) == kStateRecall ? 29 : 15));
            } else {
                Add(p + K(30));
            }
            break;
        }
        case kTagLocked:
            Add(p + K(10));
            break;
        case kTagAbsent:
            Add(p + K(11));
            break;
        case kTagCapture:
            if (at(1) < e_) {
                Add(p + K(12) + QStringLiteral(" "));
                ExtensionLabel(at(1));
            }
            break;
        case kTagSilent2:
        case kTagSilent1:
            break;
        case kTagConsulting:
            Add(p + K(5) + QStringLiteral(" "));
            ExtensionLabel(at(1));
            break;
        case kTagExternalNumber:
            ExternalNumber(data, first);
            break;
        }
        return needed;
    }

    bool OwnStationInvolved() const { return own_; }
    // Characters of the header line now (an external number can have joined it).
    int HeaderLength() const { return headerEnd_; }
    void SetOwnStationInvolved() { own_ = true; }

    // The closing: a trunk cell with nothing to say is idle (or shown apart), then ".".
    QString Finish() {
        // Text still ending in "\r\n" means no item added anything. An external number inserted at
        // the header's end goes before "\r\n", so it does not hide this.
        if (text_.endsWith(QStringLiteral("\r\n")) && r_.isTrunkCell)
            text_ += r_.prefix + K(TrunkState(r_.slot - e_) == kTrunkStateEvent22Shown ? 26 : 14);
        text_ += QLatin1Char('.');
        return text_;
    }

private:
    int ItemLength(const QByteArray& data) const {
        switch (uint8_t(data[0])) {
        case kTagLocked:
        case kTagAbsent:
        case kTagSilent1:
            return 1;
        case kTagWaiting:
        case kTagGroupCall:
        case kTagRinging:
        case kTagCapture:
        case kTagSilent2:
        case kTagConsulting:
            return 2;
        case kTagConversation:
        case kTagConference:
        case kTagParked:
        case kTagParkedToo:
            return 3;
        case kTagDialling:
            // The dialled digits follow only when the party is no extension or group.
            if (data.size() < 2) return 2;
            // Tag 220 with party 255 takes 12 bytes: tag, party and ten digit bytes. Any other
            // party takes 2. With only the tag present, 2 is returned and `Item` then sees it as
            // incomplete.
            return uint8_t(data[1]) == kPartyNone ? kDiallingBytes : 2;
        case kTagExternalNumber:
            return kExternalNumberBytes;
        default:
            return 0;
        }
    }

    QString K(int n) const { return s_.text(n); }
    void Add(const QString& part) { text_ += part; }
    void Own(int b) {
        // Only extension parties can be the own station; a trunk or group byte equal to
        // `ownStation` does not count.
        if (b < e_ && b == s_.ownStation) own_ = true;
    }

    void ExtensionLabel(int b, bool checkOwn = true) {
        if (checkOwn) Own(b);
        Add(K(kRClickExtension) + QStringLiteral(" ") + s_.config.ExtensionNumberText(b));
    }
    void TrunkLabel(int b) {
        // Trunks count from 1: b = e_ is trunk 1. The label's end is kept for a later external
        // number.
        Add(K(kRClickTrunk) + QStringLiteral(" ") + QString::number(b - e_ + 1));
        trunkLabelEnds_.push_back(int(text_.size()));
    }
    // Groups count from 0: b = e_ + t_ is group 0.
    void GroupLabel(int b) { Add(K(kRClickGroup) + QStringLiteral(" ") + QString::number(b - e_ - t_)); }
    // An extension (own station checked) or a trunk.
    void Label(int b) {
        if (b < e_)
            ExtensionLabel(b);
        else
            TrunkLabel(b);
    }

    uint32_t TrunkState(int trunk) const {
        // A negative index from an extension cell, a trunk past the count or a short table reads
        // as state 0.
        if (trunk < 0 || trunk >= t_ || trunk >= int(s_.tables.TrunkStateTable.size())) return 0;
        return s_.tables.TrunkStateTable[size_t(trunk)];
    }
    // The cell's extension entry; a slot with no number code reads as state 0, flags 0.
    ExtensionState CellExtension() const {
        const int code = s_.config.ExtensionCode(r_.slot);
        // `ExtensionCode` may give a value outside the table, which reads as the default state.
        if (code < 0 || code >= int(s_.tables.ExtensionStateTable.size())) return {};
        return s_.tables.ExtensionStateTable[size_t(code)];
    }

    // The first party of a conversation: who the cell is with, or what it hears.
    void PartyA(int a) {
        const QString& p = r_.prefix;
        if (a < e_ + t_) {
            Add(p + K(2) + QStringLiteral(" "));
            Label(a);
            return;
        }
        switch (a) {
        case kPartyIntercept:
            Add(p + K(16));
            return;
        case kPartyIdleOrRecall: {
            const uint32_t state = r_.isTrunkCell ? TrunkState(r_.slot - e_) : CellExtension().state;
            Add(p + K(state == kStateRecall ? 29 : 15));
            return;
        }
        case kPartyBusyTone:
            Add(p + K(17));
            return;
        case kPartyTone:
            Add(p + K(18));
            return;
        case kPartyDialTone:
            Add(p + K(19));
            return;
        case kPartyOperatorLine:
            Add(p + K(25));
            return;
        case kPartyNone:
            if (r_.isTrunkCell) {
                Add(p + K(TrunkState(r_.slot - e_) == kTrunkStateEvent22Shown ? 26 : 14));
            } else {
                const uint16_t flags = CellExtension().flags;
                // When several flags are set, absent wins over event 10, and event 10 over locked.
                if (flags & kExtFlagAbsent)
                    Add(p + K(23));
                else if (flags & kExtFlagEvent10)
                    Add(p + K(20));
                else if (flags & kExtFlagLocked)
                    Add(p + K(24));
                else
                    Add(p + K(14));
            }
            return;
        default:
            Add(p + K(30));
        }
    }

    // " (digits)" with the phone-book name of a trunk's caller, after the first trunk label.
    void ExternalNumber(const QByteArray& data, bool first) {
        QString digits;
        // All ten low nibbles come first, then all ten high nibbles. Digits that come out as a
        // space are dropped, so the number has no gaps.
        for (int i = 0; i < 10; ++i) {
            const int byte = uint8_t(data[1 + i]);
            const QChar low = PabxConfig::NibbleToDigit(byte & 0x0F);
            if (low != QLatin1Char(' ')) digits += low;
        }
        for (int i = 0; i < 10; ++i) {
            const int byte = uint8_t(data[1 + i]);
            const QChar high = PabxConfig::NibbleToDigit(byte >> 4);
            if (high != QLatin1Char(' ')) digits += high;
        }
        QString item = QStringLiteral(" (") + digits + QLatin1Char(')');
        // The phone-book name is looked up only for trunk cells, and only when a lookup is given.
        if (r_.isTrunkCell && s_.externalName) {
            const QString name = s_.externalName(digits);
            if (!name.isEmpty()) item += QStringLiteral(" [") + name + QLatin1Char(']');
        }
        // The number belongs to a trunk label, not to the list of items.
        if (!first) text_.chop(2);
        // With no trunk label waiting, the number simply follows the last item.
        if (trunkLabelEnds_.empty()) {
            text_ += item;
            return;
        }
        const int at = trunkLabelEnds_.front();
        trunkLabelEnds_.erase(trunkLabelEnds_.begin());
        // Later positions move by the inserted length. Example: header end 9 and label end 9 with
        // " (123)" (6 characters) inserted at 9 give header end 15. The `>=` lets the number join
        // the header line.
        text_.insert(at, item);
        for (int& end : trunkLabelEnds_)
            if (end >= at) end += int(item.size());
        if (headerEnd_ >= at) headerEnd_ += int(item.size());
    }

    const CellDetailSources& s_;
    const CellDetailRequest& r_;
    const int e_;
    const int t_;
    QString text_;
    // Where each trunk label not yet followed by its number ends, in order.
    std::vector<int> trunkLabelEnds_;
    int headerEnd_ = 0;
    bool own_ = false;
};

} // namespace

CellDetailRequest MakeCellDetailRequest(const CellDetailSources& sources, uint8_t slot,
                                        const std::function<QString(const QString&)>& internalName) {
    CellDetailRequest request;
    request.slot = slot;
    const int e = sources.config.ExtensionCount();
    // With 32 extensions, slot 33 is a trunk cell headed "trunk 2" in the language's words.
    request.isTrunkCell = slot >= e;
    if (!request.isTrunkCell) {
        const QString number = sources.config.ExtensionNumberText(slot);
        request.header = sources.text(kRClickExtension) + QStringLiteral(" ") + number;
        const QString name = internalName ? internalName(number) : QString();
        if (!name.isEmpty()) request.header += QStringLiteral(" [") + name + QLatin1Char(']');
        request.prefix = sources.text(kRClickExtension) + QStringLiteral(" ");
    } else {
        request.header = sources.text(kRClickTrunk) + QStringLiteral(" ") + QString::number(slot - e + 1);
        request.prefix = sources.text(kRClickTrunk) + QStringLiteral(" ");
    }
    request.header += QStringLiteral("\r\n");
    return request;
}

std::optional<CellDetailReply> DecodeCellDetails(const CellDetailSources& sources,
                                                 const CellDetailRequest& request, const QByteArray& data) {
    // An empty reply or one for another slot gives nothing, so a reply that does not match the
    // popup's request is dropped.
    if (data.isEmpty() || uint8_t(data[0]) != request.slot) return std::nullopt;
    ReplyText text(sources, request);
    // The cell itself being the own station counts as involvement even when no item names it.
    if (int(uint8_t(data[0])) == sources.ownStation) text.SetOwnStationInvolved();
    QByteArray rest = data.mid(1);
    bool first = true;
    while (!rest.isEmpty()) {
        const int taken = text.Item(rest, first);
        // Decoding stops at the first unknown or incomplete item. The text built so far is kept
        // and the remaining bytes are ignored.
        if (taken == 0) break;
        rest.remove(0, taken);
        first = false;
    }
    CellDetailReply reply;
    reply.text = text.Finish();
    reply.headerLength = text.HeaderLength();
    reply.ownStationInvolved = text.OwnStationInvolved();
    return reply;
}

} // namespace rudavi
