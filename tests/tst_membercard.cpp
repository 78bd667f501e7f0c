// Taking a member card at the counter: lost cards refused, the member loaded,
// and the live search by card, name or phone.

#include "common/reportgrid.h"
#include "members/membercard.h"
#include "members/memberquicksearch.h"
#include "shoprows.h"
#include "testshop.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

using namespace members;

namespace {

// Fixes the type, discount 8.5, 12 points and address for each member made here. lookUp compares
// these same values on its found row, so changing one here means changing it there too.
void addMember(platform::Database& db, const QString& card, const QString& name, const QString& phone, double balance = 0)
{
    testing::addMember(db, {.card = card, .name = name, .phone = phone, .type = QStringLiteral("金卡"), .discount = 8.5,
                            .balance = balance, .points = 12, .address = QStringLiteral("人民路1号")});
}

// Writes only the loss row and leaves 会员信息 alone. The old card may therefore still have a member
// row, or never have had one, and lookUp relies on both cases.
void markLost(platform::Database& db, const QString& oldCard, const QString& newCard)
{
    db.exec(QStringLiteral("INSERT INTO 挂失记录 (旧卡号, 新卡号, 日期) VALUES (?, ?, '2026-12-01')"), {oldCard, newCard});
}

// Keeps the order of the rows, so comparing the result checks the sorting as well as which members
// matched.
QStringList cards(const platform::Rows& rows)
{
    QStringList out;
    for (const auto& r : rows)
        out << r.text(QStringLiteral("会员卡号"));
    return out;
}

}  // namespace

// QtTest runs a slot once per row of the slot with the same name plus _data. Each test builds its
// own TestShop and adds the members it needs, so no test depends on rows left by another.
class MemberCardTest : public QObject {
    Q_OBJECT
private slots:
    void lookUp_data();
    void lookUp();
    void lostCardUsableAgainAfterLossRowDeleted();
    void windowLookUpRefusesLostCard();
    void windowLookUpBlankBoxIsSilent();
    void windowLookUpLoadsMember();
    void search_data();
    void search();
    void panelPicksCard();
};

// Only the blank row expects an empty card number. Unknown and lost cards still come back with the
// trimmed number that was typed.
void MemberCardTest::lookUp_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("card");

    QTest::newRow("found, trimmed") << QStringLiteral("  8001 ") << int(CardState::Found) << QStringLiteral("8001");
    QTest::newRow("blanks only") << QStringLiteral("   ") << int(CardState::Blank) << QString();
    QTest::newRow("unknown") << QStringLiteral("9999") << int(CardState::Unknown) << QStringLiteral("9999");
    // Still in 会员信息, but listed as an old card: refused.
    QTest::newRow("lost with member row") << QStringLiteral("8002") << int(CardState::Lost) << QStringLiteral("8002");
    // 7000 never gets a member row, so a lookup that searched members first and stopped there
    // would answer Unknown. Being listed as an old card has to win.
    QTest::newRow("lost without member row") << QStringLiteral("7000") << int(CardState::Lost) << QStringLiteral("7000");
}

void MemberCardTest::lookUp()
{
    QFETCH(QString, typed);
    QFETCH(int, state);
    QFETCH(QString, card);
    testing::TestShop shop;
    auto& db = shop.db();
    addMember(db, QStringLiteral("8001"), QStringLiteral("张三"), QStringLiteral("13800000001"), 35.5);
    addMember(db, QStringLiteral("8002"), QStringLiteral("李四"), QStringLiteral("13800000002"));
    markLost(db, QStringLiteral("8002"), QStringLiteral("8003"));
    // 8001 is the replacement card in this loss row and must still be Found, because only the old
    // number of a loss row is blocked.
    markLost(db, QStringLiteral("7000"), QStringLiteral("8001"));

    const CardLookup result = lookUpCard(db, typed);
    QCOMPARE(int(result.state), state);
    QCOMPARE(result.cardNumber, card);
    // Only the 8001 row gets this far; for the other rows the state and card number are the whole
    // result.
    if (result.state == CardState::Found) {
        QCOMPARE(result.member.name, QStringLiteral("张三"));
        QCOMPARE(result.member.phone, QStringLiteral("13800000001"));
        QCOMPARE(result.member.balanceText(), QStringLiteral("35.5"));
        QCOMPARE(result.member.discountText(), QStringLiteral("8.5"));
        QCOMPARE(result.member.memberType, QStringLiteral("金卡"));
        QCOMPARE(result.member.address, QStringLiteral("人民路1号"));
        QCOMPARE(result.member.pointsText(), QStringLiteral("12"));
    }
}

