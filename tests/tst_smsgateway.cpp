// The SMS gateway client against a real local HTTP gateway: the exact request
// bodies, the balance rule and every way a call can fail.

#include "sms/smsgateway.h"
#include "smstestserver.h"
#include "testshop.h"

#include <QtTest>

using testing::SmsTestServer;
using testing::TestShop;

namespace {

// Every expected body is kHead, one operation element and kTail. Bodies are compared byte for
// byte, so a change in attribute order, quoting or spacing here fails the exact-body tests.
const QByteArray kHead = R"(<?xml version="1.0" encoding="UTF-8"?><soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body>)";
// The closing newline belongs to the body the client posts and must stay for the comparison to
// match.
const QByteArray kTail = "</soap:Body></soap:Envelope>\n";

// A Qt message handler is a plain function with no user argument, so the captured messages live in
// a static list that both the handler and the test can reach. The list outlives a single test and
// has to be cleared before use.
QStringList& loggedMessages()
{
    static QStringList messages;
    return messages;
}

// Keeps the text of every severity and forwards nothing, so messages stay out of the normal output
// while this handler is installed.
void recordMessage(QtMsgType, const QMessageLogContext&, const QString& message) { loggedMessages() << message; }

}  // namespace

// QtTest runs the private slots in order and pairs each _data slot with the test of the same name.
// The tests that talk to a gateway build their own shop and server, link them with useIn, call the
// client and then read what the server recorded.
class SmsGatewayTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and each data row. The limit is static, so without this reset the
    // short limit of the slow gateway test would carry over to later calls.
    void init() { sms::SmsGateway::setTimeLimitMs(5000); }

    void escapesTheTenCharacters_data();
    void escapesTheTenCharacters();
    void sendBodyIsExact();
    void balanceBodyIsExact();
    void namespaceFallsBackToTheDescription();
    void balanceAsMessages_data();
    void balanceAsMessages();
    void failuresAreErrors_data();
    void failuresAreErrors();
    void refusedConnectionIsAnError();
    void slowGatewayReturnsWithinTheLimit();
    void noGatewaySendsNothing();
    void passwordIsNeverLogged();
};

void SmsGatewayTest::escapesTheTenCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("space and semicolon") << QStringLiteral("a b;c") << QStringLiteral("a%20b%3Bc");
    // The percent sign is itself escaped, and only once. If it were replaced after the other
    // characters, the %20 of an escaped space would turn into %2520.
    QTest::newRow("percent") << QStringLiteral("100%") << QStringLiteral("100%25");
    QTest::newRow("all ten") << QStringLiteral(";*#%<>+ []") << QStringLiteral("%3B%2A%23%25%3C%3E%2B%20%5B%5D");
    // Characters outside ASCII stay as they are and are not turned into percent-encoded UTF-8
    // bytes.
    QTest::newRow("signature unchanged") << QStringLiteral("【快乐洗衣店】") << QStringLiteral("【快乐洗衣店】");
    // The ampersand and the double quote are left alone here because the XML layer escapes them
    // when the body is built.
    QTest::newRow("ampersand, comma, quote pass") << QStringLiteral("a&b,c\"d'e") << QStringLiteral("a&b,c\"d'e");
    QTest::newRow("line break passes") << QStringLiteral("一\n二") << QStringLiteral("一\n二");
}

void SmsGatewayTest::escapesTheTenCharacters()
{
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QCOMPARE(sms::EscapeSmsText(text), escaped);
}

