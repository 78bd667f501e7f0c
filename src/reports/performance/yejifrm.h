#pragma once
// 业务员业绩汇总报表: per salesperson, the intake, new-card, old-card recharge
// and goods totals over all dates or a range; 查询明细 opens the rows behind
// a total, and the administrator exports a grid with a double click.

#include "reports/performance/performance.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QMenu;
class QPushButton;

namespace common {
class ReportGrid;
}

namespace reports {

class Tyiji : public QDialog {
    Q_OBJECT
public:
    explicit Tyiji(QWidget* parent = nullptr);

    QDateEdit* DateTimePicker1;  ///< 日期从
    QDateEdit* DateTimePicker2;  ///< 到
    QCheckBox* CheckBox1;        ///< 查询全部日期
    QComboBox* ComboBox1;        ///< the salesperson
    QCheckBox* CheckBox2;        ///< 查询全部业务员
    QPushButton* BitBtn1;        ///< 汇总查询
    QPushButton* RzMenuButton1;  ///< 查询明细
    QMenu* PopupMenu1;
    QAction* N1;  ///< 查询收件情况明细
    QAction* N2;  ///< 查询新办理会员充值明细
    QAction* N4;  ///< 查询旧卡充值明细
    QAction* N3;  ///< 查询商品销售明细
    QPushButton* BitBtn2;        ///< 退出
    common::ReportGrid* DBGridEh1;  ///< 业务员收件汇总报表
    common::ReportGrid* DBGridEh2;  ///< 业务员办理新卡汇总报表
    common::ReportGrid* DBGridEh4;  ///< 业务员旧卡充值汇总报表
    common::ReportGrid* DBGridEh3;  ///< 业务员商品销售汇总报表

    /// What showing the window does: the salespeople listed, everything
    /// ticked, today in both pickers, and the summary run.
    void reset();
    /// 汇总查询: trims the salesperson box and starts the four summaries
    /// with the controls as they stand; each grid reads its own on a worker
    /// (its accessors wait for it).
    void runSummary();
    /// The filter of the last summary run.
    PerformanceFilter lastFilter() const { return lastFilter_; }
    /// A 查询明细 entry: the summary again, then the detail list, modal.
    void openDetail(PerformanceKind kind);
    /// Double click on a grid: the administrator exports it.
    void exportSummary(PerformanceKind kind);
    common::ReportGrid* grid(PerformanceKind kind) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    PerformanceFilter controlsFilter() const;
    PerformanceFilter lastFilter_;
};

}  // namespace reports
