// TDaoTable: construction, the published properties and their setters, the encrypter hook, navigation
// and bookmarks. The other files of the component: TDaoTableOpen (opening and closing), TDaoTableEdit
// (field values, editing, Locate), TDaoTableQueries (queries, export, table creation, engine
// information) and TDaoTableIndexes (index services).
#include "db/TDaoTable.h"

#include "db/DaoTableText.h"
#include "db/EDatabaseError.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTablePrivate.h"

#include <QtEndian>

namespace rudavi {

using daotable::StoredRowCount;

namespace {

TBookmark BookmarkOf(qint64 identity) {
    TBookmark bookmark(8, '\0');
    qToLittleEndian<qint64>(identity, bookmark.data());
    return bookmark;
}

qint64 IdentityOf(const TBookmark& bookmark) {
    return bookmark.size() == 8 ? qFromLittleEndian<qint64>(bookmark.constData()) : 0;
}

} // namespace

TDaoTable::TDaoTable() = default;

TDaoTable::~TDaoTable() {
    QObject::disconnect(m_encrypterGone);
    try {
        Close();
    } catch (...) {
        // Destruction ends the table whatever a close handler raised.
        if (Active()) InternalClose();
    }
    // Closing took the table off its database's list; a database that went before the table has told it.
    if (m_database) m_database->RemoveClient(this);
}

void TDaoTable::CheckInactive(const char* text) const {
    if (Active()) throw EDatabaseError(QString::fromLatin1(text));
}

// ---- Property setters ----

void TDaoTable::SetDatabase(TDaoDatabase* database) {
    CheckInactive("TDaoTable.F_Set_Database: Cannot set Database while Table is Active!");
    if (m_database == database) return;
    // The table is told when its database component is destroyed, and forgets it.
    if (m_database) m_database->RemoveClient(this);
    m_database = database;
    if (m_database) m_database->AddClient(this);
}

void TDaoTable::SetTableName(const QString& name) {
    CheckInactive("TDaoTable.F_Set_TableName: Cannot set TableName while Table is active!");
    m_tableName = name;
    if (name.isEmpty()) return;
    m_indexName.clear();
    m_sql.clear();
    m_queryDefName.clear();
    m_queryDefSqlText.clear();
    QueryDefParameters.clear();
    m_sortedBy.clear();
    m_captions.clear();
    FieldDefs.Clear();
    IndexDefs.Clear();
    if (m_paramCheck) Params.Clear();
}

void TDaoTable::SetSQL(const QStringList& lines) {
    m_sql = lines;
    if (!lines.join(QString()).trimmed().isEmpty() && !Active()) {
        QueryDefParameters.clear();
        m_queryDefSqlText.clear();
        m_queryDefName.clear();
        m_indexName.clear();
        m_tableName.clear();
        m_captions.clear();
        FieldDefs.Clear();
        IndexDefs.Clear();
    }
    // Each change of the text rebuilds the parameter list in the order the names appear.
    if (m_paramCheck) Params.Rebuild(ParamNamesOfSql(m_sql.join(QStringLiteral("\r\n"))));
}

void TDaoTable::SetSQLLine(int index, const QString& text) {
    if (index < 0 || index >= m_sql.size())
        throw EDatabaseError(QStringLiteral("List index out of bounds (%1)").arg(index));
    QStringList lines = m_sql;
    lines[index] = text;
    SetSQL(lines);
}

void TDaoTable::SetParamCheck(bool value) {
    m_paramCheck = value;
    if (value) Params.Rebuild(ParamNamesOfSql(m_sql.join(QStringLiteral("\r\n"))));
}

void TDaoTable::SetSortedBy(const QStringList& lines) {
    m_sortedBy = lines;
    if (Active()) Reopen();
}

void TDaoTable::SetSortedByLine(int index, const QString& text) {
    QStringList lines = m_sortedBy;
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
    m_queryDefSqlText.clear();
    if (m_database && m_database->Connected() && !name.isEmpty())
        m_queryDefSqlText = m_database->GetQueryDefSQL(name).split(QStringLiteral("\r\n"));
    m_queryDefName = name;
    if (name.isEmpty()) return;
    m_indexName.clear();
    m_tableName.clear();
    m_sql.clear();
    QueryDefParameters.clear();
    m_captions.clear();
    FieldDefs.Clear();
    IndexDefs.Clear();
    if (m_tableType == DaoTableType::Table || m_tableType == DaoTableType::Dynamic)
        m_tableType = DaoTableType::Dynaset;
}

void TDaoTable::SetQueryDefSQLText(const QStringList& lines) {
    if (Active()) return;
    if (!QueryDefSQLModify || !m_database || !m_database->Connected() || m_queryDefName.isEmpty()) {
        m_queryDefSqlText = lines;
        return;
    }
    QString text = SubstituteParams(lines);
    while (text.endsWith(QLatin1String("\r\n"))) text.chop(2);
    if (m_database->QueryDefNames().contains(m_queryDefName, Qt::CaseInsensitive))
        m_database->ModifyQueryDef(m_queryDefName, text);
    else
        m_database->AddQueryDef(m_queryDefName, text);
    SetQueryDefName(m_queryDefName);
}

void TDaoTable::SetTableType(int type) {
    CheckInactive("TDaoTable.F_Set_TableType: Cannot set TableType while Table is active!");
    m_tableType = type;
    if (type == DaoTableType::Table)
        m_sortedBy.clear();
    else
        IndexDefs.Clear();
    if (type == DaoTableType::ForwardOnly) m_sortedBy.clear();
}

void TDaoTable::SetLockType(int type) {
    CheckInactive("TDaoTable.F_Set_LockType: Cannot set LockType while Table is active!");
    m_lockType = type;
}

void TDaoTable::SetOpenOptions(unsigned options) {
    m_openOptions = options;
    if (Active()) Reopen();
}

void TDaoTable::SetIndexName(const QString& name) {
    if (m_tableType != DaoTableType::Table) {
        if (!name.isEmpty())
            throw EDatabaseError(
                QStringLiteral("TDaoTable.F_Set_IndexName: Indexes can be set only on Standard Tables!"));
        m_indexName = name;
        return;
    }
    if (!name.isEmpty()) m_sortedBy.clear();
    m_indexName = name;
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
    m_cacheBlobs = value;
    ReopenFromFirst();
}

void TDaoTable::SetCacheMemos(bool value) {
    m_cacheMemos = value;
    ReopenFromFirst();
}

void TDaoTable::SetCacheLookups(bool value) {
    m_cacheLookups = value;
    ReopenFromFirst();
}

void TDaoTable::SetShowGUID(bool value) {
    m_showGuid = value;
    ReopenFromFirst();
}

void TDaoTable::SetEncrypter(QObject* encrypter) {
    QObject::disconnect(m_encrypterGone);
    m_encrypter = encrypter;
    if (encrypter) {
        // The encrypter going away closes the table: its stored values can no longer be read.
        m_encrypterGone = QObject::connect(encrypter, &QObject::destroyed, [this] {
            QObject::disconnect(m_encrypterGone);
            m_hookActive = false;
            m_encrypter = nullptr;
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
    m_hookActive = false;
    if (!m_encrypter) return;
    const QMetaObject* meta = m_encrypter->metaObject();
    m_hookActive = meta->indexOfProperty("EncodedString") >= 0 && meta->indexOfProperty("DecodedString") >= 0;
}

bool TDaoTable::HookApplies(const TField& field) const {
    return field.DataType == ftString || field.IsBlob();
}

QString TDaoTable::Decoded(const QString& text) const {
    if (!m_encrypter) return text;
    m_encrypter->setProperty("EncodedString", text);
    return m_encrypter->property("DecodedString").toString();
}

QString TDaoTable::Encoded(const QString& text) const {
    if (!m_encrypter) return text;
    m_encrypter->setProperty("DecodedString", text);
    return m_encrypter->property("EncodedString").toString();
}

bool TDaoTable::ReadOnly() const {
    return m_readOnly || (m_database && m_database->Connected() && m_database->ReadOnly());
}

void TDaoTable::SetFiltered(bool value) {
    if (m_filtered == value) return;
    m_filtered = value;
    if (Active()) Reopen();
}

void TDaoTable::SetOnFilterRecord(TFilterRecordEvent handler) {
    m_onFilterRecord = std::move(handler);
    if (Active() && m_filtered) Reopen();
}

void TDaoTable::ApplyRecordFilter() {
    if (!m_filtered || !m_onFilterRecord || !m_recordset || FieldCount() == 0) return;
    // Each row is shown to the handler as the current record, in the filter state.
    const TDataSetState saved = State();
    SetState(dsFilter);
    try {
        std::vector<int> rejected;
        for (int row = 0; row < m_recordset->RowCount(); ++row) {
            m_current = row;
            bool accept = true;
            m_onFilterRecord(*this, accept);
            if (!accept) rejected.push_back(row);
        }
        for (auto it = rejected.rbegin(); it != rejected.rend(); ++it) m_recordset->DiscardRow(*it);
    } catch (...) {
        SetState(saved);
        throw;
    }
    SetState(saved);
}

void TDaoTable::SetFilter(const QString& filter) {
    m_filter = filter;
    if (Active() && m_filtered) Reopen();
}

QVariant TDaoTable::FieldDefault(int fieldIndex) const {
    if (fieldIndex < 0 || fieldIndex >= static_cast<int>(m_defaults.size())) return {};
    return m_defaults[static_cast<size_t>(fieldIndex)];
}

bool TDaoTable::FieldUpdatable(int fieldIndex) const {
    return fieldIndex >= 0 && fieldIndex < FieldCount() && !Fields(fieldIndex).ReadOnly;
}

// ---- Navigation ----

void TDaoTable::DoScroll(int row, bool bof, bool eof) {
    CheckActive();
    CheckBrowseMode();
    Fire(BeforeScroll, *this);
    m_current = row;
    m_bof = bof;
    m_eof = eof;
    Fire(AfterScroll, *this);
    DataEvent(deDataSetScroll);
}

void TDaoTable::First() {
    CheckActive();
    DoScroll(IsEmpty() ? -1 : 0, true, IsEmpty());
}

void TDaoTable::CheckStoredCount() {
    // A table-type recordset's count is checked against a fresh count of the stored table. On Jet a
    // difference meant a damaged file; here it means the table changed under the open table (another
    // program or component wrote it), so the rows shown no longer match the file. Reported only when
    // asked for, with the text Jet's check gave.
    if (!WarnOnBadDatabase || m_tableType != DaoTableType::Table || m_tableName.isEmpty() || !m_recordset ||
        !m_recordset->Updatable() || (m_filtered && (m_onFilterRecord || !m_filter.trimmed().isEmpty())))
        return;
    const qint64 stored = StoredRowCount(m_database->CoreDatabase(), m_recordset->UpdateTable());
    if (stored >= 0 && stored != m_recordset->RowCount())
        throw EDatabaseError(
            QStringLiteral("Database %1 needs to be repaired and compacted!").arg(m_database->Database()),
            65499);
}

void TDaoTable::Last() {
    CheckActive();
    CheckStoredCount();
    DoScroll(IsEmpty() ? -1 : m_recordset->RowCount() - 1, IsEmpty(), true);
}

void TDaoTable::Next() {
    CheckActive();
    if (!IsEmpty() && m_current + 1 < m_recordset->RowCount())
        DoScroll(m_current + 1, false, false);
    else
        DoScroll(m_current, false, true);
}

void TDaoTable::Prior() {
    CheckActive();
    // A forward-only recordset cannot go back.
    if (!IsForwardOnly() && !IsEmpty() && m_current > 0)
        DoScroll(m_current - 1, false, false);
    else
        DoScroll(m_current, true, false);
}

void TDaoTable::Refresh() {
    CheckActive();
    CheckBrowseMode();
    Fire(BeforeRefresh, *this);
    const qint64 identity = m_current >= 0 && m_recordset ? m_recordset->Identity(m_current) : 0;
    Reopen();
    const int row = identity != 0 ? m_recordset->FindIdentity(identity) : -1;
    if (row >= 0) {
        m_current = row;
        m_bof = m_eof = false;
        DataEvent(deDataSetScroll);
    }
    Fire(AfterRefresh, *this);
}

int TDaoTable::MoveBy(int distance) {
    int moved = 0;
    while (distance > 0 && !m_eof) {
        Next();
        if (!m_eof) ++moved;
        --distance;
    }
    while (distance < 0 && !m_bof) {
        Prior();
        if (!m_bof) --moved;
        ++distance;
    }
    return moved;
}

int TDaoTable::RecordCount() const {
    CheckActive();
    if (IsForwardOnly()) return -1;
    return m_recordset ? m_recordset->RowCount() : 0;
}

int TDaoTable::RecNo() const {
    CheckActive();
    if (State() == dsInsert) return 0;
    return m_current + 1;
}

void TDaoTable::SetRecNo(int value) {
    CheckActive();
    if (IsEmpty() || value < 1 || value > m_recordset->RowCount()) return;
    DoScroll(value - 1, false, false);
}

// ---- Bookmarks ----

TBookmark TDaoTable::GetBookmark() const {
    if (!Active() || !Bookmarkable() || m_current < 0 || State() == dsInsert) return {};
    return BookmarkOf(m_recordset->Identity(m_current));
}

QString TDaoTable::GetBookmarkStr() const {
    if (!Bookmarkable()) return {};
    const TBookmark bookmark = GetBookmark();
    if (bookmark.isEmpty()) return QString(8, QChar(0));
    return QString::fromLatin1(bookmark);
}

void TDaoTable::SetBookmarkStr(const QString& value) {
    if (IsEmpty() || !Bookmarkable() || value.isEmpty()) return;
    GotoBookmark(value.toLatin1());
}

void TDaoTable::GotoBookmark(const TBookmark& bookmark) {
    if (!Active())
        throw EDatabaseError(
            QStringLiteral("TDaoTable.InternalGotoBookmark: Cannot goto Bookmark - Table is not Active"),
            65496);
    if (bookmark.isEmpty()) throw EDatabaseError(QStringLiteral("Invalid Bookmark!"), 65497);
    if (IsEmpty()) return;
    const qint64 identity = IdentityOf(bookmark);
    if (!Bookmarkable() || identity == 0)
        throw EDatabaseError(QStringLiteral("Bookmarks are not supported!"), 65498);
    const int row = m_recordset->FindIdentity(identity);
    if (row < 0) throw EDatabaseError(QStringLiteral("Invalid Bookmark!"), 65497);
    DoScroll(row, false, false);
}

bool TDaoTable::BookmarkValid(const TBookmark& bookmark) const {
    if (!Active() || IsEmpty() || !Bookmarkable() || bookmark.isEmpty()) return false;
    const qint64 identity = IdentityOf(bookmark);
    return identity != 0 && m_recordset->FindIdentity(identity) >= 0;
}

int TDaoTable::CompareBookmarks(const TBookmark& b1, const TBookmark& b2) {
    if (b1.isEmpty() && b2.isEmpty()) return 0;
    if (b2.isEmpty()) return -1;
    if (b1.isEmpty()) return 1;
    const qint64 v1 = IdentityOf(b1);
    const qint64 v2 = IdentityOf(b2);
    return v1 < v2 ? -1 : (v1 > v2 ? 1 : 0);
}

} // namespace rudavi
