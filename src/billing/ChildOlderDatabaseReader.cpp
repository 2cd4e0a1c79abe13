/*
 * Runs the reader program as a child process once per question and turns its framed standard
 * output into table names, a row count or rows, while its standard error is tallied into a short
 * summary for the log. Run is the one path every question takes: it starts the process, feeds
 * output bytes to a frame decoder inside a local event loop, hands each data frame to the
 * question's handler, and kills the child on silence, excess output or a frame out of place.
 * Check, Open, RowCount and ReadRows each supply a handler and read the Outcome; RowCount and
 * ReadRows need a successful Open first, since they use path_. process_ is set only while a run is
 * in its event loop, so Cancel and a second Run can tell that one is in hand.
 */
#include "billing/ChildOlderDatabaseReader.h"

#include "billing/OlderBillingRow.h"
#include "settings/LangText.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QLoggingCategory>
#include <algorithm>
#include <linux/close_range.h>
#include <optional>
#include <sys/syscall.h>
#include <unistd.h>

namespace rudavi {

namespace {

Q_LOGGING_CATEGORY(lcOlderReader, "rudavi.billing.import")

// lang-texts: ImpBil 12..23, 28, 29
enum ReasonText {
    // Each value is the number that Text looks up in the ImpBil section.
    kTextNotAccess = 12,
    kTextUnopenable = 13,
    kTextCatalogue = 14,
    kTextTable = 15,
    kTextLibrary = 16,
    kTextReaderStopped = 17,
    kTextReaderSilent = 18,
    kTextReaderTooMuch = 19,
    kTextReaderNonsense = 20,
    kTextNoProgram = 21,
    kTextCancelled = 22,
    kTextRowsMissing = 23,
    kTextRowsBeyond = 28,
    kTextRowsImpossible = 29,
};

} // namespace

QString OlderReaderProgram::Program() const {
    // An empty path means the reader in the application's own directory.
    return program.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/rudavi-mdb-reader")
                             : program;
}

// ---- the reader's error output --------------------------------------------------------------------

void ReaderComplaints::Feed(const QByteArray& bytes) {
    // A line may arrive split across reads: with partial_ "ab" and bytes "c\nde", the line "abc"
    // is added and "de" waits for the next Feed.
    qsizetype from = 0;
    for (;;) {
        const qsizetype end = bytes.indexOf('\n', from);
        if (end < 0) break;
        partial_ += bytes.mid(from, end - from);
        Add(partial_);
        partial_.clear();
        from = end + 1;
    }
    // A line without end is kept only as far as it is summarised.
    if (partial_.size() < kLineLength) partial_ += bytes.mid(from, kLineLength - partial_.size());
}

void ReaderComplaints::Finish() {
    // A last line that never got its newline is still counted once.
    if (!partial_.isEmpty()) Add(partial_);
    partial_.clear();
}

void ReaderComplaints::Add(const QByteArray& line) {
    // Lines alike in their first kLineLength bytes, after trimming, are one kind; blank lines are
    // not counted. Once kKinds kinds are held, known kinds keep counting and new ones go to
    // others_.
    const QByteArray kind = line.left(kLineLength).trimmed();
    if (kind.isEmpty()) return;
    if (const auto found = kinds_.find(kind); found != kinds_.end()) {
        ++*found;
    } else if (kinds_.size() < kKinds) {
        kinds_.insert(kind, 1);
    } else {
        ++others_;
    }
}

QStringList ReaderComplaints::Summary() const {
    std::vector<std::pair<qint64, QByteArray>> sorted;
    for (auto it = kinds_.begin(); it != kinds_.end(); ++it) sorted.emplace_back(it.value(), it.key());
    // Highest count first; stable_sort keeps ties in the map's key order. Example: {"a": 2, "b":
    // 5} gives "5 x b" then "2 x a".
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    QStringList lines;
    for (const auto& [count, line] : sorted)
        lines << QStringLiteral("%1 x %2").arg(count).arg(QString::fromUtf8(line));
    if (others_ > 0) lines << QStringLiteral("%1 x (other lines)").arg(others_);
    return lines;
}

void ReaderComplaints::Clear() {
    partial_.clear();
    kinds_.clear();
    others_ = 0;
}

// ---- the reader --------------------------------------------------------------------------------------

ChildOlderDatabaseReader::ChildOlderDatabaseReader(OlderReaderProgram program, const LangText& lang)
    : program_(std::move(program)), lang_(lang) {
    // The interval is set in both cases, so a timer the tests supply also uses kSilenceMs.
    silence_ =
        program_.silenceTimer ? program_.silenceTimer() : std::make_unique<QtIntervalTimer>(kSilenceMs);
    silence_->SetInterval(kSilenceMs);
}

ChildOlderDatabaseReader::~ChildOlderDatabaseReader() {
    // Kills a child still running; with no run in hand it does nothing.
    Cancel();
}

QString ChildOlderDatabaseReader::Text(int number) const {
    return lang_.GetLangText(number, LangSection::ImpBil);
}

QString ChildOlderDatabaseReader::RefusalText(OlderReadRefusal what) const {
    switch (what) {
    case OlderReadRefusal::Library:
        return Text(kTextLibrary);
    case OlderReadRefusal::NotAccess:
        return Text(kTextNotAccess);
    case OlderReadRefusal::Unopenable:
        return Text(kTextUnopenable);
    case OlderReadRefusal::Catalogue:
        return Text(kTextCatalogue);
    case OlderReadRefusal::Table:
        return Text(kTextTable);
    }
    // A value outside the cases above gets the nonsense text.
    return Text(kTextReaderNonsense);
}

void ChildOlderDatabaseReader::Cancel() {
    // Only marks and kills: Run sees the child finish, leaves its loop and, checking cancelled_
    // first, answers Cancelled.
    if (!process_) return;
    cancelled_ = true;
    process_->kill();
}

ChildOlderDatabaseReader::Outcome ChildOlderDatabaseReader::Run(const QStringList& arguments, QString file,
                                                                const FrameHandler& handler, QString* error,
                                                                OlderReadRefusal* refusal) {
    auto fail = [&](const QString& reason, Outcome outcome) {
        if (error) *error = reason;
        return outcome;
    };
    // One question at a time: the window's controls are off while one is asked.
    if (process_) return fail(Text(kTextReaderNonsense), Outcome::Failed);
    // Reset for each run, so Complaints reflects only the last one.
    complaints_.Clear();
    cancelled_ = false;

    QProcess process;
    QStringList all;
    // The library option goes before the question's own arguments.
    if (!program_.library.isEmpty()) all << QStringLiteral("--library") << program_.library;
    all += arguments;
    process.setProgram(program_.Program());
    process.setArguments(all);
    process.setStandardInputFile(QProcess::nullDevice());
    // The reader inherits nothing of the program but its standard streams: not the exchange's serial
    // port, not the network's sockets, not the billing files. Descriptors are marked close-on-exec (not
    // closed: QProcess learns of a failed exec through one of them).
    process.setChildProcessModifier(
        [] { ::syscall(SYS_close_range, 3u, ~0u, static_cast<unsigned>(CLOSE_RANGE_CLOEXEC)); });

    // The output bound grows with the file: a 2,097,152-byte file allows 1,048,576 + 16 ×
    // 2,097,152 = 34,603,008 bytes; a question with no file gets 1,048,576.
    const qint64 fileSize = file.isEmpty() ? 0 : std::max<qint64>(QFileInfo(file).size(), 0);
    const qint64 bound = kOutputFloor + kOutputPerFileByte * fileSize;
    qint64 received = 0;
    OlderFrameDecoder decoder;
    bool ended = false;
    std::optional<OlderReadRefusal> refused;
    // A reference to the member, so that Check can read the refusal's words after Run returns.
    QString& refusalWords = refusalWords_;
    refusalWords.clear();
    std::optional<QString> stopped; // why we stopped it; empty when the handler simply had enough
    QEventLoop loop;

    auto stop = [&](const QString& reason) {
        // The first reason is kept; a later stop only kills again.
        if (!stopped) stopped = reason;
        process.kill();
    };
    auto take = [&] {
        const QByteArray bytes = process.readAllStandardOutput();
        // After a stop, further output is dropped, so the handler is never called again once it
        // has refused.
        if (bytes.isEmpty() || stopped) return;
        received += bytes.size();
        if (received > bound) return stop(Text(kTextReaderTooMuch));
        decoder.Feed(bytes);
        while (const std::optional<OlderFrame> frame = decoder.Next()) {
            // Each whole frame turns the silence watch off and on again; bytes that complete no
            // frame do not touch it.
            silence_->SetEnabled(false);
            silence_->SetEnabled(true);
            // Nothing may follow the end, nor anything but the end a refusal.
            if (ended || (refused && frame->kind != OlderFrameKind::End))
                return stop(Text(kTextReaderNonsense));
            if (frame->kind == OlderFrameKind::End) {
                ended = true;
                continue;
            }
            if (frame->kind == OlderFrameKind::Refusal) {
                OlderReadRefusal what{};
                if (!ParseOlderRefusal(frame->payload, &what, &refusalWords))
                    return stop(Text(kTextReaderNonsense));
                refused = what;
                continue;
            }
            bool bad = false;
            // A handler that returns false without setting bad leaves an empty reason, which Run
            // answers as Stopped rather than Failed.
            if (!handler(*frame, &bad)) return stop(bad ? Text(kTextReaderNonsense) : QString());
        }
        // Checked after the complete frames are taken, so frames before the bad bytes are still
        // handled.
        if (decoder.Bad()) stop(Text(kTextReaderNonsense));
    };
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, take);
    QObject::connect(&process, &QProcess::readyReadStandardError, &loop,
                     [&] { complaints_.Feed(process.readAllStandardError()); });
    // The child's end is what ends the local loop.
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // The text shows the wait in seconds: 10,000 ms gives 10.
    silence_->OnTimer = [&] { stop(Text(kTextReaderSilent).arg(kSilenceMs / 1000)); };

