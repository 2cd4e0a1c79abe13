// The database password of a file: only an Argon2id hash of it (libsodium's crypto_pwhash_str, salted and
// self-describing) is kept in the file; the password itself is never stored anywhere.
#pragma once

#include <QString>

namespace rudavi {

QString HashDatabasePassword(const QString& password);
bool VerifyDatabasePassword(const QString& hash, const QString& password);

// A remembered login: 32 random bytes as 64 lower-case hexadecimal digits. The program that logged in
// keeps it instead of the password; the database keeps only its Argon2id hash (HashDatabasePassword),
// and accepts it in place of the password on connect until the password changes.
QString NewLoginToken();
// The shape of a token (64 hexadecimal digits); a password typed in the login window is at most 12
// characters, so the two are never taken for each other.
bool LooksLikeLoginToken(const QString& text);

} // namespace rudavi
