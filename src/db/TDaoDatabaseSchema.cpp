// TDaoDatabase: creation of database files and the schema operations (tables, indexes, stored queries,
// the database password).
#include "db/TDaoDatabase.h"

#include "db/DaoTableSchema.h"
#include "db/DaoTextFunctions.h"
#include "db/DaoTypeMapping.h"
#include "db/DatabasePassword.h"
#include "db/EDatabaseError.h"
#include "db/JetSqlTranslator.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"
#include "db/SqliteTransaction.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace rudavi {

namespace {
// DAO's refusal text for work on a closed database; CreateTableWithIndexes, DeleteIndex and the
// query-definition methods pass it to CheckConnected, and ChangeDatabasePassword throws it
// directly.
const QString kNotConnected = QStringLiteral("Database is not connected!");
// DAO's text for a missing member of a collection, thrown here both for an unknown index and for
// an unknown stored query.
const QString kQueryNotFound = QStringLiteral("Item not found in this collection.");
} // namespace

// Refuses an existing path, builds the file under a hidden temporary name in the target folder,
// writes MSysDatabase into it, optionally flushes it, then links it into place so the final name
// only ever shows a complete file.
void TDaoDatabase::CreateMdbFile(const QString& fileName) {
    // DAO 3.5 wrote Jet 3.0 files (format 32), DAO 3.6 Jet 4.0 files (format 64); the version is kept
    // in the file for DatabaseVersionInfo. Any other engine version creates nothing.
    QString formatVersion;
    // Only these two exact texts create a file; an empty or other version_ returns silently, so a
    // caller sees no error and no file.
    if (version_ == QLatin1String("3.5"))
        formatVersion = QStringLiteral("3.0");
    else if (version_ == QLatin1String("3.6"))
        formatVersion = QStringLiteral("4.0");
    else
        return;
    // A relative name such as "data\\rudavi.mdb" is taken from the program folder, not from the
    // current one.
    const QString path = ResolveFileName(fileName);
    // This early check gives the DAO message in the common case; the link below refuses a name
    // that appears later.
    if (QFileInfo::exists(path))
        throw EDatabaseError(QStringLiteral("Database already exists.\r\n%1").arg(path));
    const QFileInfo info(path);
    if (!info.dir().exists())
        throw EDatabaseError(
            QStringLiteral("Cannot create the database \"%1\": the folder does not exist").arg(path));
    // Built under a temporary name in the same folder and put in place whole.
    QTemporaryFile temporary(info.dir().filePath(QStringLiteral(".%1.XXXXXX").arg(info.fileName())));
    // Opening makes the unique temporary name on the disk; it is closed again at once so that
    // SQLite can open it by name. QTemporaryFile removes that temporary name when it goes out of
    // scope at the end of the method.
    if (!temporary.open())
        throw EDatabaseError(
            QStringLiteral("Cannot create the database \"%1\": %2").arg(path, temporary.errorString()));
    temporary.close();
    // The name is taken after open(), when the XXXXXX pattern has been replaced by the real
    // characters.
    const QString temporaryName = temporary.fileName();
    {
        // Nobody sees the file before it is put in place, and a build that fails is thrown away: it needs
        // no journal and no sync at each step, only its bytes on the disk once, before its name appears.
        auto connection = SqliteConnection::Open(temporaryName, SqliteConnection::OpenMode::Create);
        // MSysDatabase is the name/value table MetaValue reads; a new file holds only Version and
        // CollatingOrder and no PasswordHash, so it opens without a password. For version_ "3.6"
        // the stored Version is '4.0'.
        connection->Exec(
            QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN; "
                           "CREATE TABLE MSysDatabase (Name TEXT PRIMARY KEY COLLATE NOCASE, Value TEXT); "
                           "INSERT INTO MSysDatabase (Name, Value) VALUES ('Version', '%1'); "
                           "INSERT INTO MSysDatabase (Name, Value) VALUES ('CollatingOrder', '1033'); "
                           "COMMIT")
                .arg(formatVersion));
        // Closed before the flush and the link so every page is written to the file first.
        connection->Close();
    }
    // fsync on a handle opened afresh pushes the built bytes to the disk before any name points at
    // them; skipped for scratch copies.
    if (durable_) {
        QFile built(temporaryName);
        if (!built.open(QIODevice::ReadWrite) || ::fsync(built.handle()) != 0)
            throw EDatabaseError(QStringLiteral("Cannot create the database \"%1\"").arg(path));
    }
    // link() refuses an existing name, so a file made meanwhile by someone else is never replaced.
    if (::link(QFile::encodeName(temporaryName).constData(), QFile::encodeName(path).constData()) != 0) {
        // errno is copied at once because the calls that follow may overwrite it.
        const int error = errno;
        if (error == EEXIST) throw EDatabaseError(QStringLiteral("Database already exists.\r\n%1").arg(path));
        // Any other link failure falls back to renaming the temporary file to the final name.
        if (!QFile::rename(temporaryName, path))
            throw EDatabaseError(QStringLiteral("Cannot create the database \"%1\"").arg(path));
    }
    // The new name on the disk too.
    if (!durable_) return;
    // Flushing the folder makes the new directory entry itself survive a power cut; a folder that
    // cannot be opened is passed over without error.
    const int folder = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

