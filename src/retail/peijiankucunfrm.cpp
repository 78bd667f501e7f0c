/*
 * Shows the goods in stock as a searchable list, with buttons and a context menu to add, restock,
 * correct, delete and export them. The search text feeds the grid's query, and the purchase and
 * sale totals are worked out from the rows the grid then holds. Changes are made in three other
 * dialogs, which are filled from the current row where needed and call back into this list when
 * they save. Correction, deletion and export first require an administrator. Whatever may have
 * changed the stock ends in refresh(), which keeps list and totals in step.
 */
#include "retail/peijiankucunfrm.h"

#include "common/exportgrid.h"
#include "common/formparts.h"
#include "common/mainwindow.h"
#include "common/reportgrid.h"
#include "common/windowhelpers.h"
#include "platform/helpers/numbers.h"
#include "platform/helpers/seams.h"
#include "retail/goods.h"
#include "retail/recordfilters.h"
#include "retail/xinshangpinfrm.h"
#include "retail/xiugaikucunfrm.h"
#include "retail/zengjiashuliangfrm.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace retail {

namespace {

QPushButton* navButton(const QString& caption, const QString& objectName, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    // Push buttons in a QDialog are auto-default, so without this Enter in the search box would
    // press one of them.
    b->setAutoDefault(false);
    b->setMinimumHeight(26);
    return b;
}

// The long-lived dialog made at start, or one owned by the list.
template <class Dialog>
Dialog* goodsDialog(const char* className, QPointer<Dialog>& own, QWidget* parent)
{
    // A dialog made at program start is preferred. Otherwise one is created on first use and kept
    // for later calls, so the caller must set its fields and callback anew each time.
    if (auto* made = common::startupWindowAs<Dialog>(QString::fromLatin1(className)))
        return made;
    if (!own)
        own = new Dialog(parent);
    return own;
}

// These live at file level but their dialogs are children of the list that created them. When that
// list is destroyed the QPointer turns null, and the next list creates a new dialog instead of
// using a dead one.
QPointer<Txinshangpin> ownNew;
QPointer<Tzengjiashuliang> ownStockIn;
QPointer<Txiugaikucun> ownCorrection;

}  // namespace

