/*
 * Decides what becomes of an exchange command sent by a console, by the console of every message,
 * or by the remote-link peer, using one constant table. Each row holds the three answers for a
 * command, together with the log's name for it and the reason. RuleOf finds a row by command,
 * RelayAnswerFor picks the column for the sender, and RelayRefusalText turns the same row into the
 * log line. A command with no row is refused for every sender.
 */
#include "network/CommandRelayRules.h"

#include "link/PabxCommands.h"

#include <algorithm>

namespace rudavi {

namespace {

// One row of kRules: the answers per sender and the two texts of the refusal log.
struct CommandRelayRule {
    uint8_t command;
    // console, allMessages and remotePeer are read only by RelayAnswerFor, one for each
    // RelaySender value.
    RelayAnswer console;
    RelayAnswer allMessages;
    RelayAnswer remotePeer;
    const char* what; // the command, as the log names it
    const char* why;  // for whom it is carried, and why not for the others
};

// These short aliases let each row's three answers read as a column of letters.
constexpr RelayAnswer R = RelayAnswer::Relayed;
constexpr RelayAnswer X = RelayAnswer::Refused;
constexpr RelayAnswer I = RelayAnswer::ImageFromServer;

// Each row: the command; what is done with it for a console (as its station), for the console of every
// message and for the remote-link peer (as this station): R carried, X refused, I answered with the
// server's image; how the log names it; why.
constexpr CommandRelayRule kRules[] = {
    // clang-format off
    // command,                 console, every message, remote-link peer; the log's name; why
    {kCmdLinkHello,             R, X, X, "the link's greeting",
     "a console greets the exchange once registered; this station's link is greeted already"},
    {kCmdStationLeave,          X, X, X, "a station's leave",
     "a console leaves by its leave message, of which the server tells the exchange"},
    {kCmdImageWriteStart,       X, X, X, "the start of an image write",
     "the server writes the image, a console's from its upload, with its busy flag"},
    {kCmdImageWriteBlock,       X, X, X, "a block of an image write",
     "the server writes the image, a console's from its upload, with its busy flag"},
    {kCmdVoiceMessagesRequest,  X, X, X, "the voice messages' request",
     "the server fetches the voice messages, for a console that asks by its voice-file message"},
    {kCmdVoiceMessageSendStart, X, X, X, "the start of a voice sending",
     "the server sends the voice messages, a console's from its voice-file messages"},
    {kCmdVoiceMessageBlock,     X, X, X, "a block of a voice sending",
     "the server sends the voice messages, a console's from its voice-file messages"},
    {kCmdClockRequest,          R, X, R, "the clock's request",
     "the facilities' clock, a console's own work"},
    {kCmdCancel,                R, X, R, "the attendant's cancel",
     "an attendant key, a console's own work"},
    {kCmdCallRecordOutput,      X, X, X, "the call-record output",
     "the server's capture and tariff programs switch it: off, it would stop the records the server stores"},
    {kCmdStatusRequest,         X, R, X, "the state list's request",
     "its acknowledgement rebuilds the server's tables: a console asks the server, which sends its snapshot; "
     "the console of every message asks the exchange as this station"},
    {kCmdCellDetailsRequest,    R, X, X, "a cell's details request",
     "a console's monitoring; the remote-link peer does not work this station's attendant position"},
    {kCmdTakeQueuedCall,        R, X, X, "the take of a queued call",
     "the attendant queue, a console's own; the remote-link peer does not work this station's position"},
    {kCmdHook,                  R, X, X, "the attendant's line",
     "a console's own line; the remote-link peer does not work this station's attendant position"},
    {kCmdDial,                  R, X, X, "digits to dial",
     "a console's own dialling; the remote-link peer does not work this station's attendant position"},
    {kCmdHeadset,               R, X, R, "the attendant's headset",
     "a console's own headset"},
    {kCmdFacility,              R, X, R, "a facility's programming",
     "the facilities, the keys and the password dialog, a console's own work"},
    {kCmdIdentify,              X, X, X, "the identification's request",
     "the server's own link-up asks it; a console has the identification from the connect sequence"},
    {kCmdRecordStation,         R, X, X, "the recording of a call",
     "a console records its own call; the remote-link peer does not work this station's attendant position"},
    {kCmdReleaseStations,       X, X, X, "the release of every station",
     "its end has the server send a leave for every station, whoever they are"},
    {kCmdBoardTypesRequest,     X, X, X, "the board types' request",
     "the server's own link-up asks them; a console has the board table from the connect sequence"},
    {kCmdImageReadStart,        I, I, I, "the image read",
     "the server holds the image and sends it; the exchange's blocks are taken by the server's own read"},
    // clang-format on
};

// The row of `command`, or null when it has none.
const CommandRelayRule* RuleOf(uint8_t command) {
    // A linear search over the table by its command field; if two rows carried the same command,
    // the first would win.
    const auto* row = std::ranges::find(kRules, command, &CommandRelayRule::command);
    // The pointer is into a static array, so it stays valid for the program's life; the end
    // iterator means no row.
    return row == std::end(kRules) ? nullptr : row;
}

} // namespace

// The answer depends on the sender: for the state list's request a console gets Refused while the
// console of every message gets Relayed, and the image read gets ImageFromServer from every
// sender.
RelayAnswer RelayAnswerFor(uint8_t command, RelaySender sender) {
    const CommandRelayRule* row = RuleOf(command);
    // Commands absent from the table are refused, which is the same answer as a row of X.
    if (!row) return RelayAnswer::Refused;
    switch (sender) {
    case RelaySender::Console:
        return row->console;
    case RelaySender::AllMessages:
        return row->allMessages;
    case RelaySender::RemotePeer:
        return row->remotePeer;
    }
    // Reached only for a sender value outside the three enumerators, which is refused too.
    return RelayAnswer::Refused;
}

// Builds the log's reason from the row's two texts; an unknown command gets a fixed text saying no
// station sends it.
QString RelayRefusalText(uint8_t command) {
    const CommandRelayRule* row = RuleOf(command);
    if (!row) return QStringLiteral("command %1 refused: no station of this system sends it").arg(command);
    // Both Latin-1 strings go in one arg call, filling %2 and %3 in order.
    return QStringLiteral("command %1 (%2) refused: %3")
        .arg(command)
        .arg(QLatin1String(row->what), QLatin1String(row->why));
}

} // namespace rudavi
