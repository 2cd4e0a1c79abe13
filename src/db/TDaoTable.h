// TDaoTable: the dataset component through which the program reads and writes every table - a table by
// name, a stored query with its parameters, or a query text with ":name" parameters - on a
// TDaoDatabase. It walks the rows (First, Next, Eof, RecordCount, RecNo, bookmarks), reads and writes
// fields by name, and appends, edits, posts, cancels and deletes rows.
//
// Underneath, the source is read through SQLite into a DaoRecordset when the table opens. Parameters
// are bound to the statement, never pasted into it. A sort (SortedBy), an index order (IndexName) and a
// filter (Filter) wrap the source: SELECT * FROM (source) WHERE (filter) ORDER BY sort, translated from
// Jet as a whole. Rows are written by their rowid, and a bookmark is the full row identity (8 bytes).
// BLOBs and memos are held only when CacheBlobs / CacheMemos ask for it; otherwise they are read from the
// stored row when a field or a stream asks for them.
//
// Placed on a window, with the window as owner, for the whole run; user-interface thread only.
#pragma once

#include "db/DaoRecordset.h"
#include "db/DaoRowWalk.h"
#include "db/TDaoActiveTable.h"
#include "db/TDaoErrRec.h"
#include "db/TDaoIndexDefs.h"
#include "db/TDataSet.h"
#include "db/TDataSource.h"
#include "db/TFieldDefs.h"
#include "db/TParams.h"

#include <QByteArray>
#include <QMetaObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace rudavi {

class TDaoDatabase;
class TKBlobStream;
class DaoKeyCondition;

// Recordset options, each adding its value to the options argument.
enum TOOption : unsigned {
    dbDenyWrite = 1,
    dbDenyRead = 2,
    dbReadOnly = 4,
    dbAppendOnly = 8,
    dbInconsistent = 16,
    dbConsistent = 32,
    dbSQLPassThrough = 64,
    dbFailOnError = 128,
    dbForwardOnly = 256,
    dbSeeChanges = 512,
    dbRunAsync = 1024,
    dbExecDirect = 2048
};

enum TExportMethod { VisibleFields, AllFields };

// A bookmark: the row identity, 8 bytes; empty for none.
using TBookmark = QByteArray;

// Recordset types.
namespace DaoTableType {
constexpr int Table = 1;
constexpr int Dynaset = 2;
constexpr int Snapshot = 4;
constexpr int ForwardOnly = 8;
constexpr int Dynamic = 16;
} // namespace DaoTableType

class TDaoTable : public TDataSet, public TDaoActiveTable, private TMasterDataLinkTarget {
public:
    TDaoTable();
    ~TDaoTable() override;
    TDaoTable(const TDaoTable&) = delete;
    TDaoTable& operator=(const TDaoTable&) = delete;

    // ---- Published properties ----
    // The program reads some of them nowhere - CacheBlobs, CacheMemos, CacheLookups, ShowGUID,
    // QueryDefName, IndexName, Filtered, OnFilterRecord, and GetRecordCount below: they stay as part of
    // the component's interface, each with its setter, which is what the program uses.
    bool AutoFindIndex = true;
    // The component's version: writes are ignored, so it is read-only here.
    QString ComponentVersion() const { return QStringLiteral("9.10"); }
    // Switching these on an open table closes it, opens it again and goes to the first record.
    bool CacheBlobs() const { return cacheBlobs_; }
    void SetCacheBlobs(bool value);
    bool CacheMemos() const { return cacheMemos_; }
    void SetCacheMemos(bool value);
    bool CacheLookups() const { return cacheLookups_; }
    void SetCacheLookups(bool value);
    bool ShowGUID() const { return showGuid_; }
    void SetShowGUID(bool value);
    // A component that transforms text and BLOB values on their way to and from the database: any
    // object with the two string properties "EncodedString" and "DecodedString" (Q_PROPERTY). Values
    // read are set as EncodedString and replaced by DecodedString; values written the other way round.
    // Without both properties the hook stays off. When the object is destroyed the table closes and
    // forgets it.
    QObject* Encrypter() const { return encrypter_; }
    void SetEncrypter(QObject* encrypter);
    bool EncrypterActive() const { return hookActive_; }
    TExportMethod ExportMethod = VisibleFields;
    bool RefreshSorted = false;
    bool Translation = false;
    bool DatabaseAutoActivate = false;
    bool MasterAutoActivate = true;
    bool UseBrackets = true;
    bool UseCaptions = false;
    bool UseDaoProperties = true;
    bool UseGetRecNo = true;
    bool UseRecordCount = true;
    bool WarnOnBadDatabase = false;
    bool ProcessMessages = false;
    bool QueryDefSQLModify = false;
    int QueryDefODBCMaxRecords = 0;
    int ExecuteOptions = 0;