void SmsGatewayTest::sendBodyIsExact()
{
    TestShop shop;
    SmsTestServer gateway;
    gateway.useIn(shop);
    sms::SmsGateway client;
    // The fields set here carry outer spaces that must go, while the inner space in the text must
    // survive as %20.
    client.SmsAccount = QStringLiteral(" 快乐001 ");
    client.SmsPassword = QStringLiteral(" p&w<1> ");
    client.SmsRecipients = QStringLiteral("  13800000001,13900000002 ");
    client.SmsText = QStringLiteral(" 尊敬的张三！a b;c*d#e%f<g>h+i[j]k&l,m\"n'o【快乐洗衣】 ");
    client.SendSms();

    // The fields are trimmed in place.
    QCOMPARE(client.SmsAccount, QStringLiteral("快乐001"));
    QCOMPARE(client.SmsRecipients, QStringLiteral("13800000001,13900000002"));

    // The service description first, then the call.
    QCOMPARE(gateway.requests.size(), 2);
    QCOMPARE(gateway.requests[0].method, QStringLiteral("GET"));
    QCOMPARE(gateway.requests[0].path, QStringLiteral("/mms/services/info?wsdl"));
    // This refers to an element of gateway.requests, which grows with the next send, so it may
    // only be read before the second SendSms below.
    const SmsTestServer::Request& call = gateway.requests[1];
    QCOMPARE(call.method, QStringLiteral("POST"));
    QCOMPARE(call.path, QStringLiteral("/mms/services/info"));
    QCOMPARE(call.headers.value("content-type"), QByteArray("text/xml; charset=utf-8"));
    // The header is present with a value of two quote characters, which differs from a missing or
    // blank header.
    QCOMPARE(call.headers.value("soapaction"), QByteArray("\"\""));
    // The password gets XML escaping only: p&w<1> becomes p&amp;w&lt;1&gt;. The text is
    // percent-escaped first and XML-escaped second, so < arrives as %3C and & as &amp;. In the
    // other order the semicolon of &amp; would itself become %3B. Arguments without a value are
    // still sent as empty elements, in their numbered places.
    const QByteArray expected = kHead + R"(<sendSMS xmlns="http://info.mms.test">)"
                                + QStringLiteral("<in0>快乐001</in0><in1>p&amp;w&lt;1&gt;</in1><in2>13800000001,13900000002</in2>"
                                                 "<in3>尊敬的张三！a%20b%3Bc%2Ad%23e%25f%3Cg%3Eh%2Bi%5Bj%5Dk&amp;l,m&quot;n'o【快乐洗衣】</in3>"
                                                 "<in4></in4><in5>1</in5><in6></in6><in7>1</in7><in8></in8><in9>4</in9>")
                                      .toUtf8()
                                + "</sendSMS>" + kTail;
    QCOMPARE(call.body, expected);
    QCOMPARE(call.operation, QStringLiteral("sendSMS"));
    // The server has undone the XML escaping but not the percent escaping, so &amp; reads as &
    // again while %20 stays. Index 3 is the element in3.
    QCOMPARE(call.arguments.value(3), QStringLiteral("尊敬的张三！a%20b%3Bc%2Ad%23e%25f%3Cg%3Eh%2Bi%5Bj%5Dk&l,m\"n'o【快乐洗衣】"));

    // A second call reuses the description already read.
    client.SendSms();
    // Two requests after the first send plus one call make three; reading the description again
    // would make four.
    QCOMPARE(gateway.requests.size(), 3);
    QCOMPARE(gateway.requests[2].operation, QStringLiteral("sendSMS"));
}

