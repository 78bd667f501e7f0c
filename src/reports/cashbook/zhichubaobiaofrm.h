#pragma once
// 日常收入/支出报表: the cash book by dates, payer, description and kind with
// its total and count; export, the A4 report in the preview, and the
// administrator's deletion of one entry with its compensating ledger row.

#include "reports/cashbook/cashbook.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace common {
class ReportGrid;
}

namespace reports {

class Tzhichubaobiao : public QDialog {
    Q_OBJECT
public:
    explicit Tzhichubaobiao(QWidget* parent = nullptr);

    QDateEdit* DateTimePicker1;   ///< 从
    QDateEdit* DateTimePicker2;   ///< 到
    QCheckBox* CheckBox1;         ///< 查询全部日期
    QComboBox* ComboBox2;         ///< 提款人/交款人
    QComboBox* ComboBox1;         ///< 收入/支出说明
    QGroupBox* RadioGroup1;       ///< 类别
    QButtonGroup* kindButtons;    ///< 全部 (0), 收入 (1), 支出 (2)
    QPushButton* BitBtn1;         ///< 查询
    QPushButton* BitBtn3;         ///< 显示全部
    QPushButton* BitBtn6;         ///< 删除
    QPushButton* BitBtn5;         ///< 打印
    QPushButton* BitBtn4;         ///< 导出到EXCEL
    QPushButton* BitBtn2;         ///< 退出
    QLabel* Label4;               ///< the note on signs
    common::ReportGrid* DBGridEh2;
    QLineEdit* Edit9;             ///< hidden: the printed title
    QLineEdit* Edit1;             ///< hidden: the printed start date
    QLineEdit* Edit2;             ///< hidden: the printed end date

    /// What showing the window does: title, lists, filters reset, the whole book.
    void reset();
    /// "显示全部".
    void showAll();
    /// "查询".
    void runQuery();
    CashBookFilter filter() const;
    /// "删除" and the pop-up item "删除记录" on the row under the cursor. True when it went.
    bool deleteSelected();
    /// "打印": the listed rows, in the order shown, as the A4 report in the preview.
    void printReport();
    /// "导出到EXCEL".
    void exportGrid();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showRows(const platform::BoundQuery& query);
    common::Period period_ = common::Period::everyDay();  ///< the days the list holds
};

}  // namespace reports
