// The exchange's boot loader, played by the test: it hears what the PC writes and says what the boot
// loader would answer, without any transport of its own (a test puts its answers on a
// pseudo-terminal or hands them to the loader directly). Scripted by its fields: the identification
// it gives, how many blocks it asks for, which blocks it asks again, and silence.
//
//   0xA1 -> the identification (0xB1, 0xVM or a text reply)     0xA2 -> 0xB2
//   0xA3 -> 0xB3 0xB4 0xB7                                      speed byte -> (speed change)
//   then Ready() (0xB6) and Request() (0xB6), and for each block 0xA6 + 32 + check:
//     bad check -> 0xB8; a block to repeat -> 0xB8 once; else 0xB6, or 0xB9 after the last
//   0xA8 -> 0xB6 (the block again)
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <set>
#include <vector>

namespace rudavi::test {

class FakeBootLoader {
public:
    // What it answers to 0xA1; empty: the boot loader is silent.
    QByteArray identification = QByteArray(1, char(0xC0));
    // Blocks it asks for before it says the firmware is written.
    int blocksToWrite = 16384;
    // Blocks (counted from 0) that it asks again once after their first arrival.
    std::set<int> repeatOnce;

    // The hand-shake's prompts and the speed byte, as heard.
    std::vector<uint8_t> heardPrompts;
    int speedByte = -1;
    // The firmware as the PC sent it: each good block's 32 bytes, pairs swapped back, in order.
    QByteArray written;
    int blocksReceived = 0;
    int badChecks = 0;
    int repeatsAsked = 0;
    bool done = false;

    static QByteArray Ready() { return QByteArray(1, char(0xB6)); }
    static QByteArray Request() { return QByteArray(1, char(0xB6)); }

    // The answer to what the PC wrote.
    QByteArray Hear(QByteArrayView bytes) {
        QByteArray answer;
        for (char c : bytes) answer += HearByte(static_cast<uint8_t>(c));
        return answer;
    }

    // The blocks' check byte: the XOR of the 32 bytes and 0xA5.
    static uint8_t Check(QByteArrayView block) {
        uint8_t check = 0xA5;
        for (char c : block) check ^= static_cast<uint8_t>(c);
        return check;
    }

private:
    QByteArray HearByte(uint8_t b) {
        if (dataPhase_) {
            if (block_.isEmpty()) {
                if (b == 0xA6) {
                    block_.append(char(b));
                } else if (b == 0xA8) {
                    return Request();
                }
                return {};
            }
            block_.append(char(b));
            if (block_.size() < 34) return {};
            QByteArray data(32, '\0');
            for (int i = 0; i < 32; i += 2) {
                data[i] = block_[2 + i];
                data[i + 1] = block_[1 + i];
            }
            const bool good = Check(data) == static_cast<uint8_t>(block_[33]);
            block_.clear();
            if (!good) {
                ++badChecks;
                return QByteArray(1, char(0xB8));
            }
            const int number = blocksReceived++;
            if (repeatOnce.erase(number)) {
                ++repeatsAsked;
                --blocksReceived;
                return QByteArray(1, char(0xB8));
            }
            written += data;
            if (blocksReceived >= blocksToWrite) {
                done = true;
                dataPhase_ = false;
                return QByteArray(1, char(0xB9));
            }
            return Request();
        }
        if (awaitingSpeed_ && (b == 0x13 || b == 0x26 || b == 0x39 || b == 0x73)) {
            speedByte = b;
            awaitingSpeed_ = false;
            dataPhase_ = true;
            return {};
        }
        heardPrompts.push_back(b);
        switch (b) {
        case 0xA1:
            return identification;
        case 0xA2:
            return QByteArray(1, char(0xB2));
        case 0xA3:
            awaitingSpeed_ = true;
            return QByteArray("\xB3\xB4\xB7", 3);
        default:
            return {};
        }
    }

    bool awaitingSpeed_ = false;
    bool dataPhase_ = false;
    QByteArray block_;
};

} // namespace rudavi::test
