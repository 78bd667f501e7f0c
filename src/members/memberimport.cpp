/*
 * Turns the rows of a member workbook into new rows of 会员信息 in two steps that the caller joins.
 * checkMemberSheet reads the sheet and the database, writes nothing, and hands back either a
 * refusal text or the parsed members. insertImportedMembers then writes those members and repeats
 * none of the checks, so it relies on an empty refusal and on a database that has not changed
 * since. Cells are looked up by column title, which ties memberSheetColumns to the reading code.
 */
#include "members/memberimport.h"

#include "platform/database/database.h"
#include "platform/helpers/numbers.h"

#include <QSet>

namespace members {

namespace {

// These three titles serve both the column list and the cell lookups. The other titles are spelled
// out in memberSheetColumns and again in checkMemberSheet, so the two places must change together.
const QString kCard = QStringLiteral("会员卡号");
const QString kDiscount = QStringLiteral("折扣");
const QString kBalance = QStringLiteral("卡内金额");

}  // namespace

const QStringList& memberSheetColumns()
{
    static const QStringList columns = {kCard,
                                        QStringLiteral("会员姓名"),
                                        QStringLiteral("身份证号"),
                                        QStringLiteral("联系电话"),
                                        QStringLiteral("地址"),
                                        QStringLiteral("会员类型"),
                                        kDiscount,
                                        kBalance,
                                        QStringLiteral("密码")};
    return columns;
}

MemberSheetCheck checkMemberSheet(platform::Database& db, const platform::SheetTable& sheet)
{
    MemberSheetCheck check;
    // Points into sheet.rows, which stays alive and unchanged for the whole call.
    QVector<const platform::SheetRow*> rows;
    for (const platform::SheetRow& row : sheet.rows) {
        if (!sheet.cell(row, kCard).isEmpty())
            rows << &row;
    }

    // Card numbers repeated inside the sheet, each listed once.
    QStringList cards;
    for (const platform::SheetRow* row : rows)
        cards << sheet.cell(*row, kCard);
    const QStringList repeated = platform::repeatedTexts(cards);
    // A repeat ends the check before the database is read; members is still empty here.
    if (!repeated.isEmpty()) {
        check.refusal = QStringLiteral("请您认真核对，表格中会员卡号重复的是：") + platform::listForMessage(repeated)
                        + QStringLiteral("请把重复的删除，只保留一个，保证卡号没有重复，然后重新导入。");
        return check;
    }

    // Card numbers a member holds already, then numbers reported lost.
    const QSet<QString> members = platform::nocaseKeysOf(db, QStringLiteral("SELECT 会员卡号 FROM 会员信息 WHERE 会员卡号 IS NOT NULL"));
    const QSet<QString> lost = platform::nocaseKeysOf(db, QStringLiteral("SELECT 旧卡号 FROM 挂失记录 WHERE 旧卡号 IS NOT NULL"));
    QStringList existing;
    QStringList lostCards;
    QStringList badDiscounts;
    QStringList badBalances;
    for (const platform::SheetRow* row : rows) {
        const QString card = sheet.cell(*row, kCard);
        // The sets hold nocase keys, so the lookup needs the key too; the lists keep the card as
        // the sheet has it for the message.
        const QString key = platform::nocaseKey(card);
        if (members.contains(key))
            existing << card;
        if (lost.contains(key))
            lostCards << card;
        ImportedMember m;
        m.cardNumber = card;
        m.name = sheet.cell(*row, QStringLiteral("会员姓名"));
        m.idNumber = sheet.cell(*row, QStringLiteral("身份证号"));
        m.phone = sheet.cell(*row, QStringLiteral("联系电话"));
        m.address = sheet.cell(*row, QStringLiteral("地址"));
        m.memberType = sheet.cell(*row, QStringLiteral("会员类型"));
        m.password = sheet.cell(*row, QStringLiteral("密码"));
        const QString discount = sheet.cell(*row, kDiscount);
        if (!discount.isEmpty()) {
            const auto d = platform::parseNumber(discount);
            // Written as a negated range so that NaN fails as well: 0 and 10.5 are refused, 8.5
            // and 10 pass.
            if (!d || !(*d > 0 && *d <= 10))
                badDiscounts << card;
            else
                m.discount = *d;
        }
        const QString balance = sheet.cell(*row, kBalance);
        if (!balance.isEmpty()) {
            const auto b = platform::parseAmount(balance);
            if (!b)
                badBalances << card;
            else
                m.balance = platform::roundToFen(*b);
        }
        check.members << m;
    }
    // One kind of problem is reported per attempt, in this order; a sheet with a known card and a
    // bad balance names the balance only after the card is corrected.
    if (!existing.isEmpty())
        check.refusal = QStringLiteral("请您认真核对，表格中会员卡号在软件中已经存在的是：") + platform::listForMessage(existing)
                        + QStringLiteral("请把重复的删除，保证表格里的卡号跟软件原有的会员卡号没有重复，然后重新导入。");
    else if (!lostCards.isEmpty())
        check.refusal = QStringLiteral("请您认真核对，表格中会员卡号已经挂失的是：") + platform::listForMessage(lostCards)
                        + QStringLiteral("挂失的卡号不能再使用，请把它们删除或者换成新的卡号，然后重新导入。");
    else if (!badDiscounts.isEmpty())
        check.refusal = QStringLiteral("请您认真核对，表格中折扣不正确的会员卡号是：") + platform::listForMessage(badDiscounts)
                        + QStringLiteral("折扣必须大于0或者小于等于10！");
    else if (!badBalances.isEmpty())
        check.refusal = QStringLiteral("请您认真核对，表格中卡内金额不正确的会员卡号是：") + platform::listForMessage(badBalances)
                        + QStringLiteral("卡内金额只能填写数字，如：0、100、35.5，请改正后重新导入。");
    // Rows with a bad cell were added above too, so a refused sheet must give up its whole list.
    if (!check.refusal.isEmpty())
        check.members.clear();
    return check;
}

// Opens no transaction itself: when a row fails, the earlier ones stay unless the caller rolls
// back. 积分 and 介绍人 are not named in the statement and take the table's defaults.
void insertImportedMembers(platform::Database& db, const QVector<ImportedMember>& members, const QDate& today,
                           const platform::ProgressFn& progress)
{
    auto insert = db.prepare(QStringLiteral(
        "INSERT INTO 会员信息 (会员卡号, 会员姓名, 身份证号, 联系电话, 地址, 会员类型, 折扣, 卡内金额, 密码, 起用日期) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < members.size(); ++i) {
        const ImportedMember& m = members.at(i);
        // One statement serves all rows, so it is reset before it takes the next values; their
        // order must follow the column list.
        insert->reset();
        insert->bindAll({m.cardNumber, m.name, m.idNumber, m.phone, m.address, m.memberType, m.discount, m.balance, m.password, today});
        insert->execute();
        // Reports after rows 200, 400 and so on; with 450 rows the last report is 400, so the
        // caller cannot wait for the full count.
        if (progress && (i + 1) % 200 == 0)
            progress(i + 1, int(members.size()));
    }
}

}  // namespace members
