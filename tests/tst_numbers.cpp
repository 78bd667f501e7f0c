// The one number helper and the date/time texts every window writes.

#include "platform/helpers/datetext.h"
#include "platform/helpers/numbers.h"

#include <QtTest>

#include <cmath>
#include <limits>

// Checks number formatting, rounding, number parsing and date/time texts, mostly as tables of
// input and expected result. Qt Test pairs slots by name: the one ending in _data runs first and
// fills the table, then its partner runs once per row and takes the columns with QFETCH. A
// column's name and type must therefore agree in both slots. The rows share no state, so they can
// be added or reordered freely.
class NumbersTest : public QObject {
    Q_OBJECT
private slots:
    void formatNumber_data();
    void formatNumber();
    void roundToFen_data();
    void roundToFen();
    void parseNumber_data();
    void parseNumber();
    void dateTexts_data();
    void dateTexts();
    void parseDates_data();
    void parseDates();
};

void NumbersTest::formatNumber_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("whole") << 120.0 << "120";
    QTest::newRow("half") << 87.5 << "87.5";
    QTest::newRow("negative") << -12.25 << "-12.25";
    // The double sum is 0.30000000000000004; cut to 15 significant digits it reads 0.3 again.
    QTest::newRow("sum drift") << 0.1 + 0.2 << "0.3";
    QTest::newRow("tiny drift") << 7.1e-15 << "7.1E-15";
    QTest::newRow("price step") << 35.0 * 8.8 / 10.0 << "30.8";
    QTest::newRow("15 digits") << 123456789012345.0 << "123456789012345";
    // One digit too many for 15: the value is rounded to 1.23456789012346 and moves to exponent
    // form.
    QTest::newRow("16 digits") << 1234567890123456.0 << "1.23456789012346E15";
    // The size decides here, not the digit count: 1E15 has a single digit, yet 123456789012345,
    // just below it, stays fixed.
    QTest::newRow("1E15") << 1e15 << "1E15";
    QTest::newRow("small fixed") << 0.0001 << "0.0001";
    // The lower switch to exponent form lies between 0.0001 and 0.00001. The exponent is written
    // without padding, so not 1E-05.
    QTest::newRow("small exp") << 0.00001 << "1E-5";
    QTest::newRow("third") << 1.0 / 3.0 << "0.333333333333333";
    QTest::newRow("large money") << 99999999.99 << "99999999.99";
    // Values that are not finite are written as 0.
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "0";
    QTest::newRow("inf") << std::numeric_limits<double>::infinity() << "0";
}

void NumbersTest::formatNumber()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(platform::formatNumber(value), text);
}

void NumbersTest::roundToFen_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("rounded");
    QTest::newRow("already") << 12.5 << 12.5;
    // The nearest double to 2.675 lies slightly below it, so rounding the binary value exactly
    // would give 2.67. The decimal reading is expected, as for 1.005.
    QTest::newRow("2.675 up") << 2.675 << 2.68;
    QTest::newRow("1.005 up") << 1.005 << 1.01;
    QTest::newRow("1.004 down") << 1.004 << 1.0;
    // Halves go away from zero, so negative amounts mirror positive ones.
    QTest::newRow("negative away") << -2.675 << -2.68;
    QTest::newRow("drift to zero") << 7.1e-15 << 0.0;
    QTest::newRow("negative drift to zero") << -7.1e-15 << 0.0;
    QTest::newRow("sum of tenths") << 0.1 + 0.2 << 0.3;
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 0.0;
}

void NumbersTest::roundToFen()
{
    QFETCH(double, value);
    QFETCH(double, rounded);
    const double r = platform::roundToFen(value);
    // QCOMPARE allows doubles a small relative difference, but none when the expected value is
    // zero, so the drift rows need a true zero.
    QCOMPARE(r, rounded);
    // Negative zero compares equal to zero above, so its sign needs its own check. -2.68 passes
    // because it is not zero.
    QVERIFY(!std::signbit(r) || r != 0.0);
}

