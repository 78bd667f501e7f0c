#pragma once
// 商品销售记录查询: the sale lines by date, product, customer and payment,
// with their sums and profit; the administrator exports the grid or takes
// one line back with its reversals.

#include "retail/goodsrecords.h"
#include "retail/recordfilters.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace common {
class ReportGrid;
}

namespace retail {

class Tpeijianxiaoshouchaxun : public QDialog {
    Q_OBJECT
public:
    explicit Tpeijianxiaoshouchaxun(QWidget* parent = nullptr);

    DateGroup dates;  ///< DateTimePicker1, DateTimePicker2, CheckBox1
    QComboBox* ComboBox1;  ///< 商品名称(或条形码)
    QComboBox* ComboBox2;  ///< 顾客姓名(会员卡号)
    QRadioButton* allPayments;   ///< RadioGroup1 "全部"
    QRadioButton* cashPayments;  ///< RadioGroup1 "现金"
    QRadioButton* cardPayments;  ///< RadioGroup1 "会员卡"
    QPushButton* BitBtn4;  ///< 查询
    QPushButton* BitBtn3;  ///< 导出到EXCEL
    QPushButton* BitBtn2;  ///< 删除商品销售记录
    QPushButton* BitBtn1;  ///< 退出
    QLineEdit* Edit1;      ///< 利润(元)
    common::ReportGrid* DBGridEh1;

    /// Resets the filters and runs the query (what showing the window does).
    void reset();
    /// "查询".
    void runQuery();
    /// The filter the controls hold now.
    RecordFilter filter() const;
    /// "删除商品销售记录" on the row under the cursor. True when a line went.
    bool deleteSelected();
    /// "导出到EXCEL" (administrator only).
    void exportGrid();

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace retail