// Needs an open, exclusive connection; otherwise it raises. With no PasswordHash stored, only an
// empty old password matches. A wrong old password or an engine error answers False; an empty new
// password stores an empty hash, which removes the password.
bool TDaoDatabase::ChangeDatabasePassword(const QString& oldPassword, const QString& newPassword) {
    if (!Connected()) throw EDatabaseError(kNotConnected);
    if (!exclusive_) throw EDatabaseError(QStringLiteral("Database must be opened in exclusive mode!"));
    try {
        const QString hash = MetaValue(QStringLiteral("PasswordHash"));
        const bool oldMatches =
            hash.isEmpty() ? oldPassword.isEmpty() : VerifyDatabasePassword(hash, oldPassword);
        if (!oldMatches) return false;
        // The new hash and the revocation of remembered logins are committed together, only after
        // both have been written.
        SqliteTransaction transaction(connection_);
        SetMetaValue(QStringLiteral("PasswordHash"),
                     newPassword.isEmpty() ? QString() : HashDatabasePassword(newPassword));
        RevokeLoginTokens();
        transaction.Commit();
        return true;
    } catch (const EDatabaseError&) {
        // The engine refusing the change (a read-only file, for one) answers False.
        return false;
    }
}

// The five arrays are parallel, one entry per field; fieldTypes sets the count, and any array
// shorter than it is refused. Each fieldIndexes entry is a bit set that builds the primary key and
// the single-field indexes before CreateTableWithIndexes is called.
void TDaoDatabase::CreateTable(const QString& tableName, const QStringList& fieldNames,
                               const std::vector<int>& fieldTypes, const std::vector<int>& fieldSizes,
                               const std::vector<int>& fieldIndexes, const std::vector<int>& fieldsRequired) {
    if (!Connected())
        throw EDatabaseError(
            QStringLiteral("TDaoDatabase.CreateTable: Cannot create table while Database is NOT connected!"));
    if (tableName.isEmpty())
        throw EDatabaseError(QStringLiteral("TDaoDatabase.CreateTable: TableName parameter is empty!"));
    const size_t count = fieldTypes.size();
    if (static_cast<size_t>(fieldNames.size()) < count || fieldSizes.size() < count ||
        fieldIndexes.size() < count || fieldsRequired.size() < count)
        throw EDatabaseError(
            QStringLiteral("TDaoDatabase.CreateTable: the field arrays of '%1' differ in length")
                .arg(tableName));
    // A Paradox database type names the primary index after the table; every other type uses
    // "PrimaryKey".
    const QString primaryName =
        databaseType_.toLower().contains(QLatin1String("paradox")) ? tableName : QStringLiteral("PrimaryKey");
    std::vector<DaoFieldSpec> fields;
    std::vector<DaoIndexSpec> indexes;
    DaoIndexSpec primary;
    primary.name = primaryName;
    primary.primary = true;
    primary.unique = true;
    for (size_t i = 0; i < count; ++i) {
        DaoFieldSpec field;
        field.name = fieldNames[static_cast<qsizetype>(i)];
        field.daoType = fieldTypes[i];
        field.size = fieldSizes[i];
        // Only the value 1 makes a field required; 0, 2 or -1 leave it optional.
        field.required = fieldsRequired[i] == 1;
        fields.push_back(field);
        // Bit 1 on a positive value adds the field to one shared primary key in field order: index
        // values {1, 1, 4} give a two-field key on the first two fields and a plain index on the
        // third.
        if (fieldIndexes[i] > 0 && (fieldIndexes[i] & 1)) primary.fields << field.name;
    }
    if (!primary.fields.isEmpty()) indexes.push_back(primary);
    for (size_t i = 0; i < count; ++i) {
        // Bit 2 makes a unique index and bit 4 a non-unique one, each named after its field. A
        // value of 3 gives both a primary-key member and a unique index; a value of 6 gives a
        // single index, unique because bit 2 wins.
        if (fieldIndexes[i] & (2 | 4)) {
            DaoIndexSpec index;
            index.name = fields[i].name;
            index.fields << fields[i].name;
            index.unique = (fieldIndexes[i] & 2) != 0;
            indexes.push_back(index);
        }
    }
    CreateTableWithIndexes(tableName, fields, indexes);
}

