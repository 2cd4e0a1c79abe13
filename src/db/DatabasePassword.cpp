#include "db/DatabasePassword.h"

#include "db/EDatabaseError.h"

#include <mutex>
#include <sodium.h>

namespace rudavi {

namespace {
void InitSodium() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (sodium_init() < 0)
            throw EDatabaseError(QStringLiteral("The password library cannot be initialised"));
    });
}
} // namespace

QString HashDatabasePassword(const QString& password) {
    InitSodium();
    QByteArray utf8 = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    const int rc = crypto_pwhash_str(hash, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                                     crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
    sodium_memzero(utf8.data(), static_cast<size_t>(utf8.size()));
    if (rc != 0) throw EDatabaseError(QStringLiteral("Not enough memory to protect the database password"));
    return QString::fromLatin1(hash);
}

bool VerifyDatabasePassword(const QString& hash, const QString& password) {
    InitSodium();
    const QByteArray stored = hash.toLatin1();
    QByteArray utf8 = password.toUtf8();
    const bool ok = crypto_pwhash_str_verify(stored.constData(), utf8.constData(),
                                             static_cast<unsigned long long>(utf8.size())) == 0;
    sodium_memzero(utf8.data(), static_cast<size_t>(utf8.size()));
    return ok;
}

} // namespace rudavi
