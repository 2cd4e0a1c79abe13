// The reversible scrambling an older installation used to keep the network database's password in
// "ini/rudavi.ini" ([Base] "pwd"). We never write it any more; a "pwd" found in an old settings file is
// unscrambled once, tried, and replaced by a remembered-login token (NetworkDatabase).
//
// Scrambling: k starts at 211; byte c at 1-based position i gives out = c XOR k, then k = (4 i + out)
// mod 256; each out is written as exactly three decimal digits. Unscrambling reads whole groups of three
// characters (a trailing group of one or two is dropped): v = the group's number, the byte (v XOR k)
// mod 256, then k = (4 n + v) mod 256. QtCore only.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace rudavi {

QString ScramblePassword(const QByteArray& plain);
// The password's bytes, or nothing when a group holds anything but three digits (a damaged value counts
// as no stored password).
std::optional<QByteArray> UnscramblePassword(const QString& scrambled);

} // namespace rudavi
