// The points history: the ledger by days and by a text contained in one
// column, its export, and the administrator's deletion of a row, which takes
// its points back in one transaction.

#include "common/reportgrid.h"
#include "common/session.h"
#include "platform/database/sheetimport.h"
#include "reports/customers/pointshistory.h"
#include "reports/customers/xiangxijilufrm.h"
#include "shoprows.h"
#include "testshop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QtTest>

using reports::Txiangxijilu;

namespace {

// One ledger entry for the fixture. The text fields point to UTF-8 literals and are converted when
// the row is inserted.
struct LedgerRow {
    const char* card;
    const char* name;
    // Signed: positive for points given, negative for points taken.
    double points;
    const char* reason;
    // A QVariant rather than text, because a missing remark (null) and an empty one are different
    // cases for the text filter.
    QVariant remark;
    QDate day;
};

/// Members 甲 (30 points) and 乙 (100 points), and their ledger; card 9999
/// is no longer a member.
void fillLedger(platform::Database& db)
{
    // The stored points are deliberately not the sum of the ledger: the rows of A1 add up to 50.3
    // but the member has 30. A deletion must therefore adjust the stored figure; recalculating it
    // from the ledger would fail the tests.
    db.exec(QStringLiteral("INSERT INTO 会员信息 (会员卡号, 会员姓名, 积分) VALUES ('A1', '甲', 30), ('A2', '乙', 100)"));
    // The order matters, since the first row gets rowid 1 in the empty table and a later test
    // relies on that. The remarks come in pairs, 50%折扣 with 500折扣 and a_b with axb, so a search
    // that treats % or _ as a wildcard finds one row too many.
    const QList<LedgerRow> rows = {
        {"A1", "甲", 50, "赠送积分", QStringLiteral("店庆"), QDate(2026, 12, 1)},
        {"A2", "乙", -100, "兑换积分", QStringLiteral("兑换毛巾"), QDate(2026, 12, 2)},
        {"A1", "甲", 10, "  收件积分 ", QStringLiteral(""), QDate(2026, 12, 3)},
        {"A1", "甲", -10, "撤单", QVariant(), QDate(2026, 12, 4)},
        {"A2", "乙", 5, "商品销售积分", QStringLiteral("50%折扣"), QDate(2026, 12, 5)},
        {"A2", "乙", -5, "商品退货", QStringLiteral("a_b"), QDate(2026, 12, 6)},
        {"9999", "丙", 20, "介绍会员", QStringLiteral("axb"), QDate(2026, 12, 7)},
        {"A1", "甲", 0.1, "赠送积分", QStringLiteral("500折扣"), QDate(2026, 12, 8)},
        {"A1", "甲", 0.2, "赠送积分", QVariant(), QDate(2026, 12, 8)},
    };
    // Values are bound as parameters, so the blanks around 收件积分, the percent sign and null remarks
    // arrive in the table unchanged.
    for (const LedgerRow& r : rows)
        db.exec(QStringLiteral("INSERT INTO 流水记录 (会员卡号, 会员姓名, 增减积分, 增减原因, 备注, 日期, 时间, 经手人) "
                               "VALUES (?, ?, ?, ?, ?, ?, '9:00:00', '0001')"),
                {QString::fromUtf8(r.card), QString::fromUtf8(r.name), r.points, QString::fromUtf8(r.reason), r.remark, r.day});
}

qint64 ledgerRows(platform::Database& db) { return db.scalar(QStringLiteral("SELECT count(*) FROM 流水记录")).toLongLong(); }

/// Everything a deletion may change, to compare before and after.
QString snapshot(platform::Database& db)
{
    // Both queries are sorted, so two snapshots of the same data give the same text. Null and
    // empty values both print as nothing here, so a change from one to the other would not show.
    QStringList out;
    for (const platform::Row& r : db.select(QStringLiteral("SELECT 会员卡号, 积分 FROM 会员信息 ORDER BY 会员卡号")))
        out << r.text(QStringLiteral("会员卡号")) + QLatin1Char('=') + r.text(QStringLiteral("积分"));
    // The rowid is included, so a row removed and written again under another number counts as a
    // change too.
    for (const platform::Row& r : db.select(QStringLiteral("SELECT rowid, * FROM 流水记录 ORDER BY rowid"))) {
        QStringList cells;
        for (const QVariant& v : r.values())
            cells << v.toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char('\n'));
}

/// Puts the window's cursor on the row whose 增减原因 and 日期 match.
bool chooseRow(Txiangxijilu& window, const QString& reason, const QDate& day)
{
    common::ReportGrid* grid = window.DBGridEh1;
    for (int r = 0; r < grid->rowCount(); ++r) {
        // The comparison is exact, blanks included: the intake row is found only as "  收件积分 ".
        // When several rows match, the first one listed wins.
        if (grid->textAt(r, QStringLiteral("增减原因")) == reason && grid->textAt(r, QStringLiteral("日期")) == day.toString(Qt::ISODate)) {
            grid->setCurrentRow(r);
            return true;
        }
    }
    // On a miss the cursor stays where it was, so callers check the result before they delete;
    // otherwise they would act on another row.
    return false;
}

// Date and remark together identify a row in the expected lists. A null remark shows as empty
// text, as in "2026-12-08/".
QStringList shownRemarks(const Txiangxijilu& window)
{
    QStringList out;
    for (int r = 0; r < window.DBGridEh1->rowCount(); ++r)
        out << window.DBGridEh1->textAt(r, QStringLiteral("日期")) + QLatin1Char('/') + window.DBGridEh1->textAt(r, QStringLiteral("备注"));
    return out;
}

}  // namespace

