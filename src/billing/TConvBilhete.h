// TConvBilhete: one call record of the exchange as the rest of call accounting sees it, decoded from the
// 23 bytes of command 27. The same fields make one row of a monthly billing table and one call-record
// line for the tariff programs.
//
// FLAG holds one character per bit of the record's first byte, bit 7 first: "X" set, "-" clear.
// Position n (from 1) holds bit 0x80 >> (n - 1):
//   1 0x80 carried as received
//   2 0x40 booked on a trunk: RAMAL is "T" and the trunk
//   3 0x20 trunk-to-trunk transfer
//   4 0x10 private line
//   5 0x08 an account code was dialled: CONTA is valid
//   6 0x04 night-service (night watchman) record
//   7 0x02 incoming call
//   8 0x01 transferred call
// Plain data; any thread.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>

namespace rudavi {

namespace callflag {
constexpr uint8_t kOnTrunk = 0x40;
constexpr uint8_t kTrunkTransfer = 0x20;
constexpr uint8_t kPrivateLine = 0x10;
constexpr uint8_t kAccountCode = 0x08;
constexpr uint8_t kNightService = 0x04;
constexpr uint8_t kIncoming = 0x02;
constexpr uint8_t kTransferred = 0x01;
} // namespace callflag

struct TConvBilhete {
    QString Label; // the text night-service lines show in place of a number
    QString FLAG;
    QString RAMAL;
    QString TRONCO;
    QDateTime DATA;    // the call's date and minute
    QDateTime DURACAO; // a time of day on 30/12/1899
    uint8_t TEMPO = 0; // incoming calls: seconds to answer, 255 = not answered
    QString NUMERO;
    QString CONTA;
};

// The flag bits that a FLAG text stands for: an 'X' at position n sets 0x80 >> (n - 1); characters
// beyond the eighth set nothing.
uint8_t FlagBits(const QString& flag);

} // namespace rudavi
