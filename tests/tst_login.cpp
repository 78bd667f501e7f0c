// The login window and the operator's rights on the main window.

#include "admin/operatorpasswords.h"
#include "app/loginfrm.h"
#include "app/maincommands.h"
#include "app/mainfrm.h"
#include "common/session.h"
#include "platform/files/paths.h"
#include "testshop.h"
#include "waits.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using app::TMAIN;
using app::Tloginform;

namespace {

// Inserts one 操作员 row with the password in hashed form, then sets one column to 1 for each entry
// in rights. The right columns are named by number, so {15} runs an UPDATE of the column "15";
// columns not listed keep what the INSERT gave them.
void addOperator(const QString& code, const QString& name, const QString& password, const QList<int>& rights = {})
{
    platform::db().exec(QStringLiteral("INSERT INTO 操作员 (操作员, 姓名, 密码) VALUES (?, ?, ?)"),
                        {code, name, admin::hashOperatorPassword(password)});
    // A column name can't be bound as a parameter, so the number goes into the text. The double
    // quotes make SQLite read "15" as a column and not as the number 15.
    for (int column : rights)
        platform::db().exec(QStringLiteral("UPDATE 操作员 SET \"%1\" = 1 WHERE 操作员 = ?").arg(column), {code});
}

// Types a code and a password into the window and presses 登陆.
void typeAndLogin(Tloginform& login, const QString& code, const QString& password)
{
    // The text is set directly instead of picking a list entry, so codes that are not in the list,
    // such as 0009 or an empty one, can be tried as well.
    login.cbusername->setEditText(code);
    login.edtpassword->setText(password);
    // click() emits its signal before returning, which is why the callers can check the outcome on
    // the next line.
    login.button1->click();
}

// Gives every menu command a handler that counts its runs.
QHash<QString, int>* installCountingHandlers(TMAIN& main)
{
    // The caller takes ownership. The handlers hold the bare pointer, so the map must stay alive
    // as long as a command of this main window may run.
    auto* runs = new QHash<QString, int>;
    for (const app::MenuItemDef& def : app::mainMenuItems()) {
        // The name is copied into the handler, so it does not depend on the loop's reference.
        // operator[] starts a missing count at 0, so the first run gives 1.
        if (!def.name.isEmpty())
            main.setCommand(def.name, [runs, name = def.name] { ++(*runs)[name]; });
    }
    return runs;
}

// The menu items the login never disables.
const QStringList kUngated = {
    QStringLiteral("操作人员登录密码修改"), QStringLiteral("更改店铺名称、背景图片、滚动字幕"), QStringLiteral("短信功能设置"),
    QStringLiteral("常用快捷操作设置"), QStringLiteral("收件自动弹出界面设置"), QStringLiteral("数据恢复"),
    QStringLiteral("历史数据删除"), QStringLiteral("数据初始化"), QStringLiteral("退出系统"),
    QStringLiteral("启用/关闭积分功能、会员积分比例设置"), QStringLiteral("会员密码验证、卡内金额透支设置"),
    QStringLiteral("会员密码忘记"), QStringLiteral("单个会员赠送积分"), QStringLiteral("全部会员赠送积分"),
    QStringLiteral("全部会员积分清零"), QStringLiteral("活跃客户统计"), QStringLiteral("系统帮助"), QStringLiteral("常见问题"),
    QStringLiteral("关于本系统"),
};

}  // namespace

// Each test builds its own shop database, so operators added by one test are not there for the
// next. What does carry over is the current operator, which is held outside the windows; init()
// clears it.
class LoginTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function and every data row. Without it, the operator
    // logged in by one row would still be set when a refused row checks that nobody is.
    void init() { common::setCurrentOperator(QString(), QString()); }
    void outcomes_data();
    void outcomes();
    void shippedAdministratorHasNoPassword();
    void emptyOperatorTableLetsNobodyIn();
    void operatorListInTableOrderWithNames();
    void unknownCodeRefusedWhenMovingToPassword();
    void hintLayouts();
    void rightsEnableExactlyTheMappedItems_data();
    void rightsEnableExactlyTheMappedItems();
    void disabledCommandRunFromElsewhereDoesNothing();
    void closingTheLoginEndsTheProgramWithoutBackup();
    void rightPasswordThroughTheMainWindow();
};

