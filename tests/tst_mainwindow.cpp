// The main window's display settings, the shop display settings window and
// the main window's own commands.

#include "app/beijingfrm.h"
#include "common/helpdocs.h"
#include "app/maincommands.h"
#include "app/mainfrm.h"
#include "common/session.h"
#include "common/settingkeys.h"
#include "platform/files/paths.h"
#include "shoprows.h"
#include "testshop.h"
#include "waits.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using app::TMAIN;
using app::Tbeijing;

namespace {

// The shop name a fresh TestShop has in its settings. The window title and caption are expected to
// begin with it until another name is saved.
const QString kShipped = QStringLiteral("澄沐洗衣(皮具美容)店");

// Derives the name from the card number, so card 1001 belongs to 会员1001, and leaves the other
// fields at the helper's defaults.
void addMember(const QString& card, double points)
{
    testing::addMember(platform::db(), {.card = card, .name = QStringLiteral("会员") + card, .points = points});
}

// The button's own isVisible() would be false as long as the main window is not shown. A tool bar
// shows and hides its widgets through their actions, so this finds the action that carries the
// button and asks that. False if no action carries it.
bool toolButtonShown(TMAIN& main, const QString& name)
{
    QToolButton* button = main.toolButton(name);
    for (QAction* a : main.findChild<QToolBar*>(QStringLiteral("RzToolbar1"))->actions()) {
        if (main.findChild<QToolBar*>(QStringLiteral("RzToolbar1"))->widgetForAction(a) == button)
            return a->isVisible();
    }
    return false;
}

}  // namespace

// Most tests follow one pattern: prepare the settings or the database, build the main window, act,
// then compare what the window, the boxes and the stored values say. The preparation has to come
// first because the window reads its settings while being built.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Sets the administrator as the current operator before every test and data row, without going
    // through the login window. pointsReset() replaces it where another operator is needed.
    void init() { common::setCurrentOperator(QStringLiteral("0001"), QString()); }
    void noSettingsFile();
    void settingsAtStart_data();
    void settingsAtStart();
    void everySettingReadsItsDefaultWithoutFile_data();
    void everySettingReadsItsDefaultWithoutFile();
    void shopDisplayStartsFromTheSettings();
    void shopDisplaySaveShowsAtOnce_data();
    void shopDisplaySaveShowsAtOnce();
    void shopDisplayRefusesEmptyColour_data();
    void shopDisplayRefusesEmptyColour();
    void shopDisplayChoosers();
    void shopDisplayUnwritableSettingsFile();
    void shopDisplayReadAgainAtNextStart();
    void pointsReset_data();
    void pointsReset();
    void helpDocuments_data();
    void helpDocuments();
    void missingHelpDocumentIsReported_data();
    void missingHelpDocumentIsReported();
    void commandsWithoutWindowStayDisabled();
    void functionKeysDropTheMenus_data();
    void functionKeysDropTheMenus();
    void menusAsShown_data();
    void menusAsShown();
    void toolBarAsShown();
};

void MainWindowTest::noSettingsFile()
{
    testing::TestShop shop;
    // The shop starts with a settings file; removing it before the window is built leaves the
    // defaults as the sole source.
    QFile::remove(shop.path(QStringLiteral("myini.ini")));
    TMAIN main;
    // With no file the shop name is empty, so the title is the fixed part alone.
    QCOMPARE(main.windowTitle(), QStringLiteral("收银管理系统V10.1"));
    QCOMPARE(main.captionText(), QStringLiteral("收银管理系统"));
    QCOMPARE(main.captionColour(), QColor(0, 128, 0));
    // The default 7996684 is 0x7A050C with red in the lowest byte: 0x0C = 12, 0x05 = 5, 0x7A =
    // 122.
    QCOMPARE(main.toolBarColour(), QColor(12, 5, 122));
    QVERIFY(main.captionShown());
    QVERIFY(main.factoryShown());
    QVERIFY(toolButtonShown(main, QStringLiteral("RzToolButton7")));
    QVERIFY(main.backgroundShown());  // image/001.jpg
    QVERIFY(main.marqueeText().isEmpty());
    // Building the window must not bring up a box; the hints wait for runFirstRunPrompts().
    QVERIFY(shop.prompts().shown.isEmpty());

    // After the login the resolution hint comes once and is then marked done.
    main.runFirstRunPrompts();
    QCOMPARE(shop.prompts().shown.size(), 1);
    QCOMPARE(shop.prompts().shown.first().title, QStringLiteral("温馨提示"));
    QCOMPARE(shop.setting(QStringLiteral("分辨率提示")), QStringLiteral("已"));
}

