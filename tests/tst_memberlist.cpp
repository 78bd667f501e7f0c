// The member file: the shared list and its filter, editing, deletion with
// the history and the tags, and the member types.

#include "app/maincommands.h"
#include "app/mainfrm.h"
#include "common/reportgrid.h"
#include "common/session.h"
#include "members/kaleibiexiugaifrm.h"
#include "members/leibiefrm.h"
#include "members/memberlist.h"
#include "members/membertypes.h"
#include "members/xinhuiyuanfrm.h"
#include "members/xinkafafangfrm.h"
#include "members/xinleibiefrm.h"
#include "members/xiugaihuiyuanfrm.h"
#include "shoprows.h"
#include "testshop.h"

#include <QComboBox>
#include <QFile>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace members;

namespace {

// Drives the member windows and the deletion code against a database seeded by hand, then checks
// what the windows show, what the tables hold and which messages the user saw. Each test builds
// its own TestShop first, because the windows are given no database and find the shop's by
// themselves. Rows go in through the small helpers here or plain SQL before a list is started or
// reloaded, as a list shows what it read then. Prompts, file choices and the clock are scripted
// through the shop, so no test waits for a user. The current operator outlives a test and is
// therefore set again before each one.
void addMember(platform::Database& db, const QString& card, const QString& name, const QString& phone, double balance = 0,
               const QString& type = QStringLiteral("普通"), double discount = 10, const QString& start = QStringLiteral("2026-01-01"))
{
    testing::addMember(db, {.card = card, .name = name, .phone = phone, .type = type, .discount = discount, .balance = balance,
                            .points = 3, .password = QStringLiteral("secret"), .startDate = start,
                            .referrer = QStringLiteral("R9")});
}

// Books one garment of the card on a tag. The same tag may be given several times, as the deletion
// test does to put two items on T1.
void addItem(platform::Database& db, const QString& card, const QString& tag, bool taken = false)
{
    db.exec(QStringLiteral("INSERT INTO 收衣明细 (会员卡号, 衣架, 取走) VALUES (?, ?, ?)"), {card, tag, taken ? 1 : 0});
}

// True when exactly one row carries the tag and both its states are 0. A tag with no row counts 0
// and so reads as not free, which keeps a forgotten addTag from passing as a freed tag.
bool tagFree(platform::Database& db, const QString& tag)
{
    return testing::intOf(db, QStringLiteral("SELECT count(*) FROM 鞋牌 WHERE 鞋牌 = ? AND 状态1 = 0 AND 状态2 = 0"), {tag}) == 1;
}

// Looks the card up in the rows the grid shows now, so a filter or another sort order changes the
// answer; call it again after either.
int rowOf(common::ReportGrid* grid, const QString& card)
{
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->textAt(r, QStringLiteral("会员卡号")) == card)
            return r;
    // Not shown. Callers pass the result straight to setCurrentRow, so the card must be in the
    // list.
    return -1;
}

}  // namespace

// Qt Test runs the private slots as tests in the order declared here. A slot ending in _data
// supplies the rows for the test of the same name and must keep that name, or the test runs
// without its columns.
class MemberListTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test and again before each data row. Tests that switch to 0002 rely on
    // this to hand operator 0001, who may delete members, to the next one.
    void init() { common::setCurrentOperator(QStringLiteral("0001"), QString()); }
    void filter_data();
    void filter();
    void twoListsShareTheirRows();
    void listsOpenFromTheMenuAndTheNewMemberWindow();
    void footerAndNoPassword();
    void exportWritesTheList();
    void editKeepsMoneyAndRefusesBadDiscount_data();
    void editKeepsMoneyAndRefusesBadDiscount();
    void deleteWithBalanceItemsAndTags();
    void deleteWithZeroOrNegativeBalance_data();
    void deleteWithZeroOrNegativeBalance();
    void deleteFailureLeavesEverything();
    void deleteOnlyForAdministratorAfterThreeQuestions();
    void typeChangeRewritesItsMembers();
    void typeDialogsRefuseBadInput_data();
    void typeDialogsRefuseBadInput();
    void deletingTypeKeepsMembers();
    void listFitsTheScreen();
};

