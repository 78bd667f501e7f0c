// The two Excel imports: reading a worksheet as text, the member import and
// the price-list import, each read from workbooks made by a spreadsheet
// program, refused as a whole when a row is wrong, written in one transaction.

#include "common/gongzuobiaofrm.h"
#include "common/helpdocs.h"
#include "common/reportgrid.h"
#include "common/session.h"
#include "members/daorufrm.h"
#include "orders/catalogue/daoru1frm.h"
#include "orders/catalogue/meixieleixingfrm.h"
#include "platform/database/sheetimport.h"
#include "platform/files/paths.h"
#include "platform/files/xls.h"
#include "platform/helpers/numbers.h"
#include "shoprows.h"
#include "testshop.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// QFINDTESTDATA gives back an empty string when it finds no such file, so a missing workbook
// reaches the import as an empty path and fails there, not here.
QString data(const QString& name) { return QFINDTESTDATA(QStringLiteral("data/") + name); }

/// Fills the window's boxes and presses 开始导入.
bool importFile(common::SheetImportWindow& window, const QString& path, const QString& sheet = QStringLiteral("sheet1"))
{
    // The window is shown before the boxes are filled because showing the member window empties
    // the path box and puts sheet1 back, as windowBoxesAndLinks checks. Texts set earlier would be
    // lost.
    window.show();
    window.Edit2->setText(path);
    window.Edit1->setText(sheet);
    window.BitBtn1->click();
    // A new QDialog holds the result Rejected and click() returns only after its handlers have
    // run. A window that refuses the workbook and stays open therefore yields false here, without
    // any event loop.
    return window.result() == QDialog::Accepted;
}

// The card is bound as a parameter, so one with letters such as A1002 needs no quoting.
platform::Row memberRow(platform::Database& db, const QString& card)
{
    return db.selectOne(QStringLiteral("SELECT * FROM 会员信息 WHERE 会员卡号 = ?"), {card});
}

platform::Row priceRow(platform::Database& db, const QString& code)
{
    return db.selectOne(QStringLiteral("SELECT * FROM 服装类型 WHERE 编号 = ?"), {code});
}

}  // namespace

// The tests work at three levels: sheetNumberText and ImportSheet are called directly,
// checkMemberSheet gets a table built in memory, and the import windows are driven through
// importFile with their messages caught by the test shop. The _data slots supply the rows for the
// test of the same name.
class ImportsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before each test function and again for each data row, so no test depends
    // on the operator that an earlier one left behind.
    void init() { common::setCurrentOperator(QStringLiteral("0001"), QStringLiteral("x")); }

    // Reading a sheet.
    void numberCellsReadAsText_data();
    void numberCellsReadAsText();
    void sheetCellsTrimmedAndRowsNumbered();
    void sheetNameIgnoresLetterCase();
    void unreadableWorkbooksRefused_data();
    void unreadableWorkbooksRefused();

    // Member import.
    void membersImported();
    void memberSheetsRefused_data();
    void memberSheetsRefused();
    void memberAmountsChecked_data();
    void memberAmountsChecked();
    void emptySheetNameReadsSheet1();
    void failedMemberSaveWritesNothing();
    void tenThousandMembers();
    void windowBoxesAndLinks();

    // Price-list import.
    void priceListImported();
    void priceSheetsRefused_data();
    void priceSheetsRefused();
    void failedPriceSaveWritesNothing();
    void priceListButtonOpensImport();

    void sheetNameHelp();
};

void ImportsTest::numberCellsReadAsText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("card") << 1001.0 << "1001";
    // Eleven digits exceed a 32-bit integer, whose largest value is 2147483647, so the number must
    // not pass through int on its way to text.
    QTest::newRow("phone") << 13800000001.0 << "13800000001";
    // This value lies below 2^53 (9007199254740992), so a double holds it exactly and all sixteen
    // digits must come out, without rounding or an exponent.
    QTest::newRow("sixteen digits") << 1234567890123456.0 << "1234567890123456";
    QTest::newRow("negative") << -3.0 << "-3";
    QTest::newRow("zero") << 0.0 << "0";
    // A double keeps the sign of zero and plain formatting would print it as -0, so zero needs its
    // sign removed.
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("fraction") << 8.5 << "8.5";
    // In binary the sum is 0.30000000000000004. The text has to be rounded to fewer digits than a
    // double can show, or a plain price would grow a long tail.
    QTest::newRow("binary fraction") << 0.1 + 0.2 << "0.3";
    // 1e20 is above the largest 64-bit integer, about 9.22e18, so it can't be written by way of an
    // integer. The expected text is whatever formatNumber makes of it.
    QTest::newRow("huge") << 1e20 << platform::formatNumber(1e20);
}

