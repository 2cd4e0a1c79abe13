/*
 * Reads and writes the [Base] login and the [CFG] remote-link keys through TIniFile. Each writer
 * groups its changes inside one Update call. Load fills missing keys from the member initialisers,
 * or with an empty text for the login and the caller's host.
 */
#include "settings/NetworkSettings.h"

#include "settings/IniDocument.h"

namespace rudavi {

namespace {
const QString kBase = QStringLiteral("Base");
const QString kCfg = QStringLiteral("CFG");
} // namespace

// The three values fill user, token and oldPwdScrambled in that order; a missing key reads as
// empty.
NetDatabaseLogin NetDatabaseLogin::Load(const TIniFile& file) {
    return {file.ReadString(kBase, QStringLiteral("user"), QString()),
            file.ReadString(kBase, QStringLiteral("token"), QString()),
            file.ReadString(kBase, QStringLiteral("pwd"), QString())};
}

void NetDatabaseLogin::Store(TIniFile& file) const {
    file.Update([this](IniDocument& doc) {
        doc.WriteString(kBase, QStringLiteral("user"), user);
        doc.WriteString(kBase, QStringLiteral("token"), token);
        // Deleting "pwd" in the same Update as the token's write means that after a Store the file
        // holds the token and no old password.
        doc.DeleteKey(kBase, QStringLiteral("pwd"));
    });
}

void NetDatabaseLogin::ForgetOldPassword(TIniFile& file) {
    if (file.ValueExists(kBase, QStringLiteral("pwd"))) file.DeleteKey(kBase, QStringLiteral("pwd"));
}

RemoteLinkSettings RemoteLinkSettings::Load(const TIniFile& file, const QString& hostDefault) {
    RemoteLinkSettings s;
    // Each default is read from the freshly built s before it is overwritten, so it is the
    // member's initialiser value; only HostInternet takes its default from the caller.
    s.IDInternet = file.ReadString(kCfg, QStringLiteral("IDInternet"), s.IDInternet);
    s.PortaInternetServidor =
        file.ReadString(kCfg, QStringLiteral("PortaInternetServidor"), s.PortaInternetServidor);
    s.PortaInternetCliente =
        file.ReadString(kCfg, QStringLiteral("PortaInternetCliente"), s.PortaInternetCliente);
    s.HostInternet = file.ReadString(kCfg, QStringLiteral("HostInternet"), hostDefault);
    s.SeqAjuda = file.ReadString(kCfg, QStringLiteral("SeqAjuda"), s.SeqAjuda);
    return s;
}

void RemoteLinkSettings::StoreLink(TIniFile& file, bool serverStation) const {
    file.Update([this, serverStation](IniDocument& doc) {
        doc.WriteString(kCfg, QStringLiteral("IDInternet"), IDInternet);
        if (serverStation)
            doc.WriteString(kCfg, QStringLiteral("PortaInternetServidor"), PortaInternetServidor);
        else
            doc.WriteString(kCfg, QStringLiteral("PortaInternetCliente"), PortaInternetCliente);
        doc.WriteString(kCfg, QStringLiteral("HostInternet"), HostInternet);
    });
}

} // namespace rudavi
