// The active customers: each customer's garments taken in over a range of
// days, summed in 价格 and compared with a threshold (equal stays out); the
// administrator only; the last result kept from one opening to the next.

#include "app/maincommands.h"
#include "app/mainfrm.h"
#include "common/mainwindow.h"
#include "common/reportgrid.h"
#include "common/session.h"
#include "reports/customers/activecustomers.h"
#include "reports/customers/huoyuetongjifrm.h"
#include "reports/customers/xiangxijilufrm.h"
#include "testshop.h"

#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

using reports::Thuoyuetongji;

namespace {

// One row for 收衣明细. The card is a QVariant so that a customer without a card is stored as NULL.
// The cancelled, taken and paid values differ between rows on purpose: the expected totals include
// cancelled, uncollected and unpaid lines alike.
struct Line {
    QVariant card;
    const char* name;
    const char* phone;
    double price;
    QDate day;
    const char* cancelled;
    int taken;
    const char* paid;
};

/// Lines of December 2026; 总价格 is always twice 价格, so a sum of the wrong
/// column shows at once.
void fillLines(platform::Database& db)
{
    // The customers each carry one case: C1 has two phone numbers, C2 adds 0.1 and 0.2, 王五 has no
    // card, C3 has one line the day before December, C4 totals zero, and C5 has two names on one
    // phone. Changing a line here changes the expected rows, counts and sums further down.
    const QList<Line> lines = {
        {QStringLiteral("C1"), "张三", "139001", 100, QDate(2026, 12, 1), "否", 1, "已付款"},
        {QStringLiteral("C1"), "张三", "139001", 50.5, QDate(2026, 12, 2), "是", 0, "已付款"},
        {QStringLiteral("C1"), "张三", "139002", 30, QDate(2026, 12, 2), "否", 1, "已付款"},
        {QStringLiteral("C2"), "李四", "139003", 0.1, QDate(2026, 12, 3), "否", 1, "已付款"},
        {QStringLiteral("C2"), "李四", "139003", 0.2, QDate(2026, 12, 3), "否", 1, "已付款"},
        {QVariant(), "王五", "139004", 200, QDate(2026, 12, 4), "否", 0, "未付款"},
        {QStringLiteral("C3"), "赵六", "139005", 80, QDate(2026, 11, 30), "否", 1, "已付款"},
        {QStringLiteral("C3"), "赵六", "139005", 20, QDate(2026, 12, 5), "否", 1, "已付款"},
        {QStringLiteral("C4"), "钱七", "139006", 0, QDate(2026, 12, 5), "否", 1, "已付款"},
        {QStringLiteral("C5"), "乙", "139007", 10, QDate(2026, 12, 6), "否", 1, "已付款"},
        {QStringLiteral("C5"), "甲", "139007", 10, QDate(2026, 12, 6), "否", 1, "已付款"},
    };
    for (const Line& l : lines)
        db.exec(QStringLiteral("INSERT INTO 收衣明细 (会员卡号, 顾客姓名, 联系电话, 价格, 总价格, 收衣日期, 撤单标志, 取走, 付款情况) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {l.card, QString::fromUtf8(l.name), QString::fromUtf8(l.phone), l.price, l.price * 2, l.day,
                 QString::fromUtf8(l.cancelled), l.taken, QString::fromUtf8(l.paid)});
}

// The grid as text, one string per row with the visible fields joined by a bar. A missing card
// leaves the first cell empty, so 王五 reads "|王五|139004|200".
QStringList shown(const common::ReportGrid& grid)
{
    QStringList out;
    for (int r = 0; r < grid.rowCount(); ++r) {
        QStringList cells;
        for (const QString& f : grid.visibleFields())
            cells << grid.textAt(r, f);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Sets the inputs and nothing more; the list does not change until count() is called. setText()
// puts the threshold in as it stands, including texts the keyboard would not produce.
void setRange(Thuoyuetongji& window, const QDate& from, const QDate& to, const QString& threshold)
{
    window.DateTimePicker1->setDate(from);
    window.DateTimePicker2->setDate(to);
    window.Edit1->setText(threshold);
}

/// A shop with the December lines and the window shown on it.
struct DecemberShop {
    // The shop must stay declared before the window: members are built in this order and destroyed
    // in reverse, so the database is there for the window's whole life.
    testing::TestShop shop;
    Thuoyuetongji window;
    DecemberShop()
    {
        fillLines(shop.db());
        window.show();
    }
    /// 统计 over December with the threshold.
    bool countDecember(const QString& threshold)
    {
        setRange(window, QDate(2026, 12, 1), QDate(2026, 12, 31), threshold);
        // False means the threshold did not read as a number. A range without any lines still
        // counts as a success and gives an empty list.
        return window.count();
    }
};

}  // namespace

class ActiveCustomersTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test. The menu test switches to operator 0002 midway, so each test has to
    // start again as 0001, whom the windows treat as administrator.
    void init() { common::setCurrentOperator(QStringLiteral("0001"), QStringLiteral("x")); }
    void statistics_data();
    void statistics();
    void badThresholdLeavesTheListEmpty_data();
    void badThresholdLeavesTheListEmpty();
    void footerCountsAndSums();
    void resultIsKeptAcrossOpenings();
    void exportReadsBack();
    void menuItemsOpenTheLongLivedWindowsForTheAdministrator();
};

// Each expected row is one combination of card, name and phone with its summed 价格. For example C1
// with 139001 has 100 on 1 December and 50.5 on 2 December, which makes 150.5, while the 30 under
// 139002 stays a row of its own.
void ActiveCustomersTest::statistics_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("threshold");
    QTest::addColumn<QString>("field");  // the threshold as the field shows it after 统计
    QTest::addColumn<QStringList>("rows");
    const QDate first(2026, 12, 1);
    const QDate last(2026, 12, 31);
    const QString walkIn = QStringLiteral("|王五|139004|200");
    QTest::newRow("empty threshold reads 0: totals above 0")
        << first << last << "" << "0"
        << QStringList{walkIn, "C1|张三|139001|150.5", "C1|张三|139002|30", "C2|李四|139003|0.3", "C3|赵六|139005|20",
                       "C5|乙|139007|10", "C5|甲|139007|10"};
    // C1's total is exactly 150.5 and drops out, because a total has to be above the threshold; 王五
    // with 200 remains.
    QTest::newRow("equal to the threshold is out") << first << last << "150.5" << "150.5" << QStringList{walkIn};
    // In binary doubles 0.1 + 0.2 comes out slightly above 0.3, so a plain comparison would let C2
    // in. The expected list leaves C2 out, which holds the comparison to money precision.
    QTest::newRow("0.1 + 0.2 equals 0.3")
        << first << last << "0.3" << "0.3"
        << QStringList{walkIn, "C1|张三|139001|150.5", "C1|张三|139002|30", "C3|赵六|139005|20", "C5|乙|139007|10",
                       "C5|甲|139007|10"};
    QTest::newRow("a cent below is in") << first << last << "150.49" << "150.49" << QStringList{walkIn, "C1|张三|139001|150.5"};
    // C4's total of 0 is above -1 and appears here, while with a threshold of 0 it is equal and
    // stays out.
    QTest::newRow("negative: zero totals too")
        << first << last << "-1" << "-1"
        << QStringList{walkIn, "C1|张三|139001|150.5", "C1|张三|139002|30", "C2|李四|139003|0.3", "C3|赵六|139005|20",
                       "C4|钱七|139006|0", "C5|乙|139007|10", "C5|甲|139007|10"};
    QTest::newRow("blanks around the threshold") << first << last << " 100 " << "100"
                                                 << QStringList{walkIn, "C1|张三|139001|150.5"};
    // The first and last day are the same; C2's two lines of 3 December are still found.
    QTest::newRow("one day") << QDate(2026, 12, 3) << QDate(2026, 12, 3) << "" << "0" << QStringList{"C2|李四|139003|0.3"};
    // C3's 80 lies on the first day and C1's 100 on the last. C1's 50.5 of 2 December is outside,
    // so the total is 100 and not 150.5.
    QTest::newRow("both ends included") << QDate(2026, 11, 30) << QDate(2026, 12, 1) << "50" << "50"
                                        << QStringList{"C1|张三|139001|100", "C3|赵六|139005|80"};
    QTest::newRow("nothing in the range") << QDate(2027, 1, 1) << QDate(2027, 1, 31) << "" << "0" << QStringList{};
}

