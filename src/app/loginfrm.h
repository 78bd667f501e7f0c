#pragma once
// The login window: picks the operator, checks the password, records who is
// at the counter and applies the operator's rights to the main window.

#include <QDialog>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace app {

class TMAIN;

class Tloginform : public QDialog {
    Q_OBJECT
public:
    explicit Tloginform(QWidget* parent = nullptr);
    ~Tloginform() override;

    /// Reloads the operator list and the layout, as each showing does.
    void prepare();
    /// 登陆: checks the password; on success logs the operator in and closes.
    void login();
    /// 不再提示: switches the administrator hint off for good.
    void dontRemindAgain();
    /// True while the hint and the 不再提示 link are shown.
    bool fullLayout() const { return fullLayout_; }

    QGroupBox* GroupBox1 = nullptr;
    QComboBox* cbusername = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* edtpassword = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label16 = nullptr;
    QPushButton* button1 = nullptr;
    QPushButton* button2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setLayoutMode(bool full);
    void showOperatorName();
    /// Index of the listed code matching the code box, letter case ignored; -1 when none.
    int listedIndex() const;
    void codeBoxLeft();

    QStringList codes_;
    QStringList passwords_;
    bool fullLayout_ = true;
    bool checkingCode_ = false;
};

/// Shows the login window modally. True after a successful login; false when
/// it was closed in any other way (the program then ends).
bool runLogin();

}  // namespace app
