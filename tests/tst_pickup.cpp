// The pickup screen: its searches, hand-over of paid items, cancellation
// with refunds and points, tags freed and moved, the item edits, the
// remembered window settings and the factory hand-off and return.

#include "common/session.h"
#include "common/settingkeys.h"
#include "orders/pickup/factory.h"
#include "orders/pickup/pickup.h"
#include "orders/pickup/pickupplugs.h"
#include "orders/pickup/quyifrm.h"
#include "orders/pickup/ticklist.h"
#include "orders/pickup/zhuanchufrm.h"
#include "common/reportgrid.h"
#include "platform/helpers/numbers.h"
#include "enterprompts.h"
#include "pickupfixture.h"
#include "printrecorder.h"
#include "shoprows.h"
#include "keepshots.h"
#include "testshop.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QScopeGuard>
#include <QtTest>

#include <atomic>

using namespace orders;
using namespace testing::pickup;

// Drives the real pickup and factory windows, and the functions beneath them, against a fresh
// TestShop per test, then checks database rows, labels and recorded prompts. A typical test adds
// items, opens the window, fills its list, clicks a button and reads back what the click wrote.
// Nearly all button handlers work on the ticked rows of the list, so how a list is filled decides
// what a click affects. The expected stamps show the shop's clock standing at 2026-12-16 9:05:03,
// and tag flags read "11" for an occupied tag and "00" for a free one.
class PickupTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and each data row. It puts operator 0001 back
    // after a test such as cancellationRefusedToOperator has logged in somebody else, and 0001 is
    // the operator allowed to cancel items.
    void init() { common::setCurrentOperator(QStringLiteral("0001"), QStringLiteral("x")); }

    void searchModes_data();
    void searchModes();
    void ticketSearchReportsTakenItems();
    void fuzzyAndLiveFilter();
    void intakeDatesFromTheKeyboard();
    void cancellations_data();
    void cancellations();
    void cancellationFailureLeavesItemUntouched();
    void cancellationRefusedToOperator();
    void largeListFilledInOnePass();
    void allItemsReadOnAWorker();
    void tagReleasedWithLastItem();
    void handOverReportsChangedItems();
    void moveToTagInOneTransaction();
    void renameWholeTicket();
    void ticketEditFailureSaysWhy_data();
    void ticketEditFailureSaysWhy();
    void factoryLines_data();
    void factoryLines();
    void factoryRoundTrip();
    void pickupWindowRemembersSettings();
    void hurriedEntersCancelNothing();
};

// Criterion 0 accepts both a ticket number and a running number, so text that is neither, such as
// "10x1", has to give an empty list rather than an error. Expected ids are in list order, which is
// why 2 comes before 1 for ticket 1001.
void PickupTest::searchModes_data()
{
    QTest::addColumn<int>("criterion");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qint64>>("expected");
    QTest::newRow("ticket number") << 0 << "1001" << QList<qint64>{2, 1};
    QTest::newRow("running number") << 0 << "R1002" << QList<qint64>{3};
    QTest::newRow("running number any case") << 0 << "r1002" << QList<qint64>{3};
    QTest::newRow("ticket with letters") << 0 << "10x1" << QList<qint64>{};
    QTest::newRow("card") << 1 << "C01" << QList<qint64>{3};
    QTest::newRow("card any case") << 1 << "c01" << QList<qint64>{3};
    QTest::newRow("name") << 2 << "王五" << QList<qint64>{3};
    QTest::newRow("phone") << 3 << "13811112222" << QList<qint64>{3};
    QTest::newRow("tag") << 4 << "T-07" << QList<qint64>{2};
}

void PickupTest::searchModes()
{
    QFETCH(int, criterion);
    QFETCH(QString, text);
    QFETCH(QList<qint64>, expected);
    testing::TestShop shop;
    auto& db = shop.db();
    // The two items on ticket 1001 have different intake dates, so the expected order {2, 1} is
    // definite: the later intake comes first.
    addItem(db, {.id = 1, .ticket = 1001, .date = QStringLiteral("2026-12-09")});
    addItem(db, {.id = 2, .ticket = 1001, .tag = QStringLiteral("T-07"), .date = QStringLiteral("2026-12-10")});
    addItem(db, {.id = 3, .ticket = 1002, .card = QStringLiteral("C01"), .name = QStringLiteral("王五"),
                 .phone = QStringLiteral("13811112222")});
    // Never listed: taken, cancelled, at the factory.
    addItem(db, {.id = 4, .ticket = 1001, .tag = QStringLiteral("T-07"), .taken = true});
    // The three excluded items reuse search values of the listed ones. For example, tag T-07 also
    // matches id 4 and card C01 also matches id 5, so a search that dropped the state conditions
    // would return extra ids.
    addItem(db, {.id = 5, .ticket = 1002, .card = QStringLiteral("C01"), .cancelled = QStringLiteral("是")});
    addItem(db, {.id = 6, .ticket = 1001, .name = QStringLiteral("王五"), .factory = kSent});
    QCOMPARE(ids(searchExact(db, PickupCriterion(criterion), text)), expected);
}

// Searching by ticket lists what is still here and also reports what has gone. Two of the three
// items are taken, hence 2件. Only id 2 of those is unpaid, so the arrears are 15 and the paid 30
// of id 3 stays out.
void PickupTest::ticketSearchReportsTakenItems()
{
    testing::TestShop shop;
    auto& db = shop.db();
    addItem(db, {.id = 1, .ticket = 1001});
    addItem(db, {.id = 2, .ticket = 1001, .total = 15, .taken = true});
    addItem(db, {.id = 3, .ticket = 1001, .total = 30, .paid = QStringLiteral("已付款"), .taken = true});
    Tquyi window;
    window.show();
    // Pick the ticket criterion before typing, because Enter in Edit1 starts the search with the
    // criterion set at that moment.
    window.setCriterion(0);
    window.Edit1->setText(QStringLiteral(" 1001 "));
    QTest::keyClick(window.Edit1, Qt::Key_Return);
    QCOMPARE(window.Edit1->text(), QStringLiteral("1001"));
    QCOMPARE(window.ListView1->rowCount(), 1);
    QCOMPARE(shop.prompts().texts(),
             (QStringList{QStringLiteral("该单号下的服装已经取走：2件！"),
                          QStringLiteral("该单号下的服装已经取走未付款（即欠款）的金额为：15元！请打开“欠款统一结账”进行补收！")}));
    // Label3 holds the unpaid total of the ticked rows. The single listed item gets its price of
    // 20 and its unpaid state from the defaults of the fixture.
    QCOMPARE(window.Label3->text(), QStringLiteral("20"));
    QCOMPARE(window.Label14->text(), QStringLiteral("选中1行"));

    // An empty box is refused.
    shop.prompts().clear();
    window.Edit1->setText(QStringLiteral("  "));
    window.BitBtn2->click();
    QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("请输入检索信息后再检索！")});
}

