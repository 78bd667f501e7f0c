/*
 * Shows the cash book as a filtered list and lets the user delete, print and export from it. The
 * filter controls become a CashBookFilter, cashBookQuery turns that into SQL, and showRows gives
 * it to the grid. Changing a control does nothing until the next query, so period_, Edit1 and
 * Edit2 remember the period of the list now shown, and printing uses them instead of the date
 * pickers. runQuery and showAll therefore have to update all three whenever they replace the list.
 */
#include "reports/cashbook/zhichubaobiaofrm.h"

#include "common/formparts.h"
#include "common/exportgrid.h"
#include "common/reportgrid.h"
#include "common/shownrows.h"
#include "common/settingkeys.h"
#include "common/windowhelpers.h"
#include "members/memberledger.h"
#include "platform/helpers/datetext.h"
#include "platform/helpers/seams.h"
#include "platform/preview/a4preview.h"
#include "reports/cashbook/cashbookprint.h"
#include "reports/reportforms.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace reports {

namespace {

// filter() passes the box to chosenValue without this text, so a change of the wording has to be
// checked against that function too.
const QString kAll = QStringLiteral("查询全部");
const QString kAllDates = QStringLiteral("全部日期");

// Makes an invisible edit used as storage: Edit9 keeps the report title, Edit1 and Edit2 the
// period texts, all three read by printReport.
QLineEdit* hiddenField(const QString& objectName, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setVisible(false);
    return edit;
}

}  // namespace

