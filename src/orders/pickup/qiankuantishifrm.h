#pragma once
// The arrears prompt of the hand-over: collect the arrears now or hand the
// items over unpaid and collect later in the arrears window.

#include <QDialog>

class QPushButton;
class QRadioButton;

namespace orders {

class Tqiankuantishi : public QDialog {
    Q_OBJECT
public:
    explicit Tqiankuantishi(QWidget* parent = nullptr);

    /// Out: "收" or "不收".
    QString ArrearsChoice = QStringLiteral("收");
    /// Out: true only when "确定" was pressed.
    bool ChoiceConfirmed = false;

    QRadioButton* collectNow;    ///< 收取欠款
    QRadioButton* collectLater;  ///< 不收取欠款直接付件
    QPushButton* BitBtn1;        ///< 确定
    QPushButton* BitBtn2;        ///< 退出

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace orders
