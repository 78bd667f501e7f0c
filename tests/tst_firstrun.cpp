// After the login: the first-run prompts. Closing: Cancel at the exit
// question keeps the program and every child window open and copies nothing.

#include "admin/backup.h"
#include "app/mainfrm.h"
#include "testshop.h"

#include <QFile>
#include <QtTest>

class FirstRunTest : public QObject {
    Q_OBJECT
private slots:
    void firstRunPrompts();
    void cancelAtExitKeepsEverything();
};

void FirstRunTest::firstRunPrompts()
{
    testing::TestShop shop;  // the shipped settings still name the shipped shop
    app::TMAIN main;
    bool receiptSettingsOpened = false;
    main.setCommand(QStringLiteral("N7"), [&] { receiptSettingsOpened = true; });
    main.runFirstRunPrompts();
    QVERIFY(shop.prompts().sawText(
        QStringLiteral("请设置您的店铺名称、选择自己喜欢的背景图片、设置滚动字幕和设置小票打印功能以及拍照功能！")));
    QVERIFY(receiptSettingsOpened);
    QCOMPARE(shop.prompts().shown.last().title, QStringLiteral("温馨提示"));
    QCOMPARE(shop.setting(QStringLiteral("分辨率提示")), QStringLiteral("已"));

    // An operator without right "3": the message still comes, the window does not open.
    receiptSettingsOpened = false;
    shop.prompts().clear();
    app::TMAIN noRight;
    noRight.setCommand(QStringLiteral("N7"), [&] { receiptSettingsOpened = true; });
    noRight.applyRights([](int column) { return column != 3; });
    noRight.runFirstRunPrompts();
    QCOMPARE(shop.prompts().shown.size(), 1);
    QVERIFY(!receiptSettingsOpened);

    // Once the shop is named and the hint shown, neither prompt comes again.
    shop.setSetting(QStringLiteral("店铺名称"), QStringLiteral("干净洗衣店"));
    shop.prompts().clear();
    app::TMAIN again;
    again.runFirstRunPrompts();
    QVERIFY(shop.prompts().shown.isEmpty());
}

void FirstRunTest::cancelAtExitKeepsEverything()
{
    testing::TestShop shop;
    app::TMAIN main;
    main.show();
    main.addChild(new QWidget, QStringLiteral("付件(修改牌号)"));
    shop.prompts().answers.enqueue(seams::Answer::Cancel);
    QVERIFY(!main.close());
    QVERIFY(main.isVisible());
    QCOMPARE(main.childWindows().size(), 1);
    QCOMPARE(shop.prompts().shown.first().title, QStringLiteral("系统提示"));
    QCOMPARE(shop.prompts().shown.first().text, QStringLiteral("确实要退出本系统吗？"));
    QVERIFY(!QFile::exists(admin::exitBackupPath(shop.clock().current.date())));
}

QTEST_MAIN(FirstRunTest)
#include "tst_firstrun.moc"
