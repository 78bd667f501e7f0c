/*
 * Runs the price list window and the small settings menu that leads to it. The grid holds the
 * result of whichever query was set last: the initial list, a search or the full list. The actions
 * work on its current row, found through currentId or currentRow, change the database inside
 * RunInTransaction or through a dialog, and then call refreshList so the grid shows the stored
 * state. Deleting and exporting first require an administrator. The import step goes through a
 * replaceable function shared by all instances of the window.
 */
#include "orders/catalogue/meixieleixingfrm.h"

#include "common/exportgrid.h"
#include "common/reportgrid.h"
#include "common/mainwindow.h"
#include "common/windowhelpers.h"
#include "orders/catalogue/daoru1frm.h"
#include "orders/catalogue/priceitemdialogs.h"
#include "orders/catalogue/pricelist.h"
#include "orders/catalogue/xiangmufrm.h"
#include "platform/database/database.h"
#include "platform/database/sqltext.h"
#include "platform/helpers/seams.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace orders {

namespace {

// Holds the function behind the import button for the whole program. Being a function-local
// static, it is ready on first use, even if setImportOpener is called early. The default drops the
// result of openPriceListImport, so the caller cannot tell whether items were added.
std::function<void(QWidget*)>& importOpener()
{
    static std::function<void(QWidget*)> opener = [](QWidget* parent) { openPriceListImport(parent); };
    return opener;
}

const QString kDeleteRefused = QStringLiteral("只有系统管理员有删除权限！请用系统管理员身份登陆后进行删除操作！");

}  // namespace

Tmeixieleixing::Tmeixieleixing(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("meixieleixing"));
    setWindowTitle(QStringLiteral("设置服务项目-物品名称-价格"));
    setModal(true);
    resize(820, 560);

    DBGridEh1 = new common::ReportGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // The first string is the field name, used again by setFooter and editCurrent; the second is
    // the heading. They can differ: the field 服装类型 is headed 物品名称.
    DBGridEh1->setColumns({{QStringLiteral("服务项目"), QStringLiteral("服务项目"), 160},
                           {QStringLiteral("服装类型"), QStringLiteral("物品名称"), 160},
                           {QStringLiteral("价格"), QStringLiteral("价格（元）"), 70},
                           {QStringLiteral("编号"), QStringLiteral("快捷编号"), 65},
                           {QStringLiteral("享受折扣"), QStringLiteral("是否享受折扣"), 100}});
    DBGridEh1->setFooter(QStringLiteral("服务项目"), common::FooterKind::Text, QStringLiteral("合计数量"));
    DBGridEh1->setFooter(QStringLiteral("服装类型"), common::FooterKind::Count);
    DBGridEh1->view()->horizontalHeader()->setToolTip(QStringLiteral("单击列头可排序！"));

    auto* searchBox = new QGroupBox(QStringLiteral("检索快捷编号/服务项目/物品名称/拼音"), this);
    Edit2 = new QLineEdit(searchBox);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    (new QVBoxLayout(searchBox))->addWidget(Edit2);

    auto* nav = new QGroupBox(QStringLiteral("操作导航"), this);
    BitBtn1 = common::pushButton(QStringLiteral("BitBtn1"), QStringLiteral("新增"), nav);
    BitBtn3 = common::pushButton(QStringLiteral("BitBtn3"), QStringLiteral("修改"), nav);
    RzMenuButton1 = common::pushButton(QStringLiteral("RzMenuButton1"), QStringLiteral("删除"), nav);
    BitBtn4 = common::pushButton(QStringLiteral("BitBtn4"), QStringLiteral("从EXCEL批量导入"), nav);
    BitBtn6 = common::pushButton(QStringLiteral("BitBtn6"), QStringLiteral("导出到EXCEL"), nav);
    BitBtn5 = common::pushButton(QStringLiteral("BitBtn5"), QStringLiteral("显示全部"), nav);
    BitBtn2 = common::pushButton(QStringLiteral("BitBtn2"), QStringLiteral("退出"), nav);
    auto* note = new QLabel(QStringLiteral("注意：价格只能填写数字，如：1、23、34.8，不能有符号、汉字或字母！"), nav);
    note->setObjectName(QStringLiteral("Label1"));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: red;"));
    auto* navLayout = new QVBoxLayout(nav);
    for (QPushButton* b : {BitBtn1, BitBtn3, RzMenuButton1, BitBtn4, BitBtn6, BitBtn5, BitBtn2})
        navLayout->addWidget(b);
    navLayout->addWidget(note);
    navLayout->addStretch(1);
    nav->setFixedWidth(170);

    // The deletions, shared by the button's menu and the grid's pop-up menu.
    N1 = new QAction(QStringLiteral("删除当前选中的服务项目-物品名称-价格"), this);
    N1->setObjectName(QStringLiteral("N1"));
    N2 = new QAction(QStringLiteral("删除全部服务项目-物品名称-价格"), this);
    N2->setObjectName(QStringLiteral("N2"));
    N4 = new QAction(QStringLiteral("享受折扣"), this);
    N4->setObjectName(QStringLiteral("N4"));
    N6 = new QAction(QStringLiteral("不享受折扣"), this);
    N6->setObjectName(QStringLiteral("N6"));
    // Adding an existing QAction to a menu does not transfer ownership. N1 and N2 belong to the
    // dialog, so both menus show the same objects and a single connection per action covers both.
    auto* deleteMenu = new QMenu(RzMenuButton1);
    deleteMenu->addAction(N1);
    deleteMenu->addAction(N2);
    RzMenuButton1->setMenu(deleteMenu);
    QMenu* popup = DBGridEh1->contextMenu(QStringLiteral("PopupMenu1"));
    popup->addAction(N1);
    popup->addAction(N2);
    popup->addSeparator();
    popup->addAction(N4);
    popup->addSeparator();
    popup->addAction(N6);

    auto* left = new QVBoxLayout;
    left->addWidget(searchBox);
    left->addWidget(DBGridEh1, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(nav);

    // Evaluated once, when the window is built. A function set later does not change this button,
    // which is why the click handler tests it again before calling.
    BitBtn4->setEnabled(static_cast<bool>(importOpener()));

    // textEdited fires for typing but not for clear(), so showPriceList can empty the box without
    // starting a search that its own query would replace at once.
    connect(Edit2, &QLineEdit::textEdited, this, &Tmeixieleixing::search);
    connect(BitBtn1, &QPushButton::clicked, this, &Tmeixieleixing::newItem);
    connect(BitBtn3, &QPushButton::clicked, this, &Tmeixieleixing::editCurrent);
    // The row number is ignored, as editCurrent works on the grid's current row.
    connect(DBGridEh1, &common::ReportGrid::rowActivated, this, [this](int) { editCurrent(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] {
        if (importOpener()) {
            importOpener()(this);
            // Refreshes even after a cancelled import, because the opener reports no result.
            refreshList();
        }
    });
    connect(BitBtn6, &QPushButton::clicked, this, &Tmeixieleixing::exportList);
    connect(BitBtn5, &QPushButton::clicked, this, &Tmeixieleixing::showAll);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(N1, &QAction::triggered, this, &Tmeixieleixing::deleteCurrent);
    connect(N2, &QAction::triggered, this, &Tmeixieleixing::deleteAll);
    connect(N4, &QAction::triggered, this, [this] { setCurrentDiscount(true); });
    connect(N6, &QAction::triggered, this, [this] { setCurrentDiscount(false); });

    // Comes last because it needs both the search box and the grid.
    showPriceList();
}

// Affects windows created afterwards. Passing an empty function makes their import button
// disabled.
void Tmeixieleixing::setImportOpener(std::function<void(QWidget*)> opener) { importOpener() = std::move(opener); }

void Tmeixieleixing::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Edit2->setFocus();
}

