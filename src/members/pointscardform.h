#pragma once
// The layout that 单个会员赠送积分 and 积分兑换 share: the member found by
// card number (or the quick search), the points and the remark.

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace members {

class MemberQuickSearch;

class PointsCardForm : public QDialog {
    Q_OBJECT
public:
    QLineEdit* Edit1;  ///< 会员卡号
    QLineEdit* Edit2;  ///< 会员姓名
    QLineEdit* Edit3;  ///< 联系电话
    QLineEdit* Edit4;  ///< 现有积分
    QLineEdit* Edit6;  ///< 卡内金额
    QLineEdit* Edit5;  ///< the points given or redeemed
    QPlainTextEdit* Memo1;
    QPushButton* BitBtn1;       ///< 保存
    QPushButton* SpeedButton1;  ///< 模糊查找会员
    QPushButton* SpeedButton2;  ///< 退出
    MemberQuickSearch* search;  ///< 请双击选中的会员

    /// Loads the member of the card box (when the box is left).
    void lookUp();
    /// "保存".
    bool save();

protected:
    /// caption; amountLabel "赠送积分"/"兑换积分"; remarkLabel "赠送说明"/"兑换说明".
    PointsCardForm(const QString& caption, const QString& amountLabel, const QString& remarkLabel,
                   bool focusSearch, QWidget* parent);
    void showEvent(QShowEvent* event) override;

    /// The window's own checks and write; true when written. Boxes are trimmed.
    virtual bool write(double points) = 0;
    /// The message for an empty points box.
    virtual QString emptyPointsText() const = 0;

    void clearAll();

private:
    void clearMember();
};

}  // namespace members
