/*
 * Lists the members in a grid and offers the filter and the commands on the current row. Rows do
 * not go straight from a command to the grid: showAll and applyFilter load a query into the shared
 * memberListData(), whose changed signal makes this window pass that query to its grid. Two open
 * lists therefore show the same rows, and a filter typed in one also changes the other. The
 * constructor only builds and connects; start() must follow to fill the filter columns, apply the
 * operator's rights and load the first rows.
 */
#include "members/xinhuiyuanfrm.h"

#include "common/formparts.h"
#include "common/exportgrid.h"
#include "common/mainwindow.h"
#include "common/reportgrid.h"
#include "common/rights.h"
#include "common/windowhelpers.h"
#include "members/memberlist.h"
#include "members/xiugaihuiyuanfrm.h"
#include "members/xinkafafangfrm.h"
#include "platform/helpers/seams.h"
#include "sms/membersms.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace members {

Txinhuiyuan::Txinhuiyuan(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("xinhuiyuan"));
    setWindowTitle(QStringLiteral("会员卡档案管理"));

    auto* listGroup = new QGroupBox(QStringLiteral("会员列表"), this);
    grid_ = new common::ReportGrid(listGroup);
    grid_->setObjectName(QStringLiteral("DBGridEh1"));
    grid_->setColumns({{QStringLiteral("会员卡号"), QStringLiteral("会员卡号"), 110},
                       {QStringLiteral("会员姓名"), QStringLiteral("会员姓名"), 90},
                       {QStringLiteral("身份证号"), QStringLiteral("身份证号"), 140},
                       {QStringLiteral("联系电话"), QStringLiteral("联系电话"), 110},
                       {QStringLiteral("地址"), QStringLiteral("地址"), 140},
                       {QStringLiteral("会员类型"), QStringLiteral("会员类型"), 80},
                       {QStringLiteral("折扣"), QStringLiteral("折扣"), 50},
                       {QStringLiteral("起用日期"), QStringLiteral("起用日期"), 90},
                       {QStringLiteral("卡内金额"), QStringLiteral("卡内金额"), 80},
                       {QStringLiteral("积分"), QStringLiteral("积分"), 70},
                       {QStringLiteral("介绍人"), QStringLiteral("介绍人"), 100}});
    // Footers are attached by field name. The text cells act as captions for the figure in the
    // next column, so moving 会员姓名 or 卡内金额 would separate a figure from its caption.
    grid_->setFooter(QStringLiteral("会员卡号"), common::FooterKind::Text, QStringLiteral("合计会员人数"));
    grid_->setFooter(QStringLiteral("会员姓名"), common::FooterKind::Count);
    grid_->setFooter(QStringLiteral("起用日期"), common::FooterKind::Text, QStringLiteral("总金额/积分"));
    grid_->setFooter(QStringLiteral("卡内金额"), common::FooterKind::Sum);
    grid_->setFooter(QStringLiteral("积分"), common::FooterKind::Sum);
    grid_->setToolTip(QStringLiteral("单击列头可实现排序"));
    auto* listLayout = new QVBoxLayout(listGroup);
    listLayout->addWidget(grid_);

    auto* filterGroup = new QGroupBox(QStringLiteral("快速筛选"), this);
    column_ = new QComboBox(filterGroup);
    column_->setObjectName(QStringLiteral("ComboBox3"));
    relation_ = new QLabel(QStringLiteral("="), filterGroup);
    relation_->setObjectName(QStringLiteral("Label10"));
    filter_ = new QLineEdit(filterGroup);
    filter_->setObjectName(QStringLiteral("Edit7"));
    filter_->setMinimumWidth(140);
    showAll_ = common::formButton(QStringLiteral("显示全部会员"), QStringLiteral("BitBtn7"), filterGroup);
    auto* filterLayout = new QHBoxLayout(filterGroup);
    filterLayout->addWidget(column_);
    filterLayout->addWidget(relation_);
    filterLayout->addWidget(filter_, 1);
    filterLayout->addWidget(showAll_);

    auto* commandGroup = new QGroupBox(QStringLiteral("操作导航"), this);
    edit_ = common::formButton(QStringLiteral("修改会员"), QStringLiteral("BitBtn1"), commandGroup);
    delete_ = common::formButton(QStringLiteral("删除会员"), QStringLiteral("BitBtn2"), commandGroup);
    export_ = common::formButton(QStringLiteral("导出到EXCEL"), QStringLiteral("BitBtn3"), commandGroup);
    exit_ = common::formButton(QStringLiteral("退出"), QStringLiteral("BitBtn4"), commandGroup);
    add_ = common::formButton(QStringLiteral("新增会员"), QStringLiteral("BitBtn5"), commandGroup);
    recharge_ = common::formButton(QStringLiteral("会员充值"), QStringLiteral("BitBtn6"), commandGroup);

    // The SMS commands: one menu for the button and the grid's pop-up menu.
    auto* smsMenu = new QMenu(this);
    // This action and its twin in the grid's menu are kept as members because applyRights() must
    // switch both. The other SMS actions are only needed while connecting, so they stay local.
    smsOne_ = smsMenu->addAction(QStringLiteral("单个会员发送短信"));
    QAction* smsMany = smsMenu->addAction(QStringLiteral("多个会员群发短信"));
    smsMenu->addSeparator();
    QAction* reminder = smsMenu->addAction(QStringLiteral("发送提醒充值短信"));
    sms_ = new QToolButton(commandGroup);
    sms_->setObjectName(QStringLiteral("BitBtn8"));
    sms_->setText(QStringLiteral("发送短信"));
    sms_->setPopupMode(QToolButton::InstantPopup);
    sms_->setMenu(smsMenu);
    sms_->setMinimumWidth(90);
    auto* commandLayout = new QHBoxLayout(commandGroup);
    for (QWidget* w : std::initializer_list<QWidget*>{add_, edit_, delete_, recharge_, sms_, export_, exit_}) {
        w->setMinimumWidth(qMax(w->minimumWidth(), w->sizeHint().width()));  // captions never cut
        commandLayout->addWidget(w);
    }

    // The grid's own menu is extended, so its entries are separate QAction objects from those on
    // the SMS button and need their own connections below.
    QMenu* popup = grid_->contextMenu();
    QAction* editItem = popup->addAction(QStringLiteral("修改会员"));
    QAction* deleteItem = popup->addAction(QStringLiteral("删除会员"));
    popup->addSeparator();
    smsOnePopup_ = popup->addAction(QStringLiteral("单个会员发送短信"));
    QAction* smsManyPopup = popup->addAction(QStringLiteral("多个会员群发短信"));
    popup->addSeparator();
    QAction* reminderPopup = popup->addAction(QStringLiteral("发送提醒充值短信"));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(filterGroup);
    bottom->addWidget(commandGroup, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(listGroup, 1);
    layout->addLayout(bottom);
    resize(1180, 560);

    // Only the label changes here: 会员卡号 shows "=", any other column shows "包含". Choosing a column
    // does not load anything; the next change of the filter text does.
    connect(column_, &QComboBox::currentTextChanged, this, [this](const QString& column) {
        relation_->setText(column == QStringLiteral("会员卡号") ? QStringLiteral("=") : QStringLiteral("包含"));
    });
    // Runs on each change of the text, so the list is queried again while the user types.
    connect(filter_, &QLineEdit::textChanged, this, &Txinhuiyuan::applyFilter);
    connect(showAll_, &QPushButton::clicked, this, &Txinhuiyuan::showAll);
    connect(edit_, &QPushButton::clicked, this, &Txinhuiyuan::editCurrent);
    connect(editItem, &QAction::triggered, this, &Txinhuiyuan::editCurrent);
    // Activating a row opens the same edit dialog as the button and the menu entry.
    connect(grid_, &common::ReportGrid::rowActivated, this, &Txinhuiyuan::editCurrent);
    // The lambda drops the bool result, which only matters to callers that use deleteCurrent()
    // directly.
    connect(delete_, &QPushButton::clicked, this, [this] { deleteCurrent(); });
    connect(deleteItem, &QAction::triggered, this, [this] { deleteCurrent(); });
    connect(export_, &QPushButton::clicked, this, [this] { exportList(); });
    connect(exit_, &QPushButton::clicked, this, [this] { common::closeWindowOrChild(this); });
    connect(add_, &QPushButton::clicked, this, &Txinhuiyuan::addMember);
    connect(recharge_, &QPushButton::clicked, this, &Txinhuiyuan::recharge);
    for (QAction* a : {smsOne_, smsOnePopup_})
        connect(a, &QAction::triggered, this, &Txinhuiyuan::sendSmsToOne);
    for (QAction* a : {smsMany, smsManyPopup})
        connect(a, &QAction::triggered, this, &Txinhuiyuan::sendSmsToMany);
    for (QAction* a : {reminder, reminderPopup})
        connect(a, &QAction::triggered, this, &Txinhuiyuan::sendRechargeReminder);

    // Both lists show one data set: whoever loads it, every list rereads.
    connect(&memberListData(), &MemberListData::changed, this, [this] {
        const platform::BoundQuery& q = memberListData().query();
        // An exception must not leave a slot and travel through Qt's event loop, so a failed query
        // ends as a message here.
        try {
            grid_->setQuery(q.sql, q.params);
        } catch (const std::exception& e) {
            seams::plain(QString::fromUtf8(e.what()));
        }
    });
}

