// GeneralOptions: the four tabs of the general options window without their widgets - what each tab
// shows of the image, the checks before a write and the writes, in the order the exchange's options
// are stored.
//
// "Fax Modem": the exchange's modem (on or off, its call time and number), the exchange identifier on
// the network of exchanges, and where fax calls go (a trunk or a trunk group out, an extension or a
// hunt group in). "Relé e Caixa Postal": what closes the relay output (the ringing of an extension or
// a hunt group, paging, off hook, ...) and how the voice mailbox divides its memory. "Bilhetagem": the
// call records and the serial output. "Diversos": collision protection, the default voice messages,
// the timing, the optional serial outputs, the first-digit renumbering of the number plan and the DISA
// destinations. A change of the first-digit table renumbers the station's own extension kept in the
// settings file and redraws the monitoring windows under the new table.
//
// Each save shows its refusal itself (an error box, caption PrgCfgOp 48) and writes nothing of the tab
// when a check fails. QtCore only.
#pragma once

#include "editors/EditorContext.h"

#include <QString>
#include <QStringList>

#include <array>

namespace rudavi {

// The control a refusal sends the focus to (a DISA field with its row).
enum class OptionsField {
    None,
    PabxId,
    ModemTime,
    ModemPhone,
    FaxTrunk,
    FaxExtension,
    RelayTarget,
    Timing,
    DisaExtension,
    DisaGroup,
};

struct OptionsResult {
    bool saved = false;
    int key = 0; // text key of the refusal shown; 0 for none
    OptionsField focus = OptionsField::None;
    int row = -1; // the DISA row (0..9 for the digits 1..9, 0) of a DISA refusal
};

// ---- "Fax Modem"

struct FaxModemPage {
    bool modemDisabled = false; // "Desabilita" checked, else "Habilita"
    QString pabxId;
    QString modemTime; // "hh:mm"
    QString modemPhone;
    bool faxTrunkGroup = false; // "Feixe" checked, else "Tronco"
    QString faxTrunk;           // the 1-based trunk, or the trunk-group index
    bool faxHuntGroup = false;  // "Grupo" checked, else "Ramal"
    QString faxExtension;       // the extension number, or the hunt-group index
};

// ---- "Relé e Caixa Postal"

// The relay's buttons, in the window's order.
enum class RelayChoice {
    Ringing,            // in step with the ringing of an extension or a hunt group
    Paging,             // in step with paging
    OneSecond,          // closed for one second
    OffHook,            // while the handset is off hook
    OffHookAlternating, // off hook, alternating
    Off,                // disabled
    Recording,          // extension recording
};

struct RelayMailboxPage {
    RelayChoice relay = RelayChoice::Off;
    bool targetGroup = false; // with Ringing: a hunt group, else an extension
    QString target;
    int layout = -1; // the mailbox button checked, 0..3; -1 none
};

// ---- "Bilhetagem"

struct BillingPage {
    bool fullLock = false; // lock calls when the billing store is full
    bool incoming = false; // bill incoming calls
    int serial = 0;        // 1 tariff program / printer, 2 modem, 0 this program; 3 checks nothing
};

// ---- "Diversos"

struct MiscPage {
    bool collisionProtection = false;
    bool noDefaultMessages = false;
    QString timing;
    bool dac = false;
    bool log = false;
    // The digit dialled for each internal first digit 1..9, 0 (empty: none).
    std::array<QString, 10> firstDigits;
    // DISA destination per DISA digit 1..9, 0: an extension number ("---" none) or a hunt group ("--").
    std::array<QString, 10> disaExtensions;
    std::array<QString, 10> disaGroups;
};

namespace general_options {

// The digits of the text and, with allowMinus, its '-' characters, in their order.
QString FilterDigits(const QString& text, bool allowMinus);

// The lists of the number fields, each beginning with "---".
QStringList ExtensionNumberList(const PabxConfig& config, bool withOperator);
QStringList TrunkGroupList(const PabxConfig& config);
QStringList TrunkList(const PabxConfig& config);
QStringList HuntGroupList(const PabxConfig& config);

// The modem's call time as the window checks it: two-digit hours 00..23, ':', two-digit minutes 00..59.
bool IsTimeOfDay(const QString& text);

FaxModemPage LoadFaxModem(const PabxConfig& config);
OptionsResult SaveFaxModem(EditorContext& context, const FaxModemPage& page);

// The relay byte for extension count N: 0..N-1 an extension slot, the first group code + g a hunt
// group, N paging, N + 1 one second, N + 2 off hook, N + 3 alternating, N + 4 recording, 255 off.
RelayMailboxPage LoadRelayMailbox(const PabxConfig& config);
// The layout question is asked here; No leaves the relay written and the layout as it was (saved
// false, key 0).
OptionsResult SaveRelayMailbox(EditorContext& context, const RelayMailboxPage& page);
// The captions of the four mailbox buttons for the exchange on the link (texts 63 and 64 of PrgCfgOp
// between the numbers), and whether the fourth is offered (an exchange of version 4 on line).
std::array<QString, 4> MailboxCaptions(const EditorLinkView& link, const QString& boxes,
                                       const QString& messages);
bool FourthMailboxLayoutOffered(const EditorLinkView& link);

BillingPage LoadBilling(const PabxConfig& config);
void SaveBilling(PabxConfig& config, const BillingPage& page);

MiscPage LoadMisc(const PabxConfig& config);
// `stationId` is the station's own extension number as it was read at the window's show, taken back
// to the number plan's internal digits; it is written back to the settings under the new table.
OptionsResult SaveMisc(EditorContext& context, const MiscPage& page, const QString& stationId);

// A digit typed into first-digit edit `row`: the digit takes the row's place and the edit that held
// it takes the row's old digit (the smallest free digit when the row was empty), so the ten edits stay
// a permutation. Anything but a digit is refused (false).
bool TypeFirstDigit(std::array<QString, 10>& digits, int row, QChar key);
// The cell of the first-digit table's text for one edit, and the DISA entry for one row.
QString FirstDigitCellText(const QString& text);
QString DisaEntryText(const QString& extension, const QString& group);

} // namespace general_options

} // namespace rudavi