// Being lost is not a lasting mark on the member: it follows from the loss row alone. The same
// number reads Lost while that row exists and Found once it is deleted, with the member row
// untouched in between.
void MemberCardTest::lostCardUsableAgainAfterLossRowDeleted()
{
    testing::TestShop shop;
    auto& db = shop.db();
    addMember(db, QStringLiteral("8002"), QStringLiteral("李四"), QStringLiteral("1"));
    markLost(db, QStringLiteral("8002"), QStringLiteral("8003"));
    QCOMPARE(lookUpCard(db, QStringLiteral("8002")).state, CardState::Lost);
    db.exec(QStringLiteral("DELETE FROM 挂失记录 WHERE 旧卡号 = ?"), {QStringLiteral("8002")});
    QCOMPARE(lookUpCard(db, QStringLiteral("8002")).state, CardState::Found);
}

void MemberCardTest::windowLookUpRefusesLostCard()
{
    testing::TestShop shop;
    addMember(shop.db(), QStringLiteral("8002"), QStringLiteral("李四"), QStringLiteral("1"), 50);
    markLost(shop.db(), QStringLiteral("8002"), QStringLiteral("8003"));

    // The leading blank checks that the window lookup trims before it searches: " 8002" must still
    // be recognised as the lost card 8002.
    QLineEdit cardBox(QStringLiteral(" 8002"));
    QLineEdit nameBox(QStringLiteral("旧名字"));
    // The callback stands for a window emptying its other fields. On a refusal it has to run, or
    // the previous member's name would stay beside an empty card box.
    const auto member = LookUpMemberCard(&cardBox, counterCardMessages(), [&] { nameBox.clear(); });
    QVERIFY(!member);
    QVERIFY(cardBox.text().isEmpty());
    QVERIFY(nameBox.text().isEmpty());
    QCOMPARE(shop.prompts().shown.size(), 1);
    QCOMPARE(shop.prompts().shown.first().title, QStringLiteral("提示"));
    QCOMPARE(shop.prompts().shown.first().icon, seams::Icon::Error);
    QCOMPARE(shop.prompts().shown.first().text,
             QStringLiteral("此卡号已经挂失，不能使用！如果要重新启用该卡号，可以到“统计报表”→“会员卡挂失/换卡历史记录”里找到该卡号的挂失记录，"
                            "删除即可重新使用该卡号！"));

    // The short texts of the points and password windows.
    cardBox.setText(QStringLiteral("4444"));
    // 4444 is in neither table, so this takes the unknown-card path with the caller's own text.
    // The empty callback must be accepted, and last() is needed because the first refusal is still
    // in the list.
    QVERIFY(!LookUpMemberCard(&cardBox, shortCardMessages(QStringLiteral("此卡号不存在!")), {}));
    QCOMPARE(shop.prompts().shown.last().text, QStringLiteral("此卡号不存在!"));
    QVERIFY(cardBox.text().isEmpty());
}

// A box of blanks counts as nothing entered. It is emptied, but no prompt appears and the callback
// stays uncalled, unlike the refusal of a lost card, which does both.
void MemberCardTest::windowLookUpBlankBoxIsSilent()
{
    testing::TestShop shop;
    QLineEdit cardBox(QStringLiteral("   "));
    bool cleared = false;
    QVERIFY(!LookUpMemberCard(&cardBox, counterCardMessages(), [&] { cleared = true; }));
    QVERIFY(cardBox.text().isEmpty());
    QVERIFY(shop.prompts().shown.isEmpty());
    QVERIFY(!cleared);
}

void MemberCardTest::windowLookUpLoadsMember()
{
    testing::TestShop shop;
    addMember(shop.db(), QStringLiteral("8001"), QStringLiteral("张三"), QStringLiteral("13800000001"), 35.5);
    QLineEdit cardBox(QStringLiteral("8001  "));
    const auto member = LookUpMemberCard(&cardBox, counterCardMessages(), {});
    QVERIFY(member);
    // On success the trimmed number is written back to the box, so "8001  " becomes "8001" and
    // later reads of the box see the real card number.
    QCOMPARE(cardBox.text(), QStringLiteral("8001"));
    QCOMPARE(member->name, QStringLiteral("张三"));
    QVERIFY(shop.prompts().shown.isEmpty());
}

