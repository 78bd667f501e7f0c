#pragma once
// 未付款统计: the garment items whose payment is still open, by customer
// type and intake days, with the totals of quantity and amount.

#include "reports/takings/takings.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QPushButton;
class QRadioButton;

namespace common {
class ReportGrid;
}

namespace reports {

class Tweifutongji : public QDialog {
    Q_OBJECT
public:
    explicit Tweifutongji(QWidget* parent = nullptr);

    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QCheckBox* CheckBox1;         ///< 查询全部日期
    QRadioButton* allCustomers;   ///< RadioGroup1 "全部"
    QRadioButton* members;        ///< RadioGroup1 "会员"
    QRadioButton* walkIns;        ///< RadioGroup1 "散客"
    QPushButton* BitBtn2;         ///< 查询
    QPushButton* BitBtn4;         ///< 导出到EXCEL
    QPushButton* BitBtn3;         ///< 退出
    common::ReportGrid* DBGridEh1;

    /// What each showing does: all unpaid items of all dates and customers.
    void reset();
    /// 查询.
    bool runQuery();
    /// 导出到EXCEL.
    void exportGrid();
    CustomerType customerType() const;

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace reports
