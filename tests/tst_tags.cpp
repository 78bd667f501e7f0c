// The tag pool: batch add, every state change, rename, deletions and the tag window.

#include "common/reportgrid.h"
#include "common/session.h"
#include "common/tagoccupancy.h"
#include "orders/catalogue/tagpool.h"
#include "orders/catalogue/xiepaifrm.h"
#include "testshop.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <algorithm>

using common::TagOccupancy;

namespace {

/// The flags of a tag as "状态1状态2", e.g. "00" free, "10" reserved, "11" occupied.
QString flagsOf(platform::Database& db, const QString& tag)
{
    // The row is looked up by the tag's text, so a caller passes it trimmed and exactly as the
    // pool holds it. A row without columns stands for a tag that is not in the pool; it becomes
    // "missing", which no pair of digits can equal.
    const platform::Row r = db.selectOne(QStringLiteral("SELECT 状态1, 状态2 FROM 鞋牌 WHERE 鞋牌 = ?"), {tag});
    if (r.size() == 0)
        return QStringLiteral("missing");
    // The two numbers are joined as text, not added: 状态1 = 1 and 状态2 = 0 give "10".
    return QString::number(r.integer(QStringLiteral("状态1"))) + QString::number(r.integer(QStringLiteral("状态2")));
}

// Writes both flags straight into the row, past TagOccupancy, so that a test can start from a
// state without relying on the changes it is about to check. flags must hold at least two
// characters, since at(0) and at(1) are read unchecked; a character other than '1' is stored as 0.
void setFlags(platform::Database& db, const QString& tag, const QString& flags)
{
    db.exec(QStringLiteral("UPDATE 鞋牌 SET 状态1 = ?, 状态2 = ? WHERE 鞋牌 = ?"),
            {flags.at(0) == QLatin1Char('1') ? 1 : 0, flags.at(1) == QLatin1Char('1') ? 1 : 0, tag});
}

// Shared by the whole run and not reset between tests, so a test's first item need not have id 1.
// Within one test the ids still rise in the order of insertion, which is what ORDER BY id and
// min(id) below depend on.
int itemId = 1;

// The defaults describe an item still in the shop: not taken and not cancelled. Only 收衣明细 is
// written, so a test that needs the tag occupied calls occupy() itself.
void addItem(platform::Database& db, const QString& tag, bool taken = false, const QString& cancelled = QStringLiteral("否"))
{
    db.exec(QStringLiteral("INSERT INTO 收衣明细 (id, 衣架, 取走, 撤单标志) VALUES (?, ?, ?, ?)"), {itemId++, tag, taken ? 1 : 0, cancelled});
}

QStringList poolTags(platform::Database& db)
{
    // Sorting by id gives the order in which the tags were added. The tests depend on that when
    // they take first(), last() or everything after the first 1000 tags.
    QStringList out;
    for (const platform::Row& r : db.select(QStringLiteral("SELECT 鞋牌 FROM 鞋牌 ORDER BY id")))
        out << r.text(QStringLiteral("鞋牌"));
    return out;
}

}  // namespace

// Each test function builds its own TestShop, so what it does to the pool does not reach the next
// one. The current operator is not part of the shop and does carry over, which is why init() sets
// it.
class TagsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and again before each data row. It brings back
    // 0001, the administrator in these tests, after a test that ended as 0002.
    void init() { common::setCurrentOperator(QStringLiteral("0001"), QStringLiteral("x")); }

    void shippedTagsAreFree();
    void batch_data();
    void batch();
    void batchRefused_data();
    void batchRefused();
    void batchDialogSaves();
    void batchDialogEnterMovesFocus();
    void stateChanges_data();
    void stateChanges();
    void releaseTagIfLastWithTwoItems();
    void releaseTagIfLastCountsOnlyItemsInTheShop();
    void renameCascades();
    void renameToExistingTagRefused();
    void renameFromWindow();
    void renameRefusedToOperator();
    void deleteOneDeletesOnlyThatRow();
    void deleteAllAsksThreeTimes();
    void manualResetAsksFirstThenChecksAdministrator();
};

