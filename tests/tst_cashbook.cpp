// The daily income and expense book: entries with their ledger rows, the
// amount check, the report's filters and footers, the administrator's
// deletion with its compensating row, the printed A4 report and the export.

#include "a4pages.h"
#include "app/maincommands.h"
#include "app/mainfrm.h"
#include "common/reportgrid.h"
#include "common/session.h"
#include "members/memberledger.h"
#include "platform/preview/a4preview.h"
#include "platform/preview/reportpreview.h"
#include "platform/print/a4report.h"
#include "printrecorder.h"
#include "reports/cashbook/cashbook.h"
#include "reports/cashbook/cashbookprint.h"
#include "reports/cashbook/chichufrm.h"
#include "reports/cashbook/zhichubaobiaofrm.h"
#include "shoprows.h"
#include "testshop.h"
#include "windowlooks.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <stdexcept>

namespace {

// Drives the entry window and the report window of the income and expense book against a throwaway
// shop database, then checks the rows, prompts, grids, PDF text and CSV that result. Entries go in
// either through the entry window, which also writes a ledger row to 收款记录, or by direct inserts
// into 日常支出记录, which leave the ledger empty so that ledger rows can be counted from zero. Tests
// with several cases take them from a _data method that QtTest runs first. The operator set before
// a test decides whether deletion is allowed, so tests that delete switch from 0002 to 0001. The
// previewers are global hooks: tests install lambdas in them to catch the report, and they are
// reset after a test.
QVariant one(platform::Database& db, const QString& sql) { return db.scalar(sql); }

// Writes straight to the table, past the entry window, so no ledger row appears and no amount
// check runs. The amount must carry its own sign, negative for an expense. The time is fixed at
// 9:00:00, so rows of one day differ in time only if a test updates them afterwards.
void addBookRow(platform::Database& db, const QString& day, double amount, const QString& payer,
                const QString& description, const QString& handledBy = QStringLiteral("王"))
{
    db.exec(QStringLiteral("INSERT INTO 日常支出记录 (支出金额, 提款人, 经手人, 支出说明, 日期, 时间) VALUES (?, ?, ?, ?, ?, '9:00:00')"),
            {amount, payer, handledBy, description, day});
}

// Seven rows over three days: income, expense and one of exactly 0.
void fillBook(platform::Database& db)
{
    // The net sum is 100 − 30 + 10.1 + 20.2 − 30.3 + 0 − 5 = 65. The expected counts and totals in
    // reportFilters_data are worked out from these rows, so a change here must be carried over
    // there.
    addBookRow(db, "2026-12-01", 100, "张三", "房租");
    addBookRow(db, "2026-12-01", -30, "李四", "水电");
    addBookRow(db, "2026-12-02", 10.1, "张三", "杂项");
    addBookRow(db, "2026-12-02", 20.2, "王五", "杂项");
    addBookRow(db, "2026-12-03", -30.3, "李四", "杂项");
    addBookRow(db, "2026-12-03", 0, "王五", "Misc");
    addBookRow(db, "2026-12-03", -5, "李四", "");
}

// Leaves the window filled in but unsaved; the caller triggers the save.
void typeEntry(reports::Tchichu& window, int kind, const QString& amount, const QString& payer, const QString& handledBy,
               const QString& description)
{
    // The kind comes first because switching it empties what was typed, as kindSwitchAndPickLists
    // checks. Clicked last, it could wipe the fields just filled.
    window.kindButtons->button(kind)->click();
    window.Edit1->setText(amount);
    window.ComboBox2->setEditText(payer);
    window.ComboBox3->setEditText(handledBy);
    window.ComboBox1->setEditText(description);
}

}  // namespace

// A test builds its own TestShop, so rows, settings, prompts and the clock do not carry over to
// the next one. The operator and the previewers live outside the shop and are handled by init and
// cleanup.
class CashBookTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function and each data row, so a switch to 0001 inside one test does
    // not leak into the next. 0002 is an ordinary operator, whom deleteSelected() turns away.
    void init() { common::setCurrentOperator(QStringLiteral("0002"), QStringLiteral("x")); }
    void cleanup()
    {
        // The installed lambdas hold references to local variables of the test that set them. Left
        // in place, a later print would write through a dead reference.
        platform::setA4Previewer({});
        platform::setA4SourcePreviewer({});
    }

    void entryWritesBookAndLedgerRows_data();
    void entryWritesBookAndLedgerRows();
    void amountAndPayerChecks_data();
    void amountAndPayerChecks();
    void failedLedgerInsertWritesNothing();
    void kindSwitchAndPickLists();
    void enterInDescriptionSaves();

    void reportFilters_data();
    void reportFilters();
    void printedPeriodFollowsTheList();
    void deletionWritesCompensatingRow();
    void failedDeletionChangesNothing();
    void deletionRefusedToOperator();
    void printedReportReadsBack();
    void longReportBreaksOverPages();
    void failedPrintSaysWhy();
    void exportReadsBack();
    void windowsLookRight();
    void menuItemsOpenTheWindows();
};