    process.start();
    // Waits without a limit; when the start fails, process_ was never set and the error names the
    // program's path.
    if (!process.waitForStarted(-1)) {
        silence_->OnTimer = nullptr;
        qCWarning(lcOlderReader).noquote()
            << process.program() << "cannot be started:" << process.errorString();
        return fail(Text(kTextNoProgram).arg(process.program()), Outcome::Failed);
    }
    process_ = &process;
    silence_->SetEnabled(true);
    // The events go on meanwhile: the capture, the console and the window's Cancel. The loop ends when
    // the reader does, or when the application quits.
    if (process.state() != QProcess::NotRunning) loop.exec();
    // The loop ended with the child still alive (the application quitting): it counts as a cancel,
    // and the child is killed and waited for before the QProcess goes out of scope.
    if (process.state() != QProcess::NotRunning) {
        cancelled_ = true;
        process.kill();
        process.waitForFinished(-1);
    }
    silence_->SetEnabled(false);
    silence_->OnTimer = nullptr;
    process_ = nullptr;
    // Output that arrived with the child's end is taken here; after a stop it is dropped like the
    // rest.
    take(); // what came with the end
    complaints_.Feed(process.readAllStandardError());
    complaints_.Finish();

    const QString name = QFileInfo(file).fileName();
    for (const QString& line : complaints_.Summary())
        qCInfo(lcOlderReader).noquote()
            << (name.isEmpty() ? QStringLiteral("reader") : name) << "said" << line;
    // The order decides the outcome: cancel before stop, stop before a crash or a missing end, and
    // a refusal counts only when the reader exited normally after its End frame.
    if (cancelled_) return fail(Text(kTextCancelled), Outcome::Cancelled);
    if (stopped) {
        // An empty reason means the handler had enough, which is not a failure.
        if (stopped->isEmpty()) return Outcome::Stopped;
        qCWarning(lcOlderReader).noquote() << name << "reader stopped:" << *stopped;
        return fail(*stopped, Outcome::Failed);
    }
    // A normal exit without the End frame fails even with exit code 0.
    if (process.exitStatus() == QProcess::CrashExit || !ended) {
        qCWarning(lcOlderReader).noquote() << name << "reader ended without its answer:"
                                           << (process.exitStatus() == QProcess::CrashExit
                                                   ? QStringLiteral("a signal")
                                                   : QStringLiteral("exit %1").arg(process.exitCode()));
        return fail(Text(kTextReaderStopped), Outcome::Failed);
    }
    if (refused) {
        qCInfo(lcOlderReader).noquote() << name << "refused:" << refusalWords;
        if (refusal) *refusal = *refused;
        return fail(RefusalText(*refused), Outcome::Refused);
    }
    return Outcome::Answered;
}

