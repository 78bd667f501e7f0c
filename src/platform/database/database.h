#pragma once
// The one owner of the SQLCipher handle. Only the user-interface thread calls it.
// A second, read-only connection (readOnlyOpener) belongs to the thread that opened it.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

/// Any failure of the database; what() is SQLite's own message (UTF-8).
/// The message an operator sees for an SQLite error: a Chinese sentence for
/// the common causes (disk full, read-only folder, busy, damaged file) with
/// SQLite's own text after it; other errors keep SQLite's text.
QString chineseErrorText(int code, const QString& sqliteText);

/// What a save is told when the database file it would write is no longer
/// the one at the database's path (another running copy of the program
/// restored a backup over it): nothing was written, start the program again.
QString replacedFileText();

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

/// One result row with access by column name.
class Row {
public:
    Row() = default;
    Row(std::shared_ptr<const QStringList> columns, QVector<QVariant> values);

    QVariant value(const QString& column) const;
    QVariant value(int index) const { return values_.value(index); }
    /// Text of a column; NULL reads as empty text, numbers in general format.
    QString text(const QString& column) const;
    double number(const QString& column) const;
    qint64 integer(const QString& column) const;
    bool flag(const QString& column) const;
    bool has(const QString& column) const;
    int size() const { return values_.size(); }
    const QStringList& columns() const;
    const QVector<QVariant>& values() const { return values_; }

private:
    int indexOf(const QString& column) const;
    std::shared_ptr<const QStringList> columns_;
    QVector<QVariant> values_;
};

using Rows = QVector<Row>;
using Params = QVariantList;

/// A prepared statement. Values are only ever bound, never pasted into SQL.
class Statement {
public:
    Statement(sqlite3* db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    /// Bind by 1-based position.
    Statement& bind(int position, const QVariant& value);
    Statement& bindAll(const Params& params);
    /// Step once; true while a row is available.
    bool next();
    /// Run to completion; returns the number of rows changed.
    int execute();
    void reset();

    Row row() const;
    int columnCount() const;
    QStringList columnNames() const;

private:
    QVariant columnValue(int index) const;
    QVariant textValue(int index, const char* bytes, int size) const;
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    QString sql_;
    mutable std::shared_ptr<const QStringList> columns_;
    // The last text read from each column, as bytes and as text: a list
    // repeats the same names, dates and flags row after row, and a repeat
    // shares the text already made instead of decoding it again.
    struct LastText {
        std::string bytes;
        QString text;
    };
    mutable std::vector<LastText> lastText_;
};

class Database {
public:
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    /// Opens an existing database file with its key. Never creates a file.
    /// Throws DbError when the file is missing, the key is wrong or a table
    /// of the shop schema is missing. The file is switched to the write-ahead
    /// log (kept in the file), so readers on other connections and the
    /// writer never wait for each other.
    static std::unique_ptr<Database> open(const QString& path, const QString& key);
    /// Creates a new, empty encrypted file (build step and tests only).
    static std::unique_ptr<Database> create(const QString& path, const QString& key);

    QString path() const { return path_; }

    std::unique_ptr<Statement> prepare(const QString& sql);
    /// Runs one statement with bound parameters; returns rows changed.
    int exec(const QString& sql, const Params& params = {});
    /// Runs a script of several statements without parameters (schema files).
    void execScript(const QString& sql);
    Rows select(const QString& sql, const Params& params = {});
    /// First row, or an empty row when there is none.
    Row selectOne(const QString& sql, const Params& params = {});
    /// First column of the first row; null when there is no row.
    QVariant scalar(const QString& sql, const Params& params = {});
    qint64 lastInsertRowId() const;

    /// Runs work between begin and commit; on any exception rolls back and
    /// rethrows. A nested call runs in a savepoint of the outer transaction:
    /// its failure undoes only its own part, and the outer commit decides.
    /// Refused with replacedFileText() when the file was replaced since it
    /// was opened, as is a statement that writes on its own.
    void runInTransaction(const std::function<void()>& work);
    /// True when the file at this connection's path is no longer the one it
    /// opened (replaced by a rename, or removed).
    bool fileReplaced() const;
    bool inTransaction() const { return depth_ > 0; }
    /// True when no transaction is open on the connection, whoever began it.
    bool autocommit() const;

    /// Writes a consistent copy of the whole database, encrypted with the
    /// same key, to target, checked before it replaces the target: the log
    /// is written back into the file first, and the copy is one file in the
    /// rollback-journal format. Refused while a transaction is open, and
    /// when a read elsewhere keeps the log from being written back. The copy
    /// is made through a DurableWriter that clears what killed backups (of
    /// any name with target's suffix) left in that folder.
    void backupTo(const QString& target) const;
    /// Runs the integrity check; true when the file is sound.
    bool integrityOk();
    /// The quicker check of every page and row, without cross-checking the
    /// indexes; enough to trust a copy just written.
    bool quickCheckOk();

