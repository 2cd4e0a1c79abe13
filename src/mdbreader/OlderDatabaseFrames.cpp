/*
 * Encodes and decodes the frames the older-database reader writes to its pipe. Each Older*Frame
 * function builds a payload with the big-endian helpers and wraps it in Frame's five-byte header.
 * On the receiving side, OlderFrameDecoder cuts whole frames out of the bytes fed to it. The
 * ParseOlder* functions then read each payload back with PayloadReader, which refuses any read
 * past the payload's end. A frame of unknown kind or oversized length marks the decoder bad, and
 * after that Feed and Next do nothing.
 */
#include "mdbreader/OlderDatabaseFrames.h"

#include <QtEndian>
#include <cstring>

namespace rudavi {

namespace {

// A frame is always its payload's size plus 5: the table frame of "Ab" is 'T', 00 00 00 02, 'A',
// 'b', which is 7 bytes.
constexpr qsizetype kHeader = 5; // kind and length

void PutU32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

void PutU64(QByteArray& out, quint64 value) {
    char bytes[8];
    qToBigEndian(value, bytes);
    out.append(bytes, 8);
}

// The length counts UTF-8 bytes, not characters, so "é" is written with length 2.
void PutText(QByteArray& out, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    PutU32(out, static_cast<quint32>(utf8.size()));
    out += utf8;
}

QByteArray Frame(OlderFrameKind kind, const QByteArray& payload) {
    QByteArray frame;
    frame.reserve(kHeader + payload.size());
    frame += static_cast<char>(kind);
    PutU32(frame, static_cast<quint32>(payload.size()));
    frame += payload;
    return frame;
}

// Only the six kinds the enum names are accepted; Next treats any other first byte as a corrupt
// stream.
bool KnownKind(char kind) {
    switch (static_cast<OlderFrameKind>(kind)) {
    case OlderFrameKind::Table:
    case OlderFrameKind::Count:
    case OlderFrameKind::Columns:
    case OlderFrameKind::Row:
    case OlderFrameKind::Refusal:
    case OlderFrameKind::End:
        return true;
    }
    return false;
}

// Reads a payload from its start, never past its end.
class PayloadReader {
public:
    explicit PayloadReader(const QByteArray& payload) : data_(payload) {}
    bool U8(quint8* value) {
        if (Left() < 1) return false;
        *value = static_cast<quint8>(data_[at_++]);
        return true;
    }
    bool U32(quint32* value) {
        if (Left() < 4) return false;
        *value = qFromBigEndian<quint32>(data_.constData() + at_);
        at_ += 4;
        return true;
    }
    bool U64(quint64* value) {
        if (Left() < 8) return false;
        *value = qFromBigEndian<quint64>(data_.constData() + at_);
        at_ += 8;
        return true;
    }
    bool Text(QString* text) {
        quint32 length = 0;
        // The length is checked against what is left before any bytes are taken, so a huge length
        // in a short payload fails instead of reading beyond its end.
        if (!U32(&length) || Left() < length) return false;
        *text = QString::fromUtf8(data_.constData() + at_, static_cast<qsizetype>(length));
        at_ += length;
        return true;
    }
    qsizetype Left() const { return data_.size() - at_; }

private:
    // Held by reference, so a reader must not outlive the payload it was built on; each Parse
    // function keeps its reader local for that reason.
    const QByteArray& data_;
    // A failed U8, U32 or U64 leaves at_ where it was, because each checks Left() before moving
    // it.
    qsizetype at_ = 0;
};

} // namespace

QByteArray OlderTableFrame(const QString& name) {
    return Frame(OlderFrameKind::Table, name.toUtf8());
}

QByteArray OlderCountFrame(qint64 rows) {
    QByteArray payload;
    // The signed count travels as its two's-complement bits, and ParseOlderCount casts them back,
    // so -1 comes back as -1.
    PutU64(payload, static_cast<quint64>(rows));
    return Frame(OlderFrameKind::Count, payload);
}

QByteArray OlderColumnsFrame(const QStringList& names) {
    QByteArray payload;
    PutU32(payload, static_cast<quint32>(names.size()));
    for (const QString& name : names) PutText(payload, name);
    return Frame(OlderFrameKind::Columns, payload);
}

QByteArray OlderRowFrame(const QVariantList& values) {
    QByteArray payload;
    PutU32(payload, static_cast<quint32>(values.size()));
    // Each value is a tag followed by its bytes. A row of one null and the integer 7 has payload
    // 00 00 00 02, then 00, then 'I' with 8 bytes ending in 07: 4 + 1 + 9 = 14 bytes.
    for (const QVariant& value : values) {
        if (value.isNull()) {
            payload += '\0';
        } else if (value.typeId() == QMetaType::Double) {
            const double raw = value.toDouble();
            quint64 bits = 0;
            // memcpy moves the double's bits unchanged rather than converting its value, and
            // ParseOlderRow reverses it the same way.
            std::memcpy(&bits, &raw, sizeof bits);
            payload += 'D';
            PutU64(payload, bits);
        } else if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
            payload += 'I';
            PutU64(payload, static_cast<quint64>(value.toLongLong()));
        } else {
            payload += 'S';
            PutText(payload, value.toString());
        }
    }
    return Frame(OlderFrameKind::Row, payload);
}

