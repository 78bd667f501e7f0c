/*
 * Talks to the SMS gateway over SOAP and turns its answers into strings or SmsError. A call takes
 * the configured address, fetches the service description unless its endpoint is cached, posts the
 * request body to that endpoint and reads the out element of the answer. Both HTTP exchanges share
 * one deadline and wait in a local event loop, so the caller blocks while timers and network
 * events still run. An SmsError in the call drops the cached endpoint, so the next call reads the
 * description anew.
 */
#include "sms/smsgateway.h"

#include "common/settingkeys.h"
#include "platform/helpers/numbers.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <memory>

namespace sms {

namespace {

const QString kSoapEnvelopeNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString kServiceName = QStringLiteral("info");
const QString kPortName = QStringLiteral("infoHttpPort");

// Milliseconds. Returning a reference lets the getter and the setter work on the same value.
int& timeLimitSlot()
{
    static int limit = 5000;
    return limit;
}

/// Where the calls go, as the service description says.
struct Endpoint {
    QUrl location;
    QString targetNamespace;
};

/// Endpoints read from service descriptions, by description address.
QHash<QString, Endpoint>& endpointCache()
{
    // Lives as long as the program. The key is the full description address, so changing the
    // configured gateway leads to a fresh lookup.
    static QHash<QString, Endpoint> cache;
    return cache;
}

QString gatewayAddress() { return common::setting(kGatewayAddressKey).trimmed(); }

/// The address of the service description for the installation's gateway.
QUrl descriptionUrl(const QString& address)
{
    QUrl url = QUrl::fromUserInput(address);
    // A bare host, or one followed by just "/", gets the default path and query; an address with
    // its own path or query is used as given. fromUserInput has already added a scheme if none was
    // typed.
    if ((url.path().isEmpty() || url.path() == QStringLiteral("/")) && !url.hasQuery()) {
        url.setPath(QStringLiteral("/mms/services/info"));
        url.setQuery(QStringLiteral("wsdl"));
    }
    return url;
}

struct HttpAnswer {
    int status = 0;
    QByteArray body;
};

QString tooLargeText()
{
    // Whole-number division: the cap of 1048576 bytes is shown as 1MB.
    return QStringLiteral("短信网关的应答超过%1MB，已停止接收！").arg(SmsGateway::kMaxAnswerBytes / (1024 * 1024));
}

/// One HTTP exchange that ends by the deadline. Throws SmsError when no
/// HTTP answer arrives (refused, unreachable, TLS failure, time-out) or when
/// the answer grows past SmsGateway::kMaxAnswerBytes.
HttpAnswer exchange(QNetworkAccessManager& network, const QNetworkRequest& request, const QByteArray* postBody,
                    const QDeadlineTimer& deadline)
{
    // A null postBody means GET. The reply is owned here and must be gone before the network
    // manager is, which holds because call() keeps the manager alive around each exchange.
    std::unique_ptr<QNetworkReply> reply(postBody ? network.post(request, *postBody) : network.get(request));
    bool tooLarge = false;
    // A reply that is already finished would not emit finished again, and the loop would then run
    // until the timer fired.
    if (!reply->isFinished()) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        // An answer is a few hundred bytes: one that declares or brings more
        // than the cap is cut off at once instead of being held in memory and
        // parsed while the counter waits.
        QNetworkReply* watched = reply.get();
        QObject::connect(watched, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64 total) {
            // total is -1 when the answer declares no length, so received has to be tested as
            // well. The flag is set before abort(), because abort() can emit signals at once and
            // re-enter this handler.
            if (!tooLarge && (received > SmsGateway::kMaxAnswerBytes || total > SmsGateway::kMaxAnswerBytes)) {
                tooLarge = true;
                watched->abort();
                loop.quit();
            }
        });
        // Only the time left counts: if the description took 3 of 5 seconds, the call itself gets
        // 2. A deadline already passed gives 0, and the timer fires at once.
        timer.start(int(qMax<qint64>(0, deadline.remainingTime())));
        // The counter waits: clicks and keys are held back until the answer.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // Must come before the other checks: an aborted reply counts as finished and would otherwise
    // be read as a normal or failed answer. The bytesAvailable test also covers a reply that was
    // finished before the loop could watch it.
    if (tooLarge || reply->bytesAvailable() > SmsGateway::kMaxAnswerBytes) {
        reply->abort();
        throw SmsError(tooLargeText());
    }
    // Neither finished nor too large means the timer ended the loop. The limit is divided as a
    // real number, so 1500 ms reads as 1.5 seconds.
    if (!reply->isFinished()) {
        reply->abort();
        throw SmsError(QStringLiteral("短信网关在%1秒内没有应答！").arg(SmsGateway::timeLimitMs() / 1000.0));
    }
    HttpAnswer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    // Status 0 means no HTTP answer came at all. Error statuses such as 500 are returned normally,
    // because the caller may still find a SOAP fault in the body.
    if (answer.status == 0)
        throw SmsError(QStringLiteral("无法连接到短信网关：") + reply->errorString());
    return answer;
}

/// Reads the location of port infoHttpPort of service info.
Endpoint readDescription(const QByteArray& wsdl, const QUrl& from)
{
    Endpoint endpoint;
    QXmlStreamReader xml(wsdl);
    // These flags keep track of the nesting, so an address counts only inside the wanted port of
    // the wanted service. The first valid one wins, and a relative location is resolved against
    // the description's own address.
    bool inService = false;
    bool inPort = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // name() leaves out the prefix, so "wsdl:port" and "port" both match.
            const auto name = xml.name();
            const auto attrs = xml.attributes();
            if (name == QStringLiteral("definitions"))
                endpoint.targetNamespace = attrs.value(QStringLiteral("targetNamespace")).toString();
            else if (name == QStringLiteral("service"))
                inService = attrs.value(QStringLiteral("name")) == kServiceName;
            else if (name == QStringLiteral("port") && inService)
                inPort = attrs.value(QStringLiteral("name")) == kPortName;
            else if (name == QStringLiteral("address") && inPort && !endpoint.location.isValid())
                endpoint.location = from.resolved(QUrl(attrs.value(QStringLiteral("location")).toString().trimmed()));
        } else if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == QStringLiteral("service"))
                inService = false;
            else if (xml.name() == QStringLiteral("port"))
                inPort = false;
        }
    }
    // A parse error also ends the loop, so it is checked before an endpoint found ahead of the
    // error can be used.
    if (xml.hasError())
        throw SmsError(QStringLiteral("短信网关的服务说明无法读取：") + xml.errorString());
    if (!endpoint.location.isValid() || endpoint.location.isEmpty())
        throw SmsError(QStringLiteral("短信网关的服务说明中没有服务info的端口infoHttpPort！"));
    return endpoint;
}

