// The quick-intake presets and the intake pop-up switches.

#include "admin/changyongcaozuofrm.h"
#include "admin/intakepresets.h"
#include "admin/tanchushezhifrm.h"
#include "platform/files/inifile.h"
#include "testshop.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// Checks two settings windows, the quick-intake presets and the pop-up switches, against the
// settings store they read and write. Each test creates a TestShop before any window, because a
// window takes its values from the settings when it is constructed; later changes are therefore
// checked by building a second window. Saves run through the button, the Enter key or save()
// directly, and are judged by the prompt shown and the stored keys. Two helpers serve the failure
// cases: one takes the raw file content, empty if it can't be opened, and the other makes writing
// fail.
QByteArray settingsBytes()
{
    QFile file(platform::Settings::filePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Makes the settings file impossible to write: a folder stands in its place.
void blockSettingsFile()
{
    // The file has to go first, since mkpath can't create a folder where a file of that name
    // exists.
    QFile::remove(platform::Settings::filePath());
    // A failed QVERIFY returns only from this helper; the calling test carries on, though it is
    // already marked as failed.
    QVERIFY(QDir().mkpath(platform::Settings::filePath()));
}

}  // namespace

class IntakeSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void freshInstallationDefaults();
    void missingPriceRefused_data();
    void missingPriceRefused();
    void saveWritesTrimmedPresets();
    void enterWalksThroughThePresets();
    void presetsSaveFailure();
    void popupSwitchesSaved();
    void serviceBoxCannotBeUnticked();
    void popupSaveFailure();
};

// With nothing stored, preset n is priced n, its service and item are empty, pickup is 即时 and all
// six pop-ups are on.
void IntakeSettingsTest::freshInstallationDefaults()
{
    testing::TestShop shop;
    admin::Tchangyongcaozuo presets;
    for (int n = 1; n <= 10; ++n) {
        QCOMPARE(presets.priceBox(n)->text(), QString::number(n));
        QVERIFY(presets.serviceBox(n)->text().isEmpty());
        QVERIFY(presets.itemBox(n)->text().isEmpty());
    }
    QVERIFY(presets.instantButton()->isChecked());
    QVERIFY(!presets.normalButton()->isChecked());

    admin::Ttanchushezhi popups;
    for (QCheckBox* box : {popups.serviceBox(), popups.colourBox(), popups.brandBox(), popups.remarkBox(),
                           popups.accessoryBox(), popups.tagBox()})
        QVERIFY(box->isChecked());
    QCOMPARE(popups.remarkBox()->text(), QStringLiteral("备注(瑕疵)"));

    // A stored "正常" selects 正常取件.
    shop.setSetting(QStringLiteral("正常即时"), QStringLiteral("正常"));
    // A new window is needed to see the stored value, as the first one was filled before the
    // setting changed.
    admin::Tchangyongcaozuo again;
    QVERIFY(again.normalButton()->isChecked());
}

// Covers the first, a middle and the last preset, so a check that misses either end of the range
// fails. The three spaces show that a blank price counts as missing.
void IntakeSettingsTest::missingPriceRefused_data()
{
    QTest::addColumn<int>("preset");
    QTest::addColumn<QString>("price");
    QTest::newRow("preset 7 emptied") << 7 << QString();
    QTest::newRow("preset 1 blank") << 1 << QStringLiteral("   ");
    QTest::newRow("preset 10 emptied") << 10 << QString();
}

