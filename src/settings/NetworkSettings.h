// NetworkSettings: the keys of "ini/rudavi.ini" that the console network owns besides the station's
// own settings: the login of the network-station database (section [Base]) and the remote-link keys
// of [CFG]. The values are read and written as stored. No password of the network database is ever
// written: a login is remembered by a token that the database issued (see TDaoDatabase). QtCore only;
// user-interface thread.
#pragma once

#include "settings/TIniFile.h"

#include <QString>

namespace rudavi {

struct NetDatabaseLogin {
    QString user;  // [Base] "user", plain
    QString token; // [Base] "token": the remembered login, 64 hexadecimal digits
    // [Base] "pwd": the scrambled password an older installation kept (three decimal digits per
    // character). Read once to turn it into a token; never written.
    QString oldPwdScrambled;

    static NetDatabaseLogin Load(const TIniFile& file);
    // "user" and "token" as one rewrite, which also removes an old "pwd".
    void Store(TIniFile& file) const;
    // Removes an old "pwd" (whether or not it still opened the database).
    static void ForgetOldPassword(TIniFile& file);
};

struct RemoteLinkSettings {
    QString IDInternet = QStringLiteral("Rudavi");          // [CFG] "IDInternet"
    QString PortaInternetServidor = QStringLiteral("5500"); // [CFG] "PortaInternetServidor"
    QString PortaInternetCliente = QStringLiteral("5501");  // [CFG] "PortaInternetCliente"
    QString HostInternet;                                   // [CFG] "HostInternet"
    // [CFG] "SeqAjuda": the keys that, typed in the remote-link window, show its help button.
    QString SeqAjuda = QStringLiteral("MEND-US");

    // hostDefault: the remote service's host, which the remote-link window proposes.
    static RemoteLinkSettings Load(const TIniFile& file, const QString& hostDefault = QString());
    // What the remote-link window writes when it connects, in one rewrite: "IDInternet", the port of
    // this station's role ("PortaInternetServidor" on a server station, else "PortaInternetCliente"),
    // then "HostInternet". The other role's port is left alone.
    void StoreLink(TIniFile& file, bool serverStation) const;
};

} // namespace rudavi
