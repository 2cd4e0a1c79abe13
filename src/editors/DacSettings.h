// DacSettings: the call-distribution settings of one hunt group without their widgets - which of the
// 15 call-distribution records the group edits, what the dialog shows of it, the checks before a save
// and the writes of a save.
//
// A record holds four services (each a message, a number, the code digits and a priority), the
// group's messages, its waiting time, its general key, its priority and supervisor, two options and
// its owner byte: the hunt group it serves, free while it names none (DacRecords). A group edits the
// lowest record it owns; a group without one edits the first free record, which is cleared for it but
// stays free until the first save claims it. A service number or general key is an extension number code
// (0..200, "9" and 200..399 dialled) or 201 + a trunk group; choosing a trunk group also points that trunk
// group's day attendant at this hunt group and clears its other destinations, so that its calls reach the
// distribution. Bytes 26 and 27 of a record belong to the exchange and are never written here.
// QtCore only.
#pragma once

#include "config/PabxConfig.h"
#include "editors/EditorContext.h"

#include <QString>

#include <array>
#include <cstdint>

namespace rudavi {

inline constexpr int kDacNoRecord = PabxConfig::kNone;
inline constexpr int kDacServiceCount = 4;
inline constexpr int kTrunkKeyBase = PabxConfig::kCodeCount; // 201 + g names trunk group g

// The message keys of the dialog's language section.
inline constexpr int kDacCaption = 21;
inline constexpr int kDacServiceMessage = 22;
inline constexpr int kDacServiceNumber = 23;
inline constexpr int kDacServiceDigits = 24;
inline constexpr int kDacPriority = 25;
inline constexpr int kDacSupervisor = 26;
inline constexpr int kDacMessage = 27;
inline constexpr int kDacNightMessage = 28;
inline constexpr int kDacPreAnswerMessage = 29;
inline constexpr int kDacInstitutionalMessage = 30;
inline constexpr int kDacWaitTime = 31;
inline constexpr int kDacGeneralKey = 32;
inline constexpr int kDacSameKeyAndNumber = 33;
inline constexpr int kDacKeyTaken = 34;    // "... general key of group" + " " + the group
inline constexpr int kDacNumberTaken = 35; // "... service number of group" + " " + the group
inline constexpr int kDacOfService = 36;   // + " " + the service 1..4
inline constexpr int kDacNoFreeRecord = 37;

// The controls of the dialog as texts and radio states. A text "has a value" when it is not empty and
// does not begin with '-'; a control without a value writes 255.
struct DacSettingsEdit {
    enum Control {
        ServiceMessage,
        ServiceNumber,
        ServiceDigits,
        Priority,
        Supervisor,
        Message,
        NightMessage,
        PreAnswerMessage,
        InstitutionalMessage,
        WaitTime,
        GeneralKey,
        kControlCount
    };
    int service = 0; // the service shown, 0..3
    std::array<QString, kControlCount> texts;
    bool serviceNumberIsTrunk = false; // "Feixe" checked beside the service number
    bool generalKeyIsTrunk = false;    // "Feixe" checked beside the general key
    int servicePriority = 1;           // 0 "Sim", 1 "Não", -1 neither checked
    int defaultPa = 1;                 // 1 "Sim", 0 "Não", -1 neither
    int faxDetection = 1;              // 1 "Sim", 0 "Não", -1 neither
};

struct DacRefusal {
    int key = 0;      // 0: no refusal
    int focus = -1;   // a DacSettingsEdit::Control
    int group = -1;   // keys 34 and 35: the hunt group owning the record met
    int service = -1; // with key 36: that record's service 1..4
    explicit operator bool() const { return key != 0; }
};

namespace dac_settings {

// The institutional message exists only on the model 200 answering as variant 4.
bool InstitutionalAvailable(const PabxConfig& config, const EditorLinkView& link);

// The record hunt group x edits: the lowest it owns, else the first free one (cleared: every service
// and group field 255, the institutional message only on the model 200; the owner byte is not written,
// so the record stays free).
// kDacNoRecord when every record serves another group.
int TakeRecord(PabxConfig& config, int x);

// What the dialog shows of record d with service `service` (0..3).
DacSettingsEdit Load(const PabxConfig& config, int d, int service, bool institutional);

// A text that is empty or begins with '-' passes; else its number must lie in low..high.
bool InRange(const QString& text, int low, int high);
bool HasValue(const QString& text);
// Keeps the digits, and '-' when `allowMinus`.
QString FilterDigits(const QString& text, bool allowMinus);

// The checks before a save, in the order the dialog asks them; nothing is written.
DacRefusal Validate(const PabxConfig& config, int d, const DacSettingsEdit& edit, bool institutional);
// The message of a refusal, `text` giving the dialog's language texts.
template <typename TextOf> QString RefusalText(const DacRefusal& refusal, TextOf text) {
    QString out = text(refusal.key);
    if (refusal.group >= 0) out += QStringLiteral(" %1").arg(refusal.group);
    if (refusal.service >= 0) out += text(kDacOfService) + QStringLiteral(" %1").arg(refusal.service);
    return out;
}

// Validates, then writes record d for hunt group x: the service fields, the service number and the
// general key (with the trunk groups they name), the owner, the messages, the wait and the options.
// With no record (kDacNoRecord) nothing at all is written: a trunk group is never pointed at a
// distribution that does not exist.
DacRefusal Save(PabxConfig& config, int d, int x, const DacSettingsEdit& edit, bool institutional);

} // namespace dac_settings
} // namespace rudavi
