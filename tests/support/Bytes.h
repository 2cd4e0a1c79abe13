#pragma once
// Byte strings in tests are written as hexadecimal text: Hex("00 05 03 F8 FE").
#include <QByteArray>
#include <string>

namespace rudavi::test {

inline QByteArray Hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

inline std::string ToHex(const QByteArray& bytes) {
    return bytes.toHex(' ').toUpper().toStdString();
}

} // namespace rudavi::test
