// Salesperson performance: the four totals per salesperson under each filter,
// the detail lists that hold exactly the rows behind them, and the exports
// that only the administrator may make.

#include "app/maincommands.h"
#include "app/mainfrm.h"
#include "common/reportgrid.h"
#include "common/session.h"
#include "platform/helpers/numbers.h"
#include "reports/performance/chongzhimingxifrm.h"
#include "reports/performance/jiuchongzhimingxifrm.h"
#include "reports/performance/performance.h"
#include "reports/performance/shangpinmingxifrm.h"
#include "reports/performance/shouhuomingxifrm.h"
#include "reports/performance/yejifrm.h"
#include "keepshots.h"
#include "testshop.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QScopeGuard>
#include <QtTest>

#include <atomic>
#include <memory>

using reports::PerformanceKind;

namespace {

// A default QVariant holds no value and is stored as SQL NULL, whereas QString("") is stored as an
// empty text. The totals must keep the two apart, as "<null>=5" and "=8".
const QVariant kNull;

// Adds one intake line. Unit price and line total are passed separately and nothing is computed
// here, so a line can hold the price 11.7325 beside the rounded total 11.73. The customer name is
// the same on each line.
void addLine(platform::Database& db, const QVariant& salesperson, double price, double quantity, double total,
             const char* cancelled, const char* day, const char* paid)
{
    // The values bind by position, so their order must follow the column list. The customer name
    // is written into the statement and takes no placeholder.
    db.exec(QStringLiteral("INSERT INTO 收衣明细 (业务员, 价格, 数量, 总价格, 撤单标志, 收衣日期, 付款情况, 顾客姓名) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, '顾客')"),
            {salesperson, price, quantity, total, QString::fromUtf8(cancelled), QString::fromUtf8(day), QString::fromUtf8(paid)});
}

// Adds one recharge. What was credited and what was paid go to separate columns because they may
// differ: the summary adds up 充值金额, while 实收金额 shows only in the detail list's own footer. The
// flag newCard, stored as 1 or 0, decides which of the two recharge totals the row belongs to.
void addRecharge(platform::Database& db, const QVariant& salesperson, double credited, double taken, bool newCard, const char* day)
{
    db.exec(QStringLiteral("INSERT INTO 充值记录 (会员卡号, 姓名, 业务员, 充值金额, 实收金额, 新卡, 日期, 时间, 经手人) "
                           "VALUES ('K1', '王芳', ?, ?, ?, ?, ?, '9:00:00', '0001')"),
            {salesperson, credited, taken, newCard ? 1 : 0, QString::fromUtf8(day)});
}

// Adds one sale of a single item. The amount is bound twice, for 总售价 and 折后金额, so both columns add
// up to the same figure, 139.9 over the four sales of fillShop.
void addSale(platform::Database& db, const QVariant& salesperson, double discounted, const char* payment, const char* day)
{
    db.exec(QStringLiteral("INSERT INTO 商品销售记录 (编号, 商品名称, 数量, 总售价, 折后金额, 付款方式, 业务员, 日期) "
                           "VALUES ('0000000001', '鞋油', 1, ?, ?, ?, ?, ?)"),
            {discounted, discounted, QString::fromUtf8(payment), salesperson, QString::fromUtf8(day)});
}

// Salespeople 张三 and 李四, lines without one (NULL) and with the empty
// name, a cancelled line, an unpaid line, a line of three pieces, a recharge
// crediting more than was paid, a cash top-up without a salesperson.
void fillShop(platform::Database& db)
{
    // The names go in out of code-point order, so the order checked in the combo box cannot come
    // from the order of insertion. 王五 gets no line, recharge or sale below, which makes him the
    // name without results in filters_data.
    for (const char* name : {"李四", "张三", "王五", "alice", "Bob"})
        db.exec(QStringLiteral("INSERT INTO 业务员 (业务员) VALUES (?)"), {QString::fromUtf8(name)});
    const QString zhang = QStringLiteral("张三");
    const QString li = QStringLiteral("李四");
    // Intake by unit price: 张三 has 10 + 11.7325 = 21.7325, shown as 21.73, without the cancelled
    // 50; 李四 has 20 + 7.5 = 27.5. Changing a price, date or flag here changes the expected figures
    // throughout the tests.
    addLine(db, zhang, 10, 3, 30, "否", "2026-12-01", "已付款");
    addLine(db, zhang, 11.7325, 1, 11.73, "否", "2026-12-05", "未付款");
    addLine(db, zhang, 50, 1, 50, "是", "2026-12-05", "已付款");
    addLine(db, li, 20, 1, 20, "否", "2026-12-05", "已付款");
    addLine(db, QString(""), 8, 1, 8, "否", "2026-12-09", "已付款");
    addLine(db, kNull, 5, 1, 5, "否", "2026-11-30", "已付款");
    addLine(db, li, 7.5, 1, 7.5, "否", "2026-12-09", "未付款");

    // New cards credit 500 + 300 = 800. The old-card rows credit 200 + 35.5 + 100 + 50 = 385.5,
    // but only 365.5 was paid for them, because the 200 cost 180.
    addRecharge(db, zhang, 500, 400, true, "2026-12-01");
    addRecharge(db, li, 300, 300, true, "2026-12-05");
    addRecharge(db, zhang, 200, 180, false, "2026-12-05");
    addRecharge(db, kNull, 35.5, 35.5, false, "2026-12-09");  // a top-up during a card payment
    addRecharge(db, QString(""), 100, 100, false, "2026-12-09");
    addRecharge(db, li, 50, 50, false, "2026-11-30");

    // 张三 sells 80 + 3.3 = 83.3 on two days and under two payment methods. With 50 and 6.6 the
    // sales come to 139.9, so sales to members and to walk-in customers both count.
    addSale(db, zhang, 80, "会员", "2026-12-01");
    addSale(db, li, 50, "散客", "2026-12-05");
    addSale(db, zhang, 3.3, "散客", "2026-12-05");
    addSale(db, kNull, 6.6, "会员", "2026-12-09");
}

/// A grid's rows as "salesperson=amount" (NULL as "<null>"), sorted.
QStringList totalsOf(const common::ReportGrid* grid)
{
    // NULL is tested before the conversion to text, since both NULL and the empty name would
    // otherwise read as "". Sorting at the end makes the result independent of the grid's row
    // order.
    QStringList list;
    for (int i = 0; i < grid->rowCount(); ++i) {
        const QVariant who = grid->valueAt(i, QStringLiteral("业务员"));
        list << (who.isNull() ? QStringLiteral("<null>") : who.toString()) + QLatin1Char('=') + grid->textAt(i, QStringLiteral("总金额"));
    }
    list.sort();
    return list;
}

// Takes the list by value and sorts the copy, so expected lists can be written in any order and
// passed as temporaries. They must go through the same sort as totalsOf, or equal sets of rows
// would compare as different.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Sets the filter boxes as a user would, without starting the summary itself; the caller then runs
// it, clicks the button or opens a detail list. An empty "from" means all dates, and "to" is then
// ignored. No salesperson means everyone, while a present but empty one is a real filter for the
// empty name.
void setFilter(reports::Tyiji& window, const QString& from, const QString& to, const std::optional<QString>& salesperson)
{
    window.CheckBox1->setChecked(from.isEmpty());
    if (!from.isEmpty()) {
        window.DateTimePicker1->setDate(QDate::fromString(from, Qt::ISODate));
        window.DateTimePicker2->setDate(QDate::fromString(to, Qt::ISODate));
    }
    // Tests whether a name was given, not whether it is empty: an empty text still unchecks the
    // box and filters by the empty name.
    window.CheckBox2->setChecked(!salesperson);
    if (salesperson)
        window.ComboBox1->setEditText(*salesperson);
}

/// The detail list of a kind, opened with the report's last filter.
std::unique_ptr<reports::PerformanceDetail> detailOf(PerformanceKind kind, const reports::PerformanceFilter& f)
{
    // Goods leaves the switch and is served by the return after it, so the function returns a list
    // on each path.
    switch (kind) {
    case PerformanceKind::Intake: return std::make_unique<reports::Tshouhuomingxi>(f);
    case PerformanceKind::NewCards: return std::make_unique<reports::Tchongzhimingxi>(f);
    case PerformanceKind::OldCards: return std::make_unique<reports::Tjiuchongzhimingxi>(f);
    case PerformanceKind::Goods: break;
    }
    return std::make_unique<reports::Tshangpinmingxi>(f);
}

/// The sum a detail list shows for its kind's amount: the footer of the
/// recharge and goods lists; for the intake list, whose 折后价格 column has
/// no footer, its values added up.
QString detailAmount(PerformanceKind kind, common::ReportGrid* grid)
{
    switch (kind) {
    case PerformanceKind::Intake: {
        // The raw prices are added first and the sum is rounded once. Over all dates that is 5 +
        // 10 + 11.7325 + 20 + 8 + 7.5 = 62.2325, given as 62.23 to match the summary's footer
        // text.
        double sum = 0;
        for (int i = 0; i < grid->rowCount(); ++i)
            sum += grid->valueAt(i, QStringLiteral("价格")).toDouble();
        return platform::formatNumber(platform::roundToFen(sum));
    }
    case PerformanceKind::NewCards:
    case PerformanceKind::OldCards: return grid->footerText(QStringLiteral("充值金额"));
    case PerformanceKind::Goods: break;
    }
    return grid->footerText(QStringLiteral("折后金额"));
}

// The order matters: filters() uses the position in this array as the index into its expected
// totals and into detailRows, both given as intake, new cards, old cards, goods.
constexpr PerformanceKind kKinds[] = {PerformanceKind::Intake, PerformanceKind::NewCards, PerformanceKind::OldCards,
                                      PerformanceKind::Goods};

}  // namespace

class PerformanceTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init() before each test function and each data row, so the operator that
    // exportsForTheAdministratorOnly switches to does not carry over into another test.
    void init() { common::setCurrentOperator(QStringLiteral("0001"), QStringLiteral("x")); }

    void opensWithAllTimeTotals();
    void filters_data();
    void filters();
    void typedNameIsTrimmed();
    void detailMenuRefreshesFirst();
    void totalsReadOnWorkers();
    void exportsForTheAdministratorOnly();
    void menuItemOpensTheReport();
};

void PerformanceTest::opensWithAllTimeTotals()
{
    // The shop must be filled before the window is built, because opening the window starts the
    // first summary by itself; no runSummary call is needed for the totals below.
    testing::TestShop shop;
    fillShop(shop.db());
    reports::Tyiji window;
    QCOMPARE(window.windowTitle(), QStringLiteral("业务员业绩汇总报表"));
    // Salespeople in code-point order, the first one chosen.
    QStringList names;
    for (int i = 0; i < window.ComboBox1->count(); ++i)
        names << window.ComboBox1->itemText(i);
    // Code-point order puts capitals before small letters, so Bob (B is U+0042) comes before alice
    // (a is U+0061), and both come before the Chinese names.
    QCOMPARE(names, (QStringList{"Bob", "alice", "张三", "李四", "王五"}));
    QCOMPARE(window.ComboBox1->currentText(), QStringLiteral("Bob"));
    QVERIFY(window.CheckBox1->isChecked());
    QVERIFY(window.CheckBox2->isChecked());
    // Both date boxes start on the same day, yet the totals below include rows from 2026-11-30 on,
    // since the checked all-dates box leaves the two dates out of account.
    QCOMPARE(window.DateTimePicker1->date(), QDate(2026, 12, 16));
    QCOMPARE(window.DateTimePicker2->date(), QDate(2026, 12, 16));

    // A cancelled line never counts, an unpaid one does, a line of three
    // pieces counts its price once; the recharge counts what it credited.
    QCOMPARE(totalsOf(window.DBGridEh1), sorted({"<null>=5", "=8", "张三=21.73", "李四=27.5"}));
    QCOMPARE(totalsOf(window.DBGridEh2), sorted({"张三=500", "李四=300"}));
    // The grid numbers do not follow the order of the kinds: DBGridEh4 holds the old-card
    // recharges and DBGridEh3 the goods.
    QCOMPARE(totalsOf(window.DBGridEh4), sorted({"<null>=35.5", "=100", "张三=200", "李四=50"}));
    QCOMPARE(totalsOf(window.DBGridEh3), sorted({"<null>=6.6", "张三=83.3", "李四=50"}));
    QCOMPARE(window.DBGridEh1->footerText(QStringLiteral("业务员")), QStringLiteral("合计"));
    // 5 + 8 + 21.73 + 27.5 = 62.23, so the lines of nobody and of the empty name are part of the
    // grand total.
    QCOMPARE(window.DBGridEh1->footerText(QStringLiteral("总金额")), QStringLiteral("62.23"));
    QCOMPARE(window.DBGridEh2->footerText(QStringLiteral("总金额")), QStringLiteral("800"));
    QCOMPARE(window.DBGridEh4->footerText(QStringLiteral("总金额")), QStringLiteral("385.5"));
    QCOMPARE(window.DBGridEh3->footerText(QStringLiteral("总金额")), QStringLiteral("139.9"));
    // The recharge totals say which kind they are.
    QCOMPARE(window.DBGridEh2->valueAt(0, QStringLiteral("新卡")).toInt(), 1);
    QCOMPARE(window.DBGridEh4->valueAt(0, QStringLiteral("新卡")).toInt(), 0);

    // The intake list: in order of intake date, its 总价格 footer counting
    // each item's quantity, so larger than the total of prices.
    reports::Tshouhuomingxi intake(window.lastFilter());
    QStringList prices;
    for (int i = 0; i < intake.DBGridEh1->rowCount(); ++i)
        prices << intake.DBGridEh1->textAt(i, QStringLiteral("价格"));
    // By intake date: 5 on 11-30, 10 on 12-01, 11.7325 and 20 on 12-05, 8 and 7.5 on 12-09. Lines
    // of one day stay in the order they were inserted, and the cancelled 50 is absent. The colour
    // check below relies on these positions.
    QCOMPARE(prices, (QStringList{"5", "10", "11.7325", "20", "8", "7.5"}));
    // The unpaid lines (11.7325 and 7.5) in red, the paid ones as usual; the other lists are no garment lines.
    for (int i = 0; i < intake.DBGridEh1->rowCount(); ++i)
        QCOMPARE(intake.DBGridEh1->rowColour(i), i == 2 || i == 5 ? QColor(Qt::red) : QColor());
    QCOMPARE(intake.DBGridEh1->footerText(QStringLiteral("备注")), QStringLiteral("合计数量/价格"));
    // Pieces are 1 + 3 + 1 + 1 + 1 + 1 = 8.
    QCOMPARE(intake.DBGridEh1->footerText(QStringLiteral("数量")), QStringLiteral("8"));
    // Line totals are 5 + 30 + 11.73 + 20 + 8 + 7.5 = 82.23. That is 20 more than the 62.23 of the
    // summary, because the three pieces at 10 count as 30 here and as 10 there.
    QCOMPARE(intake.DBGridEh1->footerText(QStringLiteral("总价格")), QStringLiteral("82.23"));
    QCOMPARE(intake.windowTitle(), QStringLiteral("收件情况明细（双击表格导出到EXCEL）"));
    reports::Tjiuchongzhimingxi old(window.lastFilter());
    QCOMPARE(old.DBGridEh1->footerText(QStringLiteral("会员卡号")), QStringLiteral("合计次数"));
    // The footer puts its captions and figures under unrelated columns: the number of recharges
    // stands under the name column, next to its caption under the card number.
    QCOMPARE(old.DBGridEh1->footerText(QStringLiteral("姓名")), QStringLiteral("4"));
    QCOMPARE(old.DBGridEh1->footerText(QStringLiteral("时间")), QStringLiteral("合计金额"));
    // The sum of what was paid, 180 + 35.5 + 100 + 50 = 365.5, not the 385.5 credited that the
    // summary shows.
    QCOMPARE(old.DBGridEh1->footerText(QStringLiteral("实收金额")), QStringLiteral("365.5"));
    QCOMPARE(old.DBGridEh1->textAt(0, QStringLiteral("日期")), QStringLiteral("2026-11-30"));
    reports::Tshangpinmingxi goods(window.lastFilter());
    QCOMPARE(goods.DBGridEh1->footerText(QStringLiteral("商品名称")), QStringLiteral("合计数量/金额"));
    QCOMPARE(goods.DBGridEh1->footerText(QStringLiteral("总售价")), QStringLiteral("139.9"));
    for (const common::ReportGrid* grid : {old.DBGridEh1, goods.DBGridEh1})
        QVERIFY(!grid->rowColour(0).isValid());
}