void Tmeixieleixing::showPriceList()
{
    Edit2->clear();
    DBGridEh1->setQuery(priceListSql(true));
}

// Runs at each edit and replaces the grid's query, so a search covers the table and not merely the
// rows on show.
void Tmeixieleixing::search(const QString& text)
{
    DBGridEh1->setQuery(priceSearchSql(), {platform::containsPattern(text)});
}

// Passes the opposite flag to priceListSql from the initial list, and leaves the search text in
// its box.
void Tmeixieleixing::showAll() { DBGridEh1->setQuery(priceListSql(false)); }

void Tmeixieleixing::refreshList() { DBGridEh1->refresh(); }

// Returns -1 when no row is current, which the callers test as id < 0. No grid column shows id,
// yet each query given to the grid has to select it.
qint64 Tmeixieleixing::currentId() const
{
    const int row = DBGridEh1->currentRow();
    return row < 0 ? -1 : DBGridEh1->rowAt(row).integer(QStringLiteral("id"));
}

void Tmeixieleixing::newItem()
{
    Txinxiangmu dialog(this);
    // Connected before exec, so the grid is refreshed at each save while the dialog is still open.
    // The connection ends with the local dialog.
    connect(&dialog, &PriceItemDialog::saved, this, &Tmeixieleixing::refreshList);
    dialog.exec();
}

// Prefers the dialog made at start. Otherwise it creates one on first use and keeps it as a child
// of this window for later edits, so the caller never deletes the result.
Txiugaileixing* Tmeixieleixing::editDialog()
{
    if (auto* shared = common::startupWindowAs<Txiugaileixing>(QStringLiteral("Txiugaileixing")))
        return shared;
    if (!ownEditDialog_)
        ownEditDialog_ = new Txiugaileixing(this);
    return ownEditDialog_;
}

