#pragma once
// The four modal windows a payment may show (the card password prompt
// Tmima, the payment switches Thuiyuancanshu, the cash top-up Tbuxianjin and
// the change calculator Tzhaoling), behind one seam so that whole payments
// run headless in tests. The program shows the real windows; tests install
// scripted answers (tests/support/paymentscript.h).

#include <QString>

#include <memory>
#include <optional>

namespace members {

/// How the card password prompt was left.
struct PasswordEntry {
    enum class How {
        Confirmed,         ///< "确定" or Enter: text holds the trimmed entry
        Exited,            ///< "退出" or the close box
        CancelledByAdmin,  ///< the administrator pressed "取消密码验证"
    };
    How how = How::Exited;
    QString text;
};

class PaymentDialogs {
public:
    virtual ~PaymentDialogs() = default;
    /// Shows Tmima modally.
    virtual PasswordEntry askCardPassword() = 0;
    /// Shows Thuiyuancanshu modally.
    virtual void showPaymentSwitches() = 0;
    /// Shows Tbuxianjin with the shortfall (general number format); the
    /// accepted amount as text, nothing when it was left without "确定".
    virtual std::optional<QString> askCashTopUp(const QString& minimum) = 0;
    /// Shows Tzhaoling with the amount due as due and as received, change "0".
    virtual void showChange(const QString& due) = 0;
};

PaymentDialogs& paymentDialogs();
/// Replaces the seam; returns the one it replaced. Tests use this.
std::unique_ptr<PaymentDialogs> setPaymentDialogs(std::unique_ptr<PaymentDialogs> dialogs);

}  // namespace members