ChildOlderDatabaseReader::Readiness ChildOlderDatabaseReader::Check(QString* detail) {
    OlderReadRefusal refusal{};
    QString error;
    // The check question has no file, so its output bound is the floor alone; any data frame at
    // all is a wrong answer.
    const Outcome outcome = Run(
        {QStringLiteral("check")}, {},
        [](const OlderFrame&, bool* bad) {
            *bad = true;
            return false;
        },
        &error, &refusal);
    if (outcome == Outcome::Answered) return Readiness::Ready;
    // Only a Library refusal means NoLibrary; every other failure, a cancel included, is reported
    // as NoProgram.
    if (outcome == Outcome::Refused && refusal == OlderReadRefusal::Library) {
        // The loader's reason, as the reader gave it, names the library.
        if (detail) *detail = refusalWords_;
        return Readiness::NoLibrary;
    }
    if (detail) *detail = error;
    return Readiness::NoProgram;
}

bool ChildOlderDatabaseReader::Ready(QString* why) {
    QString detail;
    const Readiness readiness = Check(&detail);
    if (readiness == Readiness::Ready) return true;
    if (why) {
        // lang-texts: ImpBil 10, 11
        if (cancelled_)
            why->clear();
        else
            *why = Text(readiness == Readiness::NoLibrary ? 10 : 11).arg(detail);
    }
    return false;
}