void PerformanceTest::filters_data()
{
    QTest::addColumn<QString>("from");  // empty: all dates
    QTest::addColumn<QString>("to");
    // An optional keeps "everyone" (no value) apart from the empty name (a value of length zero),
    // which a plain QString column could not do as clearly. The type must be the same here, in the
    // rows and in QFETCH.
    QTest::addColumn<std::optional<QString>>("salesperson");  // none: everyone
    QTest::addColumn<QStringList>("intake");
    QTest::addColumn<QStringList>("newCards");
    QTest::addColumn<QStringList>("oldCards");
    QTest::addColumn<QStringList>("goods");
    // Row counts differ from the number of summary lines because the details are not grouped: over
    // all dates six intake lines stand behind four totals.
    QTest::addColumn<QList<int>>("detailRows");  // intake, new, old, goods

    const std::optional<QString> everyone;
    QTest::newRow("all dates, everyone") << "" << "" << everyone << QStringList{"<null>=5", "=8", "张三=21.73", "李四=27.5"}
                                         << QStringList{"张三=500", "李四=300"} << QStringList{"<null>=35.5", "=100", "张三=200", "李四=50"}
                                         << QStringList{"<null>=6.6", "张三=83.3", "李四=50"} << QList<int>{6, 2, 4, 4};
    // With both dates on one day that day is included whole. 张三 has two lines on 12-05, but the 50
    // is cancelled, so 11.73 remains.
    QTest::newRow("one day, everyone") << "2026-12-05" << "2026-12-05" << everyone << QStringList{"张三=11.73", "李四=20"}
                                       << QStringList{"李四=300"} << QStringList{"张三=200"} << QStringList{"张三=3.3", "李四=50"}
                                       << QList<int>{2, 1, 1, 2};
    QTest::newRow("late days, everyone") << "2026-12-06" << "2026-12-31" << everyone << QStringList{"=8", "李四=7.5"} << QStringList{}
                                         << QStringList{"<null>=35.5", "=100"} << QStringList{"<null>=6.6"} << QList<int>{2, 0, 2, 1};
    QTest::newRow("all dates, 张三") << "" << "" << std::optional<QString>(QStringLiteral("张三")) << QStringList{"张三=21.73"}
                                     << QStringList{"张三=500"} << QStringList{"张三=200"} << QStringList{"张三=83.3"}
                                     << QList<int>{2, 1, 1, 2};
    // Both ends of the range belong to it: the 20, the 300 and the 50 of goods are all dated
    // 12-05. The old-card recharge of 50 on 11-30 falls before it, hence the empty list.
    QTest::newRow("a range, 李四") << "2026-12-01" << "2026-12-05" << std::optional<QString>(QStringLiteral("李四"))
                                   << QStringList{"李四=20"} << QStringList{"李四=300"} << QStringList{} << QStringList{"李四=50"}
                                   << QList<int>{1, 1, 0, 1};
    // An emptied box matches the empty name only, never the lines without one.
    QTest::newRow("all dates, empty name") << "" << "" << std::optional<QString>(QString()) << QStringList{"=8"} << QStringList{}
                                           << QStringList{"=100"} << QStringList{} << QList<int>{1, 0, 1, 0};
    // With no rows at all, the summary's footer must still read the same as the detail's: for the
    // intake kind, the text of a rounded sum of zero.
    QTest::newRow("a name nobody carries") << "" << "" << std::optional<QString>(QStringLiteral("王五")) << QStringList{}
                                           << QStringList{} << QStringList{} << QStringList{} << QList<int>{0, 0, 0, 0};
}