// Each row changes one key and leaves the others as shipped, so the expected columns differ from
// the normal look in just what that key controls.
void MainWindowTest::settingsAtStart_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("captionShown");
    QTest::addColumn<bool>("factoryShown");
    QTest::addColumn<bool>("backgroundShown");
    QTest::addColumn<QColor>("captionColour");

    const QColor green(0, 128, 0);
    QTest::newRow("caption off") << "显示中部文字" << "否" << false << true << true << green;
    QTest::newRow("factory off") << "启用送工厂" << "否" << true << false << true << green;
    // A named picture that does not exist leaves the background off, while an empty entry in the
    // next row brings the default picture.
    QTest::newRow("missing picture") << "背景" << "/nowhere/none.jpg" << true << true << false << green;
    QTest::newRow("empty picture means the default") << "背景" << "" << true << true << true << green;
    // Text that is not a number gives an invalid colour at start. Saving the same kind of text in
    // the settings window behaves differently: there the running window keeps the colour it had.
    QTest::newRow("colour is not a number") << "中部文字颜色" << "绿色" << true << true << true << QColor();
    // The number holds red in its lowest byte, so 255 is pure red, not blue.
    QTest::newRow("red caption") << "中部文字颜色" << "255" << true << true << true << QColor(255, 0, 0);
}

void MainWindowTest::settingsAtStart()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, captionShown);
    QFETCH(bool, factoryShown);
    QFETCH(bool, backgroundShown);
    QFETCH(QColor, captionColour);

    testing::TestShop shop;
    // Must precede the construction of TMAIN, which reads the value then; a later change would not
    // be seen by this window.
    shop.setSetting(key, value);
    TMAIN main;
    QCOMPARE(main.captionShown(), captionShown);
    QCOMPARE(main.factoryShown(), factoryShown);
    QCOMPARE(toolButtonShown(main, QStringLiteral("RzToolButton7")), factoryShown);
    QCOMPARE(main.backgroundShown(), backgroundShown);
    QCOMPARE(main.captionColour(), captionColour);
    // The title is not touched by any of these keys, so it is the same in every row.
    QCOMPARE(main.windowTitle(), kShipped + QStringLiteral("收银管理系统V10.1"));
    QVERIFY(shop.prompts().shown.isEmpty());
}

// Covers defaults of different kinds: numbers, yes or no words, texts and one that is empty. All
// are strings, as the settings are stored as text.
void MainWindowTest::everySettingReadsItsDefaultWithoutFile_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    const QList<std::pair<const char*, const char*>> rows = {
        {"宽度", "58"},       {"左边距", "4"},        {"份数", "1"},        {"打印份数提示", "否"}, {"预览", "否"},
        {"拍照", "是"},       {"弹出颜色", "是"},     {"弹出牌号", "是"},   {"转折扣", "否"},       {"转附件", "是"},
        {"常用价格7", "7"},   {"常用服务项目3", ""},  {"正常即时", "即时"}, {"价格方式", "正常"},   {"间隔", "3"},
        {"付款", "已"},       {"需要密码", "是"},     {"透支", "否"},       {"顺序", "0"},          {"a10", "167"},
        {"a15", "60"},        {"L20", "80"},          {"L27", "90"},        {"q17", "122"},         {"Z10", "170"},
        {"登陆提示", "是"},   {"备份提示", "是"},     {"分辨率提示", "未"}, {"工具文字颜色", "7996684"},
    };
    for (const auto& [key, value] : rows)
        QTest::newRow(key) << QString::fromUtf8(key) << QString::fromUtf8(value);
}

void MainWindowTest::everySettingReadsItsDefaultWithoutFile()
{
    QFETCH(QString, key);
    QFETCH(QString, expected);
    testing::TestShop shop(false);
    QFile::remove(shop.path(QStringLiteral("myini.ini")));
    // Needed for the row whose default is empty: comparing with an empty string alone could not
    // tell a known key from a misspelt one.
    QVERIFY(common::isKnownSetting(key));
    QCOMPARE(common::setting(key), expected);
    // A key present with an empty value reads as empty.
    common::writeSetting(key, QString());
    QCOMPARE(common::setting(key), QString());
}

