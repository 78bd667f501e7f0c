/*
 * Turns the typed boxes of a batch into checked tag texts, inserts them into the pool, and renames
 * single tags. planTagBatch does the checking and writes nothing, so a dialog can call it first to
 * show the problem; insertTagBatch plans again from the same input and throws if that fails. The
 * table itself is reached through common::TagOccupancy, inside a transaction for the writes.
 */
#include "orders/catalogue/tagpool.h"

#include "common/tagoccupancy.h"
#include "platform/database/database.h"

#include <QRegularExpression>

#include <limits>

namespace orders {

namespace {

// Held as qint64 so that a sum going past the 32-bit limit can be compared without wrapping.
constexpr qint64 kLargest = std::numeric_limits<qint32>::max();

/// A whole number of at most kLargest; leading zeros allowed.
std::optional<qint64> wholeNumber(const QString& text, bool allowMinus)
{
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    static const QRegularExpression signedDigits(QStringLiteral("^-?\\d+$"));
    if (!(allowMinus ? signedDigits : digits).match(text).hasMatch())
        return std::nullopt;
    const bool negative = text.startsWith(QLatin1Char('-'));
    QString magnitude = text.mid(negative ? 1 : 0);
    // Zeros are stripped so that the length test below sees significant digits only; with 10 or
    // fewer, the conversion cannot overflow qint64. The last digit is kept, so "0000" reads as 0.
    while (magnitude.size() > 1 && magnitude.startsWith(QLatin1Char('0')))
        magnitude.remove(0, 1);
    if (magnitude.size() > 10)
        return std::nullopt;
    const qint64 value = magnitude.toLongLong();
    // The negative side reaches one further: -2147483648 passes and -2147483649 does not.
    if (value > kLargest + (negative ? 1 : 0))
        return std::nullopt;
    return negative ? -value : value;
}

}  // namespace

QString TagBatch::tag(qint64 i) const
{
    // Only the number goes through arg(), so a "%1" typed in the prefix or suffix stays as it is.
    // The width is a minimum: start 98 with width 4 gives 0098, 0099, 0100, and with width 2 gives
    // 98, 99, 100.
    return prefix + QStringLiteral("%1").arg(start + i, width, 10, QLatin1Char('0')) + suffix;
}

QStringList TagBatch::tags() const
{
    QStringList out;
    for (qint64 i = 0; i < count; ++i)
        out << tag(i);
    return out;
}

std::optional<TagBatch> planTagBatch(const TagBatchInput& input, QString* error)
{
    const QString startText = input.start.trimmed();
    const auto start = wholeNumber(startText, false);
    if (!start) {
        if (error)
            *error = QStringLiteral("起始牌号必须是0到2147483647之间的整数！");
        return std::nullopt;
    }
    const auto count = wholeNumber(input.count.trimmed(), true);
    if (!count) {
        if (error)
            *error = QStringLiteral("新增牌号数量必须是整数！");
        return std::nullopt;
    }
    // The last running number is start + count - 1, so a start of 2147483647 passes with count 1
    // and is refused with count 2.
    if (*count > 0 && *start + *count - 1 > kLargest) {
        if (error)
            *error = QStringLiteral("最后一个牌号超过2147483647！请减少新增牌号数量！");
        return std::nullopt;
    }
    if (error)
        error->clear();
    TagBatch batch;
    batch.prefix = input.prefix.trimmed();
    batch.suffix = input.suffix.trimmed();
    batch.start = *start;
    batch.count = std::max<qint64>(0, *count);
    // The width is the start box's length, leading zeros included.
    batch.width = static_cast<int>(startText.size());
    return batch;
}

int insertTagBatch(platform::Database& db, const TagBatchInput& input)
{
    QString error;
    const auto batch = planTagBatch(input, &error);
    if (!batch)
        throw platform::DbError(error);
    db.runInTransaction([&] {
        for (qint64 i = 0; i < batch->count; ++i)
            common::TagOccupancy::addFree(db, batch->tag(i));
    });
    return static_cast<int>(batch->count);
}

TagRename renameTag(platform::Database& db, const QString& oldTag, const QString& newTag)
{
    const QString to = newTag.trimmed();
    if (to.isEmpty() || to == oldTag.trimmed())
        return TagRename::Unchanged;
    // Tags compare without regard to letter case: "a1" for "A1" only
    // changes how the same tag is written.
    const bool caseOnly = to.compare(oldTag.trimmed(), Qt::CaseInsensitive) == 0;
    // A case-only change skips the pool check, which would otherwise find the tag itself and
    // refuse the rename.
    if (!caseOnly && common::TagOccupancy::inPool(db, to))
        return TagRename::Exists;
    db.runInTransaction([&] { common::TagOccupancy::rename(db, oldTag, to); });
    return TagRename::Done;
}

}  // namespace orders