// Each row gives a column, the text typed and the cards expected, sorted by card. The card column
// compares the whole value, so "A" finds nobody although three cards start with it; the other
// columns look for the text anywhere inside.
void MemberListTest::filter_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("cards");
    QTest::newRow("card exact") << "会员卡号" << "A1" << QStringList{"A1"};
    QTest::newRow("card empty lists nobody") << "会员卡号" << "" << QStringList{};
    QTest::newRow("card not contains") << "会员卡号" << "A" << QStringList{};
    QTest::newRow("phone contains 138") << "联系电话" << "138" << QStringList{"A1", "A2"};
    QTest::newRow("name contains") << "会员姓名" << "张" << QStringList{"A1", "A3"};
    // The percent sign and the underscore are SQL wildcards. Taken as such, "%" would list all
    // three members instead of the one with a percent sign in the name.
    QTest::newRow("literal percent") << "会员姓名" << "%" << QStringList{"A3"};
    QTest::newRow("literal underscore") << "地址" << "_" << QStringList{"A2"};
    QTest::newRow("type contains ignores case") << "会员类型" << "vip" << QStringList{"A2"};
}

// Seeds three members so that each data row separates them, types the filter as a user would, and
// compares the cards left in the grid.
void MemberListTest::filter()
{
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(QStringList, cards);
    testing::TestShop shop;
    auto& db = shop.db();
    // The later start date puts A1 last although it is inserted first, so the order check below
    // cannot pass on insertion order.
    addMember(db, QStringLiteral("A1"), QStringLiteral("张三"), QStringLiteral("13812345678"), 0, QStringLiteral("普通"), 10,
              QStringLiteral("2026-02-01"));
    // 138 stands in the middle of this phone number, so a filter that looked at the beginning
    // alone would miss A2.
    addMember(db, QStringLiteral("A2"), QStringLiteral("李四"), QStringLiteral("01381234"), 0, QStringLiteral("VIP卡"));
    addMember(db, QStringLiteral("A3"), QStringLiteral("张%五"), QStringLiteral("139"));
    // Gives A2 the one address with an underscore. As a wildcard it would stand for any character
    // and match "ab" as well.
    db.exec(QStringLiteral("UPDATE 会员信息 SET 地址 = CASE 会员卡号 WHEN 'A2' THEN 'a_b' ELSE 'ab' END"));

    Txinhuiyuan list;
    list.start();
    QCOMPARE(list.grid()->rowCount(), 3);
    // Ordered by 起用日期, then 会员卡号.
    QCOMPARE(list.grid()->textAt(0, QStringLiteral("会员卡号")), QStringLiteral("A2"));
    list.filterColumnBox()->setCurrentText(column);
    // The label tells the user which comparison applies: "=" for the card, "contains" for the
    // other columns.
    QCOMPARE(list.filterLabel()->text(), column == QStringLiteral("会员卡号") ? QStringLiteral("=") : QStringLiteral("包含"));
    // A line edit signals a change only when its text differs. Going through "x" makes the empty
    // text of the second data row a real change, so the filter runs for it too.
    list.filterBox()->setText(QStringLiteral("x"));
    list.filterBox()->setText(text);
    QStringList shown;
    for (int r = 0; r < list.grid()->rowCount(); ++r)
        shown << list.grid()->textAt(r, QStringLiteral("会员卡号"));
    // The grid is in date order: for 138 it shows A2, then A1. Sorting makes it comparable with
    // the expected list.
    shown.sort();
    QCOMPARE(shown, cards);
    // This button drops the filter, whatever it was, and brings all three members back.
    list.findChild<QPushButton*>(QStringLiteral("BitBtn7"))->click();
    QCOMPARE(list.grid()->rowCount(), 3);
}

// Two open lists are two views of one set of rows: a filter typed in either narrows both.
void MemberListTest::twoListsShareTheirRows()
{
    testing::TestShop shop;
    auto& db = shop.db();
    addMember(db, QStringLiteral("A1"), QStringLiteral("张三"), QStringLiteral("13812345678"));
    addMember(db, QStringLiteral("A2"), QStringLiteral("李四"), QStringLiteral("13912345678"));
    Txinhuiyuan first;
    first.setWindowTitle(QStringLiteral("会员档案管理"));
    first.start();
    Txinhuiyuan second;
    second.start();
    QCOMPARE(second.grid()->rowCount(), 2);
    first.filterColumnBox()->setCurrentText(QStringLiteral("联系电话"));
    // Typed in the first window alone. 139 occurs in A2's number and not in A1's, so both grids
    // must come down to A2.
    first.filterBox()->setText(QStringLiteral("139"));
    QCOMPARE(first.grid()->rowCount(), 1);
    QCOMPARE(second.grid()->rowCount(), 1);
    QCOMPARE(second.grid()->textAt(0, QStringLiteral("会员卡号")), QStringLiteral("A2"));
}