// The amount is typed without a sign and the kind supplies it: 12.5 under 支出 is stored as −12.5,
// under 收入 as 12.5. The ledger kind is the prefix 日常收支- followed by the trimmed description, so an
// empty description leaves the bare prefix.
void CashBookTest::entryWritesBookAndLedgerRows_data()
{
    QTest::addColumn<int>("kind");  // 0 收入, 1 支出
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("payer");
    QTest::addColumn<QString>("handledBy");
    QTest::addColumn<QString>("description");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("ledgerKind");
    QTest::newRow("expense") << 1 << "12.5" << "张三" << "李四" << "房租" << -12.5 << "日常收支-房租";
    QTest::newRow("income") << 0 << "12.5" << "张三" << "" << "卖废品" << 12.5 << "日常收支-卖废品";
    // An amount of 0 is a valid entry, and neither the person handling it nor the description is
    // required.
    QTest::newRow("zero") << 1 << "0" << "张三" << "" << "" << 0.0 << "日常收支-";
    QTest::newRow("blanks trimmed") << 0 << " 8 " << "  张三 " << " 李四 " << "  杂项  " << 8.0 << "日常收支-杂项";
    // As a double, 2.675 lies slightly below its decimal value, so plain rounding of the binary
    // number to two places would give 2.67. The expected −2.68 pins rounding by the decimal digits
    // typed, half away from zero.
    QTest::newRow("fen rounded") << 1 << "2.675" << "张三" << "" << "x" << -2.68 << "日常收支-x";
    QTest::newRow("point first") << 0 << ".5" << "张三" << "" << "x" << 0.5 << "日常收支-x";
}

// Saves one entry and compares the two rows it must produce, one in the book and one in the
// ledger, with the same signed amount, day and time.
void CashBookTest::entryWritesBookAndLedgerRows()
{
    QFETCH(int, kind);
    QFETCH(QString, amount);
    QFETCH(QString, payer);
    QFETCH(QString, handledBy);
    QFETCH(QString, description);
    QFETCH(double, stored);
    QFETCH(QString, ledgerKind);
    testing::TestShop shop;
    auto& db = shop.db();
    reports::Tchichu window;
    // A fresh window stands on kind 1, 支出, before anything is clicked.
    QCOMPARE(window.kindIndex(), 1);
    typeEntry(window, kind, amount, payer, handledBy, description);
    QVERIFY(window.save());

    const platform::Row book = db.selectOne(QStringLiteral("SELECT * FROM 日常支出记录"));
    QCOMPARE(testing::rowsIn(db, QStringLiteral("日常支出记录")), 1);
    QCOMPARE(book.number(QStringLiteral("支出金额")), stored);
    QCOMPARE(book.text(QStringLiteral("提款人")), payer.trimmed());
    QCOMPARE(book.text(QStringLiteral("经手人")), handledBy.trimmed());
    QCOMPARE(book.text(QStringLiteral("支出说明")), description.trimmed());
    // Day and time come from the shop's fixed clock, not the real one. The stored hour has no
    // leading zero, 9:05:03, while month and day are padded.
    QCOMPARE(book.text(QStringLiteral("日期")), QStringLiteral("2026-12-16"));
    QCOMPARE(book.text(QStringLiteral("时间")), QStringLiteral("9:05:03"));

    const platform::Row ledger = db.selectOne(QStringLiteral("SELECT * FROM 收款记录"));
    QCOMPARE(testing::rowsIn(db, QStringLiteral("收款记录")), 1);
    QCOMPARE(ledger.number(QStringLiteral("金额")), stored);
    QCOMPARE(ledger.text(QStringLiteral("类别")), ledgerKind);
    QCOMPARE(ledger.text(QStringLiteral("经手人")), QStringLiteral("0002"));  // the operator, not the typed name
    QCOMPARE(ledger.text(QStringLiteral("日期")), QStringLiteral("2026-12-16"));
    QCOMPARE(ledger.text(QStringLiteral("时间")), QStringLiteral("9:05:03"));
    // A book entry belongs to no member, so card and name must be NULL and not just empty text.
    QVERIFY(ledger.value(QStringLiteral("卡号")).isNull());
    QVERIFY(ledger.value(QStringLiteral("姓名")).isNull());

    // Committed first, then the box; the fields are empty, the kind stays.
    QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("日常收入/支出保存成功！")});
    // A self-closing box reports success, whereas refused input gets a box with the error icon in
    // amountAndPayerChecks.
    QCOMPARE(shop.prompts().shown[0].kind, QStringLiteral("selfclosing"));
    QVERIFY(window.Edit1->text().isEmpty());
    QVERIFY(window.ComboBox2->currentText().isEmpty());
    QVERIFY(window.ComboBox1->currentText().isEmpty());
    QCOMPARE(window.kindIndex(), kind);
}

