#pragma once
// The family of the four performance detail lists: one read-only grid of the
// rows behind one of the report's totals, read with the report's filter when
// the list opens; the administrator exports it with a double click. The
// lists differ only in their caption, columns and footers.

#include "reports/performance/performance.h"

#include <QDialog>

namespace common {
class ReportGrid;
}

namespace reports {

class PerformanceDetail : public QDialog {
    Q_OBJECT
public:
    common::ReportGrid* DBGridEh1;

    /// Double click on the grid: the administrator exports it.
    void exportGrid();

protected:
    PerformanceDetail(PerformanceKind kind, const PerformanceFilter& filter, QWidget* parent);
    void showEvent(QShowEvent* event) override;

private:
    QString exportName_;
};

}  // namespace reports
