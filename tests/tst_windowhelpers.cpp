// The behaviours every window shares: saving in one transaction, the
// administrator check, the triple confirmation, the self-closing box,
// reusing a child window by its caption and running a main-menu command.

#include "app/mainfrm.h"
#include "common/session.h"
#include "common/windowhelpers.h"
#include "platform/helpers/config.h"
#include "testshop.h"
#include "waits.h"

#include <QApplication>
#include <QLabel>
#include <QAbstractButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using seams::Answer;

namespace {

// A stand-in that only exists so the real message boxes can be put back later.
class NoPrompts : public seams::Prompts {
public:
    // Drops the message, so nothing waits for a click while this object is installed.
    void message(const QString&, const QString&, seams::Icon) override {}
    // Answers Cancel to whatever is asked, so a question met between tests declines instead of
    // going ahead.
    seams::Answer ask(const QString&, const QString&, seams::Buttons, seams::Icon) override { return Answer::Cancel; }
    void selfClosingInfo(const QString&) override {}
};

// Counts through the global platform::db(), the same connection the tested helpers write to. Tests
// compare with a count taken beforehand, so they don't depend on how many members a new shop
// starts with.
int memberCount() { return platform::db().scalar(QStringLiteral("SELECT COUNT(*) FROM 会员信息")).toInt(); }

}  // namespace

// Both enums are used as data columns below. QTest::addColumn and QFETCH need a type known to the
// meta-type system.
Q_DECLARE_METATYPE(seams::Buttons)
Q_DECLARE_METATYPE(seams::Answer)

class WindowHelpersTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void transactionCommitsAll();
    void failedThirdStatementLeavesNoTrace();
    void requireAdministrator_data();
    void requireAdministrator();
    void confirmThreeTimes_data();
    void confirmThreeTimes();
    void selfClosingBoxClosesOnlyItself();
    void enterAnswersTheDefaultButton_data();
    void enterAnswersTheDefaultButton();
    void activateChildByCaption();
    void invokeMainCommandOnlyWhenEnabled();

private:
    // Owns the real message boxes while scripted ones are installed. A test that needs them moves
    // this out, leaving it null, and must swap it back before it ends, or the next such test would
    // install nothing.
    std::unique_ptr<seams::Prompts> realPrompts_;
};

// Qt Test runs this once before the test functions. setPrompts hands back the object it replaces,
// and at this point no TestShop has been made yet, so that object is the real one.
void WindowHelpersTest::initTestCase()
{
    // Keep the real message boxes for the tests that need them.
    realPrompts_ = seams::setPrompts(std::make_unique<NoPrompts>());
}

void WindowHelpersTest::transactionCommitsAll()
{
    testing::TestShop shop;
    const int before = memberCount();
    // The lambda reports no result of its own: returning normally means commit, and
    // RunInTransaction then gives true.
    const bool ok = common::RunInTransaction([] {
        platform::db().exec(QStringLiteral("INSERT INTO 会员信息 (会员卡号, 会员姓名) VALUES (?, ?)"),
                            {QStringLiteral("8001"), QStringLiteral("张三")});
        platform::db().exec(QStringLiteral("INSERT INTO 会员信息 (会员卡号, 会员姓名) VALUES (?, ?)"),
                            {QStringLiteral("8002"), QStringLiteral("李四")});
    });
    QVERIFY(ok);
    QCOMPARE(memberCount(), before + 2);
    // Success is silent; telling the user is left to the caller.
    QVERIFY(shop.prompts().shown.isEmpty());
}

// Two valid statements come before the failing one, so a rollback has real work to undo: the
// inserted member must vanish although its own statement succeeded.
void WindowHelpersTest::failedThirdStatementLeavesNoTrace()
{
    testing::TestShop shop;
    const int before = memberCount();
    bool after = false;
    const bool ok = common::RunInTransaction([&] {
        platform::db().exec(QStringLiteral("INSERT INTO 会员信息 (会员卡号, 会员姓名) VALUES (?, ?)"),
                            {QStringLiteral("8001"), QStringLiteral("张三")});
        platform::db().exec(QStringLiteral("UPDATE 会员信息 SET 积分 = 5 WHERE 会员卡号 = ?"), {QStringLiteral("8001")});
        // The table does not exist, so exec throws. The exception leaves the lambda before the
        // flag is set, and RunInTransaction turns it into a rollback, a message and false.
        platform::db().exec(QStringLiteral("INSERT INTO 没有这张表 (x) VALUES (?)"), {1});
        after = true;
    });
    QVERIFY(!ok);
    QVERIFY(!after);
    QCOMPARE(memberCount(), before);
    // A transaction left open here would swallow the later writes on this shared connection.
    QVERIFY(!platform::db().inTransaction());
    // The database's own text, in a plain box captioned with the program title.
    QCOMPARE(shop.prompts().shown.size(), 1);
    const testing::Shown box = shop.prompts().shown.first();
    QCOMPARE(box.title, platform::kAppTitle);
    QCOMPARE(box.icon, seams::Icon::None);
    QVERIFY2(box.text.contains(QStringLiteral("没有这张表")), qPrintable(box.text));
}

