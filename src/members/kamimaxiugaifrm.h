#pragma once
// 会员卡密码修改: changes a member card's password when the old one is known.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace members {

class Tkamimaxiugai : public QWidget {
    Q_OBJECT
public:
    explicit Tkamimaxiugai(QWidget* parent = nullptr);

    QLineEdit* Edit1;  ///< 会员卡号
    QLineEdit* Edit2;  ///< 旧密码
    QLineEdit* Edit3;  ///< 新密码
    QLineEdit* Edit4;  ///< 确认新密码
    QLabel* Label10;   ///< 会员姓名
    QLabel* Label11;   ///< 联系电话
    QLabel* Label12;   ///< 会员类型
    QLabel* Label13;   ///< 地址
    QPushButton* BitBtn1;       ///< 确定
    QPushButton* SpeedButton1;  ///< 退出

    /// The card look-up run when the card box is left.
    void lookUp();
    /// "确定".
    bool save();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void clearDetails();
};

}  // namespace members
