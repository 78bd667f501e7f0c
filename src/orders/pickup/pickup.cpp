/*
 * Finds the items a customer can collect and carries out what the pickup desk does with them:
 * handing over, cancelling with refund, moving to another tag and correcting ticket data. The
 * searches and the changes of state share the condition kListedAtPickup, so an item that was
 * listed but has since changed is noticed when it is acted on. handOver works inside a transaction
 * of the caller, while cancelItem and moveToTag open their own. Items that are no longer available
 * are reported through ItemsOutcome, a false result or a PickupError, depending on the operation.
 */
#include "orders/pickup/pickup.h"

#include "common/session.h"
#include "members/memberledger.h"
#include "common/tagoccupancy.h"
#include "platform/database/sqltext.h"
#include "platform/helpers/datetext.h"
#include "platform/helpers/numbers.h"
#include "platform/helpers/seams.h"

namespace orders {

// Leaves out items still at the factory ('已经转出'). It holds no placeholders, so it can be joined in
// front of a condition without shifting the bound parameters.
const QString kListedAtPickup = common::kItemInShop + QStringLiteral(" AND 备注2 IN ('未转出', '已经转回')");

const QString kPickupColumns = QStringLiteral(
    "id, 存放位置, 收衣单号, 衣架, 付款情况, 会员卡号, 顾客姓名, 收衣日期, 收衣时间, 联系电话, 服装类型, "
    "服装颜色, 品牌, 服务项目, 附件, 折前价格, 折扣, 价格, 数量, 总价格, 备注, 照片, 顾客类型, 总折前价格, 业务员, "
    "付款卡号, 付款姓名, 流水号");

namespace {

// Names no index, leaving SQLite to choose one that suits the exact condition.
const QString kSelect = QStringLiteral("SELECT ") + kPickupColumns + QStringLiteral(" FROM 收衣明细 WHERE ");
/// For lists that read every item in the shop: the partial index holds only
/// those, so the list takes the same time however long the shop's history.
const QString kSelectInShop =
    QStringLiteral("SELECT ") + kPickupColumns + QStringLiteral(" FROM 收衣明细 INDEXED BY 收衣明细_在店_收衣单号 WHERE ");
const QString kNewestFirst = QStringLiteral(" ORDER BY 收衣日期 DESC, 收衣单号 DESC, id");
const QString kHighestTicketFirst = QStringLiteral(" ORDER BY 收衣单号 DESC, id");
// The opposite side of the counter: items already collected and not cancelled, used for the count
// and the unpaid sum.
const QString kTaken = QStringLiteral("取走 = 1 AND 撤单标志 = '否'");

/// The ticket number a typed text stands for; null (matching nothing) for a
/// text that is not a whole number.
QVariant ticketNumber(const QString& text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    // A comparison with SQL NULL is not true, so "A12" can match no ticket number, while " 0123 "
    // is looked up as 123.
    return ok ? QVariant(n) : QVariant();
}

QString columnOf(PickupCriterion criterion)
{
    switch (criterion) {
    case PickupCriterion::Card:
        return QStringLiteral("会员卡号");
    case PickupCriterion::Name:
        return QStringLiteral("顾客姓名");
    case PickupCriterion::Phone:
        return QStringLiteral("联系电话");
    case PickupCriterion::Tag:
        return QStringLiteral("衣架");
    // Two columns stand behind this criterion, so it has no single name; callers deal with it
    // before they come here.
    case PickupCriterion::TicketOrRunning:
        break;
    }
    return {};
}

/// The exact condition of a criterion with its parameters.
QString exactCondition(PickupCriterion criterion, const QString& text, platform::Params& params)
{
    if (criterion == PickupCriterion::TicketOrRunning) {
        // Appended in the order of the placeholders: the typed text for 流水号, then the number for
        // 收衣单号. "A12" can therefore still match a 流水号, in either letter case.
        params << text << ticketNumber(text);
        return QStringLiteral("(流水号 = ? COLLATE NOCASE OR 收衣单号 = ?)");
    }
    params << text;
    if (criterion == PickupCriterion::Phone)
        return QStringLiteral("联系电话 = ?");
    return columnOf(criterion) + QStringLiteral(" = ? COLLATE NOCASE");
}

/// The member a card number on an old item stands for today: a replaced card
/// leads through 挂失记录 to its new number.
QString currentCard(platform::Database& db, const QString& card)
{
    QString number = card.trimmed();
    // If A was replaced by B and B by C, and only C is in 会员信息, the third pass returns C. The
    // limit of 20 steps ends a chain that leads back to itself.
    for (int step = 0; step < 20 && !number.isEmpty(); ++step) {
        if (db.scalar(QStringLiteral("SELECT count(*) FROM 会员信息 WHERE 会员卡号 = ?"), {number}).toInt() > 0)
            return number;
        // The highest rowid wins when a card has several replacement records; records without a
        // new number are passed over.
        const QVariant next = db.scalar(
            QStringLiteral("SELECT 新卡号 FROM 挂失记录 WHERE 旧卡号 = ? AND trim(ifnull(新卡号, '')) <> '' "
                           "ORDER BY rowid DESC LIMIT 1"),
            {number});
        if (next.isNull())
            break;
        number = next.toString().trimmed();
    }
    // No living card was found along the chain, so the caller gets the number it started with.
    return card.trimmed();
}


}  // namespace

// Stored as UTF-8, so what() must be read back as UTF-8 to keep the Chinese text.
PickupError::PickupError(const QString& message) : std::runtime_error(message.toUtf8().toStdString()) {}

platform::Rows searchExact(platform::Database& db, PickupCriterion criterion, const QString& text)
{
    platform::Params params;
    const QString condition = exactCondition(criterion, text, params);
    return db.select(kSelect + kListedAtPickup + QStringLiteral(" AND ") + condition + kNewestFirst, params);
}

QString itemStateChangedMessage(const QList<qint64>& ids)
{
    // Without ids the message speaks of items in general; with 3 and 7 it names "编号为 3、7 的物品".
    QString who = QStringLiteral("有物品");
    if (!ids.isEmpty()) {
        QStringList numbers;
        for (qint64 id : ids)
            numbers << QString::number(id);
        who = QStringLiteral("编号为 %1 的物品").arg(numbers.join(QStringLiteral("、")));
    }
    return who + QStringLiteral("状态已经改变（已经付件、撤单、送工厂或返回），本次没有处理，请重新检索后再操作！");
}

platform::Rows searchFuzzy(platform::Database& db, PickupCriterion criterion, const QString& text)
{
    // Ticket and running numbers are not searched by fragments, so this criterion gets the exact
    // search.
    if (criterion == PickupCriterion::TicketOrRunning)
        return searchExact(db, criterion, text);
    const QString column = columnOf(criterion);
    // An empty text lists the items that have something in this column; ifnull makes NULL count as
    // empty too.
    if (text.isEmpty())
        return db.select(kSelectInShop + kListedAtPickup + QStringLiteral(" AND ifnull(") + column +
                         QStringLiteral(", '') <> ''") + kNewestFirst);
    return db.select(kSelectInShop + kListedAtPickup + QStringLiteral(" AND ") + column + QStringLiteral(" LIKE ?") +
                         platform::kLikeEscape + kNewestFirst,
                     {platform::containsPattern(text)});
}

platform::Rows listAllAtPickup(platform::Database& db)
{
    return db.select(kSelectInShop + kListedAtPickup + kHighestTicketFirst);
}

platform::Rows listByIntakeDate(platform::Database& db, const QDate& from, const QDate& to)
{
    return db.select(kSelectInShop + kListedAtPickup + QStringLiteral(" AND 收衣日期 BETWEEN ? AND ?") + kHighestTicketFirst,
                     {platform::isoDate(from), platform::isoDate(to)});
}

// Four columns are searched but one value is bound, so the condition from anyColumnLike must use a
// single shared parameter.
platform::Rows liveFilter(platform::Database& db, const QString& text)
{
    return db.select(kSelectInShop + kListedAtPickup + QStringLiteral(" AND (") +
                         platform::anyColumnLike({QStringLiteral("会员卡号"), QStringLiteral("顾客姓名"),
                                                  QStringLiteral("联系电话"), QStringLiteral("衣架")}) +
                         QStringLiteral(")") + kHighestTicketFirst,
                     {platform::containsPattern(text)});
}

int takenCount(platform::Database& db, const QString& ticketText)
{
    platform::Params params;
    const QString condition = exactCondition(PickupCriterion::TicketOrRunning, ticketText, params);
    return db.scalar(QStringLiteral("SELECT count(*) FROM 收衣明细 WHERE ") + kTaken + QStringLiteral(" AND ") + condition,
                     params)
        .toInt();
}

double takenUnpaid(platform::Database& db, PickupCriterion criterion, const QString& text)
{
    platform::Params params;
    const QString condition = exactCondition(criterion, text, params);
    // SQLite's total() gives 0.0 when no row matches, where sum() would give NULL, so a customer
    // without debts yields 0.
    return platform::roundToFen(
        db.scalar(QStringLiteral("SELECT total(总价格) FROM 收衣明细 WHERE ") + kTaken +
                      QStringLiteral(" AND 付款情况 = '未付款' AND ") + condition,
                  params)
            .toDouble());
}

QString takenUnpaidMessage(PickupCriterion criterion, double amount)
{
    // Picked by the numeric value of the criterion, so the order must follow the PickupCriterion
    // enum; a value outside the list gives an empty prefix.
    static const QStringList prefixes = {
        QStringLiteral("该单号下的服装已经取走未付款（即欠款）的金额为："),
        QStringLiteral("该会员卡号下的服装已经取走未付款（即欠款）的金额为："),
        QStringLiteral("该顾客姓名下的服装已经取走未付款（即欠款）的金额为："),
        QStringLiteral("该联系电话下的服装已经取走未付款（即欠款）的金额为："),
        QStringLiteral("该挂衣号下的服装已经取走未付款（即欠款）的金额为："),
    };
    return prefixes.value(int(criterion)) + platform::formatNumber(amount) +
           QStringLiteral("元！请打开“欠款统一结账”进行补收！");
}

ItemsOutcome handOver(platform::Database& db, const QList<qint64>& ids, const QDate& pickupDate)
{
    ItemsOutcome outcome;
    // Time and operator are read once, so all items of one call carry the same ones. The date
    // comes from the caller and the time from the clock.
    const QString time = platform::longTime(seams::now().time());
    const QString operatorCode = common::currentOperator().trimmed();
    for (qint64 id : ids) {
        const platform::Row row =
            db.selectOne(QStringLiteral("SELECT 衣架 FROM 收衣明细 WHERE id = ? AND ") + kListedAtPickup, {id});
        // An item that is gone does not stop the rest: for ids 4, 5, 6 with 5 already collected,
        // done holds 4 and 6 and changed holds 5. An id given twice ends up in both lists.
        if (row.size() == 0) {
            outcome.changed << id;
            continue;
        }
        // Done while the item itself still counts as in the shop, before the UPDATE below marks it
        // as collected.
        common::TagOccupancy::releaseTagIfLast(db, row.text(QStringLiteral("衣架")));
        const int n = db.exec(QStringLiteral("UPDATE 收衣明细 SET 取走 = 1, 取衣日期 = ?, 取衣时间 = ?, 取衣经手人 = ? "
                                             "WHERE id = ? AND ") +
                                  kListedAtPickup,
                              {platform::isoDate(pickupDate), time, operatorCode, id});
        // The tag has been released by now, so this cannot be reported as a mere changed item; the
        // throw lets the caller's transaction undo the release.
        if (n != 1)
            throw PickupError(itemStateChangedMessage());
        outcome.done << id;
    }
    return outcome;
}

bool cancelItem(platform::Database& db, qint64 id, const QDate& pickupDate)
{
    bool cancelled = false;
    // Points, tag, refund and the cancel mark belong in one transaction, so that no refund is kept
    // for an item that stays on the list.
    db.runInTransaction([&] {
        const platform::Row item = db.selectOne(
            QStringLiteral("SELECT 收衣单号, 会员卡号, 顾客姓名, 顾客类型, 衣架, 优惠, 付款情况, 付款卡号, 付款姓名, 总价格, "
                           "收衣日期, 收衣时间, 收衣经手人 FROM 收衣明细 WHERE id = ? AND ") +
                kListedAtPickup,
            {id});
        // Leaves only the lambda; cancelled is still false and nothing has been written.
        if (item.size() == 0)
            return;
        // Carries the date chosen by the caller and is used for the cash refund; the points entry
        // takes its own stamp without that date.
        const members::LedgerStamp now = members::LedgerStamp::now(pickupDate);

        // Points given at intake go back, paid or not.
        if (item.text(QStringLiteral("顾客类型")).trimmed() == QStringLiteral("会员")) {
            // The points are booked with the opposite sign, so an item that earned 30 gives -30.
            // The card is looked up through currentCard because it may have been replaced since
            // intake.
            members::RecordPointsChange(db,
                                        {currentCard(db, item.text(QStringLiteral("会员卡号"))),
                                         item.text(QStringLiteral("顾客姓名")), -item.number(QStringLiteral("优惠")),
                                         members::points::kCancel, members::points::kCancel},
                                        members::LedgerStamp::now());
        }

        common::TagOccupancy::releaseTagIfLast(db, item.text(QStringLiteral("衣架")));

        // A paid item is refunded the way it was paid.
        if (item.text(QStringLiteral("付款情况")) == QStringLiteral("已付款")) {
            const double total = item.number(QStringLiteral("总价格"));
            const QString payer = item.text(QStringLiteral("付款卡号")).trimmed();
            // A blank payer counts as cash. A cash item of 80 is booked as a payment of -80 and
            // touches no card.
            if (payer.isEmpty() || payer == QStringLiteral("现金")) {
                members::RecordPayment(db, {members::payment::kCashCancel, -total, std::nullopt, std::nullopt, 0}, now);
            } else {
                // For a card payment of 80, the balance rises by 80 and the card movement is
                // recorded as -80.
                members::addToCardBalance(db, payer, total);
                // The movement is stamped with the item's intake date, time and operator, not with
                // those of the cancellation.
                const members::LedgerStamp intake{platform::parseIsoDate(item.text(QStringLiteral("收衣日期"))),
                                                  item.text(QStringLiteral("收衣时间")),
                                                  item.text(QStringLiteral("收衣经手人"))};
                members::RecordCardMovement(db,
                                            {members::card::kCancel, item.integer(QStringLiteral("收衣单号")), payer,
                                             item.text(QStringLiteral("付款姓名")), -total},
                                            intake);
            }
        }

        const QDateTime clock = seams::now();
        const QString remark =
            platform::shortDate(clock.date()) + QStringLiteral(" ") + platform::longTime(clock.time()) + QStringLiteral("撤单！");
        const int n = db.exec(
            QStringLiteral("UPDATE 收衣明细 SET 撤单标志 = '是', 撤单说明 = ? WHERE id = ? AND ") + kListedAtPickup,
            {remark, id});
        // Tests the state again at the moment of writing; the throw leaves the transaction before
        // cancelled is set.
        if (n != 1)
            throw PickupError(itemStateChangedMessage());
        cancelled = true;
    });
    return cancelled;
}

ItemsOutcome cancelItems(platform::Database& db, const QList<qint64>& ids, const QDate& pickupDate)
{
    ItemsOutcome outcome;
    // Each id runs in a cancelItem transaction of its own. An item no longer listed goes to
    // changed and the loop goes on, but a PickupError ends it and leaves the later ids untouched.
    for (qint64 id : ids)
        (cancelItem(db, id, pickupDate) ? outcome.done : outcome.changed) << id;
    return outcome;
}

void moveToTag(platform::Database& db, qint64 id, const QString& newTag)
{
    const QString tag = newTag.trimmed();
    db.runInTransaction([&] {
        // Asks only that the item is in the shop, a wider test than kListedAtPickup, so the
        // factory state does not matter here.
        const platform::Row row =
            db.selectOne(QStringLiteral("SELECT 衣架 FROM 收衣明细 WHERE id = ? AND ") + common::kItemInShop, {id});
        if (row.size() == 0)
            throw PickupError(itemStateChangedMessage());
        // The old tag is released before the new one is taken. In the reverse order, moving an
        // item to the tag it already has could end with that tag free.
        common::TagOccupancy::releaseTagIfLast(db, row.text(QStringLiteral("衣架")));
        common::TagOccupancy::occupy(db, tag);
        db.exec(QStringLiteral("UPDATE 收衣明细 SET 衣架 = ? WHERE id = ?"), {tag, id});
    });
}

void setStoragePlace(platform::Database& db, qint64 id, const QString& place)
{
    // The item's state is not tested, and an unknown id changes nothing without an error.
    db.exec(QStringLiteral("UPDATE 收衣明细 SET 存放位置 = ? WHERE id = ?"), {place, id});
}

namespace {

// The column name is joined into the SQL text, since a name cannot be bound as a parameter; pass
// fixed names only, never typed text.
void setTicketColumn(platform::Database& db, qint64 id, const QString& column, const QString& value)
{
    const QString running =
        db.scalar(QStringLiteral("SELECT trim(ifnull(流水号, '')) FROM 收衣明细 WHERE id = ?"), {id}).toString();
    // Rows with the same 流水号 are changed together, collected and cancelled ones included. Without
    // one, only the given row is changed, because a match on the empty text would reach unrelated
    // tickets.
    if (running.isEmpty())
        db.exec(QStringLiteral("UPDATE 收衣明细 SET ") + column + QStringLiteral(" = ? WHERE id = ?"), {value, id});
    else
        db.exec(QStringLiteral("UPDATE 收衣明细 SET ") + column + QStringLiteral(" = ? WHERE 流水号 = ?"), {value, running});
}

}  // namespace

void setTicketCustomerName(platform::Database& db, qint64 id, const QString& name)
{
    setTicketColumn(db, id, QStringLiteral("顾客姓名"), name);
}

void setTicketPhone(platform::Database& db, qint64 id, const QString& phone)
{
    setTicketColumn(db, id, QStringLiteral("联系电话"), phone);
}

QString cardBalanceMessage(platform::Database& db, const QString& cardNumber)
{
    const platform::Row member =
        db.selectOne(QStringLiteral("SELECT 卡内金额 FROM 会员信息 WHERE 会员卡号 = ?"), {cardNumber.trimmed()});
    // An unknown card gives an empty text, which the caller can tell from a balance of 0.
    if (member.size() == 0)
        return {};
    return QStringLiteral("卡号：") + cardNumber.trimmed() + QStringLiteral("。卡内余额为：") +
           member.text(QStringLiteral("卡内金额")) + QStringLiteral("元！");
}

QString pickupReadySms(const QString& customerName, const QString& itemName)
{
    return QStringLiteral("尊敬的") + customerName + QStringLiteral("！您的“") + itemName +
           QStringLiteral("”已经处理完毕，请及时取走！谢谢！");
}

}  // namespace orders
