// PabxConfig: the in-memory configuration of the exchange.
//
// It holds the 7312-byte image (see ImageLayout.h) exactly as stored in a configuration file and as
// written to the exchange, followed by data derived from it and never stored: the code-to-slot index
// of the number plan, the direct-dial (DDR) map keyed by number code, the model code with its limits,
// and the text of the layout-conversion question. The main window owns the one instance for the whole
// run; the editors, the console, the link, the report and the network read and change the
// configuration only through the operations below. Everything runs on the UI thread.
//
// Conventions: slots, groups, boards and entries are zero-based indexes. Every index is checked against
// the size of its array in the image: an out-of-range setter changes nothing, an out-of-range getter
// gives its "none" value (255 for a byte, "------" or "---" for a text, as noted per family). Where the
// exchange's rules also compare with the model's counts (trunk count, trunk-group count, ...) the getter
// says so. Values are masked to the width of their field.
#pragma once

#include "config/ImageLayout.h"
#include "settings/ExchangeModels.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <optional>

namespace rudavi {

// The limits that one exchange model puts on the image: which destination byte values name trunks and
// hunt groups, and how many of each record are in use; then what the model can do beyond its counts.
// Code that depends on the model asks one of these named questions, never the model number.
struct ModelLimits {
    int model;          // kModel72, kModel130 or kModel200
    int firstTrunkCode; // destination value of trunk 0
    int firstGroupCode; // destination value of hunt group 0
    int trunkCount;
    int extensionCount; // destination values below it are extension slots
    int groupCount;     // hunt groups, and outgoing groups
    int trunkGroupCount;
    int boardSlotCount;
    // Extension positions of a main board fixed in slot 0 (the 130's twelve base lines, every one of
    // which shows the caller's number); 0 where slot 0 takes a board of the installer's choice.
    int fixedMainBoardLines;
    // A 16-extension board always takes the positions of the slot after it as well (24 in all); elsewhere
    // only when that slot holds an 8- or 12-extension board.
    bool sixteenBoardTakesNextSlot;
    // Call distribution plays an institutional message to callers waiting in a group.
    bool institutionalMessage;
    int mailboxLayouts; // voice-mail mailbox layouts the image may choose (0: no voice mail)
    int e1Slot;         // the board slot whose digital board has the E1 settings
    // The exchange variant (identification) whose mailboxes hold the larger quota of this model's table,
    // and which row pair of that table the model reads (-1: no voice mail).
    uint32_t largeMailboxVariant;
    int mailboxQuotaRows;
    // The identification variants (command 57) with which an exchange of this model answers: a variant
    // outside them names another model.
    uint32_t firstVariant;
    uint32_t lastVariant;
    // Slots 13 and 14 share the exchange's last bus lines with equipment not every cabinet has: a board
    // there is confirmed by the installer.
    bool sharedLastSlots;
    // The flash image keeps the larger reserve at its end unless the file says it is of a newer family.
    bool largeFlashReserve;
};

// The model 72 sets itself apart from the 130 and the 200 beyond its limits: fixed positions for its
// analogue ports and one slot for a digital board, no voice mail, no call distribution, no relay, only
// messages 0..2, and file layouts of its own. Every rule of that kind asks this.
constexpr bool IsModel72(int model) {
    return model == kModel72;
}

class PabxConfig {
public:
    static constexpr int kCodeCount = 201; // number codes 0..200
    static constexpr uint8_t kNone = 255;
    using DdrNumbers =
        std::array<uint16_t, 4>; // board 0 base 0, board 0 base 1, board 1 base 0, board 1 base 1

    PabxConfig();

