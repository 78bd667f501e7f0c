#pragma once
// 会员积分比例设置: points on or off, the ratio, the referral reward and the
// rounding, in the single row of 会员参数.

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace members {

class Tjifencanshu : public QDialog {
    Q_OBJECT
public:
    explicit Tjifencanshu(QWidget* parent = nullptr);

    QButtonGroup* RadioGroup1;  ///< 0 启用积分功能, 1 关闭积分功能
    QGroupBox* GroupBox1;
    QLineEdit* Edit1;           ///< 会员消费 … 元 (per point)
    QLineEdit* Edit2;           ///< 介绍会员奖励 … 分
    QButtonGroup* RadioGroup2;  ///< 0 四舍五入, 1 舍弃小数，直接取整数
    QPushButton* BitBtn1;       ///< 保存
    QPushButton* BitBtn2;       ///< 退出

    void load();
    bool save();

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace members
