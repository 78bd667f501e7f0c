// The grid's rows: a query read page by page as the view scrolls (by the
// order's key where it can be, by position otherwise), or rows held whole
// and sorted in memory; what each cell shows and how the titles mark the sort.

#include "common/reportgridmodel.h"

#include "common/longjob.h"
#include "platform/helpers/datetext.h"
#include "platform/helpers/numbers.h"

#include <algorithm>
#include <numeric>

namespace common {

namespace {

// Compares two texts by Unicode code point (UTF-16 order differs only for
// characters beyond the basic plane).
int compareCodePoints(const QString& a, const QString& b)
{
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a.at(i).unicode();
        char16_t y = b.at(i).unicode();
        if (x == y)
            continue;
        if (x >= 0xD800 && y >= 0xD800) {
            x = x >= 0xE000 ? char16_t(x - 0x800) : char16_t(x + 0x2000);
            y = y >= 0xE000 ? char16_t(y - 0x800) : char16_t(y + 0x2000);
        }
        return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Empty cells first, then numbers by value, then texts by code point.
int compareCells(const QVariant& a, const QVariant& b)
{
    const bool aEmpty = a.isNull() || (a.typeId() == QMetaType::QString && a.toString().isEmpty());
    const bool bEmpty = b.isNull() || (b.typeId() == QMetaType::QString && b.toString().isEmpty());
    if (aEmpty || bEmpty)
        return aEmpty == bEmpty ? 0 : (aEmpty ? -1 : 1);
    const bool aNum = platform::isNumberCell(a);
    const bool bNum = platform::isNumberCell(b);
    if (aNum && bNum) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (aNum != bNum)
        return aNum ? -1 : 1;
    return compareCodePoints(a.toString(), b.toString());
}

// Where the query's final ORDER BY starts (outside brackets and quotes, with
// no LIMIT after it and no parameter in it); -1 when there is none or the
// text is not plain enough to tell.
qsizetype finalOrderAt(const QString& sql)
{
    int depth = 0;
    QChar quote;
    qsizetype orderAt = -1;
    bool limitAfter = false;
    auto wordAt = [&](qsizetype i, const char* word) {
        const QLatin1String w(word);
        if (sql.mid(i, w.size()).compare(w, Qt::CaseInsensitive) != 0)
            return false;
        const auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
        return (i == 0 || !isWordChar(sql.at(i - 1))) && (i + w.size() >= sql.size() || !isWordChar(sql.at(i + w.size())));
    };
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            quote = c;
        } else if (c == QLatin1Char('[')) {
            quote = QLatin1Char(']');
        } else if (c == QLatin1Char('-') && i + 1 < sql.size() && sql.at(i + 1) == QLatin1Char('-')) {
            return -1;  // comments: leave the text alone
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (depth == 0 && wordAt(i, "ORDER")) {
            orderAt = i;
            limitAfter = false;
        } else if (depth == 0 && orderAt >= 0 && wordAt(i, "LIMIT")) {
            limitAfter = true;
        }
    }
    if (orderAt < 0 || limitAfter || !quote.isNull() || depth != 0 || sql.mid(orderAt).contains(QLatin1Char('?')))
        return -1;
    return orderAt;
}

// A row's values folded into a running hash, in order: the rows tied on the
// order's fields at a page's end, to check a later read finds them again.
size_t chainHash(size_t seed, const platform::Row& row)
{
    for (const QVariant& v : row.values())
        seed = qHashMulti(seed, v.typeId(), v.toString());
    return seed;
}

}  // namespace

// The fields of the query's final ORDER BY when it orders by plain fields of
// its result, each ascending: the order a page can be found by, from the last
// row before it. Empty for any other order (descending, expressions,
// collations, column numbers).
QStringList ascendingOrderFields(const QString& sql, const QStringList& resultFields)
{
    const qsizetype at = finalOrderAt(sql);
    if (at < 0)
        return {};
    QString clause = sql.mid(at + 5).trimmed();
    while (clause.endsWith(QLatin1Char(';')))
        clause = clause.chopped(1).trimmed();
    if (!clause.startsWith(QLatin1String("BY"), Qt::CaseInsensitive) || clause.contains(QLatin1Char('(')))
        return {};
    QStringList fields;
    for (QString term : clause.mid(2).split(QLatin1Char(','))) {
        term = term.trimmed();
        if (term.endsWith(QLatin1String(" ASC"), Qt::CaseInsensitive))
            term = term.chopped(4).trimmed();
        if (term.size() > 2 && ((term.startsWith(QLatin1Char('"')) && term.endsWith(QLatin1Char('"')))
                                || (term.startsWith(QLatin1Char('[')) && term.endsWith(QLatin1Char(']')))))
            term = term.mid(1, term.size() - 2);
        if (term.isEmpty() || term.contains(QLatin1Char(' ')) || term.contains(QLatin1Char('"')) || term.contains(QLatin1Char('.'))
            || resultFields.count(term) != 1)
            return {};
        fields << term;
    }
    return fields;
}

namespace {

// A time of day kept as text, shown in a time format; a text that is no
// time stays as it is.
QString shownTime(const QString& kept, const QString& format)
{
    const QTime time = platform::parseLongTime(kept);
    return time.isValid() ? time.toString(format) : kept;
}

// What a cell sorts by: a time of day by its time ("9:05:03" before
// "10:00:00"), every other cell by its value.
QVariant sortValue(const platform::Row& row, const QString& field, bool timeOfDay)
{
    const QVariant v = row.value(field);
    if (!timeOfDay)
        return v;
    const QTime time = platform::parseLongTime(v.toString());
    return time.isValid() ? QVariant(time.msecsSinceStartOfDay()) : v;
}

}  // namespace

// Orders positions of rows by keys, first key first (stable).
void sortOrder(const platform::Rows& rows, const QList<SortKey>& keys, QVector<int>& order, const QSet<QString>& timeFields)
{
    if (keys.isEmpty())
        return;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (const SortKey& k : keys) {
            const bool time = timeFields.contains(k.field);
            const int c = compareCells(sortValue(rows.at(a), k.field, time), sortValue(rows.at(b), k.field, time));
            if (c != 0)
                return k.order == Qt::AscendingOrder ? c < 0 : c > 0;
        }
        return false;
    });
}

