// The SMS windows against a local gateway: the settings window with its
// balance, the member list's three commands, the recipient picker and its
// batches, the pickup-ready notice.

#include "app/mainfrm.h"
#include "common/mainwindow.h"
#include "common/session.h"
#include "sms/duanxinfrm.h"
#include "sms/duanxinhuiyuanfrm.h"
#include "sms/duanxinneirongfrm.h"
#include "sms/groupsend.h"
#include "sms/membersms.h"
#include "sms/smscommands.h"
#include "sms/smsgateway.h"
#include "sms/smssettings.h"
#include "sms/tixingbiaozhunfrm.h"
#include "smstestserver.h"
#include "shoprows.h"
#include "testshop.h"
#include "waits.h"
#include "windowlooks.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

using testing::SmsTestServer;
using testing::TestShop;

namespace {

/// Answers the modal windows that come up, one handler each, in order.
class ModalScript : public QObject {
public:
    using Handler = std::function<void(QWidget*)>;
    // Wraps the typed handler in one that takes any widget and says whether it took it. A window
    // of another type leaves the handler at the head of the queue, so handlers must be added in
    // the order the windows come up.
    template <class T>
    void then(std::function<void(T*)> handler)
    {
        handlers_ << [handler](QWidget* w) -> bool {
            T* window = qobject_cast<T*>(w);
            // False keeps this handler waiting; the same window is offered again at the next tick.
            if (!window)
                return false;
            handler(window);
            return true;
        };
    }
    ModalScript()
    {
        // A modal window blocks the test inside its own event loop, so the answers have to come
        // from a timer that ticks in that loop.
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (handlers_.isEmpty())
                return;
            QWidget* modal = QApplication::activeModalWidget();
            // The last_ test keeps a window that stays open after its handler from also using up
            // the next one. The handler itself runs as the last part of this condition, so a
            // hidden or already answered window never reaches it.
            if (modal && modal->isVisible() && modal != last_ && handlers_.first()(modal)) {
                // The same window may come up again once it has closed.
                last_ = modal->isVisible() ? modal : nullptr;
                // A window still open after its handler is released once it finishes. The
                // connection fires once only, so repeated showings of a long-lived dialog do not
                // pile up connections.
                if (auto* dialog = qobject_cast<QDialog*>(last_.data()))
                    connect(dialog, &QDialog::finished, this, [this] { last_ = nullptr; }, Qt::SingleShotConnection);
                // Removed only after the handler has returned, so done() cannot turn true while a
                // window is still being answered.
                handlers_.removeFirst();
            }
        });
        timer_.start(10);
    }
    // To be asserted after the call under test: a window that never came up leaves its handler
    // here and would otherwise go unnoticed.
    bool done() const { return handlers_.isEmpty(); }

private:
    QTimer timer_;
    QList<std::function<bool(QWidget*)>> handlers_;
    // Becomes null when the window is deleted, so a later window at the same address is not
    // mistaken for one already answered.
    QPointer<QWidget> last_;
};

/// The message editor: the operator types text and presses 确定.
void typeAndConfirm(ModalScript& script, const QString& text)
{
    // The text is captured by value because the handler runs long after this function has
    // returned.
    script.then<sms::Tduanxinneirong>([text](sms::Tduanxinneirong* editor) {
        editor->Memo1->setPlainText(text);
        editor->BitBtn1->click();
    });
}

/// The recipient picker: notes the cards offered and presses 确定发送.
void sendToEveryOffered(ModalScript& script, QStringList& offered)
{
    // The list is captured by reference, so the caller's list must outlive the script's run. Ticks
    // are left as the picker set them: offered holds every card listed, whether or not it will be
    // sent to.
    script.then<sms::Tduanxinhuiyuan>([&offered](sms::Tduanxinhuiyuan* picker) {
        for (int i = 0; i < picker->DBAdvListView1->topLevelItemCount(); ++i)
            offered << picker->DBAdvListView1->topLevelItem(i)->text(0);
        picker->BitBtn1->click();
    });
}

void writeSettingsRow(TestShop& shop, const QString& account = QStringLiteral("acc"))
{
    // There is no WHERE and no INSERT: the shop must already have its settings row. The spaces
    // around the service phone show that loading trims it, and the walk-in switch is the only one
    // off, so a mix-up of the three switches would be seen.
    shop.db().exec(QStringLiteral("UPDATE 短信设置 SET 用户帐户 = ?, 用户密码 = 'pw', 签名 = '快乐洗衣', 服务电话 = ' 88886666 ', "
                                  "服务微信 = NULL, 消费发 = 1, 散客消费发 = 0, 充值发 = 1"),
                   {account});
}