// An empty message marks a case that must be saved; any other text is the exact prompt expected
// with the refusal.
void CashBookTest::amountAndPayerChecks_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("payer");
    QTest::addColumn<QString>("message");
    const QString amountMissing = QStringLiteral("请填写金额！");
    const QString payerMissing = QStringLiteral("请填写提款人/交款人！");
    const QString wrong = QStringLiteral("请填写正确的金额！");
    QTest::newRow("empty") << "" << "张三" << amountMissing;
    QTest::newRow("blanks") << "   " << "张三" << amountMissing;
    QTest::newRow("no payer") << "5" << "" << payerMissing;
    QTest::newRow("blank payer") << "5" << "   " << payerMissing;
    // A typed sign is refused because the kind alone decides it. Accepted, −5 under 支出 could be
    // turned into an income.
    QTest::newRow("pasted minus") << "-5" << "张三" << wrong;
    QTest::newRow("pasted plus") << "+5" << "张三" << wrong;
    QTest::newRow("text") << "五元" << "张三" << wrong;
    QTest::newRow("lone point") << "." << "张三" << wrong;
    QTest::newRow("two points") << "1.2.3" << "张三" << wrong;
    QTest::newRow("exponent") << "1e3" << "张三" << wrong;
    QTest::newRow("inner blank") << "1 2" << "张三" << wrong;
    QTest::newRow("full-width digits") << "１２" << "张三" << wrong;
    // This row and the next mark the limit: eleven digits are refused, ten are saved.
    QTest::newRow("eleven digits") << "12345678901" << "张三" << wrong;
    QTest::newRow("ten digits") << "1234567890" << "张三" << "";
    QTest::newRow("plain") << "12.50" << "张三" << "";
}

// Runs one input through save() and checks both outcomes: an accepted one writes a book row, a
// refused one shows a single error box and leaves both tables empty.
void CashBookTest::amountAndPayerChecks()
{
    QFETCH(QString, amount);
    QFETCH(QString, payer);
    QFETCH(QString, message);
    testing::TestShop shop;
    auto& db = shop.db();
    reports::Tchichu window;
    typeEntry(window, 0, amount, payer, QStringLiteral("李四"), QStringLiteral("房租"));
    // save() must return true exactly when no message is expected, so this line covers the
    // accepted and the refused cases together.
    QCOMPARE(window.save(), message.isEmpty());
    if (message.isEmpty()) {
        QCOMPARE(testing::rowsIn(db, QStringLiteral("日常支出记录")), 1);
        return;
    }
    QCOMPARE(shop.prompts().shown.size(), 1);
    QCOMPARE(shop.prompts().shown[0].text, message);
    QCOMPARE(shop.prompts().shown[0].icon, seams::Icon::Error);
    QCOMPARE(testing::rowsIn(db, QStringLiteral("日常支出记录")), 0);
    QCOMPARE(testing::rowsIn(db, QStringLiteral("收款记录")), 0);
    // What was typed stays for correction (trimmed).
    QCOMPARE(window.Edit1->text(), amount.trimmed());
    QCOMPARE(window.ComboBox1->currentText(), QStringLiteral("房租"));
}

