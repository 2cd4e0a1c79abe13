// FacilityTargets: the targets of the own extension's divert, follow-me and overflow as the facilities
// window offers, checks and sends them. A divert or follow-me goes to an extension (its dialled number:
// 9 or 200..399) or to a hunt group g, which the exchange reaches as the number 730 + g; the overflow
// takes one digit 0..9. An empty target, or the list's first item "---", cancels the facility.
//
// Refusals are text keys of the language file's section Facilidades. QtCore only.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace rudavi {

class PabxConfig;

enum class TargetKind { Extension, Group };

// The refusal texts.
constexpr int kTextNotAnExtensionNumber = 76;
constexpr int kTextNoSuchExtension = 77;
constexpr int kTextNoSuchGroup = 78;
constexpr int kTextBadOverflow = 81;

// True for a text that names no target: empty, or beginning with '-' ("---").
bool IsNoTarget(const QString& text);

// The list of extension targets: "---", "9" when the plan has that number, then 200..399 as dialled
// (first digit renumbered) while the plan has a code for them.
QStringList ExtensionTargetItems(const PabxConfig& config);
// The list of hunt-group targets: "0" .. the image's group count - 1.
QStringList GroupTargetItems(const PabxConfig& config);

// The text key that refuses `text` as a divert or follow-me target of `kind`, or 0 when it is taken (a
// text that names no target is taken).
int RefuseTarget(const PabxConfig& config, TargetKind kind, const QString& text);
// The text key that refuses `text` as the overflow digit, or 0.
int RefuseOverflow(const QString& text);

// The digits dialled for a checked target: the extension's number as typed, the group's 730 + g, an
// empty text for no target (cancel); none for a group kind without a group number (nothing is sent).
std::optional<QString> TargetDigits(TargetKind kind, const QString& text);
// Command 54's data for the divert and the follow-me to `digits` (TargetDigits).
QByteArray DivertData(const QString& digits);
QByteArray FollowMeData(const QString& digits);

// `text` with every character that is not a decimal digit removed, and the caret position `cursor`
// moved back over the characters removed before it.
QString KeepDigits(const QString& text, int& cursor);

} // namespace rudavi
