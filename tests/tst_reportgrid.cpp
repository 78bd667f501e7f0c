// The shared read-only grid: rows of a query, footer, row colours, sorting
// by the titles, the find box, tooltips for cut text and missing rows.

#include "common/reportgrid.h"
#include "testshop.h"
#include "waits.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

#include <mutex>

namespace {

void addItems(platform::Database& db)
{
    struct Item {
        const char* name;
        const char* service;
        double price;
        int cancelled;
    };
    const Item items[] = {
        {"张三", "干洗", 35, 0}, {"李四", "水洗", 10.005, 1}, {"王五", "干洗", 2, 0},
        {"阿花", "熨烫", 0.1, 0}, {"", "水洗", 0.2, 0},       {"张三", "水洗", 12.5, 0},
    };
    int n = 0;
    for (const Item& i : items) {
        db.exec(QStringLiteral("INSERT INTO 收衣明细 (收衣单号, 顾客姓名, 服务项目, 价格, 撤单标志, 收衣日期) VALUES (?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("S%1").arg(++n, 3, 10, QLatin1Char('0')), QString::fromUtf8(i.name), QString::fromUtf8(i.service),
                 i.price, i.cancelled, QDate(2026, 12, n)});
    }
}

const char* kItemsSql = "SELECT rowid AS id, 收衣单号, 顾客姓名, 服务项目, 价格, 撤单标志, 收衣日期 FROM 收衣明细 ORDER BY 收衣单号";

QList<common::GridColumn> itemColumns()
{
    return {{QStringLiteral("id"), QStringLiteral("id"), 40, false},
            {QStringLiteral("收衣单号"), QStringLiteral("收衣单号"), 80},
            {QStringLiteral("顾客姓名"), QStringLiteral("顾客姓名"), 90},
            {QStringLiteral("服务项目"), QStringLiteral("服务项目"), 80},
            {QStringLiteral("价格"), QStringLiteral("价格"), 70},
            {QStringLiteral("收衣日期"), QStringLiteral("收衣日期"), 100}};
}

// A shop with the six items (or none yet) and a grid showing them.
struct ItemsGrid {
    explicit ItemsGrid(bool withItems = true)
    {
        if (withItems)
            addItems(shop.db());
        grid.setColumns(itemColumns());
        grid.setQuery(QString::fromUtf8(kItemsSql));
    }
    testing::TestShop shop;
    common::ReportGrid grid;
};

QStringList column(const common::ReportGrid& grid, const QString& field)
{
    QStringList out;
    for (int r = 0; r < grid.rowCount(); ++r)
        out << grid.textAt(r, field);
    return out;
}

}  // namespace

class ReportGridTest : public QObject {
    Q_OBJECT
private slots:
    void rowsOfQueryAndFooter();
    void sortByTitles_data();
    void sortByTitles();
    void titleClicksWithCtrl();
    void cursorStaysOnRecordWhenSorted();
    void missingRowsAreSafe();
    void rowColourFollowsSort();
    void timeOfDayShownAndSortedAsTime();
    void tooltipOnlyForCutText();
    void rightClickOpensTheGridMenu();
    void readingNoteStaysInTheMiddle();
    void findBox();
    void largeTable();
    void footerSitsUnderColumns();
    void largeQueryReadAsTheViewScrolls();
    void pagesFollowTheOrderAcrossTies_data();
    void pagesFollowTheOrderAcrossTies();
};

