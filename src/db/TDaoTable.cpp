// TDaoTable: construction, the published properties and their setters, the encrypter hook, navigation
// and bookmarks. The other files of the component: TDaoTableOpen (opening and closing), TDaoTableEdit
// (field values, editing), TDaoTableKeys (Locate, Lookup, key finds), TDaoTableMaster (the master/detail
// link), TDaoTableQueries (queries, export, table creation, engine information) and TDaoTableIndexes
// (index services).
#include "db/TDaoTable.h"

#include "db/DaoTableText.h"
#include "db/EDatabaseError.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTablePrivate.h"

#include <QtEndian>

namespace rudavi {

using daotable::StoredRowCount;

namespace {

// Packs the identity into 8 little-endian bytes. For example, identity 5 becomes 05 followed by
// seven zero bytes.
TBookmark BookmarkOf(qint64 identity) {
    TBookmark bookmark(8, '\0');
    qToLittleEndian<qint64>(identity, bookmark.data());
    return bookmark;
}

// A bookmark of any length other than 8 reads as identity 0, which callers treat as no row.
qint64 IdentityOf(const TBookmark& bookmark) {
    return bookmark.size() == 8 ? qFromLittleEndian<qint64>(bookmark.constData()) : 0;
}

} // namespace

TDaoTable::TDaoTable() = default;

// destroying_ is set first. The master link and the encrypter connection are dropped before Close,
// so neither can call back into a table that is being destroyed.
TDaoTable::~TDaoTable() {
    destroying_ = true;
    if (masterSource_) masterSource_->RemoveLink(this);
    QObject::disconnect(encrypterGone_);
    try {
        Close();
    } catch (...) {
        // Destruction ends the table whatever a close handler raised.
        if (Active()) InternalClose();
    }
    // Closing took the table off its database's list; a database that went before the table has told it.
    if (database_) database_->RemoveClient(this);
}

// Used by setters that change what an open recordset was built from.
void TDaoTable::CheckInactive(const char* text) const {
    if (Active()) throw EDatabaseError(QString::fromLatin1(text));
}

// ---- Property setters ----

void TDaoTable::SetDatabase(TDaoDatabase* database) {
    // The table registers as a client of its database and is unregistered from the old one.
    CheckInactive("TDaoTable.F_Set_Database: Cannot set Database while Table is Active!");
    if (database_ == database) return;
    // The table is told when its database component is destroyed, and forgets it.
    if (database_) database_->RemoveClient(this);
    database_ = database;
    if (database_) database_->AddClient(this);
}

// An empty name only clears the table name. A non-empty name clears the other sources (query text,
// stored query) and their field and index definitions, so that only one source is set. Params are
// cleared only under ParamCheck.
void TDaoTable::SetTableName(const QString& name) {
    CheckInactive("TDaoTable.F_Set_TableName: Cannot set TableName while Table is active!");
    tableName_ = name;
    if (name.isEmpty()) return;
    indexName_.clear();
    sql_.clear();
    queryDefName_.clear();
    queryDefSqlText_.clear();
    QueryDefParameters.clear();
    sortedBy_.clear();
    captions_.clear();
    FieldDefs.Clear();
    IndexDefs.Clear();
    if (paramCheck_) Params.Clear();
}

void TDaoTable::SetSQL(const QStringList& lines) {
    sql_ = lines;
    // Only non-blank text set while the table is closed clears the other sources. Blank text, or
    // text set while open, keeps them.
    if (!lines.join(QString()).trimmed().isEmpty() && !Active()) {
        QueryDefParameters.clear();
        queryDefSqlText_.clear();
        queryDefName_.clear();
        indexName_.clear();
        tableName_.clear();
        captions_.clear();
        FieldDefs.Clear();
        IndexDefs.Clear();
    }
    // Each change of the text rebuilds the parameter list in the order the names appear.
    if (paramCheck_) Params.Rebuild(ParamNamesOfSql(sql_.join(QStringLiteral("\r\n"))));
}

// The line is changed in a copy, and the copy goes through SetSQL so that the clearing and the
// parameter rebuild still happen.
void TDaoTable::SetSQLLine(int index, const QString& text) {
    if (index < 0 || index >= sql_.size())
        throw EDatabaseError(QStringLiteral("List index out of bounds (%1)").arg(index));
    QStringList lines = sql_;
    lines[index] = text;
    SetSQL(lines);
}

void TDaoTable::SetParamCheck(bool value) {
    paramCheck_ = value;
    if (value) Params.Rebuild(ParamNamesOfSql(sql_.join(QStringLiteral("\r\n"))));
}

void TDaoTable::SetSortedBy(const QStringList& lines) {
    sortedBy_ = lines;
    if (Active()) Reopen();
}

// An index equal to the line count appends. For example, an empty sort with index 0 gets its first
// line. Any other index outside the list raises.
void TDaoTable::SetSortedByLine(int index, const QString& text) {
    QStringList lines = sortedBy_;
    if (index == lines.size())
        lines << text;
    else if (index >= 0 && index < lines.size())
        lines[index] = text;
    else
        throw EDatabaseError(QStringLiteral("List index out of bounds (%1)").arg(index));
    SetSortedBy(lines);
}

void TDaoTable::SetQueryDefName(const QString& name) {
    CheckInactive("TDaoTable.F_Set_QueryDefName: Cannot set QueryDefName while Table is Active!");
    queryDefSqlText_.clear();
    // The stored query's text is read before the name is kept, split into lines at each CRLF.
    if (database_ && database_->Connected() && !name.isEmpty())
        queryDefSqlText_ = database_->GetQueryDefSQL(name).split(QStringLiteral("\r\n"));
    queryDefName_ = name;
    if (name.isEmpty()) return;
    indexName_.clear();
    tableName_.clear();
    sql_.clear();
    QueryDefParameters.clear();
    captions_.clear();
    FieldDefs.Clear();
    IndexDefs.Clear();
    // A stored query cannot open as Table or Dynamic type, so these fall back to Dynaset.
    if (tableType_ == DaoTableType::Table || tableType_ == DaoTableType::Dynamic)
        tableType_ = DaoTableType::Dynaset;
}

void TDaoTable::SetQueryDefSQLText(const QStringList& lines) {
    if (Active()) return;
    if (!QueryDefSQLModify || !database_ || !database_->Connected() || queryDefName_.isEmpty()) {
        queryDefSqlText_ = lines;
        return;
    }
    // Parameters are written into the text, and trailing CRLFs are removed before it is stored.
    QString text = SubstituteParams(lines);
    while (text.endsWith(QLatin1String("\r\n"))) text.chop(2);
    if (database_->QueryDefNames().contains(queryDefName_, Qt::CaseInsensitive))
        database_->ModifyQueryDef(queryDefName_, text);
    else
        database_->AddQueryDef(queryDefName_, text);
    // Setting the name again reads the stored text back and clears the other sources.
    SetQueryDefName(queryDefName_);
}

void TDaoTable::SetTableType(int type) {
    CheckInactive("TDaoTable.F_Set_TableType: Cannot set TableType while Table is active!");
    tableType_ = type;
    // A table-type recordset orders by index, not by sort, so the sort is cleared; other types
    // have no index definitions. Forward-only clears the sort as well.
    if (type == DaoTableType::Table)
        sortedBy_.clear();
    else
        IndexDefs.Clear();
    if (type == DaoTableType::ForwardOnly) sortedBy_.clear();
}

void TDaoTable::SetLockType(int type) {
    CheckInactive("TDaoTable.F_Set_LockType: Cannot set LockType while Table is active!");
    lockType_ = type;
}

void TDaoTable::SetOpenOptions(unsigned options) {
    openOptions_ = options;
    if (Active()) Reopen();
}

void TDaoTable::SetIndexName(const QString& name) {
    // Recordsets other than table type accept only an empty index name.
    if (tableType_ != DaoTableType::Table) {
        if (!name.isEmpty())
            throw EDatabaseError(
                QStringLiteral("TDaoTable.F_Set_IndexName: Indexes can be set only on Standard Tables!"));
        indexName_ = name;
        return;
    }
    // An index order replaces any sort.
    if (!name.isEmpty()) sortedBy_.clear();
    indexName_ = name;
    if (Active()) Reopen();
}

void TDaoTable::ReopenFromFirst() {
    // A field's set-up (its caching, its display handlers, the encrypter) is made when the table opens.
    if (!Active()) return;
    Close();
    Open();
    First();
}

void TDaoTable::SetCacheBlobs(bool value) {
    cacheBlobs_ = value;
    ReopenFromFirst();
}

void TDaoTable::SetCacheMemos(bool value) {
    cacheMemos_ = value;
    ReopenFromFirst();
}

void TDaoTable::SetCacheLookups(bool value) {
    cacheLookups_ = value;
    ReopenFromFirst();
}

void TDaoTable::SetShowGUID(bool value) {
    showGuid_ = value;
    ReopenFromFirst();
}

void TDaoTable::SetEncrypter(QObject* encrypter) {
    // The previous encrypter's connection is dropped, so its destruction no longer closes the
    // table.
    QObject::disconnect(encrypterGone_);
    encrypter_ = encrypter;
    if (encrypter) {
        // The encrypter going away closes the table: its stored values can no longer be read.
        encrypterGone_ = QObject::connect(encrypter, &QObject::destroyed, [this] {
            // The connection is dropped and the hook switched off before Close, so a reopen cannot
            // use the vanished object.
            QObject::disconnect(encrypterGone_);
            hookActive_ = false;
            encrypter_ = nullptr;
            try {
                Close();
            } catch (...) {
                if (Active()) InternalClose();
            }
        });
    }
    ReopenFromFirst();
}

void TDaoTable::SetUpEncrypterHook() {
    hookActive_ = false;
    if (!encrypter_) return;
    const QMetaObject* meta = encrypter_->metaObject();
    // The hook is on only when the object has both properties.
    hookActive_ = meta->indexOfProperty("EncodedString") >= 0 && meta->indexOfProperty("DecodedString") >= 0;
}

bool TDaoTable::HookApplies(const TField& field) const {
    return field.DataType == ftString || field.IsBlob();
}

// Sets EncodedString and reads DecodedString back; the text passes unchanged without an encrypter.
QString TDaoTable::Decoded(const QString& text) const {
    if (!encrypter_) return text;
    encrypter_->setProperty("EncodedString", text);
    return encrypter_->property("DecodedString").toString();
}

QString TDaoTable::Encoded(const QString& text) const {
    if (!encrypter_) return text;
    encrypter_->setProperty("DecodedString", text);
    return encrypter_->property("EncodedString").toString();
}

bool TDaoTable::ReadOnly() const {
    // The table is read-only either by its own flag or through a connected read-only database.
    return readOnly_ || (database_ && database_->Connected() && database_->ReadOnly());
}

void TDaoTable::SetFiltered(bool value) {
    if (filtered_ == value) return;
    filtered_ = value;
    if (Active()) Reopen();
}

void TDaoTable::SetOnFilterRecord(TFilterRecordEvent handler) {
    onFilterRecord_ = std::move(handler);
    if (Active() && filtered_) Reopen();
}

void TDaoTable::ApplyRecordFilter() {
    if (!filtered_ || !onFilterRecord_ || !recordset_ || FieldCount() == 0) return;
    // Each row is shown to the handler as the current record, in the filter state.
    const TDataSetState saved = State();
    // Handlers run in the filter state; the previous state is restored on both the normal path and
    // the error path.
    SetState(dsFilter);
    try {
        std::vector<int> rejected;
        for (int row = 0; row < recordset_->RowCount(); ++row) {
            current_ = row;
            bool accept = true;
            onFilterRecord_(*this, accept);
            if (!accept) rejected.push_back(row);
        }
        // Left out in one pass: erasing each row on its own moves every row after it, each time.
        recordset_->DiscardRows(rejected);
    } catch (...) {
        SetState(saved);
        // The handler's exception is passed on once the state is back.
        throw;
    }
    SetState(saved);
}

void TDaoTable::SetFilter(const QString& filter) {
    filter_ = filter;
    if (Active() && filtered_) Reopen();
}

// ---- Navigation ----

void TDaoTable::DoScroll(int row, bool bof, bool eof) {
    // Both events fire around the move, then data links are told of the scroll.
    CheckActive();
    CheckBrowseMode();
    Fire(BeforeScroll, *this);
    current_ = row;
    bof_ = bof;
    eof_ = eof;
    Fire(AfterScroll, *this);
    DataEvent(deDataSetScroll);
}

void TDaoTable::First() {
    CheckActive();
    // On an empty table the row is -1, with both Bof and Eof true.
    DoScroll(IsEmpty() ? -1 : 0, true, IsEmpty());
}

void TDaoTable::CheckStoredCount() {
    // A table-type recordset's count is checked against a fresh count of the stored table. On Jet a
    // difference meant a damaged file; here it means the table changed under the open table (another
    // program or component wrote it), so the rows shown no longer match the file. Reported only when
    // asked for, with the text Jet's check gave.
    if (!WarnOnBadDatabase || tableType_ != DaoTableType::Table || tableName_.isEmpty() || !recordset_ ||
        !recordset_->Updatable() || (filtered_ && (onFilterRecord_ || !filter_.trimmed().isEmpty())))
        return;
    const qint64 stored = StoredRowCount(database_->CoreDatabase(), recordset_->UpdateTable());
    // A negative count means none could be read, so nothing is checked.
    if (stored >= 0 && stored != recordset_->RowCount())
        throw EDatabaseError(
            QStringLiteral("Database %1 needs to be repaired and compacted!").arg(database_->Database()),
            65499);
}

void TDaoTable::Last() {
    CheckActive();
    // The stored count is checked before moving, so a mismatch raises instead of scrolling.
    CheckStoredCount();
    DoScroll(IsEmpty() ? -1 : recordset_->RowCount() - 1, IsEmpty(), true);
}

void TDaoTable::Next() {
    CheckActive();
    // At the last row the position stays and only Eof is set.
    if (!IsEmpty() && current_ + 1 < recordset_->RowCount())
        DoScroll(current_ + 1, false, false);
    else
        DoScroll(current_, false, true);
}

void TDaoTable::Prior() {
    CheckActive();
    // A forward-only recordset cannot go back.
    if (!IsForwardOnly() && !IsEmpty() && current_ > 0)
        DoScroll(current_ - 1, false, false);
    else
        DoScroll(current_, true, false);
}

void TDaoTable::Refresh() {
    CheckActive();
    CheckBrowseMode();
    Fire(BeforeRefresh, *this);
    // The current row's identity is taken before the rows are read again; 0 means none.
    const qint64 identity = current_ >= 0 && recordset_ ? recordset_->Identity(current_) : 0;
    Reopen();
    // The row is found again by identity. When it is gone, the table stays where Reopen left it.
    const int row = identity != 0 ? recordset_->FindIdentity(identity) : -1;
    if (row >= 0) {
        current_ = row;
        bof_ = eof_ = false;
        DataEvent(deDataSetScroll);
    }
    Fire(AfterRefresh, *this);
}

// Counts only the steps that landed on a row. For example, on the third of five rows, MoveBy(5)
// reaches rows 4 and 5, the third Next only sets Eof, and the result is 2.
int TDaoTable::MoveBy(int distance) {
    int moved = 0;
    while (distance > 0 && !eof_) {
        Next();
        if (!eof_) ++moved;
        --distance;
    }
    while (distance < 0 && !bof_) {
        Prior();
        if (!bof_) --moved;
        ++distance;
    }
    return moved;
}

int TDaoTable::RecordCount() const {
    CheckActive();
    // A forward-only recordset reports no count (-1).
    if (IsForwardOnly()) return -1;
    return recordset_ ? recordset_->RowCount() : 0;
}

int TDaoTable::RecNo() const {
    CheckActive();
    // While inserting there is no record number; with no current row (-1) the result is also 0.
    if (State() == dsInsert) return 0;
    return current_ + 1;
}

void TDaoTable::SetRecNo(int value) {
    CheckActive();
    // Numbers from 1. Values outside 1..RowCount, or an empty table, leave the position unchanged.
    if (IsEmpty() || value < 1 || value > recordset_->RowCount()) return;
    DoScroll(value - 1, false, false);
}

// ---- Bookmarks ----

TBookmark TDaoTable::GetBookmark() const {
    // Empty while inserting or with no current row.
    if (!Active() || !Bookmarkable() || current_ < 0 || State() == dsInsert) return {};
    return BookmarkOf(recordset_->Identity(current_));
}

QString TDaoTable::GetBookmarkStr() const {
    if (!Bookmarkable()) return {};
    const TBookmark bookmark = GetBookmark();
    // Eight zero characters stand for "no current record". Latin-1 maps each byte to one
    // character, so SetBookmarkStr's toLatin1 gives the same bytes back.
    if (bookmark.isEmpty()) return QString(8, QChar(0));
    return QString::fromLatin1(bookmark);
}

void TDaoTable::SetBookmarkStr(const QString& value) {
    if (IsEmpty() || !Bookmarkable() || value.isEmpty()) return;
    GotoBookmark(value.toLatin1());
}

void TDaoTable::GotoBookmark(const TBookmark& bookmark) {
    // The checks come in order: not active raises 65496, an empty bookmark 65497, no bookmark
    // support or identity 0 65498, and an identity no row holds 65497.
    if (!Active())
        throw EDatabaseError(
            QStringLiteral("TDaoTable.InternalGotoBookmark: Cannot goto Bookmark - Table is not Active"),
            65496);
    if (bookmark.isEmpty()) throw EDatabaseError(QStringLiteral("Invalid Bookmark!"), 65497);
    // An empty table ignores a non-empty bookmark.
    if (IsEmpty()) return;
    const qint64 identity = IdentityOf(bookmark);
    if (!Bookmarkable() || identity == 0)
        throw EDatabaseError(QStringLiteral("Bookmarks are not supported!"), 65498);
    const int row = recordset_->FindIdentity(identity);
    if (row < 0) throw EDatabaseError(QStringLiteral("Invalid Bookmark!"), 65497);
    DoScroll(row, false, false);
}

bool TDaoTable::BookmarkValid(const TBookmark& bookmark) const {
    // Never raises; every failing case answers false.
    if (!Active() || IsEmpty() || !Bookmarkable() || bookmark.isEmpty()) return false;
    const qint64 identity = IdentityOf(bookmark);
    return identity != 0 && recordset_->FindIdentity(identity) >= 0;
}

// Empty bookmarks sort after non-empty ones; the others compare by identity as a number. For
// example, identities 2 and 10 give -1.
int TDaoTable::CompareBookmarks(const TBookmark& b1, const TBookmark& b2) {
    if (b1.isEmpty() && b2.isEmpty()) return 0;
    if (b2.isEmpty()) return -1;
    if (b1.isEmpty()) return 1;
    const qint64 v1 = IdentityOf(b1);
    const qint64 v2 = IdentityOf(b2);
    return v1 < v2 ? -1 : (v1 > v2 ? 1 : 0);
}

} // namespace rudavi