void ImportsTest::numberCellsReadAsText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(platform::sheetNumberText(value), text);
}

void ImportsTest::sheetCellsTrimmedAndRowsNumbered()
{
    platform::SheetTable sheet;
    QString error;
    // The cells of a row come back in the order of this list, one for each title asked for, which
    // is why the expected rows below have five entries.
    const QStringList columns = {QStringLiteral("会员卡号"), QStringLiteral("会员姓名"), QStringLiteral("联系电话"),
                                 QStringLiteral("卡内金额"), QStringLiteral("密码")};
    // The sheet name is left empty on purpose: the reader then takes sheet1, as the next check
    // confirms.
    QVERIFY2(platform::ImportSheet(data(QStringLiteral("members.xls")), QString(), columns, &sheet, &error), qPrintable(error));
    QCOMPARE(sheet.sheetName, QStringLiteral("sheet1"));
    // The wholly empty row 6 is left out; the row without a card stays.
    QCOMPARE(sheet.rows.size(), 5);
    // Reading leaves amounts as they stand in the cell. 20.456 keeps its three decimals here and
    // becomes 20.46 only in the member import; empty cells stay empty and get no default yet.
    const QList<QStringList> expected = {
        {"1001", "张三", "13800000001", "100.5", "123456"},
        {"A1002", "李四", "13900000002", "", ""},
        {"1003", "王五", "13700000003", "20.456", "888"},
        {"", "没有卡号的人", "13600000004", "", ""},
        {"1004", "欧阳修", "15912345678", "50", ""},
    };
    // The numbers are those the operator sees in the worksheet. Titles fill row 1, so data starts
    // at 2, and the omitted row 6 leaves a gap: the fifth row read is number 7, not 6.
    const QList<int> numbers = {2, 3, 4, 5, 7};
    for (int i = 0; i < sheet.rows.size(); ++i) {
        QCOMPARE(sheet.rows[i].cells, expected[i]);
        QCOMPARE(sheet.rows[i].number, numbers[i]);
    }
    QCOMPARE(sheet.cell(sheet.rows[0], QStringLiteral("联系电话")), QStringLiteral("13800000001"));
}

void ImportsTest::sheetNameIgnoresLetterCase()
{
    platform::SheetTable sheet;
    QString error;
    const QStringList columns = {QStringLiteral("会员卡号")};
    // The search ignores letter case, but sheetName reports the spelling in the workbook, so
    // asking for sheet1 gives back Sheet1.
    QVERIFY2(platform::ImportSheet(data(QStringLiteral("members_Sheet1.xls")), QStringLiteral("sheet1"), columns, &sheet, &error),
             qPrintable(error));
    QCOMPARE(sheet.sheetName, QStringLiteral("Sheet1"));
    QCOMPARE(sheet.rows.size(), 2);
    // Blanks around the name are dropped as well. The same table object takes all three reads, so
    // this one and the next are judged on a table that already held rows.
    QVERIFY(platform::ImportSheet(data(QStringLiteral("members.xls")), QStringLiteral(" SHEET1 "), columns, &sheet, &error));
    QCOMPARE(sheet.sheetName, QStringLiteral("sheet1"));
    QVERIFY(platform::ImportSheet(data(QStringLiteral("members.xls")), QStringLiteral("重复"), columns, &sheet, &error));
    QCOMPARE(sheet.rows.size(), 6);
}

void ImportsTest::unreadableWorkbooksRefused_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("expected");
    // A path that doesn't exist has a message of its own that quotes the path. The files and the
    // folder in the next rows do exist and get the message about the format instead.
    QTest::newRow("missing file") << QStringLiteral("/nowhere/会员.xls") << "sheet1" << "找不到文件“/nowhere/会员.xls”";
    QTest::newRow("text renamed .xls") << data(QStringLiteral("not_a_workbook.xls")) << "sheet1"
                                       << "它不是EXCEL 97-2003格式（*.xls）的表格文件";
    QTest::newRow("empty file") << data(QStringLiteral("empty.xls")) << "sheet1" << "它不是EXCEL 97-2003格式（*.xls）的表格文件";
    // The folder is derived from a file in it, so it surely exists. That takes the case past the
    // check for a missing file and into the attempt to read the folder as a workbook.
    QTest::newRow("folder") << QFileInfo(data(QStringLiteral("empty.xls"))).path() << "sheet1"
                            << "它不是EXCEL 97-2003格式（*.xls）的表格文件";
    QTest::newRow("missing sheet") << data(QStringLiteral("members.xls")) << "会员" << "EXCEL文件中没有名为“会员”的工作表";
    // The bracket must be taken as part of the name: sheet1] is reported as missing and not read
    // as sheet1.
    QTest::newRow("bracket in name") << data(QStringLiteral("members.xls")) << "sheet1]" << "没有名为“sheet1]”的工作表";
    // The test asks for 会员卡号 and 折扣, and the message names only the second, so titles that are
    // present are left out of the list.
    QTest::newRow("missing title") << data(QStringLiteral("members.xls")) << "缺标题" << "工作表“缺标题”的第一行缺少这些列标题：折扣。";
}