// Shows that the book row and the ledger row stand or fall together when the ledger cannot be
// written.
void CashBookTest::failedLedgerInsertWritesNothing()
{
    testing::TestShop shop;
    auto& db = shop.db();
    // RAISE(ABORT) undoes just the failing statement and leaves the transaction open. A book row
    // inserted before it would therefore survive unless save() rolls the transaction back.
    db.exec(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON 收款记录 BEGIN SELECT RAISE(ABORT, '磁盘已满'); END"));
    reports::Tchichu window;
    typeEntry(window, 1, QStringLiteral("30"), QStringLiteral("张三"), QString(), QStringLiteral("房租"));
    QVERIFY(!window.save());
    QCOMPARE(testing::rowsIn(db, QStringLiteral("日常支出记录")), 0);
    QCOMPARE(testing::rowsIn(db, QStringLiteral("收款记录")), 0);
    QVERIFY(shop.prompts().shown.last().text.contains(QStringLiteral("磁盘已满")));
    // The fields are emptied after a successful save, not after a failed one, so the user can try
    // again without retyping.
    QCOMPARE(window.Edit1->text(), QStringLiteral("30"));
    QCOMPARE(window.ComboBox2->currentText(), QStringLiteral("张三"));
}

// Follows the entry window through a change of kind and through the pick lists, which are filled
// from entries saved earlier.
void CashBookTest::kindSwitchAndPickLists()
{
    testing::TestShop shop;
    reports::Tchichu window;
    QCOMPARE(window.Label1->text(), QStringLiteral("支出金额"));
    QCOMPARE(window.Label2->text(), QStringLiteral("提款人"));
    QCOMPARE(window.Label4->text(), QStringLiteral("支出说明"));
    // Both entries share the description 水电 but have different payers, so the lists can show
    // repeats being merged as well as values being sorted.
    typeEntry(window, 1, QStringLiteral("3"), QStringLiteral("王五"), QString(), QStringLiteral("水电"));
    QVERIFY(window.save());
    typeEntry(window, 1, QStringLiteral("4"), QStringLiteral("张三"), QString(), QStringLiteral("水电"));
    QVERIFY(window.save());

    // Switching the kind changes the captions and empties what was typed.
    window.Edit1->setText(QStringLiteral("9"));
    window.ComboBox2->setEditText(QStringLiteral("赵六"));
    window.kindButtons->button(0)->click();
    QCOMPARE(window.Label1->text(), QStringLiteral("收入金额"));
    QCOMPARE(window.Label2->text(), QStringLiteral("交款人"));
    QCOMPARE(window.Label3->text(), QStringLiteral("经手人"));
    QCOMPARE(window.Label4->text(), QStringLiteral("收入说明"));
    QVERIFY(window.Edit1->text().isEmpty());
    QVERIFY(window.ComboBox2->currentText().isEmpty());

    // Opening a list reads the values saved so far, once each, sorted; the typed text stays.
    window.ComboBox2->setEditText(QStringLiteral("王"));
    window.ComboBox2->showPopup();
    window.ComboBox2->hidePopup();
    QStringList payers;
    for (int i = 0; i < window.ComboBox2->count(); ++i)
        payers << window.ComboBox2->itemText(i);
    // 张 is U+5F20 and 王 is U+738B, so 张三 comes first. Sorting by pinyin would turn the two around.
    QCOMPARE(payers, (QStringList{QStringLiteral("张三"), QStringLiteral("王五")}));  // code-point order
    QCOMPARE(window.ComboBox2->currentText(), QStringLiteral("王"));
    QCOMPARE(reports::cashBookValues(shop.db(), reports::CashBookColumn::Description), QStringList{QStringLiteral("水电")});

    // A new window opens on 支出 again.
    reports::Tchichu again;
    QCOMPARE(again.kindIndex(), 1);
}

void CashBookTest::enterInDescriptionSaves()
{
    testing::TestShop shop;
    reports::Tchichu window;
    typeEntry(window, 0, QStringLiteral("7"), QStringLiteral("张三"), QString(), QStringLiteral("x"));
    // The test makes no call to save() here, so the row counted below can come only from the
    // window's own handling of the Return key.
    QTest::keyClick(window.ComboBox1, Qt::Key_Return);
    QCOMPARE(testing::rowsIn(shop.db(), QStringLiteral("日常支出记录")), 1);
}

// Expected counts and sums refer to the seven rows of fillBook. The text 查询全部 in a box switches
// that filter off.
void CashBookTest::reportFilters_data()
{
    QTest::addColumn<bool>("allDates");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("kind");  // 0 全部, 1 收入, 2 支出
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("payer");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("total");
    const QDate d1(2026, 12, 1);
    const QDate d2(2026, 12, 2);
    const QDate d3(2026, 12, 3);
    const QString all = QStringLiteral("查询全部");
    // The days are given the wrong way round on purpose: with all dates ticked they must have no
    // effect.
    QTest::newRow("everything") << true << d3 << d1 << 0 << all << all << 7 << "65";
    // 100 + 10.1 + 20.2 + 0 = 130.3. The row of exactly 0 counts as income here and as expense in
    // the next case, so the two counts add up to 8 although the book has 7 rows.
    QTest::newRow("income keeps 0") << true << d1 << d1 << 1 << all << all << 4 << "130.3";
    QTest::newRow("expense keeps 0") << true << d1 << d1 << 2 << all << all << 4 << "-65.3";
    QTest::newRow("one day") << false << d2 << d2 << 0 << all << all << 2 << "30.3";
    // A reversed period is not swapped round; it gives an empty list with a total of 0.
    QTest::newRow("start after end") << false << d3 << d1 << 0 << all << all << 0 << "0";
    // Adding these three as doubles can leave a tiny remainder, which would show up in the footer
    // in place of 0 if the sum were not rounded.
    QTest::newRow("sums to fen") << true << d1 << d1 << 0 << "杂项" << all << 3 << "0";  // 10.1 + 20.2 − 30.3
    // The blanks are trimmed before matching; 李四 has −30, −30.3 and −5, together −65.3.
    QTest::newRow("payer typed with blanks") << true << d1 << d1 << 0 << all << " 李四 " << 3 << "-65.3";
    // The filters combine: 张三 has income of 100 on the first day and 10.1 on the second, together
    // 110.1.
    QTest::newRow("payer and kind and days") << false << d1 << d2 << 1 << all << "张三" << 2 << "110.1";
    // An emptied box is not the same as 查询全部: it matches rows whose description is empty, here the
    // one of −5.
    QTest::newRow("emptied box") << true << d1 << d1 << 0 << "" << all << 1 << "-5";
    QTest::newRow("letter case ignored") << true << d1 << d1 << 0 << "MISC" << all << 1 << "0";
    QTest::newRow("not in the list") << true << d1 << d1 << 0 << "工资" << all << 0 << "0";
}

// Sets the filters, lists once with BitBtn1 and checks the rows, the footers and the order.
void CashBookTest::reportFilters()
{
    QFETCH(bool, allDates);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, kind);
    QFETCH(QString, description);
    QFETCH(QString, payer);
    QFETCH(int, rows);
    QFETCH(QString, total);
    testing::TestShop shop;
    fillBook(shop.db());
    reports::Tzhichubaobiao window;
    window.CheckBox1->setChecked(allDates);
    window.DateTimePicker1->setDate(from);
    window.DateTimePicker2->setDate(to);
    window.kindButtons->button(kind)->setChecked(true);
    window.ComboBox1->setEditText(description);
    window.ComboBox2->setEditText(payer);
    window.BitBtn1->click();
    QCOMPARE(window.DBGridEh2->rowCount(), rows);
    QCOMPARE(window.DBGridEh2->footerText(QStringLiteral("支出金额")), total);
    // The footer carries two figures with their captions: the sum stands under the amount with 总金额
    // under the time, and the row count stands under the description with 合计笔数 under the handler.
    QCOMPARE(window.DBGridEh2->footerText(QStringLiteral("支出说明")), QString::number(rows));
    QCOMPARE(window.DBGridEh2->footerText(QStringLiteral("时间")), QStringLiteral("总金额"));
    QCOMPARE(window.DBGridEh2->footerText(QStringLiteral("经手人")), QStringLiteral("合计笔数"));
    QCOMPARE(window.ComboBox2->currentText(), payer.trimmed());
    // Ordered by payer, then day.
    for (int i = 1; i < rows; ++i) {
        // Payer and day are joined and compared as text. That works because the payers in fillBook
        // have two characters each and the days are zero-padded, so text order is also date order.
        const QString a = window.DBGridEh2->textAt(i - 1, QStringLiteral("提款人")) + window.DBGridEh2->textAt(i - 1, QStringLiteral("日期"));
        const QString b = window.DBGridEh2->textAt(i, QStringLiteral("提款人")) + window.DBGridEh2->textAt(i, QStringLiteral("日期"));
        QVERIFY(a <= b);
    }
}

