// The reader program's work in one function: answer one request about an older Access file in frames
// (OlderDatabaseFrames.h). The program's main() calls it with the pipe as sink; the fuzz target calls it
// on a file of arbitrary bytes with a sink in memory. libmdb runs inside it, so a damaged file may crash
// the process or keep it reading: that is why only the reader program calls it.
#pragma once

#include "mdbreader/OlderDatabaseFrames.h"

#include <QString>
#include <QStringList>

namespace rudavi {

struct OlderReadRequest {
    enum class What {
        Check,  // only load libmdb: an end, or a refusal with the loader's reason
        Tables, // the file's user tables
        Counts, // the row counts of `tables`, in order
        Rows,   // the count, the columns and the rows of tables[0]
        All,    // the tables, and of each its count, columns and rows (for fuzzing)
    };
    What what = What::All;
    QString path;
    QStringList tables;
    QString library = QStringLiteral("libmdb.so.3");
};

// Writes the answer, ending with an end frame; a refusal is an answer too. 0 once the end frame is
// written, 1 when the sink stopped taking frames.
int ReadOlderDatabase(const OlderReadRequest& request, OlderFrameSink& sink);
// Everything in the file at `path` (What::All).
int ReadOlderDatabase(const QString& path, OlderFrameSink& sink);

} // namespace rudavi
