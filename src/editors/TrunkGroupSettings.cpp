/*
 * Converts one trunk group's record into the tab's field values, and writes edited fields back to
 * one trunk group or to a selection. Load decodes the destination texts, the answer-mode bits and
 * the hold, direction, 'Via 0' and polarity bytes. Apply runs Validate, then DayAttendantRefusal
 * for every target, and calls Write on each target only when neither refuses. Write reads the
 * current answer-mode byte before each DISA or pre-answer change, so the two options of one period
 * build on each other. It writes the day attendant last because a call-distributing hunt group
 * clears the other destinations.
 */
#include "editors/TrunkGroupSettings.h"
#include "config/PabxConfig.h"

#include "config/DacRecords.h"
#include "editors/NumberFilters.h"

namespace rudavi::trunk_group_settings {

namespace {

using E = TrunkGroupEdit;

// Trunk group g is named by 201 + g, so this range covers groups 0 to 53; any key or service
// number outside it names no trunk group.
constexpr int kFirstKeyTrunkGroup = 201; // a general key or service byte 201 + g names trunk group g
constexpr int kLastKeyTrunkGroup = 254;

int PairOf(uint8_t bit) {
    if (bit == 1) return 0;
    if (bit == 0) return 1;
    return kNoChoice;
}

// A leading 'G' marks a hunt group: "G3" gives hunt group "3", while "205" stays an extension
// field.
void LoadDestination(DestinationField& field, const QString& text) {
    field.huntGroup = text.startsWith(QLatin1Char('G'));
    field.text = field.huntGroup ? text.mid(1) : text;
}

// Answer mode bits -> DISA and pre-answer buttons (0 "Com", 1 "Sem").
void LoadAnswerMode(uint8_t mode, bool model72, int& disa, int& preAnswer) {
    // Only the two low bits are decoded, and a larger byte leaves both pairs unchecked; model 72
    // shows no pre-answer choice. Example: mode 2 gives DISA 0 ("Com") and pre-answer 1 ("Sem").
    if (mode > 3) {
        disa = preAnswer = kNoChoice;
        return;
    }
    disa = (mode & 2) ? 0 : 1;
    preAnswer = model72 ? kNoChoice : ((mode & 1) ? 0 : 1);
}

// The destination byte a field stores; `step` advances an extension number.
int DestinationValue(const PabxConfig& config, const DestinationField& field, int step) {
    // A hunt group is stored as FirstGroupCode() plus its number, and text that is no number stays
    // kNone. An extension is first stepped through the plan, then stored as the slot that holds
    // it.
    if (field.huntGroup) {
        const int h = NumberOrNone(field.text);
        return h == PabxConfig::kNone ? PabxConfig::kNone : config.FirstGroupCode() + h;
    }
    return config.FindExtensionSlot(StepExtensionNumber(config, field.text, step));
}

// The hunt group a day attendant field names for the call distribution, or -1 (an extension, none,
// or a model without call distribution).
int DayAttendantHuntGroup(const PabxConfig& config, const TrunkGroupEdit& edit) {
    const DestinationField& field = edit.destinations[E::DayAtt];
    if (!edit.touched[E::DayAttendant] || !field.huntGroup || IsModel72(config.Model())) return -1;
    const int h = NumberOrNone(field.text);
    return h == PabxConfig::kNone ? -1 : h;
}

bool HasMembers(const PabxConfig& config, int h) {
    // Every code is scanned, codes with no slot are skipped, and a member is an extension whose
    // group text equals h in decimal.
    const QString text = QString::number(h);
    for (int c = 0; c < PabxConfig::kCodeCount; ++c) {
        const uint8_t slot = config.SlotOfCode(c);
        if (slot != PabxConfig::kNone && config.GetExtensionGroupText(slot) == text) return true;
    }
    return false;
}

// A destination field: none, a hunt group with members, or an extension number of the plan that some
// extension has. Hunt-group numbers are not renumbered: they are compared as typed.
int ValidateDestination(const PabxConfig& config, const DestinationField& field, int key) {
    // Empty or dash-led text means none and passes. A hunt group must be below GroupCount() and
    // have a member, else key + 1. An extension, once unrenumbered, must be 9 or 200..399, else
    // key; a plan number that no extension holds gives 42.
    if (field.text.isEmpty() || field.text.startsWith(QLatin1Char('-'))) return 0;
    if (field.huntGroup) {
        const int h = NumberOf(field.text, -1);
        return h >= 0 && h < config.GroupCount() && HasMembers(config, h) ? 0 : key + 1;
    }
    const int n = NumberOf(config.UnrenumberFirstDigit(field.text), -1);
    if (n != 9 && (n < 200 || n > 399)) return key;
    return config.FindExtensionSlot(field.text) == PabxConfig::kNone ? 42 : 0;
}

// lang-texts: PrgCfgTf 41..55
QString Caption(EditorContext& context) {
    return context.GetLangText(38, LangSection::PrgCfgTf);
}

} // namespace

int OptionOfDestination(int destination) {
    // Option interleaves DISA and pre-answer entries, so a Destination index cannot serve as an
    // Option index.
    static constexpr int kOptions[E::kDestinationCount] = {
        E::DayAttendant, E::DayAlternate0, E::DayAlternate1, E::NightAttendant, E::NightAlternate};
    return kOptions[destination];
}

TrunkGroupEdit Load(const PabxConfig& config, int g) {
    TrunkGroupEdit edit;
    edit.selector = QString::number(g);
    LoadDestination(edit.destinations[E::DayAtt], config.GetTrunkGroupDayAttendantText(g));
    LoadDestination(edit.destinations[E::DayAlt0], config.GetTrunkGroupDayAlternateText(g, 0));
    LoadDestination(edit.destinations[E::DayAlt1], config.GetTrunkGroupDayAlternateText(g, 1));
    LoadDestination(edit.destinations[E::NightAtt], config.GetTrunkGroupNightAttendantText(g));
    LoadDestination(edit.destinations[E::NightAlt], config.GetTrunkGroupNightAlternateText(g));
    const bool model72 = IsModel72(config.Model());
    LoadAnswerMode(config.GetTrunkGroupDayAnswerMode(g), model72, edit.dayDisa, edit.dayPreAnswer);
    LoadAnswerMode(config.GetTrunkGroupNightAnswerMode(g), model72, edit.nightDisa, edit.nightPreAnswer);
    const uint8_t hold = config.GetTrunkGroupHoldMode(g);
    edit.hold = hold <= 3 ? hold : kNoChoice;
    const uint8_t direction = config.GetTrunkGroupDirection(g);
    edit.direction = direction <= 2 ? direction : kNoChoice;
    // Unlike polarity, 'Via 0' does not pass through PairOf: the byte is the choice itself, and
    // Write stores 0 as 0 and anything else as 1.
    const uint8_t via0 = config.GetTrunkGroupVia0(g); // 1 = "Não"
    edit.via0 = via0 == 1 ? 1 : via0 == 0 ? 0 : kNoChoice;
    edit.polarity = PairOf(config.GetTrunkGroupPolarityReversal(g));
    return edit;
}

QString StepExtensionNumber(const PabxConfig& config, const QString& text, int step) {
    // Examples: "205" with step 3 gives 208; "9" with step 1 reaches 10 and jumps to 200; "399"
    // with step 2 reaches 401 and is held at 399. Text that is no number starts from 0.
    if (text.isEmpty() || text.startsWith(QLatin1Char('-'))) return text;
    int n = NumberOf(config.UnrenumberFirstDigit(text), 0) + step;
    if (n < 9) {
        n = 9;
    } else if (n >= 10 && n <= 199) {
        n += 190;
    } else if (n >= 400) {
        n = 399;
    }
    return config.RenumberFirstDigit(QString::number(n));
}

int DisaWrite(int model, int current, int disa) {
    // Outside model 72, DISA choice 0 sets bit 1 and choice 1 clears it, keeping bit 0 of current.
    // Examples: current 1 with disa 0 gives 3, and current 3 with disa 1 gives 1. Model 72 ignores
    // current.
    if (IsModel72(model)) return disa == 0 ? 3 : 1;
    const bool pre = current == 1 || current == 3;
    if (disa == 1 && pre) return 1;
    if (disa == 0 && !pre) return 2;
    if (disa == 0 && pre) return 3;
    return 0;
}

int PreAnswerWrite(int model, int current, int preAnswer) {
    // Model 72 ignores the choice and keeps the DISA bit of current, with bit 0 always set.
    // Otherwise the DISA bit is kept and bit 0 is set for choice 0. Example: current 2 with
    // preAnswer 0 gives 3.
    if (IsModel72(model)) return current == 2 || current == 3 ? 3 : 1;
    const bool disa = current == 2 || current == 3;
    if (!disa) return preAnswer == 0 ? 1 : 0;
    if (preAnswer == 1) return 2;
    if (preAnswer == 0) return 3;
    return 0;
}

TrunkGroupRefusal Validate(const PabxConfig& config, const TrunkGroupEdit& edit, bool single) {
    if (edit.touched[E::DayAttendant] && edit.destinations[E::DayAtt].text.isEmpty())
        return {41, E::DayAtt, {}};
    if (edit.touched[E::NightAttendant] && edit.destinations[E::NightAtt].text.isEmpty())
        return {41, E::NightAtt, {}};
    // The extension error key of each destination; its hunt-group error is the next key, so the
    // night alternate uses 51 and 52.
    static constexpr int kKeys[E::kDestinationCount] = {43, 45, 47, 49, 51};
    for (int f = 0; f < E::kDestinationCount; ++f) {
        if (!edit.touched[OptionOfDestination(f)]) continue;
        if (const int key = ValidateDestination(config, edit.destinations[f], kKeys[f])) return {key, f, {}};
    }
    if (single) {
        const int g = NumberOf(edit.selector, -1);
        if (g < 0 || g >= config.TrunkGroupCount()) return {53, -1, {}};
    }
    return {};
}

TrunkGroupRefusal DayAttendantRefusal(EditorContext& context, const TrunkGroupEdit& edit, int g) {
    const PabxConfig& config = context.Config();
    const int h = DayAttendantHuntGroup(config, edit);
    if (h < 0) return {};
    const int d = GroupDacRecord(config, h);
    if (d < 0) return {};
    const int key = config.GetDacGroupGeneralKey(d);
    // Example: key 203 names trunk group 2. Applying to group 5, with at least three groups,
    // refuses; applying to group 2 passes, and so does a key outside 201..254.
    const int other = key - kFirstKeyTrunkGroup;
    // The record's general key already answers for another trunk group that exists.
    if (key < kFirstKeyTrunkGroup || key > kLastKeyTrunkGroup || other >= config.TrunkGroupCount() ||
        other == g)
        return {};
    // The message joins text 54, the hunt group, text 55 and the other group, so the refusal
    // carries its own text and Apply does not look up key 54.
    const QString text = context.GetLangText(54, LangSection::PrgCfgTf) + QLatin1Char(' ') +
                         QString::number(h) + QLatin1Char(' ') +
                         context.GetLangText(55, LangSection::PrgCfgTf) + QLatin1Char(' ') +
                         QString::number(other);
    return {54, E::DayAtt, text};
}

void Write(PabxConfig& config, const TrunkGroupEdit& edit, int g, int step) {
    const auto touched = [&](int o) { return edit.touched[o]; };
    // Only extensions advance with step; a hunt group or none is written the same to every target.
    const auto value = [&](int f) { return DestinationValue(config, edit.destinations[f], step); };
    const int model = config.Model();
    if (touched(E::DayAlternate0)) config.SetTrunkGroupDayAlternate(g, 0, value(E::DayAlt0));
    if (touched(E::DayAlternate1)) config.SetTrunkGroupDayAlternate(g, 1, value(E::DayAlt1));
    // When both options of a period are touched, the pre-answer write reads the byte the DISA
    // write has just set, so it keeps that bit.
    if (touched(E::DayDisa))
        config.SetTrunkGroupDayAnswerMode(
            g, DisaWrite(model, config.GetTrunkGroupDayAnswerMode(g), edit.dayDisa));
    if (touched(E::DayPreAnswer))
        config.SetTrunkGroupDayAnswerMode(
            g, PreAnswerWrite(model, config.GetTrunkGroupDayAnswerMode(g), edit.dayPreAnswer));
    if (touched(E::NightAttendant)) config.SetTrunkGroupNightAttendant(g, value(E::NightAtt));
    if (touched(E::NightAlternate)) config.SetTrunkGroupNightAlternate(g, value(E::NightAlt));
    if (touched(E::NightDisa))
        config.SetTrunkGroupNightAnswerMode(
            g, DisaWrite(model, config.GetTrunkGroupNightAnswerMode(g), edit.nightDisa));
    if (touched(E::NightPreAnswer))
        config.SetTrunkGroupNightAnswerMode(
            g, PreAnswerWrite(model, config.GetTrunkGroupNightAnswerMode(g), edit.nightPreAnswer));
    if (touched(E::Hold)) config.SetTrunkGroupHoldMode(g, edit.hold >= 0 && edit.hold <= 3 ? edit.hold : 0);
    if (touched(E::Direction))
        config.SetTrunkGroupDirection(g, edit.direction >= 0 && edit.direction <= 2 ? edit.direction : 0);
    if (touched(E::Via0)) config.SetTrunkGroupVia0(g, edit.via0 == 0 ? 0 : 1);
    // Set on every trunk group written, whether or not any option was touched.
    config.SetTrunkGroupFlag1(g, 1);
    if (touched(E::Polarity)) config.SetTrunkGroupPolarityReversal(g, edit.polarity == 0 ? 1 : 0);

    // Handled last, since a call-distributing hunt group clears the night attendant and every
    // alternate, including values written above in this call.
    if (!touched(E::DayAttendant)) return;
    const int attendant = value(E::DayAtt);
    const int h = DayAttendantHuntGroup(config, edit);
    const int d = h < 0 ? -1 : GroupDacRecord(config, h);
    if (d >= 0) {
        // The hunt group's call distribution takes the trunk group's whole service.
        config.SetTrunkGroupNightAttendant(g, PabxConfig::kNone);
        config.SetTrunkGroupDayAlternate(g, 0, PabxConfig::kNone);
        config.SetTrunkGroupDayAlternate(g, 1, PabxConfig::kNone);
        config.SetTrunkGroupNightAlternate(g, PabxConfig::kNone);
        bool linked = false;
        // The general key is set to name this group only when none of the record's service numbers
        // already names a trunk group.
        for (int j = 0; j < layout::kDacServiceMax; ++j) {
            const int raw = config.GetDacGroupServiceNumber(d, j);
            linked = linked || (raw >= kFirstKeyTrunkGroup && raw <= kLastKeyTrunkGroup);
        }
        if (!linked) config.SetDacGroupGeneralKey(d, 0, kFirstKeyTrunkGroup + g);
    }
    config.SetTrunkGroupDayAttendant(g, attendant);
}

TrunkGroupRefusal Apply(EditorContext& context, const TrunkGroupEdit& edit, const std::vector<int>* range) {
    const auto refuse = [&](TrunkGroupRefusal refusal) {
        if (refusal.text.isEmpty()) refusal.text = context.GetLangText(refusal.key, LangSection::PrgCfgTf);
        context.EditorPrompts().Error(refusal.text, Caption(context));
        return refusal;
    };
    if (TrunkGroupRefusal r = Validate(context.Config(), edit, range == nullptr); r.key) return refuse(r);
    const std::vector<int> single{NumberOf(edit.selector, -1)};
    const std::vector<int>& targets = range ? *range : single;
    // All targets are checked before the first write, so a refusal for any target leaves every
    // earlier target unwritten.
    for (const int g : targets)
        if (TrunkGroupRefusal r = DayAttendantRefusal(context, edit, g); r.key) return refuse(r);
    // The k-th target gets step k: groups 4, 5 and 6 with extension 210 receive 210, 211 and 212.
    int step = 0;
    for (const int g : targets) Write(context.Config(), edit, g, step++);
    return {};
}

} // namespace rudavi::trunk_group_settings
