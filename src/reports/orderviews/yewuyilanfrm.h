#pragma once
// 业务一览: what the shop did over a period, in five lists: garments taken in
// and still in the shop, garments handed back, first recharges of new cards,
// recharges of existing cards and goods sales. The administrator exports
// them; a line still in the shop can be corrected.

#include <QWidget>

class QComboBox;
class QDateEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace common {
class ReportGrid;
}

namespace reports {

struct OverviewFilter;
class Twanshan;

class Tyewuyilan : public QWidget {
    Q_OBJECT
public:
    explicit Tyewuyilan(QWidget* parent = nullptr);

    QDateEdit* DateTimePicker1;  ///< 开始日期
    QDateEdit* DateTimePicker2;  ///< 结束日期
    QRadioButton* allPayments;   ///< RadioGroup1 "显示全部"
    QRadioButton* unpaid;        ///< RadioGroup1 "未付款"
    QRadioButton* paid;          ///< RadioGroup1 "已付款"
    QComboBox* ComboBox1;        ///< 物品名称
    QPushButton* BitBtn1;        ///< 查询
    QPushButton* BitBtn2;        ///< 显示全部
    QPushButton* BitBtn3;        ///< 退出
    QPushButton* BitBtn4;        ///< 完善收件物品(顾客)信息
    QTabWidget* PageControl1;
    common::ReportGrid* DBGridEh1;  ///< 收件
    common::ReportGrid* DBGridEh2;  ///< 付件
    common::ReportGrid* DBGridEh3;  ///< 新卡充值
    common::ReportGrid* DBGridEh5;  ///< 旧卡充值
    common::ReportGrid* DBGridEh4;  ///< 商品销售

    /// The filters as shown: item list filled, today, 收件 tab, "显示全部"; then "查询".
    void reset();
    /// "查询": the five lists of the period with the filters.
    void runQuery();
    /// "显示全部": the five lists without any condition.
    void showEverything();
    /// "完善收件物品(顾客)信息" on the current line of the 收件 list. The
    /// dialog is the long-lived one, or dialog when given (tests).
    void correctLine(Twanshan* dialog = nullptr);
    /// "导出到EXCEL" of a list (administrator only).
    void exportList(common::ReportGrid* grid);

private:
    void load(const OverviewFilter& filter);
};

}  // namespace reports
