/*
 * Builds a detail dialog from a layout its caller supplies, then reads the rows of the given kind
 * and filter into the grid. The constructor does all the setup, with the query last, and keeps
 * only the export name. Activating a row calls exportGrid, which stops unless the administrator
 * check passes.
 */
#include "reports/performancedetail.h"

#include "common/exportgrid.h"
#include "common/windowhelpers.h"

#include <QHeaderView>
#include <QVBoxLayout>

namespace reports {

PerformanceDetail::PerformanceDetail(PerformanceKind kind, const PerformanceFilter& filter, const DetailLayout& layout,
                                     QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      exportName_(layout.exportName)
{
    setObjectName(layout.objectName);
    setWindowTitle(layout.caption);

    DBGridEh1 = new common::ReportGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    if (!layout.hint.isEmpty())
        DBGridEh1->setToolTip(layout.hint);
    DBGridEh1->setColumns(layout.columns);
    for (const DetailFooter& f : layout.footers)
        DBGridEh1->setFooter(f.field, f.kind, f.text);
    auto* box = new QVBoxLayout(this);
    box->addWidget(DBGridEh1);

    int width = 0;
    // Adds up the widths in the layout, not those of the view; hidden columns count as 0.
    for (const common::GridColumn& c : layout.columns)
        width += c.visible ? c.width : 0;
    if (layout.scrollSideways) {
        resize(1000, 560);
    } else {
        // The last column takes up the extra 70 pixels and any later widening of the window.
        DBGridEh1->view()->horizontalHeader()->setStretchLastSection(true);
        resize(width + 70, 560);
    }
    connect(DBGridEh1, &common::ReportGrid::rowActivated, this, &PerformanceDetail::exportGrid);

    // The rows are read now, with the filter of the report's last summary.
    const PerformanceQuery q = detailQuery(kind, filter);
    DBGridEh1->setQuery(q.sql, q.params);
}

void PerformanceDetail::showEvent(QShowEvent* event)
{
    // Centres at every show event, after the constructor has fixed the size.
    QDialog::showEvent(event);
    common::centreOnDesktop(this);
}

void PerformanceDetail::exportGrid()
{
    if (!common::RequireAdministrator())
        return;
    common::ExportGrid(*DBGridEh1, exportName_);
}

}  // namespace reports