Tzhichubaobiao::Tzhichubaobiao(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("zhichubaobiao"));
    setWindowTitle(QStringLiteral("日常收入/支出报表"));
    sizeReportDialog(this, QSize(900, 600));

    auto* dates = new QGroupBox(QStringLiteral("查询条件"), this);
    DateTimePicker1 = common::datePicker(QStringLiteral("DateTimePicker1"), dates);
    DateTimePicker2 = common::datePicker(QStringLiteral("DateTimePicker2"), dates);
    CheckBox1 = new QCheckBox(QStringLiteral("查询全部日期"), dates);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setStyleSheet(QStringLiteral("color: red;"));
    auto* dateGrid = new QGridLayout(dates);
    dateGrid->addWidget(new QLabel(QStringLiteral("从"), dates), 0, 0);
    dateGrid->addWidget(DateTimePicker1, 0, 1);
    dateGrid->addWidget(new QLabel(QStringLiteral("到"), dates), 1, 0);
    dateGrid->addWidget(DateTimePicker2, 1, 1);
    dateGrid->addWidget(CheckBox1, 2, 0, 1, 2);

    // comboInGroup returns the combo box and hands back its surrounding group through the last
    // argument; the groups are what goes into the layout.
    QGroupBox* payerGroup = nullptr;
    QGroupBox* descriptionGroup = nullptr;
    ComboBox2 = common::comboInGroup(QStringLiteral("ComboBox2"), QStringLiteral("提款人/交款人"), this, 160, &payerGroup);
    ComboBox1 = common::comboInGroup(QStringLiteral("ComboBox1"), QStringLiteral("收入/支出说明"), this, 160, &descriptionGroup);
    auto* combos = new QVBoxLayout;
    combos->addWidget(payerGroup);
    combos->addWidget(descriptionGroup);

    RadioGroup1 = new QGroupBox(QStringLiteral("类别"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    kindButtons = new QButtonGroup(RadioGroup1);
    auto* kinds = new QVBoxLayout(RadioGroup1);
    const QStringList kindCaptions{QStringLiteral("全部"), QStringLiteral("收入"), QStringLiteral("支出")};
    // The position in kindCaptions becomes the button id: 0 all, 1 income, 2 expense. filter()
    // maps these numbers back, so a new order here needs the same change there.
    for (int i = 0; i < kindCaptions.size(); ++i) {
        auto* r = new QRadioButton(kindCaptions[i], RadioGroup1);
        kindButtons->addButton(r, i);
        kinds->addWidget(r);
    }

    BitBtn1 = common::formButton(QStringLiteral("查询"), QStringLiteral("BitBtn1"), this);
    BitBtn3 = common::formButton(QStringLiteral("显示全部"), QStringLiteral("BitBtn3"), this);
    BitBtn6 = common::formButton(QStringLiteral("删除"), QStringLiteral("BitBtn6"), this);
    BitBtn5 = common::formButton(QStringLiteral("打印"), QStringLiteral("BitBtn5"), this);
    BitBtn4 = common::formButton(QStringLiteral("导出到EXCEL"), QStringLiteral("BitBtn4"), this);
    BitBtn2 = common::formButton(QStringLiteral("退出"), QStringLiteral("BitBtn2"), this);
    auto* buttons = new QGridLayout;
    const QList<QPushButton*> buttonOrder{BitBtn1, BitBtn3, BitBtn6, BitBtn5, BitBtn4, BitBtn2};
    // Fills two columns row by row: index 3, 打印, lands in row 1, column 1.
    for (int i = 0; i < buttonOrder.size(); ++i)
        buttons->addWidget(buttonOrder[i], i / 2, i % 2);

    Label4 = new QLabel(QStringLiteral("注意：正数代表收入，负数代表支出！"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setStyleSheet(QStringLiteral("color: red;"));
    Edit9 = hiddenField(QStringLiteral("Edit9"), this);
    Edit1 = hiddenField(QStringLiteral("Edit1"), this);
    Edit2 = hiddenField(QStringLiteral("Edit2"), this);

    auto* filters = new QHBoxLayout;
    filters->addWidget(dates);
    filters->addLayout(combos);
    filters->addWidget(RadioGroup1);
    filters->addLayout(buttons);
    filters->addStretch(1);

    auto* rows = new QGroupBox(QStringLiteral("日常收支报表"), this);
    DBGridEh2 = new common::ReportGrid(rows);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    const auto centred = Qt::AlignCenter;
    // The first text of a column is its name in the query and the second the caption; setFooter
    // below uses the first. 行号 is part of the query but not listed here, and deleteSelected still
    // fetches it by name.
    DBGridEh2->setColumns({{QStringLiteral("日期"), QStringLiteral("日期"), 80},
                           {QStringLiteral("时间"), QStringLiteral("时间"), 80, true, centred},
                           {QStringLiteral("支出金额"), QStringLiteral("收入/支出金额"), 90, true, centred},
                           {QStringLiteral("提款人"), QStringLiteral("提款人/交款人"), 90, true, centred},
                           {QStringLiteral("经手人"), QStringLiteral("经手人"), 80, true, centred},
                           {QStringLiteral("支出说明"), QStringLiteral("支出/收入说明"), 141, true, centred}});
    DBGridEh2->setFooter(QStringLiteral("时间"), common::FooterKind::Text, QStringLiteral("总金额"));
    // The amounts are signed, so this is the net of income and expense and not the turnover.
    DBGridEh2->setFooter(QStringLiteral("支出金额"), common::FooterKind::Sum);
    DBGridEh2->setFooter(QStringLiteral("经手人"), common::FooterKind::Text, QStringLiteral("合计笔数"));
    DBGridEh2->setFooter(QStringLiteral("支出说明"), common::FooterKind::Count);
    DBGridEh2->view()->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    fitColumnsToWidth(DBGridEh2);  // the columns fill the grid
    common::yellowFooter(DBGridEh2);
    (new QVBoxLayout(rows))->addWidget(DBGridEh2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(Label4);
    layout->addWidget(rows, 1);

    connect(BitBtn1, &QPushButton::clicked, this, &Tzhichubaobiao::runQuery);
    connect(BitBtn3, &QPushButton::clicked, this, &Tzhichubaobiao::showAll);
    connect(BitBtn6, &QPushButton::clicked, this, &Tzhichubaobiao::deleteSelected);
    connect(BitBtn5, &QPushButton::clicked, this, &Tzhichubaobiao::printReport);
    connect(BitBtn4, &QPushButton::clicked, this, &Tzhichubaobiao::exportGrid);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    DBGridEh2->contextMenu(QStringLiteral("PopupMenu1"))
        ->addAction(QStringLiteral("删除记录"), this, [this] { deleteSelected(); })
        ->setObjectName(QStringLiteral("N1"));

    // This comes last because it fills the boxes, checks buttons and loads the grid, so all of
    // them must exist by now.
    reset();
}

void Tzhichubaobiao::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    common::centreOnDesktop(this);
}

void Tzhichubaobiao::reset()
{
    // The shop name setting is put in front of the title; with no setting the default is empty and
    // the title is just 收入/支出报表.
    Edit9->setText(common::setting(QStringLiteral("店铺名称"), QString()) + QStringLiteral("收入/支出报表"));
    common::ReadOrReport([this] {
        // The pick lists are loaded here and not in runQuery or showAll, so payers and
        // descriptions saved later do not appear until reset runs again.
        common::fillChoices(ComboBox2, kAll, cashBookValues(platform::db(), CashBookColumn::Payer));
        common::fillChoices(ComboBox1, kAll, cashBookValues(platform::db(), CashBookColumn::Description));
    });
    kindButtons->button(0)->setChecked(true);
    // All dates are chosen at first; the pickers get today as the range to start from once the box
    // is unchecked.
    CheckBox1->setChecked(true);
    DateTimePicker1->setDate(seams::today());
    DateTimePicker2->setDate(seams::today());
    showAll();
}

// Lists the whole book by way of a default filter, which has no period, kind or text condition, so
// the SQL gets no WHERE. The filter controls keep their settings and take effect again at the next
// runQuery.
void Tzhichubaobiao::showAll()
{
    showRows(cashBookQuery(CashBookFilter{}));
    period_ = common::Period::everyDay();
    Edit1->setText(kAllDates);
    Edit2->setText(kAllDates);
}

CashBookFilter Tzhichubaobiao::filter() const
{
    CashBookFilter f;
    f.period = common::periodOf(DateTimePicker1, DateTimePicker2, CheckBox1);
    const int kind = kindButtons->checkedId();
    // An id other than 1 or 2, including the -1 of no checked button, means all kinds.
    f.kind = kind == 1 ? CashBookFilter::Kind::Income : kind == 2 ? CashBookFilter::Kind::Expense : CashBookFilter::Kind::All;
    f.description = common::chosenValue(ComboBox1);
    f.payer = common::chosenValue(ComboBox2);
    return f;
}

void Tzhichubaobiao::runQuery()
{
    // The boxes show the texts searched for.
    for (QComboBox* box : {ComboBox1, ComboBox2})
        box->setEditText(box->currentText().trimmed());
    // filter() reads the boxes, so it must follow the trimming above. The one result feeds both
    // the list and the period texts, which keeps the two in step even if a control changes later.
    const CashBookFilter f = filter();
    showRows(cashBookQuery(f));
    // The printed period says what the list holds.
    period_ = f.period;
    // Both texts depend on the same allDates flag, so the printed header shows either two dates or
    // 全部日期 twice.
    Edit1->setText(f.period.allDates ? kAllDates : platform::shortDate(f.period.from));
    Edit2->setText(f.period.allDates ? kAllDates : platform::shortDate(f.period.to));
}

void Tzhichubaobiao::showRows(const platform::BoundQuery& query)
{
    DBGridEh2->setQuery(query.sql, query.params);
    DBGridEh2->view()->horizontalHeader()->setToolTip(QStringLiteral("单击列头可实现排序"));
}

// Goes through the administrator check, the selection and three confirmations before it touches
// the database; failing one of them returns false with nothing deleted. The button and the grid's
// context menu both end here.
bool Tzhichubaobiao::deleteSelected()
{
    if (!common::RequireAdministrator(QStringLiteral("对不起，只有系统管理员有删除的权限！")))
        return false;
    // The row is a position in the list as displayed and is negative when nothing is selected.
    const int row = DBGridEh2->currentRow();
    if (row < 0) {
        seams::error(QStringLiteral("没有选中要删除的记录！"));
        return false;
    }
    if (!common::ConfirmThreeTimes(QStringLiteral("确实删除日常收入支出历史记录？该操作不可恢复！"),
                                   QStringLiteral("再次核对：确实删除日常收入支出历史记录？该操作不可恢复！"),
                                   QStringLiteral("第三次核对：确实删除日常收入支出历史记录？该操作不可恢复！")))
        return false;
    // The position in the list says nothing about the record in the book, so the rowid is taken
    // from the row's 行号 value.
    const qint64 rowId = DBGridEh2->valueAt(row, QStringLiteral("行号")).toLongLong();
    // Two outcomes are kept apart: RunInTransaction returning false means the work failed, while
    // deleted staying false after a success means the row was no longer in the book.
    bool deleted = false;
    if (!common::RunInTransaction(
            [&] { deleted = DeleteCashBookEntry(platform::db(), rowId, members::LedgerStamp::now()); }))
        return false;
    // The deleted row leaves the list; the others stay as they were listed.
    DBGridEh2->refresh();
    // The refresh above runs in both cases, so a row that had vanished since the list was read is
    // looked up again before the message appears.
    if (!deleted) {
        seams::error(QStringLiteral("该记录已被删除，请重新查询！"));
        return false;
    }
    common::CloseInfoBoxLater(QStringLiteral("日常收入支出历史记录删除完毕！"));
    return true;
}

// Collects what the report needs while still in the window, then hands the preview a job that
// builds the pages. Title, period and rows all come from the list as last queried, so filter
// settings changed since then do not affect the print.
void Tzhichubaobiao::printReport()
{
    // The rows are read again as the list shows them, on the preview's worker.
    std::shared_ptr<const common::ShownRows> rows;
    // The ShownRows object is made from the grid here, before the job starts; if that fails there
    // is nothing to print and no preview opens.
    if (!common::ReadOrReport([&] { rows = std::make_shared<const common::ShownRows>(*DBGridEh2); }))
        return;
    platform::A4ReportBuild report;
    // The title is set first because both the file name and the job below take it from report.
    report.title = Edit9->text();
    report.fileName = common::periodFileName(report.title, period_);
    // The job holds copies of the texts and the time and shares ownership of the rows. It runs on
    // a worker, where widgets must not be touched, and this function's locals may be gone by then.
    // The printing time is thus the moment of the click, not of the build.
    report.build = [rows, title = report.title, from = Edit1->text(), to = Edit2->text(),
                    at = seams::now()](platform::A4Report& built, platform::PreviewProgress& progress, QString* error) {
        QList<platform::Row> book;
        book.reserve(rows->count());
        // A false from read ends the build before a report is made; read was given the error
        // pointer to explain why.
        if (!rows->read([&book](const platform::Row& row) { book << row; }, progress, error))
            return false;
        built = cashBookReport(book, title, from, to, at, &progress);
        // A cancelled cashBookReport still returns a report, with part of the rows and their
        // partial sum. Testing here turns that into a failure, so it does not pass as complete.
        // The error pointer may be null and is checked before use.
        if (progress.cancelled()) {
            if (error)
                *error = platform::previewCancelledText();
            return false;
        }
        return true;
    };
    // report is moved away here and must not be used afterwards.
    PrintCashBookReport(std::move(report), this);
}

// The grid itself is handed over, so the filter controls and the stored period texts play no part
// in the export.
void Tzhichubaobiao::exportGrid() { common::ExportGrid(*DBGridEh2, QStringLiteral("日常收入支出报表")); }

}  // namespace reports
