/*
 * Implements the shared fixtures. Each test gets its own temporary program folder. Helpers build
 * the phone book, account code and network station tables through TDaoTableManager, insert calls
 * with bound parameters, and read query results back as text. ErrorOf and ScriptedLogin let tests
 * observe errors and drive the login step from a script.
 */
#include "DbTestSupport.h"

#include "db/DaoTypeMapping.h"
#include "db/EDatabaseError.h"
#include "db/JetSqlTranslator.h"
#include "db/SqliteStatement.h"
#include "db/TDaoTableManager.h"

namespace rudavi::dbtest {

// The folder must exist before it becomes the program folder; TearDown clears the setting again so
// no later test sees a removed path.
void DbTest::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    TDaoDatabase::SetProgramDir(dir_.path());
}

void DbTest::TearDown() {
    TDaoDatabase::SetProgramDir(QString());
}

// Only EDatabaseError is caught; any other exception passes out to the test.
QString ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EDatabaseError& error) {
        return error.Message();
    }
    return QStringLiteral("<no error>");
}

// The steps run in order: create the file, point the component at its path in the test folder,
// then connect.
std::unique_ptr<TDaoDatabase> DbTest::CreateAndConnect(const QString& name) {
    auto db = std::make_unique<TDaoDatabase>();
    db->CreateMdbFile(name);
    db->SetDatabase(Path(name));
    db->SetConnected(true);
    return db;
}

void CreateAgenda(TDaoDatabase& db) {
    TDaoTableManager manager(&db);
    manager.TableName = QStringLiteral("agenda");
    manager.FieldDefs().Add(QStringLiteral("AGENDANO"), ftAutoInc);
    manager.FieldDefs().Add(QStringLiteral("NOME"), ftString, 50);
    manager.FieldDefs().Add(QStringLiteral("NUMERO"), ftString, 20);
    manager.FieldDefs().Add(QStringLiteral("INTERNO"), ftBoolean);
    manager.BuildTable();
}

void CreateCConta(TDaoDatabase& db) {
    TDaoTableManager manager(&db);
    manager.TableName = QStringLiteral("cconta");
    manager.FieldDefs().Add(QStringLiteral("NOME"), ftString, 25);
    manager.FieldDefs().Add(QStringLiteral("CONTA"), ftString, 3);
    manager.BuildTable();
}

void InsertCall(TDaoDatabase& db, const QString& table, const QString& flag, const QString& ramal,
                const QString& tronco, const QDateTime& data, const QTime& duracao, int tempo,
                const QString& numero, const QString& conta) {
    // The table name is bracketed for Jet and each value is bound by name, so date, time and text
    // values need no quoting in the SQL.
    db.Execute(QStringLiteral("INSERT INTO %1 (FLAG, RAMAL, TRONCO, DATA, DURACAO, TEMPO, NUMERO, CONTA) "
                              "VALUES (:f, :r, :t, :d, :du, :te, :n, :c)")
                   .arg(BracketJetName(table)),
               {{"f", flag},
                {"r", ramal},
                {"t", tronco},
                {"d", data},
                {"du", duracao},
                {"te", tempo},
                {"n", numero},
                {"c", conta}});
}

void CreateNetCfg(TDaoDatabase& db) {
    TDaoTableManager manager(&db);
    manager.TableName = QStringLiteral("NetCfg");
    manager.FieldDefs().Add(QStringLiteral("HOST"), ftString, 50);
    manager.FieldDefs().Add(QStringLiteral("RAMAL"), ftString, 3);
    manager.FieldDefs().Add(QStringLiteral("BILHETE"), ftBoolean);
    manager.FieldDefs().Add(QStringLiteral("AGENDA"), ftBoolean);
    manager.FieldDefs().Add(QStringLiteral("PRIV"), ftBoolean);
    // A unique index, so two stations may not share one RAMAL.
    manager.IndexDefs().Add(QStringLiteral("RAMAL"), QStringLiteral("RAMAL"), ixUnique);
    manager.BuildTable();
}

// Binds, then steps through every row. Date-time columns are written as yyyy-MM-dd HH:mm:ss so
// they compare as text; other columns use QVariant::toString. A query with no rows gives an empty
// list.
QStringList Rows(TDaoDatabase& db, const QString& jetSql, const JetParameters& parameters) {
    SqliteStatement statement = db.PrepareSql(jetSql);
    JetSqlRunner::BindParameters(statement, parameters);
    QStringList rows;
    while (statement.Step()) {
        QStringList columns;
        for (int i = 0; i < statement.ColumnCount(); ++i) {
            const QVariant value = statement.Value(i);
            if (value.typeId() == QMetaType::QDateTime)
                columns << value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            else
                columns << value.toString();
        }
        rows << columns.join(QLatin1Char('|'));
    }
    return rows;
}

// Records each user name the dialog would show and pops the next scripted answer, copying its
// values back only when its result is 1. An empty script answers 2 and leaves the values as they
// were.
int ScriptedLogin::RunLogin(const QString&, TDbLoginValues& values) {
    shownUserNames << values.UserName;
    if (answers.empty()) return 2;
    const Answer answer = answers.front();
    answers.pop_front();
    if (answer.result == 1) values = answer.values;
    return answer.result;
}

} // namespace rudavi::dbtest