// Checks that the period boxes, Edit1 and Edit2, describe the rows now in the grid and not the
// current state of the filters.
void CashBookTest::printedPeriodFollowsTheList()
{
    testing::TestShop shop;
    shop.setSetting(QStringLiteral("店铺名称"), QStringLiteral("洁净洗衣"));
    fillBook(shop.db());
    reports::Tzhichubaobiao window;
    QCOMPARE(window.Edit9->text(), QStringLiteral("洁净洗衣收入/支出报表"));
    QCOMPARE(window.ComboBox2->itemText(0), QStringLiteral("查询全部"));
    // 查询全部 plus the three different payers of fillBook.
    QCOMPARE(window.ComboBox2->count(), 4);
    QVERIFY(window.CheckBox1->isChecked());
    // The date boxes start on the clock's day, yet the list opened with the window already holds
    // the earlier rows, because all dates are ticked.
    QCOMPARE(window.DateTimePicker1->date(), QDate(2026, 12, 16));
    QCOMPARE(window.DBGridEh2->rowCount(), 7);
    QCOMPARE(window.Edit1->text(), QStringLiteral("全部日期"));

    // Ticked: the list is not limited, and the header says so.
    window.DateTimePicker1->setDate(QDate(2026, 12, 1));
    window.BitBtn1->click();
    QCOMPARE(window.Edit1->text(), QStringLiteral("全部日期"));
    QCOMPARE(window.Edit2->text(), QStringLiteral("全部日期"));
    window.CheckBox1->setChecked(false);
    window.BitBtn1->click();
    // The header writes the day without padding, 2026-12-1, unlike the 2026-12-01 stored in the
    // table.
    QCOMPARE(window.Edit1->text(), QStringLiteral("2026-12-1"));
    QCOMPARE(window.Edit2->text(), QStringLiteral("2026-12-16"));
    QCOMPARE(window.DBGridEh2->rowCount(), 7);
    // BitBtn3 lists the whole book without touching the filters. The header must therefore go back
    // to 全部日期 even though the box stays unticked.
    window.BitBtn3->click();
    QCOMPARE(window.Edit1->text(), QStringLiteral("全部日期"));
    QVERIFY(!window.CheckBox1->isChecked());  // the filters keep their values

    shop.setSetting(QStringLiteral("店铺名称"), QString());
    reports::Tzhichubaobiao plain;
    QCOMPARE(plain.Edit9->text(), QStringLiteral("收入/支出报表"));
}