// Each row stores one operator and makes one attempt. The message column is both the expected box
// and the switch between the two halves of outcomes(): empty means the login must succeed.
void LoginTest::outcomes_data()
{
    QTest::addColumn<QString>("storedCode");
    QTest::addColumn<QString>("storedPassword");
    QTest::addColumn<QString>("typedCode");
    QTest::addColumn<QString>("typedPassword");
    QTest::addColumn<QString>("message");  // empty: logged in

    const QString wrong = QStringLiteral("密码错误，请重新输入！");
    QTest::newRow("right password") << "0002" << "Abc123" << "0002" << "Abc123" << QString();
    // Letter case in a password does not count: Abc123 is opened by aBC123. The next three rows
    // show that a changed, added or dropped character still refuses.
    QTest::newRow("letters in other case") << "0002" << "Abc123" << "0002" << "aBC123" << QString();
    QTest::newRow("a digit differs") << "0002" << "Abc123" << "0002" << "Abc124" << wrong;
    QTest::newRow("longer") << "0002" << "Abc123" << "0002" << "Abc1234" << wrong;
    QTest::newRow("shorter") << "0002" << "Abc123" << "0002" << "Abc12" << wrong;
    QTest::newRow("empty typed") << "0002" << "Abc123" << "0002" << "" << wrong;
    // An empty stored password is matched by an empty entry but not by anything typed, so it does
    // not mean that the password goes unchecked.
    QTest::newRow("empty stored, empty typed") << "0002" << "" << "0002" << "" << QString();
    QTest::newRow("empty stored, something typed") << "0002" << "" << "0002" << "x" << wrong;
    // The second character differs (码 against 玛), which refuses the login. The next row shows that
    // a against A alone would have been accepted.
    QTest::newRow("Chinese must match") << "0002" << "密码a" << "0002" << "密玛A" << wrong;
    QTest::newRow("Chinese with letter case") << "0002" << "密码a" << "0002" << "密码A" << QString();
    // The code is found regardless of case, and the session must then hold the stored spelling
    // ab01, not the typed AB01. The password is treated the other way round: the session keeps PW
    // as typed.
    QTest::newRow("code in other case") << "ab01" << "pw" << "AB01" << "PW" << QString();
    QTest::newRow("unknown operator") << "0002" << "pw" << "0009" << "pw" << QStringLiteral("不存在的操作人员！");
    QTest::newRow("empty code") << "0002" << "pw" << "" << "pw" << QStringLiteral("不存在的操作人员！");
}

void LoginTest::outcomes()
{
    QFETCH(QString, storedCode);
    QFETCH(QString, storedPassword);
    QFETCH(QString, typedCode);
    QFETCH(QString, typedPassword);
    QFETCH(QString, message);

    // Declared first so that it is destroyed last, after the windows that work on its database.
    testing::TestShop shop;
    addOperator(storedCode, QStringLiteral("张三"), storedPassword, {15});
    // The login window is not handed this object, yet the operator pane is checked below, so the
    // main window has to exist before the button is pressed.
    TMAIN main;
    Tloginform login;
    // The dialog is not shown here; prepare() is enough for the fields and the button to work, so
    // no event loop is needed.
    login.prepare();
    typeAndLogin(login, typedCode, typedPassword);

    if (message.isEmpty()) {
        QVERIFY(shop.prompts().shown.isEmpty());
        QCOMPARE(login.result(), int(QDialog::Accepted));
        // Compares with the stored code, not the typed one; the two differ in the row "code in
        // other case".
        QCOMPARE(common::currentOperator(), storedCode);
        QCOMPARE(common::currentOperatorPassword(), typedPassword);  // as typed, letter case kept
        QCOMPARE(main.operatorPaneText(), QStringLiteral("当前操作人员为:") + storedCode);
    } else {
        // Comparing the whole list also proves that exactly one box came up.
        QCOMPARE(shop.prompts().texts(), QStringList{message});
        QCOMPARE(shop.prompts().shown.first().icon, seams::Icon::Error);
        QCOMPARE(shop.prompts().shown.first().title, QStringLiteral("提示"));
        // A dialog that was not closed has result 0, the same value as Rejected, so the check can
        // only be that it was not accepted.
        QVERIFY(login.result() != QDialog::Accepted);
        QVERIFY(common::currentOperator().isEmpty());
        QVERIFY(main.operatorPaneText().isEmpty());
    }
}

