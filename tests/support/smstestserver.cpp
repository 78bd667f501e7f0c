/*
 * Answers SOAP calls over local HTTP with scripted replies, so that gateway code can be tested
 * against a real socket. Each new connection is hooked to readFrom, which gathers bytes per socket
 * until a whole request is there, parses it, records it and passes it to answer. There a GET for
 * the service description gets generated WSDL, and other methods take the next queued reply for
 * their operation, or the standing one. Qt signals drive all of this, so nothing is answered
 * unless the server's thread handles events.
 */
#include "smstestserver.h"

#include "sms/smsgateway.h"
#include "testshop.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QXmlStreamReader>

namespace testing {

namespace {

// The first arg call puts the namespace wherever %1 stands, the second puts the port at %2. Two
// services share one binding, but only the one named info carries this server's port; a client
// that simply takes the first service is sent to port 1 and the path /wrong.
QByteArray description(quint16 port)
{
    const QString text = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<wsdl:definitions targetNamespace="%1" xmlns:tns="%1" xmlns:wsdl="http://schemas.xmlsoap.org/wsdl/"
    xmlns:wsdlsoap="http://schemas.xmlsoap.org/wsdl/soap/" xmlns:xsd="http://www.w3.org/2001/XMLSchema">
  <wsdl:types>
    <xsd:schema attributeFormDefault="qualified" elementFormDefault="qualified" targetNamespace="%1">
      <xsd:element name="sendSMS"><xsd:complexType><xsd:sequence>
        <xsd:element name="in0" type="xsd:string"/><xsd:element name="in1" type="xsd:string"/>
        <xsd:element name="in2" type="xsd:string"/><xsd:element name="in3" type="xsd:string"/>
        <xsd:element name="in4" type="xsd:string"/><xsd:element name="in5" type="xsd:string"/>
        <xsd:element name="in6" type="xsd:string"/><xsd:element name="in7" type="xsd:string"/>
        <xsd:element name="in8" type="xsd:string"/><xsd:element name="in9" type="xsd:string"/>
      </xsd:sequence></xsd:complexType></xsd:element>
      <xsd:element name="sendSMSResponse"><xsd:complexType><xsd:sequence>
        <xsd:element name="out" type="xsd:string"/></xsd:sequence></xsd:complexType></xsd:element>
      <xsd:element name="getbalance"><xsd:complexType><xsd:sequence>
        <xsd:element name="in0" type="xsd:string"/><xsd:element name="in1" type="xsd:string"/>
      </xsd:sequence></xsd:complexType></xsd:element>
      <xsd:element name="getbalanceResponse"><xsd:complexType><xsd:sequence>
        <xsd:element name="out" type="xsd:string"/></xsd:sequence></xsd:complexType></xsd:element>
    </xsd:schema>
  </wsdl:types>
  <wsdl:message name="sendSMSRequest"><wsdl:part name="parameters" element="tns:sendSMS"/></wsdl:message>
  <wsdl:message name="sendSMSResponse"><wsdl:part name="parameters" element="tns:sendSMSResponse"/></wsdl:message>
  <wsdl:message name="getbalanceRequest"><wsdl:part name="parameters" element="tns:getbalance"/></wsdl:message>
  <wsdl:message name="getbalanceResponse"><wsdl:part name="parameters" element="tns:getbalanceResponse"/></wsdl:message>
  <wsdl:portType name="infoPortType">
    <wsdl:operation name="sendSMS"><wsdl:input message="tns:sendSMSRequest"/><wsdl:output message="tns:sendSMSResponse"/></wsdl:operation>
    <wsdl:operation name="getbalance"><wsdl:input message="tns:getbalanceRequest"/><wsdl:output message="tns:getbalanceResponse"/></wsdl:operation>
  </wsdl:portType>
  <wsdl:binding name="infoHttpBinding" type="tns:infoPortType">
    <wsdlsoap:binding style="document" transport="http://schemas.xmlsoap.org/soap/http"/>
    <wsdl:operation name="sendSMS"><wsdlsoap:operation soapAction=""/>
      <wsdl:input><wsdlsoap:body use="literal"/></wsdl:input><wsdl:output><wsdlsoap:body use="literal"/></wsdl:output></wsdl:operation>
    <wsdl:operation name="getbalance"><wsdlsoap:operation soapAction=""/>
      <wsdl:input><wsdlsoap:body use="literal"/></wsdl:input><wsdl:output><wsdlsoap:body use="literal"/></wsdl:output></wsdl:operation>
  </wsdl:binding>
  <wsdl:service name="other">
    <wsdl:port binding="tns:infoHttpBinding" name="infoHttpPort"><wsdlsoap:address location="http://127.0.0.1:1/wrong"/></wsdl:port>
  </wsdl:service>
  <wsdl:service name="info">
    <wsdl:port binding="tns:infoHttpBinding" name="infoHttpPort"><wsdlsoap:address location="http://127.0.0.1:%2/mms/services/info"/></wsdl:port>
  </wsdl:service>
</wsdl:definitions>
)");
    return text.arg(SmsTestServer::kNamespace).arg(port).toUtf8();
}

QByteArray envelope(const QString& inner)
{
    return (QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>)"
                           R"(<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/" )"
                           R"(xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">)"
                           R"(<soap:Body>%1</soap:Body></soap:Envelope>)")
                .arg(inner))
        .toUtf8();
}

