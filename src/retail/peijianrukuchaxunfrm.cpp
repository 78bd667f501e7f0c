/*
 * Lists stock-in rows by date and product in a summed grid, and lets one row be deleted or the
 * grid exported. The constructor builds the controls, hands the buttons and their actions to
 * wireRecordWindow, and ends with reset(), which loads the product choices and runs the first
 * query. After that the path is filter() reading the controls, stockInQuery turning the result
 * into SQL with parameters, and the grid running it.
 */
#include "retail/peijianrukuchaxunfrm.h"

#include "common/formparts.h"
#include "common/exportgrid.h"
#include "common/reportgrid.h"
#include "common/windowhelpers.h"
#include "platform/helpers/seams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace retail {

// reset() has to stay the last step: it reads the date group and ComboBox1 and fills DBGridEh1, so
// all of them must exist and the columns must be set by then.
Tpeijianrukuchaxun::Tpeijianrukuchaxun(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("peijianrukuchaxun"));
    setWindowTitle(QStringLiteral("商品入库记录查询"));
    resize(1100, 640);

    dates = makeDateGroup(this, QStringLiteral("查询全部日期"));
    dates.all->setStyleSheet(QStringLiteral("color: red;"));
    QGroupBox* productGroup = nullptr;
    ComboBox1 = common::comboInGroup(QStringLiteral("ComboBox1"), QStringLiteral("商品名称(或条形码)条件"), this, 170, &productGroup);

    BitBtn4 = common::formButton(QStringLiteral("查询"), QStringLiteral("BitBtn4"), this);
    BitBtn3 = common::formButton(QStringLiteral("导出到EXCEL"), QStringLiteral("BitBtn3"), this);
    BitBtn2 = common::formButton(QStringLiteral("删除入库记录"), QStringLiteral("BitBtn2"), this);
    BitBtn1 = common::formButton(QStringLiteral("退出"), QStringLiteral("BitBtn1"), this);
    auto* filters = new QHBoxLayout;
    filters->addWidget(dates.box);
    filters->addWidget(productGroup, 0, Qt::AlignTop);
    for (QPushButton* b : {BitBtn4, BitBtn3, BitBtn2, BitBtn1})
        filters->addWidget(b, 0, Qt::AlignBottom);
    filters->addStretch(1);

    QGroupBox* rows = makeRecordGrid(QStringLiteral("商品入库明细"), this, &DBGridEh1);
    using common::gridColumn;
    // The first name of each column is the field in the query result and the second is the title
    // shown. The footers below find their column by the field name, so the two must be renamed
    // together.
    DBGridEh1->setColumns({gridColumn("商品编号", "商品编号(条形码)", 120), gridColumn("商品名称", "商品名称", 120), gridColumn("单位", "单位", 50),
                           gridColumn("数量", "数量", 60), gridColumn("进价", "进价", 60), gridColumn("总进价", "总进价", 70),
                           gridColumn("售价", "售价", 60), gridColumn("总售价", "总售价", 70), gridColumn("日期", "日期", 90),
                           gridColumn("经手人", "经手人", 60), gridColumn("备注", "备注", 120)});
    DBGridEh1->setFooter(QStringLiteral("商品名称"), common::FooterKind::Text, QStringLiteral("合计"));
    for (const char* f : {"数量", "总进价", "总售价"})
        DBGridEh1->setFooter(QString::fromUtf8(f), common::FooterKind::Sum);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(rows, 1);

    wireRecordWindow(this, DBGridEh1,
                     {BitBtn4, BitBtn3, BitBtn2, BitBtn1, QStringLiteral("删除商品入库记录"), [this] { runQuery(); },
                      [this] { exportGrid(); }, [this] { deleteSelected(); }});
    reset();
}

void Tpeijianrukuchaxun::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    common::centreOnDesktop(this);
}

// The choices are refilled before runQuery() because filter() reads the chosen product from
// ComboBox1.
void Tpeijianrukuchaxun::reset()
{
    resetDateGroup(dates);
    common::fillChoices(ComboBox1, QStringLiteral("全部商品名称"), stockedProductNames(platform::db()));
    runQuery();
}

RecordFilter Tpeijianrukuchaxun::filter() const
{
    RecordFilter f;
    readDateGroup(dates, f);
    f.product = common::chosenValue(ComboBox1);
    return f;
}

// The SQL text and its values travel separately, so a product name containing quotes cannot alter
// the statement.
void Tpeijianrukuchaxun::runQuery()
{
    const platform::BoundQuery q = stockInQuery(filter());
    DBGridEh1->setQuery(q.sql, q.params);
}

// An empty result means no reversal took place, and the grid is left alone. Otherwise the message
// is plain information only when the row went and its stock was put right; a row deleted without
// the stock correction gives a warning, yet still returns true.
bool Tpeijianrukuchaxun::deleteSelected()
{
    const auto reversal = deleteChosenRecord(DBGridEh1, QStringLiteral("商品入库"), DeleteStockIn);
    if (!reversal)
        return false;
    const Reversal& done = *reversal;
    if (done.deleted && done.stockRestored)
        seams::info(stockInDeletedText(done));
    else
        seams::warning(stockInDeletedText(done));
    // The deleted row leaves the grid; the others stay as they were listed.
    DBGridEh1->refresh();
    return done.deleted;
}

void Tpeijianrukuchaxun::exportGrid()
{
    // The refusal comes before the export starts, so another operator gets no output at all.
    if (!common::RequireAdministrator(
            QStringLiteral("只有系统管理员有导出数据的权限！请用系统管理员身份登陆后进行操作！")))
        return;
    common::ExportGrid(*DBGridEh1, QStringLiteral("商品入库历史记录"));
}

}  // namespace retail
