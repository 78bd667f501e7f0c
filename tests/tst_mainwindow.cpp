// The main window: captions, colours, background and factory switch from the
// settings file; the first-run prompts; the closing flow and its backup.

#include "admin/backup.h"
#include "app/mainfrm.h"
#include "platform/config.h"
#include "platform/database.h"
#include "platform/paths.h"
#include "testshop.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <QToolButton>
#include <QtTest>

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void noSettingsFile();
    void settingsDrivenLook_data();
    void settingsDrivenLook();
    void missingBackgroundStaysHidden();
    void firstRunPrompts();
    void cancelAtExitKeepsEverything();
    void okAtExitCopiesDatabase();
    void childWindowReusedByCaption();
    void disabledCommandDoesNothing();
};

void MainWindowTest::noSettingsFile()
{
    testing::TestShop shop;
    QVERIFY(QFile::remove(shop.path(QStringLiteral("myini.ini"))));
    app::TMAIN main;
    QCOMPARE(main.windowTitle(), QStringLiteral("收银管理系统V10.1"));
    auto* caption = main.findChild<QLabel*>(QStringLiteral("Label1"));
    QVERIFY(caption);
    QCOMPARE(caption->text(), QStringLiteral("收银管理系统"));
    QVERIFY(!caption->isHidden());
    QCOMPARE(caption->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    QVERIFY(main.menuItem(QStringLiteral("N74"))->isVisible());
    auto* picture = main.findChild<QLabel*>(QStringLiteral("Image1"));
    QVERIFY(!picture->isHidden());
    QVERIFY(!picture->pixmap().isNull());
}

void MainWindowTest::settingsDrivenLook_data()
{
    QTest::addColumn<QString>("shop");
    QTest::addColumn<QString>("showCaption");
    QTest::addColumn<QString>("factory");
    QTest::addColumn<QString>("captionColour");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("shown, blue, factory off") << QStringLiteral("干净洗衣店") << QStringLiteral("是") << QStringLiteral("否")
                                              << QStringLiteral("16711680") << QColor(0, 0, 255);
    QTest::newRow("hidden, bad colour, factory on") << QString() << QStringLiteral("否") << QStringLiteral("是")
                                                    << QStringLiteral("红色") << QColor(0, 128, 0);
}

void MainWindowTest::settingsDrivenLook()
{
    QFETCH(QString, shop);
    QFETCH(QString, showCaption);
    QFETCH(QString, factory);
    QFETCH(QString, captionColour);
    QFETCH(QColor, expected);
    testing::TestShop testShop;
    testShop.setSetting(QStringLiteral("店铺名称"), shop);
    testShop.setSetting(QStringLiteral("显示中部文字"), showCaption);
    testShop.setSetting(QStringLiteral("启用送工厂"), factory);
    testShop.setSetting(QStringLiteral("中部文字颜色"), captionColour);
    app::TMAIN main;
    main.show();
    QCOMPARE(main.windowTitle(), shop + QStringLiteral("收银管理系统V10.1"));
    auto* caption = main.findChild<QLabel*>(QStringLiteral("Label1"));
    QCOMPARE(caption->text(), shop + QStringLiteral("收银管理系统"));
    QCOMPARE(caption->isVisible(), showCaption == QStringLiteral("是"));
    if (captionColour == QStringLiteral("红色")) {
        // A colour that is not a number leaves the designed green.
        QCOMPARE(caption->palette().color(QPalette::WindowText), expected);
    } else {
        QCOMPARE(caption->palette().color(QPalette::WindowText), expected);
    }
    const bool factoryOn = factory == QStringLiteral("是");
    QCOMPARE(main.menuItem(QStringLiteral("N74"))->isVisible(), factoryOn);
    QCOMPARE(main.toolButton(QStringLiteral("RzToolButton7"))->isVisible(), factoryOn);
}

void MainWindowTest::missingBackgroundStaysHidden()
{
    testing::TestShop shop;
    shop.setSetting(QStringLiteral("背景"), shop.path(QStringLiteral("image/none.jpg")));
    app::TMAIN main;
    QVERIFY(main.findChild<QLabel*>(QStringLiteral("Image1"))->isHidden());
    QVERIFY(shop.prompts().shown.isEmpty());
    // A file that is not a picture at all is hidden too.
    QFile junk(shop.path(QStringLiteral("image/junk.jpg")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("\xFF\xD8 this is not a jpeg");
    junk.close();
    QVERIFY(!main.loadBackground(junk.fileName()));
    QVERIFY(main.findChild<QLabel*>(QStringLiteral("Image1"))->isHidden());
}

void MainWindowTest::firstRunPrompts()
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

    // Next start: neither prompt again once the shop is named and the hint shown.
    shop.setSetting(QStringLiteral("店铺名称"), QStringLiteral("干净洗衣店"));
    shop.prompts().clear();
    app::TMAIN again;
    again.runFirstRunPrompts();
    QVERIFY(shop.prompts().shown.isEmpty());
}

void MainWindowTest::cancelAtExitKeepsEverything()
{
    testing::TestShop shop;
    app::TMAIN main;
    main.show();
    auto* child = new QWidget;
    main.addChild(child, QStringLiteral("付件(修改牌号)"));
    shop.prompts().answers.enqueue(seams::Answer::Cancel);
    QVERIFY(!main.close());
    QVERIFY(main.isVisible());
    QCOMPARE(main.childWindows().size(), 1);
    QCOMPARE(shop.prompts().shown.first().title, QStringLiteral("系统提示"));
    QCOMPARE(shop.prompts().shown.first().text, QStringLiteral("确实要退出本系统吗？"));
    QVERIFY(!QFile::exists(admin::exitBackupPath(shop.clock().current.date())));
}

void MainWindowTest::okAtExitCopiesDatabase()
{
    testing::TestShop shop;
    QDir(shop.path(QStringLiteral("backup"))).removeRecursively();  // the copy makes the folder itself
    shop.db().exec(QStringLiteral("INSERT INTO 业务员 (业务员) VALUES ('老张')"));
    app::TMAIN main;
    bool promptSawCopy = false;
    main.setExitPromptHandler([&](bool copied) { promptSawCopy = copied; });
    main.show();
    shop.prompts().answers.enqueue(seams::Answer::Ok);
    QVERIFY(main.close());
    const QString copy = shop.path(QStringLiteral("backup/2026-12-16.bak"));
    QCOMPARE(admin::exitBackupPath(shop.clock().current.date()), copy);
    QVERIFY(QFile::exists(copy));
    QVERIFY(promptSawCopy);
    auto reopened = platform::Database::open(copy, platform::databasePassword());
    QCOMPARE(reopened->scalar(QStringLiteral("SELECT 业务员 FROM 业务员")).toString(), QStringLiteral("老张"));
}

void MainWindowTest::childWindowReusedByCaption()
{
    testing::TestShop shop;
    app::TMAIN main;
    main.show();
    QVERIFY(!main.ActivateChildByCaption(QStringLiteral("会员档案管理")));
    auto* first = new QWidget;
    QMdiSubWindow* sub = main.addChild(first, QStringLiteral("会员档案管理"));
    sub->showMinimized();
    QVERIFY(main.ActivateChildByCaption(QStringLiteral("会员档案管理")));
    QVERIFY(!sub->isMinimized());
    QVERIFY(!main.ActivateChildByCaption(QStringLiteral("会员卡档案管理")));
    sub->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!main.ActivateChildByCaption(QStringLiteral("会员档案管理")));
}

void MainWindowTest::disabledCommandDoesNothing()
{
    testing::TestShop shop;
    app::TMAIN main;
    int runs = 0;
    main.setCommand(QStringLiteral("N15"), [&] { ++runs; });
    QVERIFY(main.InvokeMainCommand(QStringLiteral("N15")));
    main.applyRights([](int column) { return column != 11; });
    QVERIFY(!main.InvokeMainCommand(QStringLiteral("N15")));
    QCOMPARE(runs, 1);
    // A command whose window is not built yet stays disabled.
    QVERIFY(!main.menuItem(QStringLiteral("N60"))->isEnabled());
}

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