void ReportGridTest::rowsOfQueryAndFooter()
{
    ItemsGrid items;
    testing::TestShop& shop = items.shop;
    common::ReportGrid& grid = items.grid;
    QCOMPARE(grid.rowCount(), 6);
    QCOMPARE(grid.currentRow(), 0);
    QCOMPARE(grid.visibleTitles(), (QStringList{"收衣单号", "顾客姓名", "服务项目", "价格", "收衣日期"}));
    QCOMPARE(grid.textAt(1, QStringLiteral("价格")), QStringLiteral("10.005"));
    QCOMPARE(grid.textAt(0, QStringLiteral("收衣日期")), QStringLiteral("2026-12-01"));

    grid.setFooter(QStringLiteral("收衣单号"), common::FooterKind::Text, QStringLiteral("合计"));
    grid.setFooter(QStringLiteral("顾客姓名"), common::FooterKind::Count);
    grid.setFooter(QStringLiteral("价格"), common::FooterKind::Sum);
    QCOMPARE(grid.footerText(QStringLiteral("收衣单号")), QStringLiteral("合计"));
    QCOMPARE(grid.footerText(QStringLiteral("顾客姓名")), QStringLiteral("6"));
    // 35 + 10.005 + 2 + 0.1 + 0.2 + 12.5, rounded to fen.
    QCOMPARE(grid.footerText(QStringLiteral("价格")), QStringLiteral("59.81"));
    QCOMPARE(grid.footerText(QStringLiteral("服务项目")), QString());

    // A refresh shows new rows and new sums, keeping the cursor.
    grid.setCurrentRow(2);
    shop.db().exec(QStringLiteral("DELETE FROM 收衣明细 WHERE 收衣单号 = ?"), {QStringLiteral("S006")});
    grid.refresh();
    QCOMPARE(grid.rowCount(), 5);
    QCOMPARE(grid.currentRow(), 2);
    QCOMPARE(grid.footerText(QStringLiteral("价格")), QStringLiteral("47.31"));
    QCOMPARE(grid.footerText(QStringLiteral("顾客姓名")), QStringLiteral("5"));
}

void ReportGridTest::sortByTitles_data()
{
    QTest::addColumn<QList<common::SortKey>>("keys");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("expected");
    using common::SortKey;
    // Code-point order: 张 U+5F20, 李 U+674E, 王 U+738B, 阿 U+963F; empty first.
    QTest::newRow("chinese by code point") << QList<SortKey>{{"顾客姓名", Qt::AscendingOrder}} << "顾客姓名"
                                           << QStringList{"", "张三", "张三", "李四", "王五", "阿花"};
    QTest::newRow("chinese descending") << QList<SortKey>{{"顾客姓名", Qt::DescendingOrder}} << "顾客姓名"
                                        << QStringList{"阿花", "王五", "李四", "张三", "张三", ""};
    QTest::newRow("numbers by value") << QList<SortKey>{{"价格", Qt::AscendingOrder}} << "价格"
                                      << QStringList{"0.1", "0.2", "2", "10.005", "12.5", "35"};
    QTest::newRow("two keys") << QList<SortKey>{{"服务项目", Qt::AscendingOrder}, {"价格", Qt::DescendingOrder}} << "收衣单号"
                              << QStringList{"S001", "S003", "S006", "S002", "S005", "S004"};
    QTest::newRow("no keys keeps query order") << QList<SortKey>{} << "收衣单号"
                                               << QStringList{"S001", "S002", "S003", "S004", "S005", "S006"};
}

void ReportGridTest::sortByTitles()
{
    QFETCH(QList<common::SortKey>, keys);
    QFETCH(QString, field);
    QFETCH(QStringList, expected);
    ItemsGrid items;
    common::ReportGrid& grid = items.grid;
    grid.setSortKeys(keys);
    QCOMPARE(column(grid, field), expected);
    // The order holds over a refresh.
    grid.refresh();
    QCOMPARE(column(grid, field), expected);
}