/// The settings window shown over a local gateway, its first balance in.
struct SettingsOnGateway {
    // Members are destroyed in reverse order, so the window goes first, while its gateway and
    // database still exist.
    TestShop shop;
    SmsTestServer gateway;
    std::unique_ptr<sms::Tduanxin> window;

    // The gateway and the settings row must be in place before show(), because showing the window
    // is what starts the balance question. The result is false when no balance arrives in time, so
    // callers must verify it. A reply queued after open() answers the next question, not this
    // first one.
    bool open(const QString& account = QStringLiteral("acc"))
    {
        gateway.useIn(shop);
        writeSettingsRow(shop, account);
        window = std::make_unique<sms::Tduanxin>();
        window->show();
        // 1000 is what the field shows when no reply has been queued; queued answers appear
        // multiplied by ten, such as 12.5 as 125.
        return QTest::qWaitFor([this] { return window->Edit5->text() == QStringLiteral("1000"); }, testing::kHangGuardMs);
    }
};

void addMember(TestShop& shop, const QString& card, const QString& name, const QString& phone, double balance)
{
    // Type and start date are fixed, so members differ only in the values a test cares about.
    testing::addMember(shop.db(), {.card = card, .name = name, .phone = phone, .type = QStringLiteral("普通卡"),
                                .balance = balance, .startDate = QStringLiteral("2026-01-02")});
}

}  // namespace

// Each test builds its own shop and drives the windows through their public widgets. Results are
// read from three places: the calls the gateway received, the prompts the shop recorded and the
// settings loaded back from the database. Tests that go through modal windows queue their answers
// in a ModalScript before making the blocking call.
class SmsWindowsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test and each data row, so all of them start with the same
    // gateway time limit.
    void init() { sms::SmsGateway::setTimeLimitMs(5000); }

    void settingsWindowShowsTheBalance();
    void balanceFailureAtShowClosesTheWindow();
    void closedAtOnceAsksNothing();
    void noGatewaySaysSo();
    void settingsAreChecked_data();
    void settingsAreChecked();
    void saveAsksTheBalanceAgain_data();
    void saveAsksTheBalanceAgain();
    void saveWithGatewayFaultKeepsSwitches();
    void failedSaveKeepsWhatWasTyped();
    void settingsMenuIsForTheAdministrator();
    void batchesOfAHundred();
    void groupSendToAllMembers();
    void selectAllSetting();
    void rechargeReminderOffersLowBalances();
    void reminderThresholdPrompt();
    void oneMember();
    void blankTextSendsNothing();
    void pickupReadyNotice();
    void windowsFitAndLookRight();
};

void SmsWindowsTest::settingsWindowShowsTheBalance()
{
    TestShop shop;
    SmsTestServer gateway;
    gateway.useIn(shop);
    writeSettingsRow(shop);
    // Queued before show(), so it answers the window's first question.
    gateway.queue(QStringLiteral("getbalance"), SmsTestServer::Reply::result(QStringLiteral("12.5")));
    sms::Tduanxin window;
    window.show();
    // The stored fields are there as soon as show() returns; only the balance needs the event loop
    // and is waited for below.
    QCOMPARE(window.Edit7->text(), QStringLiteral("acc"));
    QCOMPARE(window.Edit6->text(), QStringLiteral("pw"));
    QCOMPARE(window.Edit6->echoMode(), QLineEdit::Password);
    QCOMPARE(window.Edit8->text(), QStringLiteral("快乐洗衣"));
    QCOMPARE(window.Edit9->text(), QStringLiteral("88886666"));
    // CheckBox1 and CheckBox2 stand for the member and recharge switches, CheckBox3 for walk-in
    // customers, the one stored as 0.
    QVERIFY(window.CheckBox1->isChecked());
    QVERIFY(window.CheckBox2->isChecked());
    QVERIFY(!window.CheckBox3->isChecked());
    QVERIFY(window.GatewayNote->isHidden());
    // The answer 12.5 is shown as 125: the field holds ten times what the gateway reports.
    WAIT_COMPARE(window.Edit5->text(), QStringLiteral("125"));
    const auto calls = gateway.calls(QStringLiteral("getbalance"));
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].arguments, (QStringList{QStringLiteral("acc"), QStringLiteral("pw")}));
    QVERIFY(window.isVisible());
    QVERIFY(shop.prompts().shown.isEmpty());
}

