/*
 * Shows what the operators took in a period and prints it as a receipt strip or an A4 report.
 * runQuery starts three reads, one per grid and one for the totals; partLanded counts them in and
 * writes the period into the hidden Edit1 and Edit2 once the last has landed and none has failed.
 * Both printouts take their rows, total and period from that landed state, and hasPeriod guards
 * them by waiting for the reads first. The settlement statement depends on none of this and gets
 * just the pickers' dates.
 */
#include "reports/takings/baobiaofrm.h"

#include "common/formparts.h"
#include "common/exportgrid.h"
#include "common/mainwindow.h"
#include "common/reportgrid.h"
#include "common/session.h"
#include "common/shownrows.h"
#include "common/windowhelpers.h"
#include "common/workerread.h"
#include "reports/takings/jiezhangdanfrm.h"
#include "reports/reportforms.h"
#include "reports/takings/weifutongjifrm.h"
#include "platform/helpers/numbers.h"
#include "platform/helpers/seams.h"
#include "platform/preview/a4preview.h"
#include "platform/print/previewprogress.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace reports {

namespace {

// Read-only because the text comes from the totals read; typing here would change nothing that is
// printed.
QLineEdit* totalBox(const QString& name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    return box;
}

}  // namespace

Tbaobiao::Tbaobiao(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("baobiao"));
    setWindowTitle(QStringLiteral("操作人员收款报表"));
    // The window deletes itself on closing, so a pointer kept by an opener is dead from then on.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1100, 640);

    auto* conditions = new QGroupBox(QStringLiteral("查询条件"), this);
    DateTimePicker1 = common::datePicker(QStringLiteral("DateTimePicker1"), conditions);
    DateTimePicker2 = common::datePicker(QStringLiteral("DateTimePicker2"), conditions);
    CheckBox1 = new QCheckBox(QStringLiteral("查询全部日期"), conditions);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    auto* conditionLayout = new QGridLayout(conditions);
    conditionLayout->addWidget(new QLabel(QStringLiteral("日期从"), conditions), 0, 0);
    conditionLayout->addWidget(DateTimePicker1, 0, 1);
    conditionLayout->addWidget(new QLabel(QStringLiteral("到"), conditions), 1, 0);
    conditionLayout->addWidget(DateTimePicker2, 1, 1);
    conditionLayout->addWidget(CheckBox1, 2, 0, 1, 2);

    auto* actions = new QGroupBox(QStringLiteral("操作导航"), this);
    BitBtn4 = common::pushButton(QStringLiteral("BitBtn4"), QStringLiteral("开始查询"), actions);
    BitBtn3 = common::pushButton(QStringLiteral("BitBtn3"), QStringLiteral("打印汇总报表"), actions);
    BitBtn1 = common::pushButton(QStringLiteral("BitBtn1"), QStringLiteral("打印明细报表"), actions);
    BitBtn6 = common::pushButton(QStringLiteral("BitBtn6"), QStringLiteral("打印结账单"), actions);
    BitBtn6->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    auto* actionLayout = new QVBoxLayout(actions);
    for (QPushButton* b : {BitBtn4, BitBtn3, BitBtn1, BitBtn6})
        actionLayout->addWidget(b);

    auto* totals = new QGroupBox(QStringLiteral("现金、充值合计"), this);
    Edit3 = totalBox(QStringLiteral("Edit3"), totals);
    Edit4 = totalBox(QStringLiteral("Edit4"), totals);
    auto* totalLayout = new QGridLayout(totals);
    totalLayout->addWidget(new QLabel(QStringLiteral("合计现金收款"), totals), 0, 0, 1, 2);
    totalLayout->addWidget(Edit3, 1, 0);
    totalLayout->addWidget(new QLabel(QStringLiteral("元"), totals), 1, 1);
    totalLayout->addWidget(new QLabel(QStringLiteral("合计充值收款"), totals), 2, 0, 1, 2);
    totalLayout->addWidget(Edit4, 3, 0);
    totalLayout->addWidget(new QLabel(QStringLiteral("元"), totals), 3, 1);

    auto* unpaidBox = new QGroupBox(this);
    BitBtn5 = common::pushButton(QStringLiteral("BitBtn5"), QStringLiteral("未付款统计"), unpaidBox);
    (new QVBoxLayout(unpaidBox))->addWidget(BitBtn5);
    BitBtn2 = common::pushButton(QStringLiteral("BitBtn2"), QStringLiteral("退出"), this);

    // Edit1 and Edit2 are never shown. They carry state: empty means there is no completed query
    // to print, filled means the period texts of the rows on screen.
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->hide();
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->hide();

    auto* left = new QVBoxLayout;
    left->addWidget(conditions);
    left->addWidget(actions);
    left->addWidget(totals);
    left->addWidget(unpaidBox);
    left->addWidget(BitBtn2);
    left->addStretch(1);

    auto* sumsBox = new QGroupBox(QStringLiteral("操作员收款汇总报表"), this);
    DBGridEh1 = new common::ReportGrid(sumsBox);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setColumns({{QStringLiteral("经手人"), QStringLiteral("收款员"), 100},
                           {QStringLiteral("总金额"), QStringLiteral("金额"), 90}});
    DBGridEh1->setFooter(QStringLiteral("经手人"), common::FooterKind::Text, QStringLiteral("总金额"));
    DBGridEh1->setFooter(QStringLiteral("总金额"), common::FooterKind::Sum);
    (new QVBoxLayout(sumsBox))->addWidget(DBGridEh1);

    auto* linesBox = new QGroupBox(QStringLiteral("收款明细(鼠标右键可以导出到EXCEL)"), this);
    DBGridEh2 = new common::ReportGrid(linesBox);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    // The field 优惠 is headed 收件单号 here, so code that wants the order number from a row has to ask
    // for 优惠.
    DBGridEh2->setColumns({{QStringLiteral("经手人"), QStringLiteral("收款员"), 70},
                           {QStringLiteral("类别"), QStringLiteral("类别"), 110},
                           {QStringLiteral("日期"), QStringLiteral("日期"), 90},
                           {QStringLiteral("时间"), QStringLiteral("时间"), 90},
                           {QStringLiteral("优惠"), QStringLiteral("收件单号"), 65},
                           {QStringLiteral("卡号"), QStringLiteral("会员卡号"), 70},
                           {QStringLiteral("姓名"), QStringLiteral("顾客姓名"), 60},
                           {QStringLiteral("金额"), QStringLiteral("收款金额"), 70}});
    // Each label stands in the column just left of its figure: 合计笔数 beside the count under 类别, 总金额
    // beside the sum under 金额.
    DBGridEh2->setFooter(QStringLiteral("经手人"), common::FooterKind::Text, QStringLiteral("合计笔数"));
    DBGridEh2->setFooter(QStringLiteral("类别"), common::FooterKind::Count);
    DBGridEh2->setFooter(QStringLiteral("姓名"), common::FooterKind::Text, QStringLiteral("总金额"));
    DBGridEh2->setFooter(QStringLiteral("金额"), common::FooterKind::Sum);
    (new QVBoxLayout(linesBox))->addWidget(DBGridEh2);
    DBGridEh2->contextMenu(QStringLiteral("PopupMenu2"))
        ->addAction(QStringLiteral("导出到EXCEL"), this, [this] { exportLines(); })
        ->setObjectName(QStringLiteral("EXCEL1"));

    // Both grids share their width out over their columns.
    fitColumnsToWidth(DBGridEh1);
    fitColumnsToWidth(DBGridEh2);
    // Comes after both grids are built, as it works on the grids the window already has.
    yellowFooters(this);

    auto* grids = new QHBoxLayout;
    grids->addWidget(sumsBox, 1);
    grids->addWidget(linesBox, 3);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(grids, 1);

    totalsRead_ = new common::WorkerRead(this);
    // Connected once for the life of the window, so reads that a grid repeats for a sort arrive at
    // partLanded as well as those of a query.
    for (common::ReportGrid* grid : {DBGridEh1, DBGridEh2})
        connect(grid, &common::ReportGrid::readFinished, this, [this](bool ok) { partLanded(ok); });

    connect(BitBtn4, &QPushButton::clicked, this, [this] { runQuery(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { printSummary(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { showDetailReport(); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { openSettlement(); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { openUnpaid(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { common::closeWindowOrChild(this); });
}

// A window can be shown more than once, for example after being hidden, and prepared_ keeps later
// shows from resetting the dates and querying again. The flag is set before prepare() so that a
// show event arriving meanwhile does not start it twice.
void Tbaobiao::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!prepared_) {
        prepared_ = true;
        prepare();
    }
}

void Tbaobiao::prepare()
{
    // Both ends on today give a period of one day, since the queries include both bounds.
    DateTimePicker1->setDate(seams::today());
    DateTimePicker2->setDate(seams::today());
    CheckBox1->setChecked(false);
    Edit3->clear();
    Edit4->clear();
    // With the kept texts empty, a first totals read that fails turns the "…" back into blank
    // boxes.
    cashText_.clear();
    rechargeText_.clear();
    runQuery();
    // Only the administrator chooses the period; everyone else sees today.
    const bool administrator = common::currentOperator() == QStringLiteral("0001");
    // Disabling the pickers and the check box leaves their values in place, so later queries by
    // other operators still run for today.
    for (QWidget* w : std::initializer_list<QWidget*>{DateTimePicker1, DateTimePicker2, CheckBox1})
        w->setEnabled(administrator);
}

// Starts the query in a fixed order: forget the old period, start both grids, then set the
// counters and start the totals read. An early return leaves waiting_ at 0 and failed_ true, so a
// grid that did start is not counted when it lands, and printing stays blocked because Edit1 is
// empty.
bool Tbaobiao::runQuery()
{
    const common::Period period = common::periodOf(DateTimePicker1, DateTimePicker2, CheckBox1);
    // The window holds a period only once every statement of the query ran.
    Edit1->clear();
    Edit2->clear();
    // The previous totals read goes before the new count is set up: its handler would otherwise
    // overwrite the boxes and count as a part of this query.
    totalsRead_->drop();
    waiting_ = 0;
    failed_ = true;
    const platform::BoundQuery sums = takingsByOperatorQuery(period);
    if (!DBGridEh1->setQuery(sums.sql, sums.params))
        return false;
    const platform::BoundQuery lines = takingsLinesQuery(period);
    if (!DBGridEh2->setQuery(lines.sql, lines.params))
        return false;
    // One for each grid and one for the totals. partLanded counts this down to 0, so another read
    // in the query needs a higher number here and its own call to partLanded.
    waiting_ = 3;
    failed_ = false;
    // Kept from the moment of the query, so moving the pickers afterwards changes neither the
    // printed period nor the file name.
    period_ = period;
    periodTexts_ = periodTexts(period);
    Edit3->setText(QStringLiteral("…"));
    Edit4->setText(QStringLiteral("…"));
    // The worker fills this object and the completion handler reads it. Both lambdas share
    // ownership, so it outlives this function, and the members are touched by the handler alone,
    // never by the worker.
    auto totals = std::make_shared<TakingsTotals>();
    totalsRead_->start([period, totals](platform::Database& db) { *totals = takingsTotals(db, period); },
                       [this, totals](bool ok) {
                           // A read that failed leaves the totals as they were.
                           if (ok) {
                               total_ = totals->total;
                               cashText_ = moneyText(totals->cash);
                               rechargeText_ = moneyText(totals->recharge);
                           }
                           // Runs after a failure too, replacing the "…" with the last good texts.
                           Edit3->setText(cashText_);
                           Edit4->setText(rechargeText_);
                           partLanded(ok);
                       });
    return true;
}

// Counts one landed read. Say the three report true, false, true: waiting_ goes 3, 2, 1, 0,
// failed_ turns true at the second, and the period texts stay empty although the last read went
// well.
void Tbaobiao::partLanded(bool ok)
{
    // A grid read again by a sort after the query has landed is no part of it.
    if (waiting_ == 0)
        return;
    // Failure sticks for the rest of the query; a later success cannot clear it.
    failed_ = failed_ || !ok;
    if (--waiting_ > 0 || failed_)
        return;
    Edit1->setText(periodTexts_.first);
    Edit2->setText(periodTexts_.second);
}

// The three waits are stored first and combined afterwards. Written as one && chain, a failed
// first read would skip the other waits and leave them running when this returns.
bool Tbaobiao::waitForQuery() const
{
    const bool rows = DBGridEh1->waitForRead();
    const bool lines = DBGridEh2->waitForRead();
    const bool totals = totalsRead_->wait();
    // failed_ covers the query whose statement could not be started, where there may be no read
    // left to wait for.
    return rows && lines && totals && !failed_;
}

// The result of the wait is not used: Edit1 is the test, as partLanded fills it only for a
// complete query and runQuery empties it at the start of the next.
bool Tbaobiao::hasPeriod() const
{
    waitForQuery();
    return !Edit1->text().isEmpty();
}

// Taken from the grid rather than read again, so a printout follows the order on screen and
// matches the amounts seen there. An empty grid gives an empty list.
QList<OperatorTakings> Tbaobiao::shownOperators() const
{
    QList<OperatorTakings> list;
    for (int i = 0; i < DBGridEh1->rowCount(); ++i)
        list.append({DBGridEh1->textAt(i, QStringLiteral("经手人")),
                     platform::roundToFen(DBGridEh1->valueAt(i, QStringLiteral("总金额")).toDouble())});
    return list;
}

// Prints nothing when there is no completed query. The period comes from Edit1 and Edit2, not from
// the pickers, which may have been moved since the rows were read.
void Tbaobiao::printSummary()
{
    if (!hasPeriod())
        return;
    const admin::PrintSettings settings = admin::PrintSettings::read();
    const QPair<QString, QString> period{Edit1->text(), Edit2->text()};
    const QList<OperatorTakings> operators = shownOperators();
    admin::PrintJob job;
    job.copiesFirst = true;
    job.reportFailure = true;
    // Captures the local period and operators by reference, so the job has to be finished before
    // this function returns.
    job.build = [&](const admin::ReceiptTemplate& layout) {
        return takingsStrip(layout, admin::ReceiptRow::read().shop, period, operators);
    };
    job.margins = takingsStripMargins;
    admin::PrintReceipt(settings, job);
}

// Splits the report in two: the heading, summary and total are fixed here from what is on screen,
// while the ledger rows, which may be many, are added one at a time during the build.
void Tbaobiao::showDetailReport()
{
    if (!hasPeriod())
        return;
    // The summary is in hand; the ledger rows are read again as the grid
    // shows them, and the report built, on the preview's worker.
    std::shared_ptr<const common::ShownRows> rows;
    if (!common::ReadOrReport([&] { rows = std::make_shared<const common::ShownRows>(*DBGridEh2); }))
        return;
    // Passing no lines still creates the detail table with its columns, which the build below then
    // fills.
    platform::A4Report head = takingsA4Report({Edit1->text(), Edit2->text()}, shownOperators(), total_, {});
    platform::A4ReportBuild report;
    // Title and file name are taken from head before the lambda moves it away; after that head is
    // empty-handed.
    report.title = head.title;
    report.fileName = common::periodFileName(head.title, period_);
    // This runs on the worker after the function has returned, so it owns what it uses: a share of
    // the rows and its own head. It touches no widget.
    report.build = [rows, head = std::move(head)](platform::A4Report& built, platform::PreviewProgress& progress,
                                                  QString* error) {
        // Starting from a fresh copy of head means the detail rows begin at none and the numbering
        // at 1. The detail table is the last one, which both the reserve and addTakingsLine count
        // on.
        built = head;
        built.tables.last().rows.reserve(rows->count());
        return rows->read(
            [&built](const platform::Row& row) {
                addTakingsLine(built, {moneyText(row.number(QStringLiteral("金额"))), row.text(QStringLiteral("经手人")),
                                       row.text(QStringLiteral("类别")), row.text(QStringLiteral("日期")),
                                       row.text(QStringLiteral("时间"))});
            },
            progress, error);
    };
    platform::showA4Preview(std::move(report), this);
}

// own stays empty when a start-up dialog is found; otherwise it holds the new dialog and deletes
// it when the function ends, after exec() has returned. The state of CheckBox1 is not passed on,
// so the statement covers the two dates even while all dates are ticked.
void Tbaobiao::openSettlement()
{
    std::unique_ptr<Tjiezhangdan> own;
    Tjiezhangdan* statement = startupOrOwn(QStringLiteral("Tjiezhangdan"), own, common::mainFrame());
    statement->setPeriod(DateTimePicker1->date(), DateTimePicker2->date());
    statement->exec();
}

// Same ownership as in openSettlement: a dialog made here lives until exec() returns, a start-up
// one lives on.
void Tbaobiao::openUnpaid()
{
    std::unique_ptr<Tweifutongji> own;
    startupOrOwn(QStringLiteral("Tweifutongji"), own, common::mainFrame())->exec();
}

void Tbaobiao::exportLines() { common::ExportGrid(*DBGridEh2, QStringLiteral("收款明细")); }

}  // namespace reports