void ReportGridTest::titleClicksWithCtrl()
{
    ItemsGrid items;
    common::ReportGrid& grid = items.grid;
    grid.resize(600, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QHeaderView* header = grid.view()->horizontalHeader();
    auto clickTitle = [&](int section, Qt::KeyboardModifiers mods) {
        const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, mods, at);
    };
    using common::SortKey;
    clickTitle(3, Qt::NoModifier);  // 服务项目
    QCOMPARE(grid.sortKeys(), (QList<SortKey>{{"服务项目", Qt::AscendingOrder}}));
    clickTitle(4, Qt::ControlModifier);  // then 价格
    QCOMPARE(grid.sortKeys(), (QList<SortKey>{{"服务项目", Qt::AscendingOrder}, {"价格", Qt::AscendingOrder}}));
    QCOMPARE(column(grid, QStringLiteral("收衣单号")), (QStringList{"S003", "S001", "S005", "S002", "S006", "S004"}));
    QVERIFY(grid.view()->model()->headerData(4, Qt::Horizontal).toString().endsWith(QStringLiteral("▲2")));
    clickTitle(4, Qt::ControlModifier);  // 价格 turned round
    QCOMPARE(grid.sortKeys(), (QList<SortKey>{{"服务项目", Qt::AscendingOrder}, {"价格", Qt::DescendingOrder}}));
    clickTitle(2, Qt::NoModifier);  // a plain click sorts by that title alone
    QCOMPARE(grid.sortKeys(), (QList<SortKey>{{"顾客姓名", Qt::AscendingOrder}}));
    clickTitle(2, Qt::NoModifier);
    QCOMPARE(grid.sortKeys(), (QList<SortKey>{{"顾客姓名", Qt::DescendingOrder}}));
    QCOMPARE(grid.view()->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("顾客姓名 ▼"));
}

void ReportGridTest::cursorStaysOnRecordWhenSorted()
{
    ItemsGrid items;
    common::ReportGrid& grid = items.grid;
    grid.setCurrentRow(3);  // S004 阿花
    grid.setSortKeys({{QStringLiteral("价格"), Qt::AscendingOrder}});
    QCOMPARE(grid.textAt(grid.currentRow(), QStringLiteral("收衣单号")), QStringLiteral("S004"));
    QCOMPARE(grid.currentRow(), 0);
    // The hidden key column goes with the row.
    QCOMPARE(grid.valueAt(grid.currentRow(), QStringLiteral("id")).toLongLong(), 4);
}

void ReportGridTest::missingRowsAreSafe()
{
    ItemsGrid items(false);
    testing::TestShop& shop = items.shop;
    common::ReportGrid& grid = items.grid;
    QCOMPARE(grid.rowCount(), 0);
    QCOMPARE(grid.currentRow(), -1);
    QCOMPARE(grid.rowAt(0).size(), 0);
    QCOMPARE(grid.rowAt(-1).size(), 0);
    QCOMPARE(grid.textAt(5, QStringLiteral("顾客姓名")), QString());
    QVERIFY(grid.valueAt(0, QStringLiteral("id")).isNull());
    grid.setCurrentRow(3);
    QCOMPARE(grid.currentRow(), -1);
    QVERIFY(!grid.findNext(QStringLiteral("张")));
    QCOMPARE(grid.cutTextTip(0, 1), QString());
    QVERIFY(!grid.rowColour(0).isValid());
    grid.sortByColumn(99, false);
    QVERIFY(grid.sortKeys().isEmpty());
    grid.setFooter(QStringLiteral("价格"), common::FooterKind::Sum);
    QCOMPARE(grid.footerText(QStringLiteral("价格")), QStringLiteral("0"));
    // A field the query does not have reads empty.
    addItems(shop.db());
    grid.refresh();
    QCOMPARE(grid.textAt(0, QStringLiteral("没有这一列")), QString());
}

void ReportGridTest::rowColourFollowsSort()
{
    ItemsGrid items;
    common::ReportGrid& grid = items.grid;
    grid.setRowColour([](const platform::Row& r) { return r.flag(QStringLiteral("撤单标志")) ? QColor(Qt::red) : QColor(); });
    grid.setSortKeys({{QStringLiteral("价格"), Qt::DescendingOrder}});  // S002 (10.005) comes third
    for (int r = 0; r < grid.rowCount(); ++r) {
        const bool cancelled = grid.textAt(r, QStringLiteral("收衣单号")) == QLatin1String("S002");
        QCOMPARE(grid.rowColour(r), cancelled ? QColor(Qt::red) : QColor());
        const QVariant fg = grid.view()->model()->index(r, 2).data(Qt::ForegroundRole);
        QCOMPARE(fg.isValid(), cancelled);
    }
    QCOMPARE(grid.textAt(2, QStringLiteral("收衣单号")), QStringLiteral("S002"));
}