void SmsGatewayTest::balanceBodyIsExact()
{
    TestShop shop;
    SmsTestServer gateway;
    gateway.useIn(shop);
    // Replies are queued under an operation name and have to be in place before the client calls.
    gateway.queue(QStringLiteral("getbalance"), SmsTestServer::Reply::result(QStringLiteral("12.5")));
    sms::SmsGateway client;
    QCOMPARE(client.QueryBalance(QStringLiteral("账户A"), QStringLiteral("x>y")), QStringLiteral("12.5"));
    // The account passed to QueryBalance is also stored in the client's field.
    QCOMPARE(client.SmsAccount, QStringLiteral("账户A"));
    // Filtering by operation leaves the request for the service description out of the count.
    const QList<SmsTestServer::Request> calls = gateway.calls(QStringLiteral("getbalance"));
    QCOMPARE(calls.size(), 1);
    const QByteArray expected =
        kHead + QString::fromUtf8(R"(<getbalance xmlns="http://info.mms.test"><in0>账户A</in0><in1>x&gt;y</in1></getbalance>)").toUtf8() + kTail;
    QCOMPARE(calls[0].body, expected);
}

void SmsGatewayTest::namespaceFallsBackToTheDescription()
{
    TestShop shop;
    SmsTestServer gateway;
    gateway.useIn(shop);
    // With the namespace setting empty, the client has to take it from the description, which must
    // yield the one expected below.
    shop.setSetting(sms::kGatewayNamespaceKey, QString());
    // An address that names the description itself works as well.
    shop.setSetting(sms::kGatewayAddressKey, gateway.address() + QStringLiteral("/mms/services/info?wsdl"));
    sms::SmsGateway client;
    // No reply is queued, so this is the server's default answer.
    QCOMPARE(client.QueryBalance(QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("100"));
    const QByteArray opening = R"(<getbalance xmlns="http://info.mms.test">)";
    // value(0) gives a default request when none was recorded, so a missing call fails the check
    // instead of reading past the end.
    QVERIFY(gateway.calls(QStringLiteral("getbalance")).value(0).body.contains(opening));
}

void SmsGatewayTest::balanceAsMessages_data()
{
    QTest::addColumn<QString>("returned");
    QTest::addColumn<QString>("shown");
    // The amount is multiplied by ten and printed without needless decimals: 12.5 gives 125, and
    // 0.1 gives 1.
    QTest::newRow("12.5") << QStringLiteral("12.5") << QStringLiteral("125");
    QTest::newRow("3.5") << QStringLiteral("3.5") << QStringLiteral("35");
    QTest::newRow("0.1") << QStringLiteral("0.1") << QStringLiteral("1");
    QTest::newRow("0") << QStringLiteral("0") << QStringLiteral("0");
    // A result of -1 is passed through and not scaled to -10; empty and non-numeric results are
    // likewise returned unchanged.
    QTest::newRow("-1 stays") << QStringLiteral("-1") << QStringLiteral("-1");
    QTest::newRow("empty stays") << QString() << QString();
    QTest::newRow("not a number stays") << QStringLiteral("账户错误") << QStringLiteral("账户错误");
}

void SmsGatewayTest::balanceAsMessages()
{
    QFETCH(QString, returned);
    QFETCH(QString, shown);
    QCOMPARE(sms::BalanceAsMessages(returned), shown);
}

void SmsGatewayTest::failuresAreErrors_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("message");
    // The fault text wins over the HTTP status: although the status is 500, the message quotes the
    // fault and not the number.
    QTest::newRow("SOAP fault") << 500 << QStringLiteral("账户已停用") << QByteArray() << QStringLiteral("短信网关报告错误：账户已停用");
    QTest::newRow("HTTP error") << 503 << QString() << QByteArray("busy") << QStringLiteral("短信网关返回HTTP错误503！");
    // Well-formed XML with status 200 still fails when it lacks the result element, with the same
    // message as an answer that is not XML.
    QTest::newRow("no out element") << 200 << QString() << QByteArray("<a><b>1</b></a>") << QStringLiteral("短信网关的应答中没有结果！");
    QTest::newRow("not XML") << 200 << QString() << QByteArray("OK") << QStringLiteral("短信网关的应答中没有结果！");
}

void SmsGatewayTest::failuresAreErrors()
{
    QFETCH(int, status);
    QFETCH(QString, fault);
    QFETCH(QByteArray, raw);
    QFETCH(QString, message);
    TestShop shop;
    SmsTestServer gateway;
    gateway.useIn(shop);
    SmsTestServer::Reply reply;
    reply.status = status;
    reply.fault = fault;
    reply.raw = raw;
    // The same reply is queued for both operations, as each call takes only replies queued under
    // its own name.
    gateway.queue(QStringLiteral("getbalance"), reply);
    gateway.queue(QStringLiteral("sendSMS"), reply);
    sms::SmsGateway client;
    try {
        client.QueryBalance(QStringLiteral("a"), QStringLiteral("b"));
        // Reached only if the call did not throw. QFAIL records the failure and leaves the test
        // function.
        QFAIL("no error");
    } catch (const sms::SmsError& e) {
        QCOMPARE(e.message(), message);
    }
    client.SmsRecipients = QStringLiteral("13800000001");
    client.SmsText = QStringLiteral("x");
    QVERIFY_THROWS_EXCEPTION(sms::SmsError, client.SendSms());
}

void SmsGatewayTest::refusedConnectionIsAnError()
{
    TestShop shop;
    shop.setSetting(sms::kGatewayAddressKey, SmsTestServer::closedAddress());
    sms::SmsGateway client;
    try {
        client.QueryBalance(QStringLiteral("a"), QStringLiteral("b"));
        QFAIL("no error");
    } catch (const sms::SmsError& e) {
        // Only the prefix is fixed; the detail after the colon is left open and printed if the
        // check fails.
        QVERIFY2(e.message().startsWith(QStringLiteral("无法连接到短信网关：")), qPrintable(e.message()));
    }
}

void SmsGatewayTest::slowGatewayReturnsWithinTheLimit()
{
    TestShop shop;
    SmsTestServer gateway;
    gateway.useIn(shop);
    // Overrides the limit set by init. 800 ms is what the error message below shows as 0.8
    // seconds, and the 3000 ms reply comes well after it.
    sms::SmsGateway::setTimeLimitMs(800);
    gateway.queue(QStringLiteral("sendSMS"), SmsTestServer::Reply::slow(3000));
    sms::SmsGateway client;
    client.SmsRecipients = QStringLiteral("13800000001");
    client.SmsText = QStringLiteral("x");
    // The call gives up at its limit, before the slow answer comes.
    try {
        client.SendSms();
        QFAIL("no error");
    } catch (const sms::SmsError& e) {
        QCOMPARE(e.message(), QStringLiteral("短信网关在0.8秒内没有应答！"));
    }
    // The call that timed out had already reached the server, so it counts.
    QCOMPARE(gateway.calls(QStringLiteral("sendSMS")).size(), 1);

    // The next call goes through again, description and all.
    client.SendSms();
    QCOMPARE(gateway.calls(QStringLiteral("sendSMS")).size(), 2);
}

void SmsGatewayTest::noGatewaySendsNothing()
{
    TestShop shop;
    SmsTestServer gateway;  // running, but the shop does not name it
    QVERIFY(!sms::SmsGateway::configured());
    sms::SmsGateway client;
    client.SmsRecipients = QStringLiteral("13800000001");
    client.SmsText = QStringLiteral("x");
    QVERIFY_THROWS_EXCEPTION(sms::SmsError, client.SendSms());
    // Not even the service description was requested, so the missing address is noticed before any
    // network traffic.
    QVERIFY(gateway.requests.isEmpty());
}

void SmsGatewayTest::passwordIsNeverLogged()
{
    TestShop shop;
    SmsTestServer gateway;
    gateway.useIn(shop);
    // The queued fault drives SendSms down its error path, where the message could carry the
    // password along.
    gateway.queue(QStringLiteral("sendSMS"), SmsTestServer::Reply::soapFault(QStringLiteral("失败")));
    loggedMessages().clear();
    // No check that can return early may stand between this line and the restore below, or
    // recordMessage would stay installed for the rest of the run.
    const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    sms::SmsGateway client;
    client.SmsAccount = QStringLiteral("acc");
    client.SmsPassword = QStringLiteral("Secret-7731");
    client.SmsRecipients = QStringLiteral("13800000001");
    client.SmsText = QStringLiteral("x");
    QString error;
    try {
        client.SendSms();
    } catch (const sms::SmsError& e) {
        error = e.message();
    }
    try {
        client.QueryBalance(QStringLiteral("acc"), QStringLiteral("Secret-7731"));
    } catch (const sms::SmsError& e) {
        // Appended, so that one check covers the messages of both calls; a call that succeeds adds
        // nothing.
        error += e.message();
    }
    qInstallMessageHandler(previous);
    // Proves that an error was really raised; otherwise the search for the password would pass on
    // an empty string.
    QVERIFY(!error.isEmpty());
    QVERIFY(!error.contains(QStringLiteral("Secret-7731")));
    for (const QString& m : loggedMessages())
        QVERIFY2(!m.contains(QStringLiteral("Secret-7731")), qPrintable(m));
}

QTEST_MAIN(SmsGatewayTest)
#include "tst_smsgateway.moc"
