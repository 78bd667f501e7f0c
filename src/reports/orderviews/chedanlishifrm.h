#pragma once
// 顾客撤单历史记录: the cancelled garment lines, by intake date or all, with
// three live searches, the photo of a line and an export for every operator.

#include "reports/orderviews/orderviewparts.h"

#include <QWidget>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace common {
class ReportGrid;
}

namespace reports {

class Tchedanlishi : public QWidget {
    Q_OBJECT
public:
    explicit Tchedanlishi(QWidget* parent = nullptr);

    QDateEdit* DateTimePicker1;  ///< 从
    QDateEdit* DateTimePicker2;  ///< 到
    QCheckBox* CheckBox2;        ///< 显示全部日期
    QPushButton* BitBtn1;        ///< 查询
    QPushButton* BitBtn3;        ///< 显示全部
    QPushButton* BitBtn4;        ///< 导出到EXCEL
    QPushButton* BitBtn2;        ///< 退出
    QLineEdit* Edit1;            ///< 输入收件单号查询
    QLineEdit* Edit2;            ///< 输入会员卡号查询
    QLineEdit* Edit3;            ///< 输入部分流水号/姓名/电话查询
    common::ReportGrid* DBGridEh1;
    QuickSearches searches;  ///< Edit1, Edit2, Edit3

    /// Boxes emptied, today, all dates off; then "显示全部".
    void reset();
    /// "查询".
    void runQuery();
    /// "显示全部".
    void showEverything();
    /// "导出到EXCEL".
    void exportGrid();
};

}  // namespace reports
