/*
 * Answers one OlderReadRequest by driving MdbOlderDatabaseReader and writing frames through an
 * Answer wrapped around the sink. Check only loads the library; every other request first opens
 * the file, then writes table, count, column and row frames as the request asks. A failure to open
 * the file or to read a table ends the answer with a refusal frame followed by the end frame. Once
 * the sink fails, nothing more is written and 1 is returned.
 */
#include "mdbreader/ReadOlderDatabase.h"

#include "mdbreader/MdbOlderDatabaseReader.h"

namespace rudavi {

namespace {

class Answer {
public:
    explicit Answer(OlderFrameSink& sink) : sink_(sink) {}
    // ok_ latches: after the first failed Write, the && skips the sink, so no later frame is sent.
    bool Put(const QByteArray& frame) { return ok_ = ok_ && sink_.Write(frame); }
    int End() { return Put(OlderEndFrame()) ? 0 : 1; }
    // The refusal's result is not checked on its own: if it failed, End's Put is skipped and End
    // returns 1.
    int Refuse(OlderReadRefusal what, const QString& words) {
        Put(OlderRefusalFrame(what, words));
        return End();
    }
    bool Ok() const { return ok_; }

private:
    OlderFrameSink& sink_;
    bool ok_ = true;
};

// The columns, then every row, of one table; false with *error when it cannot be read.
bool StreamRows(MdbOlderDatabaseReader& reader, const QString& table, Answer& answer, QString* error) {
    QStringList columns;
    // For a table with no rows the callback never runs, so the columns frame is written after
    // ReadRows succeeds; headed keeps it from being written twice.
    bool headed = false;
    return reader.ReadRows(
               table, &columns,
               [&](const QVariantList& values) {
                   // The columns frame goes before the first row, and headed records whether it
                   // reached the sink.
                   if (!headed) headed = answer.Put(OlderColumnsFrame(columns));
                   return answer.Put(OlderRowFrame(values));
               },
               error) &&
           (headed || answer.Put(OlderColumnsFrame(columns)));
}

} // namespace

int ReadOlderDatabase(const OlderReadRequest& request, OlderFrameSink& sink) {
    Answer answer(sink);
    MdbOlderDatabaseReader reader(request.library);
    QString error;
    // Check returns before Open, so it needs no path.
    if (request.what == OlderReadRequest::What::Check)
        return reader.LoadLibrary(&error) ? answer.End() : answer.Refuse(OlderReadRefusal::Library, error);
    OlderReadRefusal refusal = OlderReadRefusal::NotAccess;
    if (!reader.Open(request.path, &error, &refusal)) return answer.Refuse(refusal, error);
    switch (request.what) {
    case OlderReadRequest::What::Check:
        break;
    case OlderReadRequest::What::Tables:
        for (const QString& name : reader.TableNames()) answer.Put(OlderTableFrame(name));
        break;
    case OlderReadRequest::What::Counts:
        for (const QString& table : request.tables) {
            const qint64 rows = reader.RowCount(table, &error);
            if (rows < 0) return answer.Refuse(OlderReadRefusal::Table, error);
            answer.Put(OlderCountFrame(rows));
        }
        break;
    case OlderReadRequest::What::Rows: {
        // The count the table's definition states goes first: rows that a damaged page hides from libmdb
        // show as fewer rows than stated.
        const qint64 rows = request.tables.isEmpty() ? -1 : reader.RowCount(request.tables[0], &error);
        // An empty table list gives -1, and the || stops before tables[0] is touched, so the
        // request ends in a Table refusal.
        if (rows < 0 || !answer.Put(OlderCountFrame(rows)) ||
            !StreamRows(reader, request.tables[0], answer, &error))
            return answer.Refuse(OlderReadRefusal::Table, error);
        break;
    }
    case OlderReadRequest::What::All:
        for (const QString& name : reader.TableNames()) answer.Put(OlderTableFrame(name));
        // TableNames is asked again for this second pass; any table that fails ends the whole
        // answer with a refusal.
        for (const QString& table : reader.TableNames()) {
            const qint64 rows = reader.RowCount(table, &error);
            if (rows < 0 || !answer.Put(OlderCountFrame(rows)) || !StreamRows(reader, table, answer, &error))
                return answer.Refuse(OlderReadRefusal::Table, error);
        }
        break;
    }
    // When a frame was lost, the end frame is not attempted.
    return answer.Ok() ? answer.End() : 1;
}

int ReadOlderDatabase(const QString& path, OlderFrameSink& sink) {
    OlderReadRequest request;
    request.path = path;
    return ReadOlderDatabase(request, sink);
}

} // namespace rudavi