QString withoutFinalOrder(const QString& sql)
{
    const qsizetype at = finalOrderAt(sql);
    return at < 0 ? sql : sql.left(at);
}

RowsModel::RowsModel(QObject* parent) : QAbstractTableModel(parent) { liveModels().insert(this); }

RowsModel::~RowsModel()
{
    liveModels().remove(this);
    aheadJob.reset();
    cancelSums();
    retireRead();
    dropPageRead();
    retired.clear();
}

int RowsModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return lazy ? lazyCount : int(order.size());
}

const platform::Row* RowsModel::rowAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    if (lazy) {
        const platform::Rows* page = pageOf(row / kPageRows);
        const int at = row % kPageRows;
        return page && at < page->size() ? &page->at(at) : nullptr;
    }
    return &rows.at(order.at(row));
}

QVariant RowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= columns.size())
        return {};
    if (role != Qt::DisplayRole && role != Qt::TextAlignmentRole && role != Qt::ForegroundRole)
        return {};
    const platform::Row* r = shownRowAt(index.row());
    if (!r)
        return {};
    const QString& field = columns.at(index.column()).field;
    switch (role) {
    case Qt::DisplayRole:
        if (!r->has(field))
            return QString();
        if (const QString& format = columns.at(index.column()).timeFormat; !format.isEmpty())
            return shownTime(r->text(field), format);
        return r->text(field);
    case Qt::TextAlignmentRole:
        if (const Qt::Alignment own = columns.at(index.column()).alignment; own != Qt::Alignment())
            return int(own);
        if (r->has(field) && platform::isNumberCell(r->value(field)))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        if (paint) {
            const QColor c = paint(*r);
            if (c.isValid())
                return c;
        }
        return {};
    default: return {};
    }
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role != Qt::DisplayRole)
        return {};
    QString title = columns.at(section).title;
    for (int k = 0; k < keys.size(); ++k) {
        if (keys.at(k).field != columns.at(section).field)
            continue;
        title += keys.at(k).order == Qt::AscendingOrder ? QStringLiteral(" ▲") : QStringLiteral(" ▼");
        if (keys.size() > 1)
            title += QString::number(k + 1);
    }
    return title;
}

void RowsModel::setColumns(const QList<GridColumn>& newColumns)
{
    beginResetModel();
    columns = newColumns;
    fixedColumns = true;
    endResetModel();
}

void RowsModel::autoColumns(const QStringList& fields)
{
    if (fixedColumns)
        return;
    columns.clear();
    for (const QString& f : fields)
        columns << GridColumn{f, f, 80, true};
}

void RowsModel::reset(platform::Rows newRows)
{
    retireRead();
    beginResetModel();
    dropQuery();
    rows = std::move(newRows);
    autoColumns(rows.isEmpty() ? QStringList() : rows.first().columns());
    order.resize(rows.size());
    std::iota(order.begin(), order.end(), 0);
    sortRows();
    endResetModel();
}