void ImportsTest::unreadableWorkbooksRefused()
{
    QFETCH(QString, path);
    QFETCH(QString, sheet);
    QFETCH(QString, expected);
    platform::SheetTable table;
    QString error;
    QVERIFY(!platform::ImportSheet(path, sheet, {QStringLiteral("会员卡号"), QStringLiteral("折扣")}, &table, &error));
    // The data rows hold only the telling part of some messages, so the text is searched for it
    // and not compared as a whole.
    QVERIFY2(error.contains(expected), qPrintable(error));
}

void ImportsTest::membersImported()
{
    // The shop is declared before the window and so is destroyed after it. The window never
    // outlives the database and the prompt recorder it works with.
    testing::TestShop shop;
    members::Tdaoru window;
    QVERIFY(importFile(window, data(QStringLiteral("members.xls"))));
    // Comparing the whole list also proves that no other message appeared, such as a warning about
    // the row without a card.
    QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("从EXCEL批量导入会员档案成功!")});
    QCOMPARE(shop.prompts().shown.first().kind, QStringLiteral("selfclosing"));
    // The sheet yields five rows but four members: the row without a card number, number 5 in the
    // worksheet, is passed over and does not cause a refusal.
    QCOMPARE(testing::rowsIn(shop.db(), QStringLiteral("会员信息")), 4);

    const platform::Row zhang = memberRow(shop.db(), QStringLiteral("1001"));
    QCOMPARE(zhang.text(QStringLiteral("会员姓名")), QStringLiteral("张三"));
    QCOMPARE(zhang.text(QStringLiteral("联系电话")), QStringLiteral("13800000001"));
    QCOMPARE(zhang.text(QStringLiteral("身份证号")), QStringLiteral("110101199003071234"));
    QCOMPARE(zhang.text(QStringLiteral("会员类型")), QStringLiteral("金卡"));
    QCOMPARE(zhang.number(QStringLiteral("折扣")), 8.5);
    QCOMPARE(zhang.number(QStringLiteral("卡内金额")), 100.5);
    QCOMPARE(zhang.text(QStringLiteral("密码")), QStringLiteral("123456"));
    QCOMPARE(zhang.text(QStringLiteral("起用日期")), QStringLiteral("2026-12-16"));
    QCOMPARE(zhang.number(QStringLiteral("积分")), 0.0);
    // The sheet gives no introducer, and the field must be stored as NULL. An empty string would
    // fail this check.
    QVERIFY(zhang.value(QStringLiteral("介绍人")).isNull());

    // Empty discount and balance cells: 10 and 0.
    const platform::Row li = memberRow(shop.db(), QStringLiteral("A1002"));
    QCOMPARE(li.number(QStringLiteral("折扣")), 10.0);
    QCOMPARE(li.number(QStringLiteral("卡内金额")), 0.0);

    // Trimmed once, balance in fen.
    const platform::Row wang = memberRow(shop.db(), QStringLiteral("1003"));
    QCOMPARE(wang.text(QStringLiteral("会员姓名")), QStringLiteral("王五"));
    QCOMPARE(wang.text(QStringLiteral("地址")), QStringLiteral("上海市"));
    QCOMPARE(wang.text(QStringLiteral("密码")), QStringLiteral("888"));
    // The cell holds 20.456, which is 2045.6 fen. Rounded to whole fen that is 2046, so 20.46 is
    // stored.
    QCOMPARE(wang.number(QStringLiteral("卡内金额")), 20.46);

    // No ledger rows for imported balances.
    QCOMPARE(testing::rowsIn(shop.db(), QStringLiteral("充值记录")), 0);
    QCOMPARE(testing::rowsIn(shop.db(), QStringLiteral("收款记录")), 0);
}