// CustomizeWindowHint switches off the default window buttons, so only the title and the close
// button named here remain.
Tpeijiankucun::Tpeijiankucun(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("peijiankucun"));
    setWindowTitle(QStringLiteral("商品库存管理"));
    resize(1040, 640);

    auto* nav = new QGroupBox(QStringLiteral("操作导航"), this);
    auto* search = new QGroupBox(QStringLiteral("快速检索"), nav);
    auto* hint = new QLabel(QStringLiteral("输入部分商品编号(条形码)\n或商品名称或单位检索"), search);
    hint->setObjectName(QStringLiteral("Label1"));
    hint->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    Edit3 = new QLineEdit(search);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    BitBtn9 = navButton(QStringLiteral("显示全部商品"), QStringLiteral("BitBtn9"), search);
    auto* searchLayout = new QVBoxLayout(search);
    searchLayout->addWidget(hint);
    searchLayout->addWidget(Edit3);
    searchLayout->addWidget(BitBtn9);

    auto* goods = new QGroupBox(QStringLiteral("商品操作"), nav);
    goods->setStyleSheet(QStringLiteral("QGroupBox { color: red; font-weight: bold; }"));
    BitBtn4 = navButton(QStringLiteral("增加新商品"), QStringLiteral("BitBtn4"), goods);
    BitBtn5 = navButton(QStringLiteral("已有商品增加库存数量"), QStringLiteral("BitBtn5"), goods);
    auto* goodsLayout = new QVBoxLayout(goods);
    goodsLayout->addWidget(BitBtn4);
    goodsLayout->addWidget(BitBtn5);

    auto* stock = new QGroupBox(QStringLiteral("库存操作"), nav);
    BitBtn8 = navButton(QStringLiteral("修改商品信息"), QStringLiteral("BitBtn8"), stock);
    BitBtn1 = navButton(QStringLiteral("删除库存商品"), QStringLiteral("BitBtn1"), stock);
    BitBtn3 = navButton(QStringLiteral("导出到EXCEL"), QStringLiteral("BitBtn3"), stock);
    auto* stockLayout = new QVBoxLayout(stock);
    for (QPushButton* b : {BitBtn8, BitBtn1, BitBtn3})
        stockLayout->addWidget(b);

    BitBtn6 = navButton(QStringLiteral("进入商品销售"), QStringLiteral("BitBtn6"), nav);

    auto* totals = new QGroupBox(QStringLiteral("合计进/售价"), nav);
    Edit1 = new QLineEdit(totals);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(totals);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    auto* totalsLayout = new QVBoxLayout(totals);
    totalsLayout->addWidget(new QLabel(QStringLiteral("合计进价(元)"), totals));
    totalsLayout->addWidget(Edit1);
    totalsLayout->addWidget(new QLabel(QStringLiteral("合计售价(元)"), totals));
    totalsLayout->addWidget(Edit2);
    // Filled by UpdateStockTotals only; typing here would change nothing in the stock.
    for (QLineEdit* e : {Edit1, Edit2})
        e->setReadOnly(true);

    BitBtn7 = navButton(QStringLiteral("刷新"), QStringLiteral("BitBtn7"), nav);
    BitBtn2 = navButton(QStringLiteral("退出"), QStringLiteral("BitBtn2"), nav);

    // Close spacing keeps the navigation column within a 768-line screen.
    for (QVBoxLayout* l : {searchLayout, goodsLayout, stockLayout, totalsLayout})
        l->setSpacing(3);
    auto* navLayout = new QVBoxLayout(nav);
    navLayout->setSpacing(4);
    navLayout->addWidget(search);
    navLayout->addWidget(goods);
    navLayout->addWidget(stock);
    navLayout->addWidget(BitBtn6);
    navLayout->addWidget(totals);
    // Takes up the spare height, which keeps 刷新 and 退出 at the bottom of the column.
    navLayout->addStretch(1);
    navLayout->addWidget(BitBtn7);
    navLayout->addWidget(BitBtn2);
    nav->setFixedWidth(230);

    auto* listBox = new QGroupBox(QStringLiteral("库存商品列表"), this);
    DBGridEh1 = new common::ReportGrid(listBox);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setToolTip(QStringLiteral("双击表格修改商品信息！"));
    // The first text of each entry is the field name that stockInDialog and correctionDialog use
    // to read the current row, so renaming one means changing it there too. 行号 is not shown, but
    // deleteSelected reads it from the row, so the query must go on returning it.
    DBGridEh1->setColumns({{QStringLiteral("商品编号"), QStringLiteral("商品编号(条形码)"), 120, true, Qt::AlignCenter},
                           {QStringLiteral("商品名称"), QStringLiteral("商品名称"), 140, true, Qt::AlignCenter},
                           {QStringLiteral("单位"), QStringLiteral("单位"), 40, true, Qt::AlignCenter},
                           {QStringLiteral("进价"), QStringLiteral("进价"), 70, true, Qt::AlignCenter},
                           {QStringLiteral("售价"), QStringLiteral("售价"), 70, true, Qt::AlignCenter},
                           {QStringLiteral("数量"), QStringLiteral("数量"), 80, true, Qt::AlignCenter}});
    DBGridEh1->setFooter(QStringLiteral("单位"), common::FooterKind::Text, QStringLiteral("合计"));
    DBGridEh1->setFooter(QStringLiteral("数量"), common::FooterKind::Sum);
    common::yellowFooter(DBGridEh1);
    auto* listLayout = new QVBoxLayout(listBox);
    listLayout->addWidget(DBGridEh1);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(nav);
    // The navigation column has a fixed width, so the stretch of 1 gives all extra width to the
    // list.
    layout->addWidget(listBox, 1);

    // Runs the query again on every change of the text, not only on Enter.
    connect(Edit3, &QLineEdit::textChanged, this, &Tpeijiankucun::applyFilter);
    // Clearing the box triggers textChanged and through it applyFilter. If the box is already
    // empty no signal is sent and the list stays as it is; 刷新 is the way to reread it.
    connect(BitBtn9, &QPushButton::clicked, this, [this] { Edit3->clear(); });
    connect(BitBtn7, &QPushButton::clicked, this, &Tpeijiankucun::refresh);
    connect(BitBtn4, &QPushButton::clicked, this, [this] { runDialog(newGoodsDialog()); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { runDialog(stockInDialog()); });
    connect(DBGridEh1, &common::ReportGrid::rowActivated, this, [this] { runDialog(stockInDialog()); });
    connect(BitBtn8, &QPushButton::clicked, this, [this] { runDialog(correctionDialog()); });
    connect(BitBtn1, &QPushButton::clicked, this, &Tpeijiankucun::deleteSelected);
    connect(BitBtn3, &QPushButton::clicked, this, &Tpeijiankucun::exportList);
    // A sale lowers 数量, so the list is read again once the command returns.
    connect(BitBtn6, &QPushButton::clicked, this, [this] {
        common::InvokeMainCommand(QStringLiteral("N50"));
        refresh();
    });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // The menu takes its captions from the buttons and calls the same functions, so a changed
    // caption or handler rule holds for both.
    QMenu* popup = DBGridEh1->contextMenu(QStringLiteral("PopupMenu1"));
    popup->addAction(BitBtn5->text(), this, [this] { runDialog(stockInDialog()); })->setObjectName(QStringLiteral("N1"));
    popup->addAction(BitBtn8->text(), this, [this] { runDialog(correctionDialog()); })->setObjectName(QStringLiteral("N3"));
    popup->addAction(BitBtn1->text(), this, &Tpeijiankucun::deleteSelected)->setObjectName(QStringLiteral("N2"));
    popup->addAction(BitBtn3->text(), this, &Tpeijiankucun::exportList)->setObjectName(QStringLiteral("EXCEL1"));

    // Connecting the signal does not fire it, so the first query has to be started here.
    applyFilter();
}

