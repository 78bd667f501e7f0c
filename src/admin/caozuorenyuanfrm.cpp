/*
 * Lists the operators in a sortable grid and shows the rights of the current one in check boxes
 * that cannot be changed here. reload() fills the grid from the database and ends in
 * showCurrentRights(), which looks the rights up by the code that currentCode() reads from the
 * grid. It runs on construction, on every show, when the MDI frame comes forward, and after an
 * edit or a deletion. Adding and editing happen in windows of their own, while deletion is done
 * here after its checks and confirmations.
 */
#include "admin/caozuorenyuanfrm.h"

#include "common/formparts.h"
#include "admin/operatorform.h"
#include "admin/operators.h"
#include "admin/xinzengcaozuorenyuanfrm.h"
#include "admin/xiugaicaozuoyuanfrm.h"
#include "common/mainwindow.h"
#include "common/session.h"
#include "common/windowhelpers.h"
#include "platform/helpers/seams.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

namespace admin {

namespace {
// Serves both as the title of the new child window and as the key for finding an open one, so the
// two uses have to stay the same.
const QString kNewOperatorCaption = QStringLiteral("新增操作人员");
}

Tcaozuorenyuan::Tcaozuorenyuan(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("caozuorenyuan"));
    setWindowTitle(QStringLiteral("操作人员及权限设置"));

    auto* listGroup = new QGroupBox(QStringLiteral("操作人员列表"), this);
    listGroup->setObjectName(QStringLiteral("GroupBox1"));
    grid_ = new QTableWidget(0, 2, listGroup);
    grid_->setObjectName(QStringLiteral("DBGridEh1"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("操作人员编号"), QStringLiteral("操作人员姓名")});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Set before sorting is switched on, because setSortingEnabled(true) sorts at once by the
    // indicator: here by code, ascending.
    grid_->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    grid_->setSortingEnabled(true);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid_->setToolTip(QStringLiteral("点击操作人员即可显示该操作人员的权限。"));
    grid_->setMinimumWidth(240);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* listLayout = new QVBoxLayout(listGroup);
    listLayout->addWidget(grid_);

    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* editItem = popup->addAction(QStringLiteral("修改操作人员"));
    QAction* deleteItem = popup->addAction(QStringLiteral("删除操作人员"));
    connect(editItem, &QAction::triggered, this, &Tcaozuorenyuan::editOperator);
    connect(deleteItem, &QAction::triggered, this, [this] { deleteCurrentOperator(); });
    // A scroll area reports the menu position in viewport coordinates, so it is mapped through the
    // viewport and not the grid, whose origin is offset by the header.
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& at) { popup->popup(grid_->viewport()->mapToGlobal(at)); });

    auto* rightsGroup = new QGroupBox(QStringLiteral("权限列表"), this);
    rightsGroup->setObjectName(QStringLiteral("GroupBox2"));
    auto* rightsGrid = new QGridLayout(rightsGroup);
    boxes_ = addRightBoxes(rightsGroup, rightsGrid, QStringLiteral("RzCheckBox"));
    for (QCheckBox* box : std::as_const(boxes_)) {
        // Shown, not changed: the boxes ignore the mouse and the keyboard.
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        box->setFocusPolicy(Qt::NoFocus);
    }

    add_ = new QPushButton(QStringLiteral("新增操作人员"), this);
    add_->setObjectName(QStringLiteral("BitBtn1"));
    edit_ = new QPushButton(QStringLiteral("修改操作人员"), this);
    edit_->setObjectName(QStringLiteral("BitBtn2"));
    delete_ = new QPushButton(QStringLiteral("删除操作人员"), this);
    delete_->setObjectName(QStringLiteral("BitBtn3"));
    exit_ = new QPushButton(QStringLiteral("退出"), this);
    exit_->setObjectName(QStringLiteral("BitBtn4"));
    // The href is a dummy target; it makes the text a link, so that a click emits linkActivated.
    forgotten_ = new QLabel(QStringLiteral("<a href=\"#\">操作人员密码忘记了怎么办？</a>"), this);
    forgotten_->setObjectName(QStringLiteral("Label1"));
    forgotten_->setCursor(Qt::PointingHandCursor);
    forgotten_->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add_, edit_, delete_, exit_}) {
        b->setMinimumWidth(100);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    buttons->addWidget(forgotten_);

    auto* top = new QHBoxLayout;
    top->addWidget(listGroup, 2);
    top->addWidget(rightsGroup, 5);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    // cellClicked also covers a click on the row that is already current, for which
    // currentCellChanged stays silent; that signal in turn covers the keyboard and
    // setCurrentCell().
    connect(grid_, &QTableWidget::cellClicked, this, [this] { showCurrentRights(); });
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { showCurrentRights(); });
    connect(grid_, &QTableWidget::currentCellChanged, this, [this] { showCurrentRights(); });
    connect(add_, &QPushButton::clicked, this, &Tcaozuorenyuan::addOperator);
    connect(edit_, &QPushButton::clicked, this, &Tcaozuorenyuan::editOperator);
    connect(delete_, &QPushButton::clicked, this, [this] { deleteCurrentOperator(); });
    connect(exit_, &QPushButton::clicked, this, [this] { common::closeWindowOrChild(this); });
    connect(forgotten_, &QLabel::linkActivated, this, &Tcaozuorenyuan::explainForgottenPassword);

    // Comes last because it needs both the grid and the rights boxes.
    reload();
}