void MainWindowTest::shopDisplayStartsFromTheSettings()
{
    testing::TestShop shop;
    QFile::remove(shop.path(QStringLiteral("myini.ini")));
    Tbeijing window;
    QCOMPARE(window.windowTitle(), QStringLiteral("更改店铺名称、背景图片、滚动字幕"));
    QVERIFY(window.Edit5->text().isEmpty());
    QVERIFY(window.Edit1->text().isEmpty());
    // The same defaults the main window uses, here as numbers: 7996684 for the tool bar, and
    // 32768, which is 0x008000 or (0, 128, 0), for the caption.
    QCOMPARE(window.Edit2->text(), QStringLiteral("7996684"));
    QCOMPARE(window.Edit3->text(), QStringLiteral("32768"));
    QVERIFY(window.showCaption->isChecked());
    QVERIFY(window.factoryOn->isChecked());

    shop.setSetting(QStringLiteral("显示中部文字"), QStringLiteral("否"));
    // Neither 是 nor 否. The factory setting counts as on only for a recognised value, so this must
    // select off.
    shop.setSetting(QStringLiteral("启用送工厂"), QStringLiteral("不知道"));
    // The fields are filled while the window is built, so a second window is needed to see the
    // changed settings.
    Tbeijing again;
    QVERIFY(again.hideCaption->isChecked());
    QVERIFY(again.factoryOff->isChecked());
}

// The first five columns are what is entered, the last three what the open main window must show
// right after saving.
void MainWindowTest::shopDisplaySaveShowsAtOnce_data()
{
    QTest::addColumn<QString>("shopName");
    QTest::addColumn<QString>("picture");   // relative to the program folder unless absolute
    QTest::addColumn<QString>("captionColour");
    QTest::addColumn<bool>("showCaption");
    QTest::addColumn<bool>("factory");
    QTest::addColumn<bool>("expectCaptionShown");
    QTest::addColumn<QColor>("expectCaptionColour");
    QTest::addColumn<bool>("expectBackground");

    const QColor green(0, 128, 0);
    // The blanks around the name test the trimming. 16711680 is 0xFF0000, and as the highest byte
    // is blue, the caption turns blue.
    QTest::newRow("everything on") << " 小白洗衣店 " << "image/001.jpg" << "16711680" << true << true << true
                                   << QColor(0, 0, 255) << true;
    // Turns off the caption and the factory button together, and 255 still sets the caption colour
    // although the caption is hidden.
    QTest::newRow("caption hidden, factory off") << "小白洗衣店" << "image/001.jpg" << "255" << false << false << false
                                                 << QColor(255, 0, 0) << true;
    QTest::newRow("empty picture shows the default") << "小白洗衣店" << "" << "32768" << true << true << true << green
                                                     << true;
    QTest::newRow("missing picture hidden") << "小白洗衣店" << "/nowhere/none.jpg" << "32768" << true << true << true
                                            << green << false;
    // The caption is set to hidden, yet is expected to stay shown and green: when its colour can't
    // be read, the running window leaves the caption as it was. The settings file still receives
    // both entries as made.
    QTest::newRow("caption colour not a number keeps caption") << "小白洗衣店" << "" << "蓝" << false << true << true
                                                               << green << true;
    // An empty shop name is allowed; unlike an empty colour, it does not stop the saving.
    QTest::newRow("empty shop name") << "" << "" << "32768" << true << true << true << green << true;
}

