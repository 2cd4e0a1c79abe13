// ChildOlderDatabaseReader: the older installation's Access files read by the reader program
// (rudavi-mdb-reader, beside the program), one child process per question: a file's tables, the row
// counts of tables, the rows of one table. libmdb, which the reader runs, trusts the file: a damaged file
// has crashed it and has kept it reading forever. In a child that costs the import, never the program.
//
// A table's rows are held to the count its definition states, which the reader sends before them:
// fewer rows (a page libmdb could not reach) or more (a page chain that loops) leave the table out, and
// a count larger than the file could hold (kMinimumRowBytes a row) is refused before any row is read.
//
// Each run is bounded. The reader is stopped (killed), and the question answered with a reason that
// says the file is damaged, when no frame comes for kSilenceMs, when its output passes a bound sized from
// the file (kOutputFloor + kOutputPerFileByte per byte of the file), when its answer is not one this
// question can have, or when it ends by a signal or without completing its answer. A refusal (not an
// Access file, a table that cannot be read, libmdb not loadable) is answered with its own reason. The
// reasons are the user's Portuguese texts (section ImpBil); the reader's own words and its error output,
// summarised as one line per kind of complaint with a count, go to the log.
//
// While a run lasts the events are processed (a local event loop), so that the console, the call-record
// capture and the window's Cancel go on; Cancel() stops the run in hand. Owned by whoever runs the import;
// user-interface thread.
#pragma once

#include "billing/OlderDatabaseReader.h"
#include "link/IntervalTimer.h"
#include "mdbreader/OlderDatabaseFrames.h"

#include <QMap>
#include <QPointer>
#include <QProcess>
#include <functional>
#include <memory>

namespace rudavi {

class LangText;

// How the import runs the reader program. Not a setting: the tests name their own readers and timer.
struct OlderReaderProgram {
    // The reader's path; empty: rudavi-mdb-reader beside the program.
    QString program;
    // The libmdb the reader loads; empty: its own (libmdb.so.3).
    QString library;
    // The watch on the reader's silence; none: a QTimer.
    std::function<std::unique_ptr<IntervalTimer>()> silenceTimer;

    QString Program() const;
};

// The reader's error output, one entry per kind of line with how often it came. Memory stays bounded:
// at most kKinds kinds (the rest counted together) and lines cut at kLineLength.
class ReaderComplaints {
public:
    static constexpr int kKinds = 16;
    static constexpr int kLineLength = 200;

    void Feed(const QByteArray& bytes);
    // Whatever is left of a line without its end.
    void Finish();
    // "<count> x <line>", most frequent first.
    QStringList Summary() const;
    void Clear();

private:
    void Add(const QByteArray& line);

    QByteArray partial_;
    QMap<QByteArray, qint64> kinds_;
    qint64 others_ = 0;
};

class ChildOlderDatabaseReader final : public OlderDatabaseReader {
public:
    static constexpr int kSilenceMs = 10'000;
    static constexpr qint64 kOutputFloor = 1 << 20;
    static constexpr qint64 kOutputPerFileByte = 16;
    // The least a row costs in a Jet data page: its 2-byte entry in the page's row table, and at least
    // its column count and its null mask, a byte each.
    static constexpr qint64 kMinimumRowBytes = 4;

    ChildOlderDatabaseReader(OlderReaderProgram program, const LangText& lang);
    ~ChildOlderDatabaseReader() override;

    // Starts the reader once to have it load libmdb.
    enum class Readiness { Ready, NoProgram, NoLibrary };
    // *detail: the program's start error, or the loader's reason.
    Readiness Check(QString* detail);
    // Check, told in the user's words (ImpBil 10 or 11); a Cancel meanwhile is not ready, with no words.
    bool Ready(QString* why) override;

    bool Open(const QString& path, QString* error) override;
    void Close() override;
    QStringList TableNames() const override { return tableNames_; }
    qint64 RowCount(const QString& table, QString* error) override;
    bool ReadRows(const QString& table, QStringList* columns, const RowSink& sink, QString* error) override;
    void Cancel() override;

    bool Running() const { return process_ != nullptr; }
    // The last run's error output, summarised.
    QStringList Complaints() const { return complaints_.Summary(); }

private:
    // Gets each frame of the answer except the end and a refusal; false (with *bad set when the frame
    // was wrong, left false when the reading is simply not wanted any more) stops the reader.
    using FrameHandler = std::function<bool(const OlderFrame& frame, bool* bad)>;
    enum class Outcome { Answered, Refused, Stopped, Failed, Cancelled };
    Outcome Run(const QStringList& arguments, QString file, const FrameHandler& handler, QString* error,
                OlderReadRefusal* refusal = nullptr);
    // Whether the open file could hold `stated` rows; false with *error when not.
    bool Holdable(qint64 stated, QString* error) const;
    QString Text(int number) const;
    QString RefusalText(OlderReadRefusal what) const;

    OlderReaderProgram program_;
    const LangText& lang_;
    std::unique_ptr<IntervalTimer> silence_;
    QPointer<QProcess> process_; // the run in hand
    bool cancelled_ = false;
    QString path_;
    QStringList tableNames_;
    ReaderComplaints complaints_;
    QString refusalWords_; // the reader's own words with the last refusal
};

} // namespace rudavi
