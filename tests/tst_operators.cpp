// Operators with their rights, the own-password change and the salespeople.

#include "admin/caozuorenyuanfrm.h"
#include "admin/operatorcommands.h"
#include "admin/operatorform.h"
#include "admin/operatorpasswords.h"
#include "admin/operators.h"
#include "admin/salespeople.h"
#include "admin/xinzengcaozuorenyuanfrm.h"
#include "admin/xiugaicaozuoyuanfrm.h"
#include "admin/xiugaimimafrm.h"
#include "admin/yewuyuanfrm.h"
#include "app/mainfrm.h"
#include "app/rights.h"
#include "common/session.h"
#include "testshop.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

using seams::Answer;

namespace {

/// Adds an operator through the new-operator window, ticking the given boxes.
void addThroughWindow(const QString& code, const QString& name, const QString& password, const QList<int>& boxes)
{
    // The password goes into both boxes, so a mismatch cannot stop the save. Clicking the button
    // also tests its wiring but returns no result: callers look at the database instead. The
    // success message stays recorded in the shop's prompts, which is why some tests clear them
    // afterwards.
    admin::Txinzengcaozuorenyuan window;
    window.form()->codeBox()->setText(code);
    window.form()->nameBox()->setText(name);
    window.form()->passwordBox()->setText(password);
    window.form()->repeatBox()->setText(password);
    for (int box : boxes)
        window.form()->rightBox(box)->setChecked(true);
    window.form()->saveButton()->click();
}

// The administrator is counted too, so a fresh shop gives 1.
int operatorCount() { return platform::db().scalar(QStringLiteral("SELECT count(*) FROM 操作员")).toInt(); }

// Reads the column directly, so tests see what was really written and not what a window shows.
QString storedPassword(const QString& code)
{
    return platform::db().scalar(QStringLiteral("SELECT 密码 FROM 操作员 WHERE 操作员 = ?"), {code}).toString();
}

/// Right columns 1 to 40 that are true in the stored row.
QSet<int> allTrueColumns(const QString& code)
{
    // The right columns are named by their numbers. Looking at all 40, including those without a
    // box, exposes a right that was stored in the wrong place.
    const platform::Row row = admin::operatorRow(code);
    QSet<int> out;
    for (int c = 1; c <= 40; ++c) {
        if (row.flag(QString::number(c)))
            out.insert(c);
    }
    return out;
}

}  // namespace

// Drives the operator and salesperson windows against a test shop and compares the outcome with
// the database and the recorded message boxes. Each test creates its TestShop before any window,
// so the shop is also destroyed after them. Message boxes do not wait for a user: they land in
// shop.prompts(), which replies from the queued answers.
class OperatorsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test and each data row. Several tests log in as another
    // operator, and that session outlives them, so without the reset the next test would start
    // with the wrong operator.
    void init() { common::setCurrentOperator(QStringLiteral("0001"), QString()); }

    void eachBoxStoresIntoItsColumn_data();
    void eachBoxStoresIntoItsColumn();
    void chosenRightsEnableExactlyTheirMenuItems();
    void newOperatorRefused_data();
    void newOperatorRefused();
    void newOperatorStoredTrimmedWithHashedPassword();
    void selectAllTwiceClearsEverything();
    void editKeepsPasswordWhenBoxesLeftEmpty();
    void editChangesPasswordAndRights();
    void editOfVanishedOperatorFails();
    void listLeavesOutAdministrator();
    void deletionNeedsAdministratorAndThreeConfirmations();
    void ownPasswordChange();
    void ownPasswordRefusals_data();
    void ownPasswordRefusals();
    void salespeopleUniqueAndTrimmed();
    void deletingSalespersonDeletesExactlyThatRow();
    void menuCommands();
};