// Opens the lists by both ways a user has, the menu and the button in the new-member window, and
// checks that no more than one list exists for each caption.
void MemberListTest::listsOpenFromTheMenuAndTheNewMemberWindow()
{
    testing::TestShop shop;
    addMember(shop.db(), QStringLiteral("A1"), QStringLiteral("张三"), QStringLiteral("13812345678"));
    app::TMAIN main;
    app::installMainCommands(main);
    main.setGeometry(40, 30, 760, 560);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // The item's name is passed as the failure message, so a failed run tells which of the four
    // was disabled.
    for (const char* item : {"N15", "N17", "N18", "N19"})
        QVERIFY2(main.menuItem(QString::fromLatin1(item))->isEnabled(), item);
    QVERIFY(main.InvokeMainCommand(QStringLiteral("N18")));
    QVERIFY(main.InvokeMainCommand(QStringLiteral("N19")));
    // The window may already have been made at startup; that one is used again, and showWindow is
    // called when there is none.
    Txinkafafang* newMember = common::startupWindowAs<Txinkafafang>(QStringLiteral("Txinkafafang"));
    if (!newMember)
        newMember = Txinkafafang::showWindow();
    QVERIFY(newMember->isVisible());
    // It stands in the middle of the main window, as every dialog does.
    const QPoint off = newMember->frameGeometry().center() - main.frameGeometry().center();
    // The sum of both offsets may be 2 pixels, which leaves room for halving odd sizes: (1, 1)
    // passes, (2, 1) does not.
    QVERIFY2(off.manhattanLength() <= 2, qPrintable(QStringLiteral("%1, %2").arg(off.x()).arg(off.y())));
    newMember->listButton()->click();
    QVERIFY(main.InvokeMainCommand(QStringLiteral("N18")));  // brings the first forward, opens no third
    QStringList captions;
    // The main window may hold children of other kinds, and the cast passes over them. Each list
    // found must show the one member, however it was opened.
    for (QWidget* w : main.childWindows())
        if (auto* list = qobject_cast<Txinhuiyuan*>(w)) {
            captions << list->windowTitle();
            QCOMPARE(list->grid()->rowCount(), 1);
        }
    // The order of the child windows is not part of what is tested, so the captions are compared
    // sorted. A list opened twice would appear here as a third caption.
    captions.sort();
    QCOMPARE(captions, (QStringList{QStringLiteral("会员卡档案管理"), QStringLiteral("会员档案管理")}));
    // The test holds just a pointer to this window, which does not go away with the local
    // variables, so it is hidden by hand.
    newMember->hide();
}

// Checks the totals under the grid and that the password never reaches the list, seen by an
// operator with fewer rights.
void MemberListTest::footerAndNoPassword()
{
    testing::TestShop shop;
    auto& db = shop.db();
    // 10.1 and 20.2 have no exact binary form; the footer must still read 30.3, with no trailing
    // digits from adding doubles. The points are the helper's 3 for each member, so 6.
    addMember(db, QStringLiteral("A1"), QStringLiteral("张三"), QStringLiteral("1"), 10.1);
    addMember(db, QStringLiteral("A2"), QStringLiteral("李四"), QStringLiteral("2"), 20.2);
    // Set before the list is built, so that the state of its buttons is worked out for operator
    // 0002.
    common::setCurrentOperator(QStringLiteral("0002"), QString());
    Txinhuiyuan list;
    list.start();
    QCOMPARE(list.grid()->footerText(QStringLiteral("会员卡号")), QStringLiteral("合计会员人数"));
    QCOMPARE(list.grid()->footerText(QStringLiteral("会员姓名")), QStringLiteral("2"));
    QCOMPARE(list.grid()->footerText(QStringLiteral("起用日期")), QStringLiteral("总金额/积分"));
    QCOMPARE(list.grid()->footerText(QStringLiteral("卡内金额")), QStringLiteral("30.3"));
    QCOMPARE(list.grid()->footerText(QStringLiteral("积分")), QStringLiteral("6"));
    QVERIFY(!list.grid()->visibleFields().contains(QStringLiteral("密码")));
    // Hiding the column would not be enough: the row itself must not carry the password, since
    // other code can read fields that have no column.
    QVERIFY(!list.grid()->rowAt(0).has(QStringLiteral("密码")));
    // An operator without right 9 cannot add members from here.
    QVERIFY(!list.findChild<QPushButton*>(QStringLiteral("BitBtn5"))->isEnabled());
}