// The statements for the table and its indexes come from DaoCreateTableStatements. They run with
// the creation-date record in one transaction, so a failure in any statement leaves no half-built
// table with dates.
void TDaoDatabase::CreateTableWithIndexes(const QString& tableName, const std::vector<DaoFieldSpec>& fields,
                                          const std::vector<DaoIndexSpec>& indexes) {
    CheckConnected(kNotConnected);
    if (tableName.isEmpty())
        throw EDatabaseError(QStringLiteral("TDaoDatabase.CreateTable: TableName parameter is empty!"));
    const QStringList statements =
        DaoCreateTableStatements(QStringLiteral("main"), tableName, fields, indexes);
    {
        SqliteTransaction transaction(connection_);
        for (const QString& statement : statements) SqliteStatement(connection_, statement).Execute();
        RecordObjectCreated(tableName);
        transaction.Commit();
    }
    // After the commit, TableNames lists the new table.
    RefreshDefinitionLists();
}

// Reads the table's indexes and answers whether any of them is flagged as primary.
bool TDaoDatabase::HasPrimaryKey(const QString& tableName) {
    for (const DaoIndexInfo& index : TableIndexes(tableName))
        if (index.Primary) return true;
    return false;
}

// Drops the first primary index found, through DeleteIndex; a table without one is left unchanged.
void TDaoDatabase::DeletePrimaryKey(const QString& tableName) {
    for (const DaoIndexInfo& index : TableIndexes(tableName))
        if (index.Primary) {
            DeleteIndex(tableName, index.Name);
            return;
        }
}

// Brings the name lists up to date, resolves the stored table name, and matches the index name
// ignoring case. An unknown index raises kQueryNotFound before anything is dropped.
void TDaoDatabase::DeleteIndex(const QString& tableName, const QString& indexName) {
    CheckConnected(kNotConnected);
    RefreshDefinitionLists();
    const QString table = StoredTableName(tableName);
    bool found = false;
    for (const DaoIndexInfo& index : TableIndexes(table))
        if (index.Name.compare(indexName, Qt::CaseInsensitive) == 0) found = true;
    if (!found) throw EDatabaseError(kQueryNotFound);
    // The SQLite index name is derived from the table and the given index name by SqliteIndexName.
    SqliteStatement(
        connection_,
        QStringLiteral("DROP INDEX main.%1").arg(QuoteSqlIdentifier(SqliteIndexName(table, indexName))))
        .Execute();
    // The change is recorded as the table's LastUpdated date.
    RecordDesignChange(table);
    RefreshDefinitionLists();
}