void RowsModel::startQuery(const QString& newSql, const platform::Params& newParams, const QStringList& sumFields)
{
    retireRead();
    readRows = {};
    readSql = newSql;
    readParams = newParams;
    readSumFields = sumFields;
    readKeys = keys;
    if (newSql.isEmpty()) {
        beginResetModel();
        clearShown();
        sumsFor = sumFields;
        endResetModel();
        if (readLanded)
            readLanded(true, QString());
        return;
    }
    startPhase(1);
}
void RowsModel::startRowsRead(const std::function<platform::Rows(platform::Database&)>& read)
{
    retireRead();
    readRows = read;
    readSql.clear();
    readParams.clear();
    readSumFields.clear();
    readKeys = keys;
    startPhase(1);
}

void RowsModel::setKeys(const QList<SortKey>& newKeys)
{
    if ((lazy || (reading() && !readSql.isEmpty())) && !newKeys.isEmpty()) {
        // Sorting orders every row: they are read all at once, in the
        // background, and sorted there; what is shown stays till then.
        keys = newKeys;
        emit headerDataChanged(Qt::Horizontal, 0, qMax(0, int(columns.size()) - 1));
        const QString again = reading() ? readSql : sql;
        const platform::Params againParams = reading() ? readParams : params;
        const QStringList againSums = reading() ? readSumFields : sumsFor;
        startQuery(again, againParams, againSums);
        return;
    }
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    QList<int> sources;
    for (const QModelIndex& i : before)
        sources << (i.row() < order.size() ? order.at(i.row()) : -1);
    keys = newKeys;
    order.resize(rows.size());
    std::iota(order.begin(), order.end(), 0);
    sortRows();
    // Keep the cursor on the same record.
    QVector<int> where(rows.size());
    for (int i = 0; i < order.size(); ++i)
        where[order.at(i)] = i;
    QModelIndexList after;
    for (int i = 0; i < before.size(); ++i)
        after << (sources.at(i) >= 0 ? index(where.at(sources.at(i)), before.at(i).column()) : QModelIndex());
    changePersistentIndexList(before, after);
    emit layoutChanged();
    emit headerDataChanged(Qt::Horizontal, 0, qMax(0, int(columns.size()) - 1));
}

void RowsModel::sortRows() { sortOrder(rows, keys, order, timeFields()); }

QSet<QString> RowsModel::timeFields() const
{
    QSet<QString> times;
    for (const GridColumn& column : columns) {
        if (!column.timeFormat.isEmpty())
            times.insert(column.field);
    }
    return times;
}

void RowsModel::scanRows(const std::function<bool(int, const platform::Row&)>& fn, const QStringList* onlyFields) const
{
    if (!lazy) {
        for (int i = 0; i < order.size(); ++i) {
            if (!fn(i, rows.at(order.at(i))))
                return;
        }
        return;
    }
    auto st = platform::db().prepare(scanSql(onlyFields));
    st->bindAll(params);
    for (int i = 0; st->next(); ++i) {
        if (!fn(i, st->row()))
            return;
    }
}

QString RowsModel::scanSql(const QStringList* onlyFields) const
{
    QStringList picked;
    if (onlyFields) {
        for (const QString& f : *onlyFields) {
            if (queryFields.contains(f) && !picked.contains(quoted(f)))
                picked << quoted(f);
        }
    }
    return picked.isEmpty() ? wrapped(QString())
                            : QStringLiteral("SELECT %1 FROM (\n%2\n)").arg(picked.join(QStringLiteral(", ")), innerSql());
}

void RowsModel::dropQuery()
{
    failed = false;
    cancelSums();
    pendingSums.clear();
    failedSums.clear();
    lazy = false;
    lazyCount = 0;
    pages.clear();
    used.clear();
    orderFields.clear();
    resume.clear();
    dropPageRead();
    querySums.clear();
    sumsFor.clear();
    queryFields.clear();
}

void RowsModel::clearShown()
{
    dropQuery();
    rows.clear();
    order.clear();
    sql.clear();
    params.clear();
    autoColumns({});
}

QString RowsModel::innerSql() const
{
    QString inner = sql.trimmed();
    while (inner.endsWith(QLatin1Char(';')))
        inner = inner.chopped(1).trimmed();
    return inner;
}

QString RowsModel::wrapped(const QString& tail) const { return QStringLiteral("SELECT * FROM (\n%1\n)%2").arg(innerSql(), tail); }

