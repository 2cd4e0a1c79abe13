// The stream over a BLOB or memo field of the current record: reads the whole value when it is
// created, and writes go to the record being edited (the row is written when the table posts).
// Created by TDaoTable::CreateBlobStream; lives no longer than the record it was opened on.
#pragma once

#include <QByteArray>
#include <cstdint>

namespace rudavi {

class TDaoTable;
class TField;

class TKBlobStream {
public:
    enum Mode : uint8_t { bmRead = 0, bmWrite = 1, bmReadWrite = 2 };
    enum Origin { soFromBeginning = 0, soFromCurrent = 1, soFromEnd = 2 };

    // Write mode on a read-only table raises 65474 "Cannot write to ReadOnly table!"; write mode empties
    // the field.
    TKBlobStream(TField& field, TDaoTable& dataSet, int mode);
    ~TKBlobStream();
    TKBlobStream(const TKBlobStream&) = delete;
    TKBlobStream& operator=(const TKBlobStream&) = delete;

    // Copies up to count bytes from the position; 0 at or past the end.
    int32_t Read(void* buffer, int32_t count);
    // Replaces everything from the position on by the bytes; returns count. A write whose end would lie
    // beyond the largest position raises "BLOB stream position out of range" and changes nothing.
    int32_t Write(const void* buffer, int32_t count);
    // Moves the position (not clamped) and returns it; a position beyond the 32-bit range raises
    // "BLOB stream position out of range" and leaves the position where it was.
    int32_t Seek(int32_t offset, int origin);
    // Cuts the value at the position.
    void Truncate();

    int32_t Position() const { return position_; }
    int32_t Size() const { return size_; }
    bool Modified() const { return modified_; }
    int Mode() const { return mode_; }
    const QByteArray& Data() const { return data_; }

private:
    void Store();
    static int32_t CheckedPosition(int64_t position);

    TField* field_;
    TDaoTable* dataSet_;
    uint8_t mode_;
    bool opened_ = true;
    bool modified_ = false;
    int32_t position_ = 0;
    QByteArray data_;
    int32_t size_ = 0;
};

} // namespace rudavi
