/*
 * Builds, inside one temporary folder, two database files and gives the tests short helpers to
 * fill them. The working copy holds the billing table that cQuery reads. The main database holds
 * the agenda and cconta tables and is left disconnected after construction; Name and Account each
 * connect, insert one row with named parameters and disconnect again. TBL rows go in through
 * prepared SqliteStatement inserts, and Begin and Commit can wrap many of them in one SQLite
 * transaction. SelectMarch disconnects the working copy and then points cQuery at TBL for the
 * whole of March 2009.
 */
#pragma once
// A working billing copy ("TMPBIL.MDB", table TBL) and a main database with its phone book and
// account-code register, filled by the test in a few lines: for the statistics and the billing query.
#include "billing/BillingQuery.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTable.h"
#include "db/TDaoTableManager.h"
#include "support/BillingTable.h"

#include <QDir>
#include <QTemporaryDir>

namespace rudavi::test {

struct WorkingTableFixture {
    // Declared first, so it is built before the paths made from it and destroyed last, after both
    // databases have been destroyed.
    QTemporaryDir dir;
    TDaoDatabase cDatabase;
    TDaoTable cQuery;
    TDaoDatabase database;

    WorkingTableFixture() {
        const QString copy = QDir(dir.path()).filePath(QStringLiteral("TMPBIL.MDB"));
        cDatabase.CreateMdbFile(copy);
        cDatabase.SetDatabase(copy);
        cDatabase.SetConnected(true);
        CreateBillingTable(cDatabase, QStringLiteral("TBL"));
        // With synchronous off SQLite does not wait for the disk after each write, which keeps the
        // many test inserts fast; the file is removed with the folder anyway.
        cDatabase.CoreDatabase()->Exec(QStringLiteral("PRAGMA synchronous=OFF"));
        // Only binds the table object to the working copy; the statement it runs is set later by
        // SelectMarch.
        cQuery.SetDatabase(&cDatabase);

        const QString main = QDir(dir.path()).filePath(QStringLiteral("rudavi.mdb"));
        database.CreateMdbFile(main);
        database.SetDatabase(main);
        database.SetConnected(true);
        TDaoTableManager agenda(&database);
        agenda.TableName = QStringLiteral("agenda");
        // An auto-increment key, which is why Name's insert leaves AGENDANO out.
        agenda.FieldDefs().Add(QStringLiteral("AGENDANO"), ftAutoInc);
        agenda.FieldDefs().Add(QStringLiteral("NOME"), ftString, 50);
        agenda.FieldDefs().Add(QStringLiteral("NUMERO"), ftString, 20);
        agenda.FieldDefs().Add(QStringLiteral("INTERNO"), ftBoolean);
        agenda.BuildTable();
        TDaoTableManager cconta(&database);
        cconta.TableName = QStringLiteral("cconta");
        cconta.FieldDefs().Add(QStringLiteral("NOME"), ftString, 25);
        cconta.FieldDefs().Add(QStringLiteral("CONTA"), ftString, 3);
        cconta.BuildTable();
        // Left closed; every helper that writes here reconnects first and closes again afterwards.
        database.SetConnected(false);
    }

    void Name(const char* numero, const char* nome, bool interno) {
        database.SetConnected(true);
        // The named placeholders :n, :m and :i take the map entries n, m and i; INTERNO gets the
        // bool as given.
        database.Execute(QStringLiteral("insert into agenda (NOME, NUMERO, INTERNO) values (:n, :m, :i)"),
                         {{QStringLiteral("n"), QString::fromUtf8(nome)},
                          {QStringLiteral("m"), QString::fromUtf8(numero)},
                          {QStringLiteral("i"), interno}});
        database.SetConnected(false);
    }
    void Account(const char* conta, const char* nome) {
        database.SetConnected(true);
        database.Execute(QStringLiteral("insert into cconta (NOME, CONTA) values (:n, :c)"),
                         {{QStringLiteral("n"), QString::fromUtf8(nome)},
                          {QStringLiteral("c"), QString::fromUtf8(conta)}});
        database.SetConnected(false);
    }