Txinhuiyuan* Txinhuiyuan::openAsChild(const QString& caption)
{
    // A true result means a child with this caption exists and has been brought forward; the loop
    // then finds the object to return. If that child is not a Txinhuiyuan the result is null, so
    // callers must check it. A reused list is not started again, so its filter text stays.
    if (common::ActivateChildByCaption(caption)) {
        for (QWidget* w : common::mainWindow()->childWindows())
            if (auto* list = qobject_cast<Txinhuiyuan*>(w); list && list->windowTitle() == caption)
                return list;
        return nullptr;
    }
    common::MainWindow* main = common::mainWindow();
    // Without a main window there is nowhere to put the list, so nothing is created.
    if (!main)
        return nullptr;
    auto* list = new Txinhuiyuan;
    list->setWindowTitle(caption);
    if (QMdiSubWindow* frame = main->addChild(list, caption)) {
        // The whole work area, for as many rows and columns as the screen shows.
        if (QMdiArea* area = frame->mdiArea())
            frame->setGeometry(QRect(QPoint(0, 0), area->viewport()->size()));
        else
            frame->move(0, 0);
        frame->show();
    }
    // Runs after the caption is set and the frame is shown, and only for a new list.
    list->start();
    return list;
}

void Txinhuiyuan::start()
{
    // Clearing and refilling these boxes would fire their signals, and clearing the filter text
    // would run applyFilter() in between. With both blocked, opening the list causes one load, the
    // showAll() at the end.
    const QSignalBlocker blockColumn(column_);
    const QSignalBlocker blockFilter(filter_);
    column_->clear();
    column_->addItems(memberFilterColumns());
    column_->setCurrentIndex(0);
    // Set by hand because the handler that normally updates this label is blocked at this point.
    relation_->setText(QStringLiteral("="));
    filter_->clear();
    applyRights();
    showAll();
}