void Tcaozuorenyuan::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    reload();
    // Reload whenever the child window comes forward again, e.g. after an
    // operator was added in the new-operator window.
    if (!watchingFrame_) {
        // The frame is looked up on show because the parent becomes a QMdiSubWindow only once the
        // widget is placed in one. As a window of its own the cast gives null and the flag stays
        // false, so the next show tries again.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            // Keeps the connection single; without the flag every show would add another and one
            // activation would reload several times.
            watchingFrame_ = true;
            connect(frame, &QMdiSubWindow::aboutToActivate, this, &Tcaozuorenyuan::reload);
        }
    }
}

void Tcaozuorenyuan::reload()
{
    platform::Rows rows;
    // On a failed read the grid keeps its old rows and selection.
    if (!common::ReadOrReport([&] { rows = listedOperators(); }))
        return;
    // With sorting on, setItem() could move a row as soon as its sort column is filled, and the
    // next cell would land in another operator's row.
    grid_->setSortingEnabled(false);
    grid_->clearContents();
    grid_->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        const QString fields[2] = {rows[r].text(QStringLiteral("操作员")), rows[r].text(QStringLiteral("姓名"))};
        for (int c = 0; c < 2; ++c) {
            auto* item = new QTableWidgetItem(fields[c]);
            item->setTextAlignment(Qt::AlignCenter);
            grid_->setItem(r, c, item);
        }
    }
    // Sorts at once by the column and order last chosen in the header, so row 0 below is the first
    // in that order and not always the lowest code.
    grid_->setSortingEnabled(true);
    if (grid_->rowCount() > 0)
        grid_->setCurrentCell(0, 0);
    // Called directly because setCurrentCell() signals nothing when the current cell stays the
    // same, and is skipped for an empty list, where the boxes must still be updated.
    showCurrentRights();
}

QString Tcaozuorenyuan::currentCode() const
{
    // currentRow() is -1 when nothing is current. The code is taken from the cell and not from a
    // kept row list, since sorting changes which operator sits in a row.
    const int row = grid_->currentRow();
    if (row < 0 || row >= grid_->rowCount() || !grid_->item(row, 0))
        return {};
    return grid_->item(row, 0)->text().trimmed();
}

void Tcaozuorenyuan::showCurrentRights()
{
    const QString code = currentCode();
    // An empty code gives an empty set of rights without a lookup.
    showRightColumns(boxes_, code.isEmpty() ? QSet<int>() : storedRightColumns(code));
}