// Relies on the test database holding operator 0001. prepare() has already put that code and its
// name into the window, so pressing the button with nothing typed logs in.
void LoginTest::shippedAdministratorHasNoPassword()
{
    testing::TestShop shop;
    Tloginform login;
    login.prepare();
    QCOMPARE(login.cbusername->currentText(), QStringLiteral("0001"));
    QCOMPARE(login.Edit1->text(), QStringLiteral("系统管理员"));
    login.button1->click();
    QCOMPARE(common::currentOperator(), QStringLiteral("0001"));
    QVERIFY(common::isAdministrator());
}

// With no row in 操作员, even 0001 with an empty password is refused: there is no built-in account to
// fall back on.
void LoginTest::emptyOperatorTableLetsNobodyIn()
{
    testing::TestShop shop;
    shop.db().exec(QStringLiteral("DELETE FROM 操作员"));
    Tloginform login;
    login.prepare();
    // The list is empty but the box can still be edited, so a code can be typed and has to be
    // refused by the button.
    QCOMPARE(login.cbusername->count(), 0);
    typeAndLogin(login, QStringLiteral("0001"), QString());
    QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("不存在的操作人员！")});
    QVERIFY(common::currentOperator().isEmpty());
}

// 0003 is inserted before 0002 on purpose. Sorting by code would list 0001, 0002, 0003, while
// table order gives 0001, 0003, 0002.
void LoginTest::operatorListInTableOrderWithNames()
{
    testing::TestShop shop;
    addOperator(QStringLiteral("0003"), QStringLiteral("王五"), QString());
    addOperator(QStringLiteral("0002"), QStringLiteral("李四"), QString());
    Tloginform login;
    login.prepare();
    QStringList listed;
    for (int i = 0; i < login.cbusername->count(); ++i)
        listed << login.cbusername->itemText(i);
    QCOMPARE(listed, (QStringList{QStringLiteral("0001"), QStringLiteral("0003"), QStringLiteral("0002")}));
    // The name follows the edited text without a list selection; an unknown code must clear it
    // instead of leaving the last name standing.
    login.cbusername->setEditText(QStringLiteral("0002"));
    QCOMPARE(login.Edit1->text(), QStringLiteral("李四"));
    login.cbusername->setEditText(QStringLiteral("0009"));
    QVERIFY(login.Edit1->text().isEmpty());
}

// Leaving the code field is checked separately from the login button, and its text differs:
// 不存在的操作员！ here, 不存在的操作人员！ from the button.
void LoginTest::unknownCodeRefusedWhenMovingToPassword()
{
    testing::TestShop shop;
    Tloginform login;
    login.show();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    login.activateWindow();
    // hasFocus() is true only in the active window, so the focus checks below would mean nothing
    // before this wait succeeds.
    QVERIFY(QTest::qWaitForWindowActive(&login));
    login.cbusername->setFocus();
    login.cbusername->setEditText(QStringLiteral("0009"));
    QTest::keyClick(login.cbusername, Qt::Key_Return);
    QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("不存在的操作员！")});
    QVERIFY(!login.edtpassword->hasFocus());
    QVERIFY(login.isVisible());

    // A listed code moves on to the password quietly.
    shop.prompts().clear();
    login.cbusername->setEditText(QStringLiteral("0001"));
    QTest::keyClick(login.cbusername, Qt::Key_Return);
    QVERIFY(shop.prompts().shown.isEmpty());
    QVERIFY(login.edtpassword->hasFocus());
    QTest::keyClick(login.edtpassword, Qt::Key_Return);  // Enter in the password presses 登陆
    QCOMPARE(common::currentOperator(), QStringLiteral("0001"));
}

