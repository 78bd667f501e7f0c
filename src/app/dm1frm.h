#pragma once
// The data module: opens the one connection to the shop database.

#include <QObject>
#include <QString>

namespace app {

class TDM1 : public QObject {
    Q_OBJECT
public:
    explicit TDM1(QObject* parent = nullptr);
    /// Opens database/database.db under the program folder with the
    /// installation's password and makes it the application's connection.
    /// False (and no file created) when it cannot be opened. A file that
    /// opens on a full disk only because its log's index was kept in memory
    /// opens, and the operator is told the disk is full (diskFullText).
    bool connectDatabase();
    /// What the operator is told when the database opened on a full disk.
    static QString diskFullText();
    /// Creates the indexes of the schema that the open file lacks (a file
    /// made before them, or by an older program), drops those the schema
    /// retired, and makes the kept table of the lines' name and phone pairs
    /// with its triggers, as long work with a progress dialog. A failure is
    /// shown; the file stays as it was and the program runs on with it.
    void addMissingIndexes();
    /// Makes the planner's statistics, as long work, of a file whose lines
    /// have none (or have grown or shrunk tenfold since): once per file and
    /// change of size. A failure is not shown; the statements take their
    /// indexes without them.
    void refreshStatistics();
    void closeDatabase();
};

}  // namespace app
