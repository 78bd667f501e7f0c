#include "platform/database/database.h"

#include "platform/database/sqlitehandle.h"
#include "platform/files/durablefile.h"

#include <QFile>
#include <QFileInfo>

#include <sqlcipher/sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

QString chineseErrorText(int code, const QString& sqliteText)
{
    QString cause;
    switch (code & 0xFF) {
    case SQLITE_FULL:
        cause = QStringLiteral("磁盘空间已满，数据无法保存，请清理磁盘后再试。");
        break;
    case SQLITE_READONLY:
        cause = QStringLiteral("数据库文件或它所在的文件夹是只读的，数据无法保存，请检查文件夹的写入权限。");
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        cause = QStringLiteral("数据库正忙，请稍后再试。");
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        cause = QStringLiteral("数据库文件已损坏或无法识别，请用备份恢复数据。");
        break;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        cause = QStringLiteral("无法读写数据库文件，请检查磁盘和文件夹。");
        break;
    default:
        return sqliteText;
    }
    return sqliteText.isEmpty() ? cause : QStringLiteral("%1（%2）").arg(cause, sqliteText);
}

QString replacedFileText()
{
    return QStringLiteral("数据库文件已被更换（可能另一个正在运行的本软件刚恢复了数据），这次的数据没有保存。"
                          "请退出本软件，再重新运行！");
}

