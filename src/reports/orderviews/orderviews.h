#pragma once
// The statements of the order views (业务一览, 顾客撤单历史记录,
// 顾客收/付件消费记录查询) and the correction of a line still in the shop.
// The windows hand the statements to their grids, which read them lazily.

#include "common/period.h"
#include "platform/database/database.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace reports {

/// The distinct values of a column of 收衣明细, ascending (empty texts
/// included, nulls left out). Reads one index entry per value, not the lines.
QStringList distinctLineValues(platform::Database& db, const QString& column);

// --- 业务一览 -------------------------------------------------------------

/// The payment state of the overview's first two lists.
enum class PaymentState { All, Unpaid, Paid };

/// The conditions of the overview; "显示全部" is the default (no period, no
/// payment state, no item name).
struct OverviewFilter {
    common::Period period = common::Period::everyDay();
    PaymentState payment = PaymentState::All;
    std::optional<QString> itemName;
};

/// 收件: lines still in the shop, by intake date.
platform::BoundQuery overviewInShopQuery(const OverviewFilter& filter);
/// 付件: lines handed over and not cancelled, by pickup date.
platform::BoundQuery overviewHandedOverQuery(const OverviewFilter& filter);
/// 新卡充值 (newCard) or 旧卡充值: recharges by day.
platform::BoundQuery overviewRechargeQuery(bool newCard, const common::Period& period);
/// 商品销售: goods sale lines by day.
platform::BoundQuery overviewGoodsSaleQuery(const common::Period& period);

// --- 修改/完善收件信息 -----------------------------------------------------

/// The six texts of a line that the correction writes (trimmed on writing).
struct LineCorrection {
    QString colour;     ///< 服装颜色
    QString brand;      ///< 品牌
    QString accessory;  ///< 附件
    QString defects;    ///< 备注
    QString name;       ///< 顾客姓名
    QString phone;      ///< 联系电话
};

/// Told when the line left the shop (handed over or cancelled) since it was listed.
extern const QString kLineLeftShop;

/// Writes the six texts into the line with this id while it is still in the
/// shop. False (nothing written) when it is not: handed over, cancelled or gone.
bool correctInShopLine(platform::Database& db, qint64 id, const LineCorrection& correction);

// --- 顾客撤单历史记录 -------------------------------------------------------

/// "查询" with a period, "显示全部" (and a ticked "显示全部日期") without.
platform::BoundQuery cancelledQuery(const common::Period& intakePeriod);

// --- 顾客收/付件消费记录查询 -----------------------------------------------

/// The filters of the order history; every enum's first value adds no condition.
struct HistoryFilter {
    enum class Customer { All, WalkIn, Member };
    enum class Payment { All, Unpaid, Paid };
    enum class Method { All, Cash, Card };
    enum class Pickup { All, InShop, Taken };
    enum class DateMode { Intake, Pickup, Either };
    Customer customer = Customer::All;
    Payment payment = Payment::All;
    Method method = Method::All;
    Pickup pickup = Pickup::All;
    std::optional<QString> service;   ///< 服务项目
    std::optional<QString> itemName;  ///< 服装类型
    common::Period period = common::Period::everyDay();
    DateMode dateMode = DateMode::Either;
};

/// "查询": a payment method implies the paid lines.
platform::BoundQuery historyQuery(const HistoryFilter& filter);
// --- The quick searches of both windows -----------------------------------

/// The lines a window lists: those not cancelled, or the cancelled ones.
enum class LineSet { NotCancelled, Cancelled };

/// The lines of a ticket; nothing when the text is not a whole number.
std::optional<platform::BoundQuery> linesOfTicket(LineSet set, const QString& text);
/// The lines whose card number is the trimmed text (an empty text: no card).
platform::BoundQuery linesOfCard(LineSet set, const QString& text);
/// How the lines whose running number, name or phone contains a text are read.
enum class ContainsPlan {
    /// The names and phones from the kept pairs, their lines by the indexes of
    /// 顾客姓名 and 联系电话, the running numbers from their index alone; the
    /// few lines found are then put in date order. For a text few lines hold.
    ByPairs,
    /// Every line of the set in date order, each tested: the first page comes
    /// at once when many lines hold the text (and for an empty text).
    ByDate
};

/// The lines whose running number, name or phone contains the trimmed text
/// ("%" and "_" typed match themselves), read as plan says.
platform::BoundQuery linesContaining(LineSet set, const QString& text, ContainsPlan plan);

/// The plan for a text: by date for an empty text, for the cancelled lines
/// (few in all) and when the newest lines show that many lines hold the
/// text; by the pairs otherwise. Reads a sample of the newest lines and the
/// kept pairs (a few milliseconds, whatever the history's size).
ContainsPlan containsPlan(platform::Database& db, LineSet set, const QString& text);

/// The lines containing the text, read by the plan containsPlan picks.
platform::BoundQuery linesContaining(platform::Database& db, LineSet set, const QString& text);

}  // namespace reports
