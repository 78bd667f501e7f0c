#pragma once
// 会员积分增减历史记录: the points ledger by days and by a text contained in
// one column, its export, and the administrator's deletion of a row, which
// takes its points back.

#include "reports/customers/pointshistory.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace common {
class ReportGrid;
}

namespace reports {

class Txiangxijilu : public QDialog {
    Q_OBJECT
public:
    explicit Txiangxijilu(QWidget* parent = nullptr);

    QDateEdit* DateTimePicker1;  ///< 从
    QDateEdit* DateTimePicker2;  ///< 到
    QCheckBox* CheckBox1;        ///< 查询全部日期
    QComboBox* ComboBox1;        ///< the column to search
    QLineEdit* Edit1;            ///< the text it contains
    QCheckBox* CheckBox2;        ///< 查询全部其他条件
    QPushButton* BitBtn2;        ///< 开始查询
    QPushButton* BitBtn1;        ///< 删除记录
    QPushButton* BitBtn6;        ///< EXCEL
    QPushButton* BitBtn3;        ///< 退出
    common::ReportGrid* DBGridEh1;

    /// What every showing does: the filters reset and the whole ledger listed.
    void reset();
    /// "开始查询". False when the column box names no column it offers.
    bool runQuery();
    /// The filter the controls hold; nothing for a column the box does not offer.
    std::optional<PointsFilter> filter() const;
    /// "删除记录" on the row under the cursor. True when a row went.
    bool deleteSelected();
    /// "EXCEL", for every operator; the file is not opened afterwards.
    bool exportGrid();

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace reports