void WindowHelpersTest::requireAdministrator_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<bool>("granted");
    QTest::newRow("administrator") << "0001" << true;
    QTest::newRow("other operator") << "0002" << false;
    // The code is compared exactly, without trimming: "0001 " with its trailing blank is not
    // "0001".
    QTest::newRow("padded code") << "0001 " << false;
    // An empty operator code stands for no login and must be refused like an ordinary operator.
    QTest::newRow("nobody logged in") << "" << false;
}

void WindowHelpersTest::requireAdministrator()
{
    QFETCH(QString, op);
    QFETCH(bool, granted);
    testing::TestShop shop;
    // The check reads the operator from the session, not from a parameter, so it has to be set
    // before the call.
    common::setCurrentOperator(op, QString());
    const QString text = QStringLiteral("只有系统管理员有数据恢复的权限！请用系统管理员身份登陆后进行数据恢复操作！");
    QCOMPARE(common::RequireAdministrator(text, QStringLiteral("错误")), granted);
    if (granted) {
        QVERIFY(shop.prompts().shown.isEmpty());
    } else {
        QCOMPARE(shop.prompts().shown.size(), 1);
        QCOMPARE(shop.prompts().shown[0].text, text);
        QCOMPARE(shop.prompts().shown[0].title, QStringLiteral("错误"));
        QCOMPARE(shop.prompts().shown[0].icon, seams::Icon::Error);
    }
    // The commonest text is the default.
    shop.prompts().clear();
    common::RequireAdministrator();
    if (!granted) {
        QCOMPARE(shop.prompts().shown[0].text, common::kAdminOnly);
        QCOMPARE(shop.prompts().shown[0].title, QStringLiteral("提示"));
    }
    // The session outlives this shop, so the operator is cleared for the tests that follow.
    common::setCurrentOperator(QString(), QString());
}

void WindowHelpersTest::confirmThreeTimes_data()
{
    // Answers travel as plain integers, because QList<int> needs no extra registration, and are
    // cast back when queued.
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<int>("asked");
    QTest::newRow("all ok") << QList<int>{int(Answer::Ok), int(Answer::Ok), int(Answer::Ok)} << true << 3;
    // Each row queues exactly as many answers as boxes are expected, since the first Cancel ends
    // the series.
    QTest::newRow("cancel first") << QList<int>{int(Answer::Cancel)} << false << 1;
    QTest::newRow("cancel second") << QList<int>{int(Answer::Ok), int(Answer::Cancel)} << false << 2;
    QTest::newRow("cancel third") << QList<int>{int(Answer::Ok), int(Answer::Ok), int(Answer::Cancel)} << false << 3;
}

