#include "platform/helpers/config.h"

namespace platform {

namespace {
// The key the shipped database is made with (15 characters).
constexpr char kShippedDatabasePassword[] = "Lx7#qWash2026Dm";
}

QString databasePassword()
{
    const QByteArray fromEnv = qgetenv("LAUNDRY_DB_PASSWORD");
    if (!fromEnv.isEmpty())
        return QString::fromUtf8(fromEnv);
    return QString::fromLatin1(kShippedDatabasePassword);
}

}  // namespace platform
