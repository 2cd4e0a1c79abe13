// A program folder with the shipped language files, a network database "Net.mdb" with its NetCfg
// table, and a station host that scripts the login window and records every box: for the network
// database, its look-ups and the station table's windows.
#pragma once

#include "config/PabxConfig.h"
#include "config/ScriptedPrompts.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"
#include "db/TDaoDatabase.h"
#include "link/LinkNotices.h"
#include "link/PabxLink.h"
#include "network/NetworkDatabase.h"
#include "network/StationTableHost.h"
#include "settings/LangText.h"
#include "settings/ProgramFolder.h"
#include "settings/StationSettings.h"
#include "support/LinkStates.h"
#include "support/LinkTestHost.h"
#include "support/StandardConfig.h"
#include "support/StationTableFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

namespace rudavi::test {

// Records each notice's text instead of showing it, so tests can check what the link reported.
class RecordingNotices : public LinkNotices {
public:
    // Calls the closed callback at once, as if the user had dismissed the box.
    void ShowInformation(const QString& text, const QString&, std::function<void()> closed) override {
        information << text;
        if (closed) closed();
    }
    void ShowError(const QString& text, const QString&) override { errors << text; }
    // Questions are recorded with the errors and always answered no.
    void AskYesNo(const QString& text, const QString&, std::function<void(bool)> answered) override {
        errors << text;
        answered(false);
    }
    QStringList information;
    QStringList errors;
};

// A station host whose folder, settings, config, prompts and notices are plain members that tests
// read and set directly; the login window is scripted through `logins`.
class FakeStationHost : public StationTableHost {
public:
    // One scripted answer of the login window; `ok` false stands for a cancelled window.
    struct Login {
        bool ok = true;
        QString user;
        QString password;
    };

    // The standard config image is loaded before the language text is built from the folder, so
    // the folder's ini files must already exist.
    explicit FakeStationHost(const QString& root) : folder(root) {
        test::LoadStandardImage(config);
        lang = std::make_unique<LangText>(folder, 0);
    }

    const ProgramFolder& Folder() const override { return folder; }
    StationSettings& Settings() override { return settings; }
    PabxLink* CurrentLink() override { return link.get(); }
    PabxConfig& Config() override { return config; }
    const LangText& Lang() const override { return *lang; }
    Prompts& Boxes() override { return prompts; }
    LinkNotices& Notices() override { return notices; }
    // Each call records the user it was offered, then consumes the next scripted login in order.
    bool RunLoginWindow(QString& user, QString& password) override {
        proposedUsers << user;
        // No script left fails the test and answers as a cancel, so a login the test did not
        // expect shows up.
        if (logins.empty()) {
            ADD_FAILURE() << "an unexpected login window";
            return false;
        }
        const Login login = logins.front();
        logins.pop_front();
        // A cancelled login returns false and leaves `user` and `password` as they came in.
        if (!login.ok) return false;
        user = login.user;
        password = login.password;
        return true;
    }

    // A link object whose facility on-line flag (and on-line flag) is `onLine`.
    void SetLink(bool onLine) {
        // A fresh link replaces any earlier one on each call; it has no port, so nothing reaches a
        // line.
        link = std::make_unique<PabxLink>(linkHost, linkHost.frames, linkHost.transfers, nullptr, 253, false);
        onLine ? link->GoOnLine() : link->GoOffLine();
        // Only an on-line link is passed through Identified.
        if (onLine) Identified(*link);
    }

