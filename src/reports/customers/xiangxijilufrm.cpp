/*
 * Lists the points ledger by days and by text found in one column, exports it, and lets an
 * administrator delete a row. Each real showing runs reset, which ends in runQuery; that reads the
 * controls through filter, has pointsHistoryQuery build the statement and passes it to the grid.
 * deleteSelected works on the row under the cursor: after its checks it hands the row's 行号 to
 * DeletePointsRow, which changes ledger and points together, and then refreshes the grid.
 */
#include "reports/customers/xiangxijilufrm.h"

#include "common/exportgrid.h"
#include "common/formparts.h"
#include "common/reportgrid.h"
#include "common/windowhelpers.h"
#include "platform/database/database.h"
#include "platform/helpers/seams.h"
#include "reports/customers/customerformparts.h"
#include "reports/reportforms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace reports {

Txiangxijilu::Txiangxijilu(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("xiangxijilu"));
    setWindowTitle(QStringLiteral("会员积分增减历史记录"));
    sizeReportDialog(this, QSize(980, 620));

    auto* dates = new QGroupBox(QStringLiteral("日期条件"), this);
    DateTimePicker1 = common::datePicker(QStringLiteral("DateTimePicker1"), dates, common::DateShown::TwoDigit);
    DateTimePicker2 = common::datePicker(QStringLiteral("DateTimePicker2"), dates, common::DateShown::TwoDigit);
    CheckBox1 = new QCheckBox(QStringLiteral("查询全部日期"), dates);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    auto* dateLayout = new QGridLayout(dates);
    dateLayout->addWidget(new QLabel(QStringLiteral("从"), dates), 0, 0);
    dateLayout->addWidget(DateTimePicker1, 0, 1);
    dateLayout->addWidget(new QLabel(QStringLiteral("到"), dates), 0, 2);
    dateLayout->addWidget(DateTimePicker2, 0, 3);
    dateLayout->addWidget(CheckBox1, 1, 1, 1, 3);

    auto* others = new QGroupBox(QStringLiteral("其他条件"), this);
    // The box accepts typed text, so it can hold something other than an offered column; filter
    // tests for that before a query is built.
    ComboBox1 = common::editableCombo(QStringLiteral("ComboBox1"), others, 100);
    auto* contains = new QLabel(QStringLiteral("包含"), others);
    contains->setStyleSheet(QStringLiteral("color: red;"));
    Edit1 = new QLineEdit(others);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(160);
    CheckBox2 = new QCheckBox(QStringLiteral("查询全部其他条件"), others);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    auto* otherLayout = new QGridLayout(others);
    otherLayout->addWidget(ComboBox1, 0, 0);
    otherLayout->addWidget(contains, 0, 1);
    otherLayout->addWidget(Edit1, 0, 2);
    otherLayout->addWidget(CheckBox2, 1, 0, 1, 3);

    BitBtn2 = common::pushButton(QStringLiteral("BitBtn2"), QStringLiteral("开始查询"), this);
    BitBtn1 = common::pushButton(QStringLiteral("BitBtn1"), QStringLiteral("删除记录"), this);
    BitBtn6 = common::pushButton(QStringLiteral("BitBtn6"), QStringLiteral("EXCEL"), this);
    BitBtn3 = common::pushButton(QStringLiteral("BitBtn3"), QStringLiteral("退出"), this);
    auto* buttons = new QGridLayout;
    buttons->addWidget(BitBtn2, 0, 0);
    buttons->addWidget(BitBtn1, 0, 1);
    buttons->addWidget(BitBtn6, 1, 0);
    buttons->addWidget(BitBtn3, 1, 1);

    auto* filters = new QHBoxLayout;
    filters->addWidget(dates);
    filters->addWidget(others);
    filters->addLayout(buttons);
    filters->addStretch(1);

    DBGridEh1 = new common::ReportGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // The query also returns 行号, which gets no column here, so the operator does not see it, yet
    // deleteSelected reads it by that name.
    DBGridEh1->setColumns({common::gridColumn("会员卡号", "会员卡号", 110),
                           common::gridColumn("会员姓名", "会员姓名", 80),
                           common::gridColumn("增减积分", "增减积分", 65),
                           common::gridColumn("增减原因", "增减原因", 100),
                           common::gridColumn("备注", "备注", 220),
                           common::gridColumn("日期", "日期", 90),
                           common::gridColumn("时间", "时间", 90),
                           common::gridColumn("经手人", "经手人", 90)});
    // One label serves both figures to its right, the count of rows and the sum of their points.
    // Rows of 50 and -20 show 2 and 30.
    DBGridEh1->setFooter(QStringLiteral("会员卡号"), common::FooterKind::Text, QStringLiteral("合计次数/积分"));
    DBGridEh1->setFooter(QStringLiteral("会员姓名"), common::FooterKind::Count);
    DBGridEh1->setFooter(QStringLiteral("增减积分"), common::FooterKind::Sum);
    dressCustomerGrid(DBGridEh1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(DBGridEh1, 1);

    connect(BitBtn2, &QPushButton::clicked, this, [this] { runQuery(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { deleteSelected(); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { exportGrid(); });
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    // The menu item calls the same method as the button, so both go through the same checks and
    // confirmations.
    DBGridEh1->contextMenu(QStringLiteral("PopupMenu1"))
        ->addAction(QStringLiteral("删除记录"), this, [this] { deleteSelected(); })
        ->setObjectName(QStringLiteral("N1"));
}

void Txiangxijilu::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Coming back from the task bar is no new showing.
    if (event->spontaneous())
        return;
    // Runs at each real opening, so a window the operator moved comes back to the centre next
    // time.
    common::centreOnDesktop(this);
    reset();
}

// Both boxes are ticked before runQuery because filter reads them. That is why the whole ledger is
// listed although the two date fields say today. Refilling the column box also discards whatever
// was typed into it.
void Txiangxijilu::reset()
{
    ComboBox1->clear();
    ComboBox1->addItems(pointsSearchColumns());
    ComboBox1->setCurrentIndex(0);
    Edit1->clear();
    DateTimePicker1->setDate(seams::today());
    DateTimePicker2->setDate(seams::today());
    CheckBox1->setChecked(true);
    CheckBox2->setChecked(true);
    runQuery();
}

// While CheckBox2 is ticked the column and text are ignored, so a stray entry in the column box
// does no harm. Once it is unticked, an unknown column yields nullopt, which callers must test
// before using the result. The period is taken from the date controls in either case.
std::optional<PointsFilter> Txiangxijilu::filter() const
{
    PointsFilter f;
    if (!CheckBox2->isChecked()) {
        if (!pointsSearchColumns().contains(ComboBox1->currentText()))
            return std::nullopt;
        f.column = ComboBox1->currentText();
        f.text = Edit1->text();
    }
    f.period = common::periodOf(DateTimePicker1, DateTimePicker2, CheckBox1);
    return f;
}

// True means that the filter was accepted and the query handed to the grid. An unknown column
// stops before that point, so the rows listed earlier stay.
bool Txiangxijilu::runQuery()
{
    const std::optional<PointsFilter> f = filter();
    if (!f) {
        seams::error(QStringLiteral("请在列表中选择要查询的项目！"));
        ComboBox1->setFocus();
        return false;
    }
    const platform::BoundQuery q = pointsHistoryQuery(*f);
    DBGridEh1->setQuery(q.sql, q.params);
    return true;
}

// The order of the checks matters: a protected reason is refused before rights are asked for, so
// an administrator is not led through three confirmations for a row that cannot go. With no row
// under the cursor it returns false without a message.
bool Txiangxijilu::deleteSelected()
{
    const int row = DBGridEh1->currentRow();
    if (row < 0)
        return false;
    // The rows an intake, a sale, a return or a cancellation wrote stay, for everyone.
    const QString refusal = pointsDeletionRefusal(DBGridEh1->textAt(row, QStringLiteral("增减原因")));
    if (!refusal.isEmpty()) {
        seams::error(refusal);
        return false;
    }
    if (!common::RequireAdministrator(QStringLiteral("只有系统管理员有删除历史记录的权限！")))
        return false;
    if (!common::ConfirmThreeTimes(QStringLiteral("确实删除该历史记录？该操作不可恢复！请谨慎操作！"),
                                   QStringLiteral("再次核对：确实删除该历史记录？该操作不可恢复！请谨慎操作！"),
                                   QStringLiteral("第三次核对：确实删除该历史记录？该操作不可恢复！请谨慎操作！")))
        return false;
    // The row is identified by its rowid and not by its place in the list, which sorting or a
    // refresh can change. DeletePointsRow repeats the test of the reason on the stored row, since
    // the listed text may be out of date.
    const qint64 rowid = DBGridEh1->valueAt(row, QStringLiteral("行号")).toLongLong();
    PointsRowDeletion done;
    // The lambda fills done by reference; its flags mean something only when this call succeeds,
    // so a failure leaves at once.
    if (!common::RunInTransaction([&] { done = DeletePointsRow(platform::db(), rowid); }))
        return false;
    // Refreshing before looking at done.deleted also clears a row that had already gone when the
    // deletion ran, so the list is current when either message appears.
    DBGridEh1->refresh();
    if (!done.deleted) {
        seams::error(QStringLiteral("该记录已不存在，请重新查询！"));
        return false;
    }
    seams::info(QStringLiteral("删除成功！如果是错误录入，请重新录入！"));
    return true;
}

bool Txiangxijilu::exportGrid() { return common::ExportGrid(*DBGridEh1, QStringLiteral("会员积分增减历史记录"), false); }

}  // namespace reports
