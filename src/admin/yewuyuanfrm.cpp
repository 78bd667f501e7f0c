/*
 * Shows the salespeople in a one-column grid and offers a second dialog for adding names. The grid
 * is filled from the database, and each item carries the row id of its record, so a deletion finds
 * the right record however the grid is sorted. The add dialog holds a pointer to the list and
 * rereads it after each addition. Both dialogs change the table first and refresh the grid
 * afterwards, so the grid follows what was stored.
 */
#include "admin/yewuyuanfrm.h"

#include "common/formparts.h"
#include "admin/salespeople.h"
#include "common/keyfilters.h"
#include "common/windowhelpers.h"
#include "platform/helpers/seams.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace admin {

Tyewuyuan::Tyewuyuan(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("yewuyuan"));
    setWindowTitle(QStringLiteral("业务员档案管理"));

    auto* group = new QGroupBox(QStringLiteral("业务员列表"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    grid_ = new QTableWidget(0, 1, group);
    grid_->setObjectName(QStringLiteral("DBGridEh1"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("业务员")});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One row at a time, because the deletion works on the current row alone.
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Table order until the operator clicks a column title.
    grid_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    grid_->setSortingEnabled(true);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid_->setToolTip(QStringLiteral("单击列头可实现排序"));
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* inner = new QVBoxLayout(group);
    inner->addWidget(grid_);

    auto* popup = new QMenu(this);
    QAction* deleteItem = popup->addAction(QStringLiteral("删除业务员"));
    connect(deleteItem, &QAction::triggered, this, [this] { deleteSelected(); });
    // The menu is opened through the viewport, since the position in the signal is relative to it
    // and not to the whole grid.
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& at) { popup->popup(grid_->viewport()->mapToGlobal(at)); });

    add_ = common::formButton(QStringLiteral("新增"), QStringLiteral("BitBtn1"), this);
    delete_ = common::formButton(QStringLiteral("删除"), QStringLiteral("BitBtn2"), this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addLayout(common::centredButtonRow({add_, delete_}));
    resize(320, 400);

    connect(add_, &QPushButton::clicked, this, &Tyewuyuan::addSalesperson);
    connect(delete_, &QPushButton::clicked, this, [this] { deleteSelected(); });
    reload();
}

void Tyewuyuan::reload()
{
    const platform::Rows rows = salespeople();
    // With sorting on, a row could move as soon as its item is set, and the index r would no
    // longer point at the next free row.
    grid_->setSortingEnabled(false);
    grid_->clearContents();
    grid_->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        auto* item = new QTableWidgetItem(rows[r].text(QStringLiteral("业务员")));
        // The item keeps its row id when sorted: records 3 and 7 may swap places on screen, yet
        // each still deletes its own record.
        item->setData(Qt::UserRole, rows[r].integer(QStringLiteral("行号")));
        grid_->setItem(r, 0, item);
    }
    // Switching sorting back on also sorts the new rows at once by the column title last clicked,
    // if there is one.
    grid_->setSortingEnabled(true);
    if (grid_->rowCount() > 0)
        grid_->setCurrentCell(0, 0);
}

void Tyewuyuan::addSalesperson()
{
    // exec() blocks until the window closes, so the local object outlives its use; passing this as
    // the list lets each save show up behind it.
    Txinyewu window(this, this);
    window.exec();
}

bool Tyewuyuan::deleteSelected()
{
    const int row = grid_->currentRow();
    // Covers an empty list and a grid without a current row, where item() would give a null
    // pointer.
    if (grid_->rowCount() == 0 || row < 0 || !grid_->item(row, 0))
        return false;
    if (!seams::okCancel(QStringLiteral("确实删除该业务员？该操作不可恢复！"), QStringLiteral("删除询问")))
        return false;
    bool deleted = false;
    try {
        // The row id is read after the question and before reload(), which discards the items.
        deleted = deleteSalesperson(grid_->item(row, 0)->data(Qt::UserRole).toLongLong());
    } catch (const std::exception& e) {
        seams::plain(QString::fromUtf8(e.what()));
        return false;
    }
    // Done even when no record went, so a name already removed elsewhere disappears from the grid.
    reload();
    if (!deleted) {
        seams::error(QStringLiteral("该业务员已不存在，没有删除任何记录！列表已刷新。"));
        return false;
    }
    // reload() has selected the first row; this moves on to the name that took the deleted place.
    // Deleting row 2 of 5 leaves 4, so row 2 is selected; deleting row 4, the last, leaves the
    // selection on the first.
    if (row < grid_->rowCount())
        grid_->setCurrentCell(row, 0);
    common::CloseInfoBoxLater(QStringLiteral("删除成功！"));
    return true;
}

Txinyewu::Txinyewu(Tyewuyuan* list, QWidget* parent) : QDialog(parent), list_(list)
{
    setObjectName(QStringLiteral("xinyewu"));
    setWindowTitle(QStringLiteral("新增业务员"));
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("Edit1"));
    name_->setMinimumWidth(200);
    save_ = common::formButton(QStringLiteral("保存"), QStringLiteral("BitBtn1"), this);
    exit_ = common::formButton(QStringLiteral("退出"), QStringLiteral("BitBtn2"), this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("业务员"), this));
    row->addWidget(name_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(common::centredButtonRow({save_, exit_}));

    common::EnterClicks(name_, save_);
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    connect(exit_, &QPushButton::clicked, this, &QDialog::reject);
}

void Txinyewu::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A show event from the window system, such as a restore, keeps the half-typed name.
    if (!event->spontaneous()) {
        name_->clear();
        name_->setFocus();
    }
}

bool Txinyewu::save()
{
    const QString name = name_->text().trimmed();
    // Shows the name as it will be stored; input of spaces alone becomes an empty box and fails
    // the check below.
    name_->setText(name);
    const SalespersonCheck check = checkNewSalesperson(name);
    if (check != SalespersonCheck::Ok) {
        seams::error(salespersonCheckText(check));
        // A duplicate is cleared for a different name; an empty name needs no clearing.
        if (check == SalespersonCheck::DuplicateName)
            name_->clear();
        name_->setFocus();
        return false;
    }
    // insertSalesperson repeats the check inside the transaction, so a name added since the first
    // check is still refused.
    if (!common::RunInTransaction([&] { insertSalesperson(name); }))
        return false;
    // The list is optional; without one the name is stored and no grid is refreshed.
    if (list_)
        list_->reload();
    common::CloseInfoBoxLater(QStringLiteral("新增业务员成功！"));
    name_->clear();
    name_->setFocus();
    return true;
}

}  // namespace admin