// The choice made in the first window must reach the second through the stored setting 登陆提示, so
// the first one is destroyed before the second is built.
void LoginTest::hintLayouts()
{
    testing::TestShop shop;
    {
        Tloginform login;
        login.prepare();
        QVERIFY(login.fullLayout());
        // isHidden() and not isVisible(): the dialog is not shown, so isVisible() would be false
        // for its labels in either layout.
        QVERIFY(!login.Label3->isHidden());
        QVERIFY(!login.Label16->isHidden());
        login.dontRemindAgain();
        QVERIFY(!login.fullLayout());
        QVERIFY(login.Label3->isHidden());
        QVERIFY(login.Label16->isHidden());
    }
    QCOMPARE(shop.setting(QStringLiteral("登陆提示")), QStringLiteral("否"));
    Tloginform again;
    again.prepare();
    QVERIFY(!again.fullLayout());
    QVERIFY(again.Label3->isHidden());
}

// Pairs a right column with the caption of the menu item and of the tool button it enables; an
// empty text means none. The last five rows enable nothing beyond the ungated items.
void LoginTest::rightsEnableExactlyTheMappedItems_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("button");
    const QList<std::tuple<int, const char*, const char*>> table = {
        {1, "基础信息设置(服务项目、颜色、瑕疵等)", ""}, {2, "操作人员及权限设置", ""},
        {3, "小票打印、拍照功能及店铺名称设置", ""}, {4, "数据备份", ""}, {5, "欠款统一结账", ""},
        {7, "物品送工厂处理/返回", "送工厂处理/返回"}, {9, "新增会员", ""}, {10, "会员档案管理", "会员管理/新增会员"},
        {11, "会员充值", ""}, {12, "会员卡挂失/换卡", ""}, {13, "会员积分兑换", ""}, {14, "会员密码修改", ""},
        {15, "收件", "收件"}, {16, "付件(修改牌号)", "付件"}, {17, "操作人员收款报表/结账单", "收款(结账)报表"},
        {18, "商品入库记录查询", ""}, {19, "会员充值历史记录", ""}, {20, "会员卡刷卡记录", ""},
        {21, "顾客收/付件消费记录查询", ""}, {22, "顾客撤单历史记录", ""}, {23, "日常收入/支出", ""},
        {24, "日常收入/支出报表", ""}, {25, "会员卡挂失/换卡历史记录", ""}, {26, "业务一览", ""}, {27, "牌号管理", ""},
        {28, "业务员档案设置", ""}, {29, "业务员业绩汇总", ""}, {30, "会员积分增减历史记录", ""}, {31, "商品销售", "商品销售"},
        {32, "商品库存管理", ""}, {33, "商品销售记录查询", ""}, {34, "会员类型设置", ""},
        {6, "", ""}, {8, "", ""}, {35, "", ""}, {40, "", ""}, {0, "", ""},
    };
    for (const auto& [column, item, button] : table)
        QTest::addRow("column %d", column) << column << QString::fromUtf8(item) << QString::fromUtf8(button);
}

// Checks both directions: the mapped item must be enabled and every other gated one disabled, so a
// right that opens too much fails as well.
void LoginTest::rightsEnableExactlyTheMappedItems()
{
    QFETCH(int, column);
    QFETCH(QString, item);
    QFETCH(QString, button);

    testing::TestShop shop;
    // Column 0 stands for an operator without rights. It becomes an empty list, so addOperator()
    // runs no UPDATE for a column "0".
    addOperator(QStringLiteral("0002"), QStringLiteral("张三"), QString(), column ? QList<int>{column} : QList<int>{});
    TMAIN main;
    // An item without a handler stays disabled whatever the rights say, so each named item gets
    // one before the login. What remains disabled is then due to the rights.
    std::unique_ptr<QHash<QString, int>> runs(installCountingHandlers(main));
    Tloginform login;
    login.prepare();
    typeAndLogin(login, QStringLiteral("0002"), QString());
    QCOMPARE(common::currentOperator(), QStringLiteral("0002"));

    for (const app::MenuItemDef& def : app::mainMenuItems()) {
        if (def.name.isEmpty())
            continue;
        // For column 15 this is true for 收件 and the captions in kUngated, and false for the rest.
        // The comparison is by caption, so the table must follow any change of wording.
        const bool expected = kUngated.contains(def.caption) || def.caption == item;
        QVERIFY2(main.menuItem(def.name)->isEnabled() == expected, qPrintable(def.caption));
    }
    for (const app::ToolButtonDef& def : app::toolBarButtons()) {
        // Buttons with right 0 are not tied to a right column, so the login has no say over them.
        if (def.right == 0)
            continue;
        QVERIFY2(main.toolButton(def.name)->isEnabled() == (def.caption == button), qPrintable(def.caption));
    }
}