namespace detail {

// True when the file a connection opened is no longer the one at its path:
// a backup restored by another running copy of the program was renamed over
// it, or it was removed. With the write-ahead log SQLite would go on saving
// into the replaced file's log, and the saves would be lost.
bool fileMoved(sqlite3* handle)
{
    int moved = 0;
    return sqlite3_file_control(handle, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

QString errorText(sqlite3* db)
{
    if (!db)
        return QStringLiteral("database not open");
    return chineseErrorText(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
}

}  // namespace detail

namespace {

using detail::errorText;
using detail::fileMoved;

std::unique_ptr<Database>& appDb()
{
    static std::unique_ptr<Database> instance;
    return instance;
}

void applyKey(sqlite3* handle, const QString& key, int pageSize)
{
    const QByteArray k = key.toUtf8();
    if (sqlite3_key(handle, k.constData(), k.size()) != SQLITE_OK)
        throw DbError(errorText(handle));
    // The page size is part of the file format: it must be set on every
    // connection after the key and before anything is read.
    const QByteArray pragma = QByteArray("PRAGMA cipher_page_size = ") + QByteArray::number(pageSize);
    if (sqlite3_exec(handle, pragma.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw DbError(errorText(handle));
}

// Readers and the writer never wait for each other: with a write-ahead log a
// long read (a report's sums on its own connection) keeps its snapshot while
// a save at the counter commits beside it. The mode is kept in the file, so a
// file still in the rollback-journal format (the shipped file, one of an
// older version, a restored backup) switches on its first opening. A new
// file is left in that format: the shipped file, like a backup, is one file
// on its own. A file that cannot switch (its folder is read-only) stays as
// it is.
void useWriteAheadLog(sqlite3* handle)
{
    sqlite3_exec(handle, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    // A log that one large piece of work made long shrinks back once it is
    // emptied, instead of keeping its size until the program ends.
    sqlite3_exec(handle, "PRAGMA journal_size_limit=67108864", nullptr, nullptr, nullptr);
}

// The journal mode of the main database ("wal", "delete", "memory", ...).
QString journalMode(sqlite3* handle)
{
    sqlite3_stmt* st = nullptr;
    QString mode;
    if (sqlite3_prepare_v2(handle, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        mode = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).toLower();
    sqlite3_finalize(st);
    return mode;
}

// Writes every committed page from the log into the file itself, so the
// file alone holds every save. A read in progress elsewhere (a report's sums)
// does not stand in the way as long as it reads the latest saves; one that
// still reads an older state is waited for as long as the busy timeout, then
// this throws.
void checkpointIntoFile(sqlite3* handle)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(handle, "PRAGMA wal_checkpoint(FULL)", -1, &st, nullptr) != SQLITE_OK)
        throw DbError(errorText(handle));
    const int rc = sqlite3_step(st);
    const bool busy = rc == SQLITE_ROW && sqlite3_column_int(st, 0) != 0;
    const bool incomplete = rc == SQLITE_ROW && sqlite3_column_int(st, 1) != sqlite3_column_int(st, 2);
    const QString failure = rc == SQLITE_ROW ? QString() : errorText(handle);
    sqlite3_finalize(st);
    if (!failure.isEmpty())
        throw DbError(failure);
    if (busy || incomplete)
        throw DbError(chineseErrorText(SQLITE_BUSY, QString()));
}

// A read transaction held on a connection while its file is copied byte for
// byte: begun with the whole log written back, it reads the file alone, and
// no checkpoint may write into the file until it ends; with a rollback
// journal no save can.
class ReadHold {
public:
    explicit ReadHold(sqlite3* handle) : handle_(handle)
    {
        if (sqlite3_exec(handle_, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
            const QString message = errorText(handle_);
            end();
            throw DbError(message);
        }
    }
    ~ReadHold() { end(); }
    ReadHold(const ReadHold&) = delete;
    ReadHold& operator=(const ReadHold&) = delete;

private:
    void end()
    {
        if (!sqlite3_get_autocommit(handle_))
            sqlite3_exec(handle_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3* handle_;
};

}  // namespace

DbError::DbError(const QString& message) : std::runtime_error(message.toUtf8().toStdString()) {}

// ---- Database --------------------------------------------------------------

const QStringList& Database::shopTables()
{
    static const QStringList tables = {
        QStringLiteral("收衣明细"), QStringLiteral("收衣单"),     QStringLiteral("会员信息"),
        QStringLiteral("会员类型"), QStringLiteral("会员参数"),   QStringLiteral("充值记录"),
        QStringLiteral("收款记录"), QStringLiteral("会员刷卡记录"), QStringLiteral("流水记录"),
        QStringLiteral("挂失记录"), QStringLiteral("操作员"),     QStringLiteral("业务员"),
        QStringLiteral("服务项目"), QStringLiteral("服装类型"),   QStringLiteral("服装颜色"),
        QStringLiteral("品牌"),     QStringLiteral("瑕疵"),       QStringLiteral("附件"),
        QStringLiteral("鞋牌"),     QStringLiteral("商品管理"),   QStringLiteral("商品入库记录"),
        QStringLiteral("商品销售记录"), QStringLiteral("日常支出记录"), QStringLiteral("小票"),
        QStringLiteral("短信设置"), QStringLiteral("价格"),       QStringLiteral("店铺信息"),
    };
    return tables;
}

Database::Database(sqlite3* db, QString path, QString key) : db_(db), path_(std::move(path)), key_(std::move(key)) {}

Database::~Database() { sqlite3_close_v2(db_); }

sqlite3* Database::openHandle(const QString& path, const QString& key, bool create, OpenNotes* notes)
{
    try {
        return openHandle(path, key, create, kCipherPageSize, false, notes);
    } catch (const DbError&) {
        if (create)
            throw;
        // A file written before the shop moved to 4 KiB pages (an old backup
        // being restored) still opens with the library's former 1 KiB pages.
        try {
            return openHandle(path, key, false, kLegacyCipherPageSize, false, notes);
        } catch (const DbError&) {
        }
        throw;
    }
}

namespace {

// How the first read of a file failed.
struct FirstRead {
    int code = SQLITE_OK;  ///< extended result code
    int systemError = 0;   ///< errno of the failing system call
};

// Reads the file once; throws DbError, with how the read failed in why.
void readOnce(sqlite3* handle, FirstRead* why)
{
    char* err = nullptr;
    if (const int rc = sqlite3_exec(handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &err); rc != SQLITE_OK) {
        why->code = sqlite3_extended_errcode(handle);
        why->systemError = sqlite3_system_errno(handle);
        const QString message = chineseErrorText(rc, QString::fromUtf8(err ? err : "unreadable database"));
        sqlite3_free(err);
        throw DbError(message);
    }
}

// Opens path with the key and reads it once: a wrong key reads as "file is
// not a database". exclusive: the connection keeps the file to itself, and a
// file in write-ahead mode keeps its log's index in memory instead of in the
// -shm file beside it. Throws DbError, with how the read failed in why.
sqlite3* openKeyed(const QString& path, const QString& key, int flags, int pageSize, bool exclusive, FirstRead* why)
{
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, flags, nullptr) != SQLITE_OK) {
        const QString message = errorText(handle);
        sqlite3_close_v2(handle);
        throw DbError(message);
    }
    try {
        applyKey(handle, key, pageSize);
        // Set before the first read: a save committing meanwhile makes it wait, not fail.
        sqlite3_busy_timeout(handle, 3000);
        if (exclusive)
            sqlite3_exec(handle, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
        readOnce(handle, why);
    } catch (...) {
        sqlite3_close_v2(handle);
        throw;
    }
    return handle;
}

// A first read that failed because the log (-wal) or its index (-shm) could
// not be made or grown beside the file, not because of the file itself.
bool logFilesNotMade(const FirstRead& read)
{
    switch (read.code & 0xFF) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
        return true;
    default:
        return false;
    }
}

bool noRoomOnDisk(const FirstRead& read)
{
    return (read.code & 0xFF) == SQLITE_FULL || read.systemError == ENOSPC || read.systemError == EDQUOT;
}

}  // namespace

sqlite3* Database::openHandle(const QString& path, const QString& key, bool create, int pageSize, bool readOnly,
                              OpenNotes* notes)
{
    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    const bool logged = !readOnly && !create;
    FirstRead first;
    sqlite3* handle = nullptr;
    try {
        handle = openKeyed(path, key, flags, pageSize, false, &first);
        if (logged) {
            // A file that has just switched from the rollback journal makes
            // its log and the log's index on the next read: read it again.
            useWriteAheadLog(handle);
            try {
                readOnce(handle, &first);
            } catch (...) {
                sqlite3_close_v2(handle);
                handle = nullptr;
                throw;
            }
        }
    } catch (const DbError&) {
        // A file in write-ahead mode makes its log's index (-shm, 32 KiB)
        // beside it on its first read. On a full disk it cannot, and the file
        // would not open at all, also one that only just switched (a rollback
        // journal needs less room). With the index in memory and the file kept
        // to this connection it reads as before: the counter can look things
        // up and back up to another disk, and a save says the disk is full.
        if (!logged || !logFilesNotMade(first))
            throw;
        FirstRead again;
        try {
            handle = openKeyed(path, key, flags, pageSize, true, &again);
            useWriteAheadLog(handle);
        } catch (const DbError&) {
        }
        if (!handle)
            throw;
        if (notes) {
            notes->logIndexInMemory = true;
            notes->diskFull = noRoomOnDisk(first);
        }
    }
    try {
        sqlite3_exec(handle, "PRAGMA foreign_keys=OFF", nullptr, nullptr, nullptr);
        // Every page read is decrypted: a 64 MiB page cache keeps the working
        // set of a few years of tickets and their indexes in memory.
        sqlite3_exec(handle, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
        sqlite3_exec(handle, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
    } catch (...) {
        sqlite3_close_v2(handle);
        throw;
    }
    return handle;
}

std::unique_ptr<Database> Database::open(const QString& path, const QString& key)
{
    if (!QFileInfo(path).isFile())
        throw DbError(QStringLiteral("database file not found: %1").arg(path));
    OpenNotes notes;
    std::unique_ptr<Database> database(new Database(openHandle(path, key, false, &notes), path, key));
    database->logIndexInMemory_ = notes.logIndexInMemory;
    database->openedOnFullDisk_ = notes.diskFull;
    const QStringList present = database->tableNames();
    for (const QString& table : shopTables()) {
        if (!present.contains(table))
            throw DbError(QStringLiteral("missing table %1").arg(table));
    }
    return database;
}

std::unique_ptr<Database> Database::create(const QString& path, const QString& key)
{
    if (QFileInfo::exists(path))
        throw DbError(QStringLiteral("file already exists: %1").arg(path));
    return std::unique_ptr<Database>(new Database(openHandle(path, key, true, nullptr), path, key));
}

std::unique_ptr<Statement> Database::prepare(const QString& sql) { return std::make_unique<Statement>(db_, sql); }

int Database::exec(const QString& sql, const Params& params)
{
    Statement st(db_, sql);
    st.bindAll(params);
    return st.execute();
}

void Database::execScript(const QString& sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString message = chineseErrorText(sqlite3_extended_errcode(db_), QString::fromUtf8(err ? err : "script failed"));
        sqlite3_free(err);
        throw DbError(message);
    }
}

Rows Database::select(const QString& sql, const Params& params)
{
    Statement st(db_, sql);
    st.bindAll(params);
    Rows rows;
    while (st.next())
        rows << st.row();
    return rows;
}

Row Database::selectOne(const QString& sql, const Params& params)
{
    Statement st(db_, sql);
    st.bindAll(params);
    if (st.next())
        return st.row();
    return Row();
}

QVariant Database::scalar(const QString& sql, const Params& params)
{
    Statement st(db_, sql);
    st.bindAll(params);
    if (st.next())
        return st.row().value(0);
    return QVariant();
}

qint64 Database::lastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }

void Database::runInTransaction(const std::function<void()>& work)
{
    if (depth_ > 0) {
        // Nested: a savepoint inside the outer transaction. A failure rolls back
        // only this part, so a caller that catches it and goes on never commits
        // half of it; the outer commit or rollback decides the rest.
        const QString name = QStringLiteral("nested%1").arg(depth_);
        execScript(QStringLiteral("SAVEPOINT ") + name);
        ++depth_;
        try {
            work();
        } catch (...) {
            --depth_;
            const QByteArray undo = QStringLiteral("ROLLBACK TO %1; RELEASE %1").arg(name).toUtf8();
            sqlite3_exec(db_, undo.constData(), nullptr, nullptr, nullptr);
            throw;
        }
        --depth_;
        execScript(QStringLiteral("RELEASE ") + name);
        return;
    }
    execScript(QStringLiteral("BEGIN IMMEDIATE"));
    depth_ = 1;
    try {
        refuseWhenReplaced();
        work();
        refuseWhenReplaced();
        execScript(QStringLiteral("COMMIT"));
        depth_ = 0;
    } catch (...) {
        depth_ = 0;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

bool Database::fileReplaced() const { return fileMoved(db_); }

bool Database::autocommit() const { return sqlite3_get_autocommit(db_) != 0; }

void Database::refuseWhenReplaced() const
{
    if (fileReplaced())
        throw DbError(replacedFileText());
}

void Database::backupTo(const QString& target) const
{
    // Copy into a hidden temporary file next to the target, check it, then
    // rename it over the target so a failed copy never leaves a torn file
    // behind. What a killed backup left in that folder, of any backup's name,
    // goes first; the writer removes its own copy when the backup fails.
    // Once the log is written back into the file and a read holds it so, the
    // file on disk is complete and a byte copy is consistent (and far quicker
    // than re-encrypting every page). In the middle of a save it would not be.
    if (!sqlite3_get_autocommit(db_) || depth_ != 0)
        throw DbError(QStringLiteral("正在保存数据，请稍后再备份！"));
    DurableWriter copy(target, Leftovers::SameSuffix);
    QString why;
    if (!copy.open(&why))
        throw DbError(QStringLiteral("备份文件写入失败：%1").arg(why));
    const QString temp = copy.partPath();
    bool copied = false;
    {
        if (journalMode(db_) == QLatin1String("wal"))
            checkpointIntoFile(db_);
        const ReadHold hold(db_);
        copied = copy.copyFrom(path_, &why);
    }
    if (!copied)
        throw DbError(QStringLiteral("备份文件写入失败：%1").arg(why));
    // Check the copy opens with the key before it replaces the target. The
    // copy goes back to the rollback journal: a backup is one file that opens
    // on its own from any medium, a read-only one too (a file in write-ahead
    // mode needs to make its log files beside it to be read).
    {
        auto check = Database::open(temp, key_);
        check->execScript(QStringLiteral("PRAGMA journal_mode=DELETE"));
        if (!check->quickCheckOk())
            throw DbError(QStringLiteral("backup copy failed the integrity check"));
    }
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(temp + QLatin1String(suffix));
    // rename() replaces the target in one step: an older copy of the same
    // name stays intact until the new one is complete and checked.
    if (!copy.commit(&why))
        throw DbError(QStringLiteral("备份文件写入失败：%1").arg(why));
    // Journals left beside the replaced copy were its own, never the new one's.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(target + QLatin1String(suffix));
}

LongWorkCache::LongWorkCache(Database& db, int kib)
    : db_(db), before_(db.scalar(QStringLiteral("PRAGMA cache_size")).toLongLong())
{
    db_.execScript(QStringLiteral("PRAGMA cache_size = -%1").arg(kib));
}

LongWorkCache::~LongWorkCache()
{
    try {
        db_.execScript(QStringLiteral("PRAGMA cache_size = %1").arg(before_));
    } catch (const DbError&) {
        // The larger cache stays until the connection closes.
    }
}

LongWriteJournals::LongWriteJournals(Database& db)
    : db_(db), before_(db.scalar(QStringLiteral("PRAGMA temp_store")).toInt())
{
    db_.execScript(QStringLiteral("PRAGMA temp_store = FILE"));
}

LongWriteJournals::~LongWriteJournals()
{
    try {
        db_.execScript(QStringLiteral("PRAGMA temp_store = %1").arg(before_));
    } catch (const DbError&) {
        // The temporary files stay until the connection closes.
    }
}

bool Database::integrityOk()
{
    try {
        return scalar(QStringLiteral("PRAGMA integrity_check")).toString() == QLatin1String("ok");
    } catch (const DbError&) {
        return false;
    }
}

bool Database::quickCheckOk()
{
    try {
        return scalar(QStringLiteral("PRAGMA quick_check")).toString() == QLatin1String("ok");
    } catch (const DbError&) {
        return false;
    }
}

void Database::setStatementObserver(std::function<void(const QString& sql)> observer)
{
    observer_ = std::move(observer);
    if (!observer_) {
        sqlite3_trace_v2(db_, 0, nullptr, nullptr);
        return;
    }
    const auto started = [](unsigned, void* context, void*, void* text) -> int {
        // A trigger's statements are reported as a comment naming it.
        const char* sql = static_cast<const char*>(text);
        if (sql && std::strncmp(sql, "--", 2) != 0)
            static_cast<Database*>(context)->observer_(QString::fromUtf8(sql));
        return 0;
    };
    sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, started, this);
}

void Database::releaseMemory() { sqlite3_db_release_memory(db_); }

qint64 Database::cacheBytes() const
{
    int current = 0;
    int highest = 0;
    sqlite3_db_status(db_, SQLITE_DBSTATUS_CACHE_USED, &current, &highest, 0);
    return current;
}

int Database::cipherPageSize() { return scalar(QStringLiteral("PRAGMA cipher_page_size")).toInt(); }

std::function<std::unique_ptr<Database>()> Database::readOnlyOpener()
{
    // A file kept to this connection (its log's index in memory) opens on no
    // other: say so at once instead of waiting for it.
    if (logIndexInMemory_) {
        return [] () -> std::unique_ptr<Database> {
            throw DbError(QStringLiteral("磁盘空间不足，数据库现在只能由本软件的主窗口读取，请清理磁盘后重新运行本软件。"));
        };
    }
    // The page size this connection settled on (a former file has 1 KiB pages).
    const int pageSize = cipherPageSize();
    return [path = path_, key = key_, pageSize]() {
        std::unique_ptr<Database> reader(new Database(openHandle(path, key, false, pageSize, true), path, key));
        // One pass over the rows gains nothing from a large cache; keep it small.
        reader->execScript(QStringLiteral("PRAGMA cache_size=-4096"));
        // An interrupt that comes before a statement starts would be lost:
        // the statements of this connection also look at the flag as they run.
        sqlite3_progress_handler(
            reader->db_, 1000, [](void* self) { return static_cast<Database*>(self)->interrupted_.load() ? 1 : 0; }, reader.get());
        return reader;
    };
}

void Database::interrupt()
{
    interrupted_ = true;
    sqlite3_interrupt(db_);
}

QStringList Database::tableNames()
{
    QStringList names;
    for (const Row& r : select(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name")))
        names << r.text(QStringLiteral("name"));
    return names;
}

// ---- The application's connection ------------------------------------------

Database& db()
{
    if (!appDb())
        throw DbError(QStringLiteral("database not open"));
    return *appDb();
}

bool hasDb() { return static_cast<bool>(appDb()); }

void setDb(std::unique_ptr<Database> database) { appDb() = std::move(database); }

std::unique_ptr<Database> takeDb() { return std::move(appDb()); }

}  // namespace platform