    // Rows in one transaction.
    void Begin() {
        // Leaves the working copy connected. Commit runs on CoreDatabase without reconnecting, so
        // it must come after a Begin.
        cDatabase.SetConnected(true);
        cDatabase.CoreDatabase()->Exec(QStringLiteral("BEGIN"));
    }
    void Commit() { cDatabase.CoreDatabase()->Exec(QStringLiteral("COMMIT")); }
    void Row(const QString& flag, const QString& ramal, const QString& conta, const QDateTime& data,
             const QTime& duracao, int days = 0) {
        cDatabase.SetConnected(true);
        // TRONCO, TEMPO and NUMERO are fixed at '1', 0 and '55'. Only five placeholders are bound,
        // and Bind counts from 0, so Bind(0) fills ?1.
        SqliteStatement insert(
            cDatabase.CoreDatabase(),
            QStringLiteral("INSERT INTO TBL (FLAG, RAMAL, TRONCO, DATA, DURACAO, TEMPO, NUMERO, CONTA) "
                           "VALUES (?1, ?2, '1', ?3, ?4, 0, '55', ?5)"));
        insert.Bind(0, flag);
        insert.Bind(1, ramal);
        insert.Bind(2, data);
        // The duration is stored as a date-time counted from 1899-12-30. For example, days = 1
        // with 00:30:00 stores 1899-12-31 00:30.
        insert.Bind(3, QDateTime(QDate(1899, 12, 30).addDays(days), duracao));
        insert.Bind(4, conta);
        insert.Execute();
    }
    // One call with every field given; the date in March 2009 ("05 10:00" = the 5th at 10:00), the
    // duration "hh:mm:ss" after `days` whole days.
    struct Call {
        const char* flag = "--------";
        const char* ramal = "201";
        const char* tronco = "1";
        const char* when = "05 10:00";
        const char* duracao = "00:01:00";
        int tempo = 0;
        const char* numero = "55";
        const char* conta = "---";
        int days = 0;
    };
    void Add(const Call& c) {
        cDatabase.SetConnected(true);
        SqliteStatement insert(
            cDatabase.CoreDatabase(),
            QStringLiteral("INSERT INTO TBL (FLAG, RAMAL, TRONCO, DATA, DURACAO, TEMPO, NUMERO, CONTA) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"));
        insert.Bind(0, QString::fromLatin1(c.flag));
        insert.Bind(1, QString::fromLatin1(c.ramal));
        insert.Bind(2, QString::fromLatin1(c.tronco));
        // when is appended to "2009-03-", so "05 10:00" parses as 2009-03-05 10:00 in the
        // yyyy-MM-dd HH:mm format.
        insert.Bind(3, QDateTime::fromString(QStringLiteral("2009-03-") + QString::fromLatin1(c.when),
                                             QStringLiteral("yyyy-MM-dd HH:mm")));
        insert.Bind(4,
                    QDateTime(QDate(1899, 12, 30).addDays(c.days),
                              QTime::fromString(QString::fromLatin1(c.duracao), QStringLiteral("hh:mm:ss"))));
        insert.Bind(5, c.tempo);
        insert.Bind(6, QString::fromLatin1(c.numero));
        insert.Bind(7, QString::fromLatin1(c.conta));
        insert.Execute();
    }
    void Row(const char* flag, const char* ramal, const char* conta, const char* duracao) {
        // Short form: every row falls on 2009-03-05 at 10:00, and duracao is parsed as hh:mm:ss
        // with no extra days.
        Row(QString::fromLatin1(flag), QString::fromLatin1(ramal), QString::fromLatin1(conta),
            QDateTime(QDate(2009, 3, 5), QTime(10, 0)),
            QTime::fromString(QString::fromLatin1(duracao), QStringLiteral("hh:mm:ss")));
    }
    // The whole month of March 2009.
    void SelectMarch(const QString& selection = {}) {
        // An empty selection is the default. The range runs from the 1st at 00:00 to the 31st at
        // 23:59:59.
        cDatabase.SetConnected(false);
        SetBillingQuery(cQuery, QStringLiteral("TBL"), selection, QDateTime(QDate(2009, 3, 1), QTime(0, 0)),
                        QDateTime(QDate(2009, 3, 31), QTime(23, 59, 59)));
    }
};

} // namespace rudavi::test
