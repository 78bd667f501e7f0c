#pragma once
// 操作人员收款报表: one sum per operator, the ledger rows of the period, the
// cash and recharge totals; prints the takings strip and the A4 report, and
// opens the settlement statement and the unpaid statistics.

#include "reports/takings/takings.h"

#include <QWidget>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace common {
class ReportGrid;
class WorkerRead;
}

namespace reports {

class Tbaobiao : public QWidget {
    Q_OBJECT
public:
    explicit Tbaobiao(QWidget* parent = nullptr);

    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QCheckBox* CheckBox1;   ///< 查询全部日期
    QPushButton* BitBtn4;   ///< 开始查询
    QPushButton* BitBtn3;   ///< 打印汇总报表
    QPushButton* BitBtn1;   ///< 打印明细报表
    QPushButton* BitBtn6;   ///< 打印结账单
    QPushButton* BitBtn5;   ///< 未付款统计
    QPushButton* BitBtn2;   ///< 退出
    QLineEdit* Edit1;       ///< hidden: first day of the period as printed
    QLineEdit* Edit2;       ///< hidden: last day of the period as printed
    QLineEdit* Edit3;       ///< 合计现金收款
    QLineEdit* Edit4;       ///< 合计充值收款
    common::ReportGrid* DBGridEh1;  ///< per operator
    common::ReportGrid* DBGridEh2;  ///< ledger rows

    /// What showing the window does: today, all operators, then the period lock.
    void prepare();
    /// 开始查询: the two grids read their rows and the cash and recharge
    /// totals are read, all on workers ("…" in the totals meanwhile). The
    /// period texts are set once all three reads have landed well. False
    /// when a statement could not even be started (the error is shown).
    bool runQuery();
    /// Waits for the reads of the last query; true when all landed well.
    bool waitForQuery() const;
    /// 打印汇总报表: the strip on the receipt printer.
    void printSummary();
    /// 打印明细报表: the A4 report in the preview.
    void showDetailReport();
    /// 打印结账单: the settlement statement for the pickers' dates.
    void openSettlement();
    /// 未付款统计.
    void openUnpaid();
    /// 导出到EXCEL on the ledger rows.
    void exportLines();

    /// The period of the last completed query (none before it, nor after
    /// a query that failed); waits for the query under way first.
    bool hasPeriod() const;
    /// The operator sums in the order the grid shows them.
    QList<OperatorTakings> shownOperators() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    /// One of the query's three reads has landed.
    void partLanded(bool ok);
    double total_ = 0;
    bool prepared_ = false;
    common::WorkerRead* totalsRead_;
    QString cashText_;      ///< Edit3 as the last totals read left it
    QString rechargeText_;  ///< Edit4 likewise
    /// The reads of the query under way not yet landed, whether one failed,
    /// and the period texts it sets once all have landed well.
    int waiting_ = 0;
    bool failed_ = false;
    QPair<QString, QString> periodTexts_;
    common::Period period_;  ///< the period of the query under way or last run
};

}  // namespace reports