void Tcaozuorenyuan::addOperator()
{
    common::MainWindow* main = common::mainWindow();
    // Without a main window there is no MDI area, so the form opens on its own and deletes itself
    // when closed.
    if (!main) {
        auto* window = new Txinzengcaozuorenyuan;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        return;
    }
    // An open new-operator window is brought forward instead of opening a second one.
    if (main->ActivateChildByCaption(kNewOperatorCaption))
        return;
    QMdiSubWindow* frame = main->addChild(new Txinzengcaozuorenyuan, kNewOperatorCaption);
    frame->move(300, 100);
}

void Tcaozuorenyuan::editOperator()
{
    if (grid_->rowCount() == 0)
        return;
    const QString code = currentCode();
    if (code == kAdministratorCode) {
        seams::error(QStringLiteral("对不起！系统管理员的信息不能修改！如要修改密码，请点击“密码修改”！"));
        return;
    }
    // The edit window is made once at start; a stand-in serves when it is not there.
    std::unique_ptr<Txiugaicaozuoyuan> standIn;
    // A window found here is shared and not owned by this method, so it is used through a plain
    // pointer and never deleted here.
    auto* window = common::startupWindowAs<Txiugaicaozuoyuan>(QStringLiteral("Txiugaicaozuoyuan"));
    if (!window) {
        // The unique_ptr is declared outside this block so that the window outlives exec(); it is
        // destroyed when the method returns, before its parent could delete it.
        standIn = std::make_unique<Txiugaicaozuoyuan>(this);
        window = standIn.get();
    }
    // Must be set before exec(), which blocks until the window closes.
    window->OperatorCode = code;
    window->exec();
    // Runs however the edit window was closed, and moves the selection back to the first row.
    reload();
}

bool Tcaozuorenyuan::deleteCurrentOperator()
{
    if (grid_->rowCount() == 0)
        return false;
    // The role is checked before the selected row and before any question, so a normal operator
    // gets this message whichever row is current.
    if (!common::isAdministrator()) {
        seams::error(QStringLiteral("只有系统管理员有删除其他操作人员的权限！请用系统管理员重新登录进行删除其他操作人员！"));
        return false;
    }
    const QString code = currentCode();
    if (code == kAdministratorCode) {
        seams::error(QStringLiteral("对不起！系统管理员不能删除！"));
        return false;
    }
    const QString text = QStringLiteral("确实删除该操作人员？该操作不可恢复！请谨慎删除！");
    if (!common::ConfirmThreeTimes(text, QStringLiteral("再次核对：") + text, QStringLiteral("第三次核对：") + text,
                                QStringLiteral("删除操作人员")))
        return false;
    // Declared outside the try block because three outcomes follow: an exception shows its text,
    // false means that no such operator was left, and true is a success.
    bool deleted = false;
    try {
        deleted = deleteOperator(code);
    } catch (const std::exception& e) {
        seams::plain(QString::fromUtf8(e.what()));
        return false;
    }
    if (!deleted) {
        // Deleted meanwhile (another counter): say so instead of a success.
        reload();
        // Shown after the reload, so the list behind the message is already up to date.
        seams::error(QStringLiteral("该操作人员已不存在，没有删除任何记录！列表已刷新。"));
        return false;
    }
    seams::info(QStringLiteral("删除操作人员成功！"));
    reload();
    return true;
}

// Changes nothing itself. The way it names for normal operators is editOperator(), which turns the
// administrator's code away.
void Tcaozuorenyuan::explainForgottenPassword()
{
    seams::info(QStringLiteral("如果系统管理员密码忘记，请联系软件开发公司找回密码。如果普通操作人员密码忘记，请用系统管理员登录，"
                               "修改忘记密码的操作人员，直接在修改的时候填写要修改的新密码保存修改即可。"));
}

}  // namespace admin