void SmsWindowsTest::balanceFailureAtShowClosesTheWindow()
{
    TestShop shop;
    // The address is set but nothing listens there, so the question is asked and fails at the
    // connection, unlike the case with no address at all.
    shop.setSetting(sms::kGatewayAddressKey, SmsTestServer::closedAddress());
    sms::Tduanxin window;
    window.show();
    // The window closes itself after the error; the test presses nothing.
    WAIT_VERIFY(!window.isVisible());
    QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("请检查电脑是否连接到了互联网！")});
    QCOMPARE(shop.prompts().shown[0].icon, seams::Icon::Error);
}

void SmsWindowsTest::closedAtOnceAsksNothing()
{
    // A live gateway: a balance question would arrive there.
    TestShop shop;
    SmsTestServer gateway;
    gateway.useIn(shop);
    writeSettingsRow(shop);
    sms::Tduanxin closed;
    closed.show();
    // show() only starts a timer. The event loop has not run yet, so the click below surely comes
    // before the question.
    QVERIFY(closed.Timer1->isActive());
    closed.BitBtn2->click();  // 退出 before the balance is asked
    QVERIFY(!closed.Timer1->isActive());  // nothing is left to ask it
    // A window opened after it and left open asks, and its question is the
    // only one the gateway gets.
    sms::Tduanxin open;
    open.show();
    // Waiting for this balance also gives a stray question from the closed window time to reach
    // the gateway, which makes the count of one below meaningful.
    WAIT_COMPARE(open.Edit5->text(), QStringLiteral("1000"));
    QCOMPARE(gateway.calls(QStringLiteral("getbalance")).size(), 1);
    QVERIFY(closed.Edit5->text().isEmpty());
    QVERIFY(shop.prompts().shown.isEmpty());
}

void SmsWindowsTest::noGatewaySaysSo()
{
    TestShop shop;
    // The account is filled in but no gateway address is set, so the missing address alone holds
    // the question back.
    writeSettingsRow(shop);
    sms::Tduanxin window;
    window.show();
    QVERIFY(!window.GatewayNote->isHidden());
    QVERIFY(!window.Timer1->isActive());  // no balance question is coming
    // Lets pending events run, so a question or a closing that was wrongly queued would show in
    // the checks that follow.
    QCoreApplication::processEvents();
    QVERIFY(window.isVisible());
    QVERIFY(window.Edit5->text().isEmpty());
    QVERIFY(shop.prompts().shown.isEmpty());

    // The settings still save; nothing is asked and no switch changes.
    window.CheckBox3->setChecked(true);
    window.save();
    QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("短信功能设置成功！系统自动显示该账户剩余短信条数！")});
    const sms::SmsSettings saved = sms::LoadSmsSettings(shop.db());
    // The row started with walk-in off; ticking CheckBox3 adds it to the two already on. With no
    // answer from a gateway there is no reason to clear any of them.
    QVERIFY(saved.walkInSwitch && saved.memberSwitch && saved.rechargeSwitch);

    // Given a gateway, the same window shown again asks for the balance.
    SmsTestServer gateway;
    gateway.useIn(shop);
    // The window looks for a gateway when it is shown, and show() on a visible window does
    // nothing, so it has to be hidden first.
    window.hide();
    window.show();
    QVERIFY(window.GatewayNote->isHidden());
    WAIT_COMPARE(window.Edit5->text(), QStringLiteral("1000"));
    QCOMPARE(gateway.calls(QStringLiteral("getbalance")).size(), 1);
}

void SmsWindowsTest::settingsAreChecked_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("signature");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // An empty message column marks a row that must save. The limit works out as 12 units, a
    // Chinese character taking two and a Latin letter one: 7 Chinese make 14 and 13 Latin make 13,
    // both refused, while 5 Chinese and 2 Latin make exactly 12.
    const QString ok = QStringLiteral("快乐洗衣");
    // Blanks count as no input, so the account is trimmed before it is checked.
    QTest::newRow("no account") << QStringLiteral("  ") << QStringLiteral("pw") << ok << QStringLiteral("请输入用户账户！") << QStringLiteral("Edit7");
    QTest::newRow("no password") << QStringLiteral("a") << QStringLiteral(" ") << ok << QStringLiteral("请输入用户密码！") << QStringLiteral("Edit6");
    QTest::newRow("no signature") << QStringLiteral("a") << QStringLiteral("pw") << QStringLiteral(" ")
                                  << QStringLiteral("请输入发送短信时候显示的短信签名！") << QStringLiteral("Edit8");
    QTest::newRow("7 Chinese") << QStringLiteral("a") << QStringLiteral("pw") << QStringLiteral("快乐洗衣店总店")
                               << QStringLiteral("短信签名长度不要超过6个汉字！") << QStringLiteral("Edit8");
    QTest::newRow("13 Latin") << QStringLiteral("a") << QStringLiteral("pw") << QStringLiteral("ABCDEFGHIJKLM")
                              << QStringLiteral("短信签名长度不要超过6个汉字！") << QStringLiteral("Edit8");
    // Six characters are 12 units, but the two spaces would make 14: this row passes only if the
    // signature is trimmed before it is measured.
    QTest::newRow("6 Chinese") << QStringLiteral("a") << QStringLiteral("pw") << QStringLiteral(" 快乐洗衣总店 ") << QString() << QString();
    QTest::newRow("12 Latin") << QStringLiteral("a") << QStringLiteral("pw") << QStringLiteral("ABCDEFGHIJKL") << QString() << QString();
    QTest::newRow("5 Chinese and 2 Latin") << QStringLiteral("a") << QStringLiteral("pw") << QStringLiteral("快乐洗衣店AB") << QString()
                                           << QString();
}