// Each test fills a new shop with the same nine rows and drives the window as an operator would.
// Refusals and failures are checked by comparing a snapshot of members and ledger taken before the
// action with one taken after it.
class PointsHistoryTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before every data row as well. 0001 is the administrator, so tests about ordinary
    // operators switch to 0002 themselves before they open the window.
    void init() { common::setCurrentOperator(QStringLiteral("0001"), QStringLiteral("x")); }
    void showingListsTheWholeLedgerInOrder();
    void filters_data();
    void filters();
    void unofferedColumnIsNeverNamed();
    void protectedRowsAreRefused_data();
    void protectedRowsAreRefused();
    void deletionTakesThePointsBack_data();
    void deletionTakesThePointsBack();
    void onlyTheAdministratorDeletes();
    void cancelledConfirmationChangesNothing_data();
    void cancelledConfirmationChangesNothing();
    void failureBetweenTheWritesChangesNothing();
    void rowOfAFormerMemberGoesAlone();
    void deletesExactlyTheChosenRow();
    void emptyListDeletesNothing();
    void exportForEveryOperatorReadsBack();
};

void PointsHistoryTest::showingListsTheWholeLedgerInOrder()
{
    testing::TestShop shop;
    fillLedger(shop.db());
    // On one day: by card, then by name in code-point order (乙 U+4E59 before 甲 U+7532).
    shop.db().exec(QStringLiteral("INSERT INTO 流水记录 (会员卡号, 会员姓名, 增减积分, 增减原因, 日期) VALUES "
                                  "('A1', '乙', 1, '赠送积分', '2026-12-08'), ('A0', '丁', 1, '赠送积分', '2026-12-08')"));
    Txiangxijilu window;
    // The filters are disturbed before the window is shown, so the checks below prove that showing
    // it resets them.
    window.ComboBox1->setCurrentIndex(2);
    window.Edit1->setText(QStringLiteral("旧的"));
    window.CheckBox1->setChecked(false);
    window.CheckBox2->setChecked(false);
    window.show();
    // Every showing resets the filters and lists everything.
    QCOMPARE(window.ComboBox1->count(), 4);
    QCOMPARE(window.ComboBox1->currentText(), QStringLiteral("会员卡号"));
    QVERIFY(window.Edit1->text().isEmpty());
    // Both dates lie after the last ledger row, yet all rows are listed, because the ticked boxes
    // switch the date and text filters off.
    QCOMPARE(window.DateTimePicker1->date(), QDate(2026, 12, 16));
    QCOMPARE(window.DateTimePicker2->date(), QDate(2026, 12, 16));
    QVERIFY(window.CheckBox1->isChecked() && window.CheckBox2->isChecked());
    common::ReportGrid* grid = window.DBGridEh1;
    // Nine fixture rows plus the two inserted above.
    QCOMPARE(grid->rowCount(), 11);
    QStringList shown;
    // Each entry joins the day of the month, the card and the name, so a single comparison covers
    // all three sort keys. "08A1乙" before "08A1甲" is the case where only the name decides.
    for (int r = 0; r < grid->rowCount(); ++r)
        shown << grid->textAt(r, QStringLiteral("日期")).right(2) + grid->textAt(r, QStringLiteral("会员卡号"))
                     + grid->textAt(r, QStringLiteral("会员姓名"));
    QCOMPARE(shown, (QStringList{QStringLiteral("01A1甲"), QStringLiteral("02A2乙"), QStringLiteral("03A1甲"), QStringLiteral("04A1甲"),
                                 QStringLiteral("05A2乙"), QStringLiteral("06A2乙"), QStringLiteral("079999丙"), QStringLiteral("08A0丁"),
                                 QStringLiteral("08A1乙"), QStringLiteral("08A1甲"), QStringLiteral("08A1甲")}));
    // The grid also holds 行号, the rowid that a deletion needs; it must not appear among the
    // visible titles.
    QCOMPARE(grid->visibleTitles(), (QStringList{QStringLiteral("会员卡号"), QStringLiteral("会员姓名"), QStringLiteral("增减积分"),
                                                QStringLiteral("增减原因"), QStringLiteral("备注"), QStringLiteral("日期"),
                                                QStringLiteral("时间"), QStringLiteral("经手人")}));
    QCOMPARE(grid->footerText(QStringLiteral("会员卡号")), QStringLiteral("合计次数/积分"));
    QCOMPARE(grid->footerText(QStringLiteral("会员姓名")), QStringLiteral("11"));
    // 50 - 100 + 10 - 10 + 5 - 5 + 20 + 0.1 + 0.2 + 1 + 1, to the fen.
    QCOMPARE(grid->footerText(QStringLiteral("增减积分")), QStringLiteral("-27.7"));
    testing::keepGrab(&window, QStringLiteral("xiangxijilu"));
}

