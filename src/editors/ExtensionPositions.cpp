/*
 * Computes the extension position layout from the board slots, builds the editor's lists from it,
 * answers per-position capability queries, and moves number codes between positions.
 * LayoutPositions is recomputed from the image on every call, including each KindOf lookup, so it
 * follows the current boards. ChangeExtensionNumber collects the trunk-group destinations that
 * ring a code, moves the code with MoveExtensionNumber, and then points those destinations at the
 * new position.
 */
#include "editors/ExtensionPositions.h"

#include <utility>

namespace rudavi {

PositionLayout LayoutPositions(const PabxConfig& config) {
    PositionLayout layout;
    int p = 0;
    // add grows `kind` with None, so gap positions that are never passed to add stay None. It
    // appends positions to `order` in the order they are added.
    auto add = [&layout](int first, int count, PositionKind kind) {
        if (static_cast<int>(layout.kind.size()) < first + count)
            layout.kind.resize(first + count, PositionKind::None);
        for (int i = first; i < first + count; ++i) {
            layout.order.push_back(i);
            layout.kind[i] = kind;
        }
    };
    const int slotCount = config.BoardSlotCount();
    for (int s = 0; s < slotCount; ++s) {
        switch (config.BoardType(s)) {
        case kBoardTwelveExtensions:
            add(p, 12, PositionKind::Plain);
            p += 12;
            break;
        case kBoardEightExtensions:
            add(p, 8, PositionKind::Plain);
            p += 8;
            break;
        // Example: a 16-extension board at p 12 gives FirstHalf 12..19 and SecondHalf 28..35. The
        // next p is 36 when the following slot is an 8- or 12-extension board or the limit flag is
        // set; otherwise it is 20, which puts the next board in the gap.
        case kBoardSixteenExtensions: {
            add(p, 8, PositionKind::FirstHalf);
            add(p + 16, 8, PositionKind::SecondHalf);
            // The last slot has no following board. kNone matches neither extension board type, so
            // there the limit flag alone decides.
            const uint8_t next = s + 1 < slotCount ? config.BoardType(s + 1) : PabxConfig::kNone;
            const bool nextStartsAfter = config.Limits().sixteenBoardTakesNextSlot ||
                                         next == kBoardEightExtensions || next == kBoardTwelveExtensions;
            p += nextStartsAfter ? 24 : 8;
            break;
        }
        default:
            break;
        }
    }
    return layout;
}

QString PositionText(int position) {
    // For example, 0 gives "9", 1 gives "200" and 200 gives "399".
    return position == 0 ? QStringLiteral("9") : QString::number(position + 199);
}

QStringList PositionList(const PabxConfig& config) {
    QStringList list{QStringLiteral("---")};
    const int count = config.ExtensionCount();
    if (IsModel72(config.Model())) {
        for (int e = 0; e < count; ++e) list << PositionText(e);
        return list;
    }
    for (const int e : LayoutPositions(config).order)
        if (e < count) list << PositionText(e);
    return list;
}

QStringList NumberList(const PabxConfig& config) {
    QStringList list;
    for (int c = 0; c < PabxConfig::kCodeCount; ++c) list << config.CodeToNumberText(c, true);
    return list;
}

namespace {

PositionKind KindOf(const PabxConfig& config, int e) {
    const PositionLayout layout = LayoutPositions(config);
    return e >= 0 && e < static_cast<int>(layout.kind.size()) ? layout.kind[e] : PositionKind::None;
}

} // namespace

bool PositionSupportsCallerId(const PabxConfig& config, int e) {
    if (IsModel72(config.Model())) return true;
    if (e < 0 || e >= config.ExtensionCount()) return false;
    // Positions below fixedMainBoardLines lie on the fixed main board and are answered without
    // consulting the layout.
    if (e < config.Limits().fixedMainBoardLines) return true;
    const PositionKind kind = KindOf(config, e);
    return kind == PositionKind::Plain || kind == PositionKind::SecondHalf;
}

bool PositionOnSixteenExtensionBoard(const PabxConfig& config, int e) {
    if (IsModel72(config.Model())) return false;
    if (e < 0 || e >= config.ExtensionCount()) return false;
    // The fixed main-board positions never count as being on a 16-extension board, whatever the
    // layout says.
    if (e < config.Limits().fixedMainBoardLines) return false;
    const PositionKind kind = KindOf(config, e);
    return kind == PositionKind::FirstHalf || kind == PositionKind::SecondHalf;
}

// `which` follows the kTrunkGroupDestinations order; any other value reads as kNone.
uint8_t TrunkGroupDestination(const PabxConfig& config, int group, int which) {
    switch (which) {
    case 0:
        return config.GetTrunkGroupDayAttendant(group);
    case 1:
        return config.GetTrunkGroupNightAttendant(group);
    case 2:
        return config.GetTrunkGroupDayAlternate(group, 0);
    case 3:
        return config.GetTrunkGroupDayAlternate(group, 1);
    case 4:
        return config.GetTrunkGroupNightAlternate(group);
    default:
        return PabxConfig::kNone;
    }
}

void SetTrunkGroupDestination(PabxConfig& config, int group, int which, int value) {
    switch (which) {
    case 0:
        config.SetTrunkGroupDayAttendant(group, value);
        break;
    case 1:
        config.SetTrunkGroupNightAttendant(group, value);
        break;
    case 2:
        config.SetTrunkGroupDayAlternate(group, 0, value);
        break;
    case 3:
        config.SetTrunkGroupDayAlternate(group, 1, value);
        break;
    case 4:
        config.SetTrunkGroupNightAlternate(group, value);
        break;
    default:
        break;
    }
}

namespace {

// The number a destination rings, as the code its text names (255 for a group, a trunk or nothing).
uint8_t DestinationCodeOf(const PabxConfig& config, int group, int which) {
    QString text;
    switch (which) {
    case 0:
        text = config.GetTrunkGroupDayAttendantText(group);
        break;
    case 1:
        text = config.GetTrunkGroupNightAttendantText(group);
        break;
    case 2:
        text = config.GetTrunkGroupDayAlternateText(group, 0);
        break;
    case 3:
        text = config.GetTrunkGroupDayAlternateText(group, 1);
        break;
    case 4:
        text = config.GetTrunkGroupNightAlternateText(group);
        break;
    default:
        return PabxConfig::kNone;
    }
    return config.NumberTextToCode(text, true);
}

} // namespace

uint8_t TrunkGroupDestinationCode(const PabxConfig& config, int group, int which) {
    return DestinationCodeOf(config, group, which);
}

uint8_t MoveExtensionNumber(PabxConfig& config, uint8_t code, int offset, const QString& positionText) {
    // A code at or past kCodeCount, such as 255 for "no number", changes nothing and returns
    // kNone.
    if (code >= PabxConfig::kCodeCount) return PabxConfig::kNone;
    uint8_t p = PabxConfig::kNone;
    const QString trimmed = positionText.trimmed();
    // The text is read as a default number and then shifted by offset. For example, "205" is code
    // 6. A text starting with '-' is the "---" item and leaves p at kNone.
    if (!trimmed.isEmpty() && !trimmed.startsWith(u'-')) {
        const uint8_t position = config.NumberTextToCode(trimmed, false);
        if (position != PabxConfig::kNone) p = static_cast<uint8_t>(position + offset);
    }
    // A position at or beyond the extension count becomes kNone, which takes the number away.
    if (p >= config.ExtensionCount()) p = PabxConfig::kNone;

    // An image may carry the number on more than one slot: only the new position keeps it.
    if (p != PabxConfig::kNone)
        for (int e = 0; e < layout::kExtensionMax; ++e)
            if (e != p && config.ExtensionCode(e) == code) config.ClearExtensionCode(e);

    // This is also called with kNone, so taking a number away goes through SetExtensionCode as
    // well.
    config.SetExtensionCode(code, p);
    return p;
}

bool ChangeExtensionNumber(PabxConfig& config, uint8_t code, int offset, const QString& positionText) {
    // Code 255 is "no number": every destination that rings no extension would otherwise match it.
    if (code >= PabxConfig::kCodeCount) return true;
    // The destinations that ring the number are found before it moves, then follow it.
    std::vector<std::pair<int, int>> following;
    // Matching uses the code that the destination's text names, not the stored destination value.
    for (int t = 0; t < config.TrunkGroupCount(); ++t)
        for (int which = 0; which < kTrunkGroupDestinations; ++which)
            if (DestinationCodeOf(config, t, which) == code) following.emplace_back(t, which);
    const uint8_t p = MoveExtensionNumber(config, code, offset, positionText);
    // Each collected destination is rewritten with the new position p, or with kNone when the
    // number was taken away.
    for (const auto& [t, which] : following) SetTrunkGroupDestination(config, t, which, p);
    return true;
}

} // namespace rudavi
