// The database password of a file: only an Argon2id hash of it (libsodium's crypto_pwhash_str, salted and
// self-describing) is kept in the file; the password itself is never stored anywhere.
#pragma once

#include <QString>

namespace rudavi {

QString HashDatabasePassword(const QString& password);
bool VerifyDatabasePassword(const QString& hash, const QString& password);

} // namespace rudavi