// Box number and column number are mostly the same, but not always: box 8 stores into 27, box 27
// into 28 and box 28 into 29. There is no box 29 and nothing stores into column 8. The pairs are
// written out here, not taken from operatorRightBoxes(), so that a wrong mapping there is noticed.
void OperatorsTest::eachBoxStoresIntoItsColumn_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("caption");
    const QList<std::tuple<int, int, const char*>> table = {
        {1, 1, "基础信息设置"},          {2, 2, "操作人员及权限设置"},       {3, 3, "小票打印及店铺名称设置"},
        {4, 4, "数据备份"},              {5, 5, "欠款统一结账"},             {6, 6, "单个会员发送特殊短信"},
        {7, 7, "送工厂处理/返回"},       {8, 27, "牌号管理"},                {9, 9, "新增会员"},
        {10, 10, "会员档案管理"},        {11, 11, "会员充值"},               {12, 12, "会员卡挂失/换卡"},
        {13, 13, "会员积分兑换"},        {14, 14, "会员密码修改"},           {15, 15, "收件"},
        {16, 16, "付件(修改牌号)"},      {17, 17, "操作人员收款报表/结账单"}, {18, 18, "商品入库记录查询"},
        {19, 19, "会员充值历史记录"},    {20, 20, "会员卡刷卡记录"},         {21, 21, "顾客收/付件消费记录查询"},
        {22, 22, "顾客撤单历史记录"},    {23, 23, "日常收入/支出管理"},      {24, 24, "日常收入/支出报表"},
        {25, 25, "会员卡挂失/换卡历史记录"}, {26, 26, "业务一览"},           {27, 28, "业务员档案设置"},
        {28, 29, "业务员业绩汇总"},      {30, 30, "会员积分增减历史记录"},   {31, 31, "商品销售"},
        {32, 32, "商品库存管理"},        {33, 33, "商品销售记录查询"},       {34, 34, "会员类型设置"},
    };
    // A box added to or removed from the program's list fails here until this table follows.
    QCOMPARE(table.size(), admin::operatorRightBoxes().size());
    for (const auto& [box, column, caption] : table)
        QTest::addRow("box %d", box) << box << column << QString::fromUtf8(caption);
}

// Follows one right through the whole round trip: ticked in the new-operator window, stored, read
// as a right, shown in the list and loaded for editing. Comparing whole sets also catches extra
// rights. For box 8 each set must be exactly 27.
void OperatorsTest::eachBoxStoresIntoItsColumn()
{
    QFETCH(int, box);
    QFETCH(int, column);
    QFETCH(QString, caption);
    testing::TestShop shop;

    admin::Txinzengcaozuorenyuan window;
    // This window serves for the caption and object name alone; the operator is added through a
    // second one.
    QCOMPARE(window.form()->rightBox(box)->text(), caption);
    QCOMPARE(window.form()->rightBox(box)->objectName(), QStringLiteral("CheckBox%1").arg(box));

    addThroughWindow(QStringLiteral("0002"), QStringLiteral("小王"), QString(), {box});
    QCOMPARE(allTrueColumns(QStringLiteral("0002")), QSet<int>{column});
    QCOMPARE(common::operatorRights(QStringLiteral("0002")), QSet<int>{column});

    // The list shows it under the same box; the edit window reads it back there.
    admin::Tcaozuorenyuan list;
    // The new operator is already selected when the list opens, so its rights can be checked
    // without choosing a row.
    QCOMPARE(list.currentCode(), QStringLiteral("0002"));
    for (const admin::RightBox& b : admin::operatorRightBoxes())
        QCOMPARE(list.rightBox(b.box)->isChecked(), b.box == box);
    admin::Txiugaicaozuoyuan edit;
    // The code must be set before load(), which fetches the operator it names.
    edit.OperatorCode = QStringLiteral("0002");
    edit.load();
    QCOMPARE(edit.form()->checkedColumns(), QSet<int>{column});
}

// Takes rights from ticked boxes through the database to the main window, and checks both that
// granted items are enabled and that the others are not. Boxes with shifted columns are included
// because the menu goes by column: ticking box 8 must enable items asking for right 27, not 8.
void OperatorsTest::chosenRightsEnableExactlyTheirMenuItems()
{
    testing::TestShop shop;
    // Boxes 8, 27 and 28 store into 27, 28 and 29.
    const QList<int> boxes = {2, 7, 8, 15, 27, 28, 31};
    const QSet<int> columns = {2, 7, 27, 15, 28, 29, 31};
    addThroughWindow(QStringLiteral("0005"), QStringLiteral("收银员"), QStringLiteral("x"), boxes);
    QCOMPARE(common::operatorRights(QStringLiteral("0005")), columns);

    app::TMAIN main;
    for (const app::MenuItemDef& def : app::mainMenuItems()) {
        // Entries without a name cannot be addressed, so they are skipped. The rest get an empty
        // command, so that a missing command cannot be what decides whether an item is enabled.
        if (!def.name.isEmpty())
            main.setCommand(def.name, [] {});
    }
    app::applyOperatorRights(main, QStringLiteral("0005"));
    for (const app::MenuItemDef& def : app::mainMenuItems()) {
        // A hidden item (the factory switch off) is never enabled.
        if (def.name.isEmpty() || !main.menuItem(def.name)->isVisible())
            continue;
        // Right 0 marks an item that needs no right and stays enabled for everyone.
        const bool expected = def.right == 0 || columns.contains(def.right);
        QVERIFY2(main.menuItem(def.name)->isEnabled() == expected, qPrintable(def.name + QLatin1Char(' ') + def.caption));
    }
    for (const app::ToolButtonDef& def : app::toolBarButtons()) {
        if (def.right != 0)
            QCOMPARE(main.toolButton(def.name)->isEnabled(), columns.contains(def.right));
    }
}

