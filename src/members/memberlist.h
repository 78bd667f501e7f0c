#pragma once
// The member file: the list's query and filter, the edit of one member and
// the deletion of a member with its history.

#include "platform/database/database.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace members {

/// The columns the quick filter offers, in the list's order.
QStringList memberFilterColumns();

/// Every member ordered by 起用日期, then 会员卡号 (storedOrder: as stored).
platform::BoundQuery allMembersQuery(bool storedOrder = false);
/// The quick filter: 会员卡号 equal to the text, any other column of the
/// fixed list containing it literally. An unknown column lists everyone.
platform::BoundQuery filteredMembersQuery(const QString& column, const QString& text);

/// The data set both member lists show: loading it in one window changes the
/// rows of the other.
class MemberListData : public QObject {
    Q_OBJECT
public:
    const platform::BoundQuery& query() const { return query_; }
    /// Loads a new query; every open list rereads.
    void load(const platform::BoundQuery& query);
    /// Rereads the current query.
    void reload();

signals:
    void changed();

private:
    platform::BoundQuery query_ = allMembersQuery();
};
MemberListData& memberListData();

/// The edit dialog's boxes.
struct MemberEdit {
    QString name;
    QString idNumber;
    QString phone;
    QString address;
    QString memberType;
    QString discount;
    QDate startDate;
};
/// Checks (empty discount, not a number, outside (0, 10]) and updates the
/// member's own columns in one transaction; balance, points, password and
/// referrer stay. Returns the refusal text, or nothing when saved. Throws on a
/// database error.
std::optional<QString> saveMemberEdit(platform::Database& db, const QString& card, const MemberEdit& edit);

/// Deletes the member row rowId with its history in one transaction: pays out
/// the balance read inside it (a 收款记录 row of kind "充值" with "删除："
/// before the card and the name) when it is not 0, frees the tags of its items
/// still in the shop by the tag rule, then deletes its 充值记录, its lost-card
/// rows (旧卡号), its card uses, goods sales and intake lines, and the member.
/// 流水记录 and earlier 收款记录 rows stay. Returns the amount paid out.
double deleteMember(platform::Database& db, qint64 rowId);

}  // namespace members
