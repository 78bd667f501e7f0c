/*
 * Lists the customers whose intake total over a range of days exceeds a typed amount.
 * openActiveCustomers checks for the administrator before it runs the window, and each opening
 * goes through showEvent to reset, which restores the inputs but leaves the grid alone. Pressing
 * 统计 runs count, which turns the typed text into a threshold, has activeCustomersQuery build the
 * statement and hands it to the grid. The export takes what the grid holds.
 */
#include "reports/customers/huoyuetongjifrm.h"

#include "common/exportgrid.h"
#include "common/formparts.h"
#include "common/keyfilters.h"
#include "common/mainwindow.h"
#include "common/reportgrid.h"
#include "common/windowhelpers.h"
#include "platform/database/database.h"
#include "platform/helpers/seams.h"
#include "reports/customers/activecustomers.h"
#include "reports/customers/customerformparts.h"
#include "reports/reportforms.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace reports {

Thuoyuetongji::Thuoyuetongji(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("huoyuetongji"));
    setWindowTitle(QStringLiteral("活跃客户统计"));
    sizeReportDialog(this, QSize(640, 560));

    auto* dates = new QGroupBox(QStringLiteral("收件日期"), this);
    DateTimePicker1 = common::datePicker(QStringLiteral("DateTimePicker1"), dates, common::DateShown::TwoDigit);
    DateTimePicker2 = common::datePicker(QStringLiteral("DateTimePicker2"), dates, common::DateShown::TwoDigit);
    auto* dateRow = new QHBoxLayout(dates);
    dateRow->addWidget(new QLabel(QStringLiteral("从"), dates));
    dateRow->addWidget(DateTimePicker1);
    dateRow->addWidget(new QLabel(QStringLiteral("到"), dates));
    dateRow->addWidget(DateTimePicker2);

    auto* amount = new QGroupBox(QStringLiteral("消费总金额"), this);
    Edit1 = new QLineEdit(amount);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFixedWidth(90);
    auto* amountRow = new QHBoxLayout(amount);
    amountRow->addWidget(new QLabel(QStringLiteral("大于"), amount));
    amountRow->addWidget(Edit1);
    amountRow->addWidget(new QLabel(QStringLiteral("元"), amount));

    BitBtn1 = common::pushButton(QStringLiteral("BitBtn1"), QStringLiteral("统计"), this);
    BitBtn3 = common::pushButton(QStringLiteral("BitBtn3"), QStringLiteral("导出到EXCEL"), this);
    BitBtn2 = common::pushButton(QStringLiteral("BitBtn2"), QStringLiteral("退出"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {BitBtn1, BitBtn3, BitBtn2})
        buttons->addWidget(b);
    buttons->addStretch(1);

    auto* list = new QGroupBox(QStringLiteral("活跃客户列表"), this);
    DBGridEh1 = new common::ReportGrid(list);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // Every column centred.
    const auto centred = [](const char* field, int width) {
        return common::gridColumn(field, field, width, true, Qt::AlignCenter);
    };
    // These fields are the result columns of activeCustomersQuery, 消费总金额 being its alias for the
    // rounded sum. Renaming one there means renaming it here and in the footers below.
    DBGridEh1->setColumns({centred("会员卡号", 90), centred("顾客姓名", 80), centred("联系电话", 120), centred("消费总金额", 90)});
    DBGridEh1->setFooter(QStringLiteral("会员卡号"), common::FooterKind::Text, QStringLiteral("合计人数"));
    DBGridEh1->setFooter(QStringLiteral("顾客姓名"), common::FooterKind::Count);
    DBGridEh1->setFooter(QStringLiteral("联系电话"), common::FooterKind::Text, QStringLiteral("合计金额"));
    DBGridEh1->setFooter(QStringLiteral("消费总金额"), common::FooterKind::Sum);
    dressCustomerGrid(DBGridEh1);
    // The result is read once, on a worker, and held: it stays listed as it was counted.
    DBGridEh1->setHoldRows(true);
    (new QVBoxLayout(list))->addWidget(DBGridEh1);

    auto* filters = new QHBoxLayout;
    filters->addWidget(dates);
    filters->addWidget(amount);
    filters->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addLayout(buttons);
    layout->addWidget(list, 1);

    // The filter acts on keys only as a convenience; count parses the text itself and does not
    // rely on it.
    common::NumericKeyFilter(Edit1);
    // Enter walks through the fields and stops on 统计 without pressing it.
    common::EnterMovesFocus(DateTimePicker1, DateTimePicker2);
    common::EnterMovesFocus(DateTimePicker2, Edit1);
    common::EnterMovesFocus(Edit1, BitBtn1);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { count(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { exportGrid(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void Thuoyuetongji::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored. Resetting then would wipe the dates and amount the operator is working with.
    if (event->spontaneous())
        return;
    reset();
}

// Leaves the grid untouched, so after reopening the rows may belong to other dates than the ones
// shown until the next count. Focus goes to the first date because the Enter chain starts there.
void Thuoyuetongji::reset()
{
    DateTimePicker1->setDate(seams::today());
    DateTimePicker2->setDate(seams::today());
    Edit1->clear();
    DateTimePicker1->setFocus();
}

// Writes the normalised text back so the operator sees the figure used: an empty box becomes "0"
// and lists every total above zero. The comparison is strict and made after rounding to fen, so
// with 100 typed a total of 100.004 rounds to 100.00 and stays out, while 100.01 is listed.
bool Thuoyuetongji::count()
{
    Edit1->setText(Edit1->text().trimmed());
    if (Edit1->text().isEmpty())
        Edit1->setText(QStringLiteral("0"));
    const std::optional<double> threshold = activeThreshold(Edit1->text());
    if (!threshold) {
        // The statistics failed: no list stands for the figures typed.
        DBGridEh1->setRows({});
        seams::error(QStringLiteral("请填写正确的金额！"));
        Edit1->setFocus();
        return false;
    }
    // A count still under way is interrupted by the next.
    const platform::BoundQuery q = activeCustomersQuery(DateTimePicker1->date(), DateTimePicker2->date(), *threshold);
    // The values are bound in the order of the question marks: first day, last day, threshold.
    // Both days count, and a first day later than the last matches no row.
    return DBGridEh1->setQuery(q.sql, q.params);
}

bool Thuoyuetongji::exportGrid() { return common::ExportGrid(*DBGridEh1, QStringLiteral("活跃客户统计")); }

// The check comes first, so a refused operator never reaches the window or the last result it may
// still hold.
void openActiveCustomers(QWidget* parent)
{
    if (!common::RequireAdministrator(kActiveCustomersAdminOnly))
        return;
    common::execStartupWindow<Thuoyuetongji>(QStringLiteral("Thuoyuetongji"), parent);
}

}  // namespace reports