void IntakeSettingsTest::missingPriceRefused()
{
    QFETCH(int, preset);
    QFETCH(QString, price);
    testing::TestShop shop;
    // Compared byte for byte at the end, so a refused save that wrote even one key would be
    // noticed.
    const QByteArray before = settingsBytes();

    admin::Tchangyongcaozuo window;
    window.show();
    // QApplication::focusWidget() reports a widget only in the active window, and the focus check
    // below depends on it.
    QApplication::setActiveWindow(&window);
    // A valid edit next to the bad price: if the save wrote presets before checking prices, this
    // text would reach the file.
    window.serviceBox(2)->setText(QStringLiteral("干洗"));
    window.priceBox(preset)->setText(price);
    // Focus starts on box 5, so finding it on box 1 afterwards proves the refusal moved it.
    window.priceBox(5)->setFocus();
    window.saveButton()->click();
    QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("请把价格信息填写完整！其他信息可以不写！")});
    QCOMPARE(shop.prompts().shown.first().icon, seams::Icon::Error);
    QVERIFY(window.isVisible());
    // Focus goes to the first price box whichever preset is at fault, even for presets 7 and 10.
    QCOMPARE(QApplication::focusWidget(), window.priceBox(1));
    QCOMPARE(settingsBytes(), before);
}

// Surrounding spaces are trimmed before storing, untouched presets are written with the values
// shown, and the result is read back both through readQuickPresets and in a new window.
void IntakeSettingsTest::saveWritesTrimmedPresets()
{
    testing::TestShop shop;
    admin::Tchangyongcaozuo window;
    window.show();
    window.serviceBox(1)->setText(QStringLiteral("  干洗 "));
    window.itemBox(1)->setText(QStringLiteral(" 西服"));
    window.priceBox(1)->setText(QStringLiteral(" 12.5 "));
    window.itemBox(4)->setText(QStringLiteral("羽绒服"));
    window.priceBox(10)->setText(QStringLiteral("88"));
    window.normalButton()->setChecked(true);
    window.saveButton()->click();

    QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("常用快捷操作项目保存成功！")});
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(shop.setting(QStringLiteral("常用服务项目1")), QStringLiteral("干洗"));
    QCOMPARE(shop.setting(QStringLiteral("常用物品名称1")), QStringLiteral("西服"));
    QCOMPARE(shop.setting(QStringLiteral("常用价格1")), QStringLiteral("12.5"));
    QCOMPARE(shop.setting(QStringLiteral("常用物品名称4")), QStringLiteral("羽绒服"));
    // The fallback "missing" separates a key stored empty from a key never written: only a stored
    // empty value compares equal to QString().
    QCOMPARE(shop.setting(QStringLiteral("常用服务项目4"), QStringLiteral("missing")), QString());
    QCOMPARE(shop.setting(QStringLiteral("常用价格7")), QStringLiteral("7"));
    QCOMPARE(shop.setting(QStringLiteral("常用价格10")), QStringLiteral("88"));
    QCOMPARE(shop.setting(QStringLiteral("正常即时")), QStringLiteral("正常"));

    const admin::QuickPresets read = admin::readQuickPresets();
    // The array counts from 0 while keys and boxes count from 1, so presets[0] holds 常用价格1.
    QCOMPARE(read.presets[0].price, QStringLiteral("12.5"));
    QVERIFY(read.normalPickup);

    // 即时取件 chosen again.
    admin::Tchangyongcaozuo again;
    QVERIFY(again.normalButton()->isChecked());
    QCOMPARE(again.priceBox(1)->text(), QStringLiteral("12.5"));
    again.instantButton()->setChecked(true);
    QVERIFY(again.save());
    QCOMPARE(shop.setting(QStringLiteral("正常即时")), QStringLiteral("即时"));
}