void ImportsTest::memberSheetsRefused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("sheet");
    // SQL run on the new shop before the import, to create the member or lost card that the sheet
    // collides with; empty means that nothing is run.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("title");
    // An empty text means that the wording is not compared. unreadableWorkbooksRefused already
    // checks the messages for those cases, so here only the title, the icon and the untouched
    // table count.
    QTest::addColumn<QString>("expected");
    const QString repeatTail = QStringLiteral("请把重复的删除，只保留一个，保证卡号没有重复，然后重新导入。");
    QTest::newRow("repeats") << "members.xls" << "重复" << ""
                             << "提示" << QStringLiteral("请您认真核对，表格中会员卡号重复的是：1001。2001。") + repeatTail;
    // Cards that differ only in blanks or letter case count as the same card, and the message
    // names a repeated card once, however often it occurs.
    QTest::newRow("repeats with blanks and case") << "members.xls" << "空格重复" << ""
                                                  << "提示"
                                                  << QStringLiteral("请您认真核对，表格中会员卡号重复的是：1005。1006。b7。") + repeatTail;
    // The member is stored as a1002 and the sheet has A1002, so this comparison ignores letter
    // case too. The message uses the sheet's spelling and row order: A1002 in row 3 comes before
    // 1003 in row 4, although 1003 was inserted first.
    QTest::newRow("already members")
        << "members.xls" << "sheet1" << "INSERT INTO 会员信息 (会员卡号, 会员姓名) VALUES ('1003', '老王'), ('a1002', '老李')"
        << "提示"
        << QStringLiteral("请您认真核对，表格中会员卡号在软件中已经存在的是：A1002。1003。"
                          "请把重复的删除，保证表格里的卡号跟软件原有的会员卡号没有重复，然后重新导入。");
    // Card 1004 belongs to no member here, yet it is refused because it stands as the old number
    // in the loss records. Checking the member table alone would let it through.
    QTest::newRow("lost card") << "members.xls" << "sheet1" << "INSERT INTO 挂失记录 (旧卡号, 新卡号) VALUES ('1004', '2004')"
                               << "提示"
                               << QStringLiteral("请您认真核对，表格中会员卡号已经挂失的是：1004。"
                                                 "挂失的卡号不能再使用，请把它们删除或者换成新的卡号，然后重新导入。");
    QTest::newRow("discounts 0, 50 and text")
        << "members.xls" << "折扣" << "" << "提示"
        << QStringLiteral("请您认真核对，表格中折扣不正确的会员卡号是：3001。3002。3004。折扣必须大于0或者小于等于10！");
    QTest::newRow("balance not a number")
        << "members.xls" << "金额" << "" << "提示"
        << QStringLiteral("请您认真核对，表格中卡内金额不正确的会员卡号是：5002。卡内金额只能填写数字，如：0、100、35.5，请改正后重新导入。");
    QTest::newRow("missing title") << "members.xls" << "缺标题" << ""
                                   << "提示"
                                   << QStringLiteral("工作表“缺标题”的第一行缺少这些列标题：折扣。\n请按照表格格式文件填写第一行的列标题后重新导入。");
    QTest::newRow("missing sheet") << "members.xls" << "会员" << "" << "提示" << QString();
    QTest::newRow("text renamed") << "not_a_workbook.xls" << "sheet1" << "" << "提示" << QString();
    QTest::newRow("empty file") << "empty.xls" << "sheet1" << "" << "提示" << QString();
    QTest::newRow("no path") << "" << "sheet1" << "" << "警告" << QStringLiteral("请正确选择相关EXCEL文件的路径！");
}

void ImportsTest::memberSheetsRefused()
{
    QFETCH(QString, file);
    QFETCH(QString, sheet);
    QFETCH(QString, setup);
    QFETCH(QString, title);
    QFETCH(QString, expected);
    testing::TestShop shop;
    if (!setup.isEmpty())
        shop.db().exec(setup);
    // Counted after the setup statement, so members inserted there belong to the starting number
    // and only rows added by the import would show as a difference.
    const int before = testing::rowsIn(shop.db(), QStringLiteral("会员信息"));
    members::Tdaoru window;
    // An empty file name becomes three blanks, which also tests that blanks don't pass as a path.
    // Sending it through data() would find the data folder itself.
    QVERIFY(!importFile(window, file.isEmpty() ? QStringLiteral("   ") : data(file), sheet));
    // Exactly one message must appear. The check also guards the next line, since first() needs a
    // list that isn't empty.
    QCOMPARE(shop.prompts().shown.size(), 1);
    const testing::Shown& box = shop.prompts().shown.first();
    QCOMPARE(box.title, title);
    QCOMPARE(box.icon, seams::Icon::Warning);
    if (!expected.isEmpty())
        QCOMPARE(box.text, expected);
    QCOMPARE(testing::rowsIn(shop.db(), QStringLiteral("会员信息")), before);
    // After a refusal the window stays open with its boxes, so the operator can correct the
    // workbook and press the button again.
    QVERIFY(window.isVisible());
}