void PerformanceTest::filters()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(std::optional<QString>, salesperson);
    QFETCH(QStringList, intake);
    QFETCH(QStringList, newCards);
    QFETCH(QStringList, oldCards);
    QFETCH(QStringList, goods);
    QFETCH(QList<int>, detailRows);
    testing::TestShop shop;
    fillShop(shop.db());
    reports::Tyiji window;
    setFilter(window, from, to, salesperson);
    // setFilter has only changed the boxes. The summary must run before lastFilter() is read,
    // since the detail lists below are opened with the filter of the last run.
    window.runSummary();

    const QList<QStringList> expected = {sorted(intake), sorted(newCards), sorted(oldCards), sorted(goods)};
    for (int k = 0; k < 4; ++k) {
        const PerformanceKind kind = kKinds[k];
        common::ReportGrid* summary = window.grid(kind);
        QCOMPARE(totalsOf(summary), expected.at(k));
        // The list behind the totals holds exactly the rows summed, and adds
        // up to the summary's footer (its one line, for one salesperson).
        const auto detail = detailOf(kind, window.lastFilter());
        // The count is checked apart from the sum, because a wrong set of rows could still add up
        // to the right amount.
        QCOMPARE(detail->DBGridEh1->rowCount(), detailRows.at(k));
        QCOMPARE(detailAmount(kind, detail->DBGridEh1), summary->footerText(QStringLiteral("总金额")));
        // With no result there is no row 0 to read, so the single-line check is made only when the
        // summary has exactly one line.
        if (salesperson && summary->rowCount() == 1)
            QCOMPARE(detailAmount(kind, detail->DBGridEh1), summary->textAt(0, QStringLiteral("总金额")));
        for (int i = 0; i < detail->DBGridEh1->rowCount(); ++i) {
            if (salesperson)
                QCOMPARE(detail->DBGridEh1->textAt(i, QStringLiteral("业务员")), *salesperson);
            if (i > 0) {
                // Intake lines carry their date in a column of their own name; the other three
                // kinds share 日期.
                const QString dateField = kind == PerformanceKind::Intake ? QStringLiteral("收衣日期") : QStringLiteral("日期");
                // Dates written as year-month-day sort as text in calendar order, so comparing
                // strings is enough. Equal dates are allowed.
                QVERIFY(detail->DBGridEh1->textAt(i - 1, dateField) <= detail->DBGridEh1->textAt(i, dateField));
            }
        }
    }
}