void PointsHistoryTest::filters_data()
{
    QTest::addColumn<QString>("column");  // empty: 查询全部其他条件 ticked
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("from");  // null: 查询全部日期 ticked
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("rows");  // 日期/备注 as listed
    // A default QDate is null, and the test reads that as no date filter.
    const QDate none;
    // Only 50%折扣 may be found. As a wildcard, % would list every row that has a remark.
    QTest::newRow("percent matches itself") << "备注" << "%" << none << none << QStringList{"2026-12-05/50%折扣"};
    QTest::newRow("underscore matches itself") << "备注" << "_" << none << none << QStringList{"2026-12-06/a_b"};
    // Empty text is contained in any stored remark but not in a null one, so the cancellation of 4
    // December and the second row of 8 December drop out and seven rows remain.
    QTest::newRow("empty text: empty remarks, not missing ones")
        << "备注" << "" << none << none
        << QStringList{"2026-12-01/店庆", "2026-12-02/兑换毛巾", "2026-12-03/", "2026-12-05/50%折扣", "2026-12-06/a_b",
                       "2026-12-07/axb", "2026-12-08/500折扣"};
    // The stored reason begins with two blanks, so a match anchored at the start would miss it.
    QTest::newRow("reason, blanks inside the stored text") << "增减原因" << "收件" << none << none << QStringList{"2026-12-03/"};
    QTest::newRow("card, letter case ignored") << "会员卡号" << "a2" << none << none
                                               << QStringList{"2026-12-02/兑换毛巾", "2026-12-05/50%折扣", "2026-12-06/a_b"};
    QTest::newRow("days, both ends included") << "" << "" << QDate(2026, 12, 2) << QDate(2026, 12, 3)
                                              << QStringList{"2026-12-02/兑换毛巾", "2026-12-03/"};
    // Both filters must apply at once: 乙 also has a row on 2 December, which the dates exclude,
    // and the other rows in that span belong to other names.
    QTest::newRow("name and days together") << "会员姓名" << "乙" << QDate(2026, 12, 3) << QDate(2026, 12, 8)
                                            << QStringList{"2026-12-05/50%折扣", "2026-12-06/a_b"};
    // With the same day as start and end, both rows of that day must still be listed.
    QTest::newRow("one day") << "" << "" << QDate(2026, 12, 8) << QDate(2026, 12, 8)
                             << QStringList{"2026-12-08/500折扣", "2026-12-08/"};
}