void PickupTest::fuzzyAndLiveFilter()
{
    testing::TestShop shop;
    auto& db = shop.db();
    addItem(db, {.id = 1, .ticket = 1001, .name = QStringLiteral("张三")});
    addItem(db, {.id = 2, .ticket = 1002, .name = QString()});
    addItem(db, {.id = 3, .ticket = 1003, .name = QStringLiteral("50%张")});
    // An empty pattern matches names that exist. Id 2 has no name and drops out here, though
    // listAllAtPickup below still returns it.
    QCOMPARE(ids(searchFuzzy(db, PickupCriterion::Name, QString())), (QList<qint64>{3, 1}));
    // A typed percent sign has to be matched literally. As an SQL wildcard, "%张" would also find
    // 张三 and return ids 3 and 1.
    QCOMPARE(ids(searchFuzzy(db, PickupCriterion::Name, QStringLiteral("%张"))), QList<qint64>{3});
    QCOMPARE(ids(liveFilter(db, QStringLiteral("张"))), (QList<qint64>{3, 1}));
    QCOMPARE(ids(listAllAtPickup(db)), (QList<qint64>{3, 2, 1}));

    Tquyi window;
    window.show();
    // With 全选 at 否 a fill leaves its rows unticked. The setting is written after the window opens
    // and before the live filter fills the list, so that fill has to honour it.
    shop.setSetting(QStringLiteral("全选"), QStringLiteral("否"));
    window.setCriterion(0);
    window.BitBtn8->click();  // fuzzy by ticket with an empty box is refused
    QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("请输入检索信息后再检索！")});
    window.Edit8->setText(QStringLiteral("张 "));
    // The trailing space is removed from the box itself, not just from the search text.
    QCOMPARE(window.Edit8->text(), QStringLiteral("张"));
    QCOMPARE(window.ListView1->rowCount(), 2);
    QCOMPARE(window.ListView1->tickedRows().size(), 0);
    QCOMPARE(window.Label14->text(), QStringLiteral("选中0行"));
}

void PickupTest::intakeDatesFromTheKeyboard()
{
    // 按收件日期查询: Enter in 从 moves to 到, Enter in 到 presses 查询.
    testing::TestShop shop;
    auto& db = shop.db();
    addItem(db, {.id = 1, .ticket = 1001, .date = QStringLiteral("2026-12-01")});
    addItem(db, {.id = 2, .ticket = 1002, .date = QStringLiteral("2026-12-05")});
    addItem(db, {.id = 3, .ticket = 1003, .date = QStringLiteral("2026-12-09")});
    Tquyi window;
    window.show();
    // Qt gives keyboard focus only within an active window, so without this wait the hasFocus
    // checks below could fail for reasons unrelated to the form.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.BitBtn11->click();
    QVERIFY(window.GroupBox6->isVisible());
    QVERIFY(window.DateTimePicker2->hasFocus());
    window.DateTimePicker2->setDate(QDate(2026, 12, 2));
    QTest::keyClick(window.DateTimePicker2, Qt::Key_Return);
    QVERIFY(window.DateTimePicker3->hasFocus());
    // The range includes its end day. From the 2nd to the 9th takes in the items of the 5th and
    // the 9th and leaves out the one of the 1st.
    window.DateTimePicker3->setDate(QDate(2026, 12, 9));
    QTest::keyClick(window.DateTimePicker3, Qt::Key_Return);
    QVERIFY(!window.GroupBox6->isVisible());
    QCOMPARE(window.ListView1->rowCount(), 2);
    QCOMPARE(window.ListView1->cell(0, QStringLiteral("收衣单号")), QStringLiteral("1003"));
    QCOMPARE(window.ListView1->cell(1, QStringLiteral("收衣单号")), QStringLiteral("1002"));
}

// Each row starts from member C01 with a balance of 100 and 10 points, set up in cancellations().
// The balance and points columns are the values expected afterwards, so a refund of 30 reads as
// 130 and 3 points withdrawn read as 7. The "cancelled" column tells whether the press itself
// cancels the item.
void PickupTest::cancellations_data()
{
    QTest::addColumn<Item>("item");
    QTest::addColumn<int>("presses");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<double>("balance");
    QTest::addColumn<double>("points");
    QTest::addColumn<QStringList>("payments");
    QTest::addColumn<QStringList>("cardRows");
    QTest::addColumn<QStringList>("pointRows");
    const QString member = QStringLiteral("会员");
    // 现金 as payer means there is no card to credit, so the refund becomes a negative payment and
    // the balance stays at 100. That payment carries the back-dated 2026-12-15, while the points
    // entry carries the clock's 2026-12-16.
    QTest::newRow("cash paid") << Item{.id = 1, .ticket = 1001, .card = "C01", .customerType = member, .total = 30, .points = 3,
                                       .paid = "已付款", .payerCard = "现金"}
                               << 1 << true << 100.0 << 7.0 << QStringList{"-30|2026-12-15|现金-撤单|0001"} << QStringList{}
                               << QStringList{"C01|张三|-3|撤单|撤单|2026-12-16"};
    // The item is registered to C09 but was paid with C01, and the money goes back to C01. The log
    // row keeps the item's own intake date, time and handler, not those of the cancellation.
    QTest::newRow("card paid, refund to the paying card")
        << Item{.id = 1, .ticket = 1001, .card = "C09", .total = 30, .paid = "已付款", .payerCard = "C01", .payerName = "李四"}
        << 1 << true << 130.0 << 10.0 << QStringList{}
        << QStringList{"撤单操作|1001|C01|李四|-30|2026-12-10|8:30:00|0002"} << QStringList{};
    // No money was received, so no payment or card row may appear. The 3 points credited at intake
    // are still taken back.
    QTest::newRow("unpaid member item: points only")
        << Item{.id = 1, .ticket = 1001, .card = "C01", .customerType = member, .total = 30, .points = 3} << 1 << true << 100.0
        << 7.0 << QStringList{} << QStringList{} << QStringList{"C01|张三|-3|撤单|撤单|2026-12-16"};
    QTest::newRow("already taken") << Item{.id = 1, .ticket = 1001, .card = "C01", .customerType = member, .points = 3,
                                           .paid = "已付款", .payerCard = "C01", .taken = true}
                                   << 1 << false << 100.0 << 10.0 << QStringList{} << QStringList{} << QStringList{};
    // The item starts out cancelled, so "cancelled" is false here although its flag reads 是 at the
    // end. What matters is that no second refund of card C01 takes place.
    QTest::newRow("already cancelled") << Item{.id = 1, .ticket = 1001, .paid = "已付款", .payerCard = "C01", .cancelled = "是"}
                                       << 1 << false << 100.0 << 10.0 << QStringList{} << QStringList{} << QStringList{};
    QTest::newRow("pressed twice refunds once")
        << Item{.id = 1, .ticket = 1001, .card = "C01", .customerType = member, .total = 30, .points = 3, .paid = "已付款",
                .payerCard = "C01", .payerName = "李四"}
        << 2 << true << 130.0 << 7.0 << QStringList{} << QStringList{"撤单操作|1001|C01|李四|-30|2026-12-10|8:30:00|0002"}
        << QStringList{"C01|张三|-3|撤单|撤单|2026-12-16"};
}

