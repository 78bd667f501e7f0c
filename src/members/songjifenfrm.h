#pragma once
// 全部会员赠送积分: adds the same points to every member (no ledger rows).

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace members {

class Tsongjifen : public QDialog {
    Q_OBJECT
public:
    explicit Tsongjifen(QWidget* parent = nullptr);

    QLineEdit* Edit1;      ///< 赠送积分
    QPushButton* BitBtn1;  ///< 确定
    QPushButton* BitBtn2;  ///< 退出

    bool save();

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace members