    TDaoDatabase* Database() const { return database_; }
    void SetDatabase(TDaoDatabase* database);
    QString TableName() const { return tableName_; }
    void SetTableName(const QString& name);
    const QStringList& SQL() const { return sql_; }
    void SetSQL(const QStringList& lines);
    // Replaces one line of the query text (raises for a line out of range).
    void SetSQLLine(int index, const QString& text);
    const QStringList& SortedBy() const { return sortedBy_; }
    void SetSortedBy(const QStringList& lines);
    // Replaces the first line of the sort (adds it when there is none).
    void SetSortedByLine(int index, const QString& text);
    QString QueryDefName() const { return queryDefName_; }
    void SetQueryDefName(const QString& name);
    QStringList QueryDefParameters;
    const QStringList& QueryDefSQLText() const { return queryDefSqlText_; }
    // Ignored while open. With QueryDefSQLModify, a connected database and a QueryDefName, the text is
    // stored as that query definition (added or changed) and read back.
    void SetQueryDefSQLText(const QStringList& lines);
    int TableType() const { return tableType_; }
    void SetTableType(int type);
    int LockType() const { return lockType_; }
    void SetLockType(int type);
    unsigned OpenOptions() const { return openOptions_; }
    void SetOpenOptions(unsigned options);
    QString IndexName() const { return indexName_; }
    void SetIndexName(const QString& name);
    bool ReadOnly() const;
    void SetReadOnly(bool value) { readOnly_ = value; }
    bool Filtered() const { return filtered_; }
    void SetFiltered(bool value);
    QString Filter() const { return filter_; }
    void SetFilter(const QString& filter);
    // A record filter of the program's own: called for each row while Filtered is set; a row it does not
    // accept is left out of the open table (not of the database).
    using TFilterRecordEvent = std::function<void(TDataSet& dataSet, bool& accept)>;
    const TFilterRecordEvent& OnFilterRecord() const { return onFilterRecord_; }
    void SetOnFilterRecord(TFilterRecordEvent handler);
    bool ParamCheck() const { return paramCheck_; }
    void SetParamCheck(bool value);
    TParams Params;
    // Params as kept with a window's stored settings ("ParamData"), and whether they are kept: when
    // there is no ancestor (the window's class default) and there is a parameter, or when they differ
    // from the ancestor's.
    QByteArray ParamData() const { return Params.WriteData(); }
    void SetParamData(const QByteArray& data) { Params.ReadData(data); }
    bool ParamDataStored(const TDaoTable* ancestor = nullptr) const;
    TFieldDefs FieldDefs;
    TDaoIndexDefs IndexDefs{*this};

    // ---- Run-time state ----
    int RecordsAffected() const { return recordsAffected_; }
    // The output values of the stored query last opened: one value, a list of several, or null. The
    // stored queries of our databases take input parameters only, so it is null after every open.
    QVariant QueryDefReturnParams() const { return queryDefReturnParams_; }
    // The caption of each field, in field order, as UseCaptions shows them: our tables keep no caption
    // property, so each is the field's name (filled on opening, emptied with a new source).
    const QStringList& Captions() const { return captions_; }
    // The sort text last given to the recordset: the SortedBy lines joined by ", " and one blank.
    QString SortText() const { return sortText_; }
    bool Bookmarkable() const { return recordset_ && !IsForwardOnly(); }
    // A forward-only recordset: by its type or by the dbForwardOnly option.
    bool IsForwardOnly() const {
        return tableType_ == DaoTableType::ForwardOnly || (openOptions_ & dbForwardOnly) != 0;
    }

