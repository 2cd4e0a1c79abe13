#pragma once
// The command bytes of the link between the PC and the exchange, one name each. A frame carries its
// command in the byte after the length (PabxFrame.h); the PC sends only commands below kCommandLimit.
// Most commands go one way; the direction is said for each. Everything that sends, dispatches or
// follows up a command uses these names.
#include <cstdint>

namespace rudavi {

// --- from the exchange --------------------------------------------------------------------------------
constexpr uint8_t kCmdPostReport = 0;           // the exchange's start-up report (text)
constexpr uint8_t kCmdImageReadBlock = 13;      // one block of the configuration image being read
constexpr uint8_t kCmdTransferReady = 15;       // ready for the next step of an image or message write
constexpr uint8_t kCmdVoiceMessagePacket = 18;  // one packet of the voice messages being received
constexpr uint8_t kCmdFacilityData = 22;        // data for the facilities window
constexpr uint8_t kCmdCallRecord = 27;          // one call record
constexpr uint8_t kCmdCellDetails = 30;         // details of a monitoring cell
constexpr uint8_t kCmdStatusList = 31;          // the full list of status events
constexpr uint8_t kCmdStatusEvent = 32;         // one status event
constexpr uint8_t kCmdMemoryDump = 37;          // a memory dump (RAM, matrix, codec, ...)
constexpr uint8_t kCmdDigitalTrunkLog = 38;     // a digital-trunk log record
constexpr uint8_t kCmdTextMessage = 39;         // a text message of the exchange
constexpr uint8_t kCmdUnaddressedReport = 46;   // a report without address byte, not used here
constexpr uint8_t kCmdResetProgress = 50;       // progress of a general reset ('R' running, 'A' done)
constexpr uint8_t kCmdModemIdentification = 51; // the station at the far end of a modem line
constexpr uint8_t kCmdDigitalTrunkTrace = 53;   // a digital-trunk trace
constexpr uint8_t kCmdIdentification = 57;      // the exchange's family and variant
constexpr uint8_t kCmdBoardTypes = 71;          // the board type of each of the 16 slots

// --- from the PC --------------------------------------------------------------------------------------
constexpr uint8_t kCmdLinkHello = 10;             // greets the exchange; it reports its state afresh
constexpr uint8_t kCmdStationLeave = 11;          // the station at the frame's address leaves the link
constexpr uint8_t kCmdImageWriteStart = 14;       // announces a write of the configuration image
constexpr uint8_t kCmdImageWriteBlock = 16;       // one block of the image being written
constexpr uint8_t kCmdVoiceMessagesRequest = 17;  // asks for the voice messages
constexpr uint8_t kCmdVoiceMessageSendStart = 19; // announces a sending of voice messages
constexpr uint8_t kCmdVoiceMessageBlock = 20;     // one block of the voice messages being sent
constexpr uint8_t kCmdCallRecordOutput = 25;      // call records on (data byte 1) or off (0)
constexpr uint8_t kCmdStatusRequest = 28;         // asks for the full status list; last of the link-up
constexpr uint8_t kCmdHook = 34;                  // the attendant's hook: 1 takes the line, 0 hangs up
constexpr uint8_t kCmdDial = 35;                  // digits to dial, packed in nibbles
constexpr uint8_t kCmdIdentify = 56;              // asks the exchange to identify itself (kCmdIdentification)
constexpr uint8_t kCmdReleaseStations = 69;       // its end is followed by kCmdStationLeave for every address
constexpr uint8_t kCmdBoardTypesRequest = 70;     // asks for the board types (kCmdBoardTypes)
constexpr uint8_t kCmdImageReadStart = 77;        // asks for the configuration image (kCmdImageReadBlock)
// The attendant's console.
constexpr uint8_t kCmdCancel = 23;         // cancels the attendant's current operation
constexpr uint8_t kCmdTakeQueuedCall = 33; // one byte, a place 0..19 of the attendant queue: take its call
constexpr uint8_t kCmdFacility = 54;       // programs a facility: a sub-code byte, then the value's digits
constexpr uint8_t kCmdRecordStation = 63;  // one byte, the own station: record the attendant's call
constexpr uint8_t kCmdCellDetailsRequest = 29; // one destination byte: what that cell does (kCmdCellDetails)
constexpr uint8_t kCmdClockRequest = 21; // asks for the exchange's clock; it answers with kCmdFacilityData
constexpr uint8_t kCmdHeadset = 52;      // the attendant's headset: 1 in use, 0 not

} // namespace rudavi
