// Look-ups and uniqueness checks see no letter case: the columns compare
// COLLATE NOCASE, and the checks made in code do the same.

#include "members/membercard.h"
#include "orders/catalogue/picklists.h"
#include "orders/catalogue/pricelist.h"
#include "common/tagoccupancy.h"
#include "orders/catalogue/tagpool.h"
#include "platform/database/database.h"
#include "testshop.h"

#include <QtTest>

namespace {

// Stores a value in one letter case and then looks it up, adds it again or renames it in another.
// Price items, pick lists, tags and member cards are covered, each test on its own TestShop
// database. Two outcomes are told apart: another row with the same letters is a clash, while a
// change of case within one row has to go through. The price tests build their items here, with a
// fixed price, so they differ only in service, name and code.
orders::PriceItem priceItem(const QString& service, const QString& name, const QString& code)
{
    orders::PriceItem i;
    i.service = service;
    i.itemName = name;
    i.quickCode = code;
    i.price = QStringLiteral("10");
    return i;
}

}  // namespace

class LetterCaseTest : public QObject {
    Q_OBJECT
private slots:
    void quickCodeClash();
    void quickCodeCaseChangeOfSameRow();
    void pickListEntries_data();
    void pickListEntries();
    void tagRename();
    void cardTypedInOtherCase();
};

void LetterCaseTest::quickCodeClash()
{
    testing::TestShop shop;
    platform::Database& db = shop.db();
    db.runInTransaction([&] { orders::insertPriceItem(db, priceItem(QStringLiteral("Wash"), QStringLiteral("Shirt"), QStringLiteral("X1"))); });
    // Service and name differ from the stored row, so "x1" against "X1" is the only possible
    // clash. The result holds the message when refused and tests false when the item is accepted.
    const auto code = orders::checkNewPriceItem(db, priceItem(QStringLiteral("改衣"), QStringLiteral("裤脚"), QStringLiteral("x1")));
    QVERIFY(code);
    QCOMPARE(code->text, QStringLiteral("该快捷编号已经存在！"));
    // The code "x9" is free here, so the refusal must come from the service and name pair.
    const auto pair = orders::checkNewPriceItem(db, priceItem(QStringLiteral("wash"), QStringLiteral("SHIRT"), QStringLiteral("x9")));
    QVERIFY(pair);
    QCOMPARE(pair->text, QStringLiteral("该服务项目/物品名称已经存在！"));
}

void LetterCaseTest::quickCodeCaseChangeOfSameRow()
{
    testing::TestShop shop;
    platform::Database& db = shop.db();
    db.runInTransaction([&] { orders::insertPriceItem(db, priceItem(QStringLiteral("Wash"), QStringLiteral("Shirt"), QStringLiteral("x1"))); });
    // The key takes the item name first and the service second, the reverse of priceItem's
    // arguments.
    const orders::PriceItemKey old{QStringLiteral("Shirt"), QStringLiteral("Wash"), QStringLiteral("x1")};
    const orders::PriceItem edited = priceItem(QStringLiteral("Wash"), QStringLiteral("shirt"), QStringLiteral("X1"));
    // Ignoring case, the edited item equals its own stored row. The old key lets the check leave
    // that row out, otherwise a mere change of case would be refused.
    QVERIFY(!orders::checkEditedPriceItem(db, edited, old));
    db.runInTransaction([&] { orders::updatePriceItem(db, edited, old); });
    // Joining code and name shows in one comparison that both took the new spelling.
    QCOMPARE(db.scalar(QStringLiteral("SELECT 编号 || 服装类型 FROM 服装类型 WHERE 服务项目 = 'Wash'")).toString(), QStringLiteral("X1shirt"));
}

void LetterCaseTest::pickListEntries_data()
{
    // Passed as int and cast back in the test, so PickKind needs no metatype declaration.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("typed");
    QTest::newRow("brand") << int(orders::PickKind::Brand) << "Lee" << "lee";
    // The blanks around "NAVY" must not hide the clash either.
    QTest::newRow("colour") << int(orders::PickKind::Colour) << "Navy" << " NAVY ";
    QTest::newRow("defect") << int(orders::PickKind::Defect) << "Stain" << "stain";
    QTest::newRow("accessory") << int(orders::PickKind::Accessory) << "belt" << "Belt";
}

void LetterCaseTest::pickListEntries()
{
    QFETCH(int, kind);
    QFETCH(QString, existing);
    QFETCH(QString, typed);
    testing::TestShop shop;
    platform::Database& db = shop.db();
    const auto k = orders::PickKind(kind);
    orders::insertPickItem(db, k, existing, QString());
    QVERIFY(!orders::checkPickName(db, k, typed).isEmpty());
    // The counter-check: "lee2" is free when "Lee" exists, so a check that refused everything
    // would fail here.
    QVERIFY(orders::checkPickName(db, k, typed + QStringLiteral("2")).isEmpty());
}

void LetterCaseTest::tagRename()
{
    testing::TestShop shop;
    platform::Database& db = shop.db();
    // Starts from an empty pool, so that the joined lists below hold only the two tags added here.
    db.exec(QStringLiteral("DELETE FROM 鞋牌"));
    common::TagOccupancy::addFree(db, QStringLiteral("A1"));
    common::TagOccupancy::addFree(db, QStringLiteral("A2"));
    QVERIFY(common::TagOccupancy::inPool(db, QStringLiteral("a2")));
    // "a2" belongs to the other row, A2, so the rename is refused and the list read next is
    // unchanged.
    QCOMPARE(orders::renameTag(db, QStringLiteral("A1"), QStringLiteral("a2")), orders::TagRename::Exists);
    // group_concat promises no order by itself, so the inner query sorts by id, which here follows
    // insertion.
    QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(鞋牌, ',') FROM (SELECT 鞋牌 FROM 鞋牌 ORDER BY id)")).toString(),
             QStringLiteral("A1,A2"));
    // Writing the same tag in other letters is no clash.
    QCOMPARE(orders::renameTag(db, QStringLiteral("A1"), QStringLiteral("a1")), orders::TagRename::Done);
    QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(鞋牌, ',') FROM (SELECT 鞋牌 FROM 鞋牌 ORDER BY id)")).toString(),
             QStringLiteral("a1,A2"));
}

void LetterCaseTest::cardTypedInOtherCase()
{
    testing::TestShop shop;
    platform::Database& db = shop.db();
    db.exec(QStringLiteral("INSERT INTO 会员信息 (会员卡号, 会员姓名) VALUES ('VIP8', '张三')"));
    // Blanks and case are ignored in the search, but the member comes back with the card number as
    // stored, "VIP8".
    const members::CardLookup found = members::lookUpCard(db, QStringLiteral(" vip8 "));
    QCOMPARE(found.state, members::CardState::Found);
    QCOMPARE(found.member.cardNumber, QStringLiteral("VIP8"));
    // The member row stays, so the next look-up finds both records, and the loss entry has to win
    // over Found.
    db.exec(QStringLiteral("INSERT INTO 挂失记录 (旧卡号, 新卡号) VALUES ('VIP8', 'VIP9')"));
    QCOMPARE(members::lookUpCard(db, QStringLiteral("Vip8")).state, members::CardState::Lost);
}

QTEST_MAIN(LetterCaseTest)
#include "tst_lettercase.moc"
