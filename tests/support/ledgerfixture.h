#pragma once
// A shop with two days of business and every kind of money-ledger row, for
// the takings report, the settlement statement, the unpaid statistics and
// the cash book. The rows are written as their windows write them.
//
// Day one (kLedgerDay1), operators 0001 and 0002:
//   现金 87.5 (0001, ticket 1001), new card A001 普通卡 first recharge 200
//   (0001), top-up of C003 100.1 (0002), 现金-商品销售 35.2 (0002), cash book
//   expense "买洗衣液" -20.2 (0001), new card X009 普通卡 first recharge 50
//   (0001), 现金-补收 30 (0002), cash book incomes "收废品" 10.1 and
//   "打错金额" 5 (0002); a card payment of 60 by A001 (no money row).
// Day two (kLedgerDay2):
//   现金 120 (0002, ticket 1002), 现金-撤单 -40.4 (0002), new card B002 金卡
//   first recharge 300 (0001), member X009 deleted with its balance 50
//   (0001, 充值 -50), cash book expense "买衣架" -30.3 (0001), the "打错金额"
//   entry deleted (0001, 收入/支出记录删除 -5), a top-up of C003 taken
//   during a card payment 20 (0002).
// Before both (2026-11-01): C003 普通卡 issued with a first recharge of 500 (0001).
// Garment items (收衣明细): day one 87.5 paid, 60 paid by card, 45.3 unpaid
// and handed over (散客), 40.4 paid then cancelled (会员), 25 unpaid and
// cancelled (散客); 2026-12-10 18.6 unpaid (会员 C003); day two 120 paid,
// 33.3 unpaid (1 piece) and 66.6 unpaid (2 pieces) for B002 (会员).

#include "platform/database/database.h"

#include <QDate>

namespace testing {

inline const QDate kLedgerDay1(2026, 12, 14);
inline const QDate kLedgerDay2(2026, 12, 15);

/// Writes the two days into the shop's database (the clock and the
/// logged-in operator are restored afterwards).
void fillLedgerFixture(platform::Database& db);

}  // namespace testing