void ImportsTest::memberAmountsChecked_data()
{
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("balance");
    QTest::addColumn<bool>("accepted");
    // Together these rows mark the limits: a discount must be above 0 and at most 10, while a
    // balance may be negative, as -5.5 shows.
    QTest::newRow("smallest discount") << "0.01" << "0" << true;
    QTest::newRow("discount 10") << "10" << "-5.5" << true;
    // The empty balance is no ground for refusal, because empty amounts take their defaults. The
    // discount alone decides this row.
    QTest::newRow("negative discount") << "-1" << "" << false;
    QTest::newRow("discount above 10") << "10.5" << "" << false;
    // The limit lies in the digits before the point: ten are accepted, with two decimals after
    // them, and eleven are refused.
    QTest::newRow("ten-digit balance") << "" << "9999999999.99" << true;
    QTest::newRow("eleven-digit balance") << "" << "12345678901" << false;
    // Qt's own number parsing would read 1E+3 as 1000, so the check has to look at how the text is
    // written and not just at whether it converts.
    QTest::newRow("exponent balance") << "" << "1E+3" << false;
    QTest::newRow("balance with sign text") << "" << "￥100" << false;
}

void ImportsTest::memberAmountsChecked()
{
    QFETCH(QString, discount);
    QFETCH(QString, balance);
    QFETCH(bool, accepted);
    testing::TestShop shop;
    platform::SheetTable sheet;
    sheet.columns = members::memberSheetColumns();
    // The row is built by hand, without a workbook. Its nine cells must follow the order of
    // memberSheetColumns, where the discount is the seventh and the balance the eighth; 2 is the
    // worksheet row of the first data.
    sheet.rows << platform::SheetRow{2, {"8001", "甲", "", "", "", "", discount, balance, ""}};
    const members::MemberSheetCheck check = members::checkMemberSheet(shop.db(), sheet);
    QCOMPARE(check.refusal.isEmpty(), accepted);
    // A refused sheet must hand back no members at all, so a caller can't save part of it by
    // mistake.
    QCOMPARE(check.members.size(), accepted ? 1 : 0);
}

void ImportsTest::emptySheetNameReadsSheet1()
{
    testing::TestShop shop;
    members::Tdaoru window;
    QVERIFY(importFile(window, data(QStringLiteral("members_Sheet1.xls")), QStringLiteral(" ")));
    // The blank name is replaced in the box as well, so the operator sees which sheet was read.
    // The workbook spells it Sheet1 and is still found.
    QCOMPARE(window.Edit1->text(), QStringLiteral("sheet1"));
    QCOMPARE(memberRow(shop.db(), QStringLiteral("6001")).text(QStringLiteral("会员姓名")), QStringLiteral("大写工作表"));
    QCOMPARE(testing::rowsIn(shop.db(), QStringLiteral("会员信息")), 2);
}

void ImportsTest::failedMemberSaveWritesNothing()
{
    testing::TestShop shop;
    // The trigger stops card 1004, which stands last in the sheet, after other cards. RAISE(ABORT)
    // undoes only the failing INSERT and leaves the transaction open, so rows saved before it
    // disappear only if the import itself rolls back.
    shop.db().exec(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON 会员信息 WHEN NEW.会员卡号 = '1004' "
                                  "BEGIN SELECT RAISE(ABORT, 'boom'); END"));
    members::Tdaoru window;
    QVERIFY(!importFile(window, data(QStringLiteral("members.xls"))));
    QCOMPARE(testing::rowsIn(shop.db(), QStringLiteral("会员信息")), 0);
    QVERIFY(!shop.prompts().sawText(QStringLiteral("从EXCEL批量导入会员档案成功!")));
    QVERIFY(shop.prompts().texts().join(QString()).contains(QStringLiteral("boom")));
    QVERIFY(window.isVisible());
    // A transaction left open would take in the next writes of the program, which would then be
    // lost or kept together with the failed import.
    QVERIFY(!shop.db().inTransaction());
}

