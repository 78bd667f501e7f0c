/*
 * Builds the printed receipt of an intake ticket and the note text stored with each of its items.
 * The two reprints find a ticket's rows, while the print after a save reads them back by ticket
 * number. All three pass the rows through readIntakeReceiptData, which adds shop and member data,
 * and then to buildIntakeReceipt, which lays them out for whichever template the print job
 * chooses. ItemPrintText works earlier: the save stores its result in column 打印, and the layout
 * prints that stored text unchanged. Ticket-wide fields are taken from the first item row, so
 * callers look for an empty list before they print.
 */
#include "orders/intake/intakereceipt.h"

#include "common/settingkeys.h"
#include "members/membercard.h"
#include "orders/intake/ticketlookup.h"
#include "platform/helpers/barcode.h"
#include "platform/helpers/numbers.h"
#include "platform/helpers/seams.h"

namespace orders {

namespace {

using platform::ReceiptAlign;
using platform::ReceiptCell;

// Settings are compared with this exact text, so any other stored value counts as off.
const QString kYes = QStringLiteral("是");

// A value as the database returns it: numbers in the general format.
QString shown(const platform::Row& row, const QString& column)
{
    // An invalid variant falls through to toString() and prints as empty text, while a numeric
    // zero prints as a number.
    const QVariant v = row.value(column);
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return platform::formatNumber(v.toDouble());
    return v.toString();
}

// Adds unrounded values and rounds to the fen once at the end, so small remainders are not rounded
// away row by row. An empty list gives 0.
double sumOf(const platform::Rows& rows, const QString& column)
{
    double sum = 0;
    for (const platform::Row& r : rows)
        sum += r.number(column);
    return platform::roundToFen(sum);
}

}  // namespace

ItemTextSwitches ItemTextSwitches::read()
{
    auto on = [](const char* key) { return common::setting(QString::fromUtf8(key), kYes) == kYes; };
    // The values fill the struct by position, so this order must follow the member declarations:
    // defect comes before accessories here, although the printed text has them the other way
    // round.
    return {on("收颜色"), on("收品牌"), on("收瑕疵"), on("收附件"), on("收牌号"), on("收折扣")};
}

QString ItemPrintText(int lineNumber, const ItemTextCells& cells, const ItemTextSwitches& on, const QString& width)
{
    const bool wide = width == QStringLiteral("120");
    QString text = QString::number(lineNumber) + QStringLiteral("：");
    auto add = [&text](bool wanted, const QString& label, const QString& value, const QString& end) {
        // Trimming comes before the emptiness test, so a cell of spaces leaves no bare label
        // behind.
        const QString v = value.trimmed();
        if (wanted && !v.isEmpty())
            text += label + v + end;
    };
    const QString semi = QStringLiteral("；");
    add(!wide, QStringLiteral("服务："), cells.service, semi);
    add(on.colour, QStringLiteral("颜色："), cells.colour, semi);
    add(on.brand, QStringLiteral("品牌："), cells.brand, semi);
    add(on.accessories, QStringLiteral("附件："), cells.accessories, semi);
    add(on.defect, QStringLiteral("瑕疵："), cells.defect, semi);
    add(!wide && on.tag, QStringLiteral("牌号："), cells.tag, semi);
    // The discount is the closing part and ends with a full stop. Without it the text ends on the
    // semicolon of the part before.
    add(on.discount, QStringLiteral("折扣："), cells.discount, QStringLiteral("。"));
    return text.trimmed();
}

// Takes the rows by value so that a caller can move them in. The balance and points are those at
// the time of this call, so a reprint shows today's figures, not those of the intake day.
IntakeReceiptData readIntakeReceiptData(platform::Database& db, platform::Rows items, const QString& cardNumber,
                                        const QString& pickupKind)
{
    IntakeReceiptData data;
    data.items = std::move(items);
    data.shop = admin::ReceiptRow::read();
    data.pickupKind = pickupKind;
    if (!cardNumber.trimmed().isEmpty()) {
        // An unknown card is no error: member stays false and the receipt leaves the balance and
        // points blank.
        if (const std::optional<members::MemberCard> m = members::findMember(db, cardNumber.trimmed())) {
            data.member = true;
            data.balance = m->balance;
            data.points = m->points;
        }
    }
    return data;
}

// Writes the receipt strictly from top to bottom, since each doc call appends to the document. The
// 120 mm layout pairs its fields in two columns and the narrower ones print one per line.
platform::ReceiptDocument buildIntakeReceipt(const admin::ReceiptTemplate& layout, const IntakeReceiptData& data)
{
    platform::ReceiptDocument doc(QStringLiteral("收件单"));
    // first() must not be called on an empty list, so an empty row stands in for it.
    const platform::Row first = data.items.isEmpty() ? platform::Row() : data.items.first();
    const int width = layout.layoutWidthMm;
    const bool wide = width == 120;
    // Any margin other than 4 mm is treated as the narrow one.
    const bool narrowMargin = layout.leftMarginMm != 4;
    // The 2 mm layouts at 120 mm write their labels with an ASCII colon, and
    // the 2 mm 76 mm layout its expected pickup date.
    auto label = [&](const QString& name) {
        const bool ascii = narrowMargin && (wide || (width == 76 && name == QStringLiteral("预计取件")));
        return name + (ascii ? QStringLiteral(":") : QStringLiteral("："));
    };
    // Reads from the first item, which serves for the whole ticket because the save writes the
    // same ticket number, customer and dates into each item row.
    auto field = [&](const QString& name, const QString& column) { return label(name) + shown(first, column); };

    // Title
    if (wide)
        doc.heading(data.shop.shop + QStringLiteral("收件单"));
    else
        admin::addReceiptHead(doc, data.shop.shop, QStringLiteral("收件单"));

    // Page header: the barcode of the ticket number, then the ticket's fields.
    const QString ticket = shown(first, QStringLiteral("收衣单号"));
    // The caption and the bars are made from the same text, so they cannot disagree.
    doc.barcode(ticket, platform::code128Modules(ticket), wide ? 12 : 10);
    // Empty text keeps a customer without a card apart from a member whose balance is 0, which
    // prints as a number.
    const QString balance = data.member ? platform::formatNumber(data.balance) : QString();
    const QString points = data.member ? platform::formatNumber(data.points) : QString();
    if (wide) {
        auto twoUp = [&doc](const QString& a, const QString& b) { doc.columns({{a, 1}, {b, 1}}); };
        twoUp(field(QStringLiteral("单号"), QStringLiteral("收衣单号")), field(QStringLiteral("流水号"), QStringLiteral("流水号")));
        twoUp(field(QStringLiteral("日期"), QStringLiteral("收衣日期")), QString());
        twoUp(field(QStringLiteral("卡号"), QStringLiteral("会员卡号")), field(QStringLiteral("姓名"), QStringLiteral("顾客姓名")));
        twoUp(field(QStringLiteral("电话"), QStringLiteral("联系电话")),
              field(QStringLiteral("预计取件"), QStringLiteral("预计取衣时间")));
    } else {
        for (const auto& [name, column] : {std::pair{"单号", "收衣单号"}, {"流水号", "流水号"}, {"日期", "收衣日期"},
                                           {"卡号", "会员卡号"}, {"姓名", "顾客姓名"}, {"电话", "联系电话"},
                                           {"预计取件", "预计取衣时间"}})
            doc.text(field(QString::fromUtf8(name), QString::fromUtf8(column)));
    }
    doc.rule();

    // Item list
    const ReceiptAlign right = ReceiptAlign::Right;
    // The 58 and 76 mm layouts have the shorter price headings; 80 and 120 mm have room for the
    // full words.
    const bool priceWords = width == 80 || wide;
    if (wide) {
        doc.columns({{QStringLiteral("序号"), 0.7}, {QStringLiteral("服务项目"), 1.6}, {QStringLiteral("物品名称"), 1.8},
                     {QStringLiteral("数量"), 0.7, right}, {QStringLiteral("折前价"), 1, right},
                     {QStringLiteral("折后价"), 1, right}, {QStringLiteral("牌号"), 1}},
                    true);
    } else {
        doc.columns({{QString(), 0.5}, {QStringLiteral("物品名称"), 2.0}, {QStringLiteral("数量"), 1.0, right},
                     {priceWords ? QStringLiteral("折前价") : QStringLiteral("折前"), 1.1, right},
                     {priceWords ? QStringLiteral("折后价") : QStringLiteral("折后"), 1.1, right}},
                    true);
    }
    // Numbers the printed items from 1. The notes further down carry their own number, fixed when
    // the ticket was saved.
    int n = 0;
    for (const platform::Row& item : data.items) {
        const QString seq = QString::number(++n);
        const QString name = shown(item, QStringLiteral("服装类型"));
        const QString qty = shown(item, QStringLiteral("数量"));
        // Both price columns show amounts for the whole line, not for one piece: a list price of
        // 20 with quantity 3 shows 60 here.
        const QString before = shown(item, QStringLiteral("总折前价格"));
        const QString after = shown(item, QStringLiteral("总价格"));
        // The wide table has columns for service and tag because the item text leaves both out at
        // this width. The tag is stored in column 衣架.
        if (wide)
            doc.columns({{seq, 0.7}, {shown(item, QStringLiteral("服务项目")), 1.6}, {name, 1.8}, {qty, 0.7, right},
                         {before, 1, right}, {after, 1, right}, {shown(item, QStringLiteral("衣架")), 1}});
        else
            doc.columns({{seq, 0.5}, {name, 2.0}, {qty, 1.0, right}, {before, 1.1, right}, {after, 1.1, right}});
    }

    // Item notes
    doc.text(QStringLiteral("物品备注："), ReceiptAlign::Left, true);
    // This text was composed at the save, so later changes to the item text switches do not alter
    // a reprint.
    for (const platform::Row& item : data.items)
        doc.text(item.text(QStringLiteral("打印")));

    // Summary
    doc.rule();
    // A reprint passes an empty pickup kind. Trimming then removes the two separating spaces,
    // leaving the payment state alone.
    const QString kind = data.pickupKind + QStringLiteral("  ") + shown(first, QStringLiteral("付款情况"));
    const QString staff = field(QStringLiteral("经手人"), QStringLiteral("收衣经手人"));
    const QString listTotal = platform::formatNumber(sumOf(data.items, QStringLiteral("总折前价格")));
    const QString total = platform::formatNumber(sumOf(data.items, QStringLiteral("总价格")));
    // Column 优惠 holds the points of the line, as WriteIntakeTicket stores them there.
    const QString earned = platform::formatNumber(sumOf(data.items, QStringLiteral("优惠")));
    if (wide) {
        doc.columns({{kind.trimmed(), 1}, {staff, 1}});
        doc.columns({{QStringLiteral("合计总价格：") + listTotal, 1}, {QStringLiteral("合计折后价：") + total, 1}});
        doc.columns({{QStringLiteral("卡内余额：") + balance, 1}, {QStringLiteral("本单增加积分：") + earned, 1}});
        doc.columns({{QStringLiteral("卡内积分：") + points, 1}, {QString(), 1}});
    } else {
        doc.text(kind.trimmed());
        doc.text(staff);
        doc.pair(QStringLiteral("合计总价格："), listTotal);
        doc.pair(QStringLiteral("合计折后价："), total, true);
        doc.pair(QStringLiteral("卡内余额："), balance);
        doc.pair(QStringLiteral("本单增加积分："), earned);
        doc.pair(QStringLiteral("卡内积分："), points);
    }
    doc.text(QStringLiteral("顾客签字："));
    doc.space(8);
    admin::addReceiptFooter(doc, data.shop.footer);
    return doc;
}

void PrintIntakeReceipt(const admin::PrintSettings& settings, qint64 ticketNumber, const QString& cardNumber,
                        const QString& pickupKind)
{
    admin::PrintJob job;
    job.question = admin::printQuestion(QStringLiteral("收件保存"));
    job.has80mmLayout = true;
    // Captures copies, so the job does not depend on the caller's arguments. The rows are read
    // from the database when the layout is built, with rowid settling equal 打印序号 values.
    job.build = [=](const admin::ReceiptTemplate& layout) {
        platform::Database& db = platform::db();
        platform::Rows items =
            db.select(QStringLiteral("SELECT * FROM 收衣明细 WHERE 收衣单号 = ? ORDER BY 打印序号, rowid"), {ticketNumber});
        return buildIntakeReceipt(layout, readIntakeReceiptData(db, std::move(items), cardNumber, pickupKind));
    };
    admin::PrintReceipt(settings, job);
}

void ReprintIntakeReceipt()
{
    // A prompt without an answer and a blank answer both become empty text and end in the same
    // message.
    const QString typed = seams::prompts()
                              .askText(QStringLiteral("请输入"), QStringLiteral("请输入收件单号(或流水号)          "), QString())
                              .value_or(QString())
                              .trimmed();
    if (typed.isEmpty()) {
        seams::error(QStringLiteral("请输入需要补打印的小票的单号(或流水号)！"));
        return;
    }
    try {
        admin::PrintSettings settings = admin::PrintSettings::read();
        // The copies are asked before the ticket is looked up.
        if (settings.askCopies == kYes) {
            bool whole = false;
            // The whole text must be a number: "2" passes, while an empty setting or "2份" ends the
            // reprint without a message.
            const int preset = settings.copies.trimmed().toInt(&whole);
            if (!whole)
                return;
            const QString count = admin::AskCopyCount(preset).trimmed();
            // An empty answer is handed on as "0" copies.
            settings.copies = count.isEmpty() ? QStringLiteral("0") : count;
            // The question has been answered above, so the settings passed to PrintReceipt no
            // longer ask for it.
            settings.askCopies = QStringLiteral("否");
        }
        platform::Database& db = platform::db();
        platform::Rows items = FindTicketItems(db, typed);
        if (items.isEmpty()) {
            seams::error(QStringLiteral("对不起,该单号(或流水号)不存在！"));
            return;
        }
        // The card must be read before the rows are moved into readIntakeReceiptData on the next
        // line.
        const QString card = items.first().text(QStringLiteral("会员卡号"));
        const IntakeReceiptData data = readIntakeReceiptData(db, std::move(items), card, QString());
        admin::PrintJob job;
        job.has80mmLayout = true;
        // Holds a reference to the local data, so the job must not be kept or run after this
        // function returns.
        job.build = [&data](const admin::ReceiptTemplate& layout) { return buildIntakeReceipt(layout, data); };
        admin::PrintReceipt(settings, job);
    } catch (...) {
        // A reprint that cannot be made ends without a word.
    }
}

// Differs from ReprintIntakeReceipt in taking the ticket from its caller and in asking nothing
// about copies. Only an unknown ticket gives a message.
void ReprintTicketFromPickup(const QString& ticket)
{
    try {
        // Previewed unless 预览 says "否"; no copies prompt; every line of the
        // ticket, taken and cancelled ones included.
        admin::PrintSettings settings = admin::PrintSettings::read(QStringLiteral("是"));
        platform::Database& db = platform::db();
        platform::Rows items = FindTicketItems(db, ticket.trimmed());
        if (items.isEmpty()) {
            seams::error(QStringLiteral("对不起,该单号不正确！"));
            return;
        }
        // Read first, because the move below empties the list.
        const QString card = items.first().text(QStringLiteral("会员卡号"));
        const IntakeReceiptData data = readIntakeReceiptData(db, std::move(items), card, QString());
        admin::PrintJob job;
        job.has80mmLayout = true;
        // Turns the copies prompt off on the job itself; the settings stay as they were read.
        job.copiesPrompt = false;
        job.build = [&data](const admin::ReceiptTemplate& layout) { return buildIntakeReceipt(layout, data); };
        admin::PrintReceipt(settings, job);
    } catch (...) {
        // The pickup screen's reprint ignores every error.
    }
}

}  // namespace orders