void SmsWindowsTest::settingsAreChecked()
{
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(QString, signature);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    SettingsOnGateway on;
    // The account stored beforehand differs from those typed, so a refused save can be told from
    // one that wrote.
    QVERIFY(on.open(QStringLiteral("old")));
    TestShop& shop = on.shop;
    sms::Tduanxin& window = *on.window;
    window.Edit7->setText(account);
    window.Edit6->setText(password);
    window.Edit8->setText(signature);
    window.BitBtn1->click();
    if (message.isEmpty()) {
        // Only the first prompt matters here; value(0) gives an empty entry instead of crashing
        // when none was shown.
        QCOMPARE(shop.prompts().shown.value(0).text, QStringLiteral("短信功能设置成功！系统自动显示该账户剩余短信条数！"));
        QCOMPARE(sms::LoadSmsSettings(shop.db()).signature, signature.trimmed());
        QCOMPARE(window.Edit8->text(), signature.trimmed());
        return;
    }
    QCOMPARE(shop.prompts().texts(), QStringList{message});
    QCOMPARE(shop.prompts().shown[0].icon, seams::Icon::Error);
    // The window's own focus widget is asked, which works even when the window is not the active
    // one. The focus must land on the field at fault.
    QCOMPARE(window.focusWidget() ? window.focusWidget()->objectName() : QString(), focus);
    // A refused input must stop before anything is written.
    QCOMPARE(sms::LoadSmsSettings(shop.db()).account, QStringLiteral("old"));
}

void SmsWindowsTest::saveAsksTheBalanceAgain_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("switchesStay");
    // Numbers are multiplied by ten. An answer of -1 or an empty one shows -1 and turns all three
    // switches off in the database; text that is no number is shown as it came and leaves the
    // switches alone.
    QTest::newRow("3.5") << QStringLiteral("3.5") << QStringLiteral("35") << true;
    QTest::newRow("unknown account") << QStringLiteral("-1") << QStringLiteral("-1") << false;
    QTest::newRow("empty answer") << QString() << QStringLiteral("-1") << false;
    QTest::newRow("not a number") << QStringLiteral("error") << QStringLiteral("error") << true;
}

void SmsWindowsTest::saveAsksTheBalanceAgain()
{
    QFETCH(QString, answer);
    QFETCH(QString, shown);
    QFETCH(bool, switchesStay);
    SettingsOnGateway on;
    QVERIFY(on.open());
    TestShop& shop = on.shop;
    SmsTestServer& gateway = on.gateway;
    sms::Tduanxin& window = *on.window;
    // Queued after open() has used up the first question, so it answers the one that save() asks.
    gateway.queue(QStringLiteral("getbalance"), SmsTestServer::Reply::result(answer));
    window.Edit7->setText(QStringLiteral(" new "));
    window.Edit9->setText(QString());
    // With the third switch ticked too, all three are on when saved, so one expected value serves
    // for each of them below.
    window.CheckBox3->setChecked(true);
    window.save();
    // Compared without waiting: save() returns only when the answer is in.
    QCOMPARE(window.Edit5->text(), shown);
    // The question goes out with the account just typed, already trimmed, and not with the one
    // loaded at show.
    QCOMPARE(gateway.calls(QStringLiteral("getbalance")).last().arguments.value(0), QStringLiteral("new"));
    const sms::SmsSettings saved = sms::LoadSmsSettings(shop.db());
    QCOMPARE(saved.account, QStringLiteral("new"));
    QCOMPARE(saved.servicePhone, QString());
    QCOMPARE(saved.memberSwitch, switchesStay);
    QCOMPARE(saved.walkInSwitch, switchesStay);
    QCOMPARE(saved.rechargeSwitch, switchesStay);
    // The ticks on the screen stay until the window is shown again.
    QVERIFY(window.CheckBox1->isChecked() && window.CheckBox2->isChecked() && window.CheckBox3->isChecked());
    QVERIFY(window.isVisible());
}

