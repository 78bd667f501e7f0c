#pragma once
// 会员卡挂失/换卡: verifies a lost card with its password and moves the
// member, with the card's history, to a new card number.

#include <QString>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace members {

class Tguashi : public QWidget {
    Q_OBJECT
public:
    explicit Tguashi(QWidget* parent = nullptr);

    QLineEdit* Edit1;  ///< 会员卡号 (the lost card)
    QLineEdit* Edit2;  ///< 会员密码
    QLineEdit* Edit3;  ///< 新卡号
    QLineEdit* Edit4;  ///< 会员姓名
    QLineEdit* Edit6;  ///< 身份证号
    QLineEdit* Edit7;  ///< 现有金额
    QLineEdit* Edit8;  ///< 联系电话
    QLineEdit* Edit9;  ///< 起用日期
    QPushButton* BitBtn3;  ///< 继续
    QPushButton* BitBtn1;  ///< 保存
    QPushButton* BitBtn2;  ///< 退出

    /// "继续": verifies the lost card and its password.
    bool verify();
    /// "保存": moves the verified card to the new number.
    bool save();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void reset();
    QString verifiedCard_;  ///< the number "继续" verified; "保存" moves this one
    double verifiedBalance_ = 0;
};

}  // namespace members
