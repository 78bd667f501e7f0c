#pragma once
// The rows a grid shows, read again for a printed report on the preview's
// worker: what to read is taken on the window's thread (the grid's statement
// and its values, or the rows it holds), and the rows are read on the worker
// over a read-only connection of its own, saying how far it is and stopping
// soon once the preview no longer wants them.

#include "common/reportgrid.h"

#include <functional>
#include <memory>

namespace platform {
class PreviewProgress;
}

namespace common {

/// Reads the rows of an export's statement on a connection and hands take
/// the visible cells of each (null for a field the query lacks), in the
/// order shown, until take returns false.
void readSourceRows(platform::Database& db, const ReportGrid::ExportSource& source,
                    const std::function<bool(const QVariantList&)>& take);

class ShownRows {
public:
    /// What grid shows, taken on the window's thread once its read under way
    /// has ended. A file opened on a full disk opens on no other connection:
    /// its rows are read here, now (throws DbError when they cannot be).
    explicit ShownRows(const ReportGrid& grid);

    /// The rows shown when taken.
    qint64 count() const { return count_; }
    /// Hands take every row shown (its visible fields), in the order shown,
    /// telling progress the rows done of count() as it goes; on any thread.
    /// False with previewCancelledText() soon after progress is cancelled,
    /// false with why ("读取数据时出错…") when the rows cannot be read.
    bool read(const std::function<void(const platform::Row&)>& take, platform::PreviewProgress& progress,
              QString* error) const;

private:
    ReportGrid::ExportSource source_;
    qint64 count_ = 0;
    std::function<std::unique_ptr<platform::Database>()> open_;
};

}  // namespace common
