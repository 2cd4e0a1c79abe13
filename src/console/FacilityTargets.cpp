/*
 * Offers, checks and turns into frame data the divert, follow-me and overflow targets. The item
 * lists come from the exchange image: extension numbers are shown as dialled, with the first digit
 * renumbered. A target is first checked by RefuseTarget or RefuseOverflow, which return a language
 * text key or 0. TargetDigits then gives the digits to dial, and DivertData or FollowMeData wraps
 * them as command 54 data.
 */
#include "console/FacilityTargets.h"

#include "config/PabxConfig.h"
#include "console/FacilityCodes.h"

namespace rudavi {

namespace {

// The value the image's lookups return when a number has no code or slot.
constexpr uint8_t kNone = 255;
constexpr int kHuntGroupBase = 730;
constexpr int kOperatorNumber = 9;
constexpr int kFirstExtensionNumber = 200;
constexpr int kLastExtensionNumber = 399;

std::optional<int> Number(const QString& text) {
    bool ok = false;
    // Surrounding blanks are ignored; any other non-digit makes the whole text no number.
    const int n = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(n) : std::nullopt;
}

} // namespace

bool IsNoTarget(const QString& text) {
    return text.isEmpty() || text.startsWith(u'-');
}

QStringList ExtensionTargetItems(const PabxConfig& config) {
    QStringList items{QStringLiteral("---")};
    const auto offer = [&](int number) {
        const QString dialled = config.RenumberFirstDigit(QString::number(number));
        // A number is listed only when the plan gives its dialled form a code, so the list can
        // have gaps in 200..399.
        if (config.NumberTextToCode(dialled, true) != kNone) items << dialled;
    };
    offer(kOperatorNumber);
    for (int number = kFirstExtensionNumber; number <= kLastExtensionNumber; ++number) offer(number);
    return items;
}

QStringList GroupTargetItems(const PabxConfig& config) {
    QStringList items;
    for (int group = 0; group < config.GroupCount(); ++group) items << QString::number(group);
    return items;
}

int RefuseTarget(const PabxConfig& config, TargetKind kind, const QString& text) {
    if (IsNoTarget(text)) return 0;
    if (kind == TargetKind::Group) {
        const std::optional<int> group = Number(text);
        // With a group count of 2, "3" returns 78 and "1" returns 0.
        return group && *group >= 0 && *group < config.GroupCount() ? 0 : kTextNoSuchGroup;
    }
    // The range check runs on the plan's base number with the first digit renumbering undone. The
    // slot lookup below uses the text as typed. "150" returns 76; an in-range number with no slot
    // returns 77.
    const std::optional<int> number = Number(config.UnrenumberFirstDigit(text));
    if (!number ||
        (*number != kOperatorNumber && (*number < kFirstExtensionNumber || *number > kLastExtensionNumber)))
        return kTextNotAnExtensionNumber;
    return config.FindExtensionSlot(text) != kNone ? 0 : kTextNoSuchExtension;
}

int RefuseOverflow(const QString& text) {
    if (IsNoTarget(text)) return 0;
    const std::optional<int> digit = Number(text);
    // " 7 " is taken; "10" and "x" return 81.
    return digit && *digit >= 0 && *digit <= 9 ? 0 : kTextBadOverflow;
}

std::optional<QString> TargetDigits(TargetKind kind, const QString& text) {
    // The extension text is not checked here, so RefuseTarget must have passed it first. No target
    // gives an empty text, which goes out as a cancel.
    if (kind == TargetKind::Extension) return IsNoTarget(text) ? QString() : text.trimmed();
    // A hunt group has no "cancel" number: without a group nothing goes out.
    if (IsNoTarget(text)) return std::nullopt;
    const std::optional<int> group = Number(text);
    if (!group) return std::nullopt;
    // Group "2" is dialled as "732".
    return QString::number(*group + kHuntGroupBase);
}

QByteArray DivertData(const QString& digits) {
    return QByteArray(1, static_cast<char>(kFacilityDivert)) + PabxConfig::PackDigitsSplit(digits);
}

// Digits "732" go out packed as "0732".
QByteArray FollowMeData(const QString& digits) {
    // The follow-me's number goes out behind a leading 0.
    return QByteArray(1, static_cast<char>(kFacilityFollowMe)) +
           PabxConfig::PackDigitsSplit(QLatin1Char('0') + digits);
}

QString KeepDigits(const QString& text, int& cursor) {
    QString kept;
    int removedBefore = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c >= u'0' && c <= u'9') {
            kept += c;
        } else if (i < cursor) {
            ++removedBefore;
        }
    }
    // The cursor is changed in place: "1-2" with the cursor at 3 returns "12" with the cursor at
    // 2.
    cursor -= removedBefore;
    return kept;
}

} // namespace rudavi