    QStringList tableNames();

    /// The table names the shop schema must hold.
    static const QStringList& shopTables();

    /// Cipher page size of every file this program writes, set on each
    /// connection before the first read (the sqlcipher command line needs
    /// `PRAGMA cipher_page_size = 4096;` right after `PRAGMA key`).
    static constexpr int kCipherPageSize = 4096;
    /// The library's former default; files written with it still open.
    static constexpr int kLegacyCipherPageSize = 1024;
    /// The cipher page size this connection reads and writes.
    int cipherPageSize();

    /// True when a file in write-ahead mode could not make its log's index
    /// (database.db-shm) beside it, so it was opened with the index in this
    /// connection's memory and the file kept to this connection: it reads as
    /// usual, a save fails with the disk's reason while there is no room,
    /// and no other connection can open the file meanwhile.
    bool logIndexInMemory() const { return logIndexInMemory_; }
    /// True when the reason was a full disk.
    bool openedOnFullDisk() const { return openedOnFullDisk_; }

    /// How to open a second, read-only connection to this file, with the same
    /// key and cipher page size, for a long read on another thread. Ask for it
    /// on this connection's thread; the function it returns may run on any
    /// thread and throws DbError as open does. The connection it opens keeps a
    /// small page cache (it is meant for one pass over the rows).
    std::function<std::unique_ptr<Database>()> readOnlyOpener();
    /// Makes the statement running on this connection stop soon with an
    /// "interrupted" error. Callable from any thread while the connection is
    /// open. On a connection from readOnlyOpener every later statement stops
    /// too (the connection is given up); on others, with no statement
    /// running, it does nothing.
    void interrupt();

    /// Lets go of every page the connection keeps in its cache (pages in
    /// use stay); they are read again as needed.
    void releaseMemory();
    /// The bytes the connection's page cache holds now.
    qint64 cacheBytes() const;

    /// Calls observer with the text of each statement as it starts to run on
    /// this connection, parameters as written, not their values (tests watch
    /// which statements a function runs). An empty function stops it.
    void setStatementObserver(std::function<void(const QString& sql)> observer);

private:
    struct OpenNotes {
        bool logIndexInMemory = false;
        bool diskFull = false;
    };
    Database(sqlite3* db, QString path, QString key);
    static sqlite3* openHandle(const QString& path, const QString& key, bool create, OpenNotes* notes);
    static sqlite3* openHandle(const QString& path, const QString& key, bool create, int pageSize, bool readOnly = false,
                               OpenNotes* notes = nullptr);
    void refuseWhenReplaced() const;
    sqlite3* db_;
    QString path_;
    QString key_;
    int depth_ = 0;
    bool logIndexInMemory_ = false;
    bool openedOnFullDisk_ = false;
    std::atomic<bool> interrupted_{false};
    std::function<void(const QString& sql)> observer_;
};

/// A larger page cache on a connection for one piece of long work over the
/// whole history (a purge, the check of a file to restore): the pages it
/// visits again stay decrypted in memory. The cache grows only as pages are
/// read, and goes back to its former size when this ends. It is kept well
/// under what a counter PC of 4 GiB can spare: the program stays under
/// 300 MiB resident during long work.
class LongWorkCache {
public:
    static constexpr int kKiB = 160 * 1024;  ///< 160 MiB
    explicit LongWorkCache(Database& db, int kib = kKiB);
    ~LongWorkCache();
    LongWorkCache(const LongWorkCache&) = delete;
    LongWorkCache& operator=(const LongWorkCache&) = delete;

private:
    Database& db_;
    qint64 before_;
};

/// For one long write over the whole history (the history purge, data
/// initialisation), made before its transaction begins: the copies of the
/// pages it changes, which its statements and savepoints keep to undo
/// themselves, go to a temporary file instead of the connection's memory
/// (PRAGMA temp_store = FILE; SQLite writes them encrypted, as in the
/// database file). Otherwise half the history's pages would stay in memory
/// until the commit. A write transaction keeps the place its journals go from
/// its beginning, so this changes nothing for a transaction already open. The
/// former place is put back when this ends: the counter's own statements keep
/// their temporary data (sorts too) in memory, never on disk unencrypted.
class LongWriteJournals {
public:
    explicit LongWriteJournals(Database& db);
    ~LongWriteJournals();
    LongWriteJournals(const LongWriteJournals&) = delete;
    LongWriteJournals& operator=(const LongWriteJournals&) = delete;

private:
    Database& db_;
    int before_;
};

/// The application's one connection (the data module sets it).
/// A statement with its bound values, as a window hands it to a grid.
struct BoundQuery {
    QString sql;
    Params params;
};

Database& db();
bool hasDb();
void setDb(std::unique_ptr<Database> database);
std::unique_ptr<Database> takeDb();

}  // namespace platform
