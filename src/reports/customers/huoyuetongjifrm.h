#pragma once
// 活跃客户统计: the customers whose garments taken in over a range of days
// add up to more than a threshold, counted, summed and exported. The last
// result stays listed from one opening to the next.

#include <QDialog>

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace common {
class ReportGrid;
}

namespace reports {

/// The refusal for an operator other than the administrator.
inline const QString kActiveCustomersAdminOnly =
    QStringLiteral("只有系统管理员有进行活跃客户统计的权限！请用系统管理员身份登陆后进行活跃客户统计操作！");

class Thuoyuetongji : public QDialog {
    Q_OBJECT
public:
    explicit Thuoyuetongji(QWidget* parent = nullptr);

    QDateEdit* DateTimePicker1;  ///< 收衣日期 从
    QDateEdit* DateTimePicker2;  ///< 到
    QLineEdit* Edit1;            ///< 消费总金额 大于 … 元
    QPushButton* BitBtn1;        ///< 统计
    QPushButton* BitBtn3;        ///< 导出到EXCEL
    QPushButton* BitBtn2;        ///< 退出
    common::ReportGrid* DBGridEh1;

    /// What every opening does: both days today and the threshold emptied;
    /// the list keeps the last result.
    void reset();
    /// "统计". False for a threshold that is no number (the list unchanged).
    bool count();
    /// "导出到EXCEL".
    bool exportGrid();

protected:
    void showEvent(QShowEvent* event) override;
};

/// The menu command: the administrator gets the window, anyone else the refusal.
void openActiveCustomers(QWidget* parent);

}  // namespace reports
