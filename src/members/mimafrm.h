#pragma once
// 请输入会员卡密码: asks for a member card's password before a card payment.
// The paying window compares the entry with the card's password itself
// (VerifyCardPassword in members/payment.h).

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace members {

class Tmima : public QDialog {
    Q_OBJECT
public:
    explicit Tmima(QWidget* parent = nullptr);

    /// Out: the typed password, trimmed of leading and trailing blanks.
    QString EnteredPassword;
    /// Out: "确定" or Enter was pressed.
    bool PasswordConfirmed = false;
    /// Out: the administrator pressed "取消密码验证".
    bool VerificationCancelled = false;

    QLineEdit* Edit1;           ///< the password, shown as "*"
    QPushButton* BitBtn1;       ///< 确定
    QPushButton* BitBtn2;       ///< 退出
    QPushButton* SpeedButton1;  ///< 取消密码验证 (flat)

    /// "确定" and Enter: takes the trimmed entry and closes.
    void confirm();
    /// "取消密码验证": only the administrator; the window then closes.
    void cancelVerification();

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace members