    // --- image ----------------------------------------------------------------------------------------
    const layout::Image& Image() const { return image_; }
    layout::Image& Image() { return image_; }
    // Copies exactly 7312 bytes into the image; any other size changes nothing and returns false.
    // The caller rebuilds the derived data (RebuildCodeIndex) once the image is final.
    bool SetImageBytes(const QByteArray& bytes);
    void CopyImageTo(QByteArray& buffer) const;
    QByteArray ImageBytes() const;
    // True when the buffer is not exactly the image (another size, or any byte different).
    bool ImageDiffers(const QByteArray& buffer) const;
    // A number that advances whenever the image is replaced as a whole (a file opened or imported, an
    // image read from the exchange, the default image, SetImageBytes), so that a window that works on
    // the image can tell that the image it was opened on is gone. Writes through the accessors leave it.
    uint64_t ImageGeneration() const { return imageGeneration_; }
    void MarkImageReplaced() { ++imageGeneration_; }

    // --- model limits ---------------------------------------------------------------------------------
    static std::optional<ModelLimits> LimitsOfModel(int model);
    // Copies the row of model 72, 130 or 200 into the limits and rebuilds the code index; any other
    // value changes nothing and returns false. The image itself is not touched.
    bool SetModelLimits(int model);
    const ModelLimits& Limits() const { return limits_; }
    int Model() const { return limits_.model; }
    int FirstTrunkCode() const { return limits_.firstTrunkCode; }
    int FirstGroupCode() const { return limits_.firstGroupCode; }
    int TrunkCount() const { return limits_.trunkCount; }
    int ExtensionCount() const { return limits_.extensionCount; }
    int GroupCount() const { return limits_.groupCount; }
    int TrunkGroupCount() const { return limits_.trunkGroupCount; }
    int BoardSlotCount() const { return limits_.boardSlotCount; }

    // The question asked before an older-layout image is converted (set from the language file).
    const QString& ConversionQuestion() const { return conversionQuestion_; }
    void SetConversionQuestion(const QString& text) { conversionQuestion_ = text; }

    // --- digits ---------------------------------------------------------------------------------------
    static uint8_t DigitToNibble(QChar c);
    static QChar NibbleToDigit(int nibble);
    // Two digit nibbles per byte, first digit high; with renumber the first digit is renumbered first.
    QByteArray PackDigits(const QString& text, bool renumber) const;
    // First half of the digits in the low nibbles, the rest in the high nibbles ("1234" -> 41 02 03).
    static QByteArray PackDigitsSplit(const QString& text);

    // --- first-digit renumbering ----------------------------------------------------------------------
    uint8_t MapFirstDigit(int nibble) const;   // internal digit -> dialled digit
    uint8_t UnmapFirstDigit(int nibble) const; // dialled digit -> internal digit
    QString RenumberFirstDigit(const QString& text) const;
    QString UnrenumberFirstDigit(const QString& text) const;
    void SetFirstDigitMap(const QString& text);
    QString GetFirstDigitMapText() const;

    // --- number plan ----------------------------------------------------------------------------------
    QString CodeToNumberText(int code, bool renumber) const;
    uint8_t NumberTextToCode(const QString& text, bool renumber) const;
    QString ExtensionNumberText(int slot) const;
    uint8_t FindExtensionSlot(const QString& text) const;
    uint8_t SlotOfCode(int code) const;
    uint8_t ExtensionCode(int slot) const;
    void SetExtensionCode(int code, int slot);
    void ClearExtensionCode(int slot);
    void RebuildCodeIndex();

    // --- direct-dial numbers --------------------------------------------------------------------------
    std::map<uint8_t, DdrNumbers>& DdrMap() { return ddrMap_; }
    const std::map<uint8_t, DdrNumbers>& DdrMap() const { return ddrMap_; }
    uint16_t GetExtensionDdrNumber(int board, int base, int slot) const;
    void RebuildDdrMap();
    void WriteDdrTablesFromMap();

    // --- trunks ---------------------------------------------------------------------------------------
    void SetTrunkEnabled(int t, int v);
    void SetTrunkDialType(int t, int v);
    void SetTrunkBcc(int t, int v);
    void SetTrunkCallerId(int t, int v);
    void SetTrunkAssociatedGroup(int t, int group);
    uint8_t GetTrunkEnabled(int t) const;  // 255 when t >= trunk count
    uint8_t GetTrunkDialType(int t) const; // 255 also for a trunk on a digital board
    uint8_t GetTrunkBcc(int t) const;
    uint8_t GetTrunkCallerId(int t) const;
    uint8_t GetTrunkAssociatedGroup(int t) const;
    QString TrunkGroupOfTrunkText(int t) const;