// Exports the list to a real file and reads it back, as an operator who is not the administrator.
void MemberListTest::exportWritesTheList()
{
    testing::TestShop shop;
    auto& db = shop.db();
    addMember(db, QStringLiteral("A1"), QStringLiteral("张三"), QStringLiteral("13812345678"), 12.5);
    common::setCurrentOperator(QStringLiteral("0002"), QString());  // open to every operator
    Txinhuiyuan list;
    list.start();
    const QString file = shop.path(QStringLiteral("members.csv"));
    // The answer to the file question has to be queued before exportList, which asks during the
    // call.
    shop.files().choices.enqueue({file, 2});
    QVERIFY(list.exportList());
    // value(0) gives an empty text if nothing was asked, so the comparison fails instead of
    // reading past the end.
    QCOMPARE(shop.files().askedDefaults.value(0), QStringLiteral("会员档案"));
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(in.readAll());
    QVERIFY(text.contains(QStringLiteral("张三")));
    QVERIFY(text.contains(QStringLiteral("13812345678")));
    // The helper stored "secret" as the password, so its absence shows that the export leaves the
    // password out.
    QVERIFY(!text.contains(QStringLiteral("secret")));
}

// An empty message means the discount is accepted and the save must succeed; otherwise it is the
// refusal expected. 0 is already outside the range, while 10, the default of the helper, is its
// upper end.
void MemberListTest::editKeepsMoneyAndRefusesBadDiscount_data()
{
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("message");
    QTest::newRow("8.8") << "8.8" << QString();
    QTest::newRow("0") << "0" << QStringLiteral("折扣必须大于0或者小于等于10！");
    QTest::newRow("10.5") << "10.5" << QStringLiteral("折扣必须大于0或者小于等于10！");
    QTest::newRow("empty") << "" << QStringLiteral("折扣不能为空！");
}

// Loads a member into the dialog, changes name, type and discount, saves, and compares the stored
// row. Fields the dialog does not edit must come through unchanged.
void MemberListTest::editKeepsMoneyAndRefusesBadDiscount()
{
    QFETCH(QString, discount);
    QFETCH(QString, message);
    testing::TestShop shop;
    auto& db = shop.db();
    addMember(db, QStringLiteral("A1"), QStringLiteral("张三"), QStringLiteral("138"), 40);
    db.exec(QStringLiteral("INSERT INTO 会员类型 (会员类型, 折扣) VALUES ('金卡', 8)"));

    Txiugaihuiyuan dialog;
    // load() takes the card to read from this label, so the label is filled first.
    dialog.cardLabel()->setText(QStringLiteral("A1"));
    dialog.load();
    QCOMPARE(dialog.nameBox()->text(), QStringLiteral("张三"));
    QCOMPARE(dialog.dateBox()->date(), QDate(2026, 1, 1));
    dialog.nameBox()->setText(QStringLiteral(" 张三丰 "));
    dialog.memberTypeBox()->setCurrentText(QStringLiteral("金卡"));
    // Choosing a type fills in its discount, 8 here. The discount typed afterwards replaces it,
    // and 8.8 is what must be stored, not the type's 8.
    dialog.chooseMemberType(QStringLiteral("金卡"));
    QCOMPARE(dialog.discountBox()->text(), QStringLiteral("8"));
    dialog.discountBox()->setText(discount);
    QCOMPARE(dialog.save(), message.isEmpty());

    const platform::Row m = db.selectOne(QStringLiteral("SELECT * FROM 会员信息"));
    // A refusal writes nothing: even the name, valid in itself, stays as it was.
    if (!message.isEmpty()) {
        QVERIFY(shop.prompts().sawText(message));
        QCOMPARE(m.text(QStringLiteral("会员姓名")), QStringLiteral("张三"));
        return;
    }
    // Typed with a blank on either side and stored without them.
    QCOMPARE(m.text(QStringLiteral("会员姓名")), QStringLiteral("张三丰"));
    QCOMPARE(m.text(QStringLiteral("会员类型")), QStringLiteral("金卡"));
    QCOMPARE(m.number(QStringLiteral("折扣")), 8.8);
    QCOMPARE(m.text(QStringLiteral("会员卡号")), QStringLiteral("A1"));
    // Money, points, password and referrer are compared with the values seeded above. An update
    // that wrote the whole row from the dialog would lose them.
    QCOMPARE(m.number(QStringLiteral("卡内金额")), 40.0);
    QCOMPARE(m.number(QStringLiteral("积分")), 3.0);
    QCOMPARE(m.text(QStringLiteral("密码")), QStringLiteral("secret"));
    QCOMPARE(m.text(QStringLiteral("介绍人")), QStringLiteral("R9"));
    QVERIFY(shop.prompts().sawText(QStringLiteral("修改会员信息成功！")));
}

