// Search text typed by the operator reaches LIKE literally.

#include "platform/database/sqltext.h"
#include "testshop.h"

#include <QtTest>

// Checks the escaped pattern as text and then runs it in a real query, since a pattern may look
// right and still match wrongly.
class SqlTextTest : public QObject {
    Q_OBJECT
private slots:
    void containsPattern_data();
    void containsPattern();
};

void SqlTextTest::containsPattern_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("matches");

    QTest::newRow("plain text anywhere") << "衬衫" << "%衬衫%" << "白色衬衫长袖" << true;
    QTest::newRow("plain text absent") << "衬衫" << "%衬衫%" << "西裤" << false;
    QTest::newRow("percent is literal") << "50%" << "%50\\%%" << "打折50%" << true;
    QTest::newRow("percent is no wildcard") << "5%0" << "%5\\%0%" << "5100" << false;
    // LIKE takes an underscore for any one character; escaped, it matches only itself, so a_b must
    // not find axb.
    QTest::newRow("underscore is literal") << "a_b" << "%a\\_b%" << "xa_by" << true;
    QTest::newRow("underscore is no wildcard") << "a_b" << "%a\\_b%" << "axb" << false;
    QTest::newRow("backslash is literal") << "C:\\x" << "%C:\\\\x%" << "C:\\x" << true;
    // The backslash is escaped as well as the percent sign, so two typed characters become four
    // between the outer wildcards.
    QTest::newRow("backslash before percent") << "\\%" << "%\\\\\\%%" << "a\\%b" << true;
    QTest::newRow("backslash before percent needs both") << "\\%" << "%\\\\\\%%" << "a%b" << false;
}

void SqlTextTest::containsPattern()
{
    QFETCH(QString, typed);
    QFETCH(QString, pattern);
    QFETCH(QString, stored);
    QFETCH(bool, matches);
    QCOMPARE(platform::containsPattern(typed), pattern);

    testing::TestShop shop;
    // The stored text is bound as the second value, leaving the first for the pattern. The empty
    // column is listed first, so a match has to come from the other one.
    const QString sql = QStringLiteral("SELECT count(*) FROM (SELECT ?2 AS 甲, '' AS 乙) WHERE ")
                        + platform::anyColumnLike({QStringLiteral("乙"), QStringLiteral("甲")});
    QCOMPARE(shop.db().scalar(sql, {platform::containsPattern(typed), stored}).toInt(), matches ? 1 : 0);
}

QTEST_MAIN(SqlTextTest)
#include "tst_sqltext.moc"
