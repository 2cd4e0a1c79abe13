// CarrierRouting: the carrier routing dialog without its widgets - the carrier code edits' filter and
// the taking of a code from the carrier that held it, the checks before a write and the write of the
// routing block, and the dedicated-access data.
//
// Carrier routing sends each outgoing long-distance call through one of up to four carriers (by the
// carrier code the exchange dials before the number). Each of the eleven trunk groups has a mask of the
// carriers that may use it (bits 0..3), of the two cellular services (bits 5 and 6) and of local calls
// (bit 7). A code of 253 stands for dedicated access: the exchange dials the access number and password
// kept in bytes 3470..3482 in place of a carrier code. An exchange bound to one carrier (it says so when
// it identifies itself) keeps that carrier's code as carrier 1, and only its cellular routing may be set.
//
// The checks all run before anything is written, so a refused Ok never leaves the routing half
// written. QtCore only.
#pragma once

#include "editors/EditorContext.h"

#include <QString>

#include <array>

namespace rudavi {

// What the routing dialog shows, as the checks and the write read it.
struct RoutingForm {
    static constexpr int kCarriers = 4;
    static constexpr int kGroups = 11;
    // The rows of the mask grid: carriers 1..4, local calls, cellular 1, cellular 2.
    enum Row { Carrier1, Carrier2, Carrier3, Carrier4, Local, Cell1, Cell2, kRows };

    bool routingOn = false;   // "Habilitada"
    bool preferential = true; // "Preferencial" (else "Exclusivo")
    std::array<QString, 4> hours;
    std::array<QString, kCarriers> codes;
    std::array<std::array<bool, kGroups>, kRows> boxes{};
    std::array<bool, 2> cellLocalOn{};
    std::array<bool, 2> cellPreferential{true, true};
    bool dialOption = false; // "Disca": the "Sim" button
};

// Where the focus goes after a refusal; `index` names the carrier, the hour field or the cellular
// service (0 or 1).
enum class RoutingField {
    None,
    CarrierCode,
    BusinessHour,
    RegionButton,
    CellLocalOn,
    CellRegion,
    CellDigits
};

struct RoutingRefusal {
    int key = 0; // text key of the message; 0: none
    RoutingField focus = RoutingField::None;
    int index = 0;
};

// The fixed carrier of an exchange bound to one carrier.
struct LockedCarrier {
    bool locked = false;
    QString code;       // carrier 1's code; empty when no variant flag is set
    int suffixKey = -1; // the caption's suffix text; -1 none
};

namespace carrier_routing {

// The message key of a business hour that is not hh:mm with hours 00..23 and minutes 00..59.
inline constexpr int kBadBusinessHourKey = 37;
// The caption of every refusal.
inline constexpr int kRefusalCaptionKey = 24;

// From the link as it identified itself: on line, bound to a carrier, and which of the four variants.
LockedCarrier LockedCarrierOf(const EditorLinkView& link);
// The fixed carrier code of the variant the link reported ("14", "31", "21", "15"; the first flag set
// wins), whether or not the link is on line; empty when no variant flag is set.
QString VariantCarrierCode(const EditorLinkView& link);

// A code edit's new text: digits are kept, "#" replaces what was gathered before it, anything else is
// dropped; at most two characters stay.
QString FilterCarrierCode(const QString& text);

// Carrier i's code, just set to codes[i], is taken from every other carrier that held it: a one-digit
// code with the same digit, or a two-digit code equal to a two-digit code. Those become "--". Returns
// the carriers changed.
std::array<bool, RoutingForm::kCarriers> TakeCode(std::array<QString, RoutingForm::kCarriers>& codes, int i);

// The byte stored for a code edit's text: 255 none, 253 dedicated access, else its number (255 when it
// is no number).
int CarrierCodeValue(const QString& text);
void StoreCarrierCodes(PabxConfig& config, const std::array<QString, RoutingForm::kCarriers>& codes);

// "hh:mm" with hours 00..23 and minutes 00..59.
bool ValidBusinessHour(const QString& text);

// The trunk group that an E1 board forms of its own channels (its column is kept clear), or -1.
int OwnGroupColumn(const PabxConfig& config);

// Whether one of the four local digit patterns of cellular c (0, 1) is complete: a first digit and
// both bounds of the second digit.
bool HasCountedLocalPattern(const PabxConfig& config, int c);

RoutingRefusal Validate(const PabxConfig& config, const RoutingForm& form, bool locked);
void Write(PabxConfig& config, const RoutingForm& form, bool locked);
// Validates, then writes: a refusal is shown (caption key 24) and writes nothing.
RoutingRefusal Apply(EditorContext& context, const RoutingForm& form, bool locked);

} // namespace carrier_routing

// The dedicated-access dialog's fields.
struct DedicatedAccessForm {
    QString number;
    QString password;
    std::array<QString, 2> pauses;
};

namespace dedicated_access {

// Digits, and "*" and "#" too when allowStarHash is set, in their order.
QString FilterAccessDigits(const QString& text, bool allowStarHash);

DedicatedAccessForm Load(const PabxConfig& config);

// Checks both pauses (0..15; key 5, caption key 4), then writes the number and the password that
// differ from what the dialog loaded (`loaded`), and the pauses. A nibble the fields cannot hold as one
// character (11..15 on the number side, 13..15 on the password side, never written by the dialog) reads
// as two, so an untouched field keeps its nibbles rather than being written back from its text. Returns
// the pause refused (0, 1) or -1 when everything was written.
int Apply(EditorContext& context, const DedicatedAccessForm& form, const DedicatedAccessForm& loaded);

} // namespace dedicated_access
} // namespace rudavi
