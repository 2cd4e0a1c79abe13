/*
 * Hashes and checks database passwords with libsodium's crypto_pwhash_str at its interactive
 * limits, and makes random hexadecimal login tokens. Every entry point first runs InitSodium, so
 * the library is set up once before any call into it. The UTF-8 copy of a password and the raw
 * token bytes are wiped with sodium_memzero as soon as they have been used.
 */
#include "db/DatabasePassword.h"

#include "db/EDatabaseError.h"

#include <mutex>
#include <sodium.h>

namespace rudavi {

namespace {
void InitSodium() {
    static std::once_flag once;
    // If sodium_init fails, the exception leaves the once_flag unset, so the next call tries
    // again.
    std::call_once(once, [] {
        if (sodium_init() < 0)
            throw EDatabaseError(QStringLiteral("The password library cannot be initialised"));
    });
}
} // namespace

QString HashDatabasePassword(const QString& password) {
    InitSodium();
    QByteArray utf8 = password.toUtf8();
    // The result is a NUL-terminated ASCII string that carries the algorithm, its limits, the salt
    // and the hash, so fromLatin1 keeps it exactly.
    char hash[crypto_pwhash_STRBYTES];
    const int rc = crypto_pwhash_str(hash, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                                     crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
    // The password is wiped before rc is checked, so it is cleared on the failing path too.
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

QString NewLoginToken() {
    InitSodium();
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    // 65 bytes: 64 hexadecimal digits and the NUL that sodium_bin2hex writes.
    char hex[2 * sizeof bytes + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    sodium_memzero(bytes, sizeof bytes);
    const QString token = QString::fromLatin1(hex);
    sodium_memzero(hex, sizeof hex);
    return token;
}

bool LooksLikeLoginToken(const QString& text) {
    // Upper-case digits are accepted as well as the lower-case ones NewLoginToken makes.
    if (text.size() != 64) return false;
    for (const QChar c : text)
        if (!(c >= u'0' && c <= u'9') && !(c >= u'a' && c <= u'f') && !(c >= u'A' && c <= u'F')) return false;
    return true;
}

} // namespace rudavi