void ActiveCustomersTest::statistics()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, threshold);
    QFETCH(QString, field);
    QFETCH(QStringList, rows);
    DecemberShop s;
    setRange(s.window, from, to, threshold);
    QVERIFY(s.window.count());
    QCOMPARE(s.window.Edit1->text(), field);
    // The order of the rows is compared too: the customer without a card comes first, then the
    // cards ascending. For C5, 乙 stands before 甲, which is both the order of insertion and that of
    // the code points.
    QCOMPARE(shown(*s.window.DBGridEh1), rows);
    QVERIFY(s.shop.prompts().shown.isEmpty());
}

// These texts consist of digits, points and minus signs, the characters the threshold field lets
// through from the keyboard. Filtering keys one by one is therefore not enough, and count() has to
// judge the whole text.
void ActiveCustomersTest::badThresholdLeavesTheListEmpty_data()
{
    QTest::addColumn<QString>("threshold");
    QTest::newRow("a lone point") << ".";
    QTest::newRow("a lone minus") << "-";
    QTest::newRow("two points") << "1.2.3";
    QTest::newRow("minus after digits") << "5-";
}

void ActiveCustomersTest::badThresholdLeavesTheListEmpty()
{
    QFETCH(QString, threshold);
    DecemberShop s;
    // A good count first, so that there is a list to clear: above 150 lie 王五 with 200 and C1 with
    // 150.5. On an empty grid the checks below would prove nothing.
    QVERIFY(s.countDecember(QStringLiteral("150")));
    QVERIFY(s.window.DBGridEh1->rowCount() > 0);
    s.window.Edit1->setText(threshold);
    QVERIFY(!s.window.count());
    QCOMPARE(s.shop.prompts().texts(), QStringList{QStringLiteral("请填写正确的金额！")});
    // The statistics failed: the former list does not stand for the new figures.
    QCOMPARE(s.window.DBGridEh1->rowCount(), 0);
    // The footer has to be reset along with the rows; otherwise the former count and sum would
    // stand under an empty list.
    QCOMPARE(s.window.DBGridEh1->footerText(QStringLiteral("顾客姓名")), QStringLiteral("0"));
    QCOMPARE(s.window.DBGridEh1->footerText(QStringLiteral("消费总金额")), QStringLiteral("0"));
    // The intake dates' group is captioned as the intake screen names them.
    QStringList groups;
    for (const QGroupBox* g : s.window.findChildren<QGroupBox*>())
        groups << g->title();
    QVERIFY2(groups.contains(QStringLiteral("收件日期")), qPrintable(groups.join(QLatin1Char(' '))));
    QVERIFY(!groups.contains(QStringLiteral("收衣日期")));
}