QString escaped(const QString& text) { return text.toHtmlEscaped(); }

QByteArray statusLine(int status)
{
    switch (status) {
    case 200: return "200 OK";
    case 404: return "404 Not Found";
    case 500: return "500 Internal Server Error";
    case 503: return "503 Service Unavailable";
    default: return QByteArray::number(status) + " Status";
    }
}

}  // namespace

SmsTestServer::Reply SmsTestServer::Reply::result(const QString& out)
{
    Reply r;
    r.out = out;
    return r;
}

// The text must not be empty, because answer chooses the fault form only when fault holds
// something.
SmsTestServer::Reply SmsTestServer::Reply::soapFault(const QString& faultString)
{
    Reply r;
    r.status = 500;
    r.fault = faultString;
    return r;
}

// The HTML body matters as much as the status: a filled raw makes answer skip the SOAP envelope,
// so the client sees a page that is no SOAP reply.
SmsTestServer::Reply SmsTestServer::Reply::httpError(int status)
{
    Reply r;
    r.status = status;
    r.raw = "<html><body>error</body></html>";
    return r;
}

SmsTestServer::Reply SmsTestServer::Reply::slow(int delayMs, const QString& out)
{
    Reply r;
    r.out = out;
    r.delayMs = delayMs;
    return r;
}

SmsTestServer::SmsTestServer(QObject* parent) : QObject(parent), server_(new QTcpServer(this))
{
    standing_.insert(QStringLiteral("sendSMS"), Reply::result(QStringLiteral("0")));
    standing_.insert(QStringLiteral("getbalance"), Reply::result(QStringLiteral("100")));
    connect(server_, &QTcpServer::newConnection, this, &SmsTestServer::accept);
    // Port 0 lets the system pick a free port, so servers running side by side do not collide;
    // port() tells which one it was.
    server_->listen(QHostAddress::LocalHost, 0);
}

SmsTestServer::~SmsTestServer() = default;

quint16 SmsTestServer::port() const { return server_->serverPort(); }

QString SmsTestServer::address() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

void SmsTestServer::useIn(TestShop& shop) const
{
    shop.setSetting(sms::kGatewayAddressKey, address());
    shop.setSetting(sms::kGatewayNamespaceKey, kNamespace);
}

void SmsTestServer::queue(const QString& operation, const Reply& reply) { queued_[operation].enqueue(reply); }

void SmsTestServer::setStanding(const QString& operation, const Reply& reply) { standing_.insert(operation, reply); }

QList<SmsTestServer::Request> SmsTestServer::calls(const QString& operation) const
{
    QList<Request> out;
    for (const Request& r : requests)
        if (r.operation == operation)
            out << r;
    return out;
}

// Binds a port the system picks, then gives it up. The number is read before close, since a closed
// QTcpServer reports port 0.
QString SmsTestServer::closedAddress()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