    // ---- Opening and closing ----
    void SetActive(bool value);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    void OpenDaoRecordset();
    // The rows of the source as Open would read them, walked once straight from the engine, without
    // opening the component (its state, fields and current record stay as they are). For a reader that
    // keeps its own form of the rows; raises where Open would, and for a source read through a record
    // filter handler or an encrypter, which only the opened component applies.
    DaoRowWalk WalkRows();
    void CloseByDatabase() override;
    void DatabaseDestroyed() override;

    // ---- Navigation ----
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    // Reads the rows again (the stored values, rows others added or deleted) and stays on the current
    // record when it is still there, else goes to the first.
    void Refresh();
    bool IsEmpty() const { return !recordset_ || recordset_->RowCount() == 0; }
    int RecordCount() const;
    int GetRecordCount() const { return RecordCount(); }
    // From 1; 0 when there is no current record.
    int RecNo() const;
    void SetRecNo(int value);
    // The current row's index in the recordset, -1 when none.
    int CurrentRow() const { return current_; }

    // ---- Bookmarks ----
    TBookmark GetBookmark() const;
    void GotoBookmark(const TBookmark& bookmark);
    bool BookmarkValid(const TBookmark& bookmark) const;
    static int CompareBookmarks(const TBookmark& b1, const TBookmark& b2);
    // The bookmark as text (its bytes as characters): empty when not bookmarkable, zero characters when
    // there is no current record.
    QString GetBookmarkStr() const;
    void SetBookmarkStr(const QString& value);

    // ---- Editing ----
    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    bool CanModify() const { return Active() && !ReadOnly(); }