QString RowsModel::quoted(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

const platform::Rows* RowsModel::pageOf(int page) const
{
    auto it = pages.find(page);
    if (it == pages.end() && LongJobRunning()) {
        // The connection belongs to the long job: nothing is read now.
        static const platform::Rows none;
        return &none;
    }
    if (it == pages.end()) {
        platform::Rows read;
        try {
            if (!readAfterKey(page, &read))
                read = platform::db().select(
                    wrapped(QStringLiteral(" LIMIT %1 OFFSET %2").arg(kPageRows).arg(qint64(page) * kPageRows)), params);
            noteResumePoint(page, read);
        } catch (const platform::DbError&) {
            // Shown as empty cells; the next refresh reads again.
        }
        return &keepPage(page, std::move(read));
    }
    used.removeOne(page);
    used.append(page);
    return &it.value();
}

const platform::Rows& RowsModel::keepPage(int page, platform::Rows read) const
{
    // Keep the pages used last; the one just read and the one used before
    // it stay, so two rows held at once remain valid.
    used.removeOne(page);
    while (used.size() >= kKeptPages)
        pages.remove(used.takeFirst());
    used.append(page);
    return pages.insert(page, std::move(read)).value();
}

const platform::Row* RowsModel::shownRowAt(int row) const
{
    if (!lazy || row < 0 || row >= rowCount())
        return rowAt(row);
    const int page = row / kPageRows;
    // A page next to one read goes on from where that one ended, at once;
    // any other would be counted out from the start of the result.
    if (!pages.contains(page) && page > 0 && (orderFields.isEmpty() || !resume.contains(page - 1)) && !LongJobRunning()) {
        startPageRead(page);
        return nullptr;
    }
    return rowAt(row);
}

QVariantList RowsModel::orderKey(const platform::Row& row) const
{
    QVariantList key;
    for (const QString& f : orderFields)
        key << row.value(f);
    return key;
}

/// Records where the rows after a page just read begin, when that can be told.
void RowsModel::noteResumePoint(int page, const platform::Rows& read) const
{
    if (orderFields.isEmpty() || read.isEmpty())
        return;
    ResumePoint point;
    point.key = orderKey(read.last());
    for (const QVariant& v : point.key) {
        if (v.isNull())
            return;  // a null sorts apart from every value compared
    }
    qsizetype first = read.size();
    while (first > 0 && orderKey(read.at(first - 1)) == point.key)
        --first;
    if (first == 0 && page > 0) {
        // The whole page is tied: the run may have begun before it.
        const auto before = resume.constFind(page - 1);
        if (before == resume.constEnd())
            return;
        if (before->key == point.key) {
            point.ties = before->ties;
            point.tieHash = before->tieHash;
        }
    }
    for (qsizetype i = first; i < read.size(); ++i)
        point.tieHash = chainHash(point.tieHash, read.at(i));
    point.ties += read.size() - first;
    resume.insert(page, point);
}

/// Reads the page after one whose end is known, by the order's fields,
/// so that reading on to the end stays linear. False when the page before
/// is not known or the rows tied at its end are not found again in the
/// same order (then the page is read by its position, as is a page
/// jumped to).
bool RowsModel::readAfterKey(int page, platform::Rows* read) const
{
    if (orderFields.isEmpty() || page == 0)
        return false;
    const auto from = resume.constFind(page - 1);
    if (from == resume.constEnd())
        return false;
    const ResumePoint& point = from.value();
    // Rows tied past what an offset would skip: no gain.
    if (point.ties >= qint64(page) * kPageRows)
        return false;
    QStringList left;
    QStringList right;
    platform::Params all = params;
    for (int i = 0; i < orderFields.size(); ++i) {
        left << quoted(orderFields.at(i));
        right << QStringLiteral("?");
        all << point.key.at(i);
    }
    const QString where = QStringLiteral(" WHERE (%1) >= (%2) LIMIT %3")
                              .arg(left.join(QStringLiteral(", ")), right.join(QStringLiteral(", ")))
                              .arg(point.ties + kPageRows);
    auto st = platform::db().prepare(wrapped(where));
    st->bindAll(all);
    size_t hash = 0;
    qint64 at = 0;
    platform::Rows rows;
    while (st->next()) {
        if (at < point.ties) {
            hash = chainHash(hash, st->row());
        } else {
            rows << st->row();
        }
        ++at;
    }
    if (at < point.ties || hash != point.tieHash)
        return false;
    *read = std::move(rows);
    return true;
}

}  // namespace common