// Cancels through the window, then compares the item flag, the member's balance and points, and
// the three log tables. Checking all of them in each case also catches entries written where none
// belong, such as a payment row for a card refund.
void PickupTest::cancellations()
{
    QFETCH(Item, item);
    QFETCH(int, presses);
    QFETCH(bool, cancelled);
    QFETCH(double, balance);
    QFETCH(double, points);
    QFETCH(QStringList, payments);
    QFETCH(QStringList, cardRows);
    QFETCH(QStringList, pointRows);
    testing::TestShop shop;
    auto& db = shop.db();
    addMember(db, QStringLiteral("C01"), 100, 10);
    addItem(db, item);

    Tquyi window;
    window.show();
    // The refund payment takes its date from this picker. The day differs from the clock's so that
    // the two cannot be confused in the results.
    window.DateTimePicker1->setDate(QDate(2026, 12, 15));  // the administrator back-dates
    for (int i = 0; i < presses; ++i) {
        // The plain SELECT goes round the pickup filters on purpose. Taken and cancelled items get
        // into the list ticked, so the refusal has to come from the cancellation itself. On the
        // second press it also puts the freshly cancelled item back into the list.
        window.ListView1->fill(db.select(QStringLiteral("SELECT * FROM 收衣明细")), true);
        window.BitBtn7->click();
    }
    // The flag ends as 是 either because this press set it or because the item already had it.
    QCOMPARE(db.scalar(QStringLiteral("SELECT 撤单标志 FROM 收衣明细 WHERE id = 1")).toString() == QStringLiteral("是"),
             cancelled || item.cancelled == QStringLiteral("是"));
    QCOMPARE(testing::balanceOf(db, QStringLiteral("C01")), balance);
    QCOMPARE(testing::pointsOf(db, QStringLiteral("C01")), points);
    QCOMPARE(rowsOf(db, QStringLiteral("SELECT 金额, 日期, 类别, 经手人 FROM 收款记录")), payments);
    QCOMPARE(rowsOf(db, QStringLiteral("SELECT 说明, 收衣单号, 会员卡号, 会员姓名, 总金额, 收衣日期, 收衣时间, 收衣经手人 FROM 会员刷卡记录")),
             cardRows);
    QCOMPARE(rowsOf(db, QStringLiteral("SELECT 会员卡号, 会员姓名, 增减积分, 增减原因, 备注, 日期 FROM 流水记录")), pointRows);
    if (cancelled)
        QVERIFY(shop.prompts().sawText(QStringLiteral("撤消单子成功！请您检索信息重新开始付件工作！")));
    // The note on the item is stamped with the clock, 2026-12-16 9:05:03, even though the refund
    // is booked on the date in the picker.
    if (cancelled && presses == 1)
        QCOMPARE(db.scalar(QStringLiteral("SELECT 撤单说明 FROM 收衣明细 WHERE id = 1")).toString(),
                 QStringLiteral("2026-12-16 9:05:03撤单！"));
}

