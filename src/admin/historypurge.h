#pragma once
// History purge: the records dated before a chosen day leave the seven
// history tables.

#include <QDate>
#include <QString>

namespace admin {

/// Deletes the rows dated before day (the day itself stays) from 充值记录,
/// 挂失记录, 会员刷卡记录, 商品入库记录, 商品销售记录, 收款记录 and 收衣明细,
/// in one transaction. Items still in the shop are deleted too; each frees
/// its tag by the tag rule before it goes. Throws platform::DbError on
/// failure, with nothing changed. Called outside a transaction, it keeps the
/// pages it changes in a temporary file rather than in memory until its commit.
void purgeHistory(const QDate& day);

}  // namespace admin