void MainWindowTest::shopDisplaySaveShowsAtOnce()
{
    QFETCH(QString, shopName);
    QFETCH(QString, picture);
    QFETCH(QString, captionColour);
    QFETCH(bool, showCaption);
    QFETCH(bool, factory);
    QFETCH(bool, expectCaptionShown);
    QFETCH(QColor, expectCaptionColour);
    QFETCH(bool, expectBackground);

    testing::TestShop shop;
    // The settings window gets no reference to this one, but must update it on saving, so it has
    // to be open before save() is called.
    TMAIN main;
    // Relative names are placed in the test shop's folder. Empty and absolute ones pass through
    // unchanged, because they stand for the default picture and the missing file.
    const QString picturePath = picture.isEmpty() || picture.startsWith(QLatin1Char('/')) ? picture : shop.path(picture);
    Tbeijing window;
    window.Edit5->setText(shopName);
    window.Edit1->setText(picturePath);
    window.Edit2->setText(QStringLiteral("255"));
    window.Edit3->setText(captionColour);
    window.Edit4->setText(QStringLiteral(" 欢迎光临 "));
    (showCaption ? window.showCaption : window.hideCaption)->setChecked(true);
    (factory ? window.factoryOn : window.factoryOff)->setChecked(true);
    QVERIFY(window.save());

    const QString trimmed = shopName.trimmed();
    QCOMPARE(main.windowTitle(), trimmed + QStringLiteral("收银管理系统V10.1"));
    QCOMPARE(main.captionText(), trimmed + QStringLiteral("收银管理系统"));
    QCOMPARE(main.marqueeText(), QStringLiteral("欢迎光临"));
    // From the fixed 255 entered in Edit2, the same in every row.
    QCOMPARE(main.toolBarColour(), QColor(255, 0, 0));
    QCOMPARE(main.captionShown(), expectCaptionShown);
    QCOMPARE(main.captionColour(), expectCaptionColour);
    QCOMPARE(main.factoryShown(), factory);
    QCOMPARE(toolButtonShown(main, QStringLiteral("RzToolButton7")), factory);
    QCOMPARE(main.backgroundShown(), expectBackground);
    QVERIFY(shop.prompts().shown.isEmpty());

    // The keys as typed, and the receipt row's shop name trimmed.
    QCOMPARE(shop.setting(QStringLiteral("店铺名称")), trimmed);  // the settings file keeps no outer blanks
    // The second argument is returned if the key is absent. With "-" there, a picture saved as
    // empty can be told from one that was not saved.
    QCOMPARE(shop.setting(QStringLiteral("背景"), QStringLiteral("-")), picturePath);
    // Kept as entered even when it is no number, as with 蓝; what the window makes of it was
    // checked above.
    QCOMPARE(shop.setting(QStringLiteral("中部文字颜色")), captionColour);
    QCOMPARE(shop.setting(QStringLiteral("显示中部文字")), showCaption ? QStringLiteral("是") : QStringLiteral("否"));
    QCOMPARE(shop.setting(QStringLiteral("启用送工厂")), factory ? QStringLiteral("是") : QStringLiteral("否"));
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT 店铺 FROM 小票")).toString(), trimmed);
}

void MainWindowTest::shopDisplayRefusesEmptyColour_data()
{
    QTest::addColumn<QString>("toolColour");
    QTest::addColumn<QString>("captionColour");
    QTest::newRow("tool bar colour empty") << "" << "32768";
    // Two blanks count as no colour, so the check looks at the trimmed text.
    QTest::newRow("caption colour blank") << "7996684" << "  ";
}

// One missing colour refuses the whole save: the new shop name, valid in itself, must reach
// neither the settings file nor the open main window.
void MainWindowTest::shopDisplayRefusesEmptyColour()
{
    QFETCH(QString, toolColour);
    QFETCH(QString, captionColour);
    testing::TestShop shop;
    TMAIN main;
    Tbeijing window;
    window.Edit5->setText(QStringLiteral("新店名"));
    window.Edit2->setText(toolColour);
    window.Edit3->setText(captionColour);
    QVERIFY(!window.save());
    QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("请您选择颜色!")});
    QCOMPARE(shop.prompts().shown.first().icon, seams::Icon::Error);
    QCOMPARE(shop.setting(QStringLiteral("店铺名称")), kShipped);
    QCOMPARE(main.captionText(), kShipped + QStringLiteral("收银管理系统"));
}

void MainWindowTest::shopDisplayChoosers()
{
    testing::TestShop shop;
    Tbeijing window;
    // One answer per click, taken from the front. The invalid QColor() in second place is what a
    // cancelled colour dialog returns.
    QList<QColor> answers = {QColor(0x11, 0x22, 0x33), QColor()};
    // Replaces the colour dialog for the whole program and hands back the one before. The new
    // function refers to the local list, so it has to be taken out again before this test returns.
    const app::ColourChooser previous = app::setColourChooser([&answers](const QColor&) { return answers.takeFirst(); });
    window.SpeedButton2->click();
    // Red goes into the lowest byte: 0x11 + 0x22 * 256 + 0x33 * 65536 = 17 + 8704 + 3342336 =
    // 3351057.
    QCOMPARE(window.Edit2->text(), QStringLiteral("3351057"));  // 0x332211
    window.SpeedButton3->click();                                // cancelled: unchanged
    QCOMPARE(window.Edit3->text(), QStringLiteral("32768"));
    app::setColourChooser(previous);

    // One file is queued for two clicks; the second click finds the queue empty, which counts as
    // cancelling.
    shop.files().choices.enqueue({shop.path(QStringLiteral("image/001.jpg")), 1});
    window.SpeedButton1->click();
    QCOMPARE(window.Edit1->text(), shop.path(QStringLiteral("image/001.jpg")));
    window.SpeedButton1->click();  // cancelled: unchanged
    QCOMPARE(window.Edit1->text(), shop.path(QStringLiteral("image/001.jpg")));
    // Nothing is saved before 保存.
    QCOMPARE(shop.setting(QStringLiteral("背景"), QStringLiteral("-")), QStringLiteral("-"));
}

