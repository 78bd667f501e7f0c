// Start-up and the end: the receipt printer set, connection failures, the
// single running instance, and the program ending while a window still reads
// in the background.

#include "waits.h"
#include "app/program.h"
#include "app/startuplist.h"
#include "app/translations.h"
#include "common/reportgrid.h"
#include "common/workerread.h"
#include "platform/files/paths.h"
#include "platform/preview/receiptpreview.h"
#include "platform/print/printing.h"
#include "testshop.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <typeinfo>

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void startSetsTheReceiptPrinter();
    void missingDatabaseEndsWithMessage();
    void wrongPasswordEndsWithMessage();
    void secondInstanceEndsAtOnce();
    void longLivedWindowsInTheirFixedOrder();
    void standardDialogsSpeakChinese();
    void endsWhileAWindowStillReads();

private:
    QTemporaryDir lockDir_;
};

void StartupTest::init()
{
    // Keep the instance lock of these tests apart from any running program.
    qputenv("TMPDIR", QFile::encodeName(lockDir_.path()));
    qunsetenv("LAUNDRY_DB_PASSWORD");
}

void StartupTest::startSetsTheReceiptPrinter()
{
    // The start sets the program's printer before anything can print (before
    // the database is opened): none is set before it.
    testing::TestShop shop(false);
    QVERIFY(QFile::remove(platform::databasePath()));
    auto previous = platform::setReceiptPrinter(nullptr);
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    QCOMPARE(app::runProgram(*application), 1);
    const auto set = platform::setReceiptPrinter(std::move(previous));
    QVERIFY2(set, "the start set no receipt printer");
    const auto system = platform::makeSystemReceiptPrinter();
    QVERIFY2(typeid(*set) == typeid(*system), typeid(*set).name());
}

void StartupTest::missingDatabaseEndsWithMessage()
{
    testing::TestShop shop(false);
    QVERIFY(QFile::remove(platform::databasePath()));
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    QCOMPARE(app::runProgram(*application), 1);
    QCOMPARE(shop.prompts().shown.size(), 1);
    QCOMPARE(shop.prompts().shown[0].title, QStringLiteral("错误"));
    QCOMPARE(shop.prompts().shown[0].text, QStringLiteral("无法连接到指定的数据库！请重试！"));
    QVERIFY(shop.prompts().shown[0].icon == seams::Icon::Error);
    QVERIFY(!QFile::exists(platform::databasePath()));
    QVERIFY(QApplication::topLevelWidgets().isEmpty() || !QApplication::activeWindow());
}

void StartupTest::wrongPasswordEndsWithMessage()
{
    testing::TestShop shop(false);
    const QByteArray before = testing::fileHash(platform::databasePath());
    qputenv("LAUNDRY_DB_PASSWORD", "wrong-password!");
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    QCOMPARE(app::runProgram(*application), 1);
    qunsetenv("LAUNDRY_DB_PASSWORD");
    QVERIFY(shop.prompts().sawText(QStringLiteral("无法连接到指定的数据库！请重试！")));
    QCOMPARE(testing::fileHash(platform::databasePath()), before);
}

void StartupTest::secondInstanceEndsAtOnce()
{
    testing::TestShop shop(false);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LAUNDRY_HOME"), shop.folder());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TMPDIR"), lockDir_.path());

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(LAUNDRY_PROGRAM), {});
    QVERIFY(first.waitForStarted());
    QVERIFY2(!first.waitForFinished(2500), "the first copy must keep running");

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(LAUNDRY_PROGRAM), {});
    QVERIFY(second.waitForFinished(testing::kHangGuardMs));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(first.state() == QProcess::Running);

    // A crashed copy leaves its lock behind; the next start is not blocked by it.
    first.kill();
    QVERIFY(first.waitForFinished(testing::kHangGuardMs));
    QProcess third;
    third.setProcessEnvironment(env);
    third.start(QStringLiteral(LAUNDRY_PROGRAM), {});
    QVERIFY(third.waitForStarted());
    QVERIFY2(!third.waitForFinished(2500), "a stale lock must not block the next start");
    third.kill();
    third.waitForFinished(testing::kHangGuardMs);
}

