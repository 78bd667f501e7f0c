#pragma once
// 会员卡档案管理 / 会员档案管理: the member file with its totals, the quick
// filter and the commands to add, edit, delete, recharge and export.

#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace common {
class ReportGrid;
}

namespace members {

class Txinhuiyuan : public QWidget {
    Q_OBJECT
public:
    explicit Txinhuiyuan(QWidget* parent = nullptr);

    /// Brings the list with this caption forward, or opens it as a child
    /// window of the main window placed at the top left corner.
    static Txinhuiyuan* openAsChild(const QString& caption);

    common::ReportGrid* grid() const { return grid_; }
    QComboBox* filterColumnBox() const { return column_; }
    QLabel* filterLabel() const { return relation_; }
    QLineEdit* filterBox() const { return filter_; }

    /// Fills the filter, chooses "会员卡号" and lists every member (run when opened).
    void start();
    /// "显示全部会员".
    void showAll();
    /// "修改会员": the edit dialog for the current row.
    void editCurrent();
    /// "删除会员": administrator, three questions, then the deletion. True when deleted.
    bool deleteCurrent();
    /// "导出到EXCEL".
    bool exportList();
    /// "会员充值": the main window's command.
    void recharge();
    /// "新增会员": the long-lived new-member window.
    void addMember();
    /// The three SMS commands; their windows belong to the SMS part.
    void sendSmsToOne();
    void sendSmsToMany();
    void sendRechargeReminder();

private:
    void applyFilter();
    void applyRights();
    common::ReportGrid* grid_;
    QComboBox* column_;
    QLabel* relation_;
    QLineEdit* filter_;
    QPushButton* showAll_;
    QPushButton* edit_;
    QPushButton* delete_;
    QPushButton* export_;
    QPushButton* exit_;
    QPushButton* add_;
    QPushButton* recharge_;
    QToolButton* sms_;
    QAction* smsOne_;
    QAction* smsOnePopup_;
};

}  // namespace members
