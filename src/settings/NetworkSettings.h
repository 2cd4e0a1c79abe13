// NetworkSettings: the keys of "ini/rudavi.ini" that the console network owns besides the station's
// own settings: the login of the network-station database (section [Base]) and the remote-link keys
// of [CFG]. The values are read and written as stored; the password key holds the scrambled form that
// the network code produces and reads. QtCore only; user-interface thread.
#pragma once

#include "settings/TIniFile.h"

#include <QString>

namespace rudavi {

struct NetDatabaseLogin {
    QString user;         // [Base] "user", plain
    QString pwdScrambled; // [Base] "pwd", three decimal digits per character

    static NetDatabaseLogin Load(const TIniFile& file);
    // "user" then "pwd", as one rewrite.
    void Store(TIniFile& file) const;
    // "pwd" alone (a password change keeps the user).
    static void StorePassword(TIniFile& file, const QString& pwdScrambled);
};

struct RemoteLinkSettings {
    QString IDInternet = QStringLiteral("Rudavi");          // [CFG] "IDInternet"
    QString PortaInternetServidor = QStringLiteral("5500"); // [CFG] "PortaInternetServidor"
    QString PortaInternetCliente = QStringLiteral("5501");  // [CFG] "PortaInternetCliente"
    QString HostInternet;                                   // [CFG] "HostInternet"

    // hostDefault: the remote service's host, which the remote-link window proposes.
    static RemoteLinkSettings Load(const TIniFile& file, const QString& hostDefault = QString());
};

} // namespace rudavi