void StartupTest::longLivedWindowsInTheirFixedOrder()
{
    // Numbers 3 to 48, after the data module and the main window.
    static const char* const expected[][2] = {
        {"Txiaci", "选择备注(瑕疵)"}, {"Txiugaihuiyuan", "修改会员信息"}, {"Txuanxiepai", "选择牌号"},
        {"Tkaleibiexiugai", "会员类型修改"}, {"Tduoxuanfujian", "选择附件"}, {"Tdanxuanxiangmu", "选择服务项目"},
        {"Tpinpai", "选择品牌"}, {"Tyanse", "选择颜色"}, {"Txiugaicaozuoyuan", "修改操作人员"}, {"Txiepai", "牌号管理"},
        {"Txiugaileixing", "修改服务项目/物品名称/价格"}, {"Tzengjiashuliang", "增加商品库存数量"},
        {"Txiugaikucun", "修改库存商品信息"}, {"Tqiankuantishi", "欠款提示，请您选择"},
        {"Tshoujiantishi", "本次收件具体信息，请核对"}, {"Tmima", "请输入会员卡密码"}, {"Tshouyi", "收件"},
        {"Tloginform", "系统登陆"}, {"Tfujianxinxi", "准备付件物品的详细信息"},
        {"Thuiyuancanshu", "会员密码验证、卡内金额透支设置"}, {"Tdanxuanleixing", "选择物品名称"},
        {"Tzhaoling", "收款找零计算"}, {"Thuoyuetongji", "活跃客户统计"}, {"Tweifutongji", "未付款统计"},
        {"Tpaihaoshuoming", "本软件关于牌号使用的说明"}, {"Tzhuanchu", "物品送工厂处理/返回"},
        {"Tbeifentishi", "退出备份提示"}, {"Txinkafafang", "新增会员"}, {"Twanshan", "修改/完善收件信息"},
        {"Tbuxianjin", "补现金"}, {"Tdangejifen", "单个会员赠送积分"}, {"Tduihuan", "积分兑换"},
        {"Tsongjifen", "全部会员赠送积分"}, {"Txiangxijilu", "会员积分增减历史记录"},
        {"Tjifencanshu", "会员积分比例设置"}, {"Txuankahao", "请选择介绍人卡号"}, {"Tduanxin", "短信功能设置"},
        {"Tduanxinhuiyuan", "请选择要发送短信的会员"}, {"Tduanxinneirong", "短信内容"},
        {"Ttixingbiaozhun", "卡内金额低于多少元短信提醒"}, {"Tjiezhangdan", "打印结账单"}, {"Txinshangpin", "增加新商品"},
        {"Tdayinfenshu", "请填写本次打印小票的份数"}, {"Tchongzhi", "会员充值"}, {"Txuanzeshoujian", "从收件记录中复制"},
        {"Tgongzuobiao", "什么是工作表名？"},
    };
    const QList<app::StartupEntry>& list = app::startupList();
    QCOMPARE(list.size(), int(std::size(expected)));
    for (int i = 0; i < list.size(); ++i) {
        QCOMPARE(list[i].number, i + 3);
        QCOMPARE(list[i].className, QString::fromUtf8(expected[i][0]));
        QCOMPARE(list[i].caption, QString::fromUtf8(expected[i][1]));
    }
}

void StartupTest::standardDialogsSpeakChinese()
{
    QVERIFY(app::installChineseTranslations(*qApp));
    // The buttons of the standard boxes and the edit-box menu come from Qt's own texts.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    QCOMPARE(QCoreApplication::translate("QWidgetTextControl", "&Copy"), QStringLiteral("复制(&C)"));
}

void StartupTest::endsWhileAWindowStillReads()
{
    // The whole program in a process of its own, ended while a window that is
    // never closed still counts an endless list: the read is stopped and its
    // thread joined before the application object goes, and the process ends
    // normally.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TMPDIR"), lockDir_.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--end-while-reading")});
    QVERIFY(child.waitForFinished(testing::kHangGuardMs));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
}

namespace {

// The child of endsWhileAWindowStillReads: the program with a window left
// open whose grid counts an endless list; the login is closed (which ends
// the program) once the count is under way. Exit code 3 when a read's thread
// was still running after the program had ended.
int endWhileReading(int argc, char** argv)
{
    int running = -1;
    {
        QApplication application(argc, argv);
        testing::TestShop shop(false);
        std::atomic<bool> counting{false};
        common::gridReadObserver() = [&counting](const QString& sql) {
            if (sql.contains(QStringLiteral("count(")))
                counting = true;
        };
        QWidget* reading = nullptr;  // never closed or deleted
        QTimer step;
        step.setInterval(20);
        QObject::connect(&step, &QTimer::timeout, [&] {
            QWidget* login = app::startupWindow(QStringLiteral("Tloginform"));
            if (!login || !login->isVisible())
                return;
            if (!reading) {
                reading = new QWidget;
                auto* grid = new common::ReportGrid(reading);
                reading->show();
                grid->setQuery(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT x AS 号 FROM n"));
            } else if (counting) {
                login->close();
            }
        });
        step.start();
        app::runProgram(application);
        running = common::backgroundReadThreads();
    }
    return running == 0 ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--end-while-reading")
        return endWhileReading(argc, argv);
    QApplication application(argc, argv);
    StartupTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_startup.moc"