// Deletes one expense and one income as administrator. The ledger must receive the opposite
// amount, so that an entry and its deletion cancel out there.
void CashBookTest::deletionWritesCompensatingRow()
{
    common::setCurrentOperator(QStringLiteral("0001"), QStringLiteral("x"));
    testing::TestShop shop;
    auto& db = shop.db();
    // Two identical entries but for their time: only the chosen one goes.
    addBookRow(db, "2026-12-01", -30, "李四", "水电");
    addBookRow(db, "2026-12-01", -30, "李四", "水电");
    // The table is new, so rowids run 1, 2, 3 in the order of insertion and 2 is the second of the
    // twins. With equal times the test could not tell which of them went.
    db.exec(QStringLiteral("UPDATE 日常支出记录 SET 时间 = '10:00:00' WHERE rowid = 2"));
    addBookRow(db, "2026-12-01", 100, "张三", "房租");
    reports::Tzhichubaobiao window;
    // 100 − 30 − 30 = 40.
    QCOMPARE(window.DBGridEh2->footerText(QStringLiteral("支出金额")), QStringLiteral("40"));
    // By payer in code-point order: 张三, then the two of 李四.
    window.DBGridEh2->setCurrentRow(2);
    QCOMPARE(window.DBGridEh2->textAt(2, QStringLiteral("时间")), QStringLiteral("10:00:00"));
    QVERIFY(window.deleteSelected());

    // Three questions and the closing message. No answers are queued, so the recorder's default
    // lets the deletion through.
    QCOMPARE(shop.prompts().shown.size(), 4);
    QCOMPARE(shop.prompts().shown[0].text, QStringLiteral("确实删除日常收入支出历史记录？该操作不可恢复！"));
    QCOMPARE(shop.prompts().shown[2].text, QStringLiteral("第三次核对：确实删除日常收入支出历史记录？该操作不可恢复！"));
    QCOMPARE(shop.prompts().shown[3].text, QStringLiteral("日常收入支出历史记录删除完毕！"));
    const platform::Row ledger = db.selectOne(QStringLiteral("SELECT * FROM 收款记录"));
    QCOMPARE(testing::rowsIn(db, QStringLiteral("收款记录")), 1);
    // The removed expense was −30, so the compensating row is +30.
    QCOMPARE(ledger.number(QStringLiteral("金额")), 30.0);
    QCOMPARE(ledger.text(QStringLiteral("类别")), QStringLiteral("收入/支出记录删除"));
    QCOMPARE(ledger.text(QStringLiteral("经手人")), QStringLiteral("0001"));
    QCOMPARE(ledger.text(QStringLiteral("日期")), QStringLiteral("2026-12-16"));  // the day of the deletion
    // group_concat joins the times of the rows left for 李四; a single 9:00:00 shows that the twin
    // of 10:00:00 went and the other stayed.
    QCOMPARE(one(db, QStringLiteral("SELECT group_concat(时间) FROM 日常支出记录 WHERE 提款人 = '李四'")).toString(),
             QStringLiteral("9:00:00"));
    QCOMPARE(window.DBGridEh2->rowCount(), 2);
    // 100 − 30 = 70, read from the grid after the deletion has refreshed it.
    QCOMPARE(window.DBGridEh2->footerText(QStringLiteral("支出金额")), QStringLiteral("70"));

    // An income of 100 is taken back with −100; Cancel at the third question keeps everything.
    window.DBGridEh2->setCurrentRow(0);
    // The three answers are used up by the first call. The second call falls back on the default
    // again and goes through.
    shop.prompts().answers << seams::Answer::Ok << seams::Answer::Ok << seams::Answer::Cancel;
    QVERIFY(!window.deleteSelected());
    QCOMPARE(testing::rowsIn(db, QStringLiteral("收款记录")), 1);
    QVERIFY(window.deleteSelected());
    // This is the second ledger row, after the +30 from the first deletion; the cancelled attempt
    // in between added none.
    QCOMPARE(one(db, QStringLiteral("SELECT 金额 FROM 收款记录 WHERE rowid = 2")).toDouble(), -100.0);
    QCOMPARE(testing::rowsIn(db, QStringLiteral("日常支出记录")), 1);
}

// Makes the deletion fail halfway and checks that the ledger row written just before it is taken
// back.
void CashBookTest::failedDeletionChangesNothing()
{
    common::setCurrentOperator(QStringLiteral("0001"), QStringLiteral("x"));
    testing::TestShop shop;
    auto& db = shop.db();
    addBookRow(db, "2026-12-01", -30, "李四", "水电");
    // The compensating row goes in, then the book row's deletion fails.
    db.exec(QStringLiteral("CREATE TRIGGER boom BEFORE DELETE ON 日常支出记录 BEGIN SELECT RAISE(ABORT, '磁盘已满'); END"));
    reports::Tzhichubaobiao window;
    window.DBGridEh2->setCurrentRow(0);
    QVERIFY(!window.deleteSelected());
    QVERIFY(shop.prompts().shown.last().text.contains(QStringLiteral("磁盘已满")));
    // ABORT by itself would keep the compensating row, since that was a separate statement. Zero
    // rows here show that the whole transaction was rolled back.
    QCOMPARE(testing::rowsIn(db, QStringLiteral("收款记录")), 0);
    QCOMPARE(testing::rowsIn(db, QStringLiteral("日常支出记录")), 1);
    QCOMPARE(window.DBGridEh2->rowCount(), 1);

    // A row already gone writes nothing.
    db.exec(QStringLiteral("DROP TRIGGER boom"));
    // Called directly with an id that does not exist, as when the row has gone since it was
    // listed. Writing the compensating row regardless would put an amount into the ledger with no
    // entry behind it.
    QVERIFY(!reports::DeleteCashBookEntry(db, 99, members::LedgerStamp::now()));
    QCOMPARE(testing::rowsIn(db, QStringLiteral("收款记录")), 0);
}

// Runs as operator 0002, set by init, and then as administrator with nothing to select.
void CashBookTest::deletionRefusedToOperator()
{
    testing::TestShop shop;
    auto& db = shop.db();
    addBookRow(db, "2026-12-01", -30, "李四", "水电");
    reports::Tzhichubaobiao window;
    window.DBGridEh2->setCurrentRow(0);
    QVERIFY(!window.deleteSelected());
    // The refusal is the sole prompt, so the right is checked before the first of the three
    // questions.
    QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("对不起，只有系统管理员有删除的权限！")});
    QCOMPARE(shop.prompts().shown[0].icon, seams::Icon::Error);
    QCOMPARE(testing::rowsIn(db, QStringLiteral("收款记录")), 0);
    QCOMPARE(testing::rowsIn(db, QStringLiteral("日常支出记录")), 1);

    // The administrator with an empty list is told, and nothing is written.
    common::setCurrentOperator(QStringLiteral("0001"), QStringLiteral("x"));
    // The row is removed behind the window's back, so the grid still shows it until BitBtn3 reads
    // the book again.
    db.exec(QStringLiteral("DELETE FROM 日常支出记录"));
    window.BitBtn3->click();
    // Drops the earlier refusal, so that the count below covers the next call alone.
    shop.prompts().clear();
    QVERIFY(!window.deleteSelected());
    QCOMPARE(shop.prompts().shown.size(), 1);
    QCOMPARE(testing::rowsIn(db, QStringLiteral("收款记录")), 0);
}