void OperatorsTest::newOperatorRefused_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty code") << QString() << QString() << QString() << QStringLiteral("编号不能为空！");
    QTest::newRow("blank code") << QStringLiteral("   ") << QString() << QString() << QStringLiteral("编号不能为空！");
    // The administrator is there from the start, without being inserted by the test.
    QTest::newRow("administrator") << QStringLiteral("0001") << QString() << QString() << QStringLiteral("此编号已经存在！");
    // The code is trimmed before the search for duplicates, so blanks cannot make a second 0002.
    QTest::newRow("existing") << QStringLiteral(" 0002 ") << QString() << QString() << QStringLiteral("此编号已经存在！");
    // Clashes with the AB inserted by the test: letter case does not make a code different.
    QTest::newRow("other letter case") << QStringLiteral("ab") << QString() << QString() << QStringLiteral("此编号已经存在！");
    QTest::newRow("passwords differ") << QStringLiteral("0003") << QStringLiteral("abc") << QStringLiteral("abd")
                                      << QStringLiteral("两次密码不一致！");
    // Passwords are compared as typed; unlike the code, they are not trimmed here.
    QTest::newRow("passwords differ by a blank") << QStringLiteral("0003") << QStringLiteral(" abc") << QStringLiteral("abc")
                                                 << QStringLiteral("两次密码不一致！");
}

// Each row must be refused with exactly one message and leave the table as it was. Two operators
// are inserted directly, without a window, so no earlier message is in the record.
void OperatorsTest::newOperatorRefused()
{
    QFETCH(QString, code);
    QFETCH(QString, password);
    QFETCH(QString, repeat);
    QFETCH(QString, message);
    testing::TestShop shop;
    admin::insertOperator(QStringLiteral("0002"), QStringLiteral("甲"), QString(), {});
    admin::insertOperator(QStringLiteral("AB"), QStringLiteral("乙"), QString(), {});
    const int before = operatorCount();

    admin::Txinzengcaozuorenyuan window;
    window.form()->codeBox()->setText(code);
    window.form()->passwordBox()->setText(password);
    window.form()->repeatBox()->setText(repeat);
    QVERIFY(!window.save());
    QCOMPARE(shop.prompts().texts(), QStringList{message});
    QCOMPARE(shop.prompts().shown.first().icon, seams::Icon::Error);
    QCOMPARE(operatorCount(), before);
    // Only the boxes at fault are emptied. After a password mismatch the code stays as typed,
    // untrimmed; after a bad code the code box is cleared.
    if (message == QStringLiteral("两次密码不一致！")) {
        QVERIFY(window.form()->passwordBox()->text().isEmpty());
        QVERIFY(window.form()->repeatBox()->text().isEmpty());
        QCOMPARE(window.form()->codeBox()->text(), code);
    } else {
        QVERIFY(window.form()->codeBox()->text().isEmpty());
    }
    // The plain function refuses the same duplicates.
    if (message == QStringLiteral("此编号已经存在！"))
        QVERIFY_THROWS_EXCEPTION(std::exception, admin::insertOperator(code.trimmed(), QString(), QString(), {}));
}