void ImportsTest::tenThousandMembers()
{
    testing::TestShop shop;
    // Too large to keep with the sources: written here as the export writes workbooks.
    platform::ExportTable table;
    table.titles = members::memberSheetColumns();
    // The phone is computed as a double because it doesn't fit an int. For the last row i is 9999:
    // card 109999, phone 13900009999 and balance 9999 % 500 = 499, the values checked at the end.
    for (int i = 0; i < 10000; ++i)
        table.rows << QVariantList{100000 + i, QStringLiteral("会员%1").arg(i), QString(), 13900000000.0 + i,
                                   QStringLiteral("幸福路%1号").arg(i), QStringLiteral("金卡"), 9, i % 500, QString()};
    QByteArray bytes;
    QVERIFY(platform::xlsFile(table, &bytes));
    const QString path = shop.path(QStringLiteral("members_10000.xls"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    // Closing flushes what QFile still buffers, so the import that opens the same path next finds
    // the complete workbook.
    file.close();

    members::Tdaoru window;
    QVERIFY(importFile(window, path));
    QCOMPARE(testing::rowsIn(shop.db(), QStringLiteral("会员信息")), 10000);
    const platform::Row last = memberRow(shop.db(), QStringLiteral("109999"));
    QCOMPARE(last.text(QStringLiteral("联系电话")), QStringLiteral("13900009999"));
    QCOMPARE(last.text(QStringLiteral("地址")), QStringLiteral("幸福路9999号"));
    QCOMPARE(last.number(QStringLiteral("卡内金额")), 499.0);
}

void ImportsTest::windowBoxesAndLinks()
{
    testing::TestShop shop;
    members::Tdaoru window;
    QCOMPARE(window.windowTitle(), QStringLiteral("导入会员档案"));
    // These texts stand for leftovers of an earlier use. They are set before show() to prove that
    // showing the window resets both boxes.
    window.Edit2->setText(QStringLiteral("old.xls"));
    window.Edit1->setText(QStringLiteral("x"));
    window.show();
    QCOMPARE(window.Edit2->text(), QString());
    QCOMPARE(window.Edit1->text(), QStringLiteral("sheet1"));

    // One answer is queued for the file dialog. The first click uses it up, so the second finds
    // none and counts as cancelled.
    shop.files().choices.enqueue({QStringLiteral("/home/shop/会员.xls")});
    window.SpeedButton1->click();
    QCOMPARE(window.Edit2->text(), QStringLiteral("/home/shop/会员.xls"));
    QCOMPARE(shop.files().askedFilters.last(), QStringLiteral("Excel(*.xls)|*.xls"));
    window.SpeedButton1->click();  // cancelled: the path stays
    QCOMPARE(window.Edit2->text(), QStringLiteral("/home/shop/会员.xls"));

    // The signal is emitted directly, as QLabel does when a link is clicked, so the test needs no
    // mouse position. The order matters below: the help document is opened first, then the program
    // folder.
    emit window.Label3->linkActivated(QStringLiteral("#"));
    emit window.Label4->linkActivated(QStringLiteral("#"));
    QCOMPARE(shop.shell().opened,
             (QStringList{common::helpDocumentPath(common::kExcelFormatDocument), platform::programFolder()}));
    QVERIFY(QFileInfo::exists(platform::programPath(QStringLiteral("会员档案.xls"))));
    QVERIFY(QFileInfo::exists(platform::programPath(QStringLiteral("服务项目.xls"))));
}

void ImportsTest::priceListImported()
{
    testing::TestShop shop;
    // The shop starts with a price list of its own, code 3 among it, so the import is measured by
    // the increase and not by the total.
    const int before = testing::rowsIn(shop.db(), QStringLiteral("服装类型"));
    orders::Tdaoru1 window;
    QCOMPARE(window.windowTitle(), QStringLiteral("批量导入服务项目/物品名称/价格"));
    QVERIFY(importFile(window, data(QStringLiteral("prices.xls"))));
    QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("从EXCEL批量导入服务项目/物品名称/价格成功!")});
    QCOMPARE(testing::rowsIn(shop.db(), QStringLiteral("服装类型")), before + 4);

    const platform::Row coat = priceRow(shop.db(), QStringLiteral("101"));
    QCOMPARE(coat.text(QStringLiteral("服务项目")), QStringLiteral("皮具护理"));
    QCOMPARE(coat.text(QStringLiteral("服装类型")), QStringLiteral("皮衣"));
    QCOMPARE(coat.text(QStringLiteral("项目拼音")), QStringLiteral("PJHL"));
    QCOMPARE(coat.text(QStringLiteral("类型拼音")), QStringLiteral("PY"));
    QCOMPARE(coat.number(QStringLiteral("价格")), 120.0);
    QCOMPARE(coat.integer(QStringLiteral("享受折扣")), 1);

    // Empty price: 0; empty pinyin cells: proposed initials.
    const platform::Row bag = priceRow(shop.db(), QStringLiteral("A102"));
    QCOMPARE(bag.number(QStringLiteral("价格")), 0.0);
    QCOMPARE(bag.text(QStringLiteral("类型拼音")), QStringLiteral("PB"));
    QCOMPARE(bag.text(QStringLiteral("项目拼音")), QStringLiteral("PJHL"));

    // Trimmed cells; an existing service gets no second row.
    const platform::Row suit = priceRow(shop.db(), QStringLiteral("104"));
    QCOMPARE(suit.text(QStringLiteral("服务项目")), QStringLiteral("洗衣服务"));
    QCOMPARE(suit.text(QStringLiteral("服装类型")), QStringLiteral("西装"));
    QCOMPARE(suit.number(QStringLiteral("价格")), 45.0);
    QCOMPARE(priceRow(shop.db(), QStringLiteral("103")).number(QStringLiteral("价格")), 35.5);
    // Several items can name one service, so it has to be added once and not per item. A count of
    // 1 for both services proves it.
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT count(*) FROM 服务项目 WHERE 服务项目 = '皮具护理'")).toInt(), 1);
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT 项目拼音 FROM 服务项目 WHERE 服务项目 = '皮具护理'")).toString(),
             QStringLiteral("PJHL"));
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT count(*) FROM 服务项目 WHERE 服务项目 = '洗衣服务'")).toInt(), 1);

    // The row without a service is ignored although its code 3 exists.
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT count(*) FROM 服装类型 WHERE 编号 = '3'")).toInt(), 1);
    QCOMPARE(priceRow(shop.db(), QStringLiteral("3")).text(QStringLiteral("服装类型")), QStringLiteral("裤子"));
}

