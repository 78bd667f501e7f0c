#pragma once
// The family of the four performance detail lists: one read-only grid of the
// rows behind one of the report's totals, read with the report's filter when
// the list opens; the administrator exports it with a double click.

#include "common/reportgrid.h"
#include "reports/performance.h"

#include <QDialog>

namespace reports {

/// What a footer cell shows under a field.
struct DetailFooter {
    QString field;
    common::FooterKind kind = common::FooterKind::None;
    QString text;
};

/// What tells the four lists apart.
struct DetailLayout {
    QString objectName;
    QString caption;
    QString exportName;  ///< the file name the export offers
    QString hint;        ///< the grid's tooltip; empty for none
    QList<common::GridColumn> columns;
    QList<DetailFooter> footers;
    /// The columns keep their widths and scroll sideways; otherwise the
    /// window is as wide as its columns and the last one takes what is left.
    bool scrollSideways = false;
};

class PerformanceDetail : public QDialog {
    Q_OBJECT
public:
    common::ReportGrid* DBGridEh1;

    /// Double click on the grid: the administrator exports it.
    void exportGrid();

protected:
    PerformanceDetail(PerformanceKind kind, const PerformanceFilter& filter, const DetailLayout& layout, QWidget* parent);
    void showEvent(QShowEvent* event) override;

private:
    QString exportName_;
};

}  // namespace reports
