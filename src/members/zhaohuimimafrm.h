#pragma once
// 会员密码忘记，重新找回: shows a card's stored password to the administrator.

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace members {

class Tzhaohuimima : public QWidget {
    Q_OBJECT
public:
    explicit Tzhaohuimima(QWidget* parent = nullptr);

    QLineEdit* Edit1;           ///< 卡号
    QLineEdit* Edit2;           ///< 密码 (read-only, plain text)
    QPushButton* SpeedButton1;  ///< 退出

    /// The look-up run when the card box is left.
    void lookUp();

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace members