// Uses one window for two saves in a row, first through save() and then by keyboard alone. That
// covers trimming, hashing, the reset between two operators and the path of the Enter key.
void OperatorsTest::newOperatorStoredTrimmedWithHashedPassword()
{
    testing::TestShop shop;
    admin::Txinzengcaozuorenyuan window;
    window.form()->codeBox()->setText(QStringLiteral("  0002  "));
    window.form()->nameBox()->setText(QStringLiteral("小李"));
    window.form()->passwordBox()->setText(QStringLiteral(" Abc1"));
    window.form()->repeatBox()->setText(QStringLiteral(" Abc1"));
    for (const admin::RightBox& b : admin::operatorRightBoxes())
        window.form()->rightBox(b.box)->setChecked(true);
    QVERIFY(window.save());
    QVERIFY(shop.prompts().sawText(QStringLiteral("新增操作人员成功！")));

    const platform::Row row = admin::operatorRow(QStringLiteral("0002"));
    QCOMPARE(row.text(QStringLiteral("姓名")), QStringLiteral("小李"));
    const QString stored = row.text(QStringLiteral("密码"));
    // The stored text must not contain the password in readable form.
    QVERIFY(!stored.contains(QStringLiteral("Abc1")));
    QVERIFY(admin::verifyOperatorPassword(stored, QStringLiteral(" Abc1")));
    // Letter case is ignored when verifying, but the leading blank belongs to the password: the
    // same letters without it fail in the next check.
    QVERIFY(admin::verifyOperatorPassword(stored, QStringLiteral(" aBC1")));
    QVERIFY(!admin::verifyOperatorPassword(stored, QStringLiteral("Abc1")));
    // Every writable right, never column 8 nor 35 to 40.
    const QList<int> writable = admin::writableRightColumns();
    // Turned into a set because the order of the columns does not matter in the comparison.
    const QSet<int> expected(writable.cbegin(), writable.cend());
    QCOMPARE(allTrueColumns(QStringLiteral("0002")), expected);

    // Ready for the next operator: every box empty and unticked.
    for (QLineEdit* e : {window.form()->codeBox(), window.form()->nameBox(), window.form()->passwordBox(),
                         window.form()->repeatBox()})
        QVERIFY(e->text().isEmpty());
    QVERIFY(window.form()->checkedColumns().isEmpty());
    QVERIFY(!window.form()->rightBox(30)->isChecked());

    // Enter walks 编号 -> 姓名 -> 密码 -> 重复密码 -> 保存, and Enter there saves.
    window.show();
    // Keyboard focus needs an active window. Without the activation and the wait, focusWidget()
    // could return null and the key presses below would have no target.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.form()->codeBox()->setFocus();
    QTest::keyClicks(window.form()->codeBox(), QStringLiteral("0004"));
    // The casts give the list one element type, since line edits and buttons are different
    // classes.
    for (QWidget* next : {static_cast<QWidget*>(window.form()->nameBox()), static_cast<QWidget*>(window.form()->passwordBox()),
                          static_cast<QWidget*>(window.form()->repeatBox()), static_cast<QWidget*>(window.form()->saveButton())}) {
        // The key goes to whichever widget has the focus, so each press depends on the step before
        // it. Four presses lead from the code box to the save button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    // Reaching the button must not save yet. An empty row means that no such operator exists.
    QVERIFY(admin::operatorRow(QStringLiteral("0004")).size() == 0);
    QTest::keyClick(window.form()->saveButton(), Qt::Key_Return);
    QVERIFY(admin::operatorRow(QStringLiteral("0004")).size() > 0);

    // An empty password is allowed and stored empty.
    addThroughWindow(QStringLiteral("0003"), QString(), QString(), {});
    // An empty password is kept as empty text and not as a hash of nothing.
    QVERIFY(storedPassword(QStringLiteral("0003")).isEmpty());
}

// The same button ticks and clears, and its caption names what the next click will do: it changes
// to 全清 once everything is ticked and back to 全选 afterwards.
void OperatorsTest::selectAllTwiceClearsEverything()
{
    testing::TestShop shop;
    admin::Txinzengcaozuorenyuan window;
    QPushButton* all = window.form()->selectAllButton();
    all->click();
    QCOMPARE(all->text(), QStringLiteral("全清"));
    // Box numbers run to 34 but 29 is missing, which leaves 33 boxes, each with its own column.
    QCOMPARE(window.form()->checkedColumns().size(), 33);
    all->click();
    QCOMPARE(all->text(), QStringLiteral("全选"));
    QVERIFY(window.form()->checkedColumns().isEmpty());
}

// Two empty password boxes mean "leave it as it is" when editing, whereas for a new operator they
// mean an empty password. Name and rights are changed in the same save, to show that it does write
// the rest.
void OperatorsTest::editKeepsPasswordWhenBoxesLeftEmpty()
{
    testing::TestShop shop;
    addThroughWindow(QStringLiteral("0002"), QStringLiteral("小王"), QStringLiteral("secret"), {15, 16});
    // Kept for an exact comparison later. Verifying the password alone would also succeed if it
    // had been hashed and written anew.
    const QString before = storedPassword(QStringLiteral("0002"));

    admin::Txiugaicaozuoyuan edit;
    edit.OperatorCode = QStringLiteral("0002");
    edit.load();
    QCOMPARE(edit.form()->codeBox()->text(), QStringLiteral("0002"));
    // The code identifies the row to update, so it cannot be changed here.
    QVERIFY(edit.form()->codeBox()->isReadOnly());
    QCOMPARE(edit.form()->nameBox()->text(), QStringLiteral("小王"));
    // The stored password is never shown.
    QVERIFY(edit.form()->passwordBox()->text().isEmpty());
    QVERIFY(edit.form()->repeatBox()->text().isEmpty());
    QCOMPARE(edit.form()->checkedColumns(), (QSet<int>{15, 16}));

    edit.form()->nameBox()->setText(QStringLiteral("王师傅"));
    // Removing 16 and ticking box 8 turns the stored columns 15 and 16 into 15 and 27, so the save
    // has to clear rights as well as set them.
    edit.form()->rightBox(16)->setChecked(false);
    edit.form()->rightBox(8)->setChecked(true);
    QVERIFY(edit.save());
    QVERIFY(shop.prompts().sawText(QStringLiteral("修改操作人员成功！请操作人员牢记编号和密码！")));
    QCOMPARE(storedPassword(QStringLiteral("0002")), before);
    QVERIFY(admin::verifyOperatorPassword(storedPassword(QStringLiteral("0002")), QStringLiteral("secret")));
    QCOMPARE(admin::operatorRow(QStringLiteral("0002")).text(QStringLiteral("姓名")), QStringLiteral("王师傅"));
    QCOMPARE(allTrueColumns(QStringLiteral("0002")), (QSet<int>{15, 27}));
}

// Tries a refused save and then a good one in the same window, so the second also shows what the
// refusal left in the form.
void OperatorsTest::editChangesPasswordAndRights()
{
    testing::TestShop shop;
    addThroughWindow(QStringLiteral("0002"), QStringLiteral("小王"), QStringLiteral("old"), {1});
    admin::Txiugaicaozuoyuan edit;
    edit.OperatorCode = QStringLiteral("0002");
    edit.load();

    // Differing boxes: refused, both cleared, nothing written.
    edit.form()->passwordBox()->setText(QStringLiteral("new"));
    // Differs from the first box by the case of one letter. The two boxes must match exactly,
    // although a login password is verified without regard to case.
    edit.form()->repeatBox()->setText(QStringLiteral("neW"));
    // This tick survives the refused save. It is not set again, and yet the final rights are 1 and
    // 34.
    edit.form()->rightBox(34)->setChecked(true);
    QVERIFY(!edit.save());
    QVERIFY(shop.prompts().sawText(QStringLiteral("两次密码不一致！")));
    QVERIFY(edit.form()->passwordBox()->text().isEmpty());
    QVERIFY(admin::verifyOperatorPassword(storedPassword(QStringLiteral("0002")), QStringLiteral("old")));
    // The name, rights and password are one save: a password mismatch must also hold back the new
    // right.
    QCOMPARE(allTrueColumns(QStringLiteral("0002")), QSet<int>{1});

    edit.form()->passwordBox()->setText(QStringLiteral("new"));
    edit.form()->repeatBox()->setText(QStringLiteral("new"));
    QVERIFY(edit.save());
    const QString stored = storedPassword(QStringLiteral("0002"));
    QVERIFY(stored != QLatin1String("new"));
    QVERIFY(admin::verifyOperatorPassword(stored, QStringLiteral("new")));
    // The old password must stop working, not merely be joined by the new one.
    QVERIFY(!admin::verifyOperatorPassword(stored, QStringLiteral("old")));
    QCOMPARE(allTrueColumns(QStringLiteral("0002")), (QSet<int>{1, 34}));
}

// Deletes the operator while its edit window is open, as another counter could. Saving must report
// a failure and must not bring the row back.
void OperatorsTest::editOfVanishedOperatorFails()
{
    testing::TestShop shop;
    addThroughWindow(QStringLiteral("0002"), QStringLiteral("小王"), QString(), {});
    admin::Txiugaicaozuoyuan edit;
    edit.OperatorCode = QStringLiteral("0002");
    edit.load();
    admin::deleteOperator(QStringLiteral("0002"));
    // Drops the success message from adding the operator, so that the count below covers the
    // failed save alone.
    shop.prompts().clear();
    QVERIFY(!edit.save());
    QCOMPARE(shop.prompts().shown.size(), 1);
    QVERIFY(!shop.prompts().sawText(QStringLiteral("修改操作人员成功！请操作人员牢记编号和密码！")));
    // The administrator is the one row left, so the save inserted nothing.
    QCOMPARE(operatorCount(), 1);
    // The administrator is never changed here.
    QVERIFY_THROWS_EXCEPTION(std::exception, admin::updateOperator(QStringLiteral("0001"), QString(), QString(), {}));
    // The administrator holds all 40 rights, including columns that no box can write.
    QCOMPARE(common::operatorRights(QStringLiteral("0001")).size(), 40);
}

// Starts with an empty list, since the administrator is left out, and then checks the order of the
// rows and that the boxes follow the selected one.
void OperatorsTest::listLeavesOutAdministrator()
{
    testing::TestShop shop;
    {
        admin::Tcaozuorenyuan list;
        QCOMPARE(list.grid()->rowCount(), 0);
        // With nothing selected, both editing and deleting must return quietly, without any
        // message box.
        list.editOperator();
        QVERIFY(!list.deleteCurrentOperator());
        QVERIFY(shop.prompts().shown.isEmpty());
    }
    // Added in reverse, so that 0002 in the first row proves sorting by code and not by insertion.
    addThroughWindow(QStringLiteral("0003"), QStringLiteral("丙"), QString(), {3});
    addThroughWindow(QStringLiteral("0002"), QStringLiteral("乙"), QString(), {2});
    admin::Tcaozuorenyuan list;
    QCOMPARE(list.grid()->rowCount(), 2);
    QCOMPARE(list.grid()->item(0, 0)->text(), QStringLiteral("0002"));
    QCOMPARE(list.grid()->item(1, 1)->text(), QStringLiteral("丙"));
    QVERIFY(list.rightBox(2)->isChecked());
    QVERIFY(!list.rightBox(3)->isChecked());
    // Moving to another row must load that operator's rights and also clear those of the previous
    // one.
    list.grid()->setCurrentCell(1, 0);
    QVERIFY(list.rightBox(3)->isChecked());
    QVERIFY(!list.rightBox(2)->isChecked());
}

// Runs through the outcomes of a deletion in turn: not allowed, cancelled, done, and too late. One
// list window stays open while the logged-in operator changes, so the permission has to be checked
// at the time of deleting, not when the window opens.
void OperatorsTest::deletionNeedsAdministratorAndThreeConfirmations()
{
    testing::TestShop shop;
    addThroughWindow(QStringLiteral("0002"), QStringLiteral("乙"), QString(), {2});
    addThroughWindow(QStringLiteral("0003"), QStringLiteral("丙"), QString(), {});
    shop.prompts().clear();

    // An operator with right "2" may add and edit but not delete.
    common::setCurrentOperator(QStringLiteral("0002"), QString());
    admin::Tcaozuorenyuan list;
    QVERIFY(!list.deleteCurrentOperator());
    QCOMPARE(shop.prompts().texts(),
             QStringList{QStringLiteral("只有系统管理员有删除其他操作人员的权限！请用系统管理员重新登录进行删除其他操作人员！")});
    // Two added operators and the administrator.
    QCOMPARE(operatorCount(), 3);

    // Cancel at the third question changes nothing.
    common::setCurrentOperator(QStringLiteral("0001"), QString());
    shop.prompts().clear();
    // Answers are used up in order, one for each question, so the cancel meets the third. Later
    // deletions queue nothing and still go through, so an unanswered question counts as confirmed.
    shop.prompts().answers << Answer::Ok << Answer::Ok << Answer::Cancel;
    QVERIFY(!list.deleteCurrentOperator());
    QCOMPARE(shop.prompts().shown.size(), 3);
    QCOMPARE(shop.prompts().shown.at(2).text, QStringLiteral("第三次核对：确实删除该操作人员？该操作不可恢复！请谨慎删除！"));
    QCOMPARE(shop.prompts().shown.at(2).title, QStringLiteral("删除操作人员"));
    QCOMPARE(operatorCount(), 3);

    shop.prompts().clear();
    // Rows are sorted by code, so the second row is 0003.
    list.grid()->setCurrentCell(1, 0);
    QCOMPARE(list.currentCode(), QStringLiteral("0003"));
    QVERIFY(list.deleteCurrentOperator());
    QVERIFY(shop.prompts().sawText(QStringLiteral("删除操作人员成功！")));
    QCOMPARE(operatorCount(), 2);
    QVERIFY(admin::operatorRow(QStringLiteral("0003")).size() == 0);
    QCOMPARE(list.grid()->rowCount(), 1);
    // Called directly, the function refuses the administrator by returning false; it does not
    // throw as updateOperator does.
    QVERIFY(!admin::deleteOperator(QStringLiteral("0001")));
    QCOMPARE(operatorCount(), 2);

    // Deleted meanwhile at another counter: no success box, the list is refreshed.
    platform::db().exec(QStringLiteral("DELETE FROM 操作员 WHERE 操作员 = '0002'"));
    shop.prompts().clear();
    list.grid()->setCurrentCell(0, 0);
    // The grid still shows 0002 although its row is gone, which is the stale state this step
    // needs.
    QCOMPARE(list.currentCode(), QStringLiteral("0002"));
    QVERIFY(!list.deleteCurrentOperator());
    QVERIFY(!shop.prompts().sawText(QStringLiteral("删除操作人员成功！")));
    QVERIFY(shop.prompts().sawText(QStringLiteral("该操作人员已不存在，没有删除任何记录！列表已刷新。")));
    QCOMPARE(list.grid()->rowCount(), 0);
}

// Changes the administrator's password from empty to a new one and back. The session's copy has to
// follow the database, because the temporary lock compares against it.
void OperatorsTest::ownPasswordChange()
{
    testing::TestShop shop;
    // The administrator starts without a password.
    common::setCurrentOperator(QStringLiteral("0001"), QString());
    admin::Txiugaimima window;
    window.show();
    QCOMPARE(window.operatorLabel()->text(), QStringLiteral("0001"));
    window.oldBox()->setText(QString());
    // Blanks around a new password are dropped here, so this matches the plain Key9 in the confirm
    // box. The new-operator window keeps such blanks.
    window.newBox()->setText(QStringLiteral(" Key9 "));
    window.confirmBox()->setText(QStringLiteral("Key9"));
    QVERIFY(window.save());
    QVERIFY(shop.prompts().sawText(QStringLiteral("操作员密码修改成功！下次登陆请输入新密码！")));
    const QString stored = storedPassword(QStringLiteral("0001"));
    QVERIFY(!stored.contains(QStringLiteral("Key9")));
    QVERIFY(admin::verifyOperatorPassword(stored, QStringLiteral("Key9")));
    // The temporary lock now expects the new password.
    QCOMPARE(common::currentOperatorPassword(), QStringLiteral("Key9"));

    // Back to an empty password: allowed.
    QCOMPARE(admin::changeOwnPassword(QStringLiteral("0001"), QStringLiteral("key9"), QString(), QString()),
             admin::OwnPasswordCheck::Changed);
    // The old password was given as key9 although Key9 was set, and was accepted because case is
    // ignored.
    QVERIFY(storedPassword(QStringLiteral("0001")).isEmpty());
}

void OperatorsTest::ownPasswordRefusals_data()
{
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong old") << QStringLiteral("wrong") << QStringLiteral("n1") << QStringLiteral("n1")
                               << QStringLiteral("旧密码不正确！");
    // Leaving the old password empty works only for an operator who has none; this one has.
    QTest::newRow("empty old") << QString() << QStringLiteral("n1") << QStringLiteral("n1") << QStringLiteral("旧密码不正确！");
    // The old password is right here, so the refusal must come from the two new ones.
    QTest::newRow("new differ") << QStringLiteral("pass") << QStringLiteral("n1") << QStringLiteral("n2")
                                << QStringLiteral("两次新密码不一致！");
}

// After each refusal both the stored password and the session's copy must be unchanged. If just
// one of them moved, the temporary lock and the next login would expect different passwords.
void OperatorsTest::ownPasswordRefusals()
{
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, confirm);
    QFETCH(QString, message);
    testing::TestShop shop;
    addThroughWindow(QStringLiteral("0002"), QStringLiteral("乙"), QStringLiteral("pass"), {});
    const QString before = storedPassword(QStringLiteral("0002"));
    // Gives the session the real password, which the last check needs as its starting value.
    common::setCurrentOperator(QStringLiteral("0002"), QStringLiteral("pass"));
    shop.prompts().clear();

    admin::Txiugaimima window;
    window.show();
    window.oldBox()->setText(oldPassword);
    window.newBox()->setText(newPassword);
    window.confirmBox()->setText(confirm);
    QVERIFY(!window.save());
    QCOMPARE(shop.prompts().texts(), QStringList{message});
    QCOMPARE(shop.prompts().shown.first().title, QStringLiteral("错误"));
    QCOMPARE(storedPassword(QStringLiteral("0002")), before);
    QCOMPARE(common::currentOperatorPassword(), QStringLiteral("pass"));
}