void TagsTest::shippedTagsAreFree()
{
    testing::TestShop shop;
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT count(*) FROM 鞋牌")).toInt(), 1000);
    // A tag counts as free only with both flags at 0, so either one being set is enough to be
    // counted here.
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT count(*) FROM 鞋牌 WHERE 状态1 <> 0 OR 状态2 <> 0")).toInt(), 0);
    QCOMPARE(poolTags(shop.db()).first(), QStringLiteral("A1"));
    QCOMPARE(poolTags(shop.db()).last(), QStringLiteral("A1000"));
}

void TagsTest::batch_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QStringList>("expected");
    // The width comes from the text of the start number: "098" has three characters, so 98, 99 and
    // 100 are written as 098, 099 and 100.
    QTest::newRow("width from leading zeros") << "A" << "098" << "3" << "-B" << QStringList{"A098-B", "A099-B", "A100-B"};
    // The width is a minimum. "98" gives two characters, and 100 is written in full with three
    // instead of being cut.
    QTest::newRow("number grows past the width") << "A" << "98" << "3" << "-B" << QStringList{"A98-B", "A99-B", "A100-B"};
    // All four inputs carry blanks, the two numbers included. Trimmed, they read C, 7, 2 and x, so
    // the batch is 7 and 8 between C and x.
    QTest::newRow("prefix and suffix trimmed") << " C " << " 7 " << " 2 " << " x " << QStringList{"C7x", "C8x"};
    // A count of zero, like the negative one below, is a valid plan for no tags. It must not be
    // confused with the refused inputs in batchRefused_data().
    QTest::newRow("count zero") << "A" << "1" << "0" << "" << QStringList{};
    QTest::newRow("count negative") << "A" << "1" << "-4" << "" << QStringList{};
    // 2147483647 is the largest signed 32-bit number. A batch of one starts and ends on it and is
    // still accepted; a batch of two is refused in batchRefused_data().
    QTest::newRow("largest start") << "" << "2147483647" << "1" << "" << QStringList{"2147483647"};
    // The text is 31 characters long but its value is 5. The limit applies to the value, not to
    // the length, and the padding keeps all thirty zeros.
    QTest::newRow("long zero padding") << "" << QString(30, QLatin1Char('0')) + "5" << "1" << ""
                                       << QStringList{QString(30, QLatin1Char('0')) + "5"};
}

void TagsTest::batch()
{
    QFETCH(QString, prefix);
    QFETCH(QString, start);
    QFETCH(QString, count);
    QFETCH(QString, suffix);
    QFETCH(QStringList, expected);
    testing::TestShop shop;
    // The shop starts with 1000 tags. With those gone, the whole pool can be compared with the
    // batch, order included.
    shop.db().exec(QStringLiteral("DELETE FROM 鞋牌"));
    // The return value is the number of tags added, so the rows with a zero or negative count
    // expect 0 here and no exception.
    QCOMPARE(orders::insertTagBatch(shop.db(), {prefix, start, count, suffix}), expected.size());
    QCOMPARE(poolTags(shop.db()), expected);
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT count(*) FROM 鞋牌 WHERE 状态1 <> 0 OR 状态2 <> 0")).toInt(), 0);
}

void TagsTest::batchRefused_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("message");
    const QString badStart = QStringLiteral("起始牌号必须是0到2147483647之间的整数！");
    // One more than the largest signed 32-bit number, so the nearest start that has to be refused.
    QTest::newRow("start above 32 bits") << "2147483648" << "3" << badStart;
    QTest::newRow("eleven digits") << "10000000000" << "1" << badStart;
    QTest::newRow("decimal start") << "1.5" << "1" << badStart;
    QTest::newRow("signed start") << "-1" << "1" << badStart;
    QTest::newRow("decimal count") << "1" << "2.5" << QStringLiteral("新增牌号数量必须是整数！");
    QTest::newRow("lone minus count") << "1" << "-" << QStringLiteral("新增牌号数量必须是整数！");
    // The start alone is allowed. The last number would be 2147483647 + 2 - 1 = 2147483648, so the
    // message asks for a smaller count and does not blame the start.
    QTest::newRow("last number above 32 bits") << "2147483647" << "2" << QStringLiteral("最后一个牌号超过2147483647！请减少新增牌号数量！");
}