void ImportsTest::priceSheetsRefused_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("expected");
    QTest::newRow("code 5 twice") << "重复" << ""
                                  << QStringLiteral("请您认真核对，表格中快捷编号重复的是：5。"
                                                    "请把重复的删除，只保留一个，保证快捷编号没有重复，然后重新导入。");
    QTest::newRow("code 3 exists") << "已存在" << ""
                                   << QStringLiteral("请您认真核对，表格中快捷编号在软件中已经存在的是：3。"
                                                     "请把重复的删除，保证表格里的快捷编号跟软件原有的快捷编号没有重复，然后重新导入。");
    // The stored code a102 differs from the sheet's A102 only in case and still blocks the import.
    // The message quotes the sheet's spelling.
    QTest::newRow("code exists in other case")
        << "sheet1" << "INSERT INTO 服装类型 (编号, 服装类型, 服务项目) VALUES ('a102', '旧皮包', '皮具')"
        << QStringLiteral("请您认真核对，表格中快捷编号在软件中已经存在的是：A102。"
                          "请把重复的删除，保证表格里的快捷编号跟软件原有的快捷编号没有重复，然后重新导入。");
    // Wrong prices are reported by worksheet row and not by quick code. The titles fill row 1, so
    // 第2行 is the first item.
    QTest::newRow("prices not numbers")
        << "价格" << ""
        << QStringLiteral("请您认真核对，表格中价格不正确的是：第2行。第3行。价格只能是数字，如：1、23、34.8，不能有符号、汉字或字母！");
    QTest::newRow("no quick code") << "无编号" << ""
                                   << QStringLiteral("请您认真核对，表格中没有填写快捷编号的是：第3行。"
                                                     "每个物品名称都必须有一个快捷编号，请填写后重新导入。");
    QTest::newRow("missing title") << "缺标题" << ""
                                   << QStringLiteral("工作表“缺标题”的第一行缺少这些列标题：价格。\n请按照表格格式文件填写第一行的列标题后重新导入。");
}