// Adds one salesperson and then tries a duplicate and a blank name. The add window is given the
// list, and a successful save must show up there without the test reloading it.
void OperatorsTest::salespeopleUniqueAndTrimmed()
{
    testing::TestShop shop;
    admin::Tyewuyuan list;
    admin::Txinyewu add(&list);
    add.nameBox()->setText(QStringLiteral("  张三  "));
    QVERIFY(add.save());
    QVERIFY(shop.prompts().sawText(QStringLiteral("新增业务员成功！")));
    QVERIFY(add.nameBox()->text().isEmpty());
    QCOMPARE(list.grid()->rowCount(), 1);
    QCOMPARE(list.grid()->item(0, 0)->text(), QStringLiteral("张三"));

    shop.prompts().clear();
    add.nameBox()->setText(QStringLiteral("张三"));
    QVERIFY(!add.save());
    QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("此业务员已经存在！")});
    add.nameBox()->setText(QStringLiteral("   "));
    QVERIFY(!add.save());
    // The duplicate message is still recorded at this point, so the test searches for the text
    // instead of comparing the whole list.
    QVERIFY(shop.prompts().sawText(QStringLiteral("业务员不能为空！")));
    QCOMPARE(platform::db().scalar(QStringLiteral("SELECT count(*) FROM 业务员")).toInt(), 1);
    // The rule holds below the window as well: the function itself throws on a duplicate name.
    QVERIFY_THROWS_EXCEPTION(std::exception, admin::insertSalesperson(QStringLiteral("张三")));
}