// Deletes a member who has money, history and garments, beside a second member B1 whose rows must
// all survive.
void MemberListTest::deleteWithBalanceItemsAndTags()
{
    testing::TestShop shop;
    auto& db = shop.db();
    addMember(db, QStringLiteral("A1"), QStringLiteral("张三"), QStringLiteral("138"), 20);
    addMember(db, QStringLiteral("B1"), QStringLiteral("李四"), QStringLiteral("139"), 10);
    addItem(db, QStringLiteral("A1"), QStringLiteral("T1"));
    addItem(db, QStringLiteral("A1"), QStringLiteral("T1"));  // two items on one tag
    addItem(db, QStringLiteral("A1"), QStringLiteral("T2"));
    addItem(db, QStringLiteral("B1"), QStringLiteral("T2"));  // another customer's item keeps T2
    addItem(db, QStringLiteral("A1"), QStringLiteral("T3"), true);
    testing::addTag(db, QStringLiteral("T1"), true);
    testing::addTag(db, QStringLiteral("T2"), true);
    testing::addTag(db, QStringLiteral("T3"), false);
    // Every table gets one row for each member, so after the deletion a count of 0 for A1 and 1
    // for B1 shows that the condition on the card was applied.
    for (const QString& table : {QStringLiteral("充值记录"), QStringLiteral("会员刷卡记录"), QStringLiteral("商品销售记录"),
                                 QStringLiteral("流水记录")})
        db.exec(QStringLiteral("INSERT INTO \"%1\" (会员卡号) VALUES ('A1'), ('B1')").arg(table));
    db.exec(QStringLiteral("INSERT INTO 挂失记录 (旧卡号, 新卡号) VALUES ('A1', 'Z'), ('B1', 'Y')"));
    // An earlier payment of A1. It is part of the takings and must outlive the member.
    db.exec(QStringLiteral("INSERT INTO 收款记录 (金额, 卡号, 类别) VALUES (50, 'A1', '充值')"));
    // The balance changes after the list was loaded: the payout takes the stored one.
    Txinhuiyuan list;
    list.start();
    db.exec(QStringLiteral("UPDATE 会员信息 SET 卡内金额 = 35.5 WHERE 会员卡号 = 'A1'"));
    // The row is looked up by card, so the test does not depend on where the sort order puts A1.
    // No answers are queued: the questions are then taken as agreed to.
    list.grid()->setCurrentRow(rowOf(list.grid(), QStringLiteral("A1")));
    // Fixes the day that the payout record must carry.
    shop.clock().current = QDateTime(QDate(2026, 12, 16), QTime(14, 0, 0));
    QVERIFY(list.deleteCurrent());

    QCOMPARE(testing::intOf(db, QStringLiteral("SELECT count(*) FROM 会员信息 WHERE 会员卡号 = 'A1'")), 0);
    // The prefix sets the payout apart from the earlier payment of 50, which keeps the plain card
    // number.
    const platform::Row payout = db.selectOne(QStringLiteral("SELECT * FROM 收款记录 WHERE 卡号 LIKE '删除：%'"));
    // Negative because the money leaves the till. -20 here would mean the balance was taken from
    // the loaded row.
    QCOMPARE(payout.number(QStringLiteral("金额")), -35.5);
    QCOMPARE(payout.text(QStringLiteral("卡号")), QStringLiteral("删除：A1"));
    QCOMPARE(payout.text(QStringLiteral("姓名")), QStringLiteral("删除：张三"));
    QCOMPARE(payout.text(QStringLiteral("类别")), QStringLiteral("充值"));
    QCOMPARE(payout.text(QStringLiteral("日期")), QStringLiteral("2026-12-16"));
    QCOMPARE(payout.text(QStringLiteral("经手人")), QStringLiteral("0001"));
    QCOMPARE(testing::intOf(db, QStringLiteral("SELECT count(*) FROM 收款记录 WHERE 卡号 = 'A1'")), 1);  // earlier rows stay
    for (const QString& table : {QStringLiteral("充值记录"), QStringLiteral("会员刷卡记录"), QStringLiteral("商品销售记录"),
                                 QStringLiteral("收衣明细")}) {
        // The garments go too, the one already taken included: A1 had four rows here, B1 one.
        QCOMPARE(testing::intOf(db, QStringLiteral("SELECT count(*) FROM \"%1\" WHERE 会员卡号 = 'A1'").arg(table)), 0);
        QCOMPARE(testing::intOf(db, QStringLiteral("SELECT count(*) FROM \"%1\" WHERE 会员卡号 = 'B1'").arg(table)), 1);
    }
    // The record whose old card was A1 is gone, B1's is left.
    QCOMPARE(testing::intOf(db, QStringLiteral("SELECT count(*) FROM 挂失记录")), 1);
    // This table was seeded like the others but is kept on purpose, so A1's row is still counted.
    QCOMPARE(testing::intOf(db, QStringLiteral("SELECT count(*) FROM 流水记录 WHERE 会员卡号 = 'A1'")), 1);
    // Both items on T1 belonged to A1, so nothing holds the tag any more. T2 still carries B1's
    // item and must stay occupied.
    QVERIFY(tagFree(db, QStringLiteral("T1")));
    QVERIFY(!tagFree(db, QStringLiteral("T2")));
    QVERIFY(shop.prompts().sawText(QStringLiteral("该会员卡信息及与之相关的历史记录删除成功！")));
    // The list has read its rows again after the deletion and shows B1 alone.
    QCOMPARE(list.grid()->rowCount(), 1);
}

