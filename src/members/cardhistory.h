#pragma once
// The two card histories: recharges (充值记录) and card payments and
// reversals (会员刷卡记录), filtered by card, days and (recharges) kind.

#include "common/period.h"
#include "platform/database/database.h"

#include <QDate>
#include <QString>

#include <optional>

namespace members {

enum class RechargeKind { All, NewCard, LaterRecharge };

struct CardHistoryFilter {
    std::optional<QString> card;  ///< compared exactly as typed; nothing: every card
    common::Period period = common::Period::everyDay();
    RechargeKind kind = RechargeKind::All;  ///< recharges only
};

struct HistoryQuery {
    QString list;   ///< the rows, ordered by date
    QString cards;  ///< the number of distinct cards
    platform::Params params;
};

HistoryQuery rechargeHistoryQuery(const CardHistoryFilter& filter);
HistoryQuery cardUseHistoryQuery(const CardHistoryFilter& filter);

/// The number of distinct cards the query's rows hold.
int distinctCards(platform::Database& db, const HistoryQuery& query);

}  // namespace members