void PointsHistoryTest::filters()
{
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, rows);
    testing::TestShop shop;
    fillLedger(shop.db());
    Txiangxijilu window;
    // Showing comes first because it resets the filters; values set earlier would be lost.
    window.show();
    window.CheckBox2->setChecked(column.isEmpty());
    if (!column.isEmpty())
        window.ComboBox1->setCurrentText(column);
    window.Edit1->setText(text);
    // The box means all dates, so it is unticked only when the row gives a start date. The pickers
    // keep their reset values otherwise and have no effect.
    window.CheckBox1->setChecked(from.isNull());
    if (!from.isNull()) {
        window.DateTimePicker1->setDate(from);
        window.DateTimePicker2->setDate(to);
    }
    QVERIFY(window.runQuery());
    QCOMPARE(shownRemarks(window), rows);
}

void PointsHistoryTest::unofferedColumnIsNeverNamed()
{
    testing::TestShop shop;
    fillLedger(shop.db());
    Txiangxijilu window;
    window.show();
    QStringList statements;
    // Installed after the window is shown, so the query that fills the list on opening is not
    // recorded.
    shop.db().setStatementObserver([&](const QString& sql) { statements << sql; });
    window.CheckBox2->setChecked(false);
    // This text would alter the statement if it were put into the SQL as a column name. A column
    // cannot be bound as a parameter, so the name has to be checked against the offered ones
    // first.
    window.ComboBox1->setCurrentText(QStringLiteral("积分) OR 1=1 --"));
    QVERIFY(!window.runQuery());
    // Removed before the test ends, since the observer refers to the local list of statements.
    shop.db().setStatementObserver({});
    QVERIFY(shop.prompts().sawText(QStringLiteral("请在列表中选择要查询的项目！")));
    QVERIFY(statements.isEmpty());
    QCOMPARE(window.DBGridEh1->rowCount(), 9);  // the list as it was
    reports::PointsFilter f;
    // 经手人 is a real ledger column but not one the list offers, so the query builder itself must
    // refuse it even when no window is involved.
    f.column = QStringLiteral("经手人");
    QVERIFY_THROWS_EXCEPTION(platform::DbError, reports::pointsHistoryQuery(f));
}

void PointsHistoryTest::protectedRowsAreRefused_data()
{
    QTest::addColumn<QString>("operatorCode");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("message");
    const QString intake = QStringLiteral("对不起，收件产生的积分记录不可以删除，您可以在付件里进行撤单操作，撤单后自动产生该积分的负数记录！");
    const QString cancel = QStringLiteral("对不起，撤单产生的积分记录不可以删除！");
    QTest::newRow("intake, blanks around") << "0001" << "  收件积分 " << QDate(2026, 12, 3) << intake;
    QTest::newRow("cancellation, administrator") << "0001" << "撤单" << QDate(2026, 12, 4) << cancel;
    // Operator 0002 gets the message about the cancellation and not the one about missing rights,
    // so the kind of row is checked before the operator.
    QTest::newRow("cancellation, other operator") << "0002" << "撤单" << QDate(2026, 12, 4) << cancel;
    QTest::newRow("goods sale") << "0001" << "商品销售积分" << QDate(2026, 12, 5)
                                << QStringLiteral("对不起，商品销售产生的积分记录不可以删除，您可以在商品销售历史记录里进行商品销售记录删除操作，"
                                                  "删除后自动产生该积分的负数记录！");
    QTest::newRow("goods return") << "0001" << "商品退货" << QDate(2026, 12, 6) << QStringLiteral("对不起，商品退货产生的积分记录不可以删除！");
}