// Copies everything it needs out of the grid row before exec, because a save refreshes the grid
// while the dialog is open and r should not be relied on after that. The two pinyin fields have no
// column here, but the grid's queries must still return them.
void Tmeixieleixing::editCurrent()
{
    const int row = DBGridEh1->currentRow();
    if (row < 0)
        return;
    const platform::Row& r = DBGridEh1->rowAt(row);
    Txiugaileixing* dialog = editDialog();
    PriceItem item;
    item.itemName = r.text(QStringLiteral("服装类型"));
    item.service = r.text(QStringLiteral("服务项目"));
    item.price = r.text(QStringLiteral("价格"));
    item.quickCode = r.text(QStringLiteral("编号"));
    item.servicePinyin = r.text(QStringLiteral("项目拼音"));
    item.itemPinyin = r.text(QStringLiteral("类型拼音"));
    // Anything but 否 counts as discounted, an empty field included.
    item.discounted = r.text(QStringLiteral("享受折扣")) != QStringLiteral("否");
    dialog->setItem(item);
    // Keeps the values as they were loaded, apart from the form that the operator is about to
    // change.
    dialog->OldItemName = item.itemName;
    dialog->OldService = item.service;
    dialog->OldQuickCode = item.quickCode;
    dialog->OldDiscounted = item.discounted;
    // The dialog outlives this call, so the connection is removed after exec. Left in place, a
    // second edit would refresh the grid twice per save, a third one three times.
    const auto link = connect(dialog, &PriceItemDialog::saved, this, &Tmeixieleixing::refreshList);
    dialog->exec();
    disconnect(link);
}

// The rights come first, then the row, then the question, so the operator is not asked about a
// deletion that cannot happen. The id is taken before the prompt, so the row deleted is the one
// that was current when the action started.
void Tmeixieleixing::deleteCurrent()
{
    if (!common::RequireAdministrator(kDeleteRefused))
        return;
    const qint64 id = currentId();
    if (id < 0)
        return;
    if (seams::prompts().ask(QStringLiteral("提示"), QStringLiteral("确实删除该服务项目-物品名称-价格？该操作不可恢复！请谨慎操作！"),
                             seams::Buttons::OkCancel, seams::Icon::Question) != seams::Answer::Ok)
        return;
    common::RunInTransaction([&] { deletePriceItem(platform::db(), id); });
    refreshList();
}

void Tmeixieleixing::deleteAll()
{
    if (!common::RequireAdministrator(kDeleteRefused))
        return;
    const QString q = QStringLiteral("确实删除全部服务项目-物品名称-价格？该操作不可恢复！请谨慎操作！");
    // The three questions share one text, the later two with a prefix; going on takes the consent
    // of all of them.
    if (!common::ConfirmThreeTimes(q, QStringLiteral("再次询问：") + q, QStringLiteral("第三次询问：") + q, QStringLiteral("提示")))
        return;
    // The outcome decides only whether the success message appears. The grid is refreshed either
    // way and shows what the table really holds.
    const bool done = common::RunInTransaction([] { deleteAllPriceItems(platform::db()); });
    refreshList();
    if (done)
        common::CloseInfoBoxLater(QStringLiteral("删除全部服务项目-物品名称-价格成功！"));
}

// Takes effect at once, without a question; the opposite menu action sets the value back.
void Tmeixieleixing::setCurrentDiscount(bool discounted)
{
    const qint64 id = currentId();
    if (id < 0)
        return;
    common::RunInTransaction([&] { setPriceItemDiscount(platform::db(), id, discounted); });
    refreshList();
}

void Tmeixieleixing::exportList()
{
    if (!common::RequireAdministrator(QStringLiteral("只有系统管理员有导出数据的权限！请用系统管理员身份登陆后进行操作！")))
        return;
    common::ExportGrid(*DBGridEh1, QStringLiteral("服务项目-物品名称-价格列表"));
}

// The two choices behave differently: closing the price list returns to this menu, while the
// pick-list window is opened and the menu then closes with accept.
Tshezhineirong::Tshezhineirong(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("shezhineirong"));
    setWindowTitle(QStringLiteral("基础信息设置-请选择设置内容"));
    setModal(true);

    BitBtn1 = common::pushButton(QStringLiteral("BitBtn1"), QStringLiteral("设置“服务项目-物品名称-价格”"), this);
    BitBtn2 = common::pushButton(QStringLiteral("BitBtn2"), QStringLiteral("设置“颜色/备注(瑕疵)/品牌/附件”"), this);
    BitBtn3 = common::pushButton(QStringLiteral("BitBtn3"), QStringLiteral("退出"), this);
    auto* layout = new QVBoxLayout(this);
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3}) {
        b->setMinimumSize(340, 56);
        // Enlarges a copy of the button's own font, so the size follows the application font: 9
        // points become 12.
        QFont f = b->font();
        f.setPointSize(f.pointSize() + 3);
        b->setFont(f);
        layout->addWidget(b);
    }

    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        // Built anew for each opening, so its constructor loads the current list every time.
        Tmeixieleixing list(this);
        list.exec();
    });
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        openPickListWindow();
        accept();
    });
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

}  // namespace orders