/// The string in the answer's out element; a SOAP fault becomes an error.
QString readResult(const HttpAnswer& answer)
{
    QXmlStreamReader xml(answer.body);
    QString faultText;
    bool fault = false;
    // Malformed XML ends this loop as well; without a usable out element one of the three errors
    // below is thrown.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        if (name == QStringLiteral("Fault")) {
            fault = true;
        } else if (fault && name == QStringLiteral("faultstring")) {
            faultText = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (!fault && name == QStringLiteral("out")) {
            const QString out = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            // An out element counts only with a 2xx status; otherwise reading goes on and the
            // status error or a later fault is reported.
            if (!xml.hasError() && answer.status >= 200 && answer.status < 300)
                return out;
        }
    }
    // A fault goes before the status check, since SOAP 1.1 faults over HTTP come with status 500
    // and the gateway's own text says more than the number.
    if (fault)
        throw SmsError(QStringLiteral("短信网关报告错误：") + (faultText.isEmpty() ? QStringLiteral("未知错误") : faultText));
    if (answer.status < 200 || answer.status >= 300)
        throw SmsError(QStringLiteral("短信网关返回HTTP错误%1！").arg(answer.status));
    throw SmsError(QStringLiteral("短信网关的应答中没有结果！"));
}

/// One document-style call; returns the string in out.
QString call(const QString& operation, const QStringList& arguments)
{
    const QString address = gatewayAddress();
    if (address.isEmpty())
        throw SmsError(QStringLiteral("没有设置短信网关地址，不能使用短信功能！"));
    // Started once for both exchanges, so reading the description does not lengthen the total
    // wait.
    const QDeadlineTimer deadline(SmsGateway::timeLimitMs());
    QNetworkAccessManager network;
    const QUrl description = descriptionUrl(address);
    const QString key = description.toString();
    try {
        if (!endpointCache().contains(key)) {
            QNetworkRequest get(description);
            const HttpAnswer wsdl = exchange(network, get, nullptr, deadline);
            if (wsdl.status < 200 || wsdl.status >= 300)
                throw SmsError(QStringLiteral("无法读取短信网关的服务说明（HTTP %1）！").arg(wsdl.status));
            // Stored only after the description was read successfully; readDescription throws
            // before anything is inserted.
            endpointCache().insert(key, readDescription(wsdl.body, description));
        }
        const Endpoint endpoint = endpointCache().value(key);
        // A namespace from the settings overrides the one in the description.
        QString ns = common::setting(kGatewayNamespaceKey).trimmed();
        if (ns.isEmpty())
            ns = endpoint.targetNamespace;

        QNetworkRequest post(endpoint.location);
        post.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/xml; charset=utf-8"));
        // SOAP 1.1 over HTTP requires this header; the quoted empty string is a valid value.
        post.setRawHeader(QByteArrayLiteral("SOAPAction"), QByteArrayLiteral("\"\""));
        const QByteArray body = soapRequestBody(ns, operation, arguments);
        return readResult(exchange(network, post, &body, deadline));
    } catch (const SmsError&) {
        // Read the description again next time: the gateway may have moved.
        endpointCache().remove(key);
        throw;
    }
}

}  // namespace