// A cancellation of several items is all or nothing. If one write fails, the flags, the member's
// balance and points, the points log and the tag go back to what they were, for the other items in
// the batch as well.
void PickupTest::cancellationFailureLeavesItemUntouched()
{
    testing::TestShop shop;
    auto& db = shop.db();
    addMember(db, QStringLiteral("C01"), 100, 10);
    testing::addTag(db, QStringLiteral("T-01"), true);
    addItem(db, {.id = 1, .ticket = 1001, .card = "C01", .customerType = "会员", .tag = "T-01", .total = 30, .points = 3,
                 .paid = "已付款", .payerCard = "C01"});
    addItem(db, {.id = 2, .ticket = 1001, .total = 10, .paid = "已付款", .payerCard = "现金"});
    // Only the card refund of id 1 writes to this table. Id 2 was paid in cash and could be
    // cancelled by itself, so the count of 0 below shows that it shares the fate of id 1.
    db.exec(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON 会员刷卡记录 BEGIN SELECT RAISE(ABORT, 'boom'); END"));
    QVERIFY_THROWS_EXCEPTION(std::exception, cancelItems(db, {1, 2}, QDate(2026, 12, 16)));
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM 收衣明细 WHERE 撤单标志 = '是'")).toInt(), 0);
    QCOMPARE(testing::balanceOf(db, QStringLiteral("C01")), 100.0);
    QCOMPARE(testing::pointsOf(db, QStringLiteral("C01")), 10.0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM 流水记录")).toInt(), 0);
    QCOMPARE(tagFlags(db, QStringLiteral("T-01")), QStringLiteral("11"));
}

// Guards the cost of a fill. Ticking 3 000 rows one at a time with a signal and a recount each
// would make the counts below 3 000 instead of 1.
void PickupTest::largeListFilledInOnePass()
{
    // 3 000 items in the shop, every third one unpaid.
    testing::TestShop shop;
    auto& db = shop.db();
    double unpaid = 0;
    // A single transaction around the inserts saves a commit for each of the 3 000 items.
    db.runInTransaction([&] {
        for (int i = 1; i <= 3000; ++i) {
            const bool owing = i % 3 == 0;
            addItem(db, {.id = i, .ticket = 100000 + i, .name = QStringLiteral("顾客%1").arg(i), .total = double(i % 50) + 0.5,
                         .paid = owing ? QStringLiteral("未付款") : QStringLiteral("已付款")});
            // The amounts are multiples of 0.5, which a double holds exactly, so the order of
            // adding cannot change the sum. The 1 000 unpaid items run through each remainder from
            // 0 to 49 twenty times, giving 24 500 plus 500 halves, or 25 000.
            if (owing)
                unpaid += double(i % 50) + 0.5;
        }
    });
    common::writeSetting(QStringLiteral("全选"), QStringLiteral("是"));
    Tquyi window;
    window.show();
    // The spies are connected after the window is shown, so signals from its construction are not
    // counted. Each fill clears them again before it starts.
    QSignalSpy ticks(window.ListView1, &TickList::tickChanged);
    QSignalSpy recounts(&window, &Tquyi::selectionRecounted);

    // Each way of filling the list ticks and recounts once, whatever the rows.
    const QList<std::function<void()>> fills = {
        [&] { window.BitBtn9->click(); },                                       // 显示全部未付物品
        [&] { window.Edit8->setText(QStringLiteral("顾客1")); },                 // the live filter
        [&] { window.Edit8->setText(QStringLiteral("顾客")); },
    };
    for (const auto& fill : fills) {
        ticks.clear();
        recounts.clear();
        fill();
        // The click returns before its rows arrive, so counting straight away would be too early.
        // The two live filter fills pass through the same wait.
        QVERIFY(window.ListView1->waitForRead());  // 显示全部未付物品 reads on a worker
        QCOMPARE(ticks.count(), 1);
        QCOMPARE(recounts.count(), 1);
    }
    QCOMPARE(window.ListView1->rowCount(), 3000);
    QCOMPARE(window.Label14->text(), QStringLiteral("选中3000行"));
    QCOMPARE(window.Label3->text(), platform::formatNumber(platform::roundToFen(unpaid)));

    // Rows striped and coloured by payment, also after sorting by a column.
    auto checkColours = [&] {
        // The background depends on the row's position and the text colour on its payment. After a
        // sort the stripes must therefore follow the new positions while red and blue move with
        // their rows. The lambda returns a bool because QVERIFY inside it would leave only the
        // lambda, not the test.
        for (int i = 0; i < window.ListView1->rowCount(); ++i) {
            const bool owing = window.ListView1->cell(i, QStringLiteral("付款情况")) == QStringLiteral("未付款");
            const QColor back = i % 2 == 0 ? QColor(215, 238, 240) : QColor(215, 240, 224);
            for (int c : {0, 5}) {
                const QModelIndex cell = window.ListView1->model()->index(i, c);
                if (cell.data(Qt::BackgroundRole).value<QBrush>().color() != back
                    || cell.data(Qt::ForegroundRole).value<QBrush>().color() != QColor(owing ? Qt::red : Qt::blue))
                    return false;
            }
        }
        return true;
    };
    QVERIFY(checkColours());
    ticks.clear();
    // Text order places 已付款 before 未付款 by character code, so a paid row comes first. The sort
    // moves ticks along with their rows without changing any, which is why tickChanged must stay
    // silent.
    window.ListView1->sortByText(window.ListView1->columnOf(QStringLiteral("付款情况")));
    QCOMPARE(window.ListView1->cell(0, QStringLiteral("付款情况")), QStringLiteral("已付款"));
    QVERIFY(checkColours());
    QCOMPARE(ticks.count(), 0);

    // Unticking one row recounts once.
    recounts.clear();
    window.ListView1->setTicked(2, false);
    QCOMPARE(ticks.count(), 1);
    QCOMPARE(recounts.count(), 1);
    QCOMPARE(window.Label14->text(), QStringLiteral("选中2999行"));

    // At the counter: a click on a row's tick box and Space on the current row
    // untick and tick it again, each recounting.
    TickList* list = window.ListView1;
    // Row 0 has to be in view, since visualRect gives its place in viewport coordinates and the
    // click is sent there.
    list->scrollToTop();
    const QRect first = list->visualRect(list->model()->index(0, 0));
    // The place of the tick box depends on the widget style. The style is asked with an option
    // describing a checkable item in the first cell, so the click hits the box itself rather than
    // the cell's text.
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.rect = first;
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
    QVERIFY(!list->isTicked(0));
    QCOMPARE(window.Label14->text(), QStringLiteral("选中2998行"));
    list->setFocus();
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Space);
    QVERIFY(list->isTicked(0));
    QCOMPARE(window.Label14->text(), QStringLiteral("选中2999行"));
}

// The right to cancel belongs to the administrator. For operator 0002 the refund date is locked
// and the press ends in a refusal with the item unchanged.
void PickupTest::cancellationRefusedToOperator()
{
    testing::TestShop shop;
    auto& db = shop.db();
    addItem(db, {.id = 1, .ticket = 1001, .paid = "已付款", .payerCard = "现金"});
    // Log in before the window is created, so that it opens with the rights of this operator.
    common::setCurrentOperator(QStringLiteral("0002"), QStringLiteral("x"));
    Tquyi window;
    window.show();
    QVERIFY(!window.DateTimePicker1->isEnabled());
    window.ListView1->fill(listAllAtPickup(db), true);
    // click() does nothing on a disabled button, so the prompt below proves that the button stays
    // enabled and the refusal comes from its handler.
    window.BitBtn7->click();
    QCOMPARE(shop.prompts().texts(),
             QStringList{QStringLiteral("只有系统管理员有撤单权限！请用系统管理员身份登陆后进行撤单操作！")});
    QCOMPARE(db.scalar(QStringLiteral("SELECT 撤单标志 FROM 收衣明细")).toString(), QStringLiteral("否"));
}

void PickupTest::allItemsReadOnAWorker()
{
    // 显示全部未付物品 reads on a worker: the list says "正在查询…" meanwhile,
    // a search typed meanwhile replaces it, what acts on the list waits for
    // it, and a read that fails says so and leaves the list empty.
    testing::TestShop shop;
    auto& db = shop.db();
    for (int i = 1; i <= 5; ++i)
        addItem(db, {.id = i, .ticket = 1000 + i, .name = QStringLiteral("顾客%1").arg(i), .total = double(i),
                     .paid = QStringLiteral("已付款")});
    common::writeSetting(QStringLiteral("全选"), QStringLiteral("是"));
    // This ordering clause identifies the listing query among the other statements, so both
    // observers count only that one.
    const QString listing = QStringLiteral("ORDER BY 收衣单号 DESC, id");
    // The read observer runs on the worker thread while the test thread reads the counters, hence
    // atomics.
    std::atomic<int> onCounter{0};
    std::atomic<int> onWorker{0};
    db.setStatementObserver([&](const QString& sql) { onCounter += sql.contains(listing) ? 1 : 0; });
    common::gridReadObserver() = [&](const QString& sql) { onWorker += sql.contains(listing) ? 1 : 0; };
    // A failing check returns from the test at once, and the observers hold references to its
    // local counters. The guard removes them on every way out, before the counters go, so that a
    // later read cannot call into a dead stack frame.
    const auto unwatch = qScopeGuard([&] {
        db.setStatementObserver({});
        common::gridReadObserver() = {};
    });
    Tquyi window;
    window.show();
    auto* note = window.ListView1->viewport()->findChild<QLabel*>(QStringLiteral("reading"));
    QVERIFY(note);

    window.BitBtn9->click();
    // The rows are delivered by waitForRead below, so the reading state and its note can still be
    // observed right after the click.
    QVERIFY(window.ListView1->isReading());
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(), QStringLiteral("正在查询…"));
    testing::keepGrab(&window, QStringLiteral("tquyi-reading"));
    QVERIFY(window.ListView1->waitForRead());
    QVERIFY(note->isHidden());
    QCOMPARE(window.ListView1->rowCount(), 5);
    // The highest ticket number comes first, here 1005 with id 5. 未付 in the button's name refers
    // to handing over, not money: these five are all paid, so they are listed and Label3 still
    // shows 0.
    QCOMPARE(window.ListView1->rowId(0), 5);
    QCOMPARE(window.Label14->text(), QStringLiteral("选中5行"));
    QCOMPARE(window.Label3->text(), QStringLiteral("0"));
    // The listing query must run once on the worker and not at all on the window's own connection,
    // where it would hold up the counter.
    QCOMPARE(onCounter.load(), 0);
    QCOMPARE(onWorker.load(), 1);

    // A live search typed while the list is read replaces it.
    window.BitBtn9->click();
    window.Edit8->setText(QStringLiteral("顾客3"));
    // The live search ends the pending read. Its five rows must not turn up later and overwrite
    // the single match.
    QVERIFY(!window.ListView1->isReading());
    QVERIFY(note->isHidden());
    QCOMPARE(window.ListView1->rowCount(), 1);
    QCOMPARE(window.ListView1->rowId(0), 3);

    // 付件 pressed before the rows are there hands over the rows listed.
    window.Edit8->clear();
    window.BitBtn9->click();
    // One answer is enough because all five items are paid and no question about arrears comes up.
    // The hand-over has to wait for the read, otherwise it would work on whatever the list held
    // before.
    shop.prompts().answers << seams::Answer::Ok;
    window.BitBtn1->click();
    QCOMPARE(testing::intOf(db, QStringLiteral("SELECT count(*) FROM 收衣明细 WHERE 取走 = 1")), 5);

    // A read that fails: the reason is shown, the list stays empty.
    addItem(db, {.id = 6, .ticket = 1006});
    // The other five items have been handed over by now, so id 6 is the one row a successful read
    // would show. Without it the empty list below would prove nothing. Renaming the table makes
    // the query fail.
    db.exec(QStringLiteral("ALTER TABLE 收衣明细 RENAME TO 收衣明细旧"));
    shop.prompts().clear();
    window.BitBtn9->click();
    QVERIFY(!window.ListView1->waitForRead());
    QVERIFY(note->isHidden());
    QCOMPARE(window.ListView1->rowCount(), 0);
    QCOMPARE(shop.prompts().texts().size(), 1);
    QVERIFY(shop.prompts().texts().first().startsWith(QStringLiteral("读取数据时出错，请稍后重试！")));
    // Put the table's name back so that the shop is left with its usual schema.
    db.exec(QStringLiteral("ALTER TABLE 收衣明细旧 RENAME TO 收衣明细"));
}