void ImportsTest::priceSheetsRefused()
{
    QFETCH(QString, sheet);
    QFETCH(QString, setup);
    QFETCH(QString, expected);
    testing::TestShop shop;
    if (!setup.isEmpty())
        shop.db().exec(setup);
    // Both tables are counted because the import can write to both: items, and services that the
    // list doesn't have yet.
    const int items = testing::rowsIn(shop.db(), QStringLiteral("服装类型"));
    const int services = testing::rowsIn(shop.db(), QStringLiteral("服务项目"));
    orders::Tdaoru1 window;
    QVERIFY(!importFile(window, data(QStringLiteral("prices.xls")), sheet));
    QCOMPARE(shop.prompts().shown.size(), 1);
    QCOMPARE(shop.prompts().shown.first().title, QStringLiteral("提示"));
    QCOMPARE(shop.prompts().shown.first().icon, seams::Icon::Warning);
    QCOMPARE(shop.prompts().shown.first().text, expected);
    QCOMPARE(testing::rowsIn(shop.db(), QStringLiteral("服装类型")), items);
    QCOMPARE(testing::rowsIn(shop.db(), QStringLiteral("服务项目")), services);
    QVERIFY(window.isVisible());
}

void ImportsTest::failedPriceSaveWritesNothing()
{
    testing::TestShop shop;
    const int items = testing::rowsIn(shop.db(), QStringLiteral("服装类型"));
    const int services = testing::rowsIn(shop.db(), QStringLiteral("服务项目"));
    // The trigger stops one item in the middle of the import. Services are compared too, since one
    // added before the failing item must disappear with it; two separate transactions would leave
    // it behind.
    shop.db().exec(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON 服装类型 WHEN NEW.编号 = '103' "
                                  "BEGIN SELECT RAISE(ABORT, 'boom'); END"));
    orders::Tdaoru1 window;
    QVERIFY(!importFile(window, data(QStringLiteral("prices.xls"))));
    QCOMPARE(testing::rowsIn(shop.db(), QStringLiteral("服装类型")), items);
    QCOMPARE(testing::rowsIn(shop.db(), QStringLiteral("服务项目")), services);
    QVERIFY(shop.prompts().texts().join(QString()).contains(QStringLiteral("boom")));
    QVERIFY(window.isVisible());
}

void ImportsTest::priceListButtonOpensImport()
{
    testing::TestShop shop;
    orders::Tmeixieleixing list;
    list.show();
    QVERIFY(list.BitBtn4->isEnabled());
    const int before = list.DBGridEh1->rowCount();
    bool seen = false;
    // The click further down opens the import as a modal window and doesn't return until that
    // closes. The timer is therefore started first: it fires inside the modal event loop, fills
    // the window there and presses the button.
    QTimer::singleShot(0, qApp, [&] {
        auto* window = qobject_cast<orders::Tdaoru1*>(QApplication::activeModalWidget());
        if (!window)
            return;
        seen = true;
        QCOMPARE(window->Edit1->text(), QStringLiteral("sheet1"));
        window->Edit2->setText(data(QStringLiteral("prices.xls")));
        window->BitBtn1->click();
    });
    list.BitBtn4->click();
    // The flag stays false if no import window was active when the timer fired, so a button that
    // opens nothing fails here.
    QVERIFY(seen);
    // The list must show the new items as soon as the import closes, without being opened again.
    QCOMPARE(list.DBGridEh1->rowCount(), before + 4);
}

void ImportsTest::sheetNameHelp()
{
    testing::TestShop shop;
    common::Tgongzuobiao help;
    QCOMPARE(help.windowTitle(), QStringLiteral("什么是工作表名？"));
    QCOMPARE(help.Label1->text(), QStringLiteral("打开EXCEL表格文件，表格左下角显示的就是工作表名，如下图："));
    help.show();
    QCOMPARE(help.Image1->size(), QSize(330, 266));

    // 什么是工作表名？ in an import window shows it modally.
    members::Tdaoru window;
    window.show();
    QString shown;
    // The same arrangement as in priceListButtonOpensImport: the help window blocks the click, so
    // the timer notes its object name and closes it. If nothing modal opens, the name stays empty
    // and the comparison fails.
    QTimer::singleShot(0, qApp, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            shown = modal->objectName();
            modal->close();
        }
    });
    window.SpeedButton2->click();
    QCOMPARE(shown, QStringLiteral("gongzuobiao"));
}

// QTEST_MAIN creates the QApplication that the windows need. The .moc file is included after it
// because a Q_OBJECT class defined in a .cpp file has its generated code compiled with that file.
QTEST_MAIN(ImportsTest)
#include "tst_imports.moc"
