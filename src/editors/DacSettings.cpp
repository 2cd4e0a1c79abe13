/*
 * Loads, checks and saves the call-distribution record of one hunt group. TakeRecord picks the
 * record to edit: the one the group owns, or the first free record, cleared. Load turns record d
 * and one of its services into dialog texts. Save runs Validate and only then writes, with the
 * owner byte written by Save claiming the record. Validate checks the texts in the dialog's order
 * and checks the general key and the service number against every record in use. A key is either
 * an extension code or kTrunkKeyBase plus a trunk group; KeyText, KeyValid and KeyRaw translate
 * between the two forms using the "Feixe" flag. PointTrunkGroup redirects any trunk group a saved
 * key names.
 */
#include "editors/DacSettings.h"

#include "config/DacRecords.h"

namespace rudavi::dac_settings {
namespace {

using E = DacSettingsEdit;

// The text is trimmed and parsed in base 10, and any failure gives -1, which lies outside every
// range checked here.
int Number(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok, 10);
    return ok ? n : -1;
}

// A control without a value writes 255.
int ValueOf(const QString& text) {
    return HasValue(text) ? Number(text) : PabxConfig::kNone;
}

// A key or service number as the dialog shows it beside its "Ramal" / "Feixe" pair.
QString KeyText(const PabxConfig& config, uint8_t v, bool* trunk) {
    *trunk = v != PabxConfig::kNone && v >= kTrunkKeyBase;
    // An extension code is shown through CodeToNumberText, and a trunk byte as its group number.
    if (!*trunk) return config.CodeToNumberText(v, true);
    const int g = v - kTrunkKeyBase;
    // A trunk byte past the existing groups shows "---", which reads back as no value. For
    // example, with 4 groups the byte kTrunkKeyBase + 6 shows "---".
    return g < config.TrunkGroupCount() ? QString::number(g) : QStringLiteral("---");
}

// Whether a key text names something the exchange can take: an extension dialled 200..399 (the
// operator's "9" is no key) or an existing trunk group.
bool KeyValid(const PabxConfig& config, const QString& text, bool trunk) {
    if (trunk) {
        // A trunk text is a group number in 0..TrunkGroupCount()-1.
        const int g = Number(text);
        return g >= 0 && g < config.TrunkGroupCount();
    }
    // The first digit is unrenumbered before the 200..399 check.
    const int n = Number(config.UnrenumberFirstDigit(text.trimmed()));
    return n >= 200 && n <= 399;
}

// The raw byte a checked key text stands for; 255 without a value. Comparing raw bytes compares kind
// and value at once: extensions are 0..200, trunk groups 201 and up.
int KeyRaw(const PabxConfig& config, const QString& text, bool trunk) {
    // An empty or dashed text is 255, whichever kind is checked.
    if (!HasValue(text)) return PabxConfig::kNone;
    if (trunk) return kTrunkKeyBase + Number(text);
    return config.NumberTextToCode(text, true);
}

// The trunk group named as a service number or general key sends its calls to hunt group x, day and
// night, with no alternate to take them elsewhere.
void PointTrunkGroup(PabxConfig& config, int raw, int x) {
    // The value 255 and extension codes leave every trunk group untouched.
    if (raw == PabxConfig::kNone || raw < kTrunkKeyBase) return;
    const int g = raw - kTrunkKeyBase;
    // The day attendant becomes the code of hunt group x, and the night attendant and every
    // alternate are set to 255.
    config.SetTrunkGroupDayAttendant(g, config.FirstGroupCode() + x);
    config.SetTrunkGroupNightAttendant(g, PabxConfig::kNone);
    config.SetTrunkGroupDayAlternate(g, 0, PabxConfig::kNone);
    config.SetTrunkGroupDayAlternate(g, 1, PabxConfig::kNone);
    config.SetTrunkGroupNightAlternate(g, PabxConfig::kNone);
}

// One range check: the control it reads, its inclusive bounds and the message key of its refusal.
struct RangeCheck {
    int control;
    int low;
    int high;
    int key;
};

} // namespace

bool InstitutionalAvailable(const PabxConfig& config, const EditorLinkView& link) {
    return config.Limits().institutionalMessage && link.present && link.variant == 4;
}

int TakeRecord(PabxConfig& config, int x) {
    // An owned record wins over a free one, so a group that already has a record never takes a
    // second.
    if (const int owned = GroupDacRecord(config, x); owned >= 0) return owned;
    if (const int d = FirstFreeDacRecord(config); d >= 0) {
        const int none = PabxConfig::kNone;
        // Clears all four services of the free record so that Load shows no values from a former
        // owner.
        for (int j = 0; j < kDacServiceCount; ++j) {
            config.SetDacGroupServiceMessage(d, j, none);
            config.SetDacGroupServiceNumber(d, j, none);
            config.SetDacGroupServiceDigits(d, j, none);
            config.SetDacGroupServicePriority(d, j, none);
        }
        config.SetDacGroupMessage(d, 0, none);
        config.SetDacGroupNightMessage(d, 0, none);
        config.SetDacGroupPreAnswerMessage(d, 0, none);
        // The institutional byte is cleared only where the model has one.
        if (config.Limits().institutionalMessage) config.SetDacGroupInstitutionalMessage(d, 0, none);
        config.SetDacGroupWaitTime(d, 0, none);
        config.SetDacGroupGeneralKey(d, 0, none);
        config.SetDacGroupPriority(d, 0, none);
        config.SetDacGroupSupervisor(d, 0, none);
        config.SetDacGroupDefaultPa(d, 0, none);
        config.SetDacGroupFaxDetection(d, 0, none);
        return d;
    }
    return kDacNoRecord;
}