// Follows a report from the filtered and sorted grid to the captured A4Report, and from there to
// the text of a real PDF.
void CashBookTest::printedReportReadsBack()
{
    testing::TestShop shop;
    shop.setSetting(QStringLiteral("店铺名称"), QStringLiteral("洁净洗衣"));
    fillBook(shop.db());
    QList<platform::A4Report> shown;
    // Takes the place of the preview window: the report is copied into the list and the print call
    // returns without waiting for a user.
    platform::setA4Previewer([&shown](const platform::A4Report& r, QWidget*) { shown << r; });
    reports::Tzhichubaobiao window;
    window.ComboBox1->setEditText(QStringLiteral("杂项"));
    window.BitBtn1->click();
    // A click on a title sorts the rows; the report follows the grid.
    window.DBGridEh2->sortByColumn(2, false);
    window.BitBtn5->click();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].tables.size(), 1);
    const platform::A4Table& book = shown[0].tables[0];
    QCOMPARE(book.rows.size(), 3);
    QCOMPARE(book.rows[0][3], QStringLiteral("-30.3"));
    QCOMPARE(book.footer[3], QStringLiteral("0"));

    const QString pdf = shop.path(QStringLiteral("report.pdf"));
    QString error;
    QVERIFY2(testing::writeA4ReportPdf(shown[0], pdf, &error), qPrintable(error));
    const QString text = testing::pdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("洁净洗衣收入/支出报表")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("开始日期：全部日期")));
    QVERIFY(text.contains(QStringLiteral("结束日期：全部日期")));
    for (const char* title : {"序号", "日期", "时间", "收入/支出金额", "提款人/交款人", "经手人", "支出/收入说明"})
        QVERIFY2(text.contains(QString::fromUtf8(title)), title);
    const QStringList pages = testing::pdfPagesCompact(pdf);
    QCOMPARE(pages.size(), 1);
    // Numbered in the grid's order, the net sum rounded to fen.
    QVERIFY(pages[0].contains(QStringLiteral("12026-12-039:00:00-30.3李四王杂项22026-12-029:00:0010.1张三")));
    QVERIFY(pages[0].contains(QStringLiteral("合计：0")));
    // The time of printing from the clock and the page count on the page's foot.
    QVERIFY2(pages[0].endsWith(testing::a4PageFoot(QStringLiteral("打印日期：2026-12-16 9:05:03"), 1, 1)),
             qPrintable(pages[0].right(60)));
}

// Prints sixty rows to check what is repeated on a second page and what is not, then looks at the
// file name offered for saving.
void CashBookTest::longReportBreaksOverPages()
{
    testing::TestShop shop;
    auto& db = shop.db();
    // Odd rows are +1.01 and even rows −0.5. The payer's number is padded to three digits because
    // the list is ordered by payer as text; without padding, 10 would come before 2. One
    // transaction spares a commit per row.
    db.runInTransaction([&] {
        for (int i = 1; i <= 60; ++i)
            addBookRow(db, "2026-12-01", i % 2 ? 1.01 : -0.5, QStringLiteral("付款人%1").arg(i, 3, 10, QLatin1Char('0')),
                       QStringLiteral("说明%1").arg(i));
    });
    shop.setSetting(QStringLiteral("店铺名称"), QStringLiteral("洁净洗衣"));
    // Set before the window is built, to a two-digit hour, so the foot must show the time of this
    // clock and not the shop's usual 9:05:03.
    shop.clock().current = QDateTime(QDate(2026, 12, 16), QTime(18, 30, 5));
    QList<platform::A4Report> shown;
    platform::setA4Previewer([&shown](const platform::A4Report& r, QWidget*) { shown << r; });
    reports::Tzhichubaobiao window;
    // The end date is left at the clock's day, which is why the period below runs to 2026-12-16.
    window.CheckBox1->setChecked(false);
    window.DateTimePicker1->setDate(QDate(2026, 12, 1));
    window.BitBtn1->click();
    window.printReport();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].tables[0].rows.size(), 60);

    const QString pdf = shop.path(QStringLiteral("long.pdf"));
    QVERIFY(testing::writeA4ReportPdf(shown[0], pdf));
    const QStringList pages = testing::pdfPagesCompact(pdf);
    QCOMPARE(pages.size(), 2);
    const QString period = QStringLiteral("开始日期：2026-12-1结束日期：2026-12-16");
    const QString heads = QStringLiteral("序号日期时间收入/支出金额提款人/交款人经手人支出/收入说明");
    // The title on the first page; the period and the column heads on top of
    // every page; the time of printing and "N of 2" on the foot of every page.
    QVERIFY2(pages[0].startsWith(QStringLiteral("洁净洗衣收入/支出报表") + period + heads + QStringLiteral("12026-12-019:00:001.01付款人001")),
             qPrintable(pages[0].left(120)));
    QVERIFY2(pages[1].startsWith(period + heads), qPrintable(pages[1].left(120)));
    QVERIFY(!pages[1].contains(QStringLiteral("收入/支出报表")));
    for (int i = 0; i < pages.size(); ++i)
        QVERIFY2(pages[i].endsWith(testing::a4PageFoot(QStringLiteral("打印日期：2026-12-16 18:30:05"), i + 1, 2)),
                 qPrintable(pages[i].right(60)));
    // Row 60 is the last one: its number, day, time, −0.5, payer 060, handler 王 and description 60
    // run together in the compact text.
    QVERIFY2(pages.last().contains(QStringLiteral("602026-12-019:00:00-0.5付款人060王说明60")), qPrintable(pages.last()));
    QVERIFY(pages.last().contains(QStringLiteral("合计：15.3")));  // 30 × 1.01 − 30 × 0.5

    // A save from the preview is offered the title and the listed days.
    QString name;
    // This hook receives a PreviewSource, which carries the suggested file name that a bare
    // A4Report passed to the other previewer does not show here.
    platform::setA4SourcePreviewer([&name](platform::PreviewSource source, QWidget*) { name = source.fileName; });
    window.printReport();
    platform::setA4SourcePreviewer({});
    // The file name uses padded days, 2026-12-01, while the printed period shows 2026-12-1.
    QCOMPARE(name, QStringLiteral("洁净洗衣收入/支出报表_2026-12-01至2026-12-16"));
}