void ActiveCustomersTest::footerCountsAndSums()
{
    DecemberShop s;
    QVERIFY(s.countDecember(QStringLiteral("0")));
    Thuoyuetongji& window = s.window;
    common::ReportGrid& grid = *window.DBGridEh1;
    QCOMPARE(grid.visibleTitles(),
             (QStringList{QStringLiteral("会员卡号"), QStringLiteral("顾客姓名"), QStringLiteral("联系电话"), QStringLiteral("消费总金额")}));
    QCOMPARE(grid.footerText(QStringLiteral("会员卡号")), QStringLiteral("合计人数"));
    // The footer counts rows of the list, not distinct cards: C1 and C5 give two rows each, and
    // with 王五, C2 and C3 that makes seven. C4's zero total is not above 0 and is not counted.
    QCOMPARE(grid.footerText(QStringLiteral("顾客姓名")), QStringLiteral("7"));
    QCOMPARE(grid.footerText(QStringLiteral("联系电话")), QStringLiteral("合计金额"));
    // 200 + 150.5 + 30 + 0.3 + 20 + 10 + 10, to the fen.
    QCOMPARE(grid.footerText(QStringLiteral("消费总金额")), QStringLiteral("420.8"));
    // The keys the threshold lets through.
    window.Edit1->clear();
    // Real key events, unlike setText(), pass through the field's key filter: a, x and b are
    // dropped, and the rest stays in the order typed.
    QTest::keyClicks(window.Edit1, QStringLiteral("a-1x2.5b"));
    QCOMPARE(window.Edit1->text(), QStringLiteral("-12.5"));
    testing::keepGrab(&window, QStringLiteral("huoyuetongji"));
}