void ReportGridTest::timeOfDayShownAndSortedAsTime()
{
    // Times kept as the counter writes them ("9:05:03") show in the column's
    // format and sort by the time, not by the text; a text that is no time
    // stays as it is, after the times.
    testing::TestShop shop;
    common::ReportGrid grid;
    common::GridColumn time = common::gridColumn("时间", "时间", 80);
    time.timeFormat = QStringLiteral("hh:mm:ss");
    grid.setColumns({common::gridColumn("id", "id", 40), time});
    platform::Rows rows;
    const auto columns = std::make_shared<const QStringList>(QStringList{QStringLiteral("id"), QStringLiteral("时间")});
    const QStringList kept = {"10:00:00", "9:05:03", "0:00:01", "23:59:59", "早上", "9:59:59"};
    for (int i = 0; i < kept.size(); ++i)
        rows.append(platform::Row(columns, {i, kept.at(i)}));
    grid.setRows(rows);
    const auto shown = [&grid] {
        QStringList out;
        for (int r = 0; r < grid.rowCount(); ++r)
            out << grid.view()->model()->index(r, 1).data().toString();
        return out;
    };
    QCOMPARE(shown(), (QStringList{"10:00:00", "09:05:03", "00:00:01", "23:59:59", "早上", "09:59:59"}));
    grid.sortByColumn(1, false);
    QCOMPARE(shown(), (QStringList{"00:00:01", "09:05:03", "09:59:59", "10:00:00", "23:59:59", "早上"}));
    grid.sortByColumn(1, false);
    QCOMPARE(shown().first(), QStringLiteral("早上"));
    QCOMPARE(shown().last(), QStringLiteral("00:00:01"));
    // The stored text is what the row holds.
    QCOMPARE(grid.valueAt(grid.rowCount() - 1, QStringLiteral("时间")).toString(), QStringLiteral("0:00:01"));
}

void ReportGridTest::tooltipOnlyForCutText()
{
    testing::TestShop shop;
    const QString longName = QStringLiteral("上海市浦东新区世纪大道一百号某某大厦");
    shop.db().exec(QStringLiteral("INSERT INTO 收衣明细 (收衣单号, 顾客姓名, 服务项目) VALUES (?, ?, ?)"),
                   {QStringLiteral("S001"), longName, QStringLiteral("干洗")});
    common::ReportGrid grid;
    grid.setColumns(itemColumns());
    grid.setQuery(QString::fromUtf8(kItemsSql));
    QCOMPARE(grid.cutTextTip(0, 2), longName);  // 90 px cannot hold it
    QCOMPARE(grid.cutTextTip(0, 3), QString());  // 干洗 fits

    // Hovering over the cut cell shows its whole text.
    grid.resize(600, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QWidget* viewport = grid.view()->viewport();
    const QPoint at = grid.view()->visualRect(grid.view()->model()->index(0, 2)).center();
    QHelpEvent hover(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &hover);
    WAIT_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), longName);
    QToolTip::hideText();

    grid.view()->setColumnWidth(2, 600);
    QCOMPARE(grid.cutTextTip(0, 2), QString());
}

void ReportGridTest::rightClickOpensTheGridMenu()
{
    ItemsGrid items;
    common::ReportGrid& grid = items.grid;
    QMenu* menu = grid.contextMenu(QStringLiteral("PopupMenu1"));
    QCOMPARE(menu->objectName(), QStringLiteral("PopupMenu1"));
    QCOMPARE(grid.contextMenu(), menu);  // one menu per grid, whoever asks
    QString chosen;
    menu->addAction(QStringLiteral("删除记录"), &grid, [&] { chosen = grid.textAt(grid.currentRow(), QStringLiteral("收衣单号")); });
    grid.resize(600, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QVERIFY(grid.waitForRead());

    // The right button on the third row opens the menu there, on that row.
    QWidget* viewport = grid.view()->viewport();
    const QPoint at = grid.view()->visualRect(grid.view()->model()->index(2, 1)).center();
    QTest::mousePress(viewport, Qt::RightButton, {}, at);
    QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &click);
    WAIT_VERIFY(menu->isVisible());
    QCOMPARE(grid.currentRow(), 2);
    menu->actions().first()->trigger();
    menu->hide();
    QCOMPARE(chosen, QStringLiteral("S003"));
}

