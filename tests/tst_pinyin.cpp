// Pinyin initials of the catalogue's quick codes.

#include "platform/helpers/pinyin.h"

#include <QtTest>

class PinyinTest : public QObject {
    Q_OBJECT
private slots:
    void text_data();
    void text();
    void bytes_data();
    void bytes();
};

void PinyinTest::text_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    auto row = [](const char* name, const char* in, const char* out) {
        QTest::newRow(name) << QString::fromUtf8(in) << QString::fromUtf8(out);
    };
    row("level-1 word", "衬衫", "CS");
    row("three characters", "羽绒服", "YRF");
    row("mixed with ASCII", "A衬衫1", "ACS1");
    row("empty", "", "");
    row("ASCII kept, lower case stays", "abc-1 x", "abc-1 x");
    row("colour", "大红", "DH");
    row("first code of A (0xB0A1)", "啊", "A");
    row("last of A, first of B", "澳芭", "AB");
    row("the O range", "哦沤", "OO");
    row("last level-1 code (0xD7F9)", "座", "Z");
    row("level-2 character alone", "濮", "濮");
    row("level-2 then level-1", "濮阳", "濮Y");
    row("GBK extension below level-1 rows", "盃", "盃");
    row("full-width punctuation", "，衬", "，C");
    row("outside GBK: emoji", "衬😀衫", "C😀S");
    row("outside GBK: extension B", "𠀀衫", "𠀀S");
    row("digits and signs", "光面普洗1-10", "GMPX1-10");
    // 匕 (D8 B0) then 啊 (B0 A1): B0 B0 pairs to A; D8 41 reads as 谹 and the
    // lone A1 as the replacement character.
    row("pair across characters", "匕啊", "谹\xEF\xBF\xBD");
}

void PinyinTest::text()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(platform::PinyinInitials(input), expected);
}

void PinyinTest::bytes_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
    // 匕 (D8 B0) is level 2; its second byte pairs with the first byte of 啊 (B0 A1).
    QTest::newRow("second byte pairs with the next") << QByteArray("\xD8\xB0\xB0\xA1") << QByteArray("\xD8" "A" "\xA1");
    QTest::newRow("lone lead byte at the end") << QByteArray("\xB0") << QByteArray("\xB0");
    QTest::newRow("letter then lone byte") << QByteArray("\xB0\xA1\xB0") << QByteArray("A\xB0");
    QTest::newRow("just below level 1") << QByteArray("\xB0\xA0") << QByteArray("\xB0\xA0");
    QTest::newRow("just above level 1") << QByteArray("\xD7\xFA") << QByteArray("\xD7\xFA");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void PinyinTest::bytes()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    QCOMPARE(platform::PinyinInitials(input), expected);
}

QTEST_APPLESS_MAIN(PinyinTest)
#include "tst_pinyin.moc"