void PerformanceTest::typedNameIsTrimmed()
{
    testing::TestShop shop;
    fillShop(shop.db());
    reports::Tyiji window;
    // The name is wrapped in spaces, a tab and the control character U+0001. QString::trimmed()
    // alone would keep that last one, as it is not white space. The blank after \x01 also ends the
    // hex escape.
    setFilter(window, QString(), QString(), QStringLiteral(" \t张三\x01 "));
    window.runSummary();
    // The cleaned name is written back into the box as well as into the filter, so what the user
    // sees is what was searched.
    QCOMPARE(window.ComboBox1->currentText(), QStringLiteral("张三"));
    QCOMPARE(window.lastFilter().salesperson, QStringLiteral("张三"));
    QCOMPARE(totalsOf(window.DBGridEh1), QStringList{"张三=21.73"});
}

void PerformanceTest::detailMenuRefreshesFirst()
{
    // A filter changed without pressing 汇总查询: the menu entry runs the
    // summary first, so the list it opens agrees with the totals shown.
    testing::TestShop shop;
    fillShop(shop.db());
    reports::Tyiji window;
    // No runSummary call follows on purpose of the test: the grids still stand for all dates and
    // everyone when the first menu entry is triggered.
    setFilter(window, QStringLiteral("2026-12-05"), QStringLiteral("2026-12-05"), QStringLiteral("张三"));
    struct Entry {
        QAction* action;
        QString caption;
        int rows;
    };
    // Expected rows for 张三 on 12-05: the 11.7325 line, no new card (his is dated 12-01), the
    // recharge of 200 and the sale of 3.3.
    const QList<Entry> entries = {{window.N1, "收件情况明细（双击表格导出到EXCEL）", 1},
                                  {window.N2, "办理新卡充值情况明细（双击表格导出到EXCEL）", 0},
                                  {window.N4, "旧卡充值情况明细（双击表格导出到EXCEL）", 1},
                                  {window.N3, "商品销售明细（双击表格导出到EXCEL）", 1}};
    QCOMPARE(window.PopupMenu1->actions(), (QList<QAction*>{window.N1, window.N2, window.N4, window.N3}));
    for (const auto& [action, caption, rows] : entries) {
        QString seenCaption;
        // Starts at -1 because 0 is a valid result for the new-card list; if no list opened, the
        // comparison below fails instead of passing by chance.
        int seenRows = -1;
        // The list is modal and trigger() returns only once it is closed, so the check is queued
        // beforehand and runs inside the list's own event loop. Caption and row count are copied
        // out before the list is closed.
        QTimer::singleShot(0, [&] {
            auto* list = qobject_cast<reports::PerformanceDetail*>(QApplication::activeModalWidget());
            if (!list)
                return;
            seenCaption = list->windowTitle();
            seenRows = list->DBGridEh1->rowCount();
            list->close();
        });
        action->trigger();
        QCOMPARE(seenCaption, caption);
        QCOMPARE(seenRows, rows);
    }
    QCOMPARE(totalsOf(window.DBGridEh1), QStringList{"张三=11.73"});
    QCOMPARE(totalsOf(window.DBGridEh4), QStringList{"张三=200"});
    QCOMPARE(totalsOf(window.DBGridEh2), QStringList{});
}