// A tag becomes free only when no item is left on it. T-01 carries two items handed over one after
// the other. T-02 carries one item ready for pickup and one at the factory.
void PickupTest::tagReleasedWithLastItem()
{
    testing::TestShop shop;
    auto& db = shop.db();
    testing::addTag(db, QStringLiteral("T-01"), true);
    testing::addTag(db, QStringLiteral("T-02"), true);
    addItem(db, {.id = 1, .ticket = 1001, .tag = "T-01", .paid = "已付款"});
    addItem(db, {.id = 2, .ticket = 1001, .tag = "T-01", .paid = "已付款"});
    addItem(db, {.id = 3, .ticket = 1002, .tag = "T-02", .paid = "已付款"});
    addItem(db, {.id = 4, .ticket = 1003, .tag = "T-02", .factory = kSent});

    // The first of two on a tag leaves it occupied; the second frees it.
    db.runInTransaction([&] { handOver(db, {1}, QDate(2026, 12, 16)); });
    // Id 2 still hangs on T-01, so handing over id 1 must leave the tag occupied. handOver runs
    // inside a transaction opened by its caller here, unlike cancelItems and moveToTag, which the
    // tests call directly.
    QCOMPARE(tagFlags(db, QStringLiteral("T-01")), QStringLiteral("11"));
    Tquyi window;
    window.show();
    window.ListView1->fill(listAllAtPickup(db), true);
    window.BitBtn1->click();  // paid only: no arrears prompt
    QCOMPARE(shop.prompts().texts(), (QStringList{QStringLiteral("请再次核对！核对无误了吗？该操作不可恢复！请仔细核对！"),
                                                  QStringLiteral("付件成功！")}));
    QCOMPARE(tagFlags(db, QStringLiteral("T-01")), QStringLiteral("00"));
    // An item at the factory still holds its tag.
    QCOMPARE(tagFlags(db, QStringLiteral("T-02")), QStringLiteral("11"));
    // Id 4 never appeared in the list, so it stays untaken with empty pickup fields and keeps T-02
    // occupied. The release of a tag has to look at all items on it, not just at those the pickup
    // screen lists.
    QCOMPARE(rowsOf(db, QStringLiteral("SELECT id, 取走, 取衣日期, 取衣时间, 取衣经手人 FROM 收衣明细 ORDER BY id")),
             (QStringList{"1|1|2026-12-16|9:05:03|0001", "2|1|2026-12-16|9:05:03|0001", "3|1|2026-12-16|9:05:03|0001",
                          "4|0|||"}));
    QCOMPARE(window.ListView1->rowCount(), 0);
}

