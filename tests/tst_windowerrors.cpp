// A database error while a window reads (its showing, a refresh, a
// constructor run from a menu) is shown as a message; the program goes on and
// the window stays usable (a grid that could not be read is left empty).

#include "admin/caozuorenyuanfrm.h"
#include "common/guardedapplication.h"
#include "common/reportgrid.h"
#include "common/tagoccupancy.h"
#include "orders/catalogue/xiepaifrm.h"
#include "platform/database/database.h"
#include "testshop.h"
#include "waits.h"

#include <QTableWidget>
#include <QTimer>
#include <QtTest>

namespace {

const QString kReadFailed = QStringLiteral("读取数据时出错，请稍后重试！");

bool sawReadError(testing::ScriptedPrompts& prompts)
{
    for (const testing::Shown& s : prompts.shown)
        if (s.text.startsWith(kReadFailed) && s.title == QStringLiteral("错误"))
            return true;
    return false;
}

}  // namespace

class WindowErrorsTest : public QObject {
    Q_OBJECT
private slots:
    void refreshFailureEmptiesTheGrid();
    void failureWhileMakingAWindow();
    void errorEscapingAnEventHandlerIsShown();
};

void WindowErrorsTest::refreshFailureEmptiesTheGrid()
{
    testing::TestShop shop;
    platform::Database& db = shop.db();
    db.exec(QStringLiteral("DELETE FROM 鞋牌"));
    common::TagOccupancy::addFree(db, QStringLiteral("A1"));
    common::TagOccupancy::addFree(db, QStringLiteral("A2"));
    orders::Txiepai window;
    window.show();
    QCOMPARE(window.DBGridEh1->rowCount(), 2);

    // The table cannot be read (a damaged page, a lock beyond the timeout).
    db.exec(QStringLiteral("ALTER TABLE 鞋牌 RENAME TO 鞋牌暂存"));
    window.DBGridEh1->refresh();
    QVERIFY(sawReadError(shop.prompts()));
    QVERIFY(window.isVisible());
    // The rows read before are no answer now: the list is empty.
    QCOMPARE(window.DBGridEh1->rowCount(), 0);

    // Once the database answers again the same window reads as before.
    db.exec(QStringLiteral("ALTER TABLE 鞋牌暂存 RENAME TO 鞋牌"));
    common::TagOccupancy::addFree(db, QStringLiteral("A3"));
    window.DBGridEh1->refresh();
    QCOMPARE(window.DBGridEh1->rowCount(), 3);
}

void WindowErrorsTest::failureWhileMakingAWindow()
{
    testing::TestShop shop;
    platform::Database& db = shop.db();
    db.exec(QStringLiteral("INSERT INTO 操作员 (操作员, 姓名) VALUES ('0002', '乙')"));
    db.exec(QStringLiteral("ALTER TABLE 操作员 RENAME TO 操作员暂存"));
    admin::Tcaozuorenyuan list;
    QVERIFY(sawReadError(shop.prompts()));
    QCOMPARE(list.grid()->rowCount(), 0);

    db.exec(QStringLiteral("ALTER TABLE 操作员暂存 RENAME TO 操作员"));
    shop.prompts().clear();
    list.show();
    QVERIFY(shop.prompts().shown.isEmpty());
    QCOMPARE(list.grid()->rowCount(), 1);
}

void WindowErrorsTest::errorEscapingAnEventHandlerIsShown()
{
    // Any read left unguarded in a handler still ends in a message, not the
    // end of the program.
    testing::TestShop shop;
    bool after = false;
    QTimer::singleShot(0, [] { platform::db().select(QStringLiteral("SELECT * FROM 没有这个表")); });
    QTimer::singleShot(0, [&] { after = true; });
    WAIT_VERIFY(after);
    QVERIFY(sawReadError(shop.prompts()));
}

int main(int argc, char** argv)
{
    common::GuardedApplication application(argc, argv);
    WindowErrorsTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowerrors.moc"