    ProgramFolder folder;
    StationSettings settings;
    PabxConfig config;
    std::unique_ptr<LangText> lang;
    ScriptedPrompts prompts;
    RecordingNotices notices;
    FakeLinkHost linkHost;
    std::unique_ptr<PabxLink> link;
    // Consumed from the front by RunLoginWindow; tests push one entry per login they expect.
    std::deque<Login> logins;
    // Every user the login window was opened with, including the ones whose login was cancelled.
    QStringList proposedUsers;
};

// Each test gets its own temporary program root, which holds an ini folder with the two shipped
// language files and, once CreateDatabase runs, Net.mdb.
class StationTableFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        root_ = dir_.path();
        // An ASSERT here ends SetUp early; gtest then skips the test body.
        ASSERT_TRUE(QDir().mkpath(root_ + QStringLiteral("/ini")));
        for (const char* name : {"lang.ini", "lang_por.ini"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(RUDAVI_SOURCE_DIR "/data/ini/") + name,
                                    root_ + QStringLiteral("/ini/") + name));
        // The host is made last, after the language files are copied, because its constructor
        // builds LangText from this folder.
        host_ = std::make_unique<FakeStationHost>(root_);
    }

    QString DatabaseFile() const { return root_ + QStringLiteral("/Net.mdb"); }
    QString SettingsFile() const { return root_ + QStringLiteral("/ini/rudavi.ini"); }

    QByteArray SettingsText() const {
        QFile file(SettingsFile());
        // An unreadable or absent settings file reads as an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // WriteOnly truncates, so the file holds exactly `text` afterwards.
    void WriteSettings(const QByteArray& text) {
        QFile file(SettingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // "Net.mdb" with NetCfg as a fresh install has it; `textFirst` false puts an integer field first.
    void CreateDatabase(const QString& password = QString(), bool textFirst = true) {
        TDaoDatabase db;
        db.CreateMdbFile(DatabaseFile());
        db.SetDatabase(DatabaseFile());
        // The database is opened exclusive and connected before building the table;
        // BuildStationTable takes the inverted flag, true meaning an integer first field.
        db.SetExclusive(true);
        db.SetConnected(true);
        BuildStationTable(db, !textFirst);
        // An empty password leaves the file without one; otherwise the password is changed from
        // none to `password`.
        if (!password.isEmpty()) {
            ASSERT_TRUE(db.ChangeDatabasePassword(QString(), password));
        }
    }

    // Rows written straight into the file (the password is not asked here).
    void AddRow(const QString& host, const QString& ramal, bool bilhete = false, bool priv = false) {
        // A direct read-write connection, bypassing the login and password a NetworkDatabase would
        // ask for.
        auto connection = SqliteConnection::Open(DatabaseFile(), SqliteConnection::OpenMode::ReadWrite);
        SqliteStatement insert(connection, QStringLiteral("INSERT INTO NetCfg (HOST, RAMAL, BILHETE, AGENDA, "
                                                          "PRIV) VALUES (?1, ?2, ?3, 0, ?4)"));
        // Bind indexes start at 0 for ?1; AGENDA is always 0 and the two flags are stored as 1 or
        // 0.
        insert.Bind(0, host);
        insert.Bind(1, ramal);
        insert.Bind(2, bilhete ? 1 : 0);
        insert.Bind(3, priv ? 1 : 0);
        insert.Execute();
    }

    // The rows as "RAMAL HOST BILHETE PRIV", in rowid order; read on `via` when it is connected (it
    // may hold the file exclusively).
    QStringList Rows(const TDaoDatabase* via = nullptr) {
        // When `via` is connected, its own connection is reused so the read works even while it
        // holds the file.
        auto connection = via && via->Connected()
                              ? via->CoreDatabase()
                              : SqliteConnection::Open(DatabaseFile(), SqliteConnection::OpenMode::ReadOnly);
        SqliteStatement rows(connection,
                             QStringLiteral("SELECT RAMAL, HOST, BILHETE, PRIV FROM NetCfg ORDER BY rowid"));
        QStringList out;
        // Each row is formatted as, e.g., "201 pcb 1 0" for extension 201, host pcb, billing on
        // and privilege off.
        while (rows.Step())
            out << QStringLiteral("%1 %2 %3 %4").arg(rows.Text(0), rows.Text(1), rows.Text(2), rows.Text(3));
        return out;
    }

    QTemporaryDir dir_;
    QString root_;
    std::unique_ptr<FakeStationHost> host_;
};

} // namespace rudavi::test
