// The automatic SMS notices: read before the save, composed and sent after
// the commit, each body exactly as the gateway receives it.

#include "sms/smsgateway.h"
#include "sms/smsnotice.h"
#include "shoprows.h"
#include "smstestserver.h"
#include "testshop.h"

#include <QtTest>

using testing::SmsTestServer;
using testing::TestShop;

namespace {

// The data rows carry these values as int. The switch-off test loops from Recharge to WalkInGoods,
// so a new kind must lie between those two to be covered, and needs a case in sendKind.
enum Kind { Recharge, MemberIntake, WalkInIntake, Arrears, MemberGoods, WalkInGoods };

// One flag drives all three sending switches. Account, password and signature are padded with
// spaces to show that they are trimmed, and the empty service phone and WeChat keep the tail out
// of the message.
void setUpShop(TestShop& shop, bool switches)
{
    shop.db().exec(QStringLiteral("UPDATE 短信设置 SET 用户帐户 = ?, 用户密码 = ?, 签名 = ?, 服务电话 = NULL, 服务微信 = NULL, "
                                  "充值发 = ?, 消费发 = ?, 散客消费发 = ?"),
                   {QStringLiteral(" 快乐 "), QStringLiteral(" pw "), QStringLiteral(" 快乐洗衣 "), switches, switches, switches});
    // The balance of 150 and the 12 points are the figures the expected member messages quote.
    testing::addMember(shop.db(), {.card = QStringLiteral("A001"), .name = QStringLiteral("张三"), .phone = QStringLiteral("13800000001"),
                                   .balance = 150, .points = 12});
}

// Maps a kind to its send function and returns whether the message went out. Card and some names
// are padded on purpose, as the expected texts hold them trimmed. The walk-in notices take no
// database or card, since they quote no balance or points.
bool sendKind(TestShop& shop, Kind kind, const sms::SmsNotice& notice)
{
    const QString card = QStringLiteral(" A001 ");
    switch (kind) {
    case Recharge: return sms::SendRechargeNotice(shop.db(), notice, card, QStringLiteral("张三"), QStringLiteral("100"));
    case MemberIntake: return sms::SendMemberIntakeNotice(shop.db(), notice, card, QStringLiteral(" 张三 "), QStringLiteral("35"));
    case WalkInIntake: return sms::SendWalkInIntakeNotice(notice, QStringLiteral(" 李四 "), QStringLiteral("20"));
    case Arrears: return sms::SendArrearsNotice(shop.db(), notice, card, QStringLiteral("张三"), QStringLiteral("35.5"));
    case MemberGoods: return sms::SendMemberGoodsSaleNotice(shop.db(), notice, card, QStringLiteral(" 张三 "), QStringLiteral("8"));
    case WalkInGoods: return sms::SendWalkInGoodsSaleNotice(notice, QStringLiteral("李四"), QStringLiteral("8"));
    }
    return false;
}

}  // namespace

// Each test follows the order of a real save: PrepareSmsNotice first, then any change to the
// member row, then the send function. A send reports failure by returning false, and the checks on
// shop.prompts() make sure the user is shown nothing.
class SmsNoticeTest : public QObject {
    Q_OBJECT
private slots:
    // Undoes the shorter limit that one row of failedSendIsIgnored sets.
    void init() { sms::SmsGateway::setTimeLimitMs(5000); }

    void bodiesAreExact_data();
    void bodiesAreExact();
    void tailCarriesPhoneAndWeChat();
    void switchOffOrNoPhoneSendsNothing_data();
    void switchOffOrNoPhoneSendsNothing();
    void failedSendIsIgnored_data();
    void failedSendIsIgnored();
    void composedMessageNeedsTextAndRecipient();
};