void PointsHistoryTest::protectedRowsAreRefused()
{
    QFETCH(QString, operatorCode);
    QFETCH(QString, reason);
    QFETCH(QDate, day);
    QFETCH(QString, message);
    testing::TestShop shop;
    fillLedger(shop.db());
    // Replaces the operator set in init, because the rows of the table name their own.
    common::setCurrentOperator(operatorCode, QStringLiteral("x"));
    Txiangxijilu window;
    window.show();
    QVERIFY(chooseRow(window, reason, day));
    const QString before = snapshot(shop.db());
    QVERIFY(!window.deleteSelected());
    // The whole list of prompts is compared, so the refusal must come alone, without any
    // confirmation asked first.
    QCOMPARE(shop.prompts().texts(), QStringList{message});
    QCOMPARE(shop.prompts().shown.value(0).icon, seams::Icon::Error);
    QCOMPARE(snapshot(shop.db()), before);
    // The logic refuses it too, whatever called it.
    const qint64 rowid = window.DBGridEh1->valueAt(window.DBGridEh1->currentRow(), QStringLiteral("行号")).toLongLong();
    // Calling the deletion directly skips the window's checks. The rowid comes from the hidden 行号
    // column of the row still selected.
    QVERIFY_THROWS_EXCEPTION(platform::DbError, reports::DeletePointsRow(shop.db(), rowid));
    QCOMPARE(snapshot(shop.db()), before);
}

void PointsHistoryTest::deletionTakesThePointsBack_data()
{
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("card");
    QTest::addColumn<double>("points");
    // 30 - 50 = -20: taking points back may push a member below zero, and the deletion is not
    // refused for that.
    QTest::newRow("a gift of 50 to a member with 30") << "赠送积分" << QDate(2026, 12, 1) << "A1" << -20.0;
    // The row holds -100, so taking it back adds: 100 - (-100) = 200.
    QTest::newRow("a redemption of 100 comes back") << "兑换积分" << QDate(2026, 12, 2) << "A2" << 200.0;
}

void PointsHistoryTest::deletionTakesThePointsBack()
{
    QFETCH(QString, reason);
    QFETCH(QDate, day);
    QFETCH(QString, card);
    QFETCH(double, points);
    testing::TestShop shop;
    fillLedger(shop.db());
    Txiangxijilu window;
    window.show();
    QVERIFY(chooseRow(window, reason, day));
    // The member who is not concerned is read before and after, to catch an update that reaches
    // more than one card.
    const double otherBefore = testing::pointsOf(shop.db(), card == QStringLiteral("A1") ? QStringLiteral("A2") : QStringLiteral("A1"));
    QVERIFY(window.deleteSelected());
    // No answers are queued, so the shop's default reply confirms all three questions. Order and
    // wording are fixed, with the success message last.
    QCOMPARE(shop.prompts().texts(),
             (QStringList{QStringLiteral("确实删除该历史记录？该操作不可恢复！请谨慎操作！"),
                          QStringLiteral("再次核对：确实删除该历史记录？该操作不可恢复！请谨慎操作！"),
                          QStringLiteral("第三次核对：确实删除该历史记录？该操作不可恢复！请谨慎操作！"),
                          QStringLiteral("删除成功！如果是错误录入，请重新录入！")}));
    QCOMPARE(shop.prompts().shown.last().icon, seams::Icon::Information);
    QCOMPARE(testing::pointsOf(shop.db(), card), points);
    QCOMPARE(testing::pointsOf(shop.db(), card == QStringLiteral("A1") ? QStringLiteral("A2") : QStringLiteral("A1")), otherBefore);
    QCOMPARE(ledgerRows(shop.db()), 8);
    // The fixture has three rows with the reason 赠送积分, so two remain; 兑换积分 occurs once, so none
    // does.
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT count(*) FROM 流水记录 WHERE 增减原因 = ?"), {reason}).toInt(),
             reason == QStringLiteral("赠送积分") ? 2 : 0);
    // The row left the list too, and the deletion wrote no ledger row of its own.
    QCOMPARE(window.DBGridEh1->rowCount(), 8);
    QVERIFY(!chooseRow(window, reason, day));
}

void PointsHistoryTest::onlyTheAdministratorDeletes()
{
    testing::TestShop shop;
    fillLedger(shop.db());
    common::setCurrentOperator(QStringLiteral("0002"), QStringLiteral("x"));
    Txiangxijilu window;
    window.show();
    // The same gift row that the administrator may delete in the test above, so the operator is
    // the only reason for the refusal.
    QVERIFY(chooseRow(window, QStringLiteral("赠送积分"), QDate(2026, 12, 1)));
    const QString before = snapshot(shop.db());
    QVERIFY(!window.deleteSelected());
    // The right is checked before any confirmation is asked, so this is the only prompt.
    QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("只有系统管理员有删除历史记录的权限！")});
    QCOMPARE(snapshot(shop.db()), before);
}

