#pragma once
// Why the server station refused a console, as it tells the console before it closes the connection:
// a busy message (type 6) "ntRecusa" and one letter. A console of an older version ignores a busy
// message it does not know; this one says the reason to its user. A PC that no row of the station table
// names is told nothing, as it always was: a connection closed before any byte means that refusal, to a
// console of any version. QtCore only.
#include <QByteArray>

namespace rudavi {

enum class ServerRefusal : char {
    None = 0,
    NotListed = 'T',    // no row of the station table names this PC
    LinkDown = 'L',     // the server's line to the exchange is not up (not yet, or no longer)
    Full = 'C',         // the server holds as many connections as it may, from this PC or in all
    WritingImage = 'G', // the server is writing a console's configuration image to the exchange
};

inline const QByteArray kRefusalReplyHead = QByteArrayLiteral("ntRecusa");

inline QByteArray RefusalPayload(ServerRefusal reason) {
    return kRefusalReplyHead + char(reason);
}

// The reason a busy message's payload tells; None when it is not a refusal.
inline ServerRefusal ParseRefusal(const QByteArray& payload) {
    if (payload.size() != kRefusalReplyHead.size() + 1 || !payload.startsWith(kRefusalReplyHead))
        return ServerRefusal::None;
    switch (const char letter = payload.back()) {
    case char(ServerRefusal::NotListed):
    case char(ServerRefusal::LinkDown):
    case char(ServerRefusal::Full):
    case char(ServerRefusal::WritingImage):
        return ServerRefusal(letter);
    default:
        return ServerRefusal::None;
    }
}

} // namespace rudavi