void MainWindowTest::shopDisplayUnwritableSettingsFile()
{
    testing::TestShop shop;
    QFile::remove(shop.path(QStringLiteral("myini.ini")));
    // A folder can't be opened as a file, so writing fails whatever rights the user running the
    // test has.
    QVERIFY(QDir().mkpath(shop.path(QStringLiteral("myini.ini"))));  // a folder in its place
    // Remembered beforehand because the receipt row must keep its shop name when the settings file
    // can't be written. Otherwise the receipts and the window would show different names.
    const QString receiptShop = shop.db().scalar(QStringLiteral("SELECT 店铺 FROM 小票")).toString();
    TMAIN main;
    Tbeijing window;
    window.Edit5->setText(QStringLiteral("小白洗衣店"));
    QVERIFY(!window.save());
    QCOMPARE(shop.prompts().shown.size(), 1);
    // The box has to name the file, so that the operator knows what could not be written.
    QVERIFY(shop.prompts().shown.first().text.contains(QStringLiteral("myini.ini")));
    QCOMPARE(main.windowTitle(), QStringLiteral("收银管理系统V10.1"));
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT 店铺 FROM 小票")).toString(), receiptShop);
}

void MainWindowTest::shopDisplayReadAgainAtNextStart()
{
    testing::TestShop shop;
    {
        // The inner block ends the first main window before the next is built, as closing and
        // starting the program would. Whatever the second one shows can then come from the stored
        // settings alone.
        TMAIN main;
        app::installMainCommands(main);
        QVERIFY(main.menuItem(QStringLiteral("N55"))->isEnabled());
        Tbeijing window;
        window.Edit5->setText(QStringLiteral("小白洗衣店"));
        // The tool bar colour is not entered here; the window has already filled it from the
        // settings, so the save is not refused for an empty colour.
        window.Edit3->setText(QStringLiteral("255"));
        window.factoryOff->setChecked(true);
        window.hideCaption->setChecked(true);
        QVERIFY(window.save());
    }
    TMAIN next;
    QCOMPARE(next.windowTitle(), QStringLiteral("小白洗衣店收银管理系统V10.1"));
    QVERIFY(!next.factoryShown());
    QVERIFY(!next.captionShown());
    QCOMPARE(next.captionColour(), QColor(255, 0, 0));
    QVERIFY(next.shopNameAtStart() != kShipped);
}

// answers holds the replies in order and questions how many times the operator must be asked. An
// empty lastText means that nothing but the questions was shown.
void MainWindowTest::pointsReset_data()
{
    QTest::addColumn<QString>("operatorCode");
    QTest::addColumn<QList<int>>("answers");  // 1 OK, 0 Cancel
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("reset");
    QTest::addColumn<QString>("lastText");

    const QString refused = QStringLiteral("只有系统管理员有积分清零的权限！请用系统管理员身份登陆后进行积分清零操作！");
    // Needs no replies: the refusal comes before the first question.
    QTest::newRow("not the administrator") << "0002" << QList<int>{} << 0 << false << refused;
    QTest::newRow("cancel at first") << "0001" << QList<int>{0} << 1 << false << QString();
    // Two confirmations are not enough; the points must be untouched until the third.
    QTest::newRow("cancel at third") << "0001" << QList<int>{1, 1, 0} << 3 << false << QString();
    QTest::newRow("confirmed") << "0001" << QList<int>{1, 1, 1} << 3 << true << QStringLiteral("全部会员积分清零成功！");
}