void TagsTest::batchRefused()
{
    QFETCH(QString, start);
    QFETCH(QString, count);
    QFETCH(QString, message);
    testing::TestShop shop;
    orders::Tpiliangfaka dialog;
    dialog.show();
    dialog.Edit1->setText(QStringLiteral("A"));
    dialog.Edit4->setText(start);
    // The count box empties itself when it holds a lone minus, as batchDialogSaves() shows, so
    // that input cannot reach the save button. For this row the box stays empty and the plan is
    // asked directly, here without a place for the error text.
    dialog.Edit5->setText(count == QLatin1String("-") ? QString() : count);
    if (count == QLatin1String("-"))
        QCOMPARE(orders::planTagBatch({"A", start, count, ""}, nullptr).has_value(), false);
    else {
        dialog.BitBtn1->click();
        QVERIFY2(shop.prompts().sawText(message), qPrintable(shop.prompts().texts().join('|')));
    }
    QString error;
    // The plan gives the same message that the dialog showed, so the wording is checked at both
    // levels.
    QVERIFY(!orders::planTagBatch({"A", start, count, ""}, &error));
    QCOMPARE(error, message);
    // The insert does not return 0 for bad input, it throws. The count after it shows that no part
    // of the batch was written.
    QVERIFY_THROWS_EXCEPTION(platform::DbError, orders::insertTagBatch(shop.db(), {"A", start, count, ""}));
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT count(*) FROM 鞋牌")).toInt(), 1000);
}

void TagsTest::batchDialogSaves()
{
    testing::TestShop shop;
    orders::Tpiliangfaka dialog;
    dialog.show();
    // All the boxes are empty here and the start number is asked for. Once it is filled in, the
    // next press asks for the count.
    dialog.BitBtn1->click();
    QVERIFY(shop.prompts().sawText(QStringLiteral("请输入起始牌号！")));
    dialog.Edit4->setText(QStringLiteral("7"));
    dialog.BitBtn1->click();
    QVERIFY(shop.prompts().sawText(QStringLiteral("请输入新增牌号数量！")));

    dialog.Edit1->setText(QStringLiteral("B"));
    dialog.Edit2->setText(QStringLiteral("-1"));
    dialog.Edit4->setText(QStringLiteral("007"));
    dialog.Edit5->setText(QStringLiteral("2"));
    // The spy is set up after the two refused presses, so the single signal it counts belongs to
    // the batch that was saved.
    QSignalSpy added(&dialog, &orders::Tpiliangfaka::added);
    dialog.BitBtn1->click();
    QCOMPARE(added.size(), 1);
    QCOMPARE(shop.prompts().shown.last().kind, QStringLiteral("selfclosing"));
    QCOMPARE(shop.prompts().shown.last().text, QStringLiteral("批量新增牌号完成！"));
    // The shop's own 1000 tags come first in id order, so mid(1000) leaves just the new ones.
    // "007" sets a width of three, and "-1" is a plain suffix, not a number: B007-1 and B008-1.
    QCOMPARE(poolTags(shop.db()).mid(1000), (QStringList{"B007-1", "B008-1"}));
    QVERIFY(dialog.Edit4->text().isEmpty());

    // The count box refuses a lone minus at once.
    dialog.Edit5->setText(QStringLiteral("-"));
    QVERIFY(shop.prompts().sawText(QStringLiteral("新增牌号数量不能为负！")));
    // Setting the text alone brings the message and empties the box; no button is pressed.
    QVERIFY(dialog.Edit5->text().isEmpty());
}