DacSettingsEdit Load(const PabxConfig& config, int d, int service, bool institutional) {
    DacSettingsEdit edit;
    // A service outside 0..3 falls back to 0, and the same index is kept in `edit.service` for
    // Save.
    const int j = service >= 0 && service < kDacServiceCount ? service : 0;
    edit.service = j;
    edit.texts[E::ServiceMessage] = config.GetDacGroupServiceMessageText(d, j);
    const uint8_t priority = config.GetDacGroupServicePriority(d, j);
    // Only 0 and 1 select a radio button. Any other byte, 255 included, gives -1, with neither
    // checked.
    edit.servicePriority = priority <= 1 ? priority : -1;
    edit.texts[E::ServiceNumber] =
        KeyText(config, config.GetDacGroupServiceNumber(d, j), &edit.serviceNumberIsTrunk);
    edit.texts[E::ServiceDigits] = config.GetDacGroupServiceDigitsText(d, j);
    edit.texts[E::Priority] = config.GetDacGroupPriorityText(d);
    edit.texts[E::Supervisor] = config.GetDacGroupSupervisorText(d);
    edit.texts[E::Message] = config.GetDacGroupMessageText(d);
    edit.texts[E::GeneralKey] = KeyText(config, config.GetDacGroupGeneralKey(d), &edit.generalKeyIsTrunk);
    edit.texts[E::NightMessage] = config.GetDacGroupNightMessageText(d);
    edit.texts[E::PreAnswerMessage] = config.GetDacGroupPreAnswerMessageText(d);
    edit.texts[E::InstitutionalMessage] =
        institutional ? config.GetDacGroupInstitutionalMessageText(d) : QStringLiteral("---");
    edit.texts[E::WaitTime] = config.GetDacGroupWaitTimeText(d);
    const uint8_t pa = config.GetDacGroupDefaultPa(d);
    edit.defaultPa = pa <= 1 ? pa : -1;
    const uint8_t fax = config.GetDacGroupFaxDetection(d);
    edit.faxDetection = fax <= 1 ? fax : -1;
    return edit;
}

bool HasValue(const QString& text) {
    const QString trimmed = text.trimmed();
    return !trimmed.isEmpty() && !trimmed.startsWith(u'-');
}

bool InRange(const QString& text, int low, int high) {
    // A text without a value always passes the range check.
    if (!HasValue(text)) return true;
    const int n = Number(text);
    return n >= low && n <= high;
}

QString FilterDigits(const QString& text, bool allowMinus) {
    QString out;
    for (const QChar c : text)
        if ((c >= u'0' && c <= u'9') || (allowMinus && c == u'-')) out += c;
    return out;
}

