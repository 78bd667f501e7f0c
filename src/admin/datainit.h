#pragma once
// Data initialisation: the database back to the rows of a new installation.

#include <QStringList>

namespace admin {

/// The tables the default data empties before refilling them.
QStringList tablesEmptiedByDefaults();

/// Empties the business tables and writes the default rows, all in one
/// transaction on the application's connection: the same script the build
/// step runs for the shipped database, so both hold the same rows. The
/// counters of the refilled catalogue tables start again at 1. Throws
/// platform::DbError on failure, with nothing changed.
void initialiseData();

}  // namespace admin
