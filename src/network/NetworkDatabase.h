// NetworkDatabase: the network database "Net.mdb" and its station table NetCfg, which says which PCs
// may connect as consoles, as which extension, with which billing rights. The main window owns one for
// the run (DBNet and its two table components live here); the station table window and the console
// network's server use it. User-interface thread only.
//
// Logging in. No password is kept on disk: a login made in the login window leaves [Base] "user" and
// "token" in "ini/rudavi.ini", where the token is a remembered login the database issued and knows only
// by its hash. The silent connection of the look-ups presents that token. A "pwd" left by an older
// installation is unscrambled once and tried; when it opens the database it becomes a token, and
// either way it is removed. A database without a password opens silently.
//
// The look-ups run inside the network's message handlers, where a modal window would pump events and
// let a second console open a second window: they never show the login window. Without a usable login
// they answer "" or false (the console is refused and tries again), and the login window is offered
// once per run, from the event loop.
#pragma once

#include "db/TDaoDatabase.h"
#include "db/TDaoTable.h"
#include "network/StationRights.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace rudavi {

class StationTableHost;

// One row of NetCfg as the row dialog edits it (AGENDA is always written false).
struct StationRow {
    QString ramal;
    QString host;
    bool bilhete = false;
    bool priv = false;
};

class NetworkDatabase {
public:
    static constexpr const char* kTableName = "NetCfg";

    NetworkDatabase(StationTableHost& host, const QString& databaseFile);
    ~NetworkDatabase();
    NetworkDatabase(const NetworkDatabase&) = delete;
    NetworkDatabase& operator=(const NetworkDatabase&) = delete;

    // The database component and the table components on it.
    TDaoDatabase DBNet;
    TDaoTable CfgRedeT;     // the table NetCfg: inserts, edits, deletes, the field check
    TDaoTable CfgRedeQuery; // "Select * From NetCfg", line 2 the condition of a look-up, by [RAMAL] ASC

    // The user of the last login (shown in the login window); the password typed there lives only
    // while it is checked.
    QString NetUser;

    // True when DBNet is connected afterwards. askLogin false (the look-ups): the remembered login,
    // never a window. askLogin true (the station table's opening; the caller has disconnected DBNet and
    // set it exclusive): the login window, and on success the login is remembered.
    bool OpenNetworkDatabase(bool askLogin);

    // The RAMAL of the row whose HOST is `host` (compared without case); "" when none or when the
    // database cannot be opened. With the console network off, this station's own extension.
    QString LookupExtensionByHost(const QString& host);
    // The HOST of the first row of extension `ext` ("" when none or when the database cannot be opened):
    // the server's own row, which alone may ask for every message.
    QString LookupHostOfExtension(const QString& ext);
    // BILHETE and PRIV of the row `row` (HOST and RAMAL compared without case): nothing without the
    // exchange on line, without such a row, or without the database. The table may hold two rows of one
    // host and extension: they grant what they both grant. PRIV means nothing without BILHETE.
    CallRights LookupRowRights(const StationRowName& row);
    // The HOST of every row ("does this address match any row", at a console's connection).
    QStringList StationHosts();

    // The first field of NetCfg is declared a text field (its declared type is read); false also when
    // the table is missing. Opens CfgRedeT.
    bool FirstFieldIsText();

    // Rows of the station table window. A row is named by its identity (the query's bookmark), never by
    // its RAMAL: the table may hold one RAMAL twice. Each closes CfgRedeQuery and opens it again.
    void AppendStation(const StationRow& row);
    void UpdateStation(const QByteArray& rowIdentity, const StationRow& row);
    void DeleteStation(const QByteArray& rowIdentity);

    // The password change on the exclusive connection: false when the database refused it (a wrong
    // current password). Every remembered login is revoked, and this station's is renewed. The
    // database's errors (not connected, not exclusive) pass to the caller.
    bool ChangePassword(const QString& oldPassword, const QString& newPassword);

    // What the user is told of a failure of the network database, in the interface's language: a wrong
    // password, a missing file, or any other failure of the file. The database's own report, technical
    // and in English, goes to the log.
    QString UserErrorText(const std::exception& error) const;

    // The login window was offered from the event loop (once per run).
    bool LoginOffered() const { return loginOffered_; }

private:
    bool TryConnect(const QString& secret);
    bool ConnectWithRememberedLogin();
    bool LoginFromWindow();
    void RememberLogin();
    void OfferLoginOnce();
    // The common query step of the look-ups: line 2 = `condition` with its one parameter bound, the
    // first row given to `read`; the query is left as it was found.
    template <typename Read>
    bool QueryFirstRow(const QString& condition, const QString& parameter, const QVariant& value, Read read);

    StationTableHost& host_;
    bool loginOffered_ = false;
    // Queued calls reach this object only while it lives.
    QObject context_;
};

} // namespace rudavi