void TagsTest::batchDialogEnterMovesFocus()
{
    testing::TestShop shop;
    orders::Tpiliangfaka dialog;
    dialog.show();
    dialog.activateWindow();
    // QApplication::focusWidget() reports the focus of the active window, so the checks below mean
    // nothing until the window system has activated the dialog.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(QApplication::focusWidget(), dialog.Edit1);
    QTest::keyClick(dialog.Edit1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), dialog.Edit2);
    QTest::keyClick(dialog.Edit2, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), dialog.Edit4);
    // The keys are sent one at a time and the letter is dropped on the way, so "0a1" leaves "01".
    // The leading zero has to survive because it sets the width of the tags.
    QTest::keyClicks(dialog.Edit4, QStringLiteral("0a1"));
    QCOMPARE(dialog.Edit4->text(), QStringLiteral("01"));
    // Key_Enter is the key on the number pad and Key_Return the main one; both have to move the
    // focus on.
    QTest::keyClick(dialog.Edit4, Qt::Key_Enter);
    QCOMPARE(QApplication::focusWidget(), dialog.Edit5);
    QTest::keyClicks(dialog.Edit5, QStringLiteral("2"));
    // Enter in the count box goes to 保存 without pressing it.
    QTest::keyClick(dialog.Edit5, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), dialog.BitBtn1);
    // An unchanged pool and no prompt together show that the button only received the focus. A
    // press would have saved the tags or shown a message.
    QCOMPARE(poolTags(shop.db()).size(), 1000);
    QVERIFY(shop.prompts().shown.isEmpty());
}

void TagsTest::stateChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // Every change against each state it can meet: free 00, reserved 10, occupied 11.
    const QStringList states{"00", "10", "11"};
    // Each list gives the state afterwards, in the order of states. For "unreserve", {"00", "00",
    // "11"} means that free stays free, reserved becomes free and occupied is left alone. Only
    // setFree clears an occupied tag.
    const QList<QPair<QString, QStringList>> rules = {
        {"reserve", {"10", "10", "11"}},
        {"unreserve", {"00", "00", "11"}},
        {"occupy", {"11", "11", "11"}},
        {"freeUnlessOccupied", {"00", "00", "11"}},
        {"dropAllReservations", {"00", "00", "11"}},
        {"releaseUnsavedReservations", {"00", "00", "11"}},
        {"setFree", {"00", "00", "00"}},
    };
    // Seven changes against three states make 21 rows, with names such as "reserve from 10".
    for (const auto& rule : rules) {
        for (int i = 0; i < states.size(); ++i)
            QTest::addRow("%s from %s", qPrintable(rule.first), qPrintable(states[i])) << rule.first << states[i] << rule.second[i];
    }
}

void TagsTest::stateChanges()
{
    QFETCH(QString, change);
    QFETCH(QString, before);
    QFETCH(QString, after);
    testing::TestShop shop;
    platform::Database& db = shop.db();
    // A5 is the tag being changed. A6 is reserved and A7 left free as bystanders, so a change that
    // reaches beyond its own tag shows up on one of them.
    setFlags(db, QStringLiteral("A5"), before);
    setFlags(db, QStringLiteral("A6"), QStringLiteral("10"));
    const QString tag = QStringLiteral(" A5 ");  // writers pass the line's text untrimmed
    // The names are those of the rules table. A new rule needs a branch here as well, or nothing
    // is called for it.
    if (change == QLatin1String("reserve"))
        common::TagOccupancy::reserve(db, tag);
    else if (change == QLatin1String("unreserve"))
        common::TagOccupancy::unreserve(db, tag);
    else if (change == QLatin1String("occupy"))
        common::TagOccupancy::occupy(db, tag);
    else if (change == QLatin1String("freeUnlessOccupied"))
        common::TagOccupancy::freeUnlessOccupied(db, tag);
    else if (change == QLatin1String("dropAllReservations"))
        common::TagOccupancy::dropAllReservations(db);
    else if (change == QLatin1String("releaseUnsavedReservations"))
        common::TagOccupancy::releaseUnsavedReservations(db);
    else if (change == QLatin1String("setFree"))
        common::TagOccupancy::setFree(db, tag);
    QCOMPARE(flagsOf(db, QStringLiteral("A5")), after);
    // Only the two pool-wide changes touch another tag.
    const bool poolWide = change.startsWith(QLatin1String("drop")) || change.startsWith(QLatin1String("releaseUnsaved"));
    QCOMPARE(flagsOf(db, QStringLiteral("A6")), poolWide ? QStringLiteral("00") : QStringLiteral("10"));
    // A free tag must stay free under every change, the pool-wide ones included. A change that set
    // flags without looking at the tag would be caught here.
    QCOMPARE(flagsOf(db, QStringLiteral("A7")), QStringLiteral("00"));
}

