#include "db/JetSqlRunner.h"

#include "db/DaoTableSchema.h"
#include "db/DatabaseFileCheck.h"
#include "db/EDatabaseError.h"
#include "db/JetLikePattern.h"
#include "db/JetSqlTranslator.h"
#include "db/SqliteConnection.h"
#include "db/SqliteTransaction.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace rudavi {

namespace {

const QString kAttachedSchema = QStringLiteral("rudavi_target");

// The other file attached for one statement, detached again whatever happens.
class AttachedFile {
public:
    AttachedFile(const std::shared_ptr<SqliteConnection>& connection, const QString& fileName)
        : connection_(connection) {
        SqliteStatement attach(connection, QStringLiteral("ATTACH DATABASE ?1 AS ") + kAttachedSchema);
        attach.Bind(0, fileName);
        attach.Execute();
    }
    ~AttachedFile() {
        try {
            connection_->Exec(QStringLiteral("DETACH DATABASE ") + kAttachedSchema);
        } catch (...) {
            // Detaching fails only while a statement on it is still running; closing ends it.
        }
    }
    AttachedFile(const AttachedFile&) = delete;
    AttachedFile& operator=(const AttachedFile&) = delete;

private:
    std::shared_ptr<SqliteConnection> connection_;
};

// SQLite's statements that open, create or write a file by a name of their own (ATTACH, VACUUM INTO)
// or take one away (DETACH): Jet has none of them, and a file is written only as SELECT ... INTO writes it.
void RefuseFileStatements(const JetTranslation& translation) {
    static const QRegularExpression kFileStatement(QStringLiteral("^\\s*(ATTACH|DETACH|VACUUM)\\b"),
                                                   QRegularExpression::CaseInsensitiveOption);
    if (kFileStatement.match(translation.sql).hasMatch())
        throw EDatabaseError(QStringLiteral(
            "Invalid SQL statement; expected 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT', or 'UPDATE'."));
}

// The canonical form of a path whose file may not exist yet: its folder's canonical path and its name (a
// link that leads nowhere yet is followed by hand).
QString CanonicalPath(const QString& path, int links = 0) {
    const QFileInfo info(path);
    if (info.exists()) return info.canonicalFilePath();
    if (info.isSymLink() && links < 8) return CanonicalPath(info.symLinkTarget(), links + 1);
    const QString folder = info.absoluteDir().canonicalPath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath())
                            : folder + QLatin1Char('/') + info.fileName();
}

} // namespace

JetSqlRunner::JetSqlRunner(std::shared_ptr<SqliteConnection> connection, QString programDir,
                           bool durableTargets)
    : connection_(std::move(connection)), programDir_(std::move(programDir)),
      durableTargets_(durableTargets) {}

QString JetSqlRunner::ResolveFile(const QString& fileName) const {
    QString name = fileName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(QDir(programDir_).absoluteFilePath(name));
}

QString JetSqlRunner::ResolveTargetFile(const QString& fileName) const {
    const QString file = ResolveFile(fileName);
    // Compared as the file system resolves them, so that neither "..", nor an absolute name, nor a link
    // in the folder leads out of it.
    const QString folder = CanonicalPath(programDir_);
    const QString target = CanonicalPath(file);
    const QString inside = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    if (!target.startsWith(inside))
        throw EDatabaseError(
            QStringLiteral(
                "Cannot write into the database \"%1\": only databases in the program folder \"%2\" "
                "can be written by a query")
                .arg(fileName, QDir::toNativeSeparators(folder)));
    return file;
}

SqliteStatement JetSqlRunner::Prepare(const QString& jetSql) const {
    const JetTranslation translation = TranslateJetSql(jetSql);
    RefuseFileStatements(translation);
    if (translation.kind != JetTranslation::Kind::Statement)
        throw EDatabaseError(
            QStringLiteral("This statement changes the database and cannot be opened as a recordset"));
    return SqliteStatement(connection_, translation.sql, translation.parameterNames);
}

