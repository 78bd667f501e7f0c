#pragma once
// 操作人员及权限设置: the operators list (the administrator is never shown) with
// the rights of the selected operator; adds, edits and deletes operators.

#include <QMap>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace admin {

class Tcaozuorenyuan : public QWidget {
    Q_OBJECT
public:
    explicit Tcaozuorenyuan(QWidget* parent = nullptr);

    QTableWidget* grid() const { return grid_; }
    QCheckBox* rightBox(int box) const { return boxes_.value(box); }

    /// Rereads the operators, moves to the first one and shows its rights.
    void reload();
    /// The trimmed code of the current row; empty when the list is empty.
    QString currentCode() const;
    /// Ticks the rights boxes for the current row.
    void showCurrentRights();

    /// "新增操作人员": opens (or brings forward) the new-operator child window.
    void addOperator();
    /// "修改操作人员": shows the edit window for the current operator.
    void editOperator();
    /// "删除操作人员": administrator only, three confirmations. True when deleted.
    bool deleteCurrentOperator();
    /// "操作人员密码忘记了怎么办？"
    void explainForgottenPassword();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTableWidget* grid_;
    QMap<int, QCheckBox*> boxes_;
    QPushButton* add_;
    QPushButton* edit_;
    QPushButton* delete_;
    QPushButton* exit_;
    QLabel* forgotten_;
    bool watchingFrame_ = false;
};

}  // namespace admin
