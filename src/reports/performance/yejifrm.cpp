/*
 * Builds the summary dialog: filter controls on top and four grids below, one per kind. The
 * constructor ends with reset, which sets the controls and calls runSummary, so the totals are
 * already being read when the window appears. runSummary takes one filter from the controls, hands
 * a copy to each grid's reader and keeps it in lastFilter_. openDetail runs the summary again and
 * passes that same filter to the detail list, so both answer the same question.
 */
#include "reports/performance/yejifrm.h"

#include "common/exportgrid.h"
#include "common/formparts.h"
#include "common/reportgrid.h"
#include "common/windowhelpers.h"
#include "platform/helpers/seams.h"
#include "reports/performance/chongzhimingxifrm.h"
#include "reports/performance/jiuchongzhimingxifrm.h"
#include "reports/performance/shangpinmingxifrm.h"
#include "reports/performance/shouhuomingxifrm.h"
#include "reports/reportforms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace reports {

namespace {

// The kinds runSummary and the export connections loop over; a kind left out here would get
// neither totals nor an export.
constexpr PerformanceKind kKinds[] = {PerformanceKind::Intake, PerformanceKind::NewCards, PerformanceKind::OldCards,
                                      PerformanceKind::Goods};

/// One summary grid in its titled group: 业务员 and 金额 with the footer.
QGroupBox* summaryGrid(const QString& caption, const QString& objectName, QWidget* parent, common::ReportGrid** grid)
{
    auto* box = new QGroupBox(caption, parent);
    auto* g = new common::ReportGrid(box);
    g->setObjectName(objectName);
    g->setToolTip(QStringLiteral("双击表格即可把数据导出到EXCEL"));
    // The recharge totals also carry 新卡, but only these two fields are shown. 总金额 must match the
    // alias in summaryQuery.
    g->setColumns({{QStringLiteral("业务员"), QStringLiteral("业务员"), 100}, {QStringLiteral("总金额"), QStringLiteral("金额"), 75}});
    g->setFooter(QStringLiteral("业务员"), common::FooterKind::Text, QStringLiteral("合计"));
    g->setFooter(QStringLiteral("总金额"), common::FooterKind::Sum);
    // Both columns share the width 100 to 75, so a grid with 350 pixels of room gives them 200 and
    // 150.
    fitColumnsToWidth(g);
    common::yellowFooter(g);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(g);
    *grid = g;
    return box;
}

QString exportName(PerformanceKind kind)
{
    switch (kind) {
    case PerformanceKind::Intake: return QStringLiteral("业务员收件业绩汇总");
    case PerformanceKind::NewCards: return QStringLiteral("业务员办理新卡业绩汇总");
    case PerformanceKind::OldCards: return QStringLiteral("业务员旧卡充值业绩汇总");
    case PerformanceKind::Goods: break;
    }
    return QStringLiteral("业务员商品销售业绩汇总");
}

}  // namespace

Tyiji::Tyiji(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("yiji"));
    setWindowTitle(QStringLiteral("业务员业绩汇总报表"));
    sizeReportDialog(this, QSize(960, 600));

    auto* dates = new QGroupBox(QStringLiteral("日期条件"), this);
    DateTimePicker1 = common::datePicker(QStringLiteral("DateTimePicker1"), dates);
    DateTimePicker2 = common::datePicker(QStringLiteral("DateTimePicker2"), dates);
    CheckBox1 = new QCheckBox(QStringLiteral("查询全部日期"), dates);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    auto* dateLayout = new QHBoxLayout(dates);
    dateLayout->addWidget(new QLabel(QStringLiteral("日期从"), dates));
    dateLayout->addWidget(DateTimePicker1);
    dateLayout->addWidget(new QLabel(QStringLiteral("到"), dates));
    dateLayout->addWidget(DateTimePicker2);
    dateLayout->addWidget(CheckBox1);

    auto* people = new QGroupBox(QStringLiteral("业务员条件"), this);
    ComboBox1 = common::editableCombo(QStringLiteral("ComboBox1"), people, 120);
    CheckBox2 = new QCheckBox(QStringLiteral("查询全部业务员"), people);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    auto* peopleLayout = new QHBoxLayout(people);
    peopleLayout->addWidget(ComboBox1);
    peopleLayout->addWidget(CheckBox2);

    BitBtn1 = common::pushButton(QStringLiteral("BitBtn1"), QStringLiteral("汇总查询"), this);
    RzMenuButton1 = common::pushButton(QStringLiteral("RzMenuButton1"), QStringLiteral("查询明细"), this);
    BitBtn2 = common::pushButton(QStringLiteral("BitBtn2"), QStringLiteral("退出"), this);
    // setMenu does not take ownership, so the button is made the menu's parent to have it freed.
    PopupMenu1 = new QMenu(RzMenuButton1);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // The entries appear in the order of the calls below, and each action remembers its kind for
    // openDetail.
    auto entry = [this](const char* name, const char* caption, PerformanceKind kind) {
        QAction* a = PopupMenu1->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromUtf8(name));
        // kind is captured by value because the parameter is gone by the time the entry is
        // clicked.
        connect(a, &QAction::triggered, this, [this, kind] { openDetail(kind); });
        return a;
    };
    N1 = entry("N1", "查询收件情况明细", PerformanceKind::Intake);
    N2 = entry("N2", "查询新办理会员充值明细", PerformanceKind::NewCards);
    N4 = entry("N4", "查询旧卡充值明细", PerformanceKind::OldCards);
    N3 = entry("N3", "查询商品销售明细", PerformanceKind::Goods);
    RzMenuButton1->setMenu(PopupMenu1);

    auto* top = new QHBoxLayout;
    top->addWidget(dates);
    top->addWidget(people);
    top->addWidget(BitBtn1);
    top->addWidget(RzMenuButton1);
    top->addWidget(BitBtn2);
    top->addStretch(1);

    // The grids stand in the order of the kinds, which puts DBGridEh4 before DBGridEh3.
    auto* grids = new QHBoxLayout;
    grids->addWidget(summaryGrid(QStringLiteral("业务员收件汇总报表"), QStringLiteral("DBGridEh1"), this, &DBGridEh1));
    grids->addWidget(summaryGrid(QStringLiteral("业务员办理新卡汇总报表"), QStringLiteral("DBGridEh2"), this, &DBGridEh2));
    grids->addWidget(summaryGrid(QStringLiteral("业务员旧卡充值汇总报表"), QStringLiteral("DBGridEh4"), this, &DBGridEh4));
    grids->addWidget(summaryGrid(QStringLiteral("业务员商品销售汇总报表"), QStringLiteral("DBGridEh3"), this, &DBGridEh3));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    // The stretch gives all spare height to the grids.
    layout->addLayout(grids, 1);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { runSummary(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // grid(kind) returns the members filled by summaryGrid, so the connections can only be made
    // after the four calls above.
    for (PerformanceKind kind : kKinds)
        connect(grid(kind), &common::ReportGrid::rowActivated, this, [this, kind] { exportSummary(kind); });

    // Has to stay last: it writes to the controls and starts reads into the grids, so all of them
    // must exist.
    reset();
}

void Tyiji::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    common::centreOnDesktop(this);
}