// Two salespeople share the name 乙 here, so deleting by name would remove both. The test selects
// one of them and expects the other to stay, along with the records that mention the name.
void OperatorsTest::deletingSalespersonDeletesExactlyThatRow()
{
    testing::TestShop shop;
    {
        // An empty list: nothing is asked.
        admin::Tyewuyuan empty;
        QVERIFY(!empty.deleteSelected());
        QVERIFY(shop.prompts().shown.isEmpty());
    }
    // Inserted with plain SQL, because insertSalesperson() would refuse the second 乙.
    for (const char* name : {"甲", "乙", "乙", "丙"})
        platform::db().exec(QStringLiteral("INSERT INTO 业务员 (业务员) VALUES (?)"), {QString::fromUtf8(name)});
    platform::db().exec(QStringLiteral("INSERT INTO 收衣明细 (业务员) VALUES ('乙')"));

    admin::Tyewuyuan list;
    QCOMPARE(list.grid()->rowCount(), 4);
    // Row 2 is the second 乙, counting from 0.
    list.grid()->setCurrentCell(2, 0);
    shop.prompts().answers << Answer::Cancel;
    QVERIFY(!list.deleteSelected());
    QCOMPARE(shop.prompts().shown.first().title, QStringLiteral("删除询问"));
    QCOMPARE(list.grid()->rowCount(), 4);

    // Selected again, so the deletion does not depend on where the cancelled attempt left the
    // selection.
    list.grid()->setCurrentCell(2, 0);
    QVERIFY(list.deleteSelected());
    QVERIFY(shop.prompts().sawText(QStringLiteral("删除成功！")));
    QStringList left;
    for (const platform::Row& r : admin::salespeople())
        left << r.text(QStringLiteral("业务员"));
    // One 乙 remains of two. Deleting by name would have left 甲 and 丙 alone.
    QCOMPARE(left, (QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}));
    QCOMPARE(list.grid()->rowCount(), 3);
    // Records naming the salesperson stay.
    QCOMPARE(platform::db().scalar(QStringLiteral("SELECT count(*) FROM 收衣明细 WHERE 业务员 = '乙'")).toInt(), 1);

    // A row deleted meanwhile elsewhere: no success box.
    platform::db().exec(QStringLiteral("DELETE FROM 业务员 WHERE 业务员 = '甲'"));
    shop.prompts().clear();
    // Row 0 is 甲, still listed although its record is gone. The failed attempt reloads the list,
    // which drops from three rows to two.
    list.grid()->setCurrentCell(0, 0);
    QVERIFY(!list.deleteSelected());
    QVERIFY(!shop.prompts().sawText(QStringLiteral("删除成功！")));
    QVERIFY(shop.prompts().sawText(QStringLiteral("该业务员已不存在，没有删除任何记录！列表已刷新。")));
    QCOMPARE(list.grid()->rowCount(), 2);
}

