#include "network/NetworkDatabase.h"

#include "config/PabxConfig.h"
#include "config/Prompts.h"
#include "db/DaoTypeMapping.h"
#include "db/EDatabaseError.h"
#include "link/LinkNotices.h"
#include "link/PabxLink.h"
#include "network/PasswordScramble.h"
#include "network/StationTableHost.h"
#include "settings/IniEncoding.h"
#include "settings/LangSection.h"
#include "settings/LangText.h"
#include "settings/NetworkSettings.h"
#include "settings/ProgramName.h"
#include "settings/StationSettings.h"
#include "settings/TIniFile.h"

#include <QFileInfo>

namespace rudavi {

namespace {
// Built once from kTableName and used both for the table component and for reading its declared
// columns.
const QString kTable = QString::fromLatin1(NetworkDatabase::kTableName);

// Puts the look-up query back as it was found, on every way out.
class QueryRestore {
public:
    // Records, before anything is changed, whether the query was open and what its condition line
    // (index 2 of the three lines the constructor sets) held.
    explicit QueryRestore(TDaoTable& query)
        : query_(query), wasActive_(query.Active()), line2_(query.SQL().value(2)) {}
    ~QueryRestore() {
        try {
            query_.Close();
            query_.SetSQLLine(2, line2_);
            if (wasActive_) query_.Open();
        } catch (const std::exception& error) {
            LogStationEvent(QStringLiteral("network database failures"),
                            QStringLiteral("the station query could not be put back: %1")
                                .arg(QString::fromUtf8(error.what())));
        }
    }
    // A copy would put the query back twice.
    QueryRestore(const QueryRestore&) = delete;
    QueryRestore& operator=(const QueryRestore&) = delete;

private:
    TDaoTable& query_;
    bool wasActive_;
    QString line2_;
};

// A database error gives its own message; any other exception gives its what() read as local 8-bit
// text.
QString ErrorText(const std::exception& error) {
    if (const auto* db = dynamic_cast<const EDatabaseError*>(&error)) return db->Message();
    return QString::fromLocal8Bit(error.what());
}

} // namespace

NetworkDatabase::NetworkDatabase(StationTableHost& host, const QString& databaseFile) : host_(host) {
    DBNet.SetDatabase(databaseFile);
    DBNet.SetLoginPrompt(false);
    CfgRedeT.SetDatabase(&DBNet);
    CfgRedeT.SetTableName(kTable);
    CfgRedeQuery.SetDatabase(&DBNet);
    CfgRedeQuery.SetSQL({QStringLiteral("Select * From NetCfg"), QString(), QString()});
    CfgRedeQuery.SetSortedBy({QStringLiteral("[RAMAL] ASC")});
}

NetworkDatabase::~NetworkDatabase() = default;

// ---- logging in ---------------------------------------------------------------------------------------

bool NetworkDatabase::TryConnect(const QString& secret) {
    // One attempt with `secret` (a token, an old password or empty), never with a prompt. On
    // failure it logs, clears the given password so no later attempt reuses it, and returns false.
    DBNet.SetLoginPrompt(false);
    DBNet.SetDatabasePassword(secret);
    try {
        DBNet.SetConnected(true);
    } catch (const EDatabaseError& error) {
        LogStationEvent(QStringLiteral("network database failures"),
                        QStringLiteral("the network database did not open: %1").arg(error.Message()), false);
        DBNet.SetDatabasePassword(QString());
        return false;
    }
    DBNet.ForgetDatabasePassword();
    return true;
}

bool NetworkDatabase::OpenNetworkDatabase(bool askLogin) {
    // An open connection is reused whichever path opened it, so the login is not checked again.
    if (DBNet.Connected()) return true;
    if (!askLogin) {
        // When the silent path fails, the window is only queued and false returned now, so the
        // console is refused and retries.
        if (ConnectWithRememberedLogin()) return true;
        OfferLoginOnce();
        return false;
    }
    return LoginFromWindow();
}

// Tries in order: the stored token, then an old scrambled password, then no password. NetUser is
// taken from the file only when empty, so a user typed in this run wins.
bool NetworkDatabase::ConnectWithRememberedLogin() {
    TIniFile ini(StationSettings::FileName(host_.Folder()));
    const NetDatabaseLogin stored = NetDatabaseLogin::Load(ini);
    if (NetUser.isEmpty()) NetUser = stored.user;
    if (!stored.token.isEmpty() && TryConnect(stored.token)) return true;
    if (!stored.oldPwdScrambled.isEmpty()) {
        // An older installation's password: tried once, then it leaves the file whatever the outcome.
        const std::optional<QByteArray> bytes = UnscramblePassword(stored.oldPwdScrambled);
        // An old password that cannot be unscrambled gives `opened` false, and it is still removed
        // below.
        QString plain = bytes ? Windows1252ToString(*bytes) : QString();
        const bool opened = bytes && TryConnect(plain);
        // Overwrites the plain text once it has been tried.
        plain.fill(u'\0');
        try {
            // On success a new token replaces the old password; otherwise only the old password is
            // removed. An ini failure is logged and does not change the result.
            if (opened)
                RememberLogin();
            else
                NetDatabaseLogin::ForgetOldPassword(ini);
        } catch (const EIniFileException& error) {
            LogStationEvent(QStringLiteral("network database failures"),
                            QStringLiteral("the old network database password could not be removed: %1")
                                .arg(QString::fromUtf8(error.what())));
        }
        if (opened) return true;
    }
    // A database without a password opens with none.
    return TryConnect(QString());
}

// A cancelled window returns false at once. The typed password is wiped as soon as the component
// holds it.
bool NetworkDatabase::LoginFromWindow() {
    QString password;
    if (!host_.RunLoginWindow(NetUser, password)) return false;
    DBNet.SetLoginPrompt(false);
    DBNet.SetDatabasePassword(password);
    password.fill(u'\0');
    try {
        DBNet.SetConnected(true);
    } catch (const EDatabaseError& error) {
        // The failure is shown as UserErrorText, then the connection is forced down; a second
        // error there is ignored.
        host_.Boxes().Error(UserErrorText(error), kProgramCaption);
        try {
            DBNet.SetConnected(false);
        } catch (const EDatabaseError&) {
        }
    }
    // Runs on both outcomes, before the connected check.
    DBNet.ForgetDatabasePassword();
    if (!DBNet.Connected()) {
        // A failed login forgets the user too; the next look-up asks the file again.
        DBNet.SetDatabasePassword(QString());
        NetUser.clear();
        return false;
    }
    RememberLogin();
    return true;
}

// Example: a file that was deleted gives CfgRede text 18; a wrong password gives Net 13 and is not
// logged; any other failure gives Net 14.
QString NetworkDatabase::UserErrorText(const std::exception& error) const {
    const auto* db = dynamic_cast<const EDatabaseError*>(&error);
    // lang-texts: Net 13, 14, CfgRede 18
    if (db && db->Number() == kErrNotAValidPassword) return host_.Lang().GetLangText(13, LangSection::Net);
    LogStationEvent(QStringLiteral("network database failures"),
                    QStringLiteral("the network database failed: %1").arg(ErrorText(error)));
    if (!QFileInfo::exists(DBNet.Database())) return host_.Lang().GetLangText(18, LangSection::CfgRede);
    return host_.Lang().GetLangText(14, LangSection::Net);
}

// Each call asks the database for a new token. Any failure is only logged, and the open connection
// stays.
void NetworkDatabase::RememberLogin() {
    try {
        const QString token = DBNet.IssueLoginToken();
        TIniFile ini(StationSettings::FileName(host_.Folder()));
        NetDatabaseLogin{NetUser, token, {}}.Store(ini);
    } catch (const std::exception& error) {
        // The database stays open for this run; the next run asks for the login again.
        LogStationEvent(QStringLiteral("network database failures"),
                        QStringLiteral("the login could not be remembered: %1").arg(ErrorText(error)));
    }
}

void NetworkDatabase::OfferLoginOnce() {
    // The flag is set before queuing, so later failed look-ups in the same run queue nothing more.
    if (loginOffered_) return;
    loginOffered_ = true;
    // With context_ as receiver, the queued call is dropped if this object is destroyed first. The
    // lambda checks the connection again because a look-up may have connected in between.
    QMetaObject::invokeMethod(
        &context_,
        [this] {
            if (!DBNet.Connected()) LoginFromWindow();
        },
        Qt::QueuedConnection);
}

bool NetworkDatabase::ChangePassword(const QString& oldPassword, const QString& newPassword) {
    // The database's exceptions pass to the caller. The token is renewed only when the change was
    // accepted.
    if (!DBNet.ChangeDatabasePassword(oldPassword, newPassword)) return false;
    RememberLogin();
    return true;
}

// ---- the look-ups -------------------------------------------------------------------------------------

bool NetworkDatabase::FirstFieldIsText() {
    try {
        // Opening the table throws when it is missing, which ends in false. An empty column list
        // is false too.
        CfgRedeT.Open();
        const std::vector<DaoColumnInfo> columns = DBNet.TableColumns(kTable);
        return !columns.empty() &&
               (columns.front().DaoType == DaoType::Text || columns.front().DaoType == DaoType::Char);
    } catch (const EDatabaseError& error) {
        LogStationEvent(QStringLiteral("network database failures"),
                        QStringLiteral("the station table cannot be used: %1").arg(error.Message()));
        return false;
    }
}

template <typename Read>
bool NetworkDatabase::QueryFirstRow(const QString& condition, const QString& parameter, const QVariant& value,
                                    Read read) {
    // Returns false without touching `read` when the database will not open, so the callers'
    // results stay empty.
    if (!OpenNetworkDatabase(false)) return false;
    try {
        // Declared before any change, so every throw below still restores the query.
        QueryRestore restore(CfgRedeQuery);
        CfgRedeQuery.Close();
        CfgRedeQuery.SetSQLLine(2, condition);
        CfgRedeQuery.Params.ParamByName(parameter).SetValue(value);
        CfgRedeQuery.Open();
        // Only the first row is read; `found` only says that some row matched.
        const bool found = !CfgRedeQuery.IsEmpty();
        if (found) {
            CfgRedeQuery.First();
            read(CfgRedeQuery);
        }
        return found;
    } catch (const EDatabaseError& error) {
        LogStationEvent(QStringLiteral("network database failures"),
                        QStringLiteral("the station look-up failed: %1").arg(error.Message()));
        return false;
    }
}

QString NetworkDatabase::LookupExtensionByHost(const QString& host) {
    // With the network off, the database is never opened.
    if (!host_.Settings().Rede) return host_.Settings().Id;
    if (!OpenNetworkDatabase(false)) return {};
    // The check runs on every look-up. Disconnecting makes the next look-up reconnect and check
    // again.
    if (!FirstFieldIsText()) {
        try {
            DBNet.SetConnected(false);
        } catch (const EDatabaseError&) {
        }
        // The file is there (it was opened): its table is missing or not the station table.
        // lang-texts: CfgRede 22
        host_.Notices().ShowError(host_.Lang().GetLangText(22, LangSection::CfgRede), kProgramCaption);
        return {};
    }
    QString ramal;
    // The host comes from the network: it is bound, never pasted into the statement.
    QueryFirstRow(
        QStringLiteral("where HOST = :host"), QStringLiteral("host"), host,
        [&ramal](TDaoTable& query) { ramal = query.FieldByName(QStringLiteral("RAMAL")).AsString(); });
    return ramal;
}

QString NetworkDatabase::LookupHostOfExtension(const QString& ext) {
    // A blank or space-only extension answers "" without opening the database.
    const QString ramal = ext.trimmed();
    if (ramal.isEmpty() || !OpenNetworkDatabase(false)) return {};
    QString host;
    QueryFirstRow(QStringLiteral("where RAMAL = :ramal"), QStringLiteral("ramal"), ramal,
                  [&host](TDaoTable& query) { host = query.FieldByName(QStringLiteral("HOST")).AsString(); });
    return host;
}

CallRights NetworkDatabase::LookupRowRights(const StationRowName& row) {
    // Bit 2 of the link's service flags must be set, else no rights.
    const PabxLink* link = host_.CurrentLink();
    // Without the exchange on line nobody has billing rights.
    if (!link || !link->ServiceFlags()[2]) return {};
    const QString rowHost = row.host.trimmed();
    const QString ramal = row.ramal.trimmed();
    if (rowHost.isEmpty() || ramal.isEmpty() || !OpenNetworkDatabase(false)) return {};
    bool found = false;
    CallRights shared{.billing = true, .every = true};
    try {
        // The names come from the network: bound, never pasted into the statement.
        SqliteStatement rows = DBNet.PrepareSql(
            QStringLiteral("SELECT BILHETE, PRIV FROM NetCfg WHERE HOST = :host AND RAMAL = :ramal"));
        rows.Bind(QStringLiteral(":host"), rowHost);
        rows.Bind(QStringLiteral(":ramal"), ramal);
        // Each matching row can only take rights away. Example: rows (1,1) and (1,0) give billing
        // true and every false; a single row (0,1) gives billing false and every false.
        while (rows.Step()) {
            found = true;
            shared.billing = shared.billing && rows.Int64(0) != 0;
            shared.every = shared.every && rows.Int64(1) != 0;
        }
    } catch (const EDatabaseError& error) {
        LogStationEvent(QStringLiteral("network database failures"),
                        QStringLiteral("the rights look-up failed: %1").arg(error.Message()));
        return {};
    }
    if (!found) return {};
    return {.billing = shared.billing, .every = shared.billing && shared.every};
}

// On an error the hosts read before it stay in the list.
QStringList NetworkDatabase::StationHosts() {
    QStringList hosts;
    if (!OpenNetworkDatabase(false)) return hosts;
    try {
        SqliteStatement rows = DBNet.PrepareSql(QStringLiteral("SELECT HOST FROM NetCfg"));
        while (rows.Step()) hosts << rows.Text(0);
    } catch (const EDatabaseError& error) {
        LogStationEvent(QStringLiteral("network database failures"),
                        QStringLiteral("the station hosts could not be read: %1").arg(error.Message()));
    }
    return hosts;
}

// ---- the rows of the station table window -----------------------------------------------------------

namespace {
// Writes all five fields for both append and edit, so an edit also resets AGENDA to false.
void WriteRow(TDaoTable& table, const StationRow& row) {
    table.FieldByName(QStringLiteral("RAMAL")).SetAsString(row.ramal);
    table.FieldByName(QStringLiteral("HOST")).SetAsString(row.host);
    table.FieldByName(QStringLiteral("BILHETE")).SetAsBoolean(row.bilhete);
    table.FieldByName(QStringLiteral("AGENDA")).SetAsBoolean(false);
    table.FieldByName(QStringLiteral("PRIV")).SetAsBoolean(row.priv);
}
} // namespace

// The query is closed while the table writes and reopened afterwards without repositioning. Errors
// reach the caller.
void NetworkDatabase::AppendStation(const StationRow& row) {
    CfgRedeQuery.Close();
    CfgRedeT.Open();
    CfgRedeT.Append();
    WriteRow(CfgRedeT, row);
    CfgRedeT.Post();
    CfgRedeQuery.Open();
}

void NetworkDatabase::UpdateStation(const QByteArray& rowIdentity, const StationRow& row) {
    CfgRedeQuery.Close();
    CfgRedeT.Open();
    // Refreshed first so the bookmark is looked up in the table's current rows. The query is then
    // reopened on the same row.
    CfgRedeT.Refresh();
    CfgRedeT.GotoBookmark(rowIdentity);
    CfgRedeT.Edit();
    WriteRow(CfgRedeT, row);
    CfgRedeT.Post();
    CfgRedeQuery.Open();
    CfgRedeQuery.GotoBookmark(rowIdentity);
}

// The query reopens without a bookmark, since the deleted row no longer exists.
void NetworkDatabase::DeleteStation(const QByteArray& rowIdentity) {
    CfgRedeQuery.Close();
    CfgRedeT.Open();
    CfgRedeT.Refresh();
    CfgRedeT.GotoBookmark(rowIdentity);
    CfgRedeT.Delete();
    CfgRedeQuery.Open();
}

} // namespace rudavi