void MemberListTest::deleteWithZeroOrNegativeBalance_data()
{
    QTest::addColumn<double>("balance");
    QTest::newRow("zero") << 0.0;
    QTest::newRow("negative") << -12.3;
}

// Calls deleteMember directly, without list or questions, and checks its result: the amount
// booked, which is the balance with its sign turned.
void MemberListTest::deleteWithZeroOrNegativeBalance()
{
    QFETCH(double, balance);
    testing::TestShop shop;
    auto& db = shop.db();
    addMember(db, QStringLiteral("A1"), QStringLiteral("张三"), QStringLiteral("138"), balance);
    QCOMPARE(deleteMember(db, db.scalar(QStringLiteral("SELECT rowid FROM 会员信息")).toLongLong()), -balance);
    // A balance of 0 books no row at all. A debt of -12.3 is booked as +12.3, money coming in.
    QCOMPARE(testing::intOf(db, QStringLiteral("SELECT count(*) FROM 收款记录")), balance == 0 ? 0 : 1);
    if (balance != 0)
        QCOMPARE(db.scalar(QStringLiteral("SELECT 金额 FROM 收款记录")).toDouble(), 12.3);
}

// The deletion is all or nothing. The trigger stops the removal of the member row, and the changes
// to the other tables must be undone with it.
void MemberListTest::deleteFailureLeavesEverything()
{
    testing::TestShop shop;
    auto& db = shop.db();
    addMember(db, QStringLiteral("A1"), QStringLiteral("张三"), QStringLiteral("138"), 35.5);
    addItem(db, QStringLiteral("A1"), QStringLiteral("T1"));
    testing::addTag(db, QStringLiteral("T1"), true);
    db.exec(QStringLiteral("INSERT INTO 充值记录 (会员卡号) VALUES ('A1')"));
    // In SQLite, ABORT undoes the failing statement but keeps the transaction and its earlier
    // statements, so the tables stay whole only if the deletion rolls back itself.
    db.exec(QStringLiteral("CREATE TRIGGER t BEFORE DELETE ON 会员信息 BEGIN SELECT RAISE(ABORT, 'boom'); END"));
    Txinhuiyuan list;
    list.start();
    QVERIFY(!list.deleteCurrent());
    QVERIFY(shop.prompts().sawText(QStringLiteral("boom")));
    QCOMPARE(testing::intOf(db, QStringLiteral("SELECT count(*) FROM 会员信息")), 1);
    QCOMPARE(testing::intOf(db, QStringLiteral("SELECT count(*) FROM 收款记录")), 0);
    QCOMPARE(testing::intOf(db, QStringLiteral("SELECT count(*) FROM 充值记录")), 1);
    QCOMPARE(testing::intOf(db, QStringLiteral("SELECT count(*) FROM 收衣明细")), 1);
    QVERIFY(!tagFree(db, QStringLiteral("T1")));
}

// Tries the three ways a deletion ends before it starts: the wrong operator, a question answered
// with cancel, and no row to delete.
void MemberListTest::deleteOnlyForAdministratorAfterThreeQuestions()
{
    testing::TestShop shop;
    auto& db = shop.db();
    addMember(db, QStringLiteral("A1"), QStringLiteral("张三"), QStringLiteral("138"), 5);
    Txinhuiyuan list;
    list.start();
    // Switched while the list is already open, so the right has to be checked at the moment of
    // deleting.
    common::setCurrentOperator(QStringLiteral("0002"), QString());
    QVERIFY(!list.deleteCurrent());
    QVERIFY(shop.prompts().sawText(QStringLiteral("只有系统管理员有此权限！请用系统管理员身份登陆后进行操作！")));
    common::setCurrentOperator(QStringLiteral("0001"), QString());
    // Two agreements and then a refusal: the last question must still be able to stop everything,
    // with no member removed and no payout booked.
    for (seams::Answer a : {seams::Answer::Ok, seams::Answer::Ok, seams::Answer::Cancel})
        shop.prompts().answers.enqueue(a);
    QVERIFY(!list.deleteCurrent());
    QCOMPARE(testing::intOf(db, QStringLiteral("SELECT count(*) FROM 会员信息")), 1);
    QCOMPARE(testing::intOf(db, QStringLiteral("SELECT count(*) FROM 收款记录")), 0);
    // An empty list: nothing happens, nothing is asked.
    list.filterBox()->setText(QStringLiteral("nobody"));
    // Drops what the earlier attempts showed, so that the check below sees this attempt alone.
    shop.prompts().clear();
    QVERIFY(!list.deleteCurrent());
    QVERIFY(shop.prompts().shown.isEmpty());
}