// The date and time in the texts are literals, so they match only while the shop under test runs
// on a fixed clock. Wording and punctuation differ between kinds and must not be unified.
void SmsNoticeTest::bodiesAreExact_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("body");
    QTest::newRow("recharge") << int(Recharge)
                              << QStringLiteral("尊敬的张三！卡号A001于2026-12-16充值100元。余额150元。现有积分12分。【快乐洗衣】");
    // The only kind that shows a time of day. The hour has no leading zero while minutes and
    // seconds do, as in 9:05:03.
    QTest::newRow("member intake")
        << int(MemberIntake)
        << QStringLiteral("尊敬的：张三！您卡号：A001 于2026-12-16 9:05:03消费35元。余额：150元！卡内积分：12分！【快乐洗衣】");
    QTest::newRow("walk-in intake") << int(WalkInIntake) << QStringLiteral("尊敬的李四！您于2026-12-16在本店消费20元。【快乐洗衣】");
    QTest::newRow("arrears") << int(Arrears)
                             << QStringLiteral("尊敬的张三！卡号A001于2026-12-16消费35.5元。余额150元。现有积分12分。【快乐洗衣】");
    // Labels the points differently from the recharge and arrears texts, although the figure is
    // the same.
    QTest::newRow("member goods sale")
        << int(MemberGoods) << QStringLiteral("尊敬的张三！卡号A001于2026-12-16消费8元。余额150元。卡内积分：12分。【快乐洗衣】");
    QTest::newRow("walk-in goods sale") << int(WalkInGoods) << QStringLiteral("尊敬的李四！您于2026-12-16在本店消费8元。【快乐洗衣】");
}

void SmsNoticeTest::bodiesAreExact()
{
    QFETCH(int, kind);
    QFETCH(QString, body);
    TestShop shop;
    SmsTestServer gateway;
    gateway.useIn(shop);
    setUpShop(shop, true);

    // First half before the save; the save moves the balance; second half after.
    const sms::SmsNotice notice = sms::PrepareSmsNotice(shop.db(), QStringLiteral(" 13800000001 "));
    // Adding 0 leaves the balance at the 150 the expected texts quote; tailCarriesPhoneAndWeChat
    // uses amounts that do change it.
    shop.db().exec(QStringLiteral("UPDATE 会员信息 SET 卡内金额 = 卡内金额 + 0 WHERE 会员卡号 = 'A001'"));
    QVERIFY(sendKind(shop, Kind(kind), notice));

    const QList<SmsTestServer::Request> calls = gateway.calls(QStringLiteral("sendSMS"));
    QCOMPARE(calls.size(), 1);
    const QStringList args = calls[0].arguments;
    QCOMPARE(args.value(0), QStringLiteral("快乐"));
    QCOMPARE(args.value(1), QStringLiteral("pw"));
    // The number was given to PrepareSmsNotice with outer spaces and arrives without them.
    QCOMPARE(args.value(2), QStringLiteral("13800000001"));
    // The rows keep the readable text, so it is escaped here to match the argument, which still
    // holds its percent escapes.
    QCOMPARE(args.value(3), sms::EscapeSmsText(body));
    QVERIFY(shop.prompts().shown.isEmpty());
}

void SmsNoticeTest::tailCarriesPhoneAndWeChat()
{
    TestShop shop;
    SmsTestServer gateway;
    gateway.useIn(shop);
    setUpShop(shop, true);
    // Both values are padded and must come out trimmed, each as its own sentence between the
    // points and the signature.
    shop.db().exec(QStringLiteral("UPDATE 短信设置 SET 服务电话 = ' 0571-1234 ', 服务微信 = ' kuaile '"));
    // Money after the save, with the balance written back in fen.
    const sms::SmsNotice notice = sms::PrepareSmsNotice(shop.db(), QStringLiteral("13800000001"));
    // The row changes after the notice was prepared, and the message must show the new figures:
    // 150 + 0.5 gives 150.5, and 12 + 3 gives 15. Balance and points are therefore read at sending
    // time, not taken from the notice.
    shop.db().exec(QStringLiteral("UPDATE 会员信息 SET 卡内金额 = 卡内金额 + 0.5, 积分 = 积分 + 3 WHERE 会员卡号 = 'A001'"));
    QVERIFY(sms::SendRechargeNotice(shop.db(), notice, QStringLiteral("A001"), QStringLiteral("张三"), QStringLiteral("0.5")));
    QCOMPARE(gateway.calls(QStringLiteral("sendSMS")).value(0).arguments.value(3),
             sms::EscapeSmsText(QStringLiteral("尊敬的张三！卡号A001于2026-12-16充值0.5元。余额150.5元。现有积分15分。"
                                               "服务电话：0571-1234。微信：kuaile。【快乐洗衣】")));
}