void MemberCardTest::search_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("expected");

    const int stored = int(SearchOrder::Stored);
    const int sorted = int(SearchOrder::ByCardThenName);
    // Sorting goes character by character: "100%" comes before "1001" because % sorts below 1, and
    // "1_02" follows both because _ sorts above 0.
    QTest::newRow("empty lists all, by card") << QString() << sorted
                                              << QStringList{QStringLiteral("100%"), QStringLiteral("1001"), QStringLiteral("1_02"),
                                                             QStringLiteral("2001"), QStringLiteral("3001")};
    // Two blanks act as an empty filter. The expected list is the order in which search() inserts
    // the members, which is deliberately unsorted so that the two orders differ.
    QTest::newRow("empty lists all, stored") << QStringLiteral("  ") << stored
                                             << QStringList{QStringLiteral("3001"), QStringLiteral("1001"), QStringLiteral("100%"),
                                                            QStringLiteral("1_02"), QStringLiteral("2001")};
    // As an SQL LIKE wildcard, % would match all five members, and so would _ in the next row.
    // Each must find only the card that contains that character.
    QTest::newRow("percent typed is literal") << QStringLiteral("%") << sorted << QStringList{QStringLiteral("100%")};
    QTest::newRow("underscore typed is literal") << QStringLiteral("_") << sorted << QStringList{QStringLiteral("1_02")};
    // Found through the name 小\明 on card 2001. A backslash used as the escape character must
    // itself be escaped to match.
    QTest::newRow("backslash typed is literal") << QStringLiteral("\\") << sorted << QStringList{QStringLiteral("2001")};
    // The digits sit in the middle of 13856781234 and at the end of 13912345678, so the match may
    // start anywhere in the phone.
    QTest::newRow("phone digits in two members") << QStringLiteral("5678") << sorted
                                                 << QStringList{QStringLiteral("1001"), QStringLiteral("3001")};
    QTest::newRow("name anywhere") << QStringLiteral("小") << sorted << QStringList{QStringLiteral("1_02"), QStringLiteral("2001")};
    QTest::newRow("nothing") << QStringLiteral("zz") << sorted << QStringList{};
}

void MemberCardTest::search()
{
    QFETCH(QString, filter);
    QFETCH(int, order);
    QFETCH(QStringList, expected);
    testing::TestShop shop;
    auto& db = shop.db();
    addMember(db, QStringLiteral("3001"), QStringLiteral("赵六"), QStringLiteral("13912345678"));
    addMember(db, QStringLiteral("1001"), QStringLiteral("张三"), QStringLiteral("13856781234"));
    addMember(db, QStringLiteral("100%"), QStringLiteral("王五"), QStringLiteral("0"));
    addMember(db, QStringLiteral("1_02"), QStringLiteral("小李"), QStringLiteral("1"));
    addMember(db, QStringLiteral("2001"), QStringLiteral("小\\明"), QStringLiteral("2"));

    QCOMPARE(cards(searchMembers(db, filter, SearchOrder(order))), expected);
}

void MemberCardTest::panelPicksCard()
{
    testing::TestShop shop;
    addMember(shop.db(), QStringLiteral("1001"), QStringLiteral("张三"), QStringLiteral("13856781234"));
    addMember(shop.db(), QStringLiteral(" 1002 "), QStringLiteral("张四"), QStringLiteral("13856789999"));

    MemberQuickSearch panel(SearchOrder::ByCardThenName);
    QSignalSpy picked(&panel, &MemberQuickSearch::picked);
    // Leftover text that matches neither member. If open() kept it as the filter, the grid would
    // be empty instead of showing both rows.
    panel.filterBox()->setText(QStringLiteral("old"));
    panel.open();
    QVERIFY(panel.isVisible());
    QVERIFY(panel.filterBox()->text().isEmpty());
    QCOMPARE(panel.grid()->rowCount(), 2);

    // Only the phone 13856789999 contains these digits, so typing alone must narrow the grid from
    // two rows to one, before Return is pressed.
    QTest::keyClicks(panel.filterBox(), QStringLiteral("9999"));
    QCOMPARE(panel.grid()->rowCount(), 1);
    // Return is pressed once in the filter box and once in the grid, and the two together must
    // yield exactly one pick.
    QTest::keyClick(panel.filterBox(), Qt::Key_Return);
    QTest::keyClick(panel.grid()->view(), Qt::Key_Return);
    QCOMPARE(picked.size(), 1);
    // The card is stored as " 1002 " but handed out trimmed, so the receiver gets a number without
    // the stored blanks.
    QCOMPARE(picked.first().first().toString(), QStringLiteral("1002"));
    QVERIFY(!panel.isVisible());
}

// QTEST_MAIN creates the QApplication that QLineEdit and the search panel need. The moc include
// below is required because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(MemberCardTest)
#include "tst_membercard.moc"
