#include "platform/database.h"

#include "platform/durablefile.h"
#include "platform/numbers.h"

#include <QFile>
#include <QFileInfo>

#include <sqlcipher/sqlite3.h>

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

namespace {

QString errorText(sqlite3* db)
{
    if (!db)
        return QStringLiteral("database not open");
    return chineseErrorText(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
}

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

// ---- Row -------------------------------------------------------------------

Row::Row(std::shared_ptr<const QStringList> columns, QVector<QVariant> values)
    : columns_(std::move(columns)), values_(std::move(values))
{
}

const QStringList& Row::columns() const
{
    static const QStringList none;
    return columns_ ? *columns_ : none;
}

int Row::indexOf(const QString& column) const
{
    if (!columns_)
        return -1;
    return columns_->indexOf(column);
}

bool Row::has(const QString& column) const { return indexOf(column) >= 0; }

QVariant Row::value(const QString& column) const
{
    const int i = indexOf(column);
    if (i < 0)
        throw DbError(QStringLiteral("no column named %1").arg(column));
    return values_.at(i);
}

QString Row::text(const QString& column) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double)
        return formatNumber(v.toDouble());
    return v.toString();
}

double Row::number(const QString& column) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return 0.0;
    if (v.typeId() == QMetaType::QString)
        return parseNumber(v.toString()).value_or(0.0);
    return v.toDouble();
}

qint64 Row::integer(const QString& column) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::Double)
        return static_cast<qint64>(v.toDouble());
    return v.toLongLong();
}

bool Row::flag(const QString& column) const { return integer(column) != 0; }

// ---- Statement -------------------------------------------------------------