// The argument is evaluated first, so the dialog's fields are already filled when it opens. A null
// dialog means the helper refused, as correctionDialog does without administrator rights. The
// refresh runs whether the dialog was accepted or cancelled.
template <class Dialog>
void Tpeijiankucun::runDialog(Dialog* dialog)
{
    if (!dialog)
        return;
    dialog->exec();
    refresh();
}

// Sets a new query from the search text, whereas refresh() keeps the current query and only reads
// it again. Both have to update the totals afterwards.
void Tpeijiankucun::applyFilter()
{
    DBGridEh1->setQuery(productListSql(), productListParams(Edit3->text()));
    UpdateStockTotals();
}

void Tpeijiankucun::refresh()
{
    DBGridEh1->refresh();
    UpdateStockTotals();
}

void Tpeijiankucun::UpdateStockTotals()
{
    // The rows come from the grid, so with a search text the totals cover the matching goods only.
    // If stockTotals returns nothing, both boxes keep their previous text.
    platform::Rows rows;
    for (int i = 0; i < DBGridEh1->rowCount(); ++i)
        rows << DBGridEh1->rowAt(i);
    if (const auto totals = stockTotals(rows)) {
        Edit1->setText(totals->purchase);
        Edit2->setText(totals->sale);
    }
}

Txinshangpin* Tpeijiankucun::newGoodsDialog()
{
    Txinshangpin* dialog = goodsDialog("Txinshangpin", ownNew, this);
    // Set on every call because a startup dialog can outlive this list or have served another one.
    // The QPointer turns a save after the list is gone into a no-op.
    dialog->onSaved = [list = QPointer<Tpeijiankucun>(this)] {
        if (list)
            list->refresh();
    };
    return dialog;
}