    // --- trunk groups ---------------------------------------------------------------------------------
    void SetTrunkGroupDayAttendant(int g, int v);
    void SetTrunkGroupNightAttendant(int g, int v);
    void SetTrunkGroupDayAlternate(int g, int i, int v);
    void SetTrunkGroupNightAlternate(int g, int v);
    void SetTrunkGroupDayAnswerMode(int g, int m);
    void SetTrunkGroupNightAnswerMode(int g, int m);
    void SetTrunkGroupVia0(int g, int v);
    void SetTrunkGroupFlag1(int g, int v);
    void SetTrunkGroupHoldMode(int g, int m);
    void SetTrunkGroupDirection(int g, int m);
    void SetTrunkGroupPolarityReversal(int g, int v);
    uint8_t GetTrunkGroupDayAttendant(int g) const; // raw destination bytes; 255 out of range
    uint8_t GetTrunkGroupNightAttendant(int g) const;
    uint8_t GetTrunkGroupDayAlternate(int g, int i) const;
    uint8_t GetTrunkGroupNightAlternate(int g) const;
    QString GetTrunkGroupDayAttendantText(int g) const;
    QString GetTrunkGroupNightAttendantText(int g) const;
    QString GetTrunkGroupDayAlternateText(int g, int i) const;
    QString GetTrunkGroupNightAlternateText(int g) const;
    uint8_t GetTrunkGroupDayAnswerMode(int g) const; // 2 bits: bit 0 pre-answer, bit 1 DISA
    uint8_t GetTrunkGroupNightAnswerMode(int g) const;
    uint8_t GetTrunkGroupDayPreAnswer(int g) const { return GetTrunkGroupDayAnswerMode(g); }
    uint8_t GetTrunkGroupNightPreAnswer(int g) const { return GetTrunkGroupNightAnswerMode(g); }
    uint8_t GetTrunkGroupVia0(int g) const;
    uint8_t GetTrunkGroupFlag1(int g) const;
    uint8_t GetTrunkGroupHoldMode(int g) const; // 2 bits: bit 0 external music, bit 1 institutional message
    uint8_t GetTrunkGroupHoldMusic(int g) const { return GetTrunkGroupHoldMode(g); }
    uint8_t GetTrunkGroupHoldMessage(int g) const { return GetTrunkGroupHoldMode(g); }
    uint8_t GetTrunkGroupDirection(int g) const;
    uint8_t GetTrunkGroupPolarityReversal(int g) const;
    bool IsActiveTrunkGroupAttendant(int value) const;

    // --- extensions -----------------------------------------------------------------------------------
    void SetExtensionGroup(int e, int group);
    void SetExtensionOutGroup(int e, int group);
    uint8_t GetExtensionGroup(int e) const; // raw nibbles; 255 out of range
    uint8_t GetExtensionOutGroup(int e) const;
    QString GetExtensionGroupText(int e) const; // "---" for nibble 15 or slot out of range
    QString GetExtensionOutGroupText(int e) const;
    void SetExtensionDayCategory(int e, int g, int category);
    void SetExtensionNightCategory(int e, int g, int category);
    uint8_t GetExtensionDayCategory(int e, int g) const; // 0 out of range (and for slot 255)
    uint8_t GetExtensionNightCategory(int e, int g) const;
    void SetExtensionDayCategoryDisabled(int e, int v);
    void SetExtensionNightCategoryDisabled(int e, int v);
    uint8_t GetExtensionDayCategoryDisabled(int e) const; // 0 out of range
    uint8_t GetExtensionNightCategoryDisabled(int e) const;
    void SetExtensionInternalRing(int e, int v);
    void SetExtensionTiming(int e, int v);
    void SetExtensionIntrusion(int e, int v); // 0 none, 2 without warning beep, 3 with beep
    void SetExtensionReceivesIntrusion(int e, int v);
    void SetExtensionHoldTone(int e, int v);
    void SetExtensionCallerId(int e, int v);
    void SetExtensionBcc(int e, int v);
    void SetExtensionDdrWait(int e, int v);
    void SetExtensionFlash(int e, int v);
    void SetExtensionHotLine(int e, int v);
    void SetExtensionReceivesDdr(int e, int v);
    void SetExtensionVoiceMail(int e, int v);
    uint8_t GetExtensionInternalRing(int e) const; // single bits; 255 out of range
    uint8_t GetExtensionTiming(int e) const;
    uint8_t GetExtensionIntrusion(int e) const;
    uint8_t GetExtensionReceivesIntrusion(int e) const;
    uint8_t GetExtensionHoldTone(int e) const;
    uint8_t GetExtensionCallerId(int e) const;
    uint8_t GetExtensionBcc(int e) const;
    uint8_t GetExtensionDdrWait(int e) const;
    uint8_t GetExtensionFlash(int e) const;
    uint8_t GetExtensionHotLine(int e) const;
    uint8_t GetExtensionReceivesDdr(int e) const;
    uint8_t GetExtensionVoiceMail(int e) const; // 255 also on model 72