    // ---- Locate, lookup and key finds ----
    // Locate makes the first row whose fields (";"-separated) match the values current; false, with the
    // current record kept, when none does. One field takes a single value, several a QVariantList.
    // Nothing is searched (false) for an empty table, while a record filter of the program's own is
    // active, or without a connected database. How a row matches follows the recordset as Jet's did:
    //  - forward-only: the field's text equals the key's (case only with loCaseInsensitive); with
    //    loPartialKey one trailing and one leading "*" are dropped and the text need only contain it;
    //  - table-type with an index (AutoFindIndex, IndexName): the first row in the index's order that
    //    equals the key, or is not below it when fewer fields than the index's are given or with
    //    loPartialKey (a seek); without an index it raises 65476;
    //  - other recordsets: the first row the lookup condition finds (text "=" ignores case as Jet's
    //    does; loPartialKey: LIKE "key*").
    enum TLocateOption : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };
    bool Locate(const QString& keyFields, const QVariant& keyValues, unsigned options = 0);
    // The values of resultFields (";"-separated) in the first row whose key fields equal the values:
    // one value, or a QVariantList in the order given; Null when no row has the key or the table is
    // empty. Raises 65472 for counts that differ, 65473 without result fields, 65480 for a result field
    // the table lacks.
    QVariant Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields);
    // The first, last, next or prior row (from the current one) that the lookup condition finds, made
    // current; false when none, for an empty or forward-only table, or under a record filter.
    bool FindFirstKey(const QString& keyFields, const QVariant& keyValues, unsigned options = 0);
    bool FindLastKey(const QString& keyFields, const QVariant& keyValues, unsigned options = 0);
    bool FindNextKey(const QString& keyFields, const QVariant& keyValues, unsigned options = 0);
    bool FindPriorKey(const QString& keyFields, const QVariant& keyValues, unsigned options = 0);
    // The dataset's find-first / find-next: the table keeps no find criteria, so nothing is found.
    bool FindRecord(bool restart, bool goForward);

    // ---- Master/detail ----
    // The data source whose dataset's current row this table follows. Raises 65475 when that dataset
    // already follows this table (directly or through others). None clears MasterFields. An open table
    // is read again with the new link and goes to its first record.
    TDataSource* MasterSource() const { return masterSource_; }
    void SetMasterSource(TDataSource* source);
    TDataSource* MasterDataSource() const override { return masterSource_; }
    // The pairs of fields: one line "A;B" (same names on both sides) or one "detail -> master" line per
    // pair; other lines are ignored. An open table is read again.
    const QStringList& MasterFields() const { return masterFields_; }
    void SetMasterFields(const QStringList& lines);
    // The master/detail condition for the master's current row (empty without a working link), as Jet
    // SQL with the values written in; and the filter the table opens with (Filter and the condition).
    QString MasterKeyExpression() const;
    QString CombinedFilter() const;
    // Reads the rows again for the master's current row.
    void RefreshMasterDetail();

    // ---- Queries ----
    int ExecSQL(const QStringList& sql);
    // The statement text with the parameters substituted as text (for showing; the table binds them).
    QString SubstituteParams(const QStringList& sql) const;

    // ---- Export and table creation ----
    // Copies the open table's rows into a table of another database file with one SELECT ... INTO
    // (dropFirst: DROP TABLE of the target first); BLOB fields only with includeBlobs.
    void ExportToDatabase(const QString& databaseName, const QString& tableName, bool dropFirst,
                          bool includeBlobs);
    // Creates the table TableName from FieldDefs and IndexDefs.
    void CreateTable();
    // True for a visible data field (the fields VisibleFields exports).
    bool IsExportField(int fieldIndex) const;

    // ---- Engine information ----
    // The database's last engine error (an empty record without a connected database).
    void GetLastDaoError(TDaoErrRec& record) const;
    // True when the open recordset has a field of that name (any case).
    bool DaoFieldExists(const QString& name) const;
    static QString StripSingleQuotes(const QString& text);
    // The query definition's type name ("dbQSelect", ...); empty without a stored query.
    QString QueryDefType();
    // The engine's type code of the stored query (0 select, 32 delete, ...), read with QueryDefType.
    int QueryDefTypeCode() const { return queryDefTypeCode_; }
    // The recordset's pessimistic locking: true only for lock type 2 on an open, writable dynaset or table.
    bool LockEdits() const;
    // While open: for a table-type recordset the table's creation and last design-change dates, else
    // for a stored query the query's; otherwise (and for objects made outside the components, whose
    // dates are unknown) empty.
    QString TableDateCreated() const;
    QString TableLastUpdated() const;

    // ---- Index services ----
    void GetIndexNames(QStringList& list);
    void GetFieldNames(QStringList& list);
    int IndexFieldCount();
    // Picks an index of IndexDefs whose fields cover the ";"-separated field list ("!" first: exactly).
    void FindIndexForFields(const QString& fields, QString& indexName) const;
    // Rebuilds IndexDefs from the stored table's indexes (table-type on a table name only).
    void UpdateIndexDefs();
    // Brings the stored table's indexes in step with IndexDefs: definitions the table lacks are added,
    // indexes IndexDefs lacks are deleted; then IndexDefs is rebuilt from the table.
    void SyncIndexDefs();
    static int NewUniqueNumber();

    // ---- BLOB streams ----
    // mode 0 read, 1 write, 2 read-write.
    std::unique_ptr<TKBlobStream> CreateBlobStream(TField& field, int mode);

    // ---- Field access (TDataSet) ----
    QVariant GetFieldValue(const TField& field) const override;
    QString GetFieldText(const TField& field) const override;
    void SetFieldValue(TField& field, const QVariant& value) override;
    bool FieldModified(const TField& field) const override;
    QVariant GetOldFieldValue(const TField& field) const override;
    // The storage value of a field in the current record or edit buffer (BLOB streams).
    QVariant StoredFieldValue(const TField& field) const;
    void SetStoredFieldValue(TField& field, const QVariant& value);
    // The grid model reads rows directly by index.
    QVariant RowFieldValue(int row, int fieldIndex) const;