Tzengjiashuliang* Tpeijiankucun::stockInDialog()
{
    Tzengjiashuliang* dialog = goodsDialog("Tzengjiashuliang", ownStockIn, this);
    // Starts the dialog with the code of the current row; a dialog used before would otherwise
    // still show the earlier one.
    dialog->Edit6->setText(DBGridEh1->textAt(DBGridEh1->currentRow(), QStringLiteral("商品编号")).trimmed());
    dialog->onSaved = [list = QPointer<Tpeijiankucun>(this)] {
        if (list)
            list->refresh();
    };
    return dialog;
}

Txiugaikucun* Tpeijiankucun::correctionDialog()
{
    // Checked before the dialog is fetched; the null result makes runDialog do nothing.
    if (!common::RequireAdministrator())
        return nullptr;
    Txiugaikucun* dialog = goodsDialog("Txiugaikucun", ownCorrection, this);
    const int row = DBGridEh1->currentRow();
    // The field names are UTF-8 literals and must match those given to setColumns. 数量 is not
    // handed over: only code, name, unit and the two prices are.
    auto text = [&](const char* field) { return DBGridEh1->textAt(row, QString::fromUtf8(field)).trimmed(); };
    dialog->Edit1->setText(text("商品编号"));
    dialog->Edit2->setText(text("商品名称"));
    // setEditText changes the editable text itself, so a unit that is not in the drop-down list
    // still shows.
    dialog->ComboBox1->setEditText(text("单位"));
    dialog->Edit3->setText(text("进价"));
    dialog->Edit4->setText(text("售价"));
    dialog->onSaved = [list = QPointer<Tpeijiankucun>(this)] {
        if (list)
            list->refresh();
    };
    return dialog;
}

// Returns true only when a row was really deleted; a refusal, an empty list, a failed transaction
// and a vanished product all give false.
bool Tpeijiankucun::deleteSelected()
{
    if (!common::RequireAdministrator())
        return false;
    if (!common::ConfirmThreeTimes(QStringLiteral("确实要删除该商品的库存？该操作不可恢复！"),
                                   QStringLiteral("为了防止错误操作，第二次进行核对：确实要删除该商品的库存？该操作不可恢复！"),
                                   QStringLiteral("为了防止错误操作，第三次进行核对：确实要删除该商品的库存？该操作不可恢复！"),
                                   deletionTitles()))
        return false;
    // Read after the three questions, so it is the row that is current at the moment of deletion.
    const int row = DBGridEh1->currentRow();
    if (row < 0) {
        seams::error(QStringLiteral("库存商品列表是空的，没有删除任何商品！"));
        return false;
    }
    // Keeps two outcomes apart: RunInTransaction returning false means the work failed, while
    // deleted staying false means it ran but found no such product. The row is addressed by 行号,
    // not by its code, so exactly the chosen record goes.
    bool deleted = false;
    if (!common::RunInTransaction([&] {
            deleted = DeleteProduct(platform::db(), DBGridEh1->valueAt(row, QStringLiteral("行号")).toLongLong());
        }))
        return false;
    if (!deleted) {
        seams::error(QStringLiteral("该商品已经不在库存中，没有删除任何商品！"));
        // The list still shows a product that no longer exists, so it is read again on this path
        // too.
        refresh();
        return false;
    }
    common::CloseInfoBoxLater(QStringLiteral("库存商品删除成功！"));
    refresh();
    return true;
}

void Tpeijiankucun::exportList()
{
    if (!common::RequireAdministrator())
        return;
    // Hands over the grid as it stands, with the current search still in force.
    common::ExportGrid(*DBGridEh1, QStringLiteral("商品库存查询"));
}

}  // namespace retail