Statement::Statement(sqlite3* db, const QString& sql) : db_(db), sql_(sql)
{
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db_, text.constData(), text.size(), &stmt_, nullptr) != SQLITE_OK) {
        const QString message = errorText(db_);
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw DbError(message);
    }
    if (!stmt_)
        throw DbError(QStringLiteral("empty statement"));
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::bind(int position, const QVariant& value)
{
    int rc = SQLITE_OK;
    if (value.isNull() || !value.isValid()) {
        rc = sqlite3_bind_null(stmt_, position);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(stmt_, position, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
            rc = sqlite3_bind_int64(stmt_, position, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt_, position, value.toDouble());
            break;
        case QMetaType::QDate:
            rc = sqlite3_bind_text(stmt_, position, value.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8().constData(), -1,
                                   SQLITE_TRANSIENT);
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = value.toByteArray();
            rc = sqlite3_bind_blob(stmt_, position, b.constData(), b.size(), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray t = value.toString().toUtf8();
            rc = sqlite3_bind_text(stmt_, position, t.constData(), t.size(), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        throw DbError(errorText(db_));
    return *this;
}

Statement& Statement::bindAll(const Params& params)
{
    if (params.size() != sqlite3_bind_parameter_count(stmt_))
        throw DbError(QStringLiteral("statement expects %1 parameters, got %2: %3")
                          .arg(sqlite3_bind_parameter_count(stmt_))
                          .arg(params.size())
                          .arg(sql_));
    for (int i = 0; i < params.size(); ++i)
        bind(i + 1, params.at(i));
    return *this;
}

bool Statement::next()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw DbError(errorText(db_));
}

int Statement::execute()
{
    while (next()) {
    }
    return sqlite3_changes(db_);
}

void Statement::reset()
{
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }

QStringList Statement::columnNames() const
{
    QStringList names;
    for (int i = 0; i < columnCount(); ++i)
        names << QString::fromUtf8(sqlite3_column_name(stmt_, i));
    return names;
}

QVariant Statement::columnValue(int index) const
{
    // The column's value fetched once, its type and content read from it.
    sqlite3_value* value = sqlite3_column_value(stmt_, index);
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qint64>(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(value));
    case SQLITE_TEXT:
        return textValue(index, reinterpret_cast<const char*>(sqlite3_value_text(value)), sqlite3_value_bytes(value));
    case SQLITE_BLOB: {
        const void* blob = sqlite3_value_blob(value);
        return QVariant(QByteArray(static_cast<const char*>(blob), sqlite3_value_bytes(value)));
    }
    default:
        return QVariant();
    }
}

QVariant Statement::textValue(int index, const char* bytes, int size) const
{
    if (size == 0) {
        static const QString empty = QStringLiteral("");
        return QVariant(empty);
    }
    if (size_t(index) >= lastText_.size())
        lastText_.resize(size_t(index) + 1);
    LastText& last = lastText_[size_t(index)];
    if (last.bytes.size() != size_t(size) || std::memcmp(last.bytes.data(), bytes, size_t(size)) != 0) {
        last.bytes.assign(bytes, size_t(size));
        last.text = QString::fromUtf8(bytes, size);
    }
    return QVariant(last.text);
}

Row Statement::row() const
{
    if (!columns_)
        columns_ = std::make_shared<const QStringList>(columnNames());
    const int count = columnCount();
    QVector<QVariant> values;
    values.reserve(count);
    for (int i = 0; i < count; ++i)
        values.append(columnValue(i));
    return Row(columns_, std::move(values));
}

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

sqlite3* Database::openHandle(const QString& path, const QString& key, bool create)
{
    try {
        return openHandle(path, key, create, kCipherPageSize);
    } catch (const DbError&) {
        if (create)
            throw;
        // A file written before the shop moved to 4 KiB pages (an old backup
        // being restored) still opens with the library's former 1 KiB pages.
        try {
            return openHandle(path, key, false, kLegacyCipherPageSize);
        } catch (const DbError&) {
        }
        throw;
    }
}

sqlite3* Database::openHandle(const QString& path, const QString& key, bool create, int pageSize, bool readOnly)
{
    sqlite3* handle = nullptr;
    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = errorText(handle);
        sqlite3_close_v2(handle);
        throw DbError(message);
    }
    try {
        applyKey(handle, key, pageSize);
        // Set before the first read: a save committing meanwhile makes it wait, not fail.
        sqlite3_busy_timeout(handle, 3000);
        // The first read proves the key: a wrong one reads as "file is not a database".
        char* err = nullptr;
        if (const int rc = sqlite3_exec(handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &err);
            rc != SQLITE_OK) {
            const QString message = chineseErrorText(rc, QString::fromUtf8(err ? err : "unreadable database"));
            sqlite3_free(err);
            throw DbError(message);
        }
        sqlite3_exec(handle, "PRAGMA foreign_keys=OFF", nullptr, nullptr, nullptr);
        // Every page read is decrypted: a 64 MiB page cache keeps the working
        // set of a few years of tickets and their indexes in memory.
        sqlite3_exec(handle, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
        sqlite3_exec(handle, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
        if (!readOnly && !create)
            useWriteAheadLog(handle);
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
    std::unique_ptr<Database> database(new Database(openHandle(path, key, false), path, key));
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
    return std::unique_ptr<Database>(new Database(openHandle(path, key, true), path, key));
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
        work();
        execScript(QStringLiteral("COMMIT"));
        depth_ = 0;
    } catch (...) {
        depth_ = 0;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void Database::backupTo(const QString& target) const
{
    // Copy into a temporary file next to the target, check it, then rename it
    // over the target so a failed copy never leaves a torn file behind.
    // Once the log is written back into the file and a read holds it so, the
    // file on disk is complete and a byte copy is consistent (and far quicker
    // than re-encrypting every page). In the middle of a save it would not be.
    if (!sqlite3_get_autocommit(db_) || depth_ != 0)
        throw DbError(QStringLiteral("正在保存数据，请稍后再备份！"));
    const QString temp = target + QStringLiteral(".part");
    const auto removeTemp = [&temp] {
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            QFile::remove(temp + QLatin1String(suffix));
    };
    removeTemp();
    QString why;
    bool copied = false;
    {
        if (journalMode(db_) == QLatin1String("wal"))
            checkpointIntoFile(db_);
        const ReadHold hold(db_);
        copied = copyFileToDisk(path_, temp, &why);
    }
    if (!copied) {
        removeTemp();
        throw DbError(QStringLiteral("备份文件写入失败：%1").arg(why));
    }
    // Check the copy opens with the key before it replaces the target. The
    // copy goes back to the rollback journal: a backup is one file that opens
    // on its own from any medium, a read-only one too (a file in write-ahead
    // mode needs to make its log files beside it to be read).
    try {
        auto check = Database::open(temp, key_);
        check->execScript(QStringLiteral("PRAGMA journal_mode=DELETE"));
        if (!check->quickCheckOk())
            throw DbError(QStringLiteral("backup copy failed the integrity check"));
    } catch (const DbError&) {
        removeTemp();
        throw;
    }
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(temp + QLatin1String(suffix));
    // rename() replaces the target in one step: an older copy of the same
    // name stays intact until the new one is complete and checked.
    if (!renameDurably(temp, target, &why)) {
        QFile::remove(temp);
        throw DbError(QStringLiteral("备份文件写入失败：%1").arg(why));
    }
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

int Database::cipherPageSize() { return scalar(QStringLiteral("PRAGMA cipher_page_size")).toInt(); }

std::function<std::unique_ptr<Database>()> Database::readOnlyOpener()
{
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