void ActiveCustomersTest::resultIsKeptAcrossOpenings()
{
    DecemberShop s;
    QVERIFY(s.countDecember(QStringLiteral("100")));
    Thuoyuetongji& window = s.window;
    const QStringList counted = shown(*window.DBGridEh1);
    // 王五 with 200 and C1 with 150.5, which also gives the 350.5 expected in the footer at the end.
    QCOMPARE(counted.size(), 2);
    window.hide();
    // New lines meanwhile: the list still shows the result as counted.
    s.shop.db().exec(QStringLiteral("INSERT INTO 收衣明细 (会员卡号, 顾客姓名, 价格, 收衣日期) VALUES ('C9', '新客', 500, '2026-12-10')"));
    // Showing the window again resets both dates and empties the threshold but leaves the list
    // alone. The line just inserted, 500 on 10 December, would pass the former range and
    // threshold, so a recount would show up as a third row.
    window.show();
    QCOMPARE(window.DateTimePicker1->date(), QDate(2026, 12, 16));
    QCOMPARE(window.DateTimePicker2->date(), QDate(2026, 12, 16));
    QVERIFY(window.Edit1->text().isEmpty());
    QCOMPARE(shown(*window.DBGridEh1), counted);
    QCOMPARE(window.DBGridEh1->footerText(QStringLiteral("消费总金额")), QStringLiteral("350.5"));
}

void ActiveCustomersTest::exportReadsBack()
{
    DecemberShop s;
    QVERIFY(s.countDecember(QStringLiteral("100")));
    const QString file = s.shop.path(QStringLiteral("活跃.csv"));
    // The answer to the save dialog has to be queued before exportGrid() asks for it.
    s.shop.files().choices.enqueue({file, 2});
    QVERIFY(s.window.exportGrid());
    QCOMPARE(s.shop.files().askedDefaults.value(0), QStringLiteral("活跃客户统计"));
    QCOMPARE(s.shop.shell().opened, QStringList{file});
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(in.readAll());
    // The byte order mark at the start of the file would otherwise stick to the first column title
    // and break the comparison.
    text.remove(QChar(0xFEFF));
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    // A missing card is written as an empty field, hence the leading comma in 王五's line.
    QCOMPARE(lines, (QStringList{QStringLiteral("会员卡号,顾客姓名,联系电话,消费总金额"), QStringLiteral(",王五,139004,200"),
                                 QStringLiteral("C1,张三,139001,150.5")}));
}

void ActiveCustomersTest::menuItemsOpenTheLongLivedWindowsForTheAdministrator()
{
    testing::TestShop shop;
    app::TMAIN main;
    app::installMainCommands(main);
    Thuoyuetongji active;
    reports::Txiangxijilu points;
    // The menu commands reach these windows through the names registered here, not through the
    // variables.
    common::registerStartupWindow(QStringLiteral("Thuoyuetongji"), &active);
    common::registerStartupWindow(QStringLiteral("Txiangxijilu"), &points);
    QStringList opened;
    // Queues a one-time action for the next turn of the event loop: it notes the title if the
    // window is visible and closes it in either case. It has to be armed before each command that
    // may open the window.
    auto closeWhenShown = [&](QDialog* window) {
        QTimer::singleShot(0, window, [&opened, window] {
            if (window->isVisible())
                opened << window->windowTitle();
            window->reject();
        });
    };
    // Another operator gets the refusal, not the window.
    common::setCurrentOperator(QStringLiteral("0002"), QStringLiteral("x"));
    closeWhenShown(&active);
    QVERIFY(main.InvokeMainCommand(QStringLiteral("N69")));
    // The refused command opens no window, so the queued action is run here. Left pending, it
    // could fire during a later step and close the window too early.
    QCoreApplication::processEvents();
    QCOMPARE(shop.prompts().texts(),
             QStringList{QStringLiteral("只有系统管理员有进行活跃客户统计的权限！请用系统管理员身份登陆后进行活跃客户统计操作！")});
    QCOMPARE(shop.prompts().shown.value(0).icon, seams::Icon::Error);
    QVERIFY(opened.isEmpty());
    // The administrator gets both.
    common::setCurrentOperator(QStringLiteral("0001"), QStringLiteral("x"));
    closeWhenShown(&active);
    // No processEvents() follows: the command itself runs the event loop while its window is open,
    // and the queued action closes the window from there. Without that action the call would not
    // return.
    QVERIFY(main.InvokeMainCommand(QStringLiteral("N69")));
    closeWhenShown(&points);
    QVERIFY(main.InvokeMainCommand(QStringLiteral("N70")));
    QCOMPARE(opened, (QStringList{QStringLiteral("活跃客户统计"), QStringLiteral("会员积分增减历史记录")}));
    // The registry refers to two windows that are local to this test, so the entries must go
    // before the windows do.
    common::forgetStartupWindows();
}

QTEST_MAIN(ActiveCustomersTest)
#include "tst_activecustomers.moc"
