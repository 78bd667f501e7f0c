#pragma once
// The points ledger 流水记录 as the points history lists it, and the
// administrator's deletion of one row, which takes its points back. No
// widgets here.

#include "common/period.h"
#include "platform/database/database.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace reports {

/// The columns the history's search box may name, in the order offered.
const QStringList& pointsSearchColumns();

struct PointsFilter {
    /// A column of pointsSearchColumns() and the text it must contain
    /// ("%" and "_" match themselves); nothing: every row.
    std::optional<QString> column;
    QString text;
    common::Period period = common::Period::everyDay();
};

/// The history's query. Throws DbError for a column the box does not offer:
/// no statement names it.
platform::BoundQuery pointsHistoryQuery(const PointsFilter& filter);

/// The message refusing the deletion of a row written by an intake, a goods
/// sale, a goods return or a cancellation (reason compared without blanks
/// at its ends); empty when the row may be deleted.
QString pointsDeletionRefusal(const QString& reason);

/// What a deletion did.
struct PointsRowDeletion {
    bool deleted = false;        ///< the row was still there and is gone
    bool memberChanged = false;  ///< false when its card is no longer a member
};

/// Deletes ledger row rowid and takes its 增减积分 off the member's 积分 (a
/// negative row gives them back), both or neither. A row whose card is no
/// longer a member goes without changing anyone. Throws (nothing written)
/// for a protected row or a card held by more than one member.
PointsRowDeletion DeletePointsRow(platform::Database& db, qint64 rowid);

}  // namespace reports
