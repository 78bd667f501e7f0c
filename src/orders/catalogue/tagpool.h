#pragma once
// What the tag window and the batch-add dialog do to the pool, without widgets.

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {
class Database;
}

namespace orders {

/// The boxes of the batch-add dialog, as typed.
struct TagBatchInput {
    QString prefix;
    QString start;
    QString count;
    QString suffix;
};

/// A checked batch: prefix + the running number padded with zeros to the
/// width of the start box + suffix, count times (none for 0 or below).
struct TagBatch {
    QString prefix;
    QString suffix;
    qint64 start = 0;
    qint64 count = 0;
    int width = 1;

    /// The i-th tag (0-based).
    QString tag(qint64 i) const;
    QStringList tags() const;
};

/// Checks the start and count; on a value that is not a whole number in the
/// signed 32-bit range (the last running number included) returns nothing
/// and sets error.
std::optional<TagBatch> planTagBatch(const TagBatchInput& input, QString* error);

/// Inserts the tags of a batch, each free, in one transaction. Throws on a
/// bad start or count (nothing inserted).
int insertTagBatch(platform::Database& db, const TagBatchInput& input);

/// Outcome of a rename.
enum class TagRename { Done, Unchanged, Exists };

/// Renames oldTag to the trimmed newTag in one transaction: untaken items
/// follow, taken items keep the old text. Refuses a text already in the pool.
TagRename renameTag(platform::Database& db, const QString& oldTag, const QString& newTag);

}  // namespace orders