// A type's discount is copied into its members. Changing the type therefore updates two tables,
// and both changes stand or fall together.
void MemberListTest::typeChangeRewritesItsMembers()
{
    testing::TestShop shop;
    auto& db = shop.db();
    db.exec(QStringLiteral("INSERT INTO 会员类型 (会员类型, 折扣) VALUES ('金卡', 9), ('银卡', 9.5)"));
    addMember(db, QStringLiteral("A1"), QStringLiteral("甲"), QStringLiteral("1"), 0, QStringLiteral("金卡"), 9);
    // Changing the type does not spare a discount set for one member: this 7 becomes 8.5 as well,
    // which is what the message shown after saving warns about.
    addMember(db, QStringLiteral("A2"), QStringLiteral("乙"), QStringLiteral("2"), 0, QStringLiteral("金卡"), 7);  // own discount
    addMember(db, QStringLiteral("A3"), QStringLiteral("丙"), QStringLiteral("3"), 0, QStringLiteral("银卡"), 9.5);

    Tleibie list;
    list.reload();
    QCOMPARE(list.grid()->rowCount(), 2);
    Tkaleibiexiugai dialog;
    // The dialog is given the list so that it can refresh it after saving; the 8.5 read from the
    // grid further down depends on that.
    dialog.prepare(QStringLiteral("金卡"), QStringLiteral("9"), &list);
    // The name is how members refer to their type, so it cannot be edited here.
    QVERIFY(dialog.nameBox()->isReadOnly());
    dialog.discountBox()->setEditText(QStringLiteral("8.5"));
    QVERIFY(dialog.save());
    QVERIFY(shop.prompts().sawText(QStringLiteral("修改会员类型成功！该类型的会员折扣全部修改完毕，如果有特殊会员折扣，请打开会员档案管理找到会员后进行单独修改！")));
    // Both members of the type, A1 with 9 and A2 with 7, now have 8.5. A3 is of another type and
    // keeps 9.5.
    QCOMPARE(testing::intOf(db, QStringLiteral("SELECT count(*) FROM 会员信息 WHERE 会员类型 = '金卡' AND 折扣 = 8.5")), 2);
    QCOMPARE(db.scalar(QStringLiteral("SELECT 折扣 FROM 会员信息 WHERE 会员卡号 = 'A3'")).toDouble(), 9.5);
    QCOMPARE(db.scalar(QStringLiteral("SELECT 折扣 FROM 会员类型 WHERE 会员类型 = '金卡'")).toDouble(), 8.5);
    QCOMPARE(list.grid()->textAt(0, QStringLiteral("折扣")), QStringLiteral("8.5"));

    // A failure in the second update undoes the first as well.
    db.exec(QStringLiteral("CREATE TRIGGER t BEFORE UPDATE ON 会员信息 BEGIN SELECT RAISE(ABORT, 'boom'); END"));
    dialog.prepare(QStringLiteral("金卡"), QStringLiteral("8.5"), &list);
    dialog.discountBox()->setEditText(QStringLiteral("6"));
    QVERIFY(!dialog.save());
    QVERIFY(shop.prompts().sawText(QStringLiteral("boom")));
    // Still 8.5 and not 6: the type's own row was rolled back when its members could not be
    // updated.
    QCOMPARE(db.scalar(QStringLiteral("SELECT 折扣 FROM 会员类型 WHERE 会员类型 = '金卡'")).toDouble(), 8.5);
}