void Txinhuiyuan::applyRights()
{
    add_->setEnabled(common::currentOperatorHasRight(9));
    // One right governs both entries for a single message, so they are enabled or disabled
    // together.
    const bool smsOne = common::currentOperatorHasRight(6);
    smsOne_->setEnabled(smsOne);
    smsOnePopup_->setEnabled(smsOne);
}

void Txinhuiyuan::applyFilter() { memberListData().load(filteredMembersQuery(column_->currentText(), filter_->text())); }

// Loads the full list but leaves the text in the filter box, so the next change to that text
// filters again.
void Txinhuiyuan::showAll() { memberListData().load(allMembersQuery()); }

void Txinhuiyuan::editCurrent()
{
    const int row = grid_->currentRow();
    // A negative row means that nothing is selected, and the command quietly does nothing.
    if (row < 0)
        return;
    // The member is passed on by card number, not by row, because row positions change whenever
    // the list is loaded again.
    Txiugaihuiyuan::editMember(grid_->textAt(row, QStringLiteral("会员卡号")), this);
}

// The order matters: a missing selection ends first without any question, then the administrator
// check, then the three confirmations. Any refusal returns false before the database is touched.
bool Txinhuiyuan::deleteCurrent()
{
    const int row = grid_->currentRow();
    if (row < 0)
        return false;
    const QString question = QStringLiteral(
        "确实要删除当前会员？该操作不可恢复，注意：该会员删除后，与该会员卡号有关的历史记录都将被删除，请仔细核对！");
    if (!common::RequireAdministrator())
        return false;
    if (!common::ConfirmThreeTimes(question, QStringLiteral("再次核对:") + question,
                                   QStringLiteral("为了防止错误删除，第三次核对:") + question, QStringLiteral("删除提醒")))
        return false;
    // 行号 is not among the columns set up in the constructor, yet it is read through the grid, so a
    // query for this list must keep selecting it. It identifies the record to delete.
    const qint64 rowId = grid_->valueAt(row, QStringLiteral("行号")).toLongLong();
    if (!common::RunInTransaction([&] { deleteMember(platform::db(), rowId); }))
        return false;
    // Repeats the current query, so an active filter survives the deletion and other open lists
    // update too.
    memberListData().reload();
    // Keeps the selection in place. With ten rows, deleting row 3 selects row 3 again, now the
    // following member; deleting row 9 leaves nine rows, so 9 < 9 fails and no row is set.
    if (row < grid_->rowCount())
        grid_->setCurrentRow(row);
    common::CloseInfoBoxLater(QStringLiteral("该会员卡信息及与之相关的历史记录删除成功！"));
    return true;
}

bool Txinhuiyuan::exportList() { return common::ExportGrid(*grid_, QStringLiteral("会员档案")); }

void Txinhuiyuan::recharge() { common::InvokeMainCommand(QStringLiteral("N15")); }

void Txinhuiyuan::addMember() { Txinkafafang::showWindow(); }

void Txinhuiyuan::sendSmsToOne()
{
    const int row = grid_->currentRow();
    if (row < 0)
        return;
    // Name and telephone are taken from the grid as displayed, so both fields must stay in the
    // list's query.
    sms::SendToOneMember(grid_->textAt(row, QStringLiteral("会员姓名")), grid_->textAt(row, QStringLiteral("联系电话")));
}

void Txinhuiyuan::sendSmsToMany() { sms::SendToAllMembers(); }

void Txinhuiyuan::sendRechargeReminder() { sms::SendRechargeReminders(); }

}  // namespace members