void WindowHelpersTest::confirmThreeTimes()
{
    QFETCH(QList<int>, answers);
    QFETCH(bool, confirmed);
    QFETCH(int, asked);
    testing::TestShop shop;
    // Answers are taken in the order queued. For "cancel second", Ok answers texts[0] and Cancel
    // answers texts[1]; the result is false, two boxes were shown and texts[2] never appears.
    for (int a : answers)
        shop.prompts().answers.enqueue(Answer(a));
    const QStringList texts = {QStringLiteral("确实要删除吗？该操作不可恢复！"), QStringLiteral("再次核对：确实要删除吗？该操作不可恢复！"),
                               QStringLiteral("为了防止错误操作，第三次进行核对：确实要删除吗？该操作不可恢复！")};
    QCOMPARE(common::ConfirmThreeTimes(texts[0], texts[1], texts[2], QStringLiteral("询问")), confirmed);
    QCOMPARE(shop.prompts().shown.size(), asked);
    for (int i = 0; i < asked; ++i) {
        QCOMPARE(shop.prompts().shown[i].kind, QStringLiteral("ask"));
        QCOMPARE(shop.prompts().shown[i].text, texts[i]);
        QCOMPARE(shop.prompts().shown[i].title, QStringLiteral("询问"));
        QCOMPARE(shop.prompts().shown[i].icon, seams::Icon::Question);
    }

    // The same questions, each box with a title of its own.
    shop.prompts().clear();
    // The first call used up one answer per box, so the same series is queued again for the
    // overload that takes a list of titles.
    for (int a : answers)
        shop.prompts().answers.enqueue(Answer(a));
    const QStringList titles{QStringLiteral("提示"), QStringLiteral("再次核对"), QStringLiteral("第三次核对")};
    QCOMPARE(common::ConfirmThreeTimes(texts[0], texts[1], texts[2], titles), confirmed);
    QCOMPARE(shop.prompts().shown.size(), asked);
    for (int i = 0; i < asked; ++i) {
        QCOMPARE(shop.prompts().shown[i].text, texts[i]);
        QCOMPARE(shop.prompts().shown[i].title, titles[i]);
    }
}

void WindowHelpersTest::selfClosingBoxClosesOnlyItself()
{
    testing::TestShop shop;
    // Done after the shop is made, so the real boxes replace the prompts in place at that moment.
    // Those are kept in scripted and go back at the end.
    auto scripted = seams::setPrompts(std::move(realPrompts_));

    // Another window titled "提示" is already open (a box the operator left).
    QMessageBox other(QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("另一个提示"));
    // Non-modal, so that activeModalWidget() below can find only the box under test and not this
    // one.
    other.setModal(false);
    other.show();

    // A QPointer turns null when its widget is deleted, so the box can still be asked about after
    // the call has destroyed it.
    QPointer<QWidget> seenBox;
    QString seenTitle;
    QString seenText;
    // Queued before the call because CloseInfoBoxLater blocks: the timer fires inside the box's
    // own event loop, the only time its title and text can be read.
    QTimer::singleShot(0, [&] {
        seenBox = QApplication::activeModalWidget();
        if (seenBox) {
            seenTitle = seenBox->windowTitle();
            if (auto* box = qobject_cast<QMessageBox*>(seenBox.data()))
                seenText = box->text();
        }
    });
    common::CloseInfoBoxLater(QStringLiteral("保存成功！"));

    // The call came back by itself (no one pressed OK), its own box is gone
    // and the other box is still open.
    QVERIFY(seenBox.isNull() || !seenBox->isVisible());
    QCOMPARE(seenTitle, QStringLiteral("提示"));
    QCOMPARE(seenText, QStringLiteral("保存成功！"));
    QVERIFY(other.isVisible());

    // Pressing OK before the time is up: the timer goes with the box.
    QTimer::singleShot(0, [] {
        // The cast gives null when no message box is active, and then nothing is clicked.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Ok)->click();
    });
    common::CloseInfoBoxLater(QStringLiteral("导出数据成功！"));
    QVERIFY(other.isVisible());

    realPrompts_ = seams::setPrompts(std::move(scripted));
}

void WindowHelpersTest::enterAnswersTheDefaultButton_data()
{
    QTest::addColumn<seams::Buttons>("buttons");
    QTest::addColumn<seams::Answer>("answer");
    QTest::newRow("确定") << seams::Buttons::Ok << Answer::Ok;
    QTest::newRow("确定 取消") << seams::Buttons::OkCancel << Answer::Ok;
    // The row that tells the configured default from the first button: same two buttons as above,
    // yet Enter must give Cancel.
    QTest::newRow("确定 取消, 取消 the default") << seams::Buttons::OkCancelDefaultCancel << Answer::Cancel;
    QTest::newRow("是 否") << seams::Buttons::YesNo << Answer::Yes;
    QTest::newRow("是 否 取消") << seams::Buttons::YesNoCancel << Answer::Yes;
}