void PerformanceTest::totalsReadOnWorkers()
{
    // The four totals are read on workers, never on the window's thread:
    // each grid says "正在查询…" with "…" under its amounts till its own
    // has landed; a 汇总查询 pressed meanwhile replaces the read under way,
    // and a detail list opened at once agrees with the totals being read.
    testing::TestShop shop;
    fillShop(shop.db());
    const QString grouping = QStringLiteral("GROUP BY 业务员");
    // The counters are atomic because the observers may be called from several worker threads at
    // once while the test's own thread goes on.
    std::atomic<int> onCounter{0};
    std::atomic<int> onWorker{0};
    // Counts the grouped statements that run on the shop's own connection. The four summaries are
    // recognised by their GROUP BY, so other statements there do not disturb the count, which must
    // stay 0.
    shop.db().setStatementObserver([&](const QString& sql) { onCounter += sql.contains(grouping) ? 1 : 0; });
    common::gridReadObserver() = [&](const QString& sql) { onWorker += sql.contains(grouping) ? 1 : 0; };
    // The observers hold references to local variables, so they must be removed even when a failed
    // QCOMPARE returns early. The window is declared later and therefore destroyed first; the
    // guard runs next, while the counters still exist.
    const auto unwatch = qScopeGuard([&] {
        shop.db().setStatementObserver({});
        common::gridReadObserver() = {};
    });
    reports::Tyiji window;
    for (PerformanceKind kind : kKinds) {
        common::ReportGrid* grid = window.grid(kind);
        // Checked straight after the constructor, before any total is asked for: totalsOf and
        // footerText further down are expected to give finished figures, and would leave nothing
        // to see of the reading state.
        QVERIFY(grid->isReading());
        QCOMPARE(grid->shownFooterText(QStringLiteral("总金额")), QStringLiteral("…"));
        auto* note = grid->view()->viewport()->findChild<QLabel*>(QStringLiteral("reading"));
        QVERIFY(note);
        QVERIFY(!note->isHidden());
        QCOMPARE(note->text(), QStringLiteral("正在查询…"));
    }
    window.show();
    testing::keepGrab(&window, QStringLiteral("yiji-reading"));

    setFilter(window, QStringLiteral("2026-12-05"), QStringLiteral("2026-12-05"), QStringLiteral("张三"));
    // Clicked while the opening reads are still under way. The figures below must belong to the
    // new filter; the all-time 21.73 here would mean that a replaced read had landed after all.
    window.BitBtn1->click();
    QCOMPARE(totalsOf(window.DBGridEh1), QStringList{"张三=11.73"});
    QCOMPARE(totalsOf(window.DBGridEh4), QStringList{"张三=200"});
    QCOMPARE(totalsOf(window.DBGridEh2), QStringList{});
    QCOMPARE(window.DBGridEh1->footerText(QStringLiteral("总金额")), QStringLiteral("11.73"));
    for (PerformanceKind kind : kKinds) {
        QVERIFY(window.grid(kind)->waitForRead());
        // The note is hidden, not removed, once the read has landed, so it can still be found by
        // its object name.
        QVERIFY(window.grid(kind)->view()->viewport()->findChild<QLabel*>(QStringLiteral("reading"))->isHidden());
    }

    // 查询收件情况明细 over all dates: the list opens while its totals are read.
    window.CheckBox1->setChecked(true);
    // Only the date box was changed, so the filter is still 张三, now over all dates: 10 + 11.7325,
    // shown as 21.73 by both the list and the total.
    QString listed;
    QString totalled;
    QTimer::singleShot(0, [&] {
        auto* list = qobject_cast<reports::PerformanceDetail*>(QApplication::activeModalWidget());
        if (!list)
            return;
        listed = detailAmount(PerformanceKind::Intake, list->DBGridEh1);
        totalled = window.DBGridEh1->footerText(QStringLiteral("总金额"));
        list->close();
    });
    window.N1->trigger();
    QCOMPARE(listed, QStringLiteral("21.73"));
    QCOMPARE(totalled, QStringLiteral("21.73"));
    QCOMPARE(totalsOf(window.DBGridEh1), QStringList{"张三=21.73"});
    // Not one grouped statement may have gone through the connection of the window's thread.
    QCOMPARE(onCounter.load(), 0);
    // The click and the menu entry each start a round of four reads, 4 + 4 = 8. The round begun on
    // opening may be replaced before it runs, so the test asks for at least 8 and not for an exact
    // number.
    QVERIFY(onWorker.load() >= 8);
}