void SmsWindowsTest::saveWithGatewayFaultKeepsSwitches()
{
    SettingsOnGateway on;
    QVERIFY(on.open());
    TestShop& shop = on.shop;
    SmsTestServer& gateway = on.gateway;
    sms::Tduanxin& window = *on.window;
    // A fault is not an answer about the account, so it must not turn the switches off as -1 does.
    gateway.queue(QStringLiteral("getbalance"), SmsTestServer::Reply::soapFault(QStringLiteral("服务暂停")));
    window.save();
    QCOMPARE(shop.prompts().texts(), (QStringList{QStringLiteral("短信功能设置成功！系统自动显示该账户剩余短信条数！"),
                                                  QStringLiteral("短信网关报告错误：服务暂停")}));
    // The earlier balance stays on the screen, since the fault brought no new one.
    QCOMPARE(window.Edit5->text(), QStringLiteral("1000"));
    const sms::SmsSettings saved = sms::LoadSmsSettings(shop.db());
    QVERIFY(saved.memberSwitch && saved.rechargeSwitch);
}

void SmsWindowsTest::failedSaveKeepsWhatWasTyped()
{
    SettingsOnGateway on;
    QVERIFY(on.open());
    TestShop& shop = on.shop;
    SmsTestServer& gateway = on.gateway;
    sms::Tduanxin& window = *on.window;
    // The trigger aborts each update of the settings table, which makes the save fail while
    // reading still works.
    shop.db().exec(QStringLiteral("CREATE TRIGGER t BEFORE UPDATE ON 短信设置 BEGIN SELECT RAISE(ABORT, 'boom'); END"));
    window.Edit7->setText(QStringLiteral("typed"));
    gateway.queue(QStringLiteral("getbalance"), SmsTestServer::Reply::result(QStringLiteral("2")));
    window.save();
    // The success text must not appear beside the failure.
    QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("保存失败！")});
    QCOMPARE(shop.prompts().shown[0].icon, seams::Icon::Error);
    QCOMPARE(window.Edit7->text(), QStringLiteral("typed"));
    QCOMPARE(window.Edit5->text(), QStringLiteral("20"));  // the balance is asked in either case
    QCOMPARE(sms::LoadSmsSettings(shop.db()).account, QStringLiteral("acc"));
}

void SmsWindowsTest::settingsMenuIsForTheAdministrator()
{
    TestShop shop;
    SmsTestServer gateway;
    gateway.useIn(shop);
    app::TMAIN main;
    sms::installSmsCommands(main);
    sms::Tduanxin settings;
    // The menu command finds the window by this registered name.
    common::registerStartupWindow(QStringLiteral("Tduanxin"), &settings);

    common::setCurrentOperator(QStringLiteral("0002"), QStringLiteral("x"));
    // The result is true although the operator is refused: it does not tell whether the window was
    // opened.
    QVERIFY(main.InvokeMainCommand(QStringLiteral("N8")));
    QCOMPARE(shop.prompts().texts(),
             QStringList{QStringLiteral("只有系统管理员有设置短信功能的权限！请用系统管理员身份登陆后进行设置短信功能操作！")});
    QCOMPARE(shop.prompts().shown[0].title, QStringLiteral("提示"));
    QVERIFY(!settings.isVisible());

    // The administrator gets the long-lived window, modal, with its balance.
    common::setCurrentOperator(QStringLiteral("0001"), QStringLiteral("x"));
    bool shownModal = false;
    // Queued before the command, because the command blocks until the modal window closes; the
    // timer fires inside that window's event loop.
    QTimer::singleShot(0, &settings, [&] {
        WAIT_VERIFY(settings.Edit5->text() == QStringLiteral("1000"));
        // Noted in a flag and checked after the command, since a failing check in here would leave
        // only the lambda.
        shownModal = QApplication::activeModalWidget() == &settings;
        settings.BitBtn2->click();  // 退出
    });
    QVERIFY(main.InvokeMainCommand(QStringLiteral("N8")));
    // The registered window lives on this stack. It is forgotten before the last checks, which
    // return early when they fail.
    common::forgetStartupWindows();
    QVERIFY(shownModal);
    QVERIFY(!settings.isVisible());
}