// The last column holds the refusal expected. Names are trimmed before they are checked, so blanks
// alone count as empty, and they are compared without regard to case, so "vip" collides with the
// stored "VIP".
void MemberListTest::typeDialogsRefuseBadInput_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("message");  // empty: added
    QTest::newRow("trimmed name, typed 8.8") << "  钻石卡  " << "8.8" << QString();
    QTest::newRow("empty name") << "  " << "9" << QStringLiteral("会员类型名称不能为空！");
    QTest::newRow("existing name") << "金卡" << "9" << QStringLiteral("该会员类型已经存在！请重新设定一个新的会员类型名称！");
    QTest::newRow("existing other case") << "vip" << "9" << QStringLiteral("该会员类型已经存在！请重新设定一个新的会员类型名称！");
    QTest::newRow("discount 0") << "新卡" << "0" << QStringLiteral("折扣必须大于0或者小于等于10！");
    QTest::newRow("discount 10.5") << "新卡" << "10.5" << QStringLiteral("折扣必须大于0或者小于等于10！");
    // The message repeats the text that was typed, so it is compared in full.
    QTest::newRow("discount text") << "新卡" << "九" << QStringLiteral("“九”不是有效的数字！");
}

// Starts with two types. A refused row must leave two, the accepted one makes three.
void MemberListTest::typeDialogsRefuseBadInput()
{
    QFETCH(QString, name);
    QFETCH(QString, discount);
    QFETCH(QString, message);
    testing::TestShop shop;
    auto& db = shop.db();
    db.exec(QStringLiteral("INSERT INTO 会员类型 (会员类型, 折扣) VALUES ('金卡', 9), ('VIP', 8)"));
    Tleibie list;
    Txinleibie dialog(&list);
    dialog.show();
    // A new type starts at 10, the highest discount value accepted.
    QCOMPARE(dialog.discountBox()->currentText(), QStringLiteral("10"));
    dialog.nameBox()->setText(name);
    dialog.discountBox()->setEditText(discount);
    QCOMPARE(dialog.save(), message.isEmpty());
    if (!message.isEmpty()) {
        QVERIFY(shop.prompts().sawText(message));
        QCOMPARE(testing::intOf(db, QStringLiteral("SELECT count(*) FROM 会员类型")), 2);
        return;
    }
    QCOMPARE(db.scalar(QStringLiteral("SELECT 折扣 FROM 会员类型 WHERE 会员类型 = '钻石卡'")).toDouble(), 8.8);
    // The list was never loaded by the test, so its three rows show that the dialog reloaded it
    // after adding.
    QCOMPARE(list.grid()->rowCount(), 3);
    QVERIFY(dialog.nameBox()->text().isEmpty());  // ready for the next type
    QCOMPARE(dialog.discountBox()->currentText(), QStringLiteral("10"));
}

// Deleting a type touches the type table alone. Its members keep the type's name and their own
// copy of the discount.
void MemberListTest::deletingTypeKeepsMembers()
{
    testing::TestShop shop;
    auto& db = shop.db();
    db.exec(QStringLiteral("INSERT INTO 会员类型 (会员类型, 折扣) VALUES ('金卡', 9), ('银卡', 9.5)"));
    addMember(db, QStringLiteral("A1"), QStringLiteral("甲"), QStringLiteral("1"), 0, QStringLiteral("金卡"), 9);
    Tleibie list;
    list.reload();
    // The first row is 金卡, the type that A1 has; deleteType works on the current row.
    list.grid()->setCurrentRow(0);
    QVERIFY(list.deleteType());
    QCOMPARE(memberTypeNames(db), QStringList{QStringLiteral("银卡")});
    QCOMPARE(db.scalar(QStringLiteral("SELECT 会员类型 FROM 会员信息")).toString(), QStringLiteral("金卡"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT 折扣 FROM 会员信息")).toDouble(), 9.0);
}

// Shows the three windows with data in them and holds them to a screen of 1366 pixels across and
// 740 down.
void MemberListTest::listFitsTheScreen()
{
    testing::TestShop shop;
    addMember(shop.db(), QStringLiteral("A1"), QStringLiteral("张三"), QStringLiteral("13812345678"), 12.5);
    Txinhuiyuan list;
    list.start();
    list.show();
    Txiugaihuiyuan edit;
    edit.cardLabel()->setText(QStringLiteral("A1"));
    edit.load();
    edit.show();
    Tleibie types;
    types.show();
    // The list's type is spelled out because the three pointers have different classes and no
    // common type would be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{&list, &edit, &types}) {
        QVERIFY(w->width() <= 1366);
        QVERIFY(w->height() <= 740);
    }
    testing::keepGrab(&list, QStringLiteral("xinhuiyuan"));
    testing::keepGrab(&edit, QStringLiteral("xiugaihuiyuan"));
    testing::keepGrab(&types, QStringLiteral("leibie"));
}

// Supplies main with the application object that the widgets need. The moc output is included
// after it because the class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(MemberListTest)
#include "tst_memberlist.moc"