// The numbers don't follow the kinds: OldCards is DBGridEh4 and Goods is DBGridEh3. Go through
// this function instead of counting.
common::ReportGrid* Tyiji::grid(PerformanceKind kind) const
{
    switch (kind) {
    case PerformanceKind::Intake: return DBGridEh1;
    case PerformanceKind::NewCards: return DBGridEh2;
    case PerformanceKind::OldCards: return DBGridEh4;
    case PerformanceKind::Goods: break;
    }
    return DBGridEh3;
}

void Tyiji::reset()
{
    ComboBox1->clear();
    // The names are read in full before any is added, so a failed read leaves the box empty and
    // the selection below is skipped.
    common::ReadOrReport([&] { ComboBox1->addItems(salespersonNames(platform::db())); });
    if (ComboBox1->count() > 0)
        ComboBox1->setCurrentIndex(0);
    // No signal of the check boxes or pickers is connected here, so a change counts only from the
    // next runSummary. That is why the call comes after all the settings.
    CheckBox1->setChecked(true);
    CheckBox2->setChecked(true);
    DateTimePicker1->setDate(seams::today());
    DateTimePicker2->setDate(seams::today());
    runSummary();
}

PerformanceFilter Tyiji::controlsFilter() const
{
    PerformanceFilter f;
    f.period = common::periodOf(DateTimePicker1, DateTimePicker2, CheckBox1);
    f.allSalespeople = CheckBox2->isChecked();
    // Filled even when all salespeople are ticked; whereClause then ignores it. With the box
    // unticked, an empty text is still compared as a name and does not mean everyone.
    f.salesperson = ComboBox1->currentText();
    return f;
}

void Tyiji::runSummary()
{
    // The name is compared exactly, so stray blanks would match nobody. The trimmed text goes back
    // into the box before controlsFilter reads it.
    ComboBox1->setEditText(trimmedSalesperson(ComboBox1->currentText()));
    // The workers get copies of this filter and never touch the controls, which belong to the
    // window's thread.
    const PerformanceFilter f = controlsFilter();
    // The four totals are read on workers, each grid saying "正在查询…"
    // till its own has landed; a total that cannot be read says so in its
    // grid, which keeps what it showed.
    for (PerformanceKind kind : kKinds)
        grid(kind)->setRowsFrom([kind, f](platform::Database& db) { return salespersonTotals(db, kind, f); });
    // Set once the reads are started, not when they finish, so openDetail can use it at once.
    lastFilter_ = f;
}

void Tyiji::openDetail(PerformanceKind kind)
{
    // The list reads its rows with the filter the totals are being read with.
    runSummary();
    // Each list is a temporary that exec keeps open until it is closed, then it is destroyed. The
    // totals may still be loading behind it.
    switch (kind) {
    case PerformanceKind::Intake: Tshouhuomingxi(lastFilter_, this).exec(); break;
    case PerformanceKind::NewCards: Tchongzhimingxi(lastFilter_, this).exec(); break;
    case PerformanceKind::OldCards: Tjiuchongzhimingxi(lastFilter_, this).exec(); break;
    case PerformanceKind::Goods: Tshangpinmingxi(lastFilter_, this).exec(); break;
    }
}

void Tyiji::exportSummary(PerformanceKind kind)
{
    if (!common::RequireAdministrator())
        return;
    common::ExportGrid(*grid(kind), exportName(kind));
}

}  // namespace reports
