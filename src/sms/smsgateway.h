#pragma once
// The client of the SMS gateway, a SOAP 1.1 web service: every SMS of the
// program and the balance query pass through here. Calls are synchronous on
// the user-interface thread with a time limit of a few seconds and a cap on
// the size of an answer, so a dead, slow or flooding gateway never holds the
// counter longer. Request bodies hold the gateway password and are never
// logged or shown.

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace sms {

/// myini.ini keys set by the installation: the gateway's address (the
/// service description is read from "/mms/services/info?wsdl" on it, unless
/// the address names a path of its own) and the XML namespace of its
/// interface (the description's target namespace when empty).
inline const QString kGatewayAddressKey = QStringLiteral("短信网关地址");
inline const QString kGatewayNamespaceKey = QStringLiteral("短信命名空间");

/// Any failure of a gateway call: no gateway set, refused connection,
/// time-out, an answer beyond the size cap, HTTP error, SOAP fault or an
/// answer without a result.
class SmsError : public std::runtime_error {
public:
    explicit SmsError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

class SmsGateway {
public:
    /// The gateway account, its password, the mobile numbers joined with ","
    /// and the message text (not yet escaped). Every sender sets all four.
    QString SmsAccount;
    QString SmsPassword;
    QString SmsRecipients;
    QString SmsText;

    /// True when the installation names a gateway address.
    static bool configured();

    /// Trims the four fields in place, then sends SmsText to SmsRecipients
    /// (sendSMS). The gateway's answer is not looked at. Throws SmsError.
    void SendSms();

    /// Asks the gateway for the account's balance (getbalance) and returns
    /// its string as given; SmsAccount and SmsPassword become the account
    /// and password asked with. Throws SmsError.
    QString QueryBalance(const QString& account, const QString& password);

    /// The most bytes one answer (the service description or a call's
    /// answer) may bring; a longer one is cut off and the call fails.
    static constexpr qint64 kMaxAnswerBytes = 1024 * 1024;

    /// The time limit of one call, service description included.
    static int timeLimitMs();
    /// Changes the time limit (tests use a short one).
    static void setTimeLimitMs(int milliseconds);
};

/// The program's one gateway client; it keeps the fields of the last call.
SmsGateway& smsGateway();

/// Escapes ; * # % < > + space [ ] as "%" and two upper-case hex digits;
/// every other character, Chinese included, is copied unchanged.
QString EscapeSmsText(const QString& text);

/// The balance as the settings window shows it: "-1" stays "-1", a number
/// is multiplied by 10 (a number of messages, general number format),
/// anything else stays as returned.
QString BalanceAsMessages(const QString& returned);

/// The SOAP 1.1 request body of a document-style call: operation under the
/// namespace with the arguments as in0, in1, ... in order.
QByteArray soapRequestBody(const QString& xmlNamespace, const QString& operation, const QStringList& arguments);

}  // namespace sms