    // --- outgoing groups ------------------------------------------------------------------------------
    void SetOutGroupPrefix(int k, int j, const QString& text);
    QString GetOutGroupPrefixText(int k, int j) const;
    void SetOutGroupAcceptMask(int k, int mask);
    uint16_t GetOutGroupAcceptMask(int k) const; // 0 out of range
    void SetOutGroupTimeLimit(int k, int minutes);
    uint8_t GetOutGroupTimeLimit(int k) const;
    QString GetOutGroupTimeLimitText(int k) const;

    // --- hunt groups ----------------------------------------------------------------------------------
    void SetGroupOverflow(int x, int v);
    void SetGroupTransferReturn(int x, int v);
    void SetGroupPickup(int x, int v);
    void SetGroupMode(int x, int v);
    uint8_t GetGroupOverflow(int x) const;
    QString GetGroupOverflowText(int x) const;
    uint8_t GetGroupTransferReturn(int x) const;
    uint8_t GetGroupPickup(int x) const;
    uint8_t GetGroupMode(int x) const;

    // --- call distribution (record d = hunt group 0..14, service j = 0..3) -----------------------------
    // The group-level accessors take a service index too; it must be below 4 and is otherwise unused.
    void SetDacGroupServiceMessage(int d, int j, int v);
    void SetDacGroupServiceNumber(int d, int j, int v);
    void SetDacGroupServiceDigits(int d, int j, int v);
    void SetDacGroupServicePriority(int d, int j, int v);
    void SetDacGroupMessage(int d, int j, int v);
    void SetDacGroupNightMessage(int d, int j, int v);
    void SetDacGroupPreAnswerMessage(int d, int j, int v);
    void SetDacGroupInstitutionalMessage(int d, int j, int v);
    void SetDacGroupWaitTime(int d, int j, int v);
    void SetDacGroupGeneralKey(int d, int j, int v);
    void SetDacGroupPriority(int d, int j, int v);
    void SetDacGroupSupervisor(int d, int j, int v);
    // Byte +24 is read as the operating mode by some screens and as the owning hunt group by others:
    // both names reach the same raw byte.
    void SetDacGroupMode(int d, int j, int v);
    void SetDacGroupOwner(int d, int j, int v);
    void SetDacGroupDefaultPa(int d, int j, int v);
    void SetDacGroupFaxDetection(int d, int j, int v);
    uint8_t GetDacGroupServiceMessage(int d, int j) const; // raw bytes; 255 out of range
    uint8_t GetDacGroupServiceNumber(int d, int j) const;
    uint8_t GetDacGroupServicePriority(int d, int j) const;
    uint8_t GetDacGroupMessage(int d, int j = 0) const;
    uint8_t GetDacGroupInstitutionalMessage(int d, int j = 0) const;
    uint8_t GetDacGroupGeneralKey(int d, int j = 0) const;
    uint8_t GetDacGroupSupervisor(int d, int j = 0) const;
    uint8_t GetDacGroupMode(int d, int j = 0) const;
    uint8_t GetDacGroupOwner(int d, int j = 0) const;
    uint8_t GetDacGroupDefaultPa(int d, int j = 0) const;
    uint8_t GetDacGroupFaxDetection(int d, int j = 0) const;
    QString GetDacGroupServiceMessageText(int d, int j) const; // decimal; "------" for 255 or out of range
    // A key as the call-distribution dialog shows it: "Ramal" and the extension's number, "Feixe" and
    // the trunk group, or "------".
    QString GetDacGroupServiceNumberText(int d, int j, uint8_t* raw = nullptr) const;
    QString GetDacGroupGeneralKeyText(int d, int j = 0) const;
    QString GetDacGroupServiceDigitsText(int d, int j) const;
    QString GetDacGroupMessageText(int d, int j = 0) const;
    QString GetDacGroupNightMessageText(int d, int j = 0) const;
    QString GetDacGroupPreAnswerMessageText(int d, int j = 0) const;
    QString GetDacGroupInstitutionalMessageText(int d, int j = 0) const;
    QString GetDacGroupWaitTimeText(int d, int j = 0) const;
    QString GetDacGroupPriorityText(int d, int j = 0) const;
    QString GetDacGroupSupervisorText(int d, int j = 0) const;

