// The billing list's logic, apart from its window: the walk of the billing query into call-record
// lines with their count and total duration, the group filters that narrow it to one hunt group's
// extensions or one trunk group's trunks, the header line of the print-out and the saved file, the rows
// of a printed page, and the saved file itself. QtCore only; user-interface thread (the walk uses the
// main window's database components, lent for the call).
#pragma once

#include "billing/TConvBilhete.h"
#include "billing/TGeraLig.h"
#include "settings/FileSteps.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

namespace rudavi {

class AtomicFileWriter;
class PabxConfig;
class TDaoDatabase;
class TDaoTable;

// The components the walk reads: the working copy and its billing query, the main database (the phone
// book's external entries name the numbers), and the configuration image (the groups).
struct BillingListSources {
    TDaoDatabase& cDatabase;
    TDaoTable& cQuery;
    TDaoDatabase& database;
    const PabxConfig& config;
};

struct BillingListOptions {
    // A hunt-group text as GetExtensionGroupText gives it; empty: every extension.
    QString HuntGroupFilter;
    // A trunk-group text as TrunkGroupOfTrunkText gives it; empty: every trunk.
    QString TrunkGroupFilter;
    // The phone-book name in place of the number where one is found.
    bool withNames = false;
    // The text night-service lines show in place of a number.
    QString label;
};

struct BillingListTotals {
    int count = 0;
    CallTotal total;
};

// Walks the billing query in its own order: every call that passes the group filters is handed to `call`
// with the phone-book name its line shows in place of the number (NameToShow; empty without names), and
// counts into `totals`. The record's Label is the options' label. The databases are connected for the
// walk and left as they were. Raises the database's errors; the calls handed out and the totals counted
// before stay.
// The query's rows are read once, straight from the engine (the query itself is not opened), and
// `expect` is told first how many calls the query may hold at most as far as the working copy says
// (0: unknown), so that the list can take its storage at once.
using BillingListCall = std::function<void(const TConvBilhete& record, const QString& name)>;

// One call as the billing list keeps it: the record's texts, its answer time and label, and its date,
// minute and duration as they are written in the working copy (wall-clock parts, no zone); the record's
// DATA and DURACAO are not set.
struct BillingListRow {
    const TConvBilhete& record;
    QDate date;
    QTime time;
    QTime duration;
};
using BillingListRowCall = std::function<void(const BillingListRow& row, const QString& name)>;
void ReadBillingList(const BillingListSources& sources, const BillingListOptions& options,
                     const std::function<void(qint64 calls)>& expect, const BillingListCall& call,
                     BillingListTotals& totals);
void ReadBillingList(const BillingListSources& sources, const BillingListOptions& options,
                     const BillingListCall& call, BillingListTotals& totals);

// The same walk a part at a time, for a window that shows the first calls of a long month while the rest
// is read: made, it has connected the databases and started the query (raising the database's errors);
// each Read hands out the next calls and counts them into `totals`; the databases are put back as they
// were when it goes. The query's rows stay locked for reading while it lives. Made and destroyed on the
// window's thread, read on one thread at a time.
class BillingListReader {
public:
    BillingListReader(const BillingListSources& sources, const BillingListOptions& options,
                      BillingListTotals& totals);
    ~BillingListReader();
    BillingListReader(const BillingListReader&) = delete;
    BillingListReader& operator=(const BillingListReader&) = delete;

    // The calls the query may hold at most as far as the working copy says (0: unknown).
    qint64 ExpectedCalls() const;
    // Reads rows until `rows` more have been read (calls left out by the group filters count) or the
    // query has no more; false once it has none.
    bool Read(qint64 rows, const BillingListCall& call);
    // The same, each call handed out as the list keeps it (no date-time made for it).
    bool ReadRows(qint64 rows, const BillingListRowCall& call);
    bool Done() const { return done_; }
    // A reader made on the window's thread may be read on a thread of its own (a long month), while
    // nothing else uses the working copy: the phone book's names are read now (the main database is the
    // window's), and the groups come from the reader's own copy of the image. Interrupt breaks a read
    // on the other thread off, from the window's thread (a sort of the whole month before its first row
    // included): it raises there.
    void ReadNamesNow();
    void Interrupt();

private:
    struct Walk;
    // The next row that passes the group filters, its texts read into the walk's record; false at the end.
    bool NextCall(qint64& rows);
    std::unique_ptr<Walk> walk_;
    BillingListTotals& totals_;
    qint64 expected_ = 0;
    bool done_ = false;
};

// The number filter's outcome into the billing query, closed first: its condition becomes the
// number-filter line and its order the sort, "[DATA] ASC" when it chose none; a cancelled filter passes
// two empty texts. The other three lines and the parameters stay.
void ApplyNumberFilter(TDaoTable& query, const QString& filterSql, const QString& sortOrder);

// The group tests. A trunk "n" is trunk number n - 1 taken as a byte (so "0" is 255, no trunk); a TRONCO
// or RAMAL that is not a number belongs to no group.
bool TrunkInGroup(const PabxConfig& config, const QString& tronco, const QString& trunkGroup);
bool ExtensionInGroup(const PabxConfig& config, const QString& ramal, const QString& huntGroup);

// Adds one call's duration to the total: the time of day, and 24 hours for each whole day past
// 30/12/1899, as the call statistics count it, so that the two totals agree.
inline void AddDurationToTotal(CallTotal& total, const QDateTime& duration) {
    TGeraLig::AddDuration(total, duration);
}
// The same of a duration's date and time of day as written.
inline void AddDurationToTotal(CallTotal& total, const QDate& date, const QTime& time) {
    TGeraLig::AddDuration(total, date, time);
}
// "%04d:%02d:%02d"; the hours widen past 9999.
inline QString FormatTotalDuration(uint32_t hours, uint32_t minutes, uint32_t seconds) {
    return TGeraLig::FormatTotal(hours, minutes, seconds);
}

// The header line of the print-out and the saved file, from the eight header texts: each text at the
// start of its column of the list's lines.
QString BillingHeaderLine(const std::array<QString, 8>& sections);

// Rows of one printed page for a page `pageHeight` high and rows `lineHeight` high: the first row
// stands one row below the top, and one row is kept back so that the last never reaches past the
// printable height. At least one.
int PrintRowsPerPage(int pageHeight, int lineHeight);

// A saved list (the billing list's or the call list's): the caption, then the lines (the header line
// first), each ended by CR LF, in UTF-8. Written whole or not at all: on failure the file that was there
// stays, and `error` names the reason. The file reaches the disk through `steps`.
bool SaveListFile(const QString& path, const QString& caption, const QStringList& lines, QString* error,
                  FileSteps& steps = RealFileSteps());

// The same file written a line at a time as the lines are made (a long month's lines are never all
// held), under a temporary name that takes the file's name at Commit; a writer that goes without Commit
// leaves the file that was there as it was. Its steps on the disk are `steps`, which outlive it; Commit
// may run on another thread than the rest.
class ListFileWriter {
public:
    ListFileWriter(const QString& path, const QString& caption, FileSteps& steps = RealFileSteps());
    ~ListFileWriter();
    ListFileWriter(const ListFileWriter&) = delete;
    ListFileWriter& operator=(const ListFileWriter&) = delete;
    // The file begun with the caption; false with `error` when it cannot be.
    bool Open(QString* error);
    // One line and its CR LF; false with `error` once the disk refuses.
    bool Write(const QString& line, QString* error);
    bool Commit(QString* error);

private:
    bool Flush(QString* error);

    std::unique_ptr<AtomicFileWriter> file_;
    QString caption_;
    QByteArray pending_;
};

} // namespace rudavi