void SmsWindowsTest::batchesOfAHundred()
{
    TestShop shop;
    SmsTestServer gateway;
    gateway.useIn(shop);
    platform::Rows members;
    // Cards run from C000 to C251, padded so that they sort by number. Phones are padded to 11
    // digits, member 5 getting 13800000005 with a space on each side, and member 7 has only
    // blanks.
    for (int i = 0; i < 252; ++i) {
        addMember(shop, QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("会员%1").arg(i),
                  i == 7 ? QStringLiteral("  ") : QStringLiteral(" 1380000%1 ").arg(i, 4, 10, QLatin1Char('0')), 10);
    }
    sms::Tduanxinhuiyuan picker;
    picker.setMembers(sms::allMembersForSms(shop.db()));
    picker.show();
    QCOMPARE(picker.DBAdvListView1->topLevelItemCount(), 252);
    // One member unticked; the one without a phone does not count.
    picker.DBAdvListView1->topLevelItem(251)->setCheckState(0, Qt::Unchecked);
    // The picker takes the text from the shared gateway object, so it must be set before the
    // click.
    sms::smsGateway().SmsText = QStringLiteral("群发内容");
    picker.BitBtn1->click();
    QVERIFY(!picker.isVisible());

    const auto calls = gateway.calls(QStringLiteral("sendSMS"));
    QCOMPARE(calls.size(), 3);
    QStringList all;
    // 252 members less one unticked and one without a phone leave 250 numbers, sent as 100, 100
    // and 50.
    const int sizes[] = {100, 100, 50};
    for (int i = 0; i < 3; ++i) {
        const QString to = calls[i].arguments.value(2);
        // A blank phone that slipped in would show as an empty entry, here or in the batch sizes.
        QVERIFY(!to.startsWith(QLatin1Char(',')) && !to.endsWith(QLatin1Char(',')));
        QCOMPARE(to.split(QLatin1Char(',')).size(), sizes[i]);
        QCOMPARE(calls[i].arguments.value(3), QStringLiteral("群发内容"));
        all << to.split(QLatin1Char(','));
    }
    QCOMPARE(all.first(), QStringLiteral("13800000000"));
    QVERIFY(!all.contains(QStringLiteral("13800000251")));
    QCOMPARE(all.last(), QStringLiteral("13800000250"));
}

void SmsWindowsTest::groupSendToAllMembers()
{
    TestShop shop;
    SmsTestServer gateway;
    gateway.useIn(shop);
    writeSettingsRow(shop);
    // Added out of card order, so the offered list shows that the picker sorts by card.
    addMember(shop, QStringLiteral("B2"), QStringLiteral("李四"), QStringLiteral("13900000002"), 5);
    addMember(shop, QStringLiteral("A1"), QStringLiteral("张三"), QStringLiteral("13900000001"), 5);
    common::setCurrentOperator(QStringLiteral("0001"), QStringLiteral("x"));
    // A batch the gateway refuses is lost without a word.
    gateway.queue(QStringLiteral("sendSMS"), SmsTestServer::Reply::soapFault(QStringLiteral("x")));

    ModalScript script;
    script.then<sms::Tduanxinneirong>([](sms::Tduanxinneirong* editor) {
        QVERIFY(editor->Memo1->toPlainText().isEmpty());
        editor->Memo1->setPlainText(QStringLiteral("  周末洗衣八折 \n"));
        editor->BitBtn1->click();
    });
    QStringList offered;
    sendToEveryOffered(script, offered);
    sms::SendToAllMembers();
    QVERIFY(script.done());
    QCOMPARE(offered, (QStringList{QStringLiteral("A1"), QStringLiteral("B2")}));
    QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("确实要群发短信吗？")});
    const auto calls = gateway.calls(QStringLiteral("sendSMS"));
    // The refused batch is not tried again.
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].arguments.value(2), QStringLiteral("13900000001,13900000002"));
    // The typed text loses its outer blanks and line break, then gets the general greeting in
    // front and the service phone and signature behind, and is escaped as a whole.
    QCOMPARE(calls[0].arguments.value(3), sms::EscapeSmsText(QStringLiteral("尊敬的客户！周末洗衣八折服务电话：88886666。【快乐洗衣】")));

    // Another operator is refused before anything is asked.
    shop.prompts().clear();
    common::setCurrentOperator(QStringLiteral("0002"), QStringLiteral("x"));
    sms::SendToAllMembers();
    QCOMPARE(shop.prompts().texts(),
             QStringList{QStringLiteral("只有系统管理员有群发短信的权限！请用系统管理员身份登陆后进行群发短信操作！")});
}