void PerformanceTest::exportsForTheAdministratorOnly()
{
    testing::TestShop shop;
    fillShop(shop.db());
    reports::Tyiji window;
    const QString refusal = QStringLiteral("只有系统管理员有此权限！请用系统管理员身份登陆后进行操作！");

    // Another operator: the refusal, no dialog, no file.
    common::setCurrentOperator(QStringLiteral("0002"), QStringLiteral("x"));
    // A file choice is made ready although none should be asked for: if an export went through
    // wrongly, it would have a name to write to and would leave refused.csv behind.
    shop.files().choices.enqueue({shop.path(QStringLiteral("refused")), 2});
    for (PerformanceKind kind : kKinds) {
        // Cleared before each attempt, so that the comparison proves exactly one message per
        // refused export.
        shop.prompts().clear();
        // The window was opened as 0001 and the operator changed afterwards, so a refusal here
        // shows that the right is judged at the moment of exporting, not on opening.
        window.exportSummary(kind);
        QCOMPARE(shop.prompts().texts(), QStringList{refusal});
        QCOMPARE(shop.prompts().shown.first().icon, seams::Icon::Error);
        const auto detail = detailOf(kind, window.lastFilter());
        shop.prompts().clear();
        // Emitting rowActivated stands in for a double click on a row, which is how a grid is
        // exported from the list itself.
        emit detail->DBGridEh1->rowActivated(0);
        QCOMPARE(shop.prompts().texts(), QStringList{refusal});
    }
    QVERIFY(shop.files().askedDefaults.isEmpty());
    QVERIFY(!QFile::exists(shop.path(QStringLiteral("refused.csv"))));

    // The administrator: each grid with its own file name, read back.
    common::setCurrentOperator(QStringLiteral("0001"), QStringLiteral("x"));
    // The choice queued for the refused exports was never used up; left in place, it would be
    // taken by the first export below.
    shop.files().choices.clear();
    shop.files().choices.enqueue({shop.path(QStringLiteral("汇总")), 2});
    emit window.DBGridEh4->rowActivated(0);
    shop.files().choices.enqueue({shop.path(QStringLiteral("明细")), 2});
    reports::Tshangpinmingxi goods(window.lastFilter());
    emit goods.DBGridEh1->rowActivated(0);
    // One entry per file dialog, in the order asked: first the old-card summary, then the goods
    // details, each proposing its own name.
    QCOMPARE(shop.files().askedDefaults, (QStringList{"业务员旧卡充值业绩汇总", "商品销售业绩明细"}));
    QFile summary(shop.path(QStringLiteral("汇总.csv")));
    QVERIFY(summary.open(QIODevice::ReadOnly));
    const QString summaryText = QString::fromUtf8(summary.readAll());
    // Reading the file back shows that the old-card grid was written, for 200 is the old-card
    // figure of 张三 and 500 his new-card one. The chosen name had no ending; .csv was added.
    QVERIFY(summaryText.contains(QStringLiteral("张三,200")));
    QVERIFY(summaryText.contains(QStringLiteral("业务员,金额")));
    QFile lines(shop.path(QStringLiteral("明细.csv")));
    QVERIFY(lines.open(QIODevice::ReadOnly));
    const QString linesText = QString::fromUtf8(lines.readAll());
    QVERIFY(linesText.contains(QStringLiteral("鞋油")));
    QVERIFY(!linesText.contains(QStringLiteral("总进价")));  // the hidden columns stay out
}

void PerformanceTest::menuItemOpensTheReport()
{
    testing::TestShop shop;
    fillShop(shop.db());
    app::TMAIN main;
    app::installMainCommands(main);
    QString seen;
    // The report opens modally and blocks InvokeMainCommand, so the look at its title and the
    // click that closes it are queued first. If another window or none opens, "seen" stays empty
    // and the last check fails.
    QTimer::singleShot(0, [&] {
        if (auto* w = qobject_cast<reports::Tyiji*>(QApplication::activeModalWidget())) {
            seen = w->windowTitle();
            w->BitBtn2->click();
        }
    });
    QVERIFY(main.InvokeMainCommand(QStringLiteral("N66")));
    QCOMPARE(seen, QStringLiteral("业务员业绩汇总报表"));
}

QTEST_MAIN(PerformanceTest)
#include "tst_performance.moc"
