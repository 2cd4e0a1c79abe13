#include "db/TKBlobStream.h"

#include "db/EDatabaseError.h"
#include "db/TDaoTable.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace rudavi {

TKBlobStream::TKBlobStream(TField& field, TDaoTable& dataSet, int mode)
    : m_field(&field), m_dataSet(&dataSet), m_mode(static_cast<uint8_t>(mode)) {
    if (mode == bmWrite) {
        if (dataSet.ReadOnly())
            throw EDatabaseError(QStringLiteral("Cannot write to ReadOnly table!"), 65474);
        Truncate();
        return;
    }
    const QVariant value = dataSet.StoredFieldValue(field);
    if (value.isNull())
        m_data.clear();
    else if (value.typeId() == QMetaType::QByteArray)
        m_data = value.toByteArray();
    else
        m_data = value.toString().toUtf8();
    m_size = static_cast<int32_t>(std::min<qsizetype>(m_data.size(), std::numeric_limits<int32_t>::max()));
}

TKBlobStream::~TKBlobStream() {
    m_data.clear();
    m_opened = false;
}

int32_t TKBlobStream::Read(void* buffer, int32_t count) {
    if (!m_opened || !buffer || count <= 0 || m_position < 0 || m_position >= m_size) return 0;
    const int32_t n = std::min(count, m_size - m_position);
    std::memcpy(buffer, m_data.constData() + m_position, static_cast<size_t>(n));
    m_position += n;
    return n;
}

void TKBlobStream::Store() {
    QVariant value;
    if (!m_data.isEmpty()) {
        if (m_field->DataType == ftMemo || m_field->DataType == ftFmtMemo)
            value = QString::fromUtf8(m_data);
        else
            value = m_data;
    }
    m_dataSet->SetStoredFieldValue(*m_field, value);
    m_modified = true;
}

int32_t TKBlobStream::Write(const void* buffer, int32_t count) {
    if (!m_opened || count < 0 || (count > 0 && !buffer)) return 0;
    const int32_t keep = std::clamp(m_position, int32_t{0}, m_size);
    m_data.truncate(keep);
    m_data.append(static_cast<const char*>(buffer), count);
    m_size = static_cast<int32_t>(m_data.size());
    Store();
    m_position = keep + count;
    return count;
}

int32_t TKBlobStream::Seek(int32_t offset, int origin) {
    switch (origin) {
    case soFromBeginning:
        m_position = offset;
        break;
    case soFromCurrent:
        m_position += offset;
        break;
    case soFromEnd:
        m_position = m_size + offset;
        break;
    default:
        break;
    }
    return m_position;
}

void TKBlobStream::Truncate() {
    m_data.truncate(std::clamp(m_position, int32_t{0}, m_size));
    m_size = static_cast<int32_t>(m_data.size());
    Store();
}

} // namespace rudavi
