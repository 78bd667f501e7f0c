#pragma once
// A recharge of an existing card: the checks, the save in one transaction and
// the voucher "会员卡充值凭证".

#include "members/memberforms.h"
#include "platform/database/database.h"

#include <QDate>
#include <QString>

#include <optional>

namespace members {

/// The recharge window's boxes as typed.
struct RechargeForm {
    QString card;
    QString name;
    QString phone;
    QString memberType;
    QString discount;
    QString amount;    ///< 本次充值
    QString received;  ///< 实收金额
    QString salesperson;
    QString remark;
    QDate date;
};

/// A recharge that passed the checks.
struct RechargeEntry {
    QString card;
    QString name;
    QString memberType;
    double discount = 10;
    double amount = 0;
    double received = 0;
    QString salesperson;
    QString remark;
    QDate date;
};

/// Checks the boxes in the window's order, stopping at the first failure:
/// card, discount, amount, received missing; a discount outside (0, 10]; an
/// amount of 0 or less; a received amount below 0; a lost or unknown card.
/// Nothing is written. On success entry is filled.
std::optional<FormProblem> checkRecharge(platform::Database& db, const RechargeForm& form, RechargeEntry* entry);

/// What the voucher shows of a saved recharge.
struct RechargeDone {
    QString card;
    QString name;
    double before = 0;
    double amount = 0;
    double received = 0;
    double after = 0;
    QDate date;
};

/// The balance update with type and discount, the 充值记录 row and the
/// 收款记录 row, in one transaction with the current clock and operator.
RechargeDone saveRecharge(platform::Database& db, const RechargeEntry& entry);

/// "会员卡充值凭证" for the chosen layout.
platform::ReceiptDocument rechargeVoucher(const RechargeDone& done, const QString& shopName, const QString& footer);

}  // namespace members
