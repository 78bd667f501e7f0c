/*
 * Runs the payment windows modally and turns the fields each one leaves behind into plain return
 * values. A call takes the startup window or a temporary one, sets its inputs, runs it, then reads
 * its result fields. The implementation in use sits in one static pointer, which paymentDialogs
 * dereferences and setPaymentDialogs swaps.
 */
#include "members/paymentdialogs.h"

#include "common/mainwindow.h"
#include "members/huiyuancanshufrm.h"
#include "members/mimafrm.h"
#include "members/buxianjinfrm.h"
#include "members/zhaolingfrm.h"

#include <QLabel>
#include <QLineEdit>

namespace members {

namespace {

// The long-lived window made at start, or a window of our own for this one
// use when the program has not made it (single windows, tools).
template <class T>
class Window {
public:
    explicit Window(const char* className) : shared_(common::startupWindowAs<T>(QString::fromLatin1(className)))
    {
        if (!shared_)
            own_ = std::make_unique<T>(common::mainFrame());
    }
    T* operator->() const { return shared_ ? shared_ : own_.get(); }

private:
    T* shared_;
    // Stays null when the startup window is used; otherwise it destroys the temporary window when
    // the call ends.
    std::unique_ptr<T> own_;
};

class WindowDialogs : public PaymentDialogs {
public:
    PasswordEntry askCardPassword() override
    {
        Window<Tmima> w("Tmima");
        w->exec();
        // Tested first, so cancellation wins if both flags are set. With neither flag set, the
        // default entry reports Exited with empty text.
        if (w->VerificationCancelled)
            return {PasswordEntry::How::CancelledByAdmin, {}};
        if (w->PasswordConfirmed)
            return {PasswordEntry::How::Confirmed, w->EnteredPassword};
        return {};
    }

    void showPaymentSwitches() override
    {
        Window<Thuiyuancanshu> w("Thuiyuancanshu");
        w->exec();
    }

    std::optional<QString> askCashTopUp(const QString& minimum) override
    {
        Window<members::Tbuxianjin> w("Tbuxianjin");
        w->MinimumTopUp = minimum;
        w->exec();
        if (!w->TopUpAccepted)
            return std::nullopt;
        return w->TopUpAmount;
    }

    void showChange(const QString& due) override
    {
        Window<members::Tzhaoling> w("Tzhaoling");
        w->Label4->setText(due);
        w->Edit1->setText(due);
        w->Label5->setText(QStringLiteral("0"));
        w->exec();
    }
};

std::unique_ptr<PaymentDialogs>& current()
{
    static std::unique_ptr<PaymentDialogs> dialogs = std::make_unique<WindowDialogs>();
    return dialogs;
}

}  // namespace

PaymentDialogs& paymentDialogs() { return *current(); }

std::unique_ptr<PaymentDialogs> setPaymentDialogs(std::unique_ptr<PaymentDialogs> dialogs)
{
    std::unique_ptr<PaymentDialogs> old = std::move(current());
    // Null installs a fresh WindowDialogs, so the pointer paymentDialogs dereferences is set again
    // on return.
    current() = dialogs ? std::move(dialogs) : std::make_unique<WindowDialogs>();
    return old;
}

}  // namespace members