void WindowHelpersTest::enterAnswersTheDefaultButton()
{
    // Enter in the real question box presses its default button, which is
    // the answer the hurried operator of the tests gives.
    QFETCH(seams::Buttons, buttons);
    QFETCH(seams::Answer, answer);
    QCOMPARE(seams::defaultAnswer(buttons), answer);
    auto scripted = seams::setPrompts(std::move(realPrompts_));
    QString pressed;
    // Must be queued before ask(), which does not return until the box is answered.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Read before the key press, as the box may be gone once Enter has answered it.
        if (box->defaultButton())
            pressed = box->defaultButton()->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    const Answer given = seams::prompts().ask(QStringLiteral("询问"), QStringLiteral("确定要关闭吗？"), buttons, seams::Icon::Question);
    // Swapped back before the comparisons: a failing QCOMPARE returns at once, and the real boxes
    // would then be lost to the remaining rows.
    realPrompts_ = seams::setPrompts(std::move(scripted));
    QCOMPARE(given, answer);
    // Covers just the answers the rows expect as defaults. Another default would need its button
    // text here, since value() gives an empty string for a missing key.
    const QMap<Answer, QString> names = {
        {Answer::Ok, QStringLiteral("确定")}, {Answer::Cancel, QStringLiteral("取消")}, {Answer::Yes, QStringLiteral("是")}};
    QCOMPARE(pressed, names.value(answer));
}

void WindowHelpersTest::activateChildByCaption()
{
    testing::TestShop shop;
    app::TMAIN main;
    main.resize(900, 600);
    main.setLoginHandler([] { return true; });
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    const QString caption = QStringLiteral("付件(修改牌号)");
    // Nothing is open yet, so there is nothing to activate; an empty caption must not match
    // either.
    QVERIFY(!common::ActivateChildByCaption(caption));
    QVERIFY(!common::ActivateChildByCaption(QString()));

    // Tracks the content widget, so its deletion along with the closed child window can be seen
    // later.
    QPointer<QLabel> pickup = new QLabel(QStringLiteral("付件"));
    QMdiSubWindow* sub = main.addChild(pickup, caption);
    QPointer<QLabel> members = new QLabel(QStringLiteral("会员"));
    main.addChild(members, QStringLiteral("会员档案管理"));
    // Minimized, disabled and, since the other child was added later, probably not the active one:
    // activation has to undo all of this.
    sub->showMinimized();
    sub->setEnabled(false);

    // The second opening restores, enables and focuses the open window.
    QVERIFY(common::ActivateChildByCaption(caption));
    // Still two children, so the open window was reused and no copy was made.
    QCOMPARE(main.childWindows().size(), 2);
    QVERIFY(!sub->isMinimized());
    QVERIFY(sub->isEnabled());
    QVERIFY(sub->isVisible());
    QCOMPARE(main.findChild<QMdiArea*>()->activeSubWindow(), sub);

    // Exact caption only.
    QVERIFY(!common::ActivateChildByCaption(QStringLiteral("付件")));
    QVERIFY(!common::ActivateChildByCaption(QStringLiteral("会员卡档案管理")));

    // After closing, a new one has to be made.
    sub->close();
    // Deletion after close() may come only once events are processed, hence the wait. Until then
    // the old window could still be found by its caption.
    WAIT_VERIFY(pickup.isNull());
    QVERIFY(!common::ActivateChildByCaption(caption));
    QVERIFY(common::ActivateChildByCaption(QStringLiteral("会员档案管理")));
    main.terminateWithoutBackup();
}

void WindowHelpersTest::invokeMainCommandOnlyWhenEnabled()
{
    testing::TestShop shop;
    QVERIFY(!common::InvokeMainCommand(QStringLiteral("N15")));  // no main window yet
    app::TMAIN main;
    int recharges = 0;
    // Binds the counter to the command; the binding stays in place through both applyRights calls
    // below.
    main.setCommand(QStringLiteral("N15"), [&] { ++recharges; });

    // An operator without the recharge right: nothing opens, nothing is said.
    main.applyRights([](int) { return false; });
    QVERIFY(!common::InvokeMainCommand(QStringLiteral("N15")));
    QCOMPARE(recharges, 0);
    QVERIFY(shop.prompts().shown.isEmpty());

    // With the right granted the same command runs, and runs once.
    main.applyRights([](int) { return true; });
    QVERIFY(common::InvokeMainCommand(QStringLiteral("N15")));
    QCOMPARE(recharges, 1);

    // A command nobody has built yet stays disabled.
    QVERIFY(!common::InvokeMainCommand(QStringLiteral("N50")));
    // An unknown name is answered with false, just like a disabled command.
    QVERIFY(!common::InvokeMainCommand(QStringLiteral("没有这个菜单")));
}

// One test object serves all functions and rows, which is why realPrompts_ can carry the real
// boxes from one test to the next.
QTEST_MAIN(WindowHelpersTest)
#include "tst_windowhelpers.moc"