    // --- boards ---------------------------------------------------------------------------------------
    void SetBoardType(int s, int type);
    uint8_t BoardType(int s) const; // 255 out of range
    int CountTwoTrunkBoards() const;
    int CountFourTrunkBoards() const;
    int CountEightTrunkBoards() const;
    int CountSingleE1Boards() const;
    int CountDualE1Boards() const;
    bool HasDigitalTrunkBoard() const; // a slot below the slot count holds type 4, 6 or 7
    uint8_t TrunkCapacity() const;
    uint8_t IsDigitalTrunk(int t) const;

    // --- digital (E1) trunk boards: board b 0..1, base k 0..1, direction 1 incoming / 0 outgoing --------
    void SetDigitalTrunkPublicNumber(int b, int k, const QString& text);
    void SetDigitalTrunkAreaCode(int b, int k, const QString& text);
    QString GetDigitalTrunkPublicNumberText(int b, int k) const;
    QString GetDigitalTrunkAreaCodeText(int b, int k) const;
    void SetDigitalTrunkChannelMask(int b, int k, uint32_t mask);
    uint32_t DigitalChannelMask(int b, int k) const; // 0 out of range
    uint8_t DigitalChannelCount(int b) const;
    void SetDigitalTrunkLineSignalling(int b, int direction, int v);
    uint8_t GetDigitalTrunkLineSignalling(int b, int direction) const;
    void SetDigitalTrunkRegisterSignalling(int b, int direction, int v);
    uint8_t GetDigitalTrunkRegisterSignalling(int b, int direction) const;
    void SetDigitalTrunkOwnGroup(int b, int v);
    uint8_t GetDigitalTrunkOwnGroup(int b) const; // 0 unless a digital trunk board is fitted
    void SetDigitalTrunkVariantFlag1(int b, int v);
    void SetDigitalTrunkVariantFlag2(int b, int v);
    void SetDigitalTrunkVariantFlag3(int b, int v);
    uint8_t GetDigitalTrunkVariantFlag1(int b) const;
    uint8_t GetDigitalTrunkVariantFlag2(int b) const;
    uint8_t GetDigitalTrunkVariantFlag3(int b) const;
    void SetDigitalTrunkDigitCount(int b, int n);
    uint8_t GetDigitalTrunkDigitCount(int b) const;
    void SetDigitalTrunkDdr(int b, int v);
    uint8_t GetDigitalTrunkDdr(int b) const;
    void SetDigitalTrunkCallerId(int b, int v);
    uint8_t GetDigitalTrunkCallerId(int b) const;
    QString GetDigitalTrunkGroupText(int b) const;
    uint8_t FindDigitalTrunkWithOwnGroup() const; // 1 board 0, 2 board 1, 0 none
    uint8_t IsOwnGroupDigitalChannel(int t) const;

