#pragma once
// The confirmation before an intake ticket is written: amount, customer
// type, payment state and pickup kind, answered with one of two buttons.

#include <QDialog>

class QLabel;
class QPushButton;

namespace orders {

class Tshoujiantishi : public QDialog {
    Q_OBJECT
public:
    explicit Tshoujiantishi(QWidget* parent = nullptr);

    // Filled by the caller before showing.
    QLabel* Label2;   ///< 本次消费
    QLabel* Label3;   ///< 顾客类型
    QLabel* Label8;   ///< 付款情况
    QLabel* Label12;  ///< 取件方式
    QPushButton* BitBtn1;  ///< 核对无误，继续
    QPushButton* BitBtn3;  ///< 有错误，重新修改

    /// True only when "核对无误，继续" closed the dialog.
    bool Confirmed = false;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
};

}  // namespace orders
