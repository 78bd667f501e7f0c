#pragma once
// 打印结账单: the shop's closing figures for the takings report's period,
// printed on the receipt printer.

#include "reports/takings/takings.h"

#include <QDialog>

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace reports {

class Tjiezhangdan : public QDialog {
    Q_OBJECT
public:
    explicit Tjiezhangdan(QWidget* parent = nullptr);

    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QPushButton* BitBtn1;  ///< 打印
    QPushButton* BitBtn2;  ///< 退出
    /// Hidden boxes holding the figures as printed: Edit1 总收入, Edit2 总充值收入,
    /// Edit3 现金收入, Edit4 未付款, Edit5 办新卡, Edit6 the shop name,
    /// Edit7 新卡充值, Edit8 续费充值, Edit9 撤单合计.
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QLineEdit* Edit5;
    QLineEdit* Edit6;
    QLineEdit* Edit7;
    QLineEdit* Edit8;
    QLineEdit* Edit9;

    /// The opener's period. Only the administrator may change it afterwards.
    void setPeriod(const QDate& from, const QDate& to);
    /// 打印: computes every figure, then prints. False when the figures could not be read.
    bool print();
    /// The figures of the last 打印.
    const SettlementFigures& figures() const { return figures_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    SettlementFigures figures_;
};

}  // namespace reports