    // --- options --------------------------------------------------------------------------------------
    void SetRelayActivation(int v);
    uint8_t GetRelayActivation() const;
    void SetFaxExtension(int v);
    uint8_t GetFaxExtension() const;
    QString GetFaxExtensionText() const;
    void SetFaxTrunk(int v);
    uint8_t GetFaxTrunk() const;
    QString GetFaxTrunkText() const;
    void SetTimingMinutes(int v);
    QString GetTimingMinutesText() const;
    void SetNightService(int v);
    uint8_t IsNightService() const;
    void SetBillingFullLock(int v);
    uint8_t GetBillingFullLock() const;
    void SetLogOutput(int v);
    uint8_t GetLogOutput() const;
    void SetCollisionProtection(int v);
    uint8_t GetCollisionProtection() const;
    void SetTrexec(int v);
    uint8_t IsTrexecOn() const;
    void SetSerialOutput(int v);
    uint8_t GetSerialOutput() const;
    void SetIncomingBilling(int v);
    uint8_t GetIncomingBilling() const;
    void SetDacOutput(int v);
    uint8_t GetDacOutput() const;
    void SetNoDefaultMessages(int v);
    uint8_t GetNoDefaultMessages() const;
    void SetAutoServiceMode(int v);
    uint8_t GetAutoServiceMode() const;
    void SetPabxId(int v);
    uint8_t GetPabxId() const;
    QString GetPabxIdText() const;
    // Bit 7 of byte 3315 is called "modem enabled" by some screens and "modem disabled" by others:
    // both names read and write the same raw bit.
    void SetModemEnabled(int v);
    uint8_t GetModemEnabled() const;
    void SetModemDisabled(int v);
    uint8_t GetModemDisabled() const;
    void SetModemPhone(const QString& text);
    QString GetModemPhoneText() const;
    // Times of day are given as "hh:mm" (hours from characters 1-2, minutes from 4-5); a text whose
    // hours or minutes are not numbers changes nothing and returns false.
    bool SetModemTime(const QString& text);
    QString GetModemTimeText() const;
    bool SetDayToNightTime(const QString& text);
    QString GetDayToNightTimeText() const;
    bool SetNightToDayTime(const QString& text);
    QString GetNightToDayTimeText() const;
    void SetDisaDigits(const QString& text);
    QString GetDisaDigitsText() const;
    uint8_t GetDisaDestination(int i) const; // raw entry; 255 out of range
    bool SetMailboxLayout(int v);
    uint8_t GetMailboxLayout() const;
    uint8_t IsDedicatedAccessPresent() const;
    QString GetDigitString2641Text() const;

