#pragma once
// The temporary lock: hides the work until the logged-in operator's
// password is typed again.

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace admin {

class Tguaqi : public QDialog {
    Q_OBJECT
public:
    explicit Tguaqi(QWidget* parent = nullptr);

    /// True once 离开 was pressed: only the right password leaves the window.
    bool locked() const { return locked_; }

    QGroupBox* GroupBox1 = nullptr;
    QPushButton* BitBtn1 = nullptr;  ///< 离开
    QPushButton* BitBtn2 = nullptr;  ///< 取消
    QLabel* Label1 = nullptr;        ///< 密  码
    QLineEdit* Edit1 = nullptr;      ///< password
    QPushButton* BitBtn3 = nullptr;  ///< 继续使用

    void leave();
    /// 继续使用: true when the password matched and the window closed.
    bool resume();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool locked_ = false;
    bool unlocked_ = false;
};

}  // namespace admin
