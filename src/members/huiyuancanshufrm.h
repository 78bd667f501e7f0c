#pragma once
// 会员密码验证、卡内金额透支设置: whether card payments ask the card password
// (需要密码) and whether a card may be overdrawn (透支), for this workstation.

#include <QDialog>

class QButtonGroup;
class QPushButton;

namespace members {

class Thuiyuancanshu : public QDialog {
    Q_OBJECT
public:
    explicit Thuiyuancanshu(QWidget* parent = nullptr);

    QButtonGroup* RadioGroup1;  ///< 0 付款需要输入密码, 1 付款不需要输入密码
    QButtonGroup* RadioGroup2;  ///< 0 会员卡可以透支, 1 会员卡不可以透支
    QPushButton* BitBtn1;       ///< 保存
    QPushButton* BitBtn2;       ///< 退出

    /// Selects the items from the settings file.
    void load();
    /// "保存": writes both switches, shows the self-closing success box and
    /// closes; a file that cannot be written shows "保存失败！" and closes.
    bool save();

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace members
