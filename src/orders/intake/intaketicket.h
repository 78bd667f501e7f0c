#pragma once
// The ticket as the intake screen holds it while it is entered: the
// customer, the lines, the totals, payment, pickup kind, dates and numbers.
// The save reads it from here.

#include "orders/intake/intakelines.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace orders {

struct IntakeTicket {
    bool member = true;  ///< 顾客类型: 会员, else 散客

    // A member, as looked up (empty until a card is looked up).
    QString cardNumber;    ///< Edit1
    QString memberName;    ///< Edit2
    QString memberPhone;   ///< Edit6
    QString address;       ///< Edit17
    QString memberType;    ///< Edit18
    QString cardBalance;   ///< Edit3: 卡内金额 as read at the look-up
    QString balanceAfter;  ///< Edit26: 卡内余额, the balance less 合计金额

    // A walk-in customer.
    QString walkInName;   ///< Edit7
    QString walkInPhone;  ///< Edit9

    QString discount;     ///< ComboBox2: the discount the next line takes
    QString totalAmount;  ///< Edit4: 合计金额
    QString totalPoints;  ///< Edit30: 合计积分

    bool paid = true;            ///< 付款情况: 已付款, else 未付款
    bool instantPickup = false;  ///< 取件方式: 即时取件, else 正常取件
    QDate intakeDate;            ///< 收件日期
    QDate expectedPickupDate;    ///< 预计取件日期

    QString ticketNumber;   ///< Label8: 收件单号 shown
    QString runningNumber;  ///< Label4: 流水号 shown

    /// The rows of the grid that hold a line, top to bottom.
    QVector<IntakeLine> lines;
};

}  // namespace orders