void PointsHistoryTest::cancelledConfirmationChangesNothing_data()
{
    QTest::addColumn<int>("cancelAt");
    QTest::newRow("first") << 1;
    QTest::newRow("second") << 2;
    QTest::newRow("third") << 3;
}

void PointsHistoryTest::cancelledConfirmationChangesNothing()
{
    QFETCH(int, cancelAt);
    testing::TestShop shop;
    fillLedger(shop.db());
    Txiangxijilu window;
    window.show();
    QVERIFY(chooseRow(window, QStringLiteral("赠送积分"), QDate(2026, 12, 1)));
    // For cancelAt = 3 this queues Ok, Ok, and then Cancel follows; for 1 the loop does not run
    // and the first question is cancelled at once.
    for (int i = 1; i < cancelAt; ++i)
        shop.prompts().answers.enqueue(seams::Answer::Ok);
    shop.prompts().answers.enqueue(seams::Answer::Cancel);
    const QString before = snapshot(shop.db());
    QVERIFY(!window.deleteSelected());
    // As many prompts as the cancelled step: no further question and no success message follows a
    // cancel.
    QCOMPARE(shop.prompts().shown.size(), cancelAt);
    QCOMPARE(snapshot(shop.db()), before);
}

void PointsHistoryTest::failureBetweenTheWritesChangesNothing()
{
    testing::TestShop shop;
    fillLedger(shop.db());
    Txiangxijilu window;
    window.show();
    QVERIFY(chooseRow(window, QStringLiteral("赠送积分"), QDate(2026, 12, 1)));
    // The member's points are updated first; the row's deletion then fails.
    shop.db().execScript(QStringLiteral("CREATE TRIGGER 流水记录_fail BEFORE DELETE ON 流水记录 BEGIN SELECT RAISE(ABORT, '删除失败'); END;"));
    const QString before = snapshot(shop.db());
    QVERIFY(!window.deleteSelected());
    QCOMPARE(snapshot(shop.db()), before);
    // Without the rollback this would be -20.
    QCOMPARE(testing::pointsOf(shop.db(), QStringLiteral("A1")), 30.0);
    // The database's own message must reach the operator, and the success message must not appear
    // beside it.
    QVERIFY(shop.prompts().texts().last().contains(QStringLiteral("删除失败")));
    QVERIFY(!shop.prompts().sawText(QStringLiteral("删除成功！如果是错误录入，请重新录入！")));
    // A failed deletion leaves all nine rows in the list as well.
    QCOMPARE(window.DBGridEh1->rowCount(), 9);
}

void PointsHistoryTest::rowOfAFormerMemberGoesAlone()
{
    testing::TestShop shop;
    fillLedger(shop.db());
    Txiangxijilu window;
    window.show();
    // Card 9999 has ledger rows but no member, so there are no points to correct; the ledger row
    // must still go.
    QVERIFY(chooseRow(window, QStringLiteral("介绍会员"), QDate(2026, 12, 7)));
    QVERIFY(window.deleteSelected());
    QCOMPARE(testing::pointsOf(shop.db(), QStringLiteral("A1")), 30.0);
    QCOMPARE(testing::pointsOf(shop.db(), QStringLiteral("A2")), 100.0);
    // Still two members: the deletion must not create one for the unknown card in order to book
    // the points.
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT count(*) FROM 会员信息")).toInt(), 2);
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT count(*) FROM 流水记录 WHERE 会员卡号 = '9999'")).toInt(), 0);
    QVERIFY(shop.prompts().sawText(QStringLiteral("删除成功！如果是错误录入，请重新录入！")));
}