void SmsWindowsTest::selectAllSetting()
{
    TestShop shop;
    addMember(shop, QStringLiteral("A1"), QStringLiteral("张三"), QStringLiteral("1"), 5);
    addMember(shop, QStringLiteral("A2"), QStringLiteral("李四"), QStringLiteral("2"), 5);
    shop.setSetting(QStringLiteral("全选短信"), QStringLiteral("否"));
    sms::Tduanxinhuiyuan picker;
    picker.setMembers(sms::allMembersForSms(shop.db()));
    picker.show();
    QVERIFY(!picker.CheckBox1->isChecked());
    QVERIFY(picker.tickedPhones().isEmpty());
    // The click ticks every member and also stores the choice, so the next picker opens with it.
    picker.CheckBox1->click();
    QCOMPARE(picker.tickedPhones(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    QCOMPARE(shop.setting(QStringLiteral("全选短信")), QStringLiteral("是"));
    picker.BitBtn2->click();  // 取消发送
    QVERIFY(!picker.isVisible());
    QVERIFY(picker.windowFlags() & Qt::CustomizeWindowHint);
    // Without a close button in the title bar, the operator leaves by one of the picker's own
    // buttons.
    QVERIFY(!(picker.windowFlags() & Qt::WindowCloseButtonHint));
}

void SmsWindowsTest::rechargeReminderOffersLowBalances()
{
    TestShop shop;
    SmsTestServer gateway;
    gateway.useIn(shop);
    writeSettingsRow(shop);
    // Balances of 0, -3 and 0.01 lie around the default threshold of 0, which includes a balance
    // equal to it: the first two are offered and the third is not.
    addMember(shop, QStringLiteral("A1"), QStringLiteral("张三"), QStringLiteral("13900000001"), 0);
    addMember(shop, QStringLiteral("A2"), QStringLiteral("李四"), QStringLiteral("13900000002"), -3);
    addMember(shop, QStringLiteral("A3"), QStringLiteral("王五"), QStringLiteral("13900000003"), 0.01);
    common::setCurrentOperator(QStringLiteral("0001"), QStringLiteral("x"));

    ModalScript script;
    // The windows come in this order: text, threshold, recipients.
    script.then<sms::Tduanxinneirong>([](sms::Tduanxinneirong* editor) {
        QCOMPARE(editor->Memo1->toPlainText(),
                 QStringLiteral("您在本店办理的会员卡内金额已经不足，为了不影响您在本店刷卡消费，请及时充值！"));
        editor->BitBtn1->click();
    });
    script.then<sms::Ttixingbiaozhun>([](sms::Ttixingbiaozhun* prompt) { prompt->BitBtn1->click(); });  // empty: "0"
    QStringList offered;
    sendToEveryOffered(script, offered);
    sms::SendRechargeReminders();
    QVERIFY(script.done());
    QCOMPARE(offered, (QStringList{QStringLiteral("A1"), QStringLiteral("A2")}));
    QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("确实要群发充值提醒短信吗？")});
    QCOMPARE(gateway.calls(QStringLiteral("sendSMS")).value(0).arguments.value(2), QStringLiteral("13900000001,13900000002"));

    // No member at or below the threshold: nothing is shown, nothing sent.
    QCOMPARE(sms::membersAtOrBelow(shop.db(), QStringLiteral("-5"))->size(), 0);
    QCOMPARE(sms::membersAtOrBelow(shop.db(), QStringLiteral("0.01"))->size(), 3);
    QVERIFY(!sms::membersAtOrBelow(shop.db(), QStringLiteral("1.2.3")));
    QVERIFY(!sms::membersAtOrBelow(shop.db(), QStringLiteral("-")));
}

void SmsWindowsTest::reminderThresholdPrompt()
{
    TestShop shop;
    sms::Ttixingbiaozhun prompt;
    prompt.show();
    QVERIFY(QTest::qWaitForWindowExposed(&prompt));
    // Typed key by key, so the field's input filter applies: the letters are dropped and the minus
    // sign and decimal point stay.
    QTest::keyClicks(prompt.Edit1, QStringLiteral("a-1.5y"));
    QCOMPARE(prompt.Edit1->text(), QStringLiteral("-1.5"));
    prompt.close();
    // The text survives closing, so it can still be read after the prompt has gone; the next show
    // clears it.
    QCOMPARE(prompt.Edit1->text(), QStringLiteral("-1.5"));
    prompt.show();
    QVERIFY(prompt.Edit1->text().isEmpty());
    // setText() does not pass through the keyboard, so blanks get in; confirming turns them into
    // 0.
    prompt.Edit1->setText(QStringLiteral("  "));
    prompt.BitBtn1->click();
    QCOMPARE(prompt.Edit1->text(), QStringLiteral("0"));
}

