/*
 * Loads and saves four tabs of general exchange options: fax modem, relay and mailbox, billing,
 * and miscellaneous. Each Load function copies image fields into a plain page struct, decoding the
 * prefixes and codes the image uses. Each Save function first runs every check, refusing through
 * Refuse, which shows a box and returns the field to focus, and only then writes. SaveRelayMailbox
 * asks before changing the mailbox layout. SaveMisc copies the image before writing and restores
 * it if the settings file cannot be written. Helpers build the combo lists and encode the digit
 * map and DISA cells.
 */
#include "editors/GeneralOptions.h"

#include "settings/TIniFile.h"

#include <optional>

namespace rudavi {

namespace {

constexpr int kCaptionKey = 48; // caption of the window's error boxes

// An entry the installer left empty or at its "---": no value.
bool HasValue(const QString& text) {
    // "---", "--" and "-" all mean no value. So does a negative number such as "-3", since any
    // leading '-' counts.
    return !text.isEmpty() && !text.startsWith(u'-');
}

std::optional<int> Number(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok, 10);
    // Trimmed and parsed in base 10, so " 12 " gives 12 while "12a" gives nullopt.
    return ok ? std::optional<int>(n) : std::nullopt;
}

// A number the window checks with its range: not a number counts as 0.
int NumberOr0(const QString& text) {
    return Number(text).value_or(0);
}

// An extension number of the number plan once its first digit is taken back: the operator's 9, or
// 200..399.
bool InNumberPlan(const PabxConfig& config, const QString& text) {
    // The text is mapped back through the first-digit table before the range test. A non-number
    // becomes 0 and fails.
    const int n = NumberOr0(config.UnrenumberFirstDigit(text));
    return n == 9 || (n >= 200 && n <= 399);
}

// lang-texts: PrgCfgOp 48..60, 67, 70
OptionsResult Refuse(EditorContext& context, int key, OptionsField focus, int row = -1) {
    context.EditorPrompts().Error(context.GetLangText(key, LangSection::PrgCfgOp),
                                  context.GetLangText(kCaptionKey, LangSection::PrgCfgOp));
    // ok is false, and key, focus and row tell the window which message was shown and which
    // control, or DISA row, takes the focus.
    return OptionsResult{false, key, focus, row};
}

} // namespace