void PointsHistoryTest::deletesExactlyTheChosenRow()
{
    testing::TestShop shop;
    fillLedger(shop.db());
    // A twin of the gift: same card, points, reason, remark and day.
    shop.db().exec(QStringLiteral("INSERT INTO 流水记录 (会员卡号, 会员姓名, 增减积分, 增减原因, 备注, 日期, 时间, 经手人) "
                                  "SELECT 会员卡号, 会员姓名, 增减积分, 增减原因, 备注, 日期, 时间, 经手人 FROM 流水记录 WHERE rowid = 1"));
    Txiangxijilu window;
    window.show();
    QVERIFY(chooseRow(window, QStringLiteral("赠送积分"), QDate(2026, 12, 1)));
    QVERIFY(window.deleteSelected());
    // One of the twins remains, and the 50 points were taken back once: 30 - 50 = -20, not -70.
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT count(*) FROM 流水记录 WHERE 日期 = '2026-12-01'")).toInt(), 1);
    QCOMPARE(testing::pointsOf(shop.db(), QStringLiteral("A1")), -20.0);
    // A row deleted meanwhile elsewhere: nothing more changes.
    const qint64 gone = 1;
    // Makes sure that rowid 1 is gone whichever twin the window removed; if it is already missing,
    // the statement does nothing.
    shop.db().exec(QStringLiteral("DELETE FROM 流水记录 WHERE rowid = ?"), {gone});
    const QString before = snapshot(shop.db());
    // A missing row is reported through the result and not by an exception, and the member's
    // points must not be reduced a second time.
    QVERIFY(!reports::DeletePointsRow(shop.db(), gone).deleted);
    QCOMPARE(snapshot(shop.db()), before);
}

void PointsHistoryTest::emptyListDeletesNothing()
{
    testing::TestShop shop;
    fillLedger(shop.db());
    Txiangxijilu window;
    window.show();
    window.CheckBox2->setChecked(false);
    // The column is still the card number from the reset, and no card contains this text, so the
    // list becomes empty.
    window.Edit1->setText(QStringLiteral("没有这张卡"));
    QVERIFY(window.runQuery());
    QCOMPARE(window.DBGridEh1->rowCount(), 0);
    const QString before = snapshot(shop.db());
    QVERIFY(!window.deleteSelected());
    // With no row selected the deletion ends silently, before any confirmation is asked.
    QVERIFY(shop.prompts().shown.isEmpty());
    QCOMPARE(snapshot(shop.db()), before);
}

void PointsHistoryTest::exportForEveryOperatorReadsBack()
{
    testing::TestShop shop;
    fillLedger(shop.db());
    // Exporting needs no administrator, unlike deleting.
    common::setCurrentOperator(QStringLiteral("0002"), QStringLiteral("x"));
    Txiangxijilu window;
    window.show();
    // The dates leave three of the nine rows, so the check below also shows that the export
    // follows the filter and not the whole ledger.
    window.CheckBox1->setChecked(false);
    window.DateTimePicker1->setDate(QDate(2026, 12, 5));
    window.DateTimePicker2->setDate(QDate(2026, 12, 7));
    QVERIFY(window.runQuery());
    const QString file = shop.path(QStringLiteral("积分.xls"));
    // The file choice is queued beforehand, because the export asks for it while it runs.
    shop.files().choices.enqueue({file, 5});
    QVERIFY(window.exportGrid());
    QCOMPARE(shop.files().askedDefaults.value(0), QStringLiteral("会员积分增减历史记录"));
    QVERIFY(shop.prompts().sawText(QStringLiteral("导出数据成功！")));
    QVERIFY(shop.shell().opened.isEmpty());  // the file is not opened afterwards
    // The titles shown in the window are handed to the import as the columns to look for, so the
    // file must carry the same headings.
    const QStringList titles = window.DBGridEh1->visibleTitles();
    platform::SheetTable sheet;
    QString error;
    QVERIFY2(platform::ImportSheet(file, QString(), titles, &sheet, &error), qPrintable(error));
    QStringList read;
    for (const platform::SheetRow& row : sheet.rows)
        read << row.cells.join(QLatin1Char('|'));
    // Read back as text, the values keep the form seen in the window: 5 without decimals, the date
    // as 2026-12-05, and the percent sign and underscore unchanged.
    QCOMPARE(read, (QStringList{QStringLiteral("A2|乙|5|商品销售积分|50%折扣|2026-12-05|9:00:00|0001"),
                                QStringLiteral("A2|乙|-5|商品退货|a_b|2026-12-06|9:00:00|0001"),
                                QStringLiteral("9999|丙|20|介绍会员|axb|2026-12-07|9:00:00|0001")}));
}

// The window and its grid are widgets, so the generated main must provide a QApplication.
QTEST_MAIN(PointsHistoryTest)
#include "tst_pointshistory.moc"