void TagsTest::releaseTagIfLastWithTwoItems()
{
    testing::TestShop shop;
    platform::Database& db = shop.db();
    common::TagOccupancy::occupy(db, QStringLiteral("A5"));
    addItem(db, QStringLiteral("A5"));
    addItem(db, QStringLiteral("A5"));
    // Hand over the first: the second still hangs on A5.
    common::TagOccupancy::releaseTagIfLast(db, QStringLiteral("A5"));
    // The item is marked as taken only after the release was asked for. releaseTagIfLast therefore
    // still counts the leaving item itself: two items in the shop keep the tag, one lets it go.
    db.exec(QStringLiteral("UPDATE 收衣明细 SET 取走 = 1 WHERE id = (SELECT min(id) FROM 收衣明细)"));
    QCOMPARE(flagsOf(db, QStringLiteral("A5")), QStringLiteral("11"));
    // Hand over the second: A5 is free.
    common::TagOccupancy::releaseTagIfLast(db, QStringLiteral(" A5 "));
    // On the second call only one item is still in the shop, the leaving one, so both flags are
    // cleared. The tag was passed with blanks around it and is still found.
    QCOMPARE(flagsOf(db, QStringLiteral("A5")), QStringLiteral("00"));
    // An empty tag changes nothing.
    common::TagOccupancy::occupy(db, QStringLiteral("A9"));
    common::TagOccupancy::releaseTagIfLast(db, QStringLiteral("  "));
    QCOMPARE(flagsOf(db, QStringLiteral("A9")), QStringLiteral("11"));
}

void TagsTest::releaseTagIfLastCountsOnlyItemsInTheShop()
{
    testing::TestShop shop;
    platform::Database& db = shop.db();
    common::TagOccupancy::occupy(db, QStringLiteral("A3"));
    addItem(db, QStringLiteral("A3"));                                  // the leaving one
    addItem(db, QStringLiteral("A3"), true);                            // taken earlier
    addItem(db, QStringLiteral("A3"), false, QStringLiteral("是"));     // cancelled earlier
    common::TagOccupancy::releaseTagIfLast(db, QStringLiteral("A3"));
    // Three items carry A3, but only the leaving one is in the shop. Had the taken or the
    // cancelled one been counted, there would be two and the tag would have stayed at 11.
    QCOMPARE(flagsOf(db, QStringLiteral("A3")), QStringLiteral("00"));
}

void TagsTest::renameCascades()
{
    testing::TestShop shop;
    platform::Database& db = shop.db();
    common::TagOccupancy::occupy(db, QStringLiteral("A1"));
    addItem(db, QStringLiteral("A1"));                               // in the shop
    addItem(db, QStringLiteral("A1"), false, QStringLiteral("是"));  // cancelled, not taken
    addItem(db, QStringLiteral("A1"), true);                         // taken
    QCOMPARE(orders::renameTag(db, QStringLiteral("A1"), QStringLiteral(" B1 ")), orders::TagRename::Done);
    // The inner select fixes the order before the tags are joined, so the text lists the items as
    // they were added. The item in the shop and the cancelled one not yet taken follow the new
    // name; the taken one keeps the tag it was handed over with.
    QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(衣架, ',') FROM (SELECT 衣架 FROM 收衣明细 ORDER BY id)")).toString(),
             QStringLiteral("B1,B1,A1"));
    // The flags move with the tag, so an occupied tag is still occupied under its new name. The
    // old name is gone from the pool, not kept beside the new one.
    QCOMPARE(flagsOf(db, QStringLiteral("B1")), QStringLiteral("11"));
    QCOMPARE(flagsOf(db, QStringLiteral("A1")), QStringLiteral("missing"));
    // B1 is in the pool by now, yet renaming it to itself is Unchanged and not Exists. A blank
    // name also counts as no change.
    QCOMPARE(orders::renameTag(db, QStringLiteral("B1"), QStringLiteral("B1")), orders::TagRename::Unchanged);
    QCOMPARE(orders::renameTag(db, QStringLiteral("B1"), QStringLiteral("  ")), orders::TagRename::Unchanged);
}