void SmsWindowsTest::oneMember()
{
    TestShop shop;
    SmsTestServer gateway;
    gateway.useIn(shop);
    writeSettingsRow(shop);
    ModalScript script;
    typeAndConfirm(script, QStringLiteral("您的会员卡已升级"));
    sms::SendToOneMember(QStringLiteral(" 张三 "), QStringLiteral(" 13900000001 "));
    QVERIFY(script.done());
    const auto calls = gateway.calls(QStringLiteral("sendSMS"));
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].arguments.value(2), QStringLiteral("13900000001"));
    // One member is greeted by the trimmed name, where the group text uses a general greeting.
    QCOMPARE(calls[0].arguments.value(3), QStringLiteral("尊敬的张三。您的会员卡已升级服务电话：88886666。【快乐洗衣】"));

    // Without a phone the editor never opens; Cancel at the question stops too.
    shop.prompts().clear();
    sms::SendToOneMember(QStringLiteral("李四"), QStringLiteral("  "));
    // Queued after the call without a phone, which asks the question too and would otherwise use
    // up this answer.
    shop.prompts().answers.enqueue(seams::Answer::Cancel);
    sms::SendToOneMember(QStringLiteral("李四"), QStringLiteral("13900000002"));
    QCOMPARE(shop.prompts().texts(), (QStringList{QStringLiteral("确实对该会员发送短信吗？"), QStringLiteral("确实对该会员发送短信吗？")}));
    // The count is still that of the first message, so neither later call sent anything.
    QCOMPARE(gateway.calls(QStringLiteral("sendSMS")).size(), 1);
}

void SmsWindowsTest::blankTextSendsNothing()
{
    TestShop shop;
    SmsTestServer gateway;
    gateway.useIn(shop);
    writeSettingsRow(shop);
    ModalScript script;
    // Two editors are answered in turn: the first confirms nothing but blanks, the second has text
    // but is dismissed. Either must be enough to stop the sending.
    typeAndConfirm(script, QStringLiteral(" \n\n  "));
    script.then<sms::Tduanxinneirong>([](sms::Tduanxinneirong* editor) {
        editor->Memo1->setPlainText(QStringLiteral("有内容"));
        editor->reject();  // the close box
    });
    sms::SendToOneMember(QStringLiteral("张三"), QStringLiteral("13900000001"));
    sms::SendToOneMember(QStringLiteral("张三"), QStringLiteral("13900000001"));
    QVERIFY(script.done());
    QVERIFY(gateway.calls(QStringLiteral("sendSMS")).isEmpty());
}

void SmsWindowsTest::pickupReadyNotice()
{
    TestShop shop;
    SmsTestServer gateway;
    gateway.useIn(shop);
    writeSettingsRow(shop);
    ModalScript script;
    script.then<sms::Tduanxinneirong>([](sms::Tduanxinneirong* editor) {
        QCOMPARE(editor->Memo1->toPlainText(), QStringLiteral("尊敬的王五！您的“羊绒大衣”已经处理完毕，请及时取走！谢谢！"));
        editor->BitBtn1->click();
    });
    sms::SendPickupReadyNotice(QStringLiteral(" 王五 "), QStringLiteral("13900000003"), QStringLiteral(" 羊绒大衣 "));
    QVERIFY(script.done());
    // The notice carries its own greeting, so only the service phone and signature are added to
    // it.
    QCOMPARE(gateway.calls(QStringLiteral("sendSMS")).value(0).arguments.value(3),
             QStringLiteral("尊敬的王五！您的“羊绒大衣”已经处理完毕，请及时取走！谢谢！服务电话：88886666。【快乐洗衣】"));
}

void SmsWindowsTest::windowsFitAndLookRight()
{
    // In the counter's look: each window fits the screen, every caption whole, something drawn.
    testing::CounterLook look;
    TestShop shop;
    writeSettingsRow(shop);
    addMember(shop, QStringLiteral("A1"), QStringLiteral("张三"), QStringLiteral("13900000001"), 12.5);
    // No gateway address is set, so showing this window asks no balance and it stays open to be
    // measured.
    sms::Tduanxin settings;
    sms::Tduanxinhuiyuan picker;
    sms::Tduanxinneirong editor;
    sms::Ttixingbiaozhun prompt;
    picker.setMembers(sms::allMembersForSms(shop.db()));
    const QList<QWidget*> windows{&settings, &picker, &editor, &prompt};
    for (QWidget* w : windows) {
        w->show();
        // A window must be on the screen before its size, captions and picture mean anything.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY2(w->width() <= 1366 && w->height() <= 740, qPrintable(w->objectName()));
        testing::keepGrab(w, w->objectName());
        const QStringList cut = testing::cutCaptions(w);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
        QVERIFY(!testing::looksBlank(w->grab().toImage()));
        w->close();
    }
}

// Supplies main() with an application object. The test class is declared in this source file, so
// its generated moc code has to be included at the end.
QTEST_MAIN(SmsWindowsTest)
#include "tst_smswindows.moc"