void MainWindowTest::pointsReset()
{
    QFETCH(QString, operatorCode);
    QFETCH(QList<int>, answers);
    QFETCH(int, questions);
    QFETCH(bool, reset);
    QFETCH(QString, lastText);

    testing::TestShop shop;
    addMember(QStringLiteral("1001"), 120.5);
    addMember(QStringLiteral("1002"), 7);
    // Counted before the command because the reset must not add rows to 流水记录, whether it goes
    // through or not.
    const qint64 ledgerRows = shop.db().scalar(QStringLiteral("SELECT COUNT(*) FROM 流水记录")).toLongLong();
    // Replaces the administrator set by init(), and must do so before the command is run, which
    // decides by the current operator.
    common::setCurrentOperator(operatorCode, QString());
    TMAIN main;
    app::installMainCommands(main);
    // The replies are queued beforehand, since the questions are asked inside the call below and
    // there is no chance to answer in between.
    for (int a : answers)
        shop.prompts().answers.enqueue(a ? seams::Answer::Ok : seams::Answer::Cancel);
    // True says that the command was run, not that the points were reset; the refused and
    // cancelled rows return true as well.
    QVERIFY(main.InvokeMainCommand(QStringLiteral("N28")));

    int asked = 0;
    for (const testing::Shown& s : shop.prompts().shown) {
        // Counts questions apart from plain messages: in the confirmed row four boxes appear,
        // three questions and the final message.
        if (s.kind == QLatin1String("ask")) {
            ++asked;
            QCOMPARE(s.title, QStringLiteral("提示"));
            QVERIFY(s.text.endsWith(QStringLiteral("该操作不可恢复！请谨慎操作！")));
        }
    }
    QCOMPARE(asked, questions);
    if (questions == 3)
        QVERIFY(shop.prompts().shown.at(2).text.startsWith(QStringLiteral("为了防止错误操作，第三次进行核对：确实进行全部会员积分清零？")));
    if (!lastText.isEmpty())
        QCOMPARE(shop.prompts().shown.last().text, lastText);
    else
        QCOMPARE(shop.prompts().shown.size(), questions);

    const double total = shop.db().scalar(QStringLiteral("SELECT SUM(积分) FROM 会员信息")).toDouble();
    // 120.5 + 7 = 127.5, which a double holds exactly, so the comparison needs no tolerance.
    QCOMPARE(total, reset ? 0.0 : 127.5);
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT COUNT(*) FROM 流水记录")).toLongLong(), ledgerRows);
}

void MainWindowTest::helpDocuments_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("document");
    QTest::newRow("系统帮助") << "N80" << common::kHelpDocument;
    QTest::newRow("常见问题") << "N81" << common::kFaqDocument;
}

void MainWindowTest::helpDocuments()
{
    QFETCH(QString, command);
    QFETCH(QString, document);
    testing::TestShop shop;
    TMAIN main;
    app::installMainCommands(main);
    QVERIFY(main.InvokeMainCommand(command));
    // The test shell records what it is asked to open instead of starting a program. The path must
    // be the full one in the shop's folder.
    QCOMPARE(shop.shell().opened, QStringList{shop.path(document)});
    QVERIFY(shop.prompts().shown.isEmpty());
    // Every shipped help document is readable text.
    for (const QString& name : {common::kHelpDocument, common::kFaqDocument, common::kCashDrawerDocument, common::kExcelFormatDocument}) {
        QFile file(shop.path(name));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
        // Every document must open, but the word 洗衣 is required of the main help document alone;
        // for the others the second half of the condition is true.
        QVERIFY(QString::fromUtf8(file.readAll()).contains(QStringLiteral("洗衣")) || name != common::kHelpDocument);
    }
}

void MainWindowTest::missingHelpDocumentIsReported_data()
{
    // A document that is not there, or one no program on the machine opens:
    // the operator is told which of the two it is.
    QTest::addColumn<bool>("missing");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("notSaid");
    QTest::newRow("file missing") << true << "请检查程序文件夹中是否有这个文件" << "没有可以打开";
    QTest::newRow("no program opens it") << false << "没有可以打开这类文件的程序" << "是否有这个文件";
}

void MainWindowTest::missingHelpDocumentIsReported()
{
    QFETCH(bool, missing);
    QFETCH(QString, said);
    QFETCH(QString, notSaid);
    testing::TestShop shop;
    // The two rows make the same command fail at different points: either the file is gone, or it
    // is there and the shell reports that nothing opens it.
    if (missing)
        QFile::remove(shop.path(common::kFaqDocument));
    else
        shop.shell().opens = false;
    TMAIN main;
    app::installMainCommands(main);
    QVERIFY(main.InvokeMainCommand(QStringLiteral("N81")));
    // A missing file must be noticed before the shell is asked, so nothing is recorded. In the
    // other row the attempt is recorded and then fails.
    QCOMPARE(shop.shell().opened, missing ? QStringList() : QStringList{shop.path(common::kFaqDocument)});
    QCOMPARE(shop.prompts().shown.size(), 1);
    QCOMPARE(shop.prompts().shown.first().icon, seams::Icon::Error);
    const QString text = shop.prompts().shown.first().text;
    // Both halves are needed: a text naming both causes would contain the right one and still not
    // tell the operator which it is.
    QVERIFY2(text.contains(said) && !text.contains(notSaid), qPrintable(text));
    QVERIFY(text.contains(common::kFaqDocument));
}