void TagsTest::renameToExistingTagRefused()
{
    testing::TestShop shop;
    platform::Database& db = shop.db();
    addItem(db, QStringLiteral("A1"));
    QCOMPARE(orders::renameTag(db, QStringLiteral("A1"), QStringLiteral("A2")), orders::TagRename::Exists);
    // The refusal has to come before anything is written: the item keeps its tag and both tags
    // remain in the pool.
    QCOMPARE(db.scalar(QStringLiteral("SELECT 衣架 FROM 收衣明细")).toString(), QStringLiteral("A1"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM 鞋牌 WHERE 鞋牌 IN ('A1', 'A2')")).toInt(), 2);
}

void TagsTest::renameFromWindow()
{
    testing::TestShop shop;
    addItem(shop.db(), QStringLiteral("A1"));
    // One answer for each of the two renames below: A2 is in the pool already and Z1 is not.
    shop.prompts().textAnswers << QStringLiteral("A2") << QStringLiteral("Z1");
    orders::Txiepai window;
    window.show();
    window.DBGridEh1->setCurrentRow(0);
    window.N1->trigger();
    // The list of prompts holds questions and messages alike, so the first text question is
    // searched for. Its initial text must be the tag of the selected row.
    const auto asked = std::find_if(shop.prompts().shown.cbegin(), shop.prompts().shown.cend(),
                                    [](const testing::Shown& s) { return s.kind == QStringLiteral("askText"); });
    QVERIFY(asked != shop.prompts().shown.cend());
    QCOMPARE((QStringList{asked->title, asked->text, asked->initial}), (QStringList{"请输入", "请输入新牌号          ", "A1"}));
    QCOMPARE(shop.prompts().shown.last().text, QStringLiteral("该牌号已经存在！"));
    QCOMPARE(shop.prompts().shown.last().icon, seams::Icon::Error);
    window.N1->trigger();
    QCOMPARE(shop.prompts().shown.last().text, QStringLiteral("牌号修改完成！"));
    // The grid has to show the new name without being reopened, and the item in the shop has to
    // follow it, as in renameCascades().
    QCOMPARE(window.DBGridEh1->textAt(0, QStringLiteral("鞋牌")), QStringLiteral("Z1"));
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT 衣架 FROM 收衣明细")).toString(), QStringLiteral("Z1"));
}

void TagsTest::renameRefusedToOperator()
{
    testing::TestShop shop;
    common::setCurrentOperator(QStringLiteral("0002"), QStringLiteral("x"));
    shop.prompts().textAnswers << QStringLiteral("Z1");
    orders::Txiepai window;
    window.show();
    window.N1->trigger();
    QCOMPARE(shop.prompts().texts(), QStringList{"只有系统管理员有修改权限！请用系统管理员身份登陆后进行修改操作！"});
    // The prepared answer is still waiting, so the operator was refused before a new name was
    // asked for.
    QCOMPARE(shop.prompts().textAnswers.size(), 1);
    QCOMPARE(poolTags(shop.db()).first(), QStringLiteral("A1"));
}

void TagsTest::deleteOneDeletesOnlyThatRow()
{
    testing::TestShop shop;
    platform::Database& db = shop.db();
    // The pool is rebuilt with the same tag twice. Only with a duplicate can deleting one row be
    // told from deleting by the tag's text.
    db.exec(QStringLiteral("DELETE FROM 鞋牌"));
    common::TagOccupancy::addFree(db, QStringLiteral("A1"));
    common::TagOccupancy::addFree(db, QStringLiteral("A1"));
    common::TagOccupancy::addFree(db, QStringLiteral("A2"));
    orders::Txiepai window;
    window.show();
    window.DBGridEh1->setCurrentRow(1);
    // The Cancel is used up by the first trigger, which leaves all three rows. The second finds no
    // prepared answer and goes ahead.
    shop.prompts().answers.enqueue(seams::Answer::Cancel);
    window.N11->trigger();
    QCOMPARE(poolTags(db).size(), 3);
    window.N2->trigger();
    // The second A1 row was selected and the first is still there. Deleting by the text would have
    // left A2 alone.
    QCOMPARE(poolTags(db), (QStringList{"A1", "A2"}));
    QCOMPARE(shop.prompts().shown.last().text, QStringLiteral("单个牌号删除完成！"));
    QCOMPARE(window.DBGridEh1->rowCount(), 2);

    // A tag deleted meanwhile elsewhere: reported, not a success.
    db.exec(QStringLiteral("DELETE FROM 鞋牌 WHERE 鞋牌 = 'A2'"));
    // The grid still lists A2 although its row has gone from the database. The deletion has to
    // notice that it removed nothing, say so and read the list again.
    window.DBGridEh1->setCurrentRow(1);
    window.N2->trigger();
    QCOMPARE(shop.prompts().shown.last().text, QStringLiteral("该牌号已不存在，没有删除任何记录！列表已刷新。"));
    QCOMPARE(window.DBGridEh1->rowCount(), 1);
}

void TagsTest::deleteAllAsksThreeTimes()
{
    testing::TestShop shop;
    orders::Txiepai window;
    window.show();
    // Two agreements are not enough: the Cancel to the third question keeps all 1000 tags.
    shop.prompts().answers << seams::Answer::Ok << seams::Answer::Ok << seams::Answer::Cancel;
    window.N21->trigger();
    QCOMPARE(poolTags(shop.db()).size(), 1000);
    QVERIFY(shop.prompts().sawText(QStringLiteral("第三次询问：确实要把全部牌号删除？此操作不可恢复，请谨慎操作！")));
    shop.prompts().clear();
    window.N21->trigger();
    QCOMPARE(poolTags(shop.db()).size(), 0);
    QCOMPARE(shop.prompts().shown.last().text, QStringLiteral("全部牌号删除完成！"));
    QCOMPARE(window.DBGridEh1->rowCount(), 0);

    // The window was opened by the administrator and stays open, so the right to delete is checked
    // at each trigger. The refusal is the only text shown, so it comes before the three questions.
    common::setCurrentOperator(QStringLiteral("0002"), QStringLiteral("x"));
    shop.prompts().clear();
    window.N21->trigger();
    QCOMPARE(shop.prompts().texts(), QStringList{"只有系统管理员有删除权限！请用系统管理员身份登陆后进行删除操作！"});
}

void TagsTest::manualResetAsksFirstThenChecksAdministrator()
{
    testing::TestShop shop;
    common::TagOccupancy::occupy(shop.db(), QStringLiteral("A1"));
    orders::Txiepai window;
    window.show();
    common::setCurrentOperator(QStringLiteral("0002"), QStringLiteral("x"));
    window.BitBtn4->click();
    // Here the question comes first and the refusal follows the agreement, the other way round
    // from deleting and renaming. The test fixes that order by the position of the prompts.
    QCOMPARE(shop.prompts().shown.size(), 2);
    QCOMPARE(shop.prompts().shown.at(0).kind, QStringLiteral("ask"));
    QCOMPARE(shop.prompts().shown.at(0).title, QStringLiteral("询问"));
    QCOMPARE(shop.prompts().shown.at(0).text,
             QStringLiteral("复位前请确定该牌号确实没有被占用同时收件的时候该牌号不在牌号列表里显示，这个情况才可以手动复位牌号，"
                            "复位后，该牌号恢复到未占用状态！确实要把选中的牌号复位到未占用状态？"));
    QCOMPARE(shop.prompts().shown.at(1).text, QStringLiteral("只有系统管理员有复位权限！请用系统管理员身份登陆后进行复位操作！"));
    QCOMPARE(flagsOf(shop.db(), QStringLiteral("A1")), QStringLiteral("11"));

    common::setCurrentOperator(QStringLiteral("0001"), QStringLiteral("x"));
    shop.prompts().clear();
    window.BitBtn4->click();
    // No row was chosen, so the reset applied to the first one, A1. It clears even an occupied
    // tag, which is why the question warns about that.
    QCOMPARE(flagsOf(shop.db(), QStringLiteral("A1")), QStringLiteral("00"));
    QCOMPARE(shop.prompts().shown.last().text, QStringLiteral("牌号复位完成！该牌号的现在状态是：未占用！"));
}

// Qt Test's main creates the application object that the windows need and runs the private slots.
// The moc output is included below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TagsTest)
#include "tst_tags.moc"