// A stored query without parameters is also kept as a view, so that other statements can select from it
// by name as Jet lets them ("... FROM [Query1234]"). A query with parameters is only stored.
void TDaoDatabase::StoreQueryView(const QString& name, const QString& sql) {
    // The old view goes first, so a query changed into an action query or one with parameters
    // loses the view it had.
    SqliteStatement(connection_, QStringLiteral("DROP VIEW IF EXISTS main.%1").arg(QuoteSqlIdentifier(name)))
        .Execute();
    const JetTranslation translation = TranslateJetSql(sql);
    // The view is made only for a plain statement with no parameter names whose translated text
    // begins with "select".
    if (translation.kind != JetTranslation::Kind::Statement || !translation.parameterNames.isEmpty() ||
        !translation.sql.startsWith(QLatin1String("select"), Qt::CaseInsensitive))
        return;
    SqliteStatement(
        connection_,
        QStringLiteral("CREATE VIEW main.%1 AS %2").arg(QuoteSqlIdentifier(name), translation.sql))
        .Execute();
}

// The NOCASE primary key keeps query names unique regardless of case, matching the
// case-insensitive lookups below.
void TDaoDatabase::EnsureQueryTable() {
    connection_->Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS main.MSysQueries "
                                     "(Name TEXT PRIMARY KEY COLLATE NOCASE, SQL TEXT NOT NULL)"));
}

// Always answers True; every failure raises instead. Translating the text only checks that it
// parses.
bool TDaoDatabase::AddQueryDef(const QString& name, const QString& sql) {
    CheckConnected(kNotConnected);
    if (name.trimmed().isEmpty()) throw EDatabaseError(QStringLiteral("A query definition needs a name"));
    TranslateJetSql(sql); // Jet refuses a stored query whose text does not parse
    EnsureQueryTable();
    // A new name may not match a known query (any case) or an existing table or query.
    if (queryDefNames_.contains(name, Qt::CaseInsensitive) || TableExists(name))
        throw EDatabaseError(QStringLiteral("Object '%1' already exists.").arg(name));
    {
        // The row, its view and its creation date are written in one transaction.
        SqliteTransaction transaction(connection_);
        SqliteStatement insert(connection_,
                               QStringLiteral("INSERT INTO main.MSysQueries (Name, SQL) VALUES (?1, ?2)"));
        insert.Bind(0, name);
        insert.Bind(1, sql);
        insert.Execute();
        StoreQueryView(name, sql);
        RecordObjectCreated(name);
        transaction.Commit();
    }
    RefreshDefinitionLists();
    return true;
}

// The lists are refreshed before the name check. The text is replaced, the view made again and
// LastUpdated noted, all in one commit.
void TDaoDatabase::ModifyQueryDef(const QString& name, const QString& sql) {
    CheckConnected(kNotConnected);
    RefreshDefinitionLists();
    if (!queryDefNames_.contains(name, Qt::CaseInsensitive)) throw EDatabaseError(kQueryNotFound);
    TranslateJetSql(sql);
    {
        SqliteTransaction transaction(connection_);
        SqliteStatement update(connection_,
                               QStringLiteral("UPDATE main.MSysQueries SET SQL = ?2 WHERE Name = ?1"));
        update.Bind(0, name);
        update.Bind(1, sql);
        update.Execute();
        StoreQueryView(name, sql);
        RecordDesignChange(name);
        transaction.Commit();
    }
    RefreshDefinitionLists();
}