void SmsTestServer::accept()
{
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // The buffer is keyed by the socket's address, so it must go with the socket; otherwise a
        // later socket at the same address would start with old bytes. deleteLater is needed
        // because the socket is still emitting this signal.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            buffers_.remove(socket);
            socket->deleteLater();
        });
    }
}

// readyRead says nothing about request boundaries: a request may come in pieces, or several at
// once. Bytes therefore pile up per socket, and each pass of the loop takes one whole request off
// the front, returning when what is left is incomplete.
void SmsTestServer::readFrom(QTcpSocket* socket)
{
    QByteArray& buffer = buffers_[socket];
    buffer += socket->readAll();
    for (;;) {
        const int headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        Request request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = QString::fromLatin1(first.value(0));
        request.path = QString::fromLatin1(first.value(1));
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // A missing length counts as 0, which suits a GET. With the head ending at 120 and a
        // length of 300, the request is whole at 120 + 4 + 300 = 424 bytes; with fewer, they stay
        // in the buffer for the next readyRead.
        const int length = request.headers.value("content-length", "0").toInt();
        if (buffer.size() < headEnd + 4 + length)
            return;
        request.body = buffer.mid(headEnd + 4, length);
        buffer.remove(0, headEnd + 4 + length);

        // The operation and its arguments, as the gateway would read them.
        QXmlStreamReader xml(request.body);
        bool inBody = false;
        // depth counts from Body, which sets it to 0: the operation is at 1 and its arguments at
        // 2. Names are compared without their prefix. An empty body, as in a GET, ends the loop
        // with a parse error and leaves operation empty.
        int depth = 0;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                ++depth;
                if (xml.name() == QStringLiteral("Body")) {
                    inBody = true;
                    depth = 0;
                } else if (inBody && depth == 1) {
                    request.operation = xml.name().toString();
                } else if (inBody && depth == 2) {
                    // readElementText also consumes the closing tag, so no EndElement arrives for
                    // this argument and depth must be lowered here. Without that, in1 would be
                    // seen at depth 3 and missed.
                    request.arguments << xml.readElementText();
                    --depth;
                }
            } else if (token == QXmlStreamReader::EndElement) {
                --depth;
            }
        }
        // Recorded before the reply goes out, so a test still waiting for a slow answer already
        // finds the call in requests.
        requests << request;
        answer(socket, request);
    }
}

void SmsTestServer::answer(QTcpSocket* socket, const Request& request)
{
    Reply reply;
    QByteArray body;
    if (request.method == QStringLiteral("GET")) {
        if (request.path == QStringLiteral("/mms/services/info?wsdl")) {
            body = description(port());
        } else {
            reply.status = 404;
            body = "not found";
        }
    } else {
        QQueue<Reply>& q = queued_[request.operation];
        // An operation with neither a queued nor a standing reply, including the empty name left
        // by an unreadable body, gets HTTP 500.
        reply = q.isEmpty() ? standing_.value(request.operation, Reply::httpError(500)) : q.dequeue();
        if (!reply.raw.isEmpty())
            body = reply.raw;
        else if (!reply.fault.isEmpty())
            body = envelope(QStringLiteral("<soap:Fault><faultcode>soap:Server</faultcode><faultstring>%1</faultstring></soap:Fault>")
                                .arg(escaped(reply.fault)));
        else
            body = envelope(QStringLiteral(R"(<ns1:%1Response xmlns:ns1="%2"><ns1:out>%3</ns1:out></ns1:%1Response>)")
                                .arg(request.operation, kNamespace, escaped(reply.out)));
    }
    const QByteArray response = "HTTP/1.1 " + statusLine(reply.status)
                                + "\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: "
                                + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    // A delayed reply may outlive its connection: the client can hang up and the socket be deleted
    // before the timer fires. The guarded pointer is null then, and the state check covers a
    // socket that still exists but is no longer connected.
    QPointer<QTcpSocket> target(socket);
    auto send = [target, response] {
        if (!target || target->state() != QAbstractSocket::ConnectedState)
            return;
        target->write(response);
        target->disconnectFromHost();
    };
    // With this as context, the timer's call is dropped if the server is destroyed first. The
    // delay does not block, so other connections are answered meanwhile.
    if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, this, send);
    else
        send();
}

}  // namespace testing
