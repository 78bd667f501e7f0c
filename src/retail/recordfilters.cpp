/*
 * Supplies the pieces of a records window: a date condition group, a titled grid, the signal
 * wiring and the guarded deletion of one row. The controls have to exist before wireRecordWindow
 * ties them to the window's callbacks. A deletion passes an administrator check, a row check,
 * three questions and a transaction, in that order, and the caller gets a Reversal only when every
 * step succeeds.
 */
#include "retail/recordfilters.h"

#include "common/formparts.h"
#include "common/reportgrid.h"
#include "common/windowhelpers.h"
#include "platform/helpers/seams.h"
#include "retail/retailforms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace retail {

DateGroup makeDateGroup(QWidget* parent, const QString& allCaption)
{
    DateGroup d;
    d.box = new QGroupBox(QStringLiteral("日期条件"), parent);
    d.from = common::datePicker(QStringLiteral("DateTimePicker1"), d.box);
    d.to = common::datePicker(QStringLiteral("DateTimePicker2"), d.box);
    d.all = new QCheckBox(allCaption, d.box);
    d.all->setObjectName(QStringLiteral("CheckBox1"));
    auto* grid = new QGridLayout(d.box);
    grid->addWidget(new QLabel(QStringLiteral("从"), d.box), 0, 0);
    grid->addWidget(d.from, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("到"), d.box), 1, 0);
    grid->addWidget(d.to, 1, 1);
    grid->addWidget(d.all, 2, 0, 1, 2);
    return d;
}

void resetDateGroup(const DateGroup& dates)
{
    dates.from->setDate(seams::today());
    dates.to->setDate(seams::today());
    dates.all->setChecked(true);
}

void readDateGroup(const DateGroup& dates, RecordFilter& filter)
{
    filter.period = common::periodOf(dates.from, dates.to, dates.all);
}

// The box owns the grid, so the pointer stored through grid is valid only while the box lives.
// That argument must not be null, because it is written without a check.
QGroupBox* makeRecordGrid(const QString& caption, QWidget* parent, common::ReportGrid** grid)
{
    auto* box = new QGroupBox(caption, parent);
    *grid = new common::ReportGrid(box);
    (*grid)->setObjectName(QStringLiteral("DBGridEh1"));
    (*grid)->setToolTip(QStringLiteral("双击表格可导出到EXCEL"));
    common::yellowFooter(*grid);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(*grid);
    return box;
}

// The window is the context of these connections, so they end when it is destroyed. Each
// connection copies its callback, which lets the caller pass a temporary RecordActions; its
// buttons must already be set.
void wireRecordWindow(QDialog* window, common::ReportGrid* grid, const RecordActions& a)
{
    QObject::connect(a.query, &QPushButton::clicked, window, a.runQuery);
    QObject::connect(a.exportButton, &QPushButton::clicked, window, a.exportGrid);
    QObject::connect(grid, &common::ReportGrid::rowActivated, window, a.exportGrid);
    QObject::connect(a.deleteButton, &QPushButton::clicked, window, a.deleteRow);
    QObject::connect(a.exit, &QPushButton::clicked, window, &QDialog::reject);
    // The menu item runs the same callback as the delete button, so both take the same route.
    grid->contextMenu(QStringLiteral("PopupMenu1"))->addAction(a.deleteCaption, window, a.deleteRow)->setObjectName(QStringLiteral("N1"));
}

std::optional<Reversal> deleteChosenRecord(common::ReportGrid* grid, const QString& what,
                                           const std::function<Reversal(platform::Database&, qint64)>& reverse)
{
    if (!common::RequireAdministrator(
            QStringLiteral("只有系统管理员有删除权限！请用系统管理员身份登陆后进行删除操作！")))
        return std::nullopt;
    // The row is fixed before the questions appear, but its 行号 is read only inside the
    // transaction, so the grid must not be refilled in between.
    const int row = grid->currentRow();
    if (row < 0)
        return std::nullopt;
    if (!confirmRecordDeletion(what))
        return std::nullopt;
    Reversal done;
    // The lambda fills done by reference; when the transaction reports failure, that value is
    // dropped and nullopt is returned.
    if (!common::RunInTransaction(
            [&] { done = reverse(platform::db(), grid->valueAt(row, QStringLiteral("行号")).toLongLong()); }))
        return std::nullopt;
    return done;
}

QStringList deletionTitles()
{
    return {QStringLiteral("提示"), QStringLiteral("再次核对"), QStringLiteral("第三次核对")};
}

bool confirmRecordDeletion(const QString& what)
{
    return common::ConfirmThreeTimes(
        QStringLiteral("确实删除该条%1历史记录？该操作不可恢复！").arg(what),
        QStringLiteral("为了防止错误操作，第二次进行核对：确实要删除该条%1历史记录？该操作不可恢复！").arg(what),
        QStringLiteral("为了防止错误操作，第三次进行核对：确实要删除该条%1历史记录？该操作不可恢复！").arg(what),
        deletionTitles());
}

}  // namespace retail
