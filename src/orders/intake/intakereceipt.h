#pragma once
// The intake receipt (收件单): the item text stored with each saved line, the
// receipt of a ticket for each paper width and margin, the print after a
// save and the reprint by ticket or running number.

#include "admin/printreceipt.h"
#include "platform/database/database.h"
#include "platform/print/receipt.h"

#include <QString>

#include <optional>

namespace orders {

/// Which parts the item text holds (收颜色, 收品牌, 收瑕疵, 收附件, 收牌号, 收折扣).
struct ItemTextSwitches {
    bool colour = true;
    bool brand = true;
    bool defect = true;
    bool accessories = true;
    bool tag = true;
    bool discount = true;
    /// Reads the six keys ("是" switches a part on; each defaults to "是").
    static ItemTextSwitches read();
};

/// The cells of one line that its item text is made of (trimmed by the text).
struct ItemTextCells {
    QString service;      ///< 服务项目
    QString colour;       ///< 颜色
    QString brand;        ///< 品牌
    QString accessories;  ///< 附件
    QString defect;       ///< 备注(瑕疵)
    QString tag;          ///< 牌号
    QString discount;     ///< 折扣
};

/// "2：服务：洗衣服务；颜色：红色；…；折扣：8。" for line 2. At width "120"
/// the service and tag parts are left out (that receipt has columns for them).
QString ItemPrintText(int lineNumber, const ItemTextCells& cells, const ItemTextSwitches& switches,
                      const QString& width);

/// What one intake receipt prints.
struct IntakeReceiptData {
    platform::Rows items;      ///< the ticket's 收衣明细 rows, in print order
    admin::ReceiptRow shop;    ///< 小票: shop name and footer
    QString pickupKind;        ///< "正常取件", "即时取件" or empty (reprint)
    bool member = false;       ///< a 会员信息 row was found for the card
    double balance = 0;        ///< its 卡内金额 now
    double points = 0;         ///< its 积分 now
};

/// Reads what the receipt of these items prints: 小票 afresh and the member of cardNumber.
IntakeReceiptData readIntakeReceiptData(platform::Database& db, platform::Rows items, const QString& cardNumber,
                                        const QString& pickupKind);

/// The receipt for one of the eight layouts (58/76/80/120 mm, 4 or 2 mm margin).
platform::ReceiptDocument buildIntakeReceipt(const admin::ReceiptTemplate& layout, const IntakeReceiptData& data);

/// The print after a save: asks "收件保存成功！打印小票吗？…", then prints the
/// saved ticket's items by 打印序号 with the member of the card box. Every
/// printing error is ignored.
void PrintIntakeReceipt(const admin::PrintSettings& settings, qint64 ticketNumber, const QString& cardNumber,
                        const QString& pickupKind);

/// "补打印小票": asks the ticket or running number, the copies when asked for,
/// then prints that ticket's items; no question, every other error silent.
void ReprintIntakeReceipt();
/// The pickup screen's "补打印小票": the given ticket (number or running
/// number), previewed unless 预览 is "否", no question and no copies prompt.
void ReprintTicketFromPickup(const QString& ticket);

}  // namespace orders
