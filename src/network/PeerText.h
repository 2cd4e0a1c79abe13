#pragma once
// Text a peer sent, made fit for the log: a PC's registration name, a file or table name it asks for.
// A line break or a terminal's escape in it would let the peer write a line that looks like the
// program's own ("... registered as extension 203"), and a long one would fill the log. So every
// character that is not printed as itself - the control characters, the backslash and the double quote
// that the lines put around names, and the formatting characters and separators of Unicode - is written
// as \xNN (\uNNNN above 0xFF), and the text is cut after kPeerTextCap characters, saying how many more
// there were. QtCore only; any thread.
#include <QString>
#include <QStringView>

namespace rudavi {

constexpr int kPeerTextCap = 64;

QString PeerText(QStringView text, int cap = kPeerTextCap);

} // namespace rudavi