void SmsNoticeTest::switchOffOrNoPhoneSendsNothing_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("switches");
    QTest::addColumn<QString>("phone");
    // Two rows for each of the six kinds, twelve in all. Each row has a single reason not to send,
    // so neither condition can hide a failure of the other.
    for (int kind = Recharge; kind <= WalkInGoods; ++kind) {
        QTest::addRow("kind %d switch off", kind) << kind << false << QStringLiteral("13800000001");
        // A phone of nothing but spaces counts as no phone.
        QTest::addRow("kind %d blank phone", kind) << kind << true << QStringLiteral("   ");
    }
}

void SmsNoticeTest::switchOffOrNoPhoneSendsNothing()
{
    QFETCH(int, kind);
    QFETCH(bool, switches);
    QFETCH(QString, phone);
    TestShop shop;
    SmsTestServer gateway;
    gateway.useIn(shop);
    setUpShop(shop, switches);
    const sms::SmsNotice notice = sms::PrepareSmsNotice(shop.db(), phone);
    QVERIFY(!sendKind(shop, Kind(kind), notice));
    // The server saw no request at all, so the decision falls before the service description is
    // fetched.
    QVERIFY(gateway.requests.isEmpty());
}

void SmsNoticeTest::failedSendIsIgnored_data()
{
    // The number selects one of the branches in failedSendIsIgnored; the two lists must be kept in
    // step.
    QTest::addColumn<int>("failure");
    QTest::newRow("SOAP fault") << 0;
    QTest::newRow("refused connection") << 1;
    QTest::newRow("slower than the limit") << 2;
    QTest::newRow("no gateway set") << 3;
}

void SmsNoticeTest::failedSendIsIgnored()
{
    QFETCH(int, failure);
    TestShop shop;
    SmsTestServer gateway;
    gateway.useIn(shop);
    setUpShop(shop, true);
    // Each failure is arranged after the shop is linked to the server and before the notice is
    // prepared, so the settings changed here replace the working ones.
    if (failure == 0)
        gateway.queue(QStringLiteral("sendSMS"), SmsTestServer::Reply::soapFault(QStringLiteral("余额不足")));
    if (failure == 1)
        shop.setSetting(sms::kGatewayAddressKey, SmsTestServer::closedAddress());
    if (failure == 2) {
        sms::SmsGateway::setTimeLimitMs(300);
        gateway.queue(QStringLiteral("sendSMS"), SmsTestServer::Reply::slow(2000));
    }
    if (failure == 3)
        shop.setSetting(sms::kGatewayAddressKey, QString());
    const sms::SmsNotice notice = sms::PrepareSmsNotice(shop.db(), QStringLiteral("13800000001"));
    // The SmsError raised by the gateway client must not escape from the notice: an exception here
    // would fail the test, and only false is accepted.
    QVERIFY(!sms::SendArrearsNotice(shop.db(), notice, QStringLiteral("A001"), QStringLiteral("张三"), QStringLiteral("5")));
    QVERIFY(shop.prompts().shown.isEmpty());
}

void SmsNoticeTest::composedMessageNeedsTextAndRecipient()
{
    TestShop shop;
    SmsTestServer gateway;
    gateway.useIn(shop);
    setUpShop(shop, false);  // manual messages consult no switch
    sms::SmsNotice notice = sms::PrepareSmsNotice(shop.db(), QStringLiteral("13800000001"));
    // Text made up only of spaces and line breaks is refused like an empty one.
    QVERIFY(!sms::SendComposedMessage(notice, QStringLiteral(" \n ")));
    QVERIFY(sms::SendComposedMessage(notice, QStringLiteral("您的衣服已洗好")));
    // Clears the recipient of an already prepared notice, which shows that it is checked at each
    // send.
    notice.setRecipient(QString());
    QVERIFY(!sms::SendComposedMessage(notice, QStringLiteral("您的衣服已洗好")));
    const QList<SmsTestServer::Request> calls = gateway.calls(QStringLiteral("sendSMS"));
    // Three attempts but one call: the blank text and the missing recipient sent nothing.
    QCOMPARE(calls.size(), 1);
    // The signature is joined straight to the text, with no punctuation added between them.
    QCOMPARE(calls[0].arguments.value(3), QStringLiteral("您的衣服已洗好【快乐洗衣】"));
}

// QTEST_MAIN defines main, so this test is a program of its own. The moc file is included below
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(SmsNoticeTest)
#include "tst_smsnotice.moc"