// The list is a snapshot and can be out of date. Each item's state is checked again at hand-over:
// those still available go through and the changed ones are reported by id. One stale row does not
// hold up the rest, unlike a database error, which undoes the whole batch.
void PickupTest::handOverReportsChangedItems()
{
    testing::TestShop shop;
    auto& db = shop.db();
    addItem(db, {.id = 1, .ticket = 1001, .paid = "已付款"});
    addItem(db, {.id = 2, .ticket = 1001, .paid = "已付款"});
    Tquyi window;
    window.show();
    window.ListView1->fill(listAllAtPickup(db), true);
    // Meanwhile another counter cancelled one of them.
    db.exec(QStringLiteral("UPDATE 收衣明细 SET 撤单标志 = '是' WHERE id = 2"));
    window.BitBtn1->click();
    QVERIFY(shop.prompts().sawText(
        QStringLiteral("编号为 2 的物品状态已经改变（已经付件、撤单、送工厂或返回），本次没有处理，请重新检索后再操作！")));
    QCOMPARE(rowsOf(db, QStringLiteral("SELECT id, 取走, 撤单标志 FROM 收衣明细 ORDER BY id")),
             (QStringList{"1|1|否", "2|0|是"}));
}

// Moving an item involves the old tag, the new tag and the item. The steps below build on each
// other, so the occupants of a tag at any point depend on the moves before it.
void PickupTest::moveToTagInOneTransaction()
{
    testing::TestShop shop;
    auto& db = shop.db();
    testing::addTag(db, QStringLiteral("T-01"), true);
    testing::addTag(db, QStringLiteral("T-02"), false);
    testing::addTag(db, QStringLiteral("T-03"), true);
    addItem(db, {.id = 1, .ticket = 1001, .tag = "T-01"});
    addItem(db, {.id = 2, .ticket = 1001, .tag = "T-03"});
    addItem(db, {.id = 3, .ticket = 1002, .tag = "T-03"});

    Tquyi window;
    window.show();
    window.ListView1->fill(listAllAtPickup(db), true);
    // The plug takes the place of the tag chooser. The spaces around the name check that it is
    // trimmed before it is stored, since " T-02 " would match no tag.
    pickupPlugs().chooseFreeTag = [] { return QStringLiteral(" T-02 "); };
    window.ListView1->setCurrentRow(rowWithId(window.ListView1, 1));
    window.changeTag();
    // The plug is not tied to this window and would outlive it, so it goes back to choosing
    // nothing.
    pickupPlugs().chooseFreeTag = [] { return QString(); };
    QCOMPARE(tagFlags(db, QStringLiteral("T-01")), QStringLiteral("00"));
    QCOMPARE(tagFlags(db, QStringLiteral("T-02")), QStringLiteral("11"));
    // The list was not filled again, so the move itself must have updated the cell.
    QCOMPARE(window.ListView1->cell(rowWithId(window.ListView1, 1), QStringLiteral("衣架")), QStringLiteral("T-02"));
    QCOMPARE(shop.prompts().texts().last(), QStringLiteral("牌号选择或修改成功！"));

    // Put on an occupied tag: the old tag keeps its other item.
    shop.prompts().textAnswers.enqueue(QStringLiteral("T-02"));
    // Look rows up by id, because their positions follow the list's order and not the order of
    // insertion.
    window.ListView1->setCurrentRow(rowWithId(window.ListView1, 3));  // on T-03 with id 2
    window.putOnOccupiedTag();
    QCOMPARE(tagFlags(db, QStringLiteral("T-03")), QStringLiteral("11"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT 衣架 FROM 收衣明细 WHERE id = 3")).toString(), QStringLiteral("T-02"));

    // A failure half-way leaves both tags as they were.
    db.exec(QStringLiteral("CREATE TRIGGER boom BEFORE UPDATE OF 衣架 ON 收衣明细 BEGIN SELECT RAISE(ABORT, 'boom'); END"));
    // Id 3 has moved to T-02, so id 2 is now alone on T-03 and moving it would free that tag. The
    // flags still read "11" because the release is undone together with the failed update.
    QVERIFY_THROWS_EXCEPTION(std::exception, moveToTag(db, 2, QStringLiteral("T-09")));
    QCOMPARE(tagFlags(db, QStringLiteral("T-03")), QStringLiteral("11"));

    // An item that left the shop meanwhile is refused and frees nothing.
    db.exec(QStringLiteral("DROP TRIGGER boom"));
    // The trigger is gone, so the refusal now has to come from the item's state. That is why
    // PickupError is demanded here and not just any exception.
    db.exec(QStringLiteral("UPDATE 收衣明细 SET 取走 = 1 WHERE id = 3"));
    addItem(db, {.id = 4, .ticket = 1003, .tag = "T-02"});
    QVERIFY_THROWS_EXCEPTION(PickupError, moveToTag(db, 3, QStringLiteral("T-05")));
    QCOMPARE(tagFlags(db, QStringLiteral("T-02")), QStringLiteral("11"));
}

// A name or phone belongs to the ticket, so changing it through one item changes the others on the
// same ticket, including those already taken.
void PickupTest::renameWholeTicket()
{
    testing::TestShop shop;
    auto& db = shop.db();
    addItem(db, {.id = 1, .ticket = 1001});
    addItem(db, {.id = 2, .ticket = 1001, .taken = true});
    addItem(db, {.id = 3, .ticket = 1002});
    addItem(db, {.id = 4, .ticket = 1003, .running = " "});
    // Ids 4 and 5 are on different tickets but share a blank running number. Blank must not count
    // as a match, or the phone set through id 4 would reach id 5 as well.
    addItem(db, {.id = 5, .ticket = 1004, .running = " "});
    setTicketCustomerName(db, 1, QStringLiteral("赵六"));
    setTicketPhone(db, 4, QStringLiteral("139"));
    QCOMPARE(rowsOf(db, QStringLiteral("SELECT 顾客姓名, 联系电话 FROM 收衣明细 ORDER BY id")),
             (QStringList{"赵六|13800000000", "赵六|13800000000", "张三|13800000000", "张三|139", "张三|13800000000"}));
}

void PickupTest::ticketEditFailureSaysWhy_data()
{
    QTest::addColumn<QString>("column");
    QTest::newRow("customer name") << QStringLiteral("顾客姓名");
    QTest::newRow("phone") << QStringLiteral("联系电话");
}

void PickupTest::ticketEditFailureSaysWhy()
{
    // A row is chosen and the write fails (here a trigger stands for a full
    // disk or a replaced file): the operator reads the database's reason,
    // not a request to choose a row, and the list keeps the old value.
    QFETCH(QString, column);
    // The list is filled and a row chosen before the trigger exists, so the write is the only step
    // that can fail.
    testing::TestShop shop;
    auto& db = shop.db();
    addItem(db, {.id = 1, .ticket = 1001});
    Tquyi window;
    window.show();
    window.ListView1->fill(listAllAtPickup(db), true);
    window.ListView1->setCurrentRow(rowWithId(window.ListView1, 1));
    const QString before = window.ListView1->cell(0, column);
    db.exec(QStringLiteral("CREATE TRIGGER boom BEFORE UPDATE OF %1 ON 收衣明细 BEGIN SELECT RAISE(ABORT, '磁盘写入失败'); END")
                .arg(column));
    // The new value has to be supplied, otherwise the edit could end at its question and never
    // reach the failing write.
    shop.prompts().textAnswers.enqueue(QStringLiteral("新的值"));
    if (column == QStringLiteral("顾客姓名"))
        window.editCustomerName();
    else
        window.editPhone();
    QCOMPARE(shop.prompts().texts().last(), QStringLiteral("磁盘写入失败"));
    QCOMPARE(shop.prompts().shown.last().icon, seams::Icon::Error);
    QCOMPARE(window.ListView1->cell(0, column), before);
    QCOMPARE(db.scalar(QStringLiteral("SELECT %1 FROM 收衣明细 WHERE id = 1").arg(column)).toString(), before);

    // With no row chosen it still asks for one.
    shop.prompts().clear();
    // The trigger is still in place, but without a row nothing is written, so the prompt asks for
    // a choice and gives no database reason.
    window.ListView1->clearSelection();
    window.editPhone();
    QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("请选中要操作的记录，然后按提示操作！")});
}