// The operator has right 16 but not 15, so one operator shows a blocked and a permitted command
// side by side.
void LoginTest::disabledCommandRunFromElsewhereDoesNothing()
{
    testing::TestShop shop;
    addOperator(QStringLiteral("0002"), QStringLiteral("张三"), QString(), {16});
    TMAIN main;
    std::unique_ptr<QHash<QString, int>> runs(installCountingHandlers(main));
    Tloginform login;
    login.prepare();
    typeAndLogin(login, QStringLiteral("0002"), QString());

    // 收件 (right 15) is off: the menu item, the tool button and the quick item do nothing.
    QVERIFY(!main.InvokeMainCommand(QStringLiteral("N30")));
    main.toolButton(QStringLiteral("RzToolButton1"))->click();
    QMenu* quick = main.findChild<QMenu*>(QStringLiteral("PopupMenu1"));
    QAction* quickIntake = nullptr;
    for (QAction* a : quick->actions()) {
        if (a->text() == QStringLiteral("收件(从顾客手里收取要处理的物品)"))
            quickIntake = a;
    }
    // The quick item stays enabled without the right, unlike the menu item. The refusal must
    // therefore happen when it is triggered, which the count below proves.
    QVERIFY(quickIntake && quickIntake->isEnabled());
    quickIntake->trigger();
    QCOMPARE(runs->value(QStringLiteral("N30")), 0);

    // 付件 (right 16) runs from the tool button.
    main.toolButton(QStringLiteral("RzToolButton2"))->click();
    // A count of 1 also shows that the counting handlers work, so the 0 for N30 is a real refusal.
    QCOMPARE(runs->value(QStringLiteral("N31")), 1);
}

void LoginTest::closingTheLoginEndsTheProgramWithoutBackup()
{
    testing::TestShop shop;
    TMAIN main;
    app::installMainCommands(main);
    // Close the login as soon as it is up, without logging in.
    QTimer closer;
    bool closedLogin = false;
    // Showing the main window brings up the login as a modal dialog. The timer keeps firing in the
    // dialog's event loop, so it can find the dialog and press its button from inside.
    connect(&closer, &QTimer::timeout, &closer, [&] {
        if (auto* login = qobject_cast<Tloginform*>(QApplication::activeModalWidget())) {
            closedLogin = true;
            login->button2->click();
        }
    });
    closer.start(10);
    main.show();
    WAIT_VERIFY(closedLogin);
    WAIT_VERIFY(!main.isVisible());
    QVERIFY(common::currentOperator().isEmpty());
    // Leaving without a login skips both steps of an ordinary exit: the question and the backup
    // file.
    QVERIFY(!shop.prompts().sawText(QStringLiteral("确实要退出本系统吗？")));
    QVERIFY(QDir(shop.path(QStringLiteral("backup"))).entryList(QDir::Files).isEmpty());
}

void LoginTest::rightPasswordThroughTheMainWindow()
{
    testing::TestShop shop;
    // Marks the resolution hint as already given, so that its box does not come up in this test.
    shop.setSetting(QStringLiteral("分辨率提示"), QStringLiteral("已"));
    TMAIN main;
    app::installMainCommands(main);
    QTimer typer;
    // The timer repeats, and each tick handles whatever modal window is up at that moment: the
    // login is filled in, anything else is closed.
    connect(&typer, &QTimer::timeout, &typer, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* login = qobject_cast<Tloginform*>(modal))
            typeAndLogin(*login, QStringLiteral("0001"), QString());
        else if (modal)
            modal->close();  // the receipt settings the first-run prompt opens
    });
    typer.start(10);
    main.show();
    WAIT_COMPARE(common::currentOperator(), QStringLiteral("0001"));
    QVERIFY(main.isVisible());
    QCOMPARE(main.operatorPaneText(), QStringLiteral("当前操作人员为:0001"));
    // The first-run prompt for the shipped shop name follows the login.
    WAIT_VERIFY(shop.prompts().sawText(
        QStringLiteral("请设置您的店铺名称、选择自己喜欢的背景图片、设置滚动字幕和设置小票打印功能以及拍照功能！")));
}

QTEST_MAIN(LoginTest)
#include "tst_login.moc"
