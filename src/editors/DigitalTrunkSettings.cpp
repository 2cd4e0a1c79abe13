/*
 * Translates between the E1 interfaces' stored bytes in PabxConfig and the per-interface Choices
 * that the digital trunk dialog edits. LoadChoices maps each stored byte to true, to false, or to
 * nullopt when it matches neither expected value. StoreChoices first refuses an own group that has
 * no group chosen, and only then writes. The first interface with a checked own group claims its
 * trunk range. Foreign trunks leave that group, and then the signalling, the own-group bits, the
 * claimed trunks, the variant bits and the remaining options are written in that order.
 */
#include "editors/DigitalTrunkSettings.h"

namespace rudavi::digital_trunks {

namespace {

// Reads a stored byte three ways: `yes` gives true, `no` gives false, and any other value gives
// nullopt so that the dialog shows neither button. For example, line signalling 1, checked with
// yes 0 and no 2, gives nullopt.
std::optional<bool> Is(uint8_t stored, uint8_t yes, uint8_t no) {
    if (stored == yes) return true;
    if (stored == no) return false;
    return std::nullopt;
}

uint8_t VariantFlag(const PabxConfig& config, int b, int k) {
    switch (k) {
    case 0:
        return config.GetDigitalTrunkVariantFlag1(b);
    case 1:
        return config.GetDigitalTrunkVariantFlag2(b);
    default:
        return config.GetDigitalTrunkVariantFlag3(b);
    }
}

void SetVariantFlag(PabxConfig& config, int b, int k, int v) {
    switch (k) {
    case 0:
        config.SetDigitalTrunkVariantFlag1(b, v);
        break;
    case 1:
        config.SetDigitalTrunkVariantFlag2(b, v);
        break;
    default:
        config.SetDigitalTrunkVariantFlag3(b, v);
        break;
    }
}

// Interface 0 owns its group only on a one-E1 board, interface 1 only on a two-E1 board.
bool OffersOwnGroup(int e1Count, int b) {
    return b == (e1Count == 2 ? 1 : 0);
}

} // namespace

// Interface 1's trunks start right after interface 0's. With 30 channels on interface 0 and 20 on
// interface 1, interface 0 is {0, 30} and interface 1 is {30, 20}.
TrunkRange InterfaceTrunks(const PabxConfig& config, int b) {
    const int ch0 = config.DigitalChannelCount(0);
    if (b == 0) return {0, ch0};
    return {ch0, config.DigitalChannelCount(1)};
}

int StoredOwnGroupChoice(const PabxConfig& config, int b) {
    bool isNumber = false;
    // toInt fails on empty or non-numeric text, which gives -1. A group of 10 or more also gives
    // -1, because the list holds only 0..9.
    const int group = config.GetDigitalTrunkGroupText(b).toInt(&isNumber);
    return isNumber && group >= 0 && group < kOwnGroupChoices ? group : -1;
}

Choices LoadChoices(const PabxConfig& config, int e1Count, bool variantMode) {
    Choices choices;
    choices.e1Count = e1Count == 2 ? 2 : 1;
    choices.variantMode = variantMode;
    for (int b = 0; b < kInterfaces; ++b) {
        InterfaceChoices& c = choices.interfaces[b];
        // Both interfaces are loaded; the second is shown and stored only with two E1.
        c.lineIncomingDigital = Is(config.GetDigitalTrunkLineSignalling(b, 1), kR2Digital, kR2Analogue);
        c.lineOutgoingDigital = Is(config.GetDigitalTrunkLineSignalling(b, 0), kR2Digital, kR2Analogue);
        c.registerIncomingMfc = Is(config.GetDigitalTrunkRegisterSignalling(b, 1), kMfc, kDtmf);
        c.registerOutgoingMfc = Is(config.GetDigitalTrunkRegisterSignalling(b, 0), kMfc, kDtmf);
        c.ownGroupOffered = OffersOwnGroup(choices.e1Count, b);
        c.ownGroup = c.ownGroupOffered && config.GetDigitalTrunkOwnGroup(b) != 0;
        c.group = c.ownGroup ? StoredOwnGroupChoice(config, b) : -1;
        if (variantMode)
            for (int k = 0; k < kVariantFlags; ++k) c.variant[k] = Is(VariantFlag(config, b, k), 1, 0);
        // An own group takes 3 DDR digits; interface 1's own group also always identifies the caller.
        c.digits = !c.ownGroup && config.GetDigitalTrunkDigitCount(b) == 4 ? 4 : 3;
        c.callerId =
            b == 1 && c.ownGroup ? std::optional<bool>(true) : Is(config.GetDigitalTrunkCallerId(b), 1, 0);
        c.ddr = Is(config.GetDigitalTrunkDdr(b), 1, 0);
    }
    return choices;
}

std::optional<int> OwnGroupWithoutGroup(const Choices& choices) {
    for (int b = 0; b < kInterfaces; ++b) {
        const InterfaceChoices& c = choices.interfaces[b];
        if (c.ownGroupOffered && c.ownGroup && c.group < 0) return b;
    }
    return std::nullopt;
}

bool StoreChoices(PabxConfig& config, const Choices& choices,
                  const std::function<void(int group)>& warnMove) {
    // This check runs before any write, so a false return leaves the image untouched.
    if (OwnGroupWithoutGroup(choices)) return false;
    const bool both = choices.e1Count == 2;

    // The interface that claims a trunk group, and the group.
    std::optional<TrunkRange> range;
    int group = -1;
    for (int b = 0; b < kInterfaces && !range; ++b) {
        const InterfaceChoices& c = choices.interfaces[b];
        if (!c.ownGroupOffered || !c.ownGroup) continue;
        range = InterfaceTrunks(config, b);
        group = c.group;
    }

    // Trunks elsewhere in the claimed group leave it for the spare group, after one warning.
    if (range) {
        const QString groupText = QString::number(group);
        bool warned = false;
        for (int t = 0; t < config.TrunkCount(); ++t) {
            // Groups are compared as text against the chosen number's text. Trunks in the
            // interface's own range are skipped because they join the group below anyway.
            if (range->Contains(t) || config.TrunkGroupOfTrunkText(t) != groupText) continue;
            // The `warned` flag limits the callback to the first trunk moved. An empty warnMove
            // only skips the warning; the trunks still move.
            if (!warned && warnMove) warnMove(group);
            warned = true;
            config.SetTrunkAssociatedGroup(t, kSpareTrunkGroup);
        }
    }

    // Interface 1's signalling is written only with two E1. An unset choice is stored as R2
    // analogue or DTMF through value_or(false).
    for (int b = 0; b < (both ? 2 : 1); ++b) {
        const InterfaceChoices& c = choices.interfaces[b];
        config.SetDigitalTrunkLineSignalling(
            b, 1, c.lineIncomingDigital.value_or(false) ? kR2Digital : kR2Analogue);
        config.SetDigitalTrunkLineSignalling(
            b, 0, c.lineOutgoingDigital.value_or(false) ? kR2Digital : kR2Analogue);
        config.SetDigitalTrunkRegisterSignalling(b, 1, c.registerIncomingMfc.value_or(false) ? kMfc : kDtmf);
        config.SetDigitalTrunkRegisterSignalling(b, 0, c.registerOutgoingMfc.value_or(false) ? kMfc : kDtmf);
    }

    // The interface that does not offer its own group has none.
    for (int b = 0; b < kInterfaces; ++b) {
        const InterfaceChoices& c = choices.interfaces[b];
        // This loop runs over both interfaces whatever the E1 count, so with one E1 interface 1's
        // own-group bit is cleared.
        config.SetDigitalTrunkOwnGroup(b, c.ownGroupOffered && c.ownGroup ? 1 : 0);
    }

    if (range) {
        for (int t = range->first; t < range->first + range->count; ++t) {
            config.SetTrunkAssociatedGroup(t, group);
            config.SetTrunkEnabled(t, 1);
            config.SetTrunkBcc(t, 0);
            config.SetTrunkDialType(t, 0);
            config.SetTrunkCallerId(t, 0);
        }
    }

    // Outside variant mode the variant bits were neither shown nor loaded: they keep what is stored.
    if (choices.variantMode) {
        for (int b = 0; b < (both ? 2 : 1); ++b)
            for (int k = 0; k < kVariantFlags; ++k)
                SetVariantFlag(config, b, k, choices.interfaces[b].variant[k].value_or(false) ? 1 : 0);
    }

    for (int b = 0; b < (both ? 2 : 1); ++b) {
        const InterfaceChoices& c = choices.interfaces[b];
        config.SetDigitalTrunkCallerId(b, c.callerId.value_or(false) ? 1 : 0);
        config.SetDigitalTrunkDdr(b, c.ddr.value_or(false) ? 1 : 0);
        config.SetDigitalTrunkDigitCount(b, c.digits == 4 ? 4 : 3);
    }
    return true;
}

} // namespace rudavi::digital_trunks