void JetSqlRunner::BindParameters(SqliteStatement& statement, const JetParameters& parameters) {
    const int count = statement.ParameterCount();
    std::vector<bool> bound(static_cast<size_t>(count), false);
    for (const JetParameter& parameter : parameters) {
        const int index = statement.ParameterIndex(parameter.name);
        if (index < 0 || index >= count) continue;
        statement.Bind(index, parameter.value);
        bound[static_cast<size_t>(index)] = true;
        // The prefix pattern that lets SQLite search an index for a LIKE with this pattern.
        const int prefix = statement.ParameterIndex(LikePrefixParameterName(parameter.name));
        if (prefix < 0 || prefix >= count) continue;
        const QVariant value = SqliteStatement::StorageValue(parameter.value);
        statement.Bind(prefix,
                       value.isNull()
                           ? QVariant()
                           : QVariant(JetLikePattern::SqlitePrefixPattern(
                                 value.typeId() == QMetaType::QByteArray ? QString() : value.toString())));
        bound[static_cast<size_t>(prefix)] = true;
    }
    int missing = 0;
    for (bool b : bound)
        if (!b) ++missing;
    if (missing > 0) throw EDatabaseError(QStringLiteral("Too few parameters. Expected %1.").arg(missing));
}

int JetSqlRunner::Execute(const QString& jetSql, const JetParameters& parameters) const {
    const JetTranslation translation = TranslateJetSql(jetSql);
    RefuseFileStatements(translation);
    switch (translation.kind) {
    case JetTranslation::Kind::SelectInto:
        return SelectInto(translation, parameters);
    case JetTranslation::Kind::DropTable:
        return DropExternalTable(translation);
    case JetTranslation::Kind::Statement:
        break;
    }
    SqliteStatement statement(connection_, translation.sql, translation.parameterNames);
    BindParameters(statement, parameters);
    return statement.Execute();
}

int JetSqlRunner::SelectInto(const JetTranslation& translation, const JetParameters& parameters) const {
    std::unique_ptr<AttachedFile> attached;
    QString schema = QStringLiteral("main");
    if (!translation.targetFile.isEmpty()) {
        // Jet writes only into a database file that exists; SQLite would create an empty one silently.
        const QString file = ResolveTargetFile(translation.targetFile);
        RequireSqliteDatabaseFile(file);
        attached = std::make_unique<AttachedFile>(connection_, file);
        schema = kAttachedSchema;
        // A scratch copy is written without waiting for the disk; the file read from is not touched.
        if (!durableTargets_)
            connection_->Exec(QStringLiteral("PRAGMA %1.synchronous = OFF").arg(kAttachedSchema));
    }
    SqliteTransaction transaction(connection_);
    SqliteStatement select(connection_, translation.sql, translation.parameterNames);
    BindParameters(select, parameters);
    // The new table keeps the declared type of every selected column (TEXT(8), DATETIME, SMALLINT, ...)
    // with the rules that go with it; a computed column keeps what SQLite knows of it.
    QStringList columns;
    for (int i = 0; i < select.ColumnCount(); ++i) {
        const QString name = select.ColumnName(i);
        const QString declared = select.ColumnDeclaredType(i);
        const DeclaredDaoType type = DaoTypeFromDeclared(declared);
        if (type.daoType != 0) {
            DaoFieldSpec field;
            field.name = name;
            field.daoType = type.daoType;
            field.size = type.size;
            columns << DaoColumnDefinition(field);
        } else {
            columns << QuoteSqlIdentifier(name) +
                           (declared.isEmpty() ? QString() : QLatin1Char(' ') + declared);
        }
    }
    const QString target =
        QuoteSqlIdentifier(schema) + QLatin1Char('.') + QuoteSqlIdentifier(translation.targetTable);
    SqliteStatement(connection_,
                    QStringLiteral("CREATE TABLE %1 (%2)").arg(target, columns.join(QStringLiteral(", "))))
        .Execute();
    SqliteStatement insert(connection_, QStringLiteral("INSERT INTO %1 %2").arg(target, translation.sql),
                           translation.parameterNames);
    BindParameters(insert, parameters);
    const int copied = insert.Execute();
    transaction.Commit();
    return copied;
}

int JetSqlRunner::DropExternalTable(const JetTranslation& translation) const {
    const QString file = ResolveTargetFile(translation.targetFile);
    RequireSqliteDatabaseFile(file);
    AttachedFile attached(connection_, file);
    SqliteStatement(connection_, QStringLiteral("DROP TABLE %1.%2")
                                     .arg(QuoteSqlIdentifier(kAttachedSchema),
                                          QuoteSqlIdentifier(translation.targetTable)))
        .Execute();
    return 0;
}

} // namespace rudavi
