/*
 * Builds the SQL, the figures and the printable documents for the takings, settlement and unpaid
 * reports, keeping no state between calls. dateCondition adds the day range to each query, so one
 * Period means the same days throughout, though the date column differs by table. Windows either
 * run a returned BoundQuery themselves or let takingsTotals and settlementFigures read through the
 * Database they pass. The strip and A4 builders then take those results as plain values and read
 * nothing from the database.
 */
#include "reports/takings/takings.h"

#include "platform/helpers/datetext.h"
#include "platform/helpers/numbers.h"
#include "platform/helpers/seams.h"

namespace reports {

namespace {

// " WHERE <column> >= ? AND <column> <= ?" (or " AND ..." after a condition)
// and its two days; nothing for every day.
QString dateCondition(const common::Period& period, const QString& column, bool afterWhere, platform::Params& params)
{
    // No condition and no parameters go together here, which keeps the number of ? marks and bound
    // values equal.
    if (period.allDates)
        return {};
    // Appended in the order of the two ? marks. A statement with an earlier ? must have put its
    // value into params before this call. Both days are included, so equal dates select one day.
    params << period.from << period.to;
    return (afterWhere ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) + column + QStringLiteral(" >= ? AND ")
           + column + QStringLiteral(" <= ?");
}

double fen(const QVariant& value) { return platform::roundToFen(value.toDouble()); }

QString yuan(double amount) { return moneyText(amount) + QStringLiteral(" 元"); }

// The margins both strips have on every layout.
void stripMargins(admin::ReceiptTemplate& layout)
{
    // The left margin is not touched, so each layout keeps its own unless the caller sets one.
    layout.topMarginMm = 5;
    layout.rightMarginMm = 5.5;
    layout.bottomMarginMm = 15;
}

}  // namespace

QString moneyText(double amount) { return platform::formatNumber(platform::roundToFen(amount)); }

// ---- Operators' takings ----

platform::BoundQuery takingsByOperatorQuery(const common::Period& period)
{
    platform::BoundQuery q;
    // Operators without a row in the period do not appear at all, and rows with a null 经手人 form a
    // group of their own. The order is left open; takingsSummary appends one.
    q.sql = QStringLiteral("SELECT 经手人, round(sum(金额), 2) AS 总金额 FROM 收款记录")
            + dateCondition(period, QStringLiteral("日期"), false, q.params) + QStringLiteral(" GROUP BY 经手人");
    return q;
}

platform::BoundQuery takingsLinesQuery(const common::Period& period)
{
    platform::BoundQuery q;
    q.sql = QStringLiteral("SELECT * FROM 收款记录") + dateCondition(period, QStringLiteral("日期"), false, q.params);
    return q;
}

// One statement reads both sums, so they describe the same rows even if takings are being added
// meanwhile. Without GROUP BY it returns one row even for an empty period, where coalesce turns
// the null sums into 0.
TakingsTotals takingsTotals(platform::Database& db, const common::Period& period)
{
    // A row of no kind counts as cash, so the two totals always make the whole.
    platform::Params params;
    const QString sql = QStringLiteral("SELECT coalesce(sum(金额), 0) AS 全部, "
                                       "coalesce(sum(CASE WHEN 类别 = '充值' THEN 金额 ELSE 0 END), 0) AS 充值 "
                                       "FROM 收款记录")
                        + dateCondition(period, QStringLiteral("日期"), false, params);
    const platform::Row row = db.selectOne(sql, params);
    TakingsTotals t;
    t.total = fen(row.value(QStringLiteral("全部")));
    t.recharge = fen(row.value(QStringLiteral("充值")));
    // Cash is what remains after recharges, never summed itself: 100.10 in all with 30.05
    // recharged gives 70.05. The unrounded values are subtracted and the result rounded once.
    t.cash = platform::roundToFen(row.value(QStringLiteral("全部")).toDouble() - row.value(QStringLiteral("充值")).toDouble());
    return t;
}

TakingsSummary takingsSummary(platform::Database& db, const common::Period& period)
{
    TakingsSummary s;
    platform::BoundQuery q = takingsByOperatorQuery(period);
    // Can be appended because the shared query ends with its GROUP BY.
    q.sql += QStringLiteral(" ORDER BY 经手人");
    for (const platform::Row& row : db.select(q.sql, q.params))
        s.operators.append({row.text(QStringLiteral("经手人")), fen(row.value(QStringLiteral("总金额")))});
    s.totals = takingsTotals(db, period);
    return s;
}

QPair<QString, QString> periodTexts(const common::Period& period)
{
    // Both texts are filled even without dates. The takings window reads an empty first text as no
    // completed query, so returning blanks here would block its printing.
    if (period.allDates)
        return {QStringLiteral("全部日期"), QStringLiteral("全部日期")};
    return {platform::shortDate(period.from), platform::shortDate(period.to)};
}

// Lays out the takings in one of two forms: joined lines for the wide layout, one item per line
// for the others. The total is added up from the operators passed in, so it matches the rows above
// it; with no operators the heading and a zero total are still printed.
platform::ReceiptDocument takingsStrip(const admin::ReceiptTemplate& layout, const QString& shop,
                                       const QPair<QString, QString>& period, const QList<OperatorTakings>& operators)
{
    using platform::ReceiptAlign;
    using platform::ReceiptCell;
    const bool wide = layout.layoutWidthMm == 120;
    // Affects the wide date line alone; the narrow form has its colons written into the texts.
    const QString colon = layout.name == QStringLiteral("RMReport101") ? QStringLiteral(":") : QStringLiteral("：");
    platform::ReceiptDocument d(QStringLiteral("收款报表"));
    admin::addReceiptHead(d, shop, QStringLiteral("收款报表"));
    if (wide) {
        d.text(QStringLiteral("开始日期") + colon + period.first + QStringLiteral("    结束日期") + colon + period.second);
    } else {
        d.text(QStringLiteral("开始日期：") + period.first);
        d.text(QStringLiteral("结束日期：") + period.second);
        d.rule();
    }
    // The heading and the rows below repeat the same widths, 0.6, 1.2, 1.4 and 1.4, and have to be
    // changed together to stay in line. The last cell is blank in each row, leaving room to sign.
    d.columns({ReceiptCell{wide ? QStringLiteral("序号") : QString(), 0.6}, ReceiptCell{QStringLiteral("收款员"), 1.2},
               ReceiptCell{QStringLiteral("收款金额"), 1.4, ReceiptAlign::Right}, ReceiptCell{QStringLiteral("签字"), 1.4}},
              true);
    double sum = 0;
    int number = 0;
    for (const OperatorTakings& o : operators) {
        sum += o.amount;
        d.columns({ReceiptCell{QString::number(++number), 0.6}, ReceiptCell{o.operatorCode, 1.2},
                   ReceiptCell{moneyText(o.amount), 1.4, ReceiptAlign::Right}, ReceiptCell{QString(), 1.4}});
    }
    // The clock is read once, so date and time belong to the same moment even around midnight.
    const QDateTime now = seams::now();
    if (wide) {
        d.text(QStringLiteral("合计:") + moneyText(sum) + QStringLiteral("    打印日期时间:") + platform::shortDate(now.date())
               + QLatin1Char(' ') + platform::longTime(now.time()));
    } else {
        d.text(QStringLiteral("合计：") + moneyText(sum));
        d.text(QStringLiteral("打印日期：") + platform::shortDate(now.date()));
        d.text(QStringLiteral("打印时间：") + platform::longTime(now.time()));
    }
    d.space(7);
    return d;
}

// Builds a summary table and a detail table. total comes from the caller and is not checked
// against the operators. lines may be empty when the rows are to be added later through
// addTakingsLine.
platform::A4Report takingsA4Report(const QPair<QString, QString>& period, const QList<OperatorTakings>& operators,
                                   double total, const QList<TakingsLine>& lines)
{
    platform::A4Report r;
    r.title = QStringLiteral("操作人员收款报表");
    const QDateTime now = seams::now();
    r.printedAt = platform::shortDate(now.date()) + QLatin1Char(' ') + platform::longTime(now.time());

    platform::A4Table summary;
    summary.caption = QStringLiteral("汇总报表");
    summary.captionNote = QStringLiteral("开始日期：%1    结束日期：%2").arg(period.first, period.second);
    summary.columns = {{QStringLiteral("序号"), 0.6, Qt::AlignHCenter},
                       {QStringLiteral("操作人员"), 1.2, Qt::AlignHCenter},
                       {QStringLiteral("金额"), 1.2, Qt::AlignRight}};
    summary.widthShare = 0.6;
    int number = 0;
    for (const OperatorTakings& o : operators)
        summary.rows.append({QString::number(++number), o.operatorCode, moneyText(o.amount)});
    // One cell per column, the first blank so that the total stands under 金额.
    summary.footer = {QString(), QStringLiteral("合计金额"), moneyText(total)};

    platform::A4Table detail;
    detail.caption = QStringLiteral("明细报表");
    detail.columns = {{QStringLiteral("序号"), 0.7, Qt::AlignHCenter},
                      {QStringLiteral("收款金额"), 1.2, Qt::AlignRight},
                      {QStringLiteral("操作人员"), 1, Qt::AlignHCenter},
                      {QStringLiteral("类别"), 2.2},
                      {QStringLiteral("日期"), 1.3, Qt::AlignHCenter},
                      {QStringLiteral("时间"), 1.1, Qt::AlignHCenter}};
    // detail has to stay last, because addTakingsLine appends to the last table whatever it is.
    r.tables = {summary, detail};
    for (const TakingsLine& l : lines)
        addTakingsLine(r, l);
    return r;
}

// Needs a report that already has its tables, since last() on an empty list is not allowed. The
// cells follow the column order set in takingsA4Report, with the amount before the operator.
void addTakingsLine(platform::A4Report& report, const TakingsLine& line)
{
    QList<QStringList>& rows = report.tables.last().rows;
    // The number comes from the rows already there: with two present the new one is 3. Rows must
    // therefore be added in printing order.
    rows.append({QString::number(rows.size() + 1), line.amount, line.operatorCode, line.kind, line.date, line.time});
}

// ---- Settlement statement ----

SettlementFigures settlementFigures(platform::Database& db, const common::Period& period)
{
    // Each block has its own params, so the days bound for one statement cannot slip into the
    // next. The statements are separate reads, each limited to the same period on its own date
    // column.
    SettlementFigures f;
    {
        platform::Params params;
        const QString sql = QStringLiteral("SELECT 会员类型, count(*) AS 数量 FROM 会员信息")
                            + dateCondition(period, QStringLiteral("起用日期"), false, params)
                            + QStringLiteral(" GROUP BY 会员类型 ORDER BY 会员类型");
        for (const platform::Row& row : db.select(sql, params)) {
            const qint64 n = row.integer(QStringLiteral("数量"));
            f.newCardsByType.append({row.text(QStringLiteral("会员类型")), n});
            // The total is added up from the groups, so it equals the sum of the rows printed by
            // type.
            f.newCards += n;
        }
    }
    const TakingsTotals totals = takingsTotals(db, period);
    f.totalIncome = totals.total;
    f.rechargeIncome = totals.recharge;
    f.cashIncome = totals.cash;
    {
        platform::Params params;
        // The unary + keeps an index on 新卡 out of the choice without changing the value compared,
        // leaving the day range to pick one. The condition already has a WHERE, hence true for
        // afterWhere.
        const QString sql = QStringLiteral("SELECT coalesce(sum(实收金额), 0) FROM 充值记录 WHERE +新卡 = 1")
                            + dateCondition(period, QStringLiteral("日期"), true, params);
        f.newCardRecharge = fen(db.scalar(sql, params));
    }
    // Renewals are the remainder, not a query: 500 recharged in all with 200 on new cards leaves
    // 300. The whole comes from 收款记录 and the new card part from 充值记录.
    f.renewalRecharge = platform::roundToFen(f.rechargeIncome - f.newCardRecharge);
    {
        platform::Params params;
        // The few unpaid lines by their intake date; the unary + keeps the
        // index of the lines not cancelled (nearly all) out of the choice.
        const QString sql = QStringLiteral("SELECT coalesce(sum(总价格), 0) FROM 收衣明细 WHERE 付款情况 = '未付款' AND +撤单标志 = '否'")
                            + dateCondition(period, QStringLiteral("收衣日期"), true, params);
        f.unpaid = fen(db.scalar(sql, params));
    }
    {
        platform::Params params;
        // Payment state plays no part here, while the unpaid sum leaves cancelled lines out, so a
        // cancelled unpaid garment counts in this figure alone.
        const QString sql = QStringLiteral("SELECT coalesce(sum(总价格), 0) FROM 收衣明细 WHERE 撤单标志 = '是'")
                            + dateCondition(period, QStringLiteral("收衣日期"), true, params);
        f.cancelled = fen(db.scalar(sql, params));
    }
    return f;
}

// Both forms print the same figures; the wide one joins several on a line with gap, the others
// give each its own line with rules between groups. A figure added to one branch has to be added
// to the other.
platform::ReceiptDocument settlementStrip(const admin::ReceiptTemplate& layout, const QString& shop,
                                          const QPair<QString, QString>& period, const SettlementFigures& f)
{
    using platform::ReceiptCell;
    const bool wide = layout.layoutWidthMm == 120;
    const QString gap = QStringLiteral("    ");
    const QString cards = QString::number(f.newCards) + QStringLiteral(" 张");
    platform::ReceiptDocument d(QStringLiteral("结账单"));
    admin::addReceiptHead(d, shop, QStringLiteral("结账单"));
    if (wide) {
        d.text(QStringLiteral("开始日期：") + period.first + gap + QStringLiteral("结束日期：") + period.second);
        d.text(QStringLiteral("总收入：") + yuan(f.totalIncome) + gap + QStringLiteral("办新卡：") + cards);
    } else {
        d.text(QStringLiteral("开始日期：") + period.first);
        d.text(QStringLiteral("结束日期：") + period.second);
        d.text(QStringLiteral("总收入：") + yuan(f.totalIncome));
        d.text(QStringLiteral("办新卡：") + cards);
        d.rule();
    }
    // The counts by type are common to both forms. With no new cards the heading stands alone.
    d.columns({ReceiptCell{QStringLiteral("会员类型"), 2}, ReceiptCell{QStringLiteral("数量"), 1, platform::ReceiptAlign::Right}},
              true);
    for (const MemberTypeCount& t : f.newCardsByType)
        d.columns({ReceiptCell{t.memberType, 2}, ReceiptCell{QString::number(t.count), 1, platform::ReceiptAlign::Right}});
    if (wide) {
        d.text(QStringLiteral("新卡充值：") + yuan(f.newCardRecharge) + gap + QStringLiteral("续费充值：")
               + yuan(f.renewalRecharge) + gap + QStringLiteral("合计充值：") + yuan(f.rechargeIncome));
        d.text(QStringLiteral("现金收入：") + yuan(f.cashIncome) + gap + QStringLiteral("未付款：") + yuan(f.unpaid) + gap
               + QStringLiteral("撤单合计：") + yuan(f.cancelled));
        d.text(QStringLiteral("签字:__________") + gap + QStringLiteral("签字:__________"));
    } else {
        d.text(QStringLiteral("新卡充值：") + yuan(f.newCardRecharge));
        d.text(QStringLiteral("续费充值：") + yuan(f.renewalRecharge));
        d.text(QStringLiteral("总充值收入：") + yuan(f.rechargeIncome));
        d.rule();
        d.text(QStringLiteral("现金收入：") + yuan(f.cashIncome));
        d.rule();
        d.text(QStringLiteral("未付款：") + yuan(f.unpaid));
        d.rule();
        d.text(QStringLiteral("撤单合计：") + yuan(f.cancelled));
        d.text(QStringLiteral("签字:________  ________"));
    }
    d.space(7);
    return d;
}

void takingsStripMargins(admin::ReceiptTemplate& layout)
{
    stripMargins(layout);
    // This layout alone gets a left margin set here, equal to the right one at 5.5 mm.
    if (layout.name == QStringLiteral("RMReport1"))
        layout.leftMarginMm = 5.5;
}

// Kept apart from takingsStripMargins, whose left margin rule is not applied to the settlement.
void settlementMargins(admin::ReceiptTemplate& layout) { stripMargins(layout); }

// ---- Unpaid statistics ----

platform::BoundQuery unpaidQuery(const common::Period& period, CustomerType type)
{
    platform::BoundQuery q;
    q.sql = QStringLiteral("SELECT * FROM 收衣明细 WHERE 付款情况 = '未付款'");
    // All adds neither a condition nor a parameter. Any other value than Member selects 散客, so a
    // new customer type would need its own case here.
    if (type != CustomerType::All) {
        q.sql += QStringLiteral(" AND 顾客类型 = ?");
        q.params << (type == CustomerType::Member ? QStringLiteral("会员") : QStringLiteral("散客"));
    }
    // The customer type is bound before this call adds the two days, matching the order of the ?
    // marks. ORDER BY has to follow the last condition.
    q.sql += dateCondition(period, QStringLiteral("收衣日期"), true, q.params) + QStringLiteral(" ORDER BY 收衣日期");
    return q;
}

}  // namespace reports
