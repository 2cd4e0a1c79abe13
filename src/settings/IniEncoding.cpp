#include "settings/IniEncoding.h"

#include <QStringDecoder>

namespace rudavi {

bool IsValidUtf8(const QByteArray& bytes) {
    // Checked in place: a language file is tens of kilobytes, read at every start.
    return bytes.isValidUtf8();
}

QString Windows1252ToString(const QByteArray& bytes) {
    // 0x80..0x9F are the printable characters Windows puts where Latin-1 has control codes; the five
    // unassigned positions map to the control codes of the same value, as Windows does.
    static const char16_t k80to9F[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                         0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text.append(b >= 0x80 && b <= 0x9F ? QChar(k80to9F[b - 0x80]) : QChar(b));
    }
    return text;
}

QByteArray IniBytesToUtf8(const QByteArray& bytes) {
    if (IsValidUtf8(bytes)) return bytes;
    return Windows1252ToString(bytes).toUtf8();
}

QString IniTextToString(const char* utf8) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(utf8));
}

} // namespace rudavi
