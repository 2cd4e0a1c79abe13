// The sub-codes of facility command 54 (kCmdFacility, link/PabxCommands.h): the first data byte names
// the facility the command programs, and the digits after it (packed by PabxConfig::PackDigitsSplit)
// are its value. Only the operator console programs the exchange's facilities - its keys, the
// facilities window and the small facility dialogs - so the vocabulary is the console's; each sub-code
// has one name here, and everything that sends command 54 uses it.
#pragma once

#include <cstdint>

namespace rudavi {

constexpr uint8_t kFacilityRecall = 2;          // the exchange's recall; no value
constexpr uint8_t kFacilityFollowMe = 3;        // follow-me: "0" + an extension or (group + 730), "1" + the
                                                // password + an external number
constexpr uint8_t kFacilityDivert = 4;          // divert of the own extension: the target; none cancels it
constexpr uint8_t kFacilityLockPassword = 5;    // the own extension's lock password
constexpr uint8_t kFacilityMobileExtension = 6; // mobile extension: the number, then the password
constexpr uint8_t kFacilityWakeUpTime = 7;      // wake-up time, "hhmm"
constexpr uint8_t kFacilityWakeUpKind = 8;      // wake-up kind 0..3; 4 has the exchange tell the time
constexpr uint8_t kFacilityOverflow = 9;        // overflow destination, one digit 0..9
constexpr uint8_t kFacilityReset = 10;          // the facilities back to the exchange's defaults; no value
constexpr uint8_t kFacilityNightService = 11;   // the service: "2" automatic, "1" night, "0" day
constexpr uint8_t kFacilityExecutiveTrunk = 12; // executive trunk: "1" on, "0" off
constexpr uint8_t kFacilityCompulsoryAttendance = 13; // compulsory attendance: "1" with, "0" without
constexpr uint8_t kFacilityPassword = 14;             // the programming password ("0" switches it off);
                                                      // "3" + an extension's number unlocks that extension
constexpr uint8_t kFacilityPhoneMessage = 15;         // the operator's telephone messages: action, number
constexpr uint8_t kFacilityMusicMessage = 16;         // the music-on-hold messages: action, number
constexpr uint8_t kFacilitySetClock = 17;             // the exchange's date and time
constexpr uint8_t kFacilityDefaultMessages = 20;      // the recorded messages back to the defaults; no value
constexpr uint8_t kFacilityAbsent = 23;               // presence: "1" absent, "0" present
constexpr uint8_t kFacilityBusyRecall = 24;           // busy treatment: "1" wait (busy recall), "0" mailbox
constexpr uint8_t kFacilityHelpTreatment = 28;        // help treatment: "1" a message, "0" a tone

} // namespace rudavi
