// The stream in which the reader of older Access files (the program rudavi-mdb-reader) answers the
// program over a pipe: a file's table list, row counts, a table's columns and rows, a refusal, and the
// end of the answer. The reader runs libmdb on files nobody here wrote; the program takes every byte of
// its answer as coming from outside, and checks each frame's length before it reads it.
//
// A frame is a kind byte, the payload's length as 4 bytes (most significant first) and the payload:
//   'T'  one user table of the file, its name in UTF-8 (one frame per table, in catalogue order)
//   'N'  a table's row count as its definition states it, 8 bytes signed (one per table asked for, in
//        the order asked; also before a table's columns)
//   'C'  a table's columns: a 4-byte count, then per column a 4-byte length and the name in UTF-8
//   'R'  one row: a 4-byte count, then per value a tag byte and the value:
//          0x00 null; 'I' an integer, 8 bytes signed; 'D' a Jet date-time, the 8 bytes of the IEEE
//          double (days since 30/12/1899) as an integer; 'S' a text, a 4-byte length and the UTF-8 bytes
//   'F'  a refusal: one byte saying what could not be done (OlderReadRefusal), then the reader's own
//        words in UTF-8 for the log
//   'E'  the answer is complete (empty payload); a stream that stops before it is incomplete.
// Numbers are big-endian. QtCore only; any thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <cstdint>
#include <optional>

namespace rudavi {

enum class OlderFrameKind : char {
    Table = 'T',
    Count = 'N',
    Columns = 'C',
    Row = 'R',
    Refusal = 'F',
    End = 'E',
};

// What the reader could not do.
enum class OlderReadRefusal : char {
    Library = 'L',    // libmdb could not be loaded
    NotAccess = 'A',  // the file is missing, unreadable or not a Jet/ACE database
    Unopenable = 'O', // libmdb refused the file
    Catalogue = 'K',  // the table list could not be read
    Table = 'T',      // the table asked for cannot be read
};

// No frame is longer than this: a row of Jet's 255 columns, each at most libmdb's bound 16 KiB.
constexpr quint32 kMaxOlderFramePayload = 8u << 20;

struct OlderFrame {
    OlderFrameKind kind = OlderFrameKind::End;
    QByteArray payload;
};

// Where the reader's frames go: the pipe in the program, memory in tests and fuzzing. False stops the
// reading (the pipe is gone).
class OlderFrameSink {
public:
    virtual ~OlderFrameSink() = default;
    virtual bool Write(const QByteArray& frame) = 0;
};

// The frames, encoded.
QByteArray OlderTableFrame(const QString& name);
QByteArray OlderCountFrame(qint64 rows);
QByteArray OlderColumnsFrame(const QStringList& names);
// Values as MdbOlderDatabaseReader gives them: null, qlonglong, double (a date-time), QString.
QByteArray OlderRowFrame(const QVariantList& values);
QByteArray OlderRefusalFrame(OlderReadRefusal what, const QString& words);
QByteArray OlderEndFrame();

// Takes the stream in pieces as they come from the pipe and gives whole frames. A frame of unknown kind
// or longer than kMaxOlderFramePayload makes the stream bad for good (Bad()); nothing after it is read.
class OlderFrameDecoder {
public:
    void Feed(const QByteArray& bytes);
    // The next whole frame; none when more bytes are needed or the stream is bad.
    std::optional<OlderFrame> Next();
    bool Bad() const { return bad_; }
    // Bytes received that are not yet a whole frame.
    qsizetype Pending() const { return buffer_.size() - offset_; }

private:
    QByteArray buffer_;
    qsizetype offset_ = 0;
    bool bad_ = false;
};

// The payloads read back; false when one does not hold exactly what its kind says.
bool ParseOlderCount(const QByteArray& payload, qint64* rows);
bool ParseOlderColumns(const QByteArray& payload, QStringList* names);
// Date-times come back as double (the raw Jet value), integers as qlonglong, texts as QString.
bool ParseOlderRow(const QByteArray& payload, QVariantList* values);
bool ParseOlderRefusal(const QByteArray& payload, OlderReadRefusal* what, QString* words);

} // namespace rudavi
