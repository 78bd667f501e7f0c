#pragma once
// 商品入库记录查询: the stock-in rows by date and product with their sums;
// the administrator exports the grid or deletes one row, taking its quantity
// out of stock again.

#include "retail/goodsrecords.h"
#include "retail/recordfilters.h"

#include <QDialog>

class QComboBox;
class QPushButton;

namespace common {
class ReportGrid;
}

namespace retail {

class Tpeijianrukuchaxun : public QDialog {
    Q_OBJECT
public:
    explicit Tpeijianrukuchaxun(QWidget* parent = nullptr);

    DateGroup dates;  ///< DateTimePicker1, DateTimePicker2, CheckBox1
    QComboBox* ComboBox1;  ///< 商品名称(或条形码)
    QPushButton* BitBtn4;  ///< 查询
    QPushButton* BitBtn3;  ///< 导出到EXCEL
    QPushButton* BitBtn2;  ///< 删除入库记录
    QPushButton* BitBtn1;  ///< 退出
    common::ReportGrid* DBGridEh1;

    /// Resets the filters and runs the query (what showing the window does).
    void reset();
    /// "查询".
    void runQuery();
    RecordFilter filter() const;
    /// "删除入库记录" on the row under the cursor. True when the row went.
    bool deleteSelected();
    /// "导出到EXCEL" (administrator only).
    void exportGrid();

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace retail
