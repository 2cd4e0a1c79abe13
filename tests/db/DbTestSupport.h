// Small fixtures for the database tests: a program folder of its own per test, and the tables the
// program creates (phone book, account codes, a monthly billing table, the network stations).
#pragma once

#include "db/JetSqlRunner.h"
#include "db/TDaoDatabase.h"
#include "db/TDbLoginRunner.h"
#include "support/BillingTable.h"

#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace rudavi::dbtest {

class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    QString Path(const QString& name) const { return dir_.filePath(name); }
    // Creates the file and connects a new component to it.
    std::unique_ptr<TDaoDatabase> CreateAndConnect(const QString& name);

    QTemporaryDir dir_;
};

// The phone book "agenda" and the account codes "cconta" as the main window defines them.
void CreateAgenda(TDaoDatabase& db);
void CreateCConta(TDaoDatabase& db);
using test::CreateBillingTable;
void InsertCall(TDaoDatabase& db, const QString& table, const QString& flag, const QString& ramal,
                const QString& tronco, const QDateTime& data, const QTime& duracao, int tempo,
                const QString& numero, const QString& conta);
// The network station table NetCfg.
void CreateNetCfg(TDaoDatabase& db);

// The message of the EDatabaseError the action raises; "<no error>" when it raises none.
QString ErrorOf(const std::function<void()>& action);

// The rows of a Jet query, each row's columns joined by "|".
QStringList Rows(TDaoDatabase& db, const QString& jetSql, const JetParameters& parameters = {});

// A login dialog that answers from a script.
class ScriptedLogin : public TDbLoginRunner {
public:
    struct Answer {
        int result;
        TDbLoginValues values;
    };
    std::deque<Answer> answers;
    QStringList shownUserNames;
    QStringList messages;

    int RunLogin(const QString& database, TDbLoginValues& values) override;
    void ShowLoginMessage(const QString& text) override { messages << text; }
};

} // namespace rudavi::dbtest
