#pragma once
// A small SMS gateway for tests: a real HTTP server on 127.0.0.1 that serves
// the service description at /mms/services/info?wsdl and answers sendSMS and
// getbalance from a table of replies, recording every request it received.
// It runs in the test's thread; the client's wait lets it answer.
//
//   testing::SmsTestServer gateway;
//   gateway.useIn(shop);                       // the shop's myini.ini points at it
//   gateway.queue("getbalance", SmsTestServer::Reply::result("12.5"));
//   ... run the window or the notice ...
//   QCOMPARE(gateway.calls("sendSMS").size(), 1);

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

namespace testing {

class TestShop;

class SmsTestServer : public QObject {
public:
    /// The namespace the description names and useIn sets.
    static inline const QString kNamespace = QStringLiteral("http://info.mms.test");

    struct Reply {
        int status = 200;
        QString out;               ///< the string in the out element
        QString fault;             ///< a SOAP fault with this faultstring when set
        int delayMs = 0;           ///< wait this long before answering
        QByteArray raw;            ///< a whole body of its own when set
        static Reply result(const QString& out);
        static Reply soapFault(const QString& faultString);
        static Reply httpError(int status);
        static Reply slow(int delayMs, const QString& out = QStringLiteral("0"));
    };

    struct Request {
        QString method;
        QString path;                    ///< with the query ("/mms/services/info?wsdl")
        QHash<QByteArray, QByteArray> headers;  ///< names in lower case
        QByteArray body;
        QString operation;               ///< local name of the body's first element
        QStringList arguments;           ///< in0, in1, ... in order
    };

    explicit SmsTestServer(QObject* parent = nullptr);
    ~SmsTestServer() override;

    quint16 port() const;
    /// "http://127.0.0.1:PORT".
    QString address() const;
    /// Points the shop's gateway settings at this server with kNamespace.
    void useIn(TestShop& shop) const;

    /// The next reply to an operation; when none is queued, the standing one.
    void queue(const QString& operation, const Reply& reply);
    /// The reply given when nothing is queued (default: out "0" for sendSMS,
    /// "100" for getbalance).
    void setStanding(const QString& operation, const Reply& reply);

    /// Every request received, in order (service description reads too).
    QList<Request> requests;
    /// The calls of one operation, in order.
    QList<Request> calls(const QString& operation) const;

    /// An address where nothing listens (a refused connection).
    static QString closedAddress();

private:
    void accept();
    void readFrom(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Request& request);

    QTcpServer* server_;
    QHash<QTcpSocket*, QByteArray> buffers_;
    QHash<QString, QQueue<Reply>> queued_;
    QHash<QString, Reply> standing_;
};

}  // namespace testing
