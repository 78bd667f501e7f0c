#pragma once
// The SMS settings window: the gateway account, the signature, the service
// phone and WeChat, the three automatic-send switches, and the balance of
// the account, asked from the gateway when the window shows and after a
// save. Made once at start; the administrator opens it from the menu.

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace sms {

class Tduanxin : public QDialog {
    Q_OBJECT
public:
    explicit Tduanxin(QWidget* parent = nullptr);

    QLineEdit* Edit7 = nullptr;   ///< 账号
    QLineEdit* Edit6 = nullptr;   ///< 密码
    QLineEdit* Edit8 = nullptr;   ///< 签名
    QLineEdit* Edit9 = nullptr;   ///< 服务电话
    QLineEdit* Edit10 = nullptr;  ///< 服务微信
    QCheckBox* CheckBox3 = nullptr;  ///< 散客消费发
    QCheckBox* CheckBox1 = nullptr;  ///< 消费发
    QCheckBox* CheckBox2 = nullptr;  ///< 充值发
    QLineEdit* Edit5 = nullptr;   ///< remaining messages, read-only
    QLabel* GatewayNote = nullptr;   ///< shown when no gateway is set
    QPushButton* BitBtn1 = nullptr;  ///< 保存
    QPushButton* BitBtn2 = nullptr;  ///< 退出
    QTimer* Timer1 = nullptr;        ///< the balance query after showing

    /// 保存: checks, writes 短信设置, then asks the balance again.
    void save();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load();
    void balanceAfterShowing();
    /// Asks the gateway with the visible account and password; the answer,
    /// as a number of messages, goes into Edit5. Throws SmsError.
    void queryBalance();
};

/// The menu command 短信功能设置: administrator only; shows the window.
void openSmsSettings();

}  // namespace sms
