/*
 * Holds one field's value as a byte buffer with a 32-bit position. The constructor loads the
 * stored value, or empties it in write mode. Read copies from the buffer, and each Write or
 * Truncate writes the whole buffer back to the table through Store. Seek may put the position
 * anywhere, and Read and Write clamp it to the data.
 */
#include "db/TKBlobStream.h"

#include "db/EDatabaseError.h"
#include "db/TDaoTable.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace rudavi {

TKBlobStream::TKBlobStream(TField& field, TDaoTable& dataSet, int mode)
    : field_(&field), dataSet_(&dataSet), mode_(static_cast<uint8_t>(mode)) {
    if (mode == bmWrite) {
        if (dataSet.ReadOnly())
            throw EDatabaseError(QStringLiteral("Cannot write to ReadOnly table!"), 65474);
        Truncate();
        return;
    }
    const QVariant value = dataSet.StoredFieldValue(field);
    if (value.isNull())
        data_.clear();
    else if (value.typeId() == QMetaType::QByteArray)
        data_ = value.toByteArray();
    else
        data_ = value.toString().toUtf8();
    // The size is capped at the largest int32, so bytes beyond that cannot be read.
    size_ = static_cast<int32_t>(std::min<qsizetype>(data_.size(), std::numeric_limits<int32_t>::max()));
}

TKBlobStream::~TKBlobStream() {
    data_.clear();
    opened_ = false;
}

int32_t TKBlobStream::Read(void* buffer, int32_t count) {
    if (!opened_ || !buffer || count <= 0 || position_ < 0 || position_ >= size_) return 0;
    // With size 10, position 7 and count 5, n is 3 and the position ends at 10.
    const int32_t n = std::min(count, size_ - position_);
    std::memcpy(buffer, data_.constData() + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
}

void TKBlobStream::Store() {
    QVariant value;
    // An empty buffer is stored as Null; memo types go back as text, the others as bytes.
    if (!data_.isEmpty()) {
        if (field_->DataType == ftMemo || field_->DataType == ftFmtMemo)
            value = QString::fromUtf8(data_);
        else
            value = data_;
    }
    dataSet_->SetStoredFieldValue(*field_, value);
    modified_ = true;
}

int32_t TKBlobStream::Write(const void* buffer, int32_t count) {
    if (!opened_ || count < 0 || (count > 0 && !buffer)) return 0;
    // A position past the end writes at the end, and a negative one writes at the start: with size
    // 4 and position 9, writing 2 bytes keeps 4 bytes and leaves the position at 6.
    const int32_t keep = std::clamp(position_, int32_t{0}, size_);
    // The position after the write must be one the stream can say.
    CheckedPosition(int64_t{keep} + count);
    data_.truncate(keep);
    data_.append(static_cast<const char*>(buffer), count);
    size_ = static_cast<int32_t>(data_.size());
    Store();
    position_ = keep + count;
    return count;
}

int32_t TKBlobStream::CheckedPosition(int64_t position) {
    if (position < std::numeric_limits<int32_t>::min() || position > std::numeric_limits<int32_t>::max())
        throw EDatabaseError(QStringLiteral("BLOB stream position out of range"));
    return static_cast<int32_t>(position);
}

int32_t TKBlobStream::Seek(int32_t offset, int origin) {
    // Worked out in 64 bits: a position the stream cannot say is refused, and the position stays.
    switch (origin) {
    case soFromBeginning:
        // No check is needed here, since any int32 offset is already a position the stream can
        // say.
        position_ = offset;
        break;
    case soFromCurrent:
        position_ = CheckedPosition(int64_t{position_} + offset);
        break;
    case soFromEnd:
        position_ = CheckedPosition(int64_t{size_} + offset);
        break;
    default:
        break;
    }
    return position_;
}

void TKBlobStream::Truncate() {
    data_.truncate(std::clamp(position_, int32_t{0}, size_));
    size_ = static_cast<int32_t>(data_.size());
    Store();
}

} // namespace rudavi