// A database that has never stored a query has no MSysQueries table and answers kQueryNotFound.
QString TDaoDatabase::GetQueryDefSQL(const QString& name) {
    CheckConnected(kNotConnected);
    if (TableExists(QStringLiteral("MSysQueries"))) {
        SqliteStatement read(connection_, QStringLiteral("SELECT SQL FROM main.MSysQueries WHERE Name = ?1"));
        read.Bind(0, name);
        if (read.Step()) return read.Text(0);
    }
    throw EDatabaseError(kQueryNotFound);
}

// The query's row, its view and its dates are removed together.
void TDaoDatabase::DeleteQueryDef(const QString& name) {
    CheckConnected(kNotConnected);
    RefreshDefinitionLists();
    if (!queryDefNames_.contains(name, Qt::CaseInsensitive)) throw EDatabaseError(kQueryNotFound);
    {
        SqliteTransaction transaction(connection_);
        SqliteStatement erase(connection_, QStringLiteral("DELETE FROM main.MSysQueries WHERE Name = ?1"));
        erase.Bind(0, name);
        erase.Execute();
        SqliteStatement(connection_,
                        QStringLiteral("DROP VIEW IF EXISTS main.%1").arg(QuoteSqlIdentifier(name)))
            .Execute();
        ForgetObjectDates(name);
        transaction.Commit();
    }
    RefreshDefinitionLists();
}

// ---- Creation and change dates ----

namespace {
const QString kDatesTable = QStringLiteral("MSysObjectDates");
} // namespace

// Creates the dates table on first use. INSERT OR REPLACE gives a name created again fresh dates,
// and both columns take the same time through the shared ?2.
void TDaoDatabase::RecordObjectCreated(const QString& objectName) {
    connection_->Exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS main.MSysObjectDates "
                       "(Name TEXT PRIMARY KEY COLLATE NOCASE, DateCreated TEXT, LastUpdated TEXT)"));
    SqliteStatement write(connection_,
                          QStringLiteral("INSERT OR REPLACE INTO main.MSysObjectDates "
                                         "(Name, DateCreated, LastUpdated) VALUES (?1, ?2, ?2)"));
    write.Bind(0, objectName);
    write.Bind(1, StoredDateTimeText(QDateTime::currentDateTime()));
    write.Execute();
}

// Returns quietly when not connected, when read-only, or when no dates table exists. The UPDATE
// only touches objects that already have a creation row.
void TDaoDatabase::RecordDesignChange(const QString& objectName) {
    if (!connection_ || readOnly_ || !TableExists(kDatesTable)) return;
    SqliteStatement write(connection_,
                          QStringLiteral("UPDATE main.MSysObjectDates SET LastUpdated = ?2 WHERE Name = ?1"));
    write.Bind(0, objectName);
    write.Bind(1, StoredDateTimeText(QDateTime::currentDateTime()));
    write.Execute();
}

void TDaoDatabase::ForgetObjectDates(const QString& objectName) {
    if (!TableExists(kDatesTable)) return;
    SqliteStatement erase(connection_, QStringLiteral("DELETE FROM main.MSysObjectDates WHERE Name = ?1"));
    erase.Bind(0, objectName);
    erase.Execute();
}

// column is one of two fixed names from the callers below and is pasted into the SQL. An empty
// text comes back when there is no connection, no table, no row, or a stored value that does not
// parse.
QString TDaoDatabase::ObjectDate(const QString& objectName, const char* column) {
    if (!connection_ || !TableExists(kDatesTable)) return {};
    SqliteStatement read(
        connection_,
        QStringLiteral("SELECT %1 FROM main.MSysObjectDates WHERE Name = ?1").arg(QLatin1String(column)));
    read.Bind(0, objectName);
    if (!read.Step()) return {};
    const QDateTime value = DateTimeFromStoredText(read.Text(0));
    return value.isValid() ? value.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

QString TDaoDatabase::ObjectDateCreated(const QString& objectName) {
    return ObjectDate(objectName, "DateCreated");
}

QString TDaoDatabase::ObjectLastUpdated(const QString& objectName) {
    return ObjectDate(objectName, "LastUpdated");
}

} // namespace rudavi