// Parts of a factory line appear only when they have something to say: the card number when the
// item has one, the discount when its setting is on. The customer's name is absent from these
// lines because the item has none, whereas factoryRoundTrip shows it.
void PickupTest::factoryLines_data()
{
    QTest::addColumn<bool>("discount");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("expected");
    QTest::newRow("defaults, walk-in") << false << QString() << "1：物品：衬衫；服务：洗衣服务；颜色：白色；数量：1；总价：15；";
    QTest::newRow("member card shown") << false << "C01"
                                       << "1：物品：衬衫；服务：洗衣服务；会员卡号：C01；颜色：白色；数量：1；总价：15；";
    QTest::newRow("discount on") << true << QString() << "1：物品：衬衫；服务：洗衣服务；颜色：白色；折扣：8；数量：1；总价：15；";
}

void PickupTest::factoryLines()
{
    QFETCH(bool, discount);
    QFETCH(QString, card);
    QFETCH(QString, expected);
    testing::TestShop shop;
    auto& db = shop.db();
    addItem(db, {.id = 1, .ticket = 1001, .card = card, .name = QString(), .total = 15});
    db.exec(QStringLiteral("UPDATE 收衣明细 SET 折扣 = 8"));
    // The item has a discount of 8 in each case, so the setting alone decides whether the line
    // mentions it. It must be stored before FactoryLineParts::read() picks it up.
    shop.setSetting(QStringLiteral("转折扣"), discount ? QStringLiteral("是") : QStringLiteral("否"));
    const platform::Rows rows = factoryList(db, false);
    QCOMPARE(factoryLine(1, rows.first(), FactoryLineParts::read()), expected);
    // The stamp is year, month and day in two digits each, then hour, minute and second without
    // padding, then three digits of milliseconds: 26 12 15 10 5 7 123. Its length therefore
    // varies, and stamps cannot be put in time order by comparing them as text.
    QCOMPARE(factoryBatchStamp(QDateTime(QDate(2026, 12, 15), QTime(10, 5, 7, 123))), QStringLiteral("2612151057123"));
}