void MainWindowTest::commandsWithoutWindowStayDisabled()
{
    testing::TestShop shop;
    TMAIN main;
    app::installMainCommands(main);
    // A tool button whose command has no window yet: its item, button and
    // quick item do nothing.
    for (const app::ToolButtonDef& def : app::toolBarButtons()) {
        // Looks for a button whose command exists in the menu but has no handler. One example is
        // enough, hence the break; if every command has a handler, nothing is checked here.
        if (def.command.isEmpty() || def.name == QLatin1String("RzToolButton8") || main.hasCommand(def.command)
            || !main.menuItem(def.command))
            continue;
        QVERIFY(!main.menuItem(def.command)->isEnabled());
        QVERIFY(!main.toolButton(def.name)->isEnabled());
        QVERIFY(!main.InvokeMainCommand(def.command));
        break;
    }
    // 收件 has its window: item and tool button are enabled.
    QVERIFY(main.menuItem(QStringLiteral("N30"))->isEnabled());
    QVERIFY(main.toolButton(QStringLiteral("RzToolButton1"))->isEnabled());
    QMenu* quick = main.findChild<QMenu*>(QStringLiteral("PopupMenu1"));
    for (QAction* a : quick->actions()) {
        if (a->isSeparator())
            continue;
        // Each quick item carries the name of its command as a property, because its caption can
        // differ from that of the menu item.
        const QString command = a->property("command").toString();
        // The state of a quick item depends on whether its command has a handler, not on the
        // rights of the operator.
        QCOMPARE(a->isEnabled(), main.hasCommand(command));
    }
    // The quick item of the shop display settings is there and enabled.
    QVERIFY(main.hasCommand(QStringLiteral("N55")));
    QVERIFY(main.toolButton(QStringLiteral("RzToolButton8"))->isEnabled());  // 退出
}

void MainWindowTest::functionKeysDropTheMenus_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("menu");
    QTest::newRow("F1") << int(Qt::Key_F1) << "系统设置";
    QTest::newRow("F2") << int(Qt::Key_F2) << "会员管理";
    QTest::newRow("F3") << int(Qt::Key_F3) << "基本业务";
    QTest::newRow("F4") << int(Qt::Key_F4) << "统计报表";
}

void MainWindowTest::functionKeysDropTheMenus()
{
    QFETCH(int, key);
    QFETCH(QString, menu);
    testing::TestShop shop;
    TMAIN main;
    main.show();
    main.activateWindow();
    // Key presses reach the menu shortcuts only when the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&main));
    // The menu's object name is built from the plain caption, without the key shown on the bar:
    // menu_系统设置, not menu_系统设置(F1).
    QMenu* dropped = main.findChild<QMenu*>(QStringLiteral("menu_") + menu);
    QVERIFY(dropped);
    QTest::keyClick(&main, Qt::Key(key));
    WAIT_VERIFY(dropped->isVisible());
    // An open popup takes the input of the program, so it is closed before the next row starts
    // with a window of its own.
    dropped->hide();
}

namespace {

// The captions of a menu in order, "—" for a separator, "a → b" for the items of a submenu.
QStringList menuCaptions(const QMenu* menu)
{
    QStringList out;
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator())
            out << QStringLiteral("—");
        else if (a->menu()) {
            // Calls itself for the submenu and puts that caption in front of each line. A submenu
            // thus appears through its items; an empty one would leave no line.
            for (const QString& inner : menuCaptions(a->menu()))
                out << a->text() + QStringLiteral(" → ") + inner;
        } else
            out << a->text();
    }
    return out;
}

}  // namespace