namespace general_options {

QString FilterDigits(const QString& text, bool allowMinus) {
    QString out;
    for (const QChar c : text)
        if ((c >= u'0' && c <= u'9') || (allowMinus && c == u'-')) out += c;
    return out;
}

QStringList ExtensionNumberList(const PabxConfig& config, bool withOperator) {
    // Each list starts with a "---" entry for no value, so index 0 never names an item.
    QStringList list{QStringLiteral("---")};
    if (withOperator) list << config.RenumberFirstDigit(QStringLiteral("9"));
    // The 200 numbers 200..399, each shown under the current first-digit table.
    for (int n = 200; n <= 399; ++n) list << config.RenumberFirstDigit(QString::number(n));
    return list;
}

QStringList TrunkGroupList(const PabxConfig& config) {
    QStringList list{QStringLiteral("---")};
    // Trunk groups and hunt groups are numbered from 0, while trunks are numbered from 1.
    for (int g = 0; g < config.TrunkGroupCount(); ++g) list << QString::number(g);
    return list;
}

QStringList TrunkList(const PabxConfig& config) {
    QStringList list{QStringLiteral("---")};
    for (int t = 1; t <= config.TrunkCount(); ++t) list << QString::number(t);
    return list;
}

QStringList HuntGroupList(const PabxConfig& config) {
    QStringList list{QStringLiteral("---")};
    for (int g = 0; g < config.GroupCount(); ++g) list << QString::number(g);
    return list;
}

bool IsTimeOfDay(const QString& text) {
    // "9:30" (four characters) and "24:00" are refused, while "23:59" passes.
    if (text.size() != 5 || text[2] != u':') return false;
    for (const int i : {0, 1, 3, 4})
        if (text[i] < u'0' || text[i] > u'9') return false;
    return text.left(2).toInt() <= 23 && text.mid(3, 2).toInt() <= 59;
}

// ---- "Fax Modem" --------------------------------------------------------------------------------

FaxModemPage LoadFaxModem(const PabxConfig& config) {
    FaxModemPage page;
    page.modemDisabled = config.GetModemDisabled() != 0;
    page.pabxId = config.GetPabxIdText();
    page.modemTime = config.GetModemTimeText();
    page.modemPhone = config.GetModemPhoneText();
    page.faxTrunk = config.GetFaxTrunkText();
    // A leading 'F' marks a trunk group and a leading 'G' marks a hunt group. The prefix is
    // stripped, so "F2" is shown as group "2" with the flag set.
    page.faxTrunkGroup = page.faxTrunk.startsWith(u'F');
    if (page.faxTrunkGroup) page.faxTrunk.remove(0, 1);
    page.faxExtension = config.GetFaxExtensionText();
    page.faxHuntGroup = page.faxExtension.startsWith(u'G');
    if (page.faxHuntGroup) page.faxExtension.remove(0, 1);
    return page;
}

OptionsResult SaveFaxModem(EditorContext& context, const FaxModemPage& page) {
    PabxConfig& config = context.Config();
    // An empty identifier and a non-number both count as 0.
    const int id = page.pabxId.isEmpty() ? 0 : NumberOr0(page.pabxId);
    if (id < 0 || id > 31) return Refuse(context, 49, OptionsField::PabxId);
    // An incomplete time, or one past 23:59, would be stored as a time the exchange never reaches.
    if (!IsTimeOfDay(page.modemTime)) return Refuse(context, 70, OptionsField::ModemTime);
    // An empty trunk entry passes as trunk 1: it stores "none".
    const int trunk = HasValue(page.faxTrunk) ? NumberOr0(page.faxTrunk) : 1;
    if (!page.faxTrunkGroup && (trunk < 1 || trunk > config.TrunkCount()))
        return Refuse(context, 50, OptionsField::FaxTrunk);
    if (page.faxTrunkGroup && (trunk < 0 || trunk >= config.TrunkGroupCount()))
        return Refuse(context, 51, OptionsField::FaxTrunk);
    // Two different refusals: text 52 when the number lies outside the plan, and text 53 when no
    // extension holds it.
    if (!page.faxHuntGroup && HasValue(page.faxExtension)) {
        if (!InNumberPlan(config, page.faxExtension)) return Refuse(context, 52, OptionsField::FaxExtension);
        if (config.FindExtensionSlot(page.faxExtension) == PabxConfig::kNone)
            return Refuse(context, 53, OptionsField::FaxExtension);
    }
    if (page.faxHuntGroup && HasValue(page.faxExtension)) {
        const int group = NumberOr0(page.faxExtension);
        if (group < 0 || group >= config.GroupCount()) return Refuse(context, 54, OptionsField::FaxExtension);
    }
    // Only digits and blanks may appear in the modem phone.
    for (const QChar c : page.modemPhone)
        if (!(c >= u'0' && c <= u'9') && c != u' ') return Refuse(context, 55, OptionsField::ModemPhone);

    // All checks have passed, and the writes start here.
    config.SetModemDisabled(page.modemDisabled ? 1 : 0);
    config.SetPabxId(id);
    config.SetModemTime(page.modemTime);
    config.SetModemPhone(page.modemPhone);
    int trunkByte = PabxConfig::kNone;
    if (HasValue(page.faxTrunk)) {
        const int n = NumberOr0(page.faxTrunk);
        if (!page.faxTrunkGroup && n >= 1 && n <= config.TrunkCount())
            trunkByte = config.FirstTrunkCode() + n - 1;
        else if (page.faxTrunkGroup && n < config.TrunkGroupCount())
            trunkByte = n;
    }
    config.SetFaxTrunk(trunkByte);
    int extensionByte = PabxConfig::kNone;
    if (page.faxHuntGroup) {
        // An empty group entry passed the checks: no fax destination, as for an empty extension.
        if (HasValue(page.faxExtension))
            extensionByte = config.FirstGroupCode() + NumberOr0(page.faxExtension);
    } else {
        // In extension mode the stored value is whatever FindExtensionSlot returns for the text.
        extensionByte = config.FindExtensionSlot(page.faxExtension);
    }
    config.SetFaxExtension(extensionByte);
    return OptionsResult{true};
}

// ---- "Relé e Caixa Postal" ------------------------------------------------------------------------

RelayMailboxPage LoadRelayMailbox(const PabxConfig& config) {
    RelayMailboxPage page;
    // The relay value is kNone for off, a slot number below n for an extension, n..n+4 for the
    // fixed modes, and a group code for a hunt group. For example, with 40 extensions the value 42
    // reads as OffHook.
    const int v = config.GetRelayActivation();
    const int n = config.ExtensionCount();
    if (v == PabxConfig::kNone) {
        page.relay = RelayChoice::Off;
    } else if (v >= n && v <= n + 4) {
        constexpr RelayChoice kFixed[] = {RelayChoice::Paging, RelayChoice::OneSecond, RelayChoice::OffHook,
                                          RelayChoice::OffHookAlternating, RelayChoice::Recording};
        page.relay = kFixed[v - n];
    } else {
        page.relay = RelayChoice::Ringing;
        const int group = v - config.FirstGroupCode();
        // A value of n or above that is not a group code of this model leaves the target empty,
        // with ringing chosen.
        if (v >= n && group >= 0 && group < config.GroupCount()) {
            page.targetGroup = true;
            page.target = QString::number(group);
        } else if (v < n) {
            page.target = config.ExtensionNumberText(v);
        }
    }
    const int layout = config.GetMailboxLayout();
    // Only layouts 0..3 have a button, and any other value shows none checked.
    page.layout = layout <= 3 ? layout : -1;
    return page;
}

OptionsResult SaveRelayMailbox(EditorContext& context, const RelayMailboxPage& page) {
    PabxConfig& config = context.Config();
    const bool ringing = page.relay == RelayChoice::Ringing;
    // Targets are checked only when ringing is chosen and a target is entered.
    if (ringing && HasValue(page.target)) {
        if (!page.targetGroup) {
            if (!InNumberPlan(config, page.target)) return Refuse(context, 56, OptionsField::RelayTarget);
            if (config.FindExtensionSlot(page.target) == PabxConfig::kNone)
                return Refuse(context, 53, OptionsField::RelayTarget);
        } else {
            const int group = NumberOr0(page.target);
            if (group < 0 || group >= config.GroupCount())
                return Refuse(context, 57, OptionsField::RelayTarget);
        }
    }
    const int n = config.ExtensionCount();
    int value = n;
    switch (page.relay) {
    case RelayChoice::Ringing:
        if (!page.targetGroup)
            value = config.FindExtensionSlot(page.target);
        else // an empty group entry passed the checks: the relay stays off, as for an empty extension
            value =
                HasValue(page.target) ? config.FirstGroupCode() + NumberOr0(page.target) : PabxConfig::kNone;
        break;
    case RelayChoice::Paging:
        value = n;
        break;
    case RelayChoice::OneSecond:
        value = n + 1;
        break;
    case RelayChoice::OffHook:
        value = n + 2;
        break;
    case RelayChoice::OffHookAlternating:
        value = n + 3;
        break;
    case RelayChoice::Recording:
        value = n + 4;
        break;
    case RelayChoice::Off:
        value = PabxConfig::kNone;
        break;
    }
    // The relay is written before the layout question, so declining that question below still
    // keeps the new relay value.
    config.SetRelayActivation(value);
    // No mailbox button checked (the image holds a layout the window does not know): it stays.
    if (page.layout < 0 || page.layout == config.GetMailboxLayout()) return OptionsResult{true};
    // Another layout divides the mailbox's memory anew: the messages recorded are lost.
    if (!context.EditorPrompts().Question(context.GetLangText(67, LangSection::PrgCfgOp),
                                          QStringLiteral("Rudavi")))
        return OptionsResult{false};
    config.SetMailboxLayout(page.layout);
    return OptionsResult{true};
}

std::array<QString, 4> MailboxCaptions(const EditorLinkView& link, const QString& boxes,
                                       const QString& messages) {
    struct Row {
        const char* first;
        const char* middle;
        const char* last;
    };
    // Boxes, messages per box and seconds per message of each layout, by the exchange's version.
    static constexpr Row kVersion4[] = {
        {"100 ", " 5 ", " 18s"}, {"45 ", " 10 ", " 20s"}, {"20 ", " 10 ", " 44s"}, {"20 ", " 15 ", " 30s"}};
    static constexpr Row kVersion2[] = {
        {"5 ", " 7 ", " 60s"}, {"10 ", " 7 ", " 30s"}, {"20 ", " 7 ", " 15s"}};
    static constexpr Row kOther[] = {{"50 ", " 5 ", " 18s"}, {"30 ", " 6 ", " 25s"}, {"15 ", " 7 ", " 43s"}};
    const bool onLine = link.present && link.onLine != 0;
    // Row 0 of kVersion4 gives "100 " + boxes + " 5 " + messages + " 18s".
    const Row* rows = onLine && link.variant == 4   ? kVersion4
                      : onLine && link.variant == 2 ? kVersion2
                                                    : kOther;
    // Only version 4 has a fourth layout, so otherwise captions[3] stays empty.
    const int count = rows == kVersion4 ? 4 : 3;
    std::array<QString, 4> captions;
    for (int i = 0; i < count; ++i)
        captions[i] = QString::fromLatin1(rows[i].first) + boxes + QString::fromLatin1(rows[i].middle) +
                      messages + QString::fromLatin1(rows[i].last);
    return captions;
}

bool FourthMailboxLayoutOffered(const EditorLinkView& link) {
    // The same test that picks kVersion4 in MailboxCaptions.
    return link.present && link.onLine != 0 && link.variant == 4;
}

// ---- "Bilhetagem" ---------------------------------------------------------------------------------

BillingPage LoadBilling(const PabxConfig& config) {
    return BillingPage{config.GetBillingFullLock() != 0, config.GetIncomingBilling() != 0,
                       config.GetSerialOutput()};
}

void SaveBilling(PabxConfig& config, const BillingPage& page) {
    config.SetBillingFullLock(page.fullLock ? 1 : 0);
    config.SetIncomingBilling(page.incoming ? 1 : 0);
    // Serial outputs 1 and 2 are kept as they are, and any other value is written as 0.
    config.SetSerialOutput(page.serial == 1 || page.serial == 2 ? page.serial : 0);
}

// ---- "Diversos" -----------------------------------------------------------------------------------

MiscPage LoadMisc(const PabxConfig& config) {
    MiscPage page;
    page.collisionProtection = config.GetCollisionProtection() != 0;
    page.noDefaultMessages = config.GetNoDefaultMessages() != 0;
    page.timing = config.GetTimingMinutesText();
    page.dac = config.GetDacOutput() != 0;
    page.log = config.GetLogOutput() != 0;
    // Ten cells of a digit and a blank; a cell that no dialled digit reaches ("*") is an empty edit.
    const QString map = config.GetFirstDigitMapText();
    for (int i = 0; i < 10; ++i) {
        // Cell i occupies characters 2i and 2i+1, so the map "2 3 * …" gives "2", "3" and an empty
        // edit for the first three digits.
        const QChar c = 2 * i < map.size() ? map[2 * i] : QChar(u' ');
        page.firstDigits[i] = c >= u'0' && c <= u'9' ? QString(c) : QString();
    }
    // Ten entries, each ended by one blank.
    const QStringList entries = config.GetDisaDigitsText().split(u' ');
    for (int i = 0; i < 10; ++i) {
        page.disaExtensions[i] = QStringLiteral("---");
        page.disaGroups[i] = QStringLiteral("--");
        const QString entry = i < entries.size() ? entries[i] : QString();
        if (!HasValue(entry)) continue;
        if (entry.startsWith(u'G'))
            page.disaGroups[i] = entry.mid(1);
        else
            page.disaExtensions[i] = entry;
    }
    return page;
}

OptionsResult SaveMisc(EditorContext& context, const MiscPage& page, const QString& stationId) {
    PabxConfig& config = context.Config();
    // An empty timing entry passes as 30 minutes.
    const int minutes = HasValue(page.timing) ? NumberOr0(page.timing) : 30;
    if (minutes < 1 || minutes > 30) return Refuse(context, 58, OptionsField::Timing);
    for (int row = 0; row < 10; ++row) {
        if (HasValue(page.disaExtensions[row]) && !InNumberPlan(config, page.disaExtensions[row]))
            return Refuse(context, 59, OptionsField::DisaExtension, row);
        if (HasValue(page.disaGroups[row])) {
            const int group = NumberOr0(page.disaGroups[row]);
            if (group < 0 || group >= config.GroupCount())
                return Refuse(context, 60, OptionsField::DisaGroup, row);
        }
    }
    // The tab's bytes and the station's number in the settings file go together: when the file cannot
    // be written, the image is put back, or the station's number would not be under the image's table.
    const layout::Image before = config.Image();
    QString disa;
    // Each row becomes a four-character entry ending in a blank, the same form that LoadMisc
    // splits apart.
    for (int row = 0; row < 10; ++row) disa += DisaEntryText(page.disaExtensions[row], page.disaGroups[row]);
    config.SetDisaDigits(disa);
    config.SetCollisionProtection(page.collisionProtection ? 1 : 0);
    config.SetNoDefaultMessages(page.noDefaultMessages ? 1 : 0);
    QString map;
    for (const QString& digit : page.firstDigits) map += FirstDigitCellText(digit);
    config.SetFirstDigitMap(map);
    config.SetTimingMinutes(minutes);
    config.SetDacOutput(page.dac ? 1 : 0);
    config.SetLogOutput(page.log ? 1 : 0);
    // The station's own extension keeps its place in the number plan: it is dialled anew under the new
    // table.
    try {
        // The station's number goes through the first-digit table that was just written. A write
        // failure throws EIniFileException.
        context.StoreStationIdSetting(config.RenumberFirstDigit(stationId));
    } catch (const EIniFileException& error) {
        config.Image() = before;
        // RebuildCodeIndex is called after the image is restored, so later number lookups match
        // the restored image.
        config.RebuildCodeIndex();
        context.EditorPrompts().Error(context.FileWriteErrorText(error.FileName(), error.SystemError()),
                                      context.GetLangText(kCaptionKey, LangSection::PrgCfgOp));
        return OptionsResult{false};
    }
    // The monitoring windows show the numbers under the new table.
    context.SaveAllWindowPositions(false);
    return OptionsResult{true};
}

bool TypeFirstDigit(std::array<QString, 10>& digits, int row, QChar key) {
    // Only rows 0..9 and the keys '0'..'9' are accepted, and anything else leaves the digits
    // unchanged.
    if (row < 0 || row >= 10 || key < u'0' || key > u'9') return false;
    QString old = digits[row].left(1);
    // An empty row takes, as its old digit, the lowest digit that no other row holds.
    if (old.isEmpty()) {
        for (int d = 0; d <= 9 && old.isEmpty(); ++d) {
            const QString candidate = QString::number(d);
            bool held = false;
            for (int i = 0; i < 10; ++i) held = held || (i != row && digits[i].startsWith(candidate));
            if (!held) old = candidate;
        }
    }
    for (int i = 0; i < 10; ++i)
        if (i != row && digits[i].startsWith(key)) digits[i] = old;
    digits[row] = QString(key);
    return true;
}

QString FirstDigitCellText(const QString& text) {
    // "5" gives "5 ", and an empty or "-" entry gives "- ".
    return HasValue(text) ? text.left(1) + u' ' : QStringLiteral("- ");
}

QString DisaEntryText(const QString& extension, const QString& group) {
    // An extension takes precedence over a group. The extension is cut to 3 characters and the
    // group to 2, and each entry ends in a blank.
    if (HasValue(extension)) return extension.left(3) + u' ';
    if (HasValue(group)) return QStringLiteral("G") + group.left(2) + u' ';
    return QStringLiteral("--- ");
}

} // namespace general_options

} // namespace rudavi