QByteArray OlderRefusalFrame(OlderReadRefusal what, const QString& words) {
    // The refusal byte comes first, and the words fill the rest with no length of their own, since
    // the frame's length already bounds them.
    QByteArray payload(1, static_cast<char>(what));
    payload += words.toUtf8();
    return Frame(OlderFrameKind::Refusal, payload);
}

QByteArray OlderEndFrame() {
    return Frame(OlderFrameKind::End, {});
}

void OlderFrameDecoder::Feed(const QByteArray& bytes) {
    if (bad_) return;
    // What was read already goes before the buffer grows, so that it holds one frame at most.
    if (offset_ > 0 && offset_ >= buffer_.size() / 2) {
        // Compacting only once at least half the buffer is consumed keeps the copy from running on
        // every Feed.
        buffer_.remove(0, offset_);
        offset_ = 0;
    }
    buffer_ += bytes;
}

std::optional<OlderFrame> OlderFrameDecoder::Next() {
    // The header must be whole before its length can be read; with 4 bytes pending nothing is
    // consumed and the caller must feed more.
    if (bad_ || Pending() < kHeader) return std::nullopt;
    const char* head = buffer_.constData() + offset_;
    const quint32 length = qFromBigEndian<quint32>(head + 1);
    // Kind and length are judged as soon as the header is in, so a corrupt header is caught
    // without waiting for the payload it announces.
    if (!KnownKind(head[0]) || length > kMaxOlderFramePayload) {
        bad_ = true;
        buffer_.clear();
        offset_ = 0;
        return std::nullopt;
    }
    // With length 10 and 12 bytes pending, 12 - 5 = 7 is less than 10, so the frame waits and
    // offset_ stays on its header.
    if (Pending() - kHeader < static_cast<qsizetype>(length)) return std::nullopt;
    OlderFrame frame{static_cast<OlderFrameKind>(head[0]),
                     buffer_.mid(offset_ + kHeader, static_cast<qsizetype>(length))};
    offset_ += kHeader + length;
    // Once everything fed has been consumed, the buffer is emptied at once rather than waiting for
    // Feed's compaction.
    if (offset_ == buffer_.size()) {
        buffer_.clear();
        offset_ = 0;
    }
    return frame;
}

bool ParseOlderCount(const QByteArray& payload, qint64* rows) {
    PayloadReader in(payload);
    quint64 value = 0;
    // A count payload must be exactly 8 bytes; anything shorter or longer fails.
    if (!in.U64(&value) || in.Left() != 0) return false;
    *rows = static_cast<qint64>(value);
    return true;
}

bool ParseOlderColumns(const QByteArray& payload, QStringList* names) {
    PayloadReader in(payload);
    quint32 count = 0;
    // Each name takes 4 bytes at least: a count beyond that is a lie, refused before anything is kept.
    if (!in.U32(&count) || count > static_cast<quint64>(in.Left()) / 4) return false;
    names->clear();
    for (quint32 i = 0; i < count; ++i) {
        QString name;
        if (!in.Text(&name)) return false;
        names->append(name);
    }
    return in.Left() == 0;
}

bool ParseOlderRow(const QByteArray& payload, QVariantList* values) {
    PayloadReader in(payload);
    quint32 count = 0;
    // Each value takes at least its tag byte, so a count above the bytes left cannot be true;
    // checking this first also bounds the reserve below.
    if (!in.U32(&count) || count > static_cast<quint64>(in.Left())) return false;
    values->clear();
    values->reserve(static_cast<qsizetype>(count));
    for (quint32 i = 0; i < count; ++i) {
        quint8 tag = 0;
        if (!in.U8(&tag)) return false;
        switch (tag) {
        case 0:
            values->append(QVariant());
            break;
        case 'I': {
            quint64 value = 0;
            if (!in.U64(&value)) return false;
            values->append(QVariant(static_cast<qlonglong>(value)));
            break;
        }
        case 'D': {
            quint64 bits = 0;
            if (!in.U64(&bits)) return false;
            double raw = 0;
            std::memcpy(&raw, &bits, sizeof raw);
            values->append(QVariant(raw));
            break;
        }
        case 'S': {
            QString text;
            if (!in.Text(&text)) return false;
            values->append(QVariant(text));
            break;
        }
        default:
            // An unknown tag fails the whole row and leaves *values partly filled.
            return false;
        }
    }
    return in.Left() == 0;
}

bool ParseOlderRefusal(const QByteArray& payload, OlderReadRefusal* what, QString* words) {
    if (payload.isEmpty()) return false;
    // The first byte must be one of the five refusals; the words may be empty, as in a 1-byte
    // payload.
    switch (static_cast<OlderReadRefusal>(payload[0])) {
    case OlderReadRefusal::Library:
    case OlderReadRefusal::NotAccess:
    case OlderReadRefusal::Unopenable:
    case OlderReadRefusal::Catalogue:
    case OlderReadRefusal::Table:
        break;
    default:
        return false;
    }
    *what = static_cast<OlderReadRefusal>(payload[0]);
    *words = QString::fromUtf8(payload.constData() + 1, payload.size() - 1);
    return true;
}

} // namespace rudavi
