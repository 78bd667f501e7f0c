#pragma once
// 操作人员登录密码修改: the logged-in operator changes his own password.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace admin {

class Txiugaimima : public QWidget {
    Q_OBJECT
public:
    explicit Txiugaimima(QWidget* parent = nullptr);

    QLabel* operatorLabel() const { return label1_; }
    QLineEdit* oldBox() const { return old_; }
    QLineEdit* newBox() const { return new_; }
    QLineEdit* confirmBox() const { return confirm_; }

    /// "保存": checks the old password and stores the new one. True when changed.
    bool save();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* label1_;
    QLineEdit* old_;
    QLineEdit* new_;
    QLineEdit* confirm_;
    QPushButton* save_;
    QPushButton* exit_;
    bool shown_ = false;
};

}  // namespace admin
