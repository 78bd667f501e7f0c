/*
 * Wraps one prepared SQLite statement and the rows it yields. A statement is prepared in the
 * constructor, gets its values through bind or bindAll, and is stepped by next or execute; row
 * then copies the current result row into a Row that no longer depends on the statement. To run
 * again with new values it must first be reset, as SQLite refuses to bind a statement that has
 * been stepped. SQLite failures while preparing, binding or stepping are thrown as DbError.
 */
#include "platform/database/database.h"

#include "platform/database/sqlitehandle.h"
#include "platform/helpers/numbers.h"

#include <QDate>

#include <sqlcipher/sqlite3.h>

#include <cstring>

namespace platform {

using detail::errorText;
using detail::fileMoved;

// ---- Row -------------------------------------------------------------------

Row::Row(std::shared_ptr<const QStringList> columns, QVector<QVariant> values)
    : columns_(std::move(columns)), values_(std::move(values))
{
}

const QStringList& Row::columns() const
{
    // Static, so the reference handed out for a row without columns stays valid.
    static const QStringList none;
    return columns_ ? *columns_ : none;
}

// Names compare exactly, letter case included; when two columns share a name, the first is found.
int Row::indexOf(const QString& column) const
{
    if (!columns_)
        return -1;
    return columns_->indexOf(column);
}

bool Row::has(const QString& column) const { return indexOf(column) >= 0; }

// An unknown column throws, so a misspelt name isn't mistaken for a NULL. The typed readers below
// all come through here.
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
    // Text that isn't a number counts as 0, as NULL does.
    if (v.typeId() == QMetaType::QString)
        return parseNumber(v.toString()).value_or(0.0);
    return v.toDouble();
}

qint64 Row::integer(const QString& column) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return 0;
    // The cast cuts towards zero, so 2.9 gives 2; QVariant's own conversion would round it to 3.
    // As flag builds on this, 0.5 reads as false.
    if (v.typeId() == QMetaType::Double)
        return static_cast<qint64>(v.toDouble());
    return v.toLongLong();
}

bool Row::flag(const QString& column) const { return integer(column) != 0; }

// ---- Statement -------------------------------------------------------------

Statement::Statement(sqlite3* db, const QString& sql) : db_(db), sql_(sql)
{
    const QByteArray text = sql.toUtf8();
    // The message is read before any further SQLite call can replace it. The statement is
    // finalized here because the destructor doesn't run when a constructor throws.
    if (sqlite3_prepare_v2(db_, text.constData(), text.size(), &stmt_, nullptr) != SQLITE_OK) {
        const QString message = errorText(db_);
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw DbError(message);
    }
    // SQLite reports success but gives no statement for text that is empty or holds only comments.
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
            // The UTF-8 bytes are a temporary that ends with this line, so SQLITE_TRANSIENT is
            // needed to make SQLite take its own copy. This date form also sorts in date order as
            // plain text.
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
    // SQLite's count is the highest parameter number, so a ?1 used in several places needs one
    // value. Without this check a parameter left out would silently stay NULL.
    if (params.size() != sqlite3_bind_parameter_count(stmt_))
        throw DbError(QStringLiteral("statement expects %1 parameters, got %2: %3")
                          .arg(sqlite3_bind_parameter_count(stmt_))
                          .arg(params.size())
                          .arg(sql_));
    for (int i = 0; i < params.size(); ++i)
        bind(i + 1, params.at(i));
    return *this;
}

// The busy test limits the file check to the first step, so reading further rows doesn't repeat
// it. In an open transaction autocommit is off and the check is skipped here.
bool Statement::next()
{
    // A statement that writes on its own, with no transaction open, is a
    // save of its own: like a transaction, it first makes sure the file is
    // still the database's.
    if (!sqlite3_stmt_busy(stmt_) && sqlite3_get_autocommit(db_) && !sqlite3_stmt_readonly(stmt_) && fileMoved(db_))
        throw DbError(replacedFileText());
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
    // SQLite counts the rows of the latest INSERT, UPDATE or DELETE, so after another kind of
    // statement this number says nothing about it.
    return sqlite3_changes(db_);
}

void Statement::reset()
{
    // A reset alone keeps the bound values; clearing them makes each parameter NULL until it is
    // bound again. The code sqlite3_reset returns only repeats a failure that next has already
    // thrown.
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
    // Gives an empty but not null string, so an empty text stays distinct from a NULL column. It
    // also means that a fresh cache entry, whose bytes are empty, never matches below.
    if (size == 0) {
        static const QString empty = QStringLiteral("");
        return QVariant(empty);
    }
    if (size_t(index) >= lastText_.size())
        lastText_.resize(size_t(index) + 1);
    LastText& last = lastText_[size_t(index)];
    // Each column remembers its last text, so a run of equal values is decoded once and shares one
    // string: "A", "A", "B" decodes twice. Comparing sizes first keeps memcmp within both buffers.
    if (last.bytes.size() != size_t(size) || std::memcmp(last.bytes.data(), bytes, size_t(size)) != 0) {
        last.bytes.assign(bytes, size_t(size));
        last.text = QString::fromUtf8(bytes, size);
    }
    return QVariant(last.text);
}

Row Statement::row() const
{
    // The names are read once and shared by all rows of this statement.
    if (!columns_)
        columns_ = std::make_shared<const QStringList>(columnNames());
    const int count = columnCount();
    QVector<QVariant> values;
    values.reserve(count);
    for (int i = 0; i < count; ++i)
        values.append(columnValue(i));
    return Row(columns_, std::move(values));
}

}  // namespace platform