// Enter goes from service to item to price, then to the next preset's service; on the last price
// box it saves.
void IntakeSettingsTest::enterWalksThroughThePresets()
{
    testing::TestShop shop;
    admin::Tchangyongcaozuo window;
    window.show();
    QApplication::setActiveWindow(&window);
    // Focus can't be followed until the window is really active, so the test waits for that before
    // sending keys.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    window.serviceBox(4)->setFocus();
    QTest::keyClick(window.serviceBox(4), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), window.itemBox(4));
    QTest::keyClick(window.itemBox(4), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), window.priceBox(4));
    // The keypad's Enter is a different key code from Return, and both must move on.
    QTest::keyClick(window.priceBox(4), Qt::Key_Enter);
    QCOMPARE(QApplication::focusWidget(), window.serviceBox(5));

    // The price boxes take only '-', '.' and digits, typed or pasted.
    window.priceBox(3)->clear();
    // The letter and the space are dropped, turning "1a2 .5" into 12.5; insert() then tries a
    // character without going through key events.
    QTest::keyClicks(window.priceBox(3), QStringLiteral("1a2 .5"));
    window.priceBox(3)->insert(QStringLiteral("元"));
    QCOMPARE(window.priceBox(3)->text(), QStringLiteral("12.5"));

    // Proves that none of the earlier Enter presses saved, so the message below comes from the
    // last box alone.
    QVERIFY(shop.prompts().shown.isEmpty());
    window.priceBox(10)->setFocus();
    QTest::keyClick(window.priceBox(10), Qt::Key_Return);
    QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("常用快捷操作项目保存成功！")});
    QCOMPARE(shop.setting(QStringLiteral("常用价格3")), QStringLiteral("12.5"));
}

// The file is blocked only after the window has loaded its values. A failed save must return
// false, say so and keep the window open, so the entries aren't lost.
void IntakeSettingsTest::presetsSaveFailure()
{
    testing::TestShop shop;
    admin::Tchangyongcaozuo window;
    window.show();
    blockSettingsFile();
    QVERIFY(!window.save());
    QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("保存失败！")});
    QVERIFY(window.isVisible());
}

void IntakeSettingsTest::popupSwitchesSaved()
{
    testing::TestShop shop;
    admin::Ttanchushezhi window;
    window.show();
    // The service box is left out because it can't be switched off.
    for (QCheckBox* box : {window.colourBox(), window.brandBox(), window.remarkBox(), window.accessoryBox(), window.tagBox()})
        box->setChecked(false);
    window.saveButton()->click();
    QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("保存成功！下次收件选择服务项目时本次设置生效！")});
    QCOMPARE(window.result(), int(QDialog::Accepted));
    for (const char* key : {"弹出颜色", "弹出品牌", "弹出备注", "弹出附件", "弹出牌号"})
        QCOMPARE(shop.setting(QString::fromUtf8(key)), QStringLiteral("否"));

    // Each switch on its own.
    shop.setSetting(QStringLiteral("弹出品牌"), QStringLiteral("是"));
    admin::Ttanchushezhi again;
    QVERIFY(!again.colourBox()->isChecked());
    QVERIFY(again.brandBox()->isChecked());
    again.tagBox()->setChecked(true);
    QVERIFY(again.save());
    // Brand came from the stored key and tag from the tick just saved; the other three must still
    // read off after the save.
    const admin::PopupSwitches s = admin::readPopupSwitches();
    QVERIFY(!s.colour && s.brand && !s.remark && !s.accessory && s.tag);
}

// Tries both ways of unticking: a real mouse click and a click() call, which sends no mouse event.
void IntakeSettingsTest::serviceBoxCannotBeUnticked()
{
    testing::TestShop shop;
    admin::Ttanchushezhi window;
    window.show();
    // Aimed near the left edge, where the check indicator normally sits, because the default
    // centre point could miss the clickable part.
    QTest::mouseClick(window.serviceBox(), Qt::LeftButton, {}, QPoint(8, window.serviceBox()->height() / 2));
    QVERIFY(window.serviceBox()->isChecked());
    window.serviceBox()->click();
    QVERIFY(window.serviceBox()->isChecked());
}

// The pop-up window follows the same failure rule as the presets: false returned, one message and
// the window still open.
void IntakeSettingsTest::popupSaveFailure()
{
    testing::TestShop shop;
    admin::Ttanchushezhi window;
    window.show();
    blockSettingsFile();
    QVERIFY(!window.save());
    QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("保存失败！")});
    QVERIFY(window.isVisible());
}

QTEST_MAIN(IntakeSettingsTest)
#include "tst_intakesettings.moc"