// The lists fix order, wording and separators at once, so moving an item or dropping a separator
// fails the row. The menu column holds the caption as shown on the bar, with its key.
void MainWindowTest::menusAsShown_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("items");
    const auto list = [](std::initializer_list<const char*> items) {
        QStringList out;
        for (const char* i : items)
            out << QString::fromUtf8(i);
        return out;
    };
    QTest::newRow("系统设置") << "系统设置(F1)"
        << list({"操作人员登录密码修改", "操作人员及权限设置", "更改店铺名称、背景图片、滚动字幕",
                 "小票打印、拍照功能及店铺名称设置", "短信功能设置", "—", "基础信息设置(服务项目、颜色、瑕疵等)",
                 "常用快捷操作设置", "收件自动弹出界面设置", "牌号管理", "业务员档案设置", "—", "数据备份", "数据恢复",
                 "历史数据删除", "数据初始化", "—", "退出系统"});
    QTest::newRow("会员管理") << "会员管理(F2)"
        << list({"启用/关闭积分功能、会员积分比例设置", "会员类型设置", "会员档案管理", "新增会员", "会员充值", "—",
                 "会员卡挂失/换卡", "—", "会员密码验证、卡内金额透支设置", "—", "会员密码修改", "—", "会员密码忘记", "—",
                 "会员赠送积分 → 单个会员赠送积分", "会员赠送积分 → 全部会员赠送积分", "会员积分兑换", "—",
                 "全部会员积分清零"});
    QTest::newRow("基本业务") << "基本业务(F3)"
        << list({"收件", "物品送工厂处理/返回", "付件(修改牌号)", "欠款统一结账", "—", "日常收入/支出"});
    QTest::newRow("商品管理") << "商品管理" << list({"商品库存管理", "商品销售", "商品入库记录查询", "商品销售记录查询"});
    QTest::newRow("统计报表") << "统计报表(F4)"
        << list({"操作人员收款报表/结账单", "会员充值历史记录", "会员卡刷卡记录", "顾客收/付件消费记录查询",
                 "会员卡挂失/换卡历史记录", "业务一览", "业务员业绩汇总", "—", "顾客撤单历史记录", "—",
                 "日常收入/支出报表", "—", "活跃客户统计", "—", "会员积分增减历史记录"});
    QTest::newRow("系统帮助") << "系统帮助" << list({"系统帮助", "常见问题", "关于本系统"});
    // This one is not on the menu bar but hangs on a tool button, so menusAsShown() fetches it by
    // another way.
    QTest::newRow("快捷通道") << "快捷通道"
        << list({"更改店铺名称、背景图片、滚动字幕", "小票打印、拍照功能及店铺名称设置",
                 "基础信息设置(服务项目、颜色、瑕疵等)", "—", "收件自动弹出界面设置", "—", "收件(从顾客手里收取要处理的物品)",
                 "付件(处理好的物品交付给顾客)", "—", "新增会员", "会员充值", "会员密码验证、卡内金额透支设置"});
}

void MainWindowTest::menusAsShown()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, items);
    testing::TestShop shop;
    TMAIN main;
    const QMenu* shown = nullptr;
    if (menu == QStringLiteral("快捷通道")) {
        shown = main.toolButton(QStringLiteral("RzToolButton9"))->menu();
    } else {
        QStringList bar;
        for (const QAction* a : main.menuBar()->actions()) {
            bar << a->text();
            if (a->text() == menu)
                shown = a->menu();
        }
        // Checked in every menu bar row, so a missing or added top menu is noticed even if the
        // menu asked for is right.
        QCOMPARE(bar, QStringList({"系统设置(F1)", "会员管理(F2)", "基本业务(F3)", "商品管理", "统计报表(F4)", "系统帮助"}));
    }
    // Still null if no caption matched or the button has no menu; stopping here keeps
    // menuCaptions() from using a null pointer.
    QVERIFY(shown);
    QCOMPARE(menuCaptions(shown), items);
}

void MainWindowTest::toolBarAsShown()
{
    testing::TestShop shop;
    TMAIN main;
    // Caption and tool tip in the order on the bar. The last two buttons are expected to have no
    // tool tip.
    const QList<QPair<QString, QString>> expected = {
        {QStringLiteral("收件"), QStringLiteral("从顾客手里收取要处理的物品！")},
        {QStringLiteral("送工厂处理/返回"),
         QStringLiteral("本功能可以点菜单：系统设置→更改店铺名称、背景图片、滚动字幕，找到选项设置停用或启用！")},
        {QStringLiteral("付件"), QStringLiteral("把处理好的物品交付给顾客！在这里可以选择牌号或修改牌号！这里可以进行撤单操作！")},
        {QStringLiteral("会员管理/新增会员"), QStringLiteral("增加会员！")},
        {QStringLiteral("商品销售"), QStringLiteral("商品销售！")},
        {QStringLiteral("收款(结账)报表"), QStringLiteral("收款人员收款报表统计！")},
        {QStringLiteral("暂时离开"), QStringLiteral("暂时离开同时不想关闭软件请点这里！")},
        {QStringLiteral("退出"), QString()},
        {QStringLiteral("快捷通道"), QString()},
    };
    QToolBar* bar = main.findChild<QToolBar*>(QStringLiteral("RzToolbar1"));
    QList<QPair<QString, QString>> shown;
    for (QAction* a : bar->actions()) {
        // The bar's actions also include separators, whose widgets are not tool buttons; the cast
        // gives null for them and they are left out.
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a)))
            shown << qMakePair(button->text(), button->toolTip());
    }
    QCOMPARE(shown, expected);
}

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