// The text is held as UTF-8 so that message() can decode what() without losing Chinese characters.
SmsError::SmsError(const QString& message) : std::runtime_error(message.toUtf8().toStdString()) {}

bool SmsGateway::configured() { return !gatewayAddress().isEmpty(); }

void SmsGateway::SendSms()
{
    SmsAccount = SmsAccount.trimmed();
    SmsPassword = SmsPassword.trimmed();
    SmsRecipients = SmsRecipients.trimmed();
    SmsText = SmsText.trimmed();
    // The arguments are positional and become in0 to in9, so their order and the empty ones must
    // stay. Only the text is escaped, and SmsText itself keeps the unescaped form. The returned
    // string is dropped, so failure shows only as an exception.
    call(QStringLiteral("sendSMS"),
         {SmsAccount, SmsPassword, SmsRecipients, EscapeSmsText(SmsText), QString(), QStringLiteral("1"), QString(),
          QStringLiteral("1"), QString(), QStringLiteral("4")});
}

QString SmsGateway::QueryBalance(const QString& account, const QString& password)
{
    SmsAccount = account;
    SmsPassword = password;
    return call(QStringLiteral("getbalance"), {SmsAccount, SmsPassword});
}

int SmsGateway::timeLimitMs() { return timeLimitSlot(); }

void SmsGateway::setTimeLimitMs(int milliseconds) { timeLimitSlot() = milliseconds; }

// All senders share this object, so fields not set again still hold the previous sender's values.
SmsGateway& smsGateway()
{
    static SmsGateway gateway;
    return gateway;
}

QString EscapeSmsText(const QString& text)
{
    // "%" is in the set, so a typed percent sign cannot pass for an escape. One pass over the
    // input keeps inserted signs from being escaped again: "50% off" becomes "50%25%20off".
    static const QString escaped = QStringLiteral(";*#%<>+ []");
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (escaped.contains(c))
            out += QLatin1Char('%') + QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

QString BalanceAsMessages(const QString& returned)
{
    // Tested before the number, or "-1" would be shown as -10. A returned "12.5" becomes 125.
    if (returned == QStringLiteral("-1"))
        return returned;
    if (const auto value = platform::parseNumber(returned))
        return platform::formatNumber(*value * 10);
    return returned;
}

QByteArray soapRequestBody(const QString& xmlNamespace, const QString& operation, const QStringList& arguments)
{
    QByteArray body;
    QXmlStreamWriter xml(&body);
    xml.writeStartDocument();
    // Written before the Envelope element opens, so the prefix is declared on it.
    xml.writeNamespace(kSoapEnvelopeNs, QStringLiteral("soap"));
    xml.writeStartElement(kSoapEnvelopeNs, QStringLiteral("Envelope"));
    xml.writeStartElement(kSoapEnvelopeNs, QStringLiteral("Body"));
    // The operation declares the interface's namespace as the default one, so
    // it and its in0, in1, ... elements are all qualified by it.
    xml.writeStartElement(operation);
    // Must directly follow the operation's start tag, while that tag can still take a declaration.
    // With an empty namespace the operation and its arguments stay unqualified.
    if (!xmlNamespace.isEmpty())
        xml.writeDefaultNamespace(xmlNamespace);
    for (int i = 0; i < arguments.size(); ++i)
        xml.writeTextElement(QStringLiteral("in%1").arg(i), arguments[i]);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return body;
}

}  // namespace sms
