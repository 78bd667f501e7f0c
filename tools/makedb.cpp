// Build step: makes the shipped, encrypted shop database from the SQL files.
// Usage: makedb <target.db>

#include "platform/database/database.h"
#include "platform/database/schema.h"
#include "platform/helpers/config.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

// Replaces the target file with a new database, running the schema script and then the defaults in
// one transaction. An exception removes the unfinished file and gives exit code 1, so a failed
// build leaves no partial database; a wrong argument count gives 2.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: makedb <target.db>\n");
        return 2;
    }
    const QString target = QString::fromLocal8Bit(argv[1]);
    // Starts from nothing, so tables from an earlier run can't clash with the schema.
    QFile::remove(target);
    try {
        auto database = platform::Database::create(target, platform::databasePassword());
        database->runInTransaction([&] {
            database->execScript(platform::schemaSql());
            database->execScript(platform::defaultsSql());
        });
    } catch (const std::exception& e) {
        QFile::remove(target);
        std::fprintf(stderr, "makedb: %s\n", e.what());
        return 1;
    }
    return 0;
}