// The previewer stands in for a printer that fails. printReport() has to catch the exception and
// put its text into the prompt, or it would escape into the caller.
void CashBookTest::failedPrintSaysWhy()
{
    testing::TestShop shop;
    platform::setA4Previewer([](const platform::A4Report&, QWidget*) { throw std::runtime_error("没有可用的打印机"); });
    reports::Tzhichubaobiao window;
    window.printReport();
    QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("打印失败：没有可用的打印机")});
}

// Exports through the button and reads the file back from disk, so encoding, line ends and columns
// are tested together.
void CashBookTest::exportReadsBack()
{
    testing::TestShop shop;
    fillBook(shop.db());
    reports::Tzhichubaobiao window;
    // The queued answer is a path without extension plus filter 2. The file opened below is
    // book.csv, so the chosen filter supplies the extension.
    shop.files().choices.enqueue({shop.path(QStringLiteral("book")), 2});
    window.BitBtn4->click();
    QCOMPARE(shop.files().askedDefaults, QStringList{QStringLiteral("日常收入支出报表")});
    QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("导出数据成功！")});
    QFile file(shop.path(QStringLiteral("book.csv")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The byte order mark U+FEFF is removed first, as it would otherwise stick to the first
    // heading. Lines end in CRLF, and skipping empty parts drops the piece after the last one.
    const QStringList lines = QString::fromUtf8(file.readAll()).remove(QChar(0xFEFF)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // One line of headings and the seven rows. Neither the footer nor the running number of the
    // printed report is exported.
    QCOMPARE(lines.size(), 8);
    QCOMPARE(lines[0], QStringLiteral("日期,时间,收入/支出金额,提款人/交款人,经手人,支出/收入说明"));
    QVERIFY2(lines.contains(QStringLiteral("2026-12-03,9:00:00,-30.3,李四,王,杂项")), qPrintable(lines.join('\n')));
}

void CashBookTest::windowsLookRight()
{
    // Both windows in the counter's look: every caption whole, every column
    // of the book in sight with its whole title, something drawn.
    testing::CounterLook look;
    testing::TestShop shop;
    fillBook(shop.db());
    reports::Tchichu entry;
    reports::Tzhichubaobiao report;
    // The list type is spelled out because &entry and &report point to different classes, and a
    // plain braced list could not settle on one element type.
    for (QWidget* window : std::initializer_list<QWidget*>{&entry, &report}) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        testing::keepGrab(window, window->objectName());
        const QStringList cut = testing::cutCaptions(window);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
        QVERIFY(!testing::looksBlank(window->grab().toImage()));
    }
    QCOMPARE(entry.Label1->text(), QStringLiteral("支出金额"));
    // The view's model is counted only after waitForRead() reports success, so the count does not
    // depend on how far the read had got.
    QVERIFY(report.DBGridEh2->waitForRead());
    QCOMPARE(report.DBGridEh2->view()->model()->rowCount(), 7);
    const QStringList hidden = testing::hiddenColumns(report.DBGridEh2->view());
    QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(QStringLiteral(", "))));
}

// Invokes two menu items by name and identifies the window each one opens by its title.
void CashBookTest::menuItemsOpenTheWindows()
{
    testing::TestShop shop;
    app::TMAIN main;
    app::installMainCommands(main);
    for (const auto& [item, caption] : {std::pair{QStringLiteral("N33"), QStringLiteral("日常收支管理")},
                                        std::pair{QStringLiteral("N68"), QStringLiteral("日常收入/支出报表")}}) {
        QString shown;
        // The command opens a modal window and does not return until it is closed. The timer is
        // therefore set beforehand and fires inside the modal event loop, where it notes the title
        // and closes the window. If no modal window is up, the title stays empty and the
        // comparison fails.
        QTimer::singleShot(0, [&shown] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                shown = w->windowTitle();
                w->close();
            }
        });
        QVERIFY(main.InvokeMainCommand(item));
        QCOMPARE(shown, caption);
    }
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(CashBookTest)
#include "tst_cashbook.moc"