// Runs the commands through the main window as the menu would. They have to be installed first,
// since the names N38, N4 and N2 are looked up there.
void OperatorsTest::menuCommands()
{
    testing::TestShop shop;
    app::TMAIN main;
    admin::installOperatorCommands(main);

    // 常用快捷操作设置 is for the administrator only.
    common::setCurrentOperator(QStringLiteral("0002"), QString());
    // True means that the command was found and run, not that it was allowed: the refusal shows in
    // the message box.
    QVERIFY(main.InvokeMainCommand(QStringLiteral("N38")));
    QCOMPARE(shop.prompts().texts(),
             QStringList{QStringLiteral("只有系统管理员有此权限！请用系统管理员身份登陆后进行此操作！")});

    // Child windows are reused by their captions.
    main.InvokeMainCommand(QStringLiteral("N4"));
    main.InvokeMainCommand(QStringLiteral("N4"));
    main.InvokeMainCommand(QStringLiteral("N2"));
    const QList<QWidget*> children = main.childWindows();
    // Three calls open two windows, because the second N4 brings back the first one.
    QCOMPARE(children.size(), 2);
    QVERIFY(qobject_cast<admin::Tcaozuorenyuan*>(children.at(0)));
    QCOMPARE(children.at(0)->windowTitle(), QStringLiteral("操作人员及权限设置"));
    QVERIFY(qobject_cast<admin::Txiugaimima*>(children.at(1)));
    QCOMPARE(children.at(1)->windowTitle(), QStringLiteral("操作人员登录密码修改"));

    auto* list = qobject_cast<admin::Tcaozuorenyuan*>(children.at(0));
    list->addOperator();
    list->addOperator();
    // Reuse also applies to windows opened from a child: two calls add a single window. The list
    // is fetched again because the earlier copy does not contain it.
    QCOMPARE(main.childWindows().size(), 3);
    QCOMPARE(main.childWindows().at(2)->windowTitle(), QStringLiteral("新增操作人员"));
}

// Unlike the appless variant, this creates the application object that widgets, focus and key
// events need.
QTEST_MAIN(OperatorsTest)
#include "tst_operators.moc"