// Sends two of three items to the factory, checks the marks, the printout and the pickup list,
// brings them back and makes sure they are not offered for sending a second time.
void PickupTest::factoryRoundTrip()
{
    testing::TestShop shop;
    auto& db = shop.db();
    addItem(db, {.id = 1, .ticket = 1001, .total = 15, .date = "2026-12-16"});
    addItem(db, {.id = 2, .ticket = 1002, .total = 9, .date = "2026-12-16"});
    addItem(db, {.id = 3, .ticket = 1010, .total = 6, .date = "2026-12-16"});
    addItem(db, {.id = 4, .ticket = 1011, .date = "2026-12-01"});  // outside today's range
    shop.setSetting(QStringLiteral("宽度"), QStringLiteral("80"));
    testing::PrintRecorder printer;
    Tzhuanchu window;
    window.show();
    QCOMPARE(window.DBAdvListView1->rowCount(), 3);
    window.DBAdvListView1->sortByText(1);  // by ticket number as text: 1001, 1002, 1010
    // After the sort row 0 is ticket 1001, so id 1 stays in the shop and ids 2 and 3 are sent.
    window.DBAdvListView1->setTicked(0, false);
    shop.prompts().answers.clear();
    shop.prompts().answers << seams::Answer::Ok << seams::Answer::Yes;
    window.BitBtn1->click();
    // Both items carry the same batch stamp, 26 12 16 9 5 3 000. Numbering follows the order on
    // screen and counts ticked rows only, so id 2 becomes 1 even though it was the second row.
    QCOMPARE(rowsOf(db, QStringLiteral("SELECT id, 备注2, 备注3, 转出打印序号, 转出打印 FROM 收衣明细 WHERE 备注2 = '已经转出' ORDER BY id")),
             (QStringList{"2|已经转出|261216953000|1|1：物品：衬衫；服务：洗衣服务；顾客姓名：张三；颜色：白色；数量：1；总价：9；",
                          "3|已经转出|261216953000|2|2：物品：衬衫；服务：洗衣服务；顾客姓名：张三；颜色：白色；数量：1；总价：6；"}));
    QCOMPARE(printer->copies.size(), 1);
    QCOMPARE(printer->copies.first().paper.layoutWidthMm, 80);
    QVERIFY(printer->copies.first().document.plainLines().join('\n').contains(QStringLiteral("2：物品：衬衫")));
    QCOMPARE(window.DBAdvListView1->rowCount(), 1);  // reloaded

    // Hidden from the pickup screen while away.
    QCOMPARE(ids(listAllAtPickup(db)), (QList<qint64>{4, 1}));

    // Back again.
    window.returnMode->click();
    // The same button now confirms a return, and the list holds the two items that are away.
    QCOMPARE(window.BitBtn1->text(), QStringLiteral("确定返回"));
    QCOMPARE(window.DBAdvListView1->rowCount(), 2);
    shop.prompts().answers.clear();
    shop.prompts().answers << seams::Answer::Ok;
    window.BitBtn1->click();
    QCOMPARE(shop.prompts().texts().last(), QStringLiteral("物品返回成功！返回后的物品可以付件给顾客。"));
    QCOMPARE(ids(listAllAtPickup(db)), (QList<qint64>{4, 3, 2, 1}));
    // A return clears the stored factory line of the items.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM 收衣明细 WHERE 转出打印 IS NOT NULL")).toInt(), 0);
    window.sendMode->click();
    window.BitBtn6->click();  // all dates
    // These are ids 1 and 4, the latter let in by dropping the date range. Ids 2 and 3 can be
    // picked up again, yet they keep some trace of their trip that leaves them out of this list.
    QCOMPARE(window.DBAdvListView1->rowCount(), 2);  // the returned items are not sent again

    // Nothing ticked: refused.
    window.CheckBox1->click();
    // The box may start in either state. Clicking once, and again if that ticked it, ends with it
    // unticked and has run its handler at least once, so no row stays ticked.
    if (window.CheckBox1->isChecked())
        window.CheckBox1->click();
    shop.prompts().answers.clear();
    shop.prompts().answers << seams::Answer::Ok;
    window.BitBtn1->click();
    QVERIFY(shop.prompts().texts().last().startsWith(QStringLiteral("对不起！您没有选择任何要送工厂或返回的物品")));
}

// Closing the window stores the criterion and column widths, and a second window reads them. The
// inner block ends the first window's life before the second one opens. The 全选 choice is stored at
// once, as its check comes before the close.
void PickupTest::pickupWindowRemembersSettings()
{
    testing::TestShop shop;
    auto& db = shop.db();
    addItem(db, {.id = 1, .ticket = 1001, .total = 10});
    addItem(db, {.id = 2, .ticket = 1002, .total = 9});
    {
        Tquyi window;
        window.show();
        window.setCriterion(3);
        window.ListView1->setColumnWidth(2, 123);
        window.BitBtn9->click();
        QVERIFY(window.ListView1->waitForRead());
        // Both items are unpaid and ticked, so 10 and 9 add up to 19. Unticking everything brings
        // the sum to 0.
        QCOMPARE(window.Label3->text(), QStringLiteral("19"));
        window.CheckBox1->click();
        QCOMPARE(window.Label3->text(), QStringLiteral("0"));
        QCOMPARE(shop.setting(QStringLiteral("全选")), QStringLiteral("否"));
        // Sorting by the total orders the amounts as text.
        window.BitBtn9->click();
        // As text "10" precedes "9" because the first characters decide. A numeric sort would put
        // 9 on top.
        window.ListView1->sortByText(19);
        QCOMPARE(window.ListView1->text(0, 19), QStringLiteral("10"));
        testing::keepGrab(&window, QStringLiteral("tquyi"));
        window.close();
    }
    QCOMPARE(shop.setting(QStringLiteral("顺序")), QStringLiteral("3"));
    QCOMPARE(shop.setting(QStringLiteral("L2")), QStringLiteral("123"));
    Tquyi again;
    again.show();
    QVERIFY(again.criteria[3]->isChecked());
    QCOMPARE(again.ListView1->columnWidth(2), 123);
    QVERIFY(again.ListView1->isColumnHidden(21));
}

// Members' money moves only after a deliberate answer. A cancellation that slipped through would
// set the flag and raise the balance from 100 to 130.
void PickupTest::hurriedEntersCancelNothing()
{
    // Three quick Enters at the cancellation questions keep the ticket and its money.
    testing::TestShop shop;
    auto& db = shop.db();
    addMember(db, QStringLiteral("C01"), 100, 10);
    addItem(db, {.id = 1, .ticket = 1001, .card = "C01", .total = 30, .paid = "已付款", .payerCard = "C01", .payerName = "李四"});
    Tquyi window;
    window.show();
    window.ListView1->fill(listAllAtPickup(db), true);
    // From here on the questions and messages are recorded by this operator, which is why the
    // checks read hurried.prompts() and not those of the shop.
    testing::HurriedOperator hurried;
    for (int i = 0; i < 3; ++i)
        window.BitBtn7->click();
    // A count above three would mean that some press got past its first question. The empty
    // message list further down shows that no press reported a result either.
    QCOMPARE(hurried.prompts().questions.size(), 3);  // each press stops at the first question
    QCOMPARE(db.scalar(QStringLiteral("SELECT 撤单标志 FROM 收衣明细 WHERE id = 1")).toString(), QStringLiteral("否"));
    QCOMPARE(testing::balanceOf(db, QStringLiteral("C01")), 100.0);
    QVERIFY(hurried.prompts().messages.isEmpty());
}

// The tests open real widgets, which need the application object this macro creates. The moc file
// is included after it because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(PickupTest)
#include "tst_pickup.moc"