void NumbersTest::parseNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("whole") << "12" << true << 12.0;
    QTest::newRow("decimal") << "-3.5" << true << -3.5;
    QTest::newRow("spaces") << " 7 " << true << 7.0;
    QTest::newRow("leading dot") << ".5" << true << 0.5;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blank") << "   " << false << 0.0;
    QTest::newRow("two dots") << "1.2.3" << false << 0.0;
    QTest::newRow("trailing minus") << "5-" << false << 0.0;
    QTest::newRow("chinese") << "十二" << false << 0.0;
    // Grouped digits are refused, not read as 1000 or cut to 1.
    QTest::newRow("group separator") << "1,000" << false << 0.0;
    QTest::newRow("inf") << "inf" << false << 0.0;
    QTest::newRow("nan") << "nan" << false << 0.0;
}

void NumbersTest::parseNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    const auto parsed = platform::parseNumber(text);
    QCOMPARE(parsed.has_value(), ok);
    // A refused text leaves the optional empty, and reading it would be undefined.
    if (ok)
        QCOMPARE(*parsed, value);
}

void NumbersTest::dateTexts_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("iso");
    QTest::addColumn<QString>("shortDate");
    QTest::addColumn<QString>("longTime");
    QTest::addColumn<QString>("stamp");
    // Single digits tell the formats apart: iso pads everything, longTime pads minutes and seconds
    // but not the hour, and stamp pads nothing.
    QTest::newRow("single digits") << QDateTime(QDate(2026, 3, 5), QTime(9, 5, 3)) << "2026-03-05" << "2026-3-5"
                                   << "9:05:03" << "2026-3-5 9:5:3";
    QTest::newRow("double digits") << QDateTime(QDate(2026, 12, 16), QTime(23, 59, 58)) << "2026-12-16"
                                   << "2026-12-16" << "23:59:58" << "2026-12-16 23:59:58";
    QTest::newRow("midnight") << QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0)) << "2027-01-01" << "2027-1-1"
                              << "0:00:00" << "2027-1-1 0:0:0";
    // A default QDateTime has an invalid date and time, and all four texts must then be empty.
    QTest::newRow("invalid") << QDateTime() << "" << "" << "" << "";
}

void NumbersTest::dateTexts()
{
    QFETCH(QDateTime, when);
    QFETCH(QString, iso);
    QFETCH(QString, shortDate);
    QFETCH(QString, longTime);
    QFETCH(QString, stamp);
    QCOMPARE(platform::isoDate(when.date()), iso);
    QCOMPARE(platform::shortDate(when.date()), shortDate);
    QCOMPARE(platform::longTime(when.time()), longTime);
    QCOMPARE(platform::saveStamp(when), stamp);
}

void NumbersTest::parseDates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("iso");
    QTest::addColumn<QDate>("shortDate");
    QTest::newRow("iso") << "2026-03-05" << QDate(2026, 3, 5) << QDate(2026, 3, 5);
    // The ISO parser insists on two-digit months and days, while the short one takes both
    // spellings.
    QTest::newRow("short") << "2026-3-5" << QDate() << QDate(2026, 3, 5);
    QTest::newRow("no such day") << "2026-02-30" << QDate() << QDate();
    QTest::newRow("text") << "昨天" << QDate() << QDate();
    QTest::newRow("slashes") << "2026/3/5" << QDate() << QDate();
}

void NumbersTest::parseDates()
{
    QFETCH(QString, text);
    QFETCH(QDate, iso);
    QFETCH(QDate, shortDate);
    // Two invalid dates compare equal, so QDate() in the table means that the text must be
    // refused.
    QCOMPARE(platform::parseIsoDate(text), iso);
    QCOMPARE(platform::parseShortDate(text), shortDate);
    QCOMPARE(platform::parseLongTime(QStringLiteral("9:05:03")), QTime(9, 5, 3));
    QVERIFY(!platform::parseLongTime(QStringLiteral("25:00:00")).isValid());
}

// No application object is created, as these helpers run without one. The moc file is included
// below because the Q_OBJECT class lives in a .cpp file.
QTEST_APPLESS_MAIN(NumbersTest)
#include "tst_numbers.moc"