    // --- carrier routing ------------------------------------------------------------------------------
    void SetRegionRecord(int r, int code, int flag, int s0, int s1, int s2, int s3);
    uint8_t GetRegionCode(int r) const;            // 7-bit code; 255 out of range
    uint8_t GetRegionFlag(int r) const;            // carriers chosen per time class
    uint8_t GetRegionSelector(int r, int c) const; // 255 out of range
    QString GetRegionCodeText(int r) const;
    QString GetRegionCarrierText(int r, int c, int noStar) const;
    void SetCarrierCode(int i, int v);
    uint8_t GetCarrierCode(int i) const;
    QString GetCarrierCodeText(int i) const;
    uint8_t IndexOfCarrier(int code) const;
    void SetTrunkGroupMask(int g, int v);
    uint8_t GetTrunkGroupMask(int g) const; // 0 out of range
    QString GetRowTrunkGroupsText(int k) const;
    void SetRoutingEnabled(int v);
    uint8_t IsRoutingEnabled() const;
    // Bit 1 of byte 3460, and the cellular "exclusive" bits, are named "exclusive" by some screens and
    // "preferential" by others: both names read and write the same raw bit.
    void SetRoutingExclusive(int v);
    uint8_t IsRoutingExclusive() const;
    void SetRoutingPreferential(int v);
    uint8_t IsRoutingPreferential() const;
    void SetCellLocalEnabled(int c, int v);
    uint8_t IsCellLocalEnabled(int c) const; // 0 for c other than 0 and 1
    void SetCellLocalExclusive(int c, int v);
    uint8_t IsCellLocalExclusive(int c) const;
    void SetCellLocalPreferential(int c, int v);
    uint8_t IsCellLocalPreferential(int c) const;
    void SetCellDddEnabled(int c, int v);
    uint8_t IsCellDddEnabled(int c) const;
    void SetCellDddExclusive(int c, int v);
    uint8_t IsCellDddExclusive(int c) const;
    void SetCellDddPreferential(int c, int v);
    uint8_t IsCellDddPreferential(int c) const;
    void SetDialOption(int v);
    uint8_t GetDialOption() const;
    bool SetBusinessHour1(const QString& text);
    bool SetBusinessHour2(const QString& text);
    bool SetBusinessHour3(const QString& text);
    bool SetBusinessHour4(const QString& text);
    QString GetBusinessHour1Text() const;
    QString GetBusinessHour2Text() const;
    QString GetBusinessHour3Text() const;
    QString GetBusinessHour4Text() const;
    // Dedicated access: the number in the high nibbles of bytes 3470..3481, the password in the low
    // nibbles; pause 1 (which 0) in the high nibble of 3482, pause 2 (which 1) in the low nibble.
    void SetDedicatedNumber(const QString& text);
    QString GetDedicatedNumberText() const;
    void SetDedicatedPassword(const QString& text);
    QString GetDedicatedPasswordText() const;
    bool SetDedicatedPause(int which, const QString& text);
    QString GetDedicatedPauseText(int which) const;
    // Cellular patterns: nibbles 1..9 the digit, 10 the digit 0, anything else "not set".
    void SetCellLocalDigits(int c, int g, int first, int from, int to);
    QString GetCellLocalFirstDigitText(int c, int g, uint8_t* raw = nullptr) const;
    QString GetCellLocalFromDigitText(int c, int g, uint8_t* raw = nullptr) const;
    QString GetCellLocalToDigitText(int c, int g, uint8_t* raw = nullptr) const;
    void SetCellRegionDigits(int c, int r, int g, int first, int from, int to);
    QString GetCellRegionFirstDigitText(int c, int r, int g, uint8_t* raw = nullptr) const;
    QString GetCellRegionFromDigitText(int c, int r, int g, uint8_t* raw = nullptr) const;
    QString GetCellRegionToDigitText(int c, int r, int g, uint8_t* raw = nullptr) const;
    void SetCellRegionCode(int c, int r, const QString& text);
    uint8_t GetCellRegionCode(int c, int r) const;
    QString GetCellRegionCodeText(int c, int r) const;

    // --- phone book of the groups (group x 0..14, entry n 0..9) ----------------------------------------
    void SetGroupAgendaNumber(int x, int n, const QString& text);
    QString GetGroupAgendaNumberText(int x, int n) const;
    // Accepts four decimal parts 0..255 separated by "."; blanks and "_" are skipped; an empty text
    // clears the address. Anything else changes nothing and returns false.
    bool SetGroupAgendaIpAddress(int x, int n, const QString& text);
    QString GetGroupAgendaIpAddressText(int x, int n) const;

private:
    uint8_t Byte(int offset) const { return layout::GetByte(image_, offset); }
    QString DestinationText(int value) const;
    QString DacText(int d, int j, int offset) const;
    QString DacKeyText(uint8_t v) const;
    uint8_t DacByte(int d, int j, int offset) const;
    void SetDacByte(int d, int j, int offset, int v);
    bool SetTimeOfDay(int offset, const QString& text);
    QString TimeOfDayText(int offset, bool wrapDay) const;
    int TrunksOnBoard(int type, int ch0, int ch1) const;

    layout::Image image_{};
    std::array<uint8_t, kCodeCount> codeIndex_{};
    std::map<uint8_t, DdrNumbers> ddrMap_;
    ModelLimits limits_;
    QString conversionQuestion_;
    uint64_t imageGeneration_ = 0;
};

} // namespace rudavi