void ReportGridTest::readingNoteStaysInTheMiddle()
{
    // A window lays its grid out after the grid started reading: the note
    // moves with the rows' area instead of staying in its first corner.
    testing::TestShop shop;
    addItems(shop.db());
    common::ReportGrid grid;
    grid.resize(120, 80);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.setQuery(QString::fromUtf8(kItemsSql));
    auto* note = grid.view()->viewport()->findChild<QLabel*>(QStringLiteral("reading"));
    QVERIFY(note);
    QVERIFY(note->isVisible());  // the rows land only when the event loop turns
    grid.resize(700, 400);
    const QRect area = grid.view()->viewport()->rect();
    QVERIFY(area.width() > 500);
    QVERIFY2(qAbs(note->geometry().center().x() - area.center().x()) <= 1
                 && qAbs(note->geometry().center().y() - area.center().y()) <= 1,
             qPrintable(QStringLiteral("note at %1,%2 in %3x%4").arg(note->x()).arg(note->y()).arg(area.width()).arg(area.height())));
    QVERIFY(grid.waitForRead());
    QVERIFY(!note->isVisible());
}

void ReportGridTest::findBox()
{
    ItemsGrid items;
    common::ReportGrid& grid = items.grid;
    grid.resize(600, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowActive(&grid));
    auto* bar = grid.findChild<QWidget*>(QStringLiteral("findBar"));
    auto* edit = grid.findChild<QLineEdit*>(QStringLiteral("findEdit"));
    auto* result = grid.findChild<QLabel*>(QStringLiteral("findResult"));
    QVERIFY(bar && edit && result);
    QVERIFY(!bar->isVisible());

    grid.view()->setFocus();
    QTest::keyClick(grid.view(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(bar->isVisible());
    QVERIFY(edit->hasFocus());

    // 张三 is on S001 and S006; from S001 the next one is S006, then back.
    edit->setText(QStringLiteral("张三"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(grid.textAt(grid.currentRow(), QStringLiteral("收衣单号")), QStringLiteral("S006"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(grid.textAt(grid.currentRow(), QStringLiteral("收衣单号")), QStringLiteral("S001"));
    // Any shown column, ignoring case of Latin letters; hidden columns not searched.
    QVERIFY(grid.findNext(QStringLiteral("s004")));
    QCOMPARE(grid.currentRow(), 3);
    QVERIFY(grid.findNext(QStringLiteral("熨烫")));
    QCOMPARE(grid.currentRow(), 3);
    QVERIFY(grid.findNext(QStringLiteral("2026-12-05")));
    QCOMPARE(grid.currentRow(), 4);

    edit->clear();
    edit->setText(QStringLiteral("赵六"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(grid.currentRow(), 4);
    QCOMPARE(result->text(), QStringLiteral("找不到“赵六”"));

    QTest::keyClick(edit, Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
}

void ReportGridTest::largeTable()
{
    // 50 000 rows open, sort and sum without trouble.
    testing::TestShop shop;
    common::ReportGrid grid;
    grid.setColumns({{QStringLiteral("n"), QStringLiteral("编号"), 60}, {QStringLiteral("名称"), QStringLiteral("名称"), 100},
                     {QStringLiteral("金额"), QStringLiteral("金额"), 80}});
    grid.setFooter(QStringLiteral("金额"), common::FooterKind::Sum);
    grid.setQuery(QStringLiteral("WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 50000) "
                                 "SELECT n, '客户' || (n % 97) AS 名称, (n % 100) / 10.0 AS 金额 FROM s"));
    QCOMPARE(grid.rowCount(), 50000);
    QCOMPARE(grid.footerText(QStringLiteral("金额")), QStringLiteral("247500"));
    grid.setSortKeys({{QStringLiteral("金额"), Qt::DescendingOrder}, {QStringLiteral("n"), Qt::AscendingOrder}});
    QCOMPARE(grid.textAt(0, QStringLiteral("n")), QStringLiteral("99"));
    QCOMPARE(grid.textAt(49999, QStringLiteral("n")), QStringLiteral("50000"));
    grid.resize(400, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.view()->scrollToBottom();
    QVERIFY(grid.view()->verticalScrollBar()->value() > 0);
}

void ReportGridTest::footerSitsUnderColumns()
{
    testing::TestShop shop;
    addItems(shop.db());
    QWidget window;
    window.setWindowTitle(QStringLiteral("收件明细"));
    auto* grid = new common::ReportGrid(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(grid);
    grid->setColumns(itemColumns());
    grid->setQuery(QString::fromUtf8(kItemsSql));
    grid->setFooter(QStringLiteral("收衣单号"), common::FooterKind::Text, QStringLiteral("合计"));
    grid->setFooter(QStringLiteral("顾客姓名"), common::FooterKind::Count);
    grid->setFooter(QStringLiteral("价格"), common::FooterKind::Sum);
    grid->setRowColour([](const platform::Row& r) { return r.flag(QStringLiteral("撤单标志")) ? QColor(Qt::red) : QColor(); });
    grid->setSortKeys({{QStringLiteral("服务项目"), Qt::AscendingOrder}, {QStringLiteral("价格"), Qt::DescendingOrder}});
    window.resize(520, 260);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* footer = grid->findChild<QWidget*>(QStringLiteral("footer"));
    QVERIFY(footer && footer->isVisible());
    QCOMPARE(footer->mapTo(grid, QPoint(0, 0)).y(), grid->view()->geometry().bottom() + 1);
    QCOMPARE(footer->width(), grid->view()->width());
    const QImage shot = window.grab().toImage();
    QVERIFY(!shot.isNull());
    testing::keepImage(shot, QStringLiteral("reportgrid"));
}

void ReportGridTest::pagesFollowTheOrderAcrossTies_data()
{
    // Lines whose order has ties: a few a day, whole pages of one day, days
    // told apart only without case, and days never given.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("byKey");
    const QString lines = QStringLiteral("SELECT id, 收衣单号, 会员卡号, 收衣日期 FROM 收衣明细");
    QTest::newRow("by date") << lines + QStringLiteral(" WHERE 收衣日期 >= ? ORDER BY 收衣日期") << true;
    QTest::newRow("by date and ticket") << lines + QStringLiteral(" WHERE 收衣日期 >= ? ORDER BY 收衣日期 ASC, \"收衣单号\"") << true;
    QTest::newRow("by card, ignoring case") << lines + QStringLiteral(" WHERE 收衣日期 >= ? OR 收衣日期 IS NULL ORDER BY 会员卡号") << true;
    QTest::newRow("by date, newest first") << lines + QStringLiteral(" WHERE 收衣日期 >= ? ORDER BY 收衣日期 DESC") << false;
    QTest::newRow("by an expression") << lines + QStringLiteral(" WHERE 收衣日期 >= ? ORDER BY substr(收衣日期, 1, 7)") << false;
}

void ReportGridTest::pagesFollowTheOrderAcrossTies()
{
    // Read page after page as the operator scrolls, every row comes once, in
    // the query's own order, whether a page is found by the order's fields
    // from the page before it or by its position.
    QFETCH(QString, sql);
    QFETCH(bool, byKey);
    testing::TestShop shop;
    platform::Database& db = shop.db();
    db.runInTransaction([&] {
        for (int i = 1; i <= 4000; ++i) {
            // Days 1-9 a few lines each, then 1 300 lines of one day; some lines without a date.
            const QString day = i < 300 ? QStringLiteral("2026-01-%1").arg(1 + i % 9, 2, 10, QLatin1Char('0'))
                                : i < 1600 ? QStringLiteral("2026-02-01")
                                           : QStringLiteral("2026-03-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
            db.exec(QStringLiteral("INSERT INTO 收衣明细 (id, 收衣单号, 会员卡号, 收衣日期) VALUES (?, ?, ?, ?)"),
                    {i, 5000 - i % 700, i % 3 == 0 ? QStringLiteral("ab%1").arg(i % 5) : QStringLiteral("AB%1").arg(i % 5),
                     i % 97 == 0 ? QVariant() : QVariant(day)});
        }
    });
    const platform::Params params{QStringLiteral("2026-01-01")};
    QStringList expected;
    for (const platform::Row& r : db.select(sql, params))
        expected << r.text(QStringLiteral("id"));

    common::ReportGrid grid;
    grid.setQuery(sql, params);
    QCOMPARE(grid.rowCount(), expected.size());
    int keyReads = 0;
    db.setStatementObserver([&](const QString& text) {
        if (text.contains(QStringLiteral(") >= (")))
            ++keyReads;
    });
    QStringList shown;
    for (int row = 0; row < grid.rowCount(); ++row)
        shown << grid.textAt(row, QStringLiteral("id"));
    db.setStatementObserver({});
    QCOMPARE(shown, expected);
    QCOMPARE(keyReads > 0, byKey);

    // Jumping about reads by position and still finds the same rows.
    for (int row : {int(expected.size()) - 40, 10, 2100, 513, 1024})
        QCOMPARE(grid.textAt(row, QStringLiteral("id")), expected.at(row));
}

void ReportGridTest::largeQueryReadAsTheViewScrolls()
{
    // 300 000 rows: the count and the sums come from the database, the rows
    // from the pages the view and the callers ask for, anywhere in the list.
    testing::TestShop shop;
    common::ReportGrid grid;
    grid.setColumns({{QStringLiteral("n"), QStringLiteral("编号"), 60}, {QStringLiteral("金额"), QStringLiteral("金额"), 80}});
    grid.setFooter(QStringLiteral("n"), common::FooterKind::Count);
    const QString sql = QStringLiteral("WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < ?) "
                                       "SELECT n, (n % 100) / 100.0 AS 金额 FROM s;");
    grid.setQuery(sql, {300000});
    grid.setFooter(QStringLiteral("金额"), common::FooterKind::Sum);  // set after the query: summed at once
    QCOMPARE(grid.rowCount(), 300000);
    QCOMPARE(grid.footerText(QStringLiteral("n")), QStringLiteral("300000"));
    QCOMPARE(grid.footerText(QStringLiteral("金额")), QStringLiteral("148500"));
    for (int row : {0, 511, 512, 299999, 150000, 1, 299488})
        QCOMPARE(grid.textAt(row, QStringLiteral("n")), QString::number(row + 1));
    const platform::Row& held = grid.rowAt(100);
    const platform::Row& other = grid.rowAt(200000);
    QCOMPARE(held.integer(QStringLiteral("n")), 101);
    QCOMPARE(other.integer(QStringLiteral("n")), 200001);
    QVERIFY(grid.rowAt(300000).values().isEmpty());

    grid.resize(400, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.view()->scrollToBottom();
    QApplication::processEvents();
    const int bottom = grid.view()->rowAt(grid.view()->viewport()->height() - 2);
    QVERIFY(bottom > 299000);
    QCOMPARE(grid.view()->model()->index(bottom, 0).data().toString(), QString::number(bottom + 1));

    // A jump to a page never read (the scroll bar dragged far down) does not
    // count the rows out on the window's thread: the cells stay empty till
    // a worker has read the page, then the view shows it.
    QStringList workerStatements;
    std::mutex statementsLock;
    common::gridReadObserver() = [&](const QString& sql) {
        const std::lock_guard<std::mutex> hold(statementsLock);
        workerStatements << sql;
    };
    const QModelIndex far = grid.view()->model()->index(250000, 0);
    grid.view()->scrollTo(far, QAbstractItemView::PositionAtTop);
    QVERIFY(!far.data().isValid());
    WAIT_COMPARE(far.data().toString(), QStringLiteral("250001"));
    QCOMPARE(grid.view()->model()->index(250367, 1).data().toString(), QStringLiteral("0.68"));  // the page's last row
    common::gridReadObserver() = {};
    {
        const std::lock_guard<std::mutex> hold(statementsLock);
        QVERIFY2(workerStatements.filter(QStringLiteral("OFFSET 249856")).size() == 1, qPrintable(workerStatements.join(u'\n')));
    }

    // Find runs through rows never shown.
    grid.setCurrentRow(0);
    QVERIFY(grid.findNext(QStringLiteral("299990")));
    QCOMPARE(grid.currentRow(), 299989);
    // From the find box the rows are looked through on a worker: the window
    // goes on meanwhile, and the cursor moves when the row is found.
    auto* findResult = grid.findChild<QLabel*>(QStringLiteral("findResult"));
    grid.setCurrentRow(0);
    grid.startFind(QStringLiteral("299991"));
    QCOMPARE(findResult->text(), QStringLiteral("正在查找…"));
    QCOMPARE(grid.view()->currentIndex().row(), 0);
    WAIT_COMPARE(grid.view()->currentIndex().row(), 299990);
    QVERIFY(findResult->text().isEmpty());
    grid.startFind(QStringLiteral("不在表里"));
    WAIT_COMPARE(findResult->text(), QStringLiteral("找不到“不在表里”"));
    QCOMPARE(grid.view()->currentIndex().row(), 299990);
    // A new query stops a find under way; it moves nothing afterwards.
    grid.startFind(QStringLiteral("1"));
    grid.setQuery(sql, {1000});
    QVERIFY(grid.waitForRead());
    QVERIFY(findResult->text().isEmpty());
    QCOMPARE(grid.currentRow(), 0);

    // Sums over a query ordered by a bound value, and by text that holds
    // the words themselves.
    common::ReportGrid ordered;
    ordered.setFooter(QStringLiteral("n"), common::FooterKind::Sum);
    ordered.setQuery(QStringLiteral("SELECT n, 'ORDER BY (' AS t FROM (SELECT 1 AS n UNION ALL SELECT 2) ORDER BY n * ? DESC"), {1});
    QCOMPARE(ordered.footerText(QStringLiteral("n")), QStringLiteral("3"));
    QCOMPARE(ordered.textAt(0, QStringLiteral("n")), QStringLiteral("2"));
    ordered.setQuery(QStringLiteral("SELECT n, 'ORDER BY (' AS t FROM (SELECT 1 AS n UNION ALL SELECT 2 ORDER BY n) ORDER BY t, n DESC LIMIT 1"));
    QCOMPARE(ordered.footerText(QStringLiteral("n")), QStringLiteral("2"));
    QCOMPARE(ordered.rowCount(), 1);

    // A refresh reads the count and sums again and keeps the cursor.
    grid.setQuery(sql, {1000});
    QCOMPARE(grid.rowCount(), 1000);
    QCOMPARE(grid.footerText(QStringLiteral("金额")), QStringLiteral("495"));
    grid.setCurrentRow(700);
    grid.refresh();
    QCOMPARE(grid.currentRow(), 700);

    // Sorting reads every row and keeps the cursor on its record.
    grid.setSortKeys({{QStringLiteral("金额"), Qt::DescendingOrder}, {QStringLiteral("n"), Qt::DescendingOrder}});
    QCOMPARE(grid.textAt(0, QStringLiteral("n")), QStringLiteral("999"));
    QCOMPARE(grid.textAt(grid.currentRow(), QStringLiteral("n")), QStringLiteral("701"));
    QCOMPARE(grid.footerText(QStringLiteral("金额")), QStringLiteral("495"));
}

QTEST_MAIN(ReportGridTest)
#include "tst_reportgrid.moc"
