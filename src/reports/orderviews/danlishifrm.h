#pragma once
// 顾客收/付件消费记录查询: every garment line not cancelled, filtered by
// customer type, payment, pickup, service, item and dates, or found at once
// by ticket, card or part of a running number, name or phone.

#include "reports/orderviews/orderviews.h"

#include "reports/orderviews/orderviewparts.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace common {
class ReportGrid;
}

namespace reports {

class Tdanlishi : public QWidget {
    Q_OBJECT
public:
    explicit Tdanlishi(QWidget* parent = nullptr);

    /// The radio groups as their buttons, in the order of their items.
    QList<QRadioButton*> RadioGroup1;  ///< 顾客类型: 全部, 散客, 会员
    QList<QRadioButton*> RadioGroup2;  ///< 付款情况: 全部, 未付款, 已经付款
    QList<QRadioButton*> RadioGroup5;  ///< 付款方式: 全部, 现金, 会员卡
    QList<QRadioButton*> RadioGroup3;  ///< 是否取走: 全部, 未取走, 已经取走
    QList<QRadioButton*> RadioGroup4;  ///< 按收件日期查询, 按付件日期查询, 按收/付件日期查询
    QComboBox* ComboBox1;              ///< 服务项目
    QComboBox* ComboBox2;              ///< 物品名称
    QDateEdit* DateTimePicker1;        ///< 从
    QDateEdit* DateTimePicker2;        ///< 到
    QCheckBox* CheckBox1;              ///< 查询全部日期
    QPushButton* BitBtn1;              ///< 查询
    QPushButton* BitBtn3;              ///< 导出到EXCEL
    QPushButton* BitBtn2;              ///< 退出
    QLineEdit* Edit1;                  ///< 输入收件单号查询
    QLineEdit* Edit2;                  ///< 输入会员卡号查询
    QLineEdit* Edit3;                  ///< 输入部分流水号、姓名、电话查询
    common::ReportGrid* DBGridEh1;
    QuickSearches searches;  ///< Edit1, Edit2, Edit3

    /// The values at show, then every line not cancelled.
    void reset();
    /// "查询": the filter search.
    void runQuery();
    /// The filter the controls hold now (a payment method shown as paid).
    HistoryFilter filter();
    /// "导出到EXCEL".
    void exportGrid();

private:
    void showPickupColumns(HistoryFilter::Pickup pickup);
    void keepIntakeDateWhileInShop();
};

}  // namespace reports
