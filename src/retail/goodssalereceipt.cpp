/*
 * Builds the printable receipt of a goods sale that has already been saved. The lines, date and
 * clerk are read back from 商品销售记录 by sale number and the balance and points from the member, while
 * the totals and customer details are printed as the caller's boxes give them. The layout width
 * picks the form: 120 mm sets several items side by side, and every other width uses one item per
 * row. It must run after the save, or the lines are missing and the balance is the old one.
 */
#include "retail/goodssalereceipt.h"

#include "members/membercard.h"
#include "platform/database/database.h"
#include "platform/helpers/datetext.h"

namespace retail {

platform::ReceiptDocument goodsSaleReceipt(platform::Database& db, const admin::ReceiptTemplate& layout,
                                           const SaleReceiptBoxes& boxes)
{
    using platform::ReceiptAlign;
    using platform::ReceiptCell;
    const admin::ReceiptRow shop = admin::ReceiptRow::read();
    // The rowid order is the order in which the save inserted the lines.
    const platform::Rows lines = db.select(QStringLiteral("SELECT * FROM 商品销售记录 WHERE 编号 = ? ORDER BY rowid"),
                                           {boxes.saleNumber});
    // Without a card number no member is looked up, and balance and points print as empty text.
    const auto member = boxes.card.trimmed().isEmpty() ? std::nullopt : members::findMember(db, boxes.card.trimmed());
    const QString balance = member ? member->balanceText() : QString();
    const QString cardPoints = member ? member->pointsText() : QString();
    // The save puts one date and one clerk on all lines of a sale, so the first line speaks for
    // the whole receipt.
    const platform::Row first = lines.value(0);
    const QString date = platform::shortDate(platform::parseIsoDate(first.text(QStringLiteral("日期"))));
    const QString clerk = first.text(QStringLiteral("经手人"));
    const QString title = QStringLiteral("商品销售单");

    platform::ReceiptDocument doc(shop.shop + title);
    const bool wide = layout.layoutWidthMm == 120;
    if (wide) {
        doc.heading(shop.shop + title);  // the hidden title box of the wide layout
        doc.columns({{QStringLiteral("单号:") + boxes.saleNumber}, {QStringLiteral("日期：") + date}});
        doc.columns({{QStringLiteral("卡号：") + boxes.card},
                     {QStringLiteral("姓名:") + boxes.name},
                     {QStringLiteral("电话：") + boxes.phone}});
    } else {
        admin::addReceiptHead(doc, shop.shop, title);
        doc.text(QStringLiteral("单号：") + boxes.saleNumber);
        doc.text(QStringLiteral("日期：") + date);
        doc.text(QStringLiteral("卡号：") + boxes.card);
        doc.text(QStringLiteral("姓名：") + boxes.name);
        doc.text(QStringLiteral("电话：") + boxes.phone);
    }
    doc.rule();

    // The heading and the lines below must use the same five shares, or the columns no longer
    // stand under their titles.
    const qreal nameShare = wide ? 3 : 2.4;
    doc.columns({{wide ? QStringLiteral("序号") : QString(), 0.6},
                 {QStringLiteral("商品名称"), nameShare},
                 {QStringLiteral("单价"), 1, ReceiptAlign::Right},
                 {QStringLiteral("数量"), 1, ReceiptAlign::Right},
                 {wide ? QStringLiteral("折后金额") : QStringLiteral("折后"), 1.2, ReceiptAlign::Right}},
                true);
    int number = 0;
    for (const platform::Row& line : lines) {
        // The price shown is before discount and the last column after it: 2 pieces at 10 with
        // discount 9 print 18.
        doc.columns({{QString::number(++number), 0.6},
                     {line.text(QStringLiteral("商品名称")), nameShare},
                     {line.text(QStringLiteral("售价")), 1, ReceiptAlign::Right},
                     {line.text(QStringLiteral("数量")), 1, ReceiptAlign::Right},
                     {line.text(QStringLiteral("折后金额")), 1.2, ReceiptAlign::Right}});
    }
    doc.rule(true);

    // The wide form ends in its own return, so everything after this block applies to the narrow
    // forms only.
    if (wide) {
        doc.columns({{QStringLiteral("经手人:") + clerk}, {QStringLiteral("合计:") + boxes.total}});
        doc.columns({{QStringLiteral("折扣:") + boxes.discount},
                     {QStringLiteral("实收:") + boxes.discounted},
                     {QStringLiteral("余额:") + balance}});
        doc.columns({{QStringLiteral("本单增加积分：") + boxes.points}, {QStringLiteral("卡内积分：") + cardPoints}});
        doc.text(shop.footer);
        doc.space(10);
        return doc;
    }
    // On 58 mm the clerk stands above the totals, on other narrow widths below the points; the two
    // tests of clerkFirst make sure it prints once.
    const bool clerkFirst = layout.layoutWidthMm == 58;
    if (clerkFirst)
        doc.pair(QStringLiteral("经手人："), clerk);
    doc.pair(QStringLiteral("合计："), boxes.total);
    doc.pair(QStringLiteral("折扣："), boxes.discount);
    doc.pair(QStringLiteral("实收："), boxes.discounted, true);
    doc.pair(QStringLiteral("余额："), balance);
    doc.pair(QStringLiteral("本单增加积分："), boxes.points);
    doc.pair(QStringLiteral("卡内积分："), cardPoints);
    if (!clerkFirst)
        doc.pair(QStringLiteral("经手人："), clerk);
    admin::addReceiptFooter(doc, shop.footer);
    return doc;
}

// Uses the same 120 mm test as the receipt, so a new wide layout has to be added in both places.
// The left margin is not touched and keeps the template's value.
void goodsSaleMargins(admin::ReceiptTemplate& layout)
{
    const bool wide = layout.layoutWidthMm == 120;
    layout.topMarginMm = 5;
    layout.rightMarginMm = wide ? 5 : 5.5;
    layout.bottomMarginMm = wide ? 10 : 15;
}

}  // namespace retail
