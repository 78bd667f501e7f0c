#include "app/dm1frm.h"

#include "platform/config.h"
#include "platform/database.h"
#include "platform/paths.h"

namespace app {

TDM1::TDM1(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("DM1")); }

bool TDM1::connectDatabase()
{
    closeDatabase();
    try {
        platform::setDb(platform::Database::open(platform::databasePath(), platform::databasePassword()));
        return true;
    } catch (const platform::DbError&) {
        return false;
    }
}

void TDM1::closeDatabase() { platform::setDb(nullptr); }

}  // namespace app
