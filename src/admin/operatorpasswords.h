#pragma once
// Operator passwords are kept as salted hashes (libsodium). ASCII letters are
// folded before hashing, so a login ignores the case of A-Z as it always has.

#include <QString>

namespace admin {

/// Hash to store in 操作员.密码; an empty password is stored as empty text.
QString hashOperatorPassword(const QString& password);
/// True when typed matches the stored value. An empty stored value matches
/// only an empty entry.
bool verifyOperatorPassword(const QString& stored, const QString& typed);

}  // namespace admin