bool ChildOlderDatabaseReader::Open(const QString& path, QString* error) {
    // Closed first, so that a failed Open leaves no earlier file open.
    Close();
    QStringList names;
    const Outcome outcome = Run(
        {QStringLiteral("tables"), path}, path,
        [&](const OlderFrame& frame, bool* bad) {
            *bad = frame.kind != OlderFrameKind::Table;
            if (*bad) return false;
            names << QString::fromUtf8(frame.payload);
            return true;
        },
        error);
    if (outcome != Outcome::Answered) return false;
    path_ = path;
    tableNames_ = names;
    return true;
}

void ChildOlderDatabaseReader::Close() {
    path_.clear();
    tableNames_.clear();
}

qint64 ChildOlderDatabaseReader::RowCount(const QString& table, QString* error) {
    if (path_.isEmpty()) {
        if (error) *error = Text(kTextTable);
        return -1;
    }
    std::optional<qint64> count;
    const Outcome outcome = Run(
        {QStringLiteral("count"), path_, table}, path_,
        [&](const OlderFrame& frame, bool* bad) {
            qint64 rows = 0;
            *bad = count || frame.kind != OlderFrameKind::Count || !ParseOlderCount(frame.payload, &rows) ||
                   rows < 0;
            if (*bad) return false;
            count = rows;
            return true;
        },
        error);
    // A complete answer that never gave a count is nonsense.
    if (outcome == Outcome::Answered && !count) {
        if (error) *error = Text(kTextReaderNonsense);
        return -1;
    }
    if (outcome != Outcome::Answered) return -1;
    if (!Holdable(*count, error)) return -1;
    return *count;
}

