#pragma once
// The settlement panel "补收欠款" of the pickup screen and of the arrears
// window: cash or member card, the card checks, the cash top-up when the card
// is short, one transaction, then the SMS and the voucher.

#include "orders/pickup/arrears.h"

#include <QGroupBox>

#include <functional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace orders {

class TickList;

class ArrearsPanel : public QGroupBox {
    Q_OBJECT
public:
    /// list: the ticked rows to settle; date: the window's date picker.
    ArrearsPanel(ArrearsWindow window, TickList* list, QDateEdit* date, QWidget* parent = nullptr);

    QLabel* Label5;
    QLabel* Label6;               ///< the settlement amount
    QGroupBox* RzRadioGroup2;     ///< 选择付款方式
    QRadioButton* cashChoice;     ///< 现金支付
    QRadioButton* cardChoice;     ///< 会员卡支付
    QGroupBox* RzGroupBox1;       ///< 会员卡支付
    QLineEdit* Edit2;             ///< card number
    QLineEdit* Edit3;             ///< holder
    QLineEdit* Edit4;             ///< phone
    QLineEdit* Edit5;             ///< balance
    QLineEdit* Edit7;             ///< balance after (hidden)
    QLineEdit* Edit9;             ///< shop name (hidden)
    QPushButton* BitBtn6;         ///< 保存
    QPushButton* BitBtn5;         ///< 取消

    /// Opens the panel for the ticked rows; refuses when nothing is unpaid.
    void open();
    /// The sum of the ticked unpaid rows in the general format.
    QString tickedUnpaidText() const;
    /// Writes the amount into Label6 (RecountSelection).
    void setAmountText(const QString& amount);
    /// "保存".
    void save();

    /// Called after a committed settlement (the panel is already hidden).
    std::function<void(const ArrearsResult&)> onSettled;

private:
    void choosePayment(bool byCard);
    void cardEntered();
    void cardLeft();
    void fillCard(const QString& name, const QString& phone, const QString& balance);
    void printVoucher(const QString& amount);

    ArrearsWindow window_;
    TickList* list_;
    QDateEdit* date_;
    qint64 referenceTicket_ = 0;
    QString referenceCard_;
    QString referenceName_;
};

}  // namespace orders
