#pragma once
// The operators' takings, the settlement statement's figures and the unpaid
// lines: the statements the three windows run, as plain functions over the
// connection, and the printouts built from their results. No widgets here.

#include "admin/printreceipt.h"
#include "common/period.h"
#include "platform/database/database.h"
#include "platform/print/a4report.h"
#include "platform/print/receipt.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

namespace reports {

/// A sum of amounts as shown and printed: rounded to fen, general format ("0", "87.5", "120").
QString moneyText(double amount);

// ---- Operators' takings (收款记录) ----

/// One operator's sum over every kind of the period's ledger rows.
struct OperatorTakings {
    QString operatorCode;  ///< 经手人
    double amount = 0;     ///< 总金额, rounded to fen
};

/// The period's money: every row, the rows of kind "充值" and all the others.
struct TakingsTotals {
    double total = 0;     ///< every row (the detail report's 合计金额)
    double cash = 0;      ///< 合计现金收款: every kind but "充值"
    double recharge = 0;  ///< 合计充值收款: the kind "充值"
};

struct TakingsSummary {
    QList<OperatorTakings> operators;  ///< by 经手人
    TakingsTotals totals;
};

/// 经手人 and 总金额 (sum of 金额) per operator over the period; no order.
platform::BoundQuery takingsByOperatorQuery(const common::Period& period);
/// Every column of the period's ledger rows; no order.
platform::BoundQuery takingsLinesQuery(const common::Period& period);
/// The three totals in one pass, each rounded to fen.
TakingsTotals takingsTotals(platform::Database& db, const common::Period& period);
/// The per-operator sums (by 经手人) and the totals.
TakingsSummary takingsSummary(platform::Database& db, const common::Period& period);

/// The period as the printed reports say it: both texts "全部日期" for every
/// day, else the two days in the short date format.
QPair<QString, QString> periodTexts(const common::Period& period);

/// The takings strip for a receipt template (the shop name from 小票, the
/// operator sums in the order given, the time of printing from the clock).
platform::ReceiptDocument takingsStrip(const admin::ReceiptTemplate& layout, const QString& shop,
                                       const QPair<QString, QString>& period, const QList<OperatorTakings>& operators);
/// The strip's own margins on the chosen layout: 5 mm at the top, 5.5 mm at
/// the right, 15 mm at the bottom for tearing off; the 120 mm layout of the
/// 4 mm set has 5.5 mm at the left.
void takingsStripMargins(admin::ReceiptTemplate& layout);

/// One ledger row of the detail report.
struct TakingsLine {
    QString amount, operatorCode, kind, date, time;
};
/// The A4 report "操作人员收款报表": the framed summary by operator with the grand
/// total, then every line; the time of printing (from the clock) on every page's foot.
platform::A4Report takingsA4Report(const QPair<QString, QString>& period, const QList<OperatorTakings>& operators,
                                   double total, const QList<TakingsLine>& lines);
/// Adds a line under the last of the report's lines.
void addTakingsLine(platform::A4Report& report, const TakingsLine& line);

// ---- Settlement statement ----

struct MemberTypeCount {
    QString memberType;  ///< 会员类型
    qint64 count = 0;    ///< 数量
};

/// The statement's figures for a period; amounts rounded to fen.
struct SettlementFigures {
    double totalIncome = 0;     ///< 总收入: every 收款记录 row
    qint64 newCards = 0;        ///< 办新卡: members whose 起用日期 lies in the period
    QList<MemberTypeCount> newCardsByType;  ///< by 会员类型
    double newCardRecharge = 0;  ///< 新卡充值: 充值记录.实收金额 of new cards
    double renewalRecharge = 0;  ///< 续费充值: 总充值收入 less 新卡充值 (may be negative)
    double rechargeIncome = 0;   ///< 总充值收入: 收款记录 rows of kind "充值"
    double cashIncome = 0;       ///< 现金收入: every other kind
    double unpaid = 0;           ///< 未付款: items taken in, unpaid and not cancelled
    double cancelled = 0;        ///< 撤单合计: items taken in and cancelled, paid or not
};

SettlementFigures settlementFigures(platform::Database& db, const common::Period& period);

/// The settlement slip for a receipt template; shop is the setting 店铺名称.
platform::ReceiptDocument settlementStrip(const admin::ReceiptTemplate& layout, const QString& shop,
                                          const QPair<QString, QString>& period, const SettlementFigures& figures);
/// The statement's own margins on the chosen layout: 5 mm at the top, 5.5 mm
/// at the right, 15 mm at the bottom for tearing off.
void settlementMargins(admin::ReceiptTemplate& layout);

// ---- Unpaid statistics (收衣明细) ----

enum class CustomerType { All, Member, WalkIn };

/// Every column of the unpaid items (cancelled ones too) of the customer type
/// and period, by 收衣日期.
platform::BoundQuery unpaidQuery(const common::Period& period, CustomerType type);

}  // namespace reports