bool ChildOlderDatabaseReader::Holdable(qint64 stated, QString* error) const {
    // Capacity example: a 4,000,000-byte file can hold at most 1,000,000 rows at kMinimumRowBytes
    // each, so 1,000,001 is refused.
    const qint64 capacity = std::max<qint64>(QFileInfo(path_).size(), 0) / kMinimumRowBytes;
    if (stated <= capacity) return true;
    qCWarning(lcOlderReader).noquote()
        << QFileInfo(path_).fileName() << "states" << stated << "rows, more than its"
        << QFileInfo(path_).size() << "bytes can hold";
    if (error) *error = Text(kTextRowsImpossible).arg(stated);
    return false;
}

bool ChildOlderDatabaseReader::ReadRows(const QString& table, QStringList* columns, const RowSink& sink,
                                        QString* error) {
    if (path_.isEmpty()) {
        if (error) *error = Text(kTextTable);
        return false;
    }
    bool headed = false;
    qsizetype width = 0;
    std::optional<qint64> stated;
    qint64 delivered = 0;
    QString beyond; // the rows are not bounded by what the table states
    QVariantList values;
    const Outcome outcome = Run(
        {QStringLiteral("rows"), path_, table}, path_,
        [&](const OlderFrame& frame, bool* bad) {
            // A Count frame is taken only once and only before the column names.
            if (frame.kind == OlderFrameKind::Count && !headed && !stated) {
                qint64 rows = 0;
                *bad = !ParseOlderCount(frame.payload, &rows) || rows < 0;
                if (*bad) return false;
                stated = rows;
                // A count the file cannot hold is a damaged definition: nothing of it is read.
                if (!Holdable(rows, &beyond)) return false;
                return true;
            }
            // The column names fix the width that every row must match.
            if (frame.kind == OlderFrameKind::Columns && !headed) {
                QStringList names;
                *bad = !ParseOlderColumns(frame.payload, &names);
                if (*bad) return false;
                width = names.size();
                if (columns) *columns = names;
                headed = true;
                return true;
            }
            *bad = !headed || !stated || frame.kind != OlderFrameKind::Row ||
                   !ParseOlderRow(frame.payload, &values) || values.size() != width;
            if (*bad) return false;
            // Rows past the count the table's definition states are a damaged page chain read twice or a
            // loop: the table is not what it says, and the reader is stopped at once.
            if (delivered >= *stated) {
                beyond = Text(kTextRowsBeyond).arg(*stated);
                return false;
            }
            // The reader gives a date-time as Jet's raw value; the rows go on as the readers' contract
            // says, date-times as QDateTime.
            for (QVariant& value : values)
                if (value.typeId() == QMetaType::Double) value = JetDateTime(value.toDouble());
            ++delivered;
            // A sink that returns false stops the reader with no reason; ReadRows then returns
            // true, and the short-count check below does not apply.
            return sink(values);
        },
        error);
    // A count the file cannot hold, or rows past the count, fail the table whatever the outcome
    // was.
    if (!beyond.isEmpty()) {
        qCWarning(lcOlderReader).noquote() << QFileInfo(path_).fileName() << table << ":" << beyond;
        if (error) *error = beyond;
        return false;
    }
    // The count the definition states comes first: without it there is nothing to hold the rows to.
    if (outcome == Outcome::Answered && (!headed || !stated)) {
        if (error) *error = Text(kTextReaderNonsense);
        return false;
    }
    // Rows that libmdb could not reach on a damaged page: the table is not there whole.
    if (outcome == Outcome::Answered && stated && delivered < *stated) {
        qCWarning(lcOlderReader).noquote() << QFileInfo(path_).fileName() << table << "gave" << delivered
                                           << "rows of the" << *stated << "its definition states";
        if (error) *error = Text(kTextRowsMissing).arg(delivered).arg(*stated);
        return false;
    }
    // Stopped counts as success here, because only the sink asking to stop leads to it with no
    // reason.
    return outcome == Outcome::Answered || outcome == Outcome::Stopped;
}

} // namespace rudavi