DacRefusal Validate(const PabxConfig& config, int d, const DacSettingsEdit& edit, bool institutional) {
    const auto& t = edit.texts;
    auto refuse = [](int key, int focus) { return DacRefusal{key, focus, -1, -1}; };

    // Each check returns its own key and focus, so the first failing control is the one reported.
    if (!InRange(t[E::ServiceMessage], 47, 95)) return refuse(kDacServiceMessage, E::ServiceMessage);
    if (HasValue(t[E::ServiceNumber]) && !KeyValid(config, t[E::ServiceNumber], edit.serviceNumberIsTrunk))
        return refuse(kDacServiceNumber, E::ServiceNumber);
    if (!InRange(t[E::ServiceDigits], 1, 16)) return refuse(kDacServiceDigits, E::ServiceDigits);
    if (!InRange(t[E::Priority], 1, 7)) return refuse(kDacPriority, E::Priority);
    if (HasValue(t[E::Supervisor])) {
        // The operator ("9") may supervise a distribution.
        const int n = Number(config.UnrenumberFirstDigit(t[E::Supervisor].trimmed()));
        if (n != 9 && (n < 200 || n > 399)) return refuse(kDacSupervisor, E::Supervisor);
    }
    const RangeCheck messages[] = {
        {E::Message, 47, 95, kDacMessage},
        {E::NightMessage, 47, 95, kDacNightMessage},
        {E::PreAnswerMessage, 47, 95, kDacPreAnswerMessage},
        {E::InstitutionalMessage, 96, 99, kDacInstitutionalMessage},
        {E::WaitTime, 0, 50, kDacWaitTime},
    };
    for (const RangeCheck& check : messages) {
        // Without the institutional message, its 96..99 check is skipped.
        if (check.control == E::InstitutionalMessage && !institutional) continue;
        if (!InRange(t[check.control], check.low, check.high)) return refuse(check.key, check.control);
    }
    if (HasValue(t[E::GeneralKey]) && !KeyValid(config, t[E::GeneralKey], edit.generalKeyIsTrunk))
        return refuse(kDacGeneralKey, E::GeneralKey);

    // Raw bytes compare kind and value together. For example, trunk group 2 chosen for both
    // controls gives kTrunkKeyBase + 2 twice, and key 33.
    const int key = KeyRaw(config, t[E::GeneralKey], edit.generalKeyIsTrunk);
    const int number = KeyRaw(config, t[E::ServiceNumber], edit.serviceNumberIsTrunk);
    if (key != PabxConfig::kNone && key == number) return refuse(kDacSameKeyAndNumber, E::ServiceNumber);

    // Another group's general key answers calls for that group: neither key of this one may repeat it.
    for (int other = 0; other < layout::kDacRecordMax; ++other) {
        // The record's own general key is skipped, as is every free record.
        if (other == d || DacRecordFree(config, other)) continue;
        const int owner = config.GetDacGroupOwner(other, 0);
        const int theirs = config.GetDacGroupGeneralKey(other);
        if (theirs == PabxConfig::kNone) continue;
        // The refusal names the owner of the other record, shown after the message text.
        if (key == theirs) return {kDacKeyTaken, E::GeneralKey, owner, -1};
        if (number == theirs) return {kDacNumberTaken, E::GeneralKey, owner, -1};
    }
    // Nor any service number of a record in use, this record's other services included.
    for (int other = 0; other < layout::kDacRecordMax; ++other) {
        // This record is included here, apart from the service being edited.
        if (DacRecordFree(config, other)) continue;
        const int owner = config.GetDacGroupOwner(other, 0);
        for (int s = 0; s < kDacServiceCount; ++s) {
            if (other == d && s == edit.service) continue;
            const int theirs = config.GetDacGroupServiceNumber(other, s);
            if (theirs == PabxConfig::kNone) continue;
            // The service is reported as 1..4 and is added after text key 36.
            if (key == theirs) return {kDacKeyTaken, E::ServiceNumber, owner, s + 1};
            if (number == theirs) return {kDacNumberTaken, E::ServiceNumber, owner, s + 1};
        }
    }
    return {};
}

DacRefusal Save(PabxConfig& config, int d, int x, const DacSettingsEdit& edit, bool institutional) {
    // kDacNoRecord (255) fails here, so no trunk group is pointed and no byte is written.
    if (d < 0 || d >= layout::kDacRecordMax) return {kDacNoFreeRecord, -1, -1, -1};
    if (DacRefusal refusal = Validate(config, d, edit, institutional)) return refusal;
    const auto& t = edit.texts;
    const int j = edit.service;

    config.SetDacGroupServiceMessage(d, j, ValueOf(t[E::ServiceMessage]));
    // Only 1 stores 1; both 0 and -1 (neither checked) store 0.
    config.SetDacGroupServicePriority(d, j, edit.servicePriority == 1 ? 1 : 0);

    const int number = KeyRaw(config, t[E::ServiceNumber], edit.serviceNumberIsTrunk);
    config.SetDacGroupServiceNumber(d, j, number);
    // Trunk groups are redirected only after every check has passed.
    PointTrunkGroup(config, number, x);
    config.SetDacGroupServiceDigits(d, j, ValueOf(t[E::ServiceDigits]));
    config.SetDacGroupPriority(d, 0, ValueOf(t[E::Priority]));
    // The supervisor goes through FindExtensionSlot rather than ValueOf.
    config.SetDacGroupSupervisor(d, 0, config.FindExtensionSlot(t[E::Supervisor]));
    config.SetDacGroupMessage(d, 0, ValueOf(t[E::Message]));

    const int key = KeyRaw(config, t[E::GeneralKey], edit.generalKeyIsTrunk);
    config.SetDacGroupGeneralKey(d, 0, key);
    PointTrunkGroup(config, key, x);

    // Writing the owner claims a record that TakeRecord had only cleared.
    config.SetDacGroupOwner(d, 0, x);

    config.SetDacGroupNightMessage(d, 0, ValueOf(t[E::NightMessage]));
    config.SetDacGroupPreAnswerMessage(d, 0, ValueOf(t[E::PreAnswerMessage]));
    if (institutional) config.SetDacGroupInstitutionalMessage(d, 0, ValueOf(t[E::InstitutionalMessage]));
    config.SetDacGroupWaitTime(d, 0, ValueOf(t[E::WaitTime]));
    // Only "Não" (0) stores 0; neither checked (-1) stores 1, as does "Sim". The same holds for
    // fax detection.
    config.SetDacGroupDefaultPa(d, 0, edit.defaultPa == 0 ? 0 : 1);
    config.SetDacGroupFaxDetection(d, 0, edit.faxDetection == 0 ? 0 : 1);
    return {};
}

} // namespace rudavi::dac_settings