private:
    friend class TKBlobStream;
    void CheckInactive(const char* text) const;
    void CheckStoredCount();
    QString ObjectDate(bool created) const;
    void ReopenFromFirst();
    void SetUpField(TField& field, const DaoRecordsetColumn& column);
    void SetUpEncrypterHook();
    QString Decoded(const QString& text) const;
    QString Encoded(const QString& text) const;
    bool HookApplies(const TField& field) const;
    // The value of a recordset cell for a field, decoded by the encrypter hook when it applies.
    QVariant RowStoredValue(int row, int fieldIndex) const;
    // The value of a date field of a row held in memory, read from its stored text in place (no text
    // value is made on the way); false when that does not apply (not a date field, an encoded field, a
    // stored value that is not a date text).
    bool StoredDateFieldValue(int row, const TField& field, QVariant& value) const;
    // The value to store for the value assigned to a field (converted, encoded, checked).
    QVariant StorageForPost(const TField& field, const QVariant& value) const;
    void Reopen();
    void InternalOpen();
    void InternalClose();
    void BuildFields();
    void ApplyRecordFilter();
    // The statement of the open; prepared holds it when it is already prepared for the text returned.
    QString SourceSql(JetParameters& parameters, bool& identity, QString& updateTable,
                      std::optional<SqliteStatement>& prepared);
    // What an open and a walk over the rows both ask first (`who` names the caller in the error): a
    // database and a source to read, the database connected.
    void CheckSourceAndConnect(const char* who);
    // The source's statement as an open and a walk read it, the master's values and the sort taken in;
    // `largestRowId` is the largest rowid of the one stored table the source reads (0: not asked, or no
    // such table), an upper bound on its rows found at once.
    struct SourceStatement {
        SqliteStatement statement;
        JetParameters parameters;
        bool identity = false;
        QString updateTable;
        qint64 largestRowId = 0;
    };
    SourceStatement PrepareSourceStatement(bool askLargestRowId);
    JetParameters BoundParams(QString& text) const;
    void CheckBrowseMode();
    void CheckCanModify() const;
    void CheckRequiredFields() const;
    void InitEditBuffer(bool fromRow);
    void InternalPost();
    void DoScroll(int row, bool bof, bool eof);
    // Key searches (TDaoTableKeys).
    QVariantList KeyValueList(const QStringList& names, const QVariant& keyValues) const;
    std::vector<const TField*> KeyFieldsOf(const QStringList& names) const;
    DaoKeyCondition LookupConditionOf(const std::vector<const TField*>& fields, const QVariantList& values,
                                      unsigned options) const;
    int FindMatchingRow(const DaoKeyCondition& condition, const std::vector<const TField*>& fields, int from,
                        int step) const;
    int ScanForwardOnly(const std::vector<const TField*>& fields, const QVariantList& values,
                        unsigned options) const;
    int SeekInIndex(const QString& indexName, const QStringList& names, const QVariantList& values,
                    unsigned options) const;
    bool FindKey(int kind, const QString& keyFields, const QVariant& keyValues, unsigned options);
    // Master/detail (TDaoTableMaster).
    void MasterChanged(TDataSource& source) override;
    void MasterDisabled(TDataSource& source) override;
    void MasterSourceDestroyed(TDataSource& source) override;
    bool MasterLinkWorks() const;
    // The master/detail condition of the master's current row; empty without a working link.
    DaoKeyCondition MasterCondition() const;
    void OpenMasterWhenClosed();
    void CopyMasterValuesToParams();
    void CopyMasterValuesToNewRecord();
    void RefreshFromMaster();
    template <typename Body> bool RunWithErrorEvent(const TDataSetErrorEvent& handler, Body body);

    TDaoDatabase* database_ = nullptr;
    QString tableName_;
    QStringList sql_;
    QStringList sortedBy_;
    QString queryDefName_;
    QStringList queryDefSqlText_;
    int tableType_ = DaoTableType::Dynaset;
    int lockType_ = 3;
    unsigned openOptions_ = 0;
    QString indexName_;
    bool readOnly_ = false;
    bool filtered_ = false;
    QString filter_;
    bool paramCheck_ = true;
    TFilterRecordEvent onFilterRecord_;
    int recordsAffected_ = 0;
    QString sortText_;
    bool closedByDatabase_ = false;
    QVariant queryDefReturnParams_;
    QStringList captions_;
    int queryDefTypeCode_ = 0;
    bool cacheBlobs_ = false;
    bool cacheMemos_ = false;
    bool cacheLookups_ = false;
    bool showGuid_ = false;
    QPointer<QObject> encrypter_;
    QMetaObject::Connection encrypterGone_;
    bool hookActive_ = false;
    // Master/detail link.
    TDataSource* masterSource_ = nullptr;
    QStringList masterFields_;
    bool destroying_ = false;

    std::unique_ptr<DaoRecordset> recordset_;
    std::vector<int> fieldColumn_;     // recordset column of each field
    int current_ = -1;                 // current row index
    std::vector<QVariant> editValues_; // storage or assigned values of the record being edited
    std::vector<bool> editChanged_;
    std::vector<QVariant> postValues_; // the row being posted, in storage form
    std::vector<bool> postChanged_;
    // The default text of each field (in storage form), as the recordset reported it: a new record starts
    // from it.
    std::vector<QVariant> defaults_;
};

} // namespace rudavi
