/*
 * Sells goods at the counter: lines are typed, looked up by code or picked from a list, tied to a
 * member card or a walk-in customer, and saved in one transaction. On screen a changed price or
 * quantity sets the line amount, the amounts make Edit1, Edit1 and the discount make Edit8, and
 * Edit8 makes the points in Edit14. save() does not rely on these boxes: it reprices the lines,
 * takes any card payment, writes the sale, then sends the message, prints and blanks the screen.
 * Changing the customer type empties the customer boxes, so it must come before filling them.
 */
#include "retail/peijianxiaoshoufrm.h"

#include "common/formparts.h"
#include "admin/printreceipt.h"
#include "admin/salespeople.h"
#include "common/keyfilters.h"
#include "common/mainwindow.h"
#include "common/reportgrid.h"
#include "common/session.h"
#include "common/settingkeys.h"
#include "common/windowhelpers.h"
#include "members/membercard.h"
#include "members/memberquicksearch.h"
#include "members/payment.h"
#include "orders/intake/points.h"
#include "platform/database/sqltext.h"
#include "platform/helpers/numbers.h"
#include "platform/helpers/seams.h"
#include "retail/goodssalereceipt.h"
#include "retail/retailforms.h"
#include "retail/salegrid.h"
#include "sms/smsnotice.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace retail {

namespace {

// Read-only stops typing but not setText, so the code can still fill the box and its textChanged
// signal still fires; Edit8 depends on that to update the points.
QLineEdit* readOnlyBox(const QString& objectName, QWidget* parent)
{
    QLineEdit* box = namedEdit(objectName, parent);
    box->setReadOnly(true);
    return box;
}

// Counts in tenths so the loop works on whole numbers: 100, 95 down to 5 become 10, 9.5 down to
// 0.5, twenty entries. The figure is a share of ten, so 10 charges the full total and 8.5 charges
// 85 percent of it.
QStringList discountList()
{
    QStringList list;
    for (int tenths = 100; tenths >= 5; tenths -= 5)
        list << platform::formatNumber(tenths / 10.0);
    return list;
}

// The large bold font of the totals and the two big buttons.
QFont bigFont(QFont base)
{
    base.setPointSize(12);
    base.setBold(true);
    return base;
}

// Passed to the grid as a function rather than as a finished list, so building the window does not
// itself need the names.
QStringList salespeopleNames()
{
    QStringList names;
    for (const platform::Row& row : admin::salespeople())
        names << row.text(QStringLiteral("业务员"));
    return names;
}

}  // namespace

Tpeijianxiaoshou::Tpeijianxiaoshou(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("peijianxiaoshou"));
    setWindowTitle(QStringLiteral("商品销售"));
    resize(1180, 660);

    // Top to bottom; the controls are made in this order, which is also their tab order.
    auto* layout = new QVBoxLayout(this);
    // The stretch of 1 gives spare height to the grid; the rows under it keep their natural
    // height.
    layout->addLayout(buildLineArea(), 1);
    layout->addLayout(buildTotals());
    layout->addLayout(buildCustomerRow());
    layout->addLayout(buildBottomRow());
    buildHiddenBoxes();

    // Wired once every control exists.
    connectCustomer();
    connectLines();
    connectLists();

    // The screen as it opens; shown again it starts over the same way.
    showEvent(nullptr);
}

QLayout* Tpeijianxiaoshou::buildLineArea()
{
    // The grid is made first and the panels after it. Siblings made later lie on top in Qt, and
    // the code that opens a panel also raises it, so a panel is not left hidden behind the grid.
    buildLineGrid();
    buildGoodsPicker();
    buildCustomerLists();
    // The picker and the two customer lists open over the right half of the grid.
    auto* gridArea = new QGridLayout;
    // The grid spans both columns while the three panels share column 1. With equal stretch on
    // both columns the panels cover the right half, leaving the code and name columns on the left
    // in view.
    gridArea->addWidget(AdvStringGrid1, 0, 0, 1, 2);
    for (QWidget* panel : {static_cast<QWidget*>(goodsPicker), static_cast<QWidget*>(memberList),
                           static_cast<QWidget*>(walkInList)}) {
        panel->setAutoFillBackground(true);  // drawn over the grid, not through it
        gridArea->addWidget(panel, 0, 1);
    }
    gridArea->setColumnStretch(0, 1);
    gridArea->setColumnStretch(1, 1);
    return gridArea;
}

void Tpeijianxiaoshou::buildLineGrid()
{
    // The nine columns are addressed through the Col constants, and the titles and widths here are
    // listed in that same order. Moving a column means changing the constants, the titles and the
    // widths together.
    AdvStringGrid1 = new SaleGrid(kRows, 9, this);
    AdvStringGrid1->setObjectName(QStringLiteral("AdvStringGrid1"));
    AdvStringGrid1->setPickList(ColSalesperson, salespeopleNames);
    AdvStringGrid1->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("商品编号(条形码):回车"),
                                               QStringLiteral("商品名称(鼠标单击)"), QStringLiteral("单位"),
                                               QStringLiteral("库存数量"), QStringLiteral("售价"), QStringLiteral("销售数量"),
                                               QStringLiteral("金额"), QStringLiteral("业务员")});
    const int widths[] = {35, 175, 175, 60, 70, 70, 70, 70, 90};
    for (int c = 0; c < 9; ++c)
        AdvStringGrid1->setColumnWidth(c, widths[c]);
    AdvStringGrid1->verticalHeader()->hide();
    AdvStringGrid1->verticalHeader()->setDefaultSectionSize(20);
    // The last column takes whatever width is left over, so its 90 in the list above does not fix
    // its final size.
    AdvStringGrid1->horizontalHeader()->setStretchLastSection(true);
}

// Lets the operator choose a product for one grid row. openPicker() notes the row and fills the
// list, the filter box narrows it, and pickProduct() copies the choice back; closing the panel
// merely hides it and leaves the row as it was.
void Tpeijianxiaoshou::buildGoodsPicker()
{
    goodsPicker = new QGroupBox(QStringLiteral("请双击选中的商品"), this);
    goodsPicker->setObjectName(QStringLiteral("goodsPicker"));
    auto* pickerFilter = new QGroupBox(QStringLiteral("快速筛选"), goodsPicker);
    Edit11 = namedEdit(QStringLiteral("Edit11"), pickerFilter);
    auto* pickerFilterLayout = new QHBoxLayout(pickerFilter);
    pickerFilterLayout->addWidget(new QLabel(QStringLiteral("商品名称包含"), pickerFilter));
    pickerFilterLayout->addWidget(Edit11, 1);
    pickerGrid = new common::ReportGrid(goodsPicker);
    pickerGrid->setObjectName(QStringLiteral("DBGridEh1"));
    pickerGrid->setToolTip(QStringLiteral("请双击选中的配件！"));
    pickerGrid->setColumns({{QStringLiteral("商品编号"), QStringLiteral("商品编号(条形码)"), 120},
                            {QStringLiteral("商品名称"), QStringLiteral("商品名称"), 130},
                            {QStringLiteral("单位"), QStringLiteral("单位"), 50},
                            {QStringLiteral("数量"), QStringLiteral("库存数量"), 70}});
    auto* pickerClose = common::formButton(QStringLiteral("关闭"), QStringLiteral("BitBtn3"), goodsPicker);
    connect(pickerClose, &QPushButton::clicked, goodsPicker, &QWidget::hide);
    auto* pickerLayout = new QVBoxLayout(goodsPicker);
    pickerLayout->addWidget(pickerFilter);
    pickerLayout->addWidget(pickerGrid, 1);
    pickerLayout->addWidget(pickerClose, 0, Qt::AlignRight);
}

void Tpeijianxiaoshou::buildCustomerLists()
{
    // The member and walk-in lists share the same place.
    memberList = new members::MemberQuickSearch(members::SearchOrder::Stored, this);
    // Hides the whole group around the list's own filter box. That box stays in use: the handler
    // of Edit16 copies its text there before refreshing the list.
    memberList->filterBox()->parentWidget()->hide();  // Edit16 below is the filter
    memberList->grid()->setObjectName(QStringLiteral("DBGridEh5"));
    memberList->closeButton()->setObjectName(QStringLiteral("BitBtn10"));
    walkInList = new QGroupBox(QStringLiteral("请双击选中的散客"), this);
    walkInList->setObjectName(QStringLiteral("walkInList"));
    DBGridEh3 = new common::ReportGrid(walkInList);
    DBGridEh3->setObjectName(QStringLiteral("DBGridEh3"));
    // These two fields are what refreshWalkInList() selects and what pickWalkIn() reads back by
    // name, so the three places must agree.
    DBGridEh3->setColumns({{QStringLiteral("会员姓名"), QStringLiteral("顾客姓名"), 90},
                           {QStringLiteral("备注2"), QStringLiteral("联系电话"), 140}});
    auto* walkInClose = common::formButton(QStringLiteral("关闭"), QStringLiteral("BitBtn11"), walkInList);
    connect(walkInClose, &QPushButton::clicked, walkInList, &QWidget::hide);
    auto* walkInLayout = new QVBoxLayout(walkInList);
    walkInLayout->addWidget(DBGridEh3, 1);
    walkInLayout->addWidget(walkInClose, 0, Qt::AlignRight);
}

QLayout* Tpeijianxiaoshou::buildTotals()
{
    Edit1 = readOnlyBox(QStringLiteral("Edit1"), this);
    ComboBox2 = common::editableCombo(QStringLiteral("ComboBox2"), this);
    ComboBox2->addItems(discountList());
    // An editable combo box in Qt completes inline by default. Typing 9 could then turn into the
    // listed 9.5, and the sale would be charged at a discount nobody chose.
    common::NoInlineCompletion(ComboBox2);
    Edit8 = readOnlyBox(QStringLiteral("Edit8"), this);
    Edit14 = readOnlyBox(QStringLiteral("Edit14"), this);
    const QFont big = bigFont(font());
    auto* totals = new QHBoxLayout;
    // Captures the font and the layout by reference, which holds because the lambda is used only
    // inside this method.
    auto addTotal = [&](const QString& caption, QWidget* box, const QString& unit) {
        box->setFont(big);
        box->setMaximumWidth(140);
        auto* label = new QLabel(caption, this);
        label->setFont(big);
        totals->addWidget(label);
        totals->addWidget(box);
        if (!unit.isEmpty())
            totals->addWidget(new QLabel(unit, this));
        totals->addSpacing(24);
    };
    addTotal(QStringLiteral("合计金额"), Edit1, QStringLiteral("元"));
    addTotal(QStringLiteral("折扣"), ComboBox2, QString());
    addTotal(QStringLiteral("折后金额"), Edit8, QStringLiteral("元"));
    addTotal(QStringLiteral("积分"), Edit14, QStringLiteral("分"));
    totals->addStretch(1);
    return totals;
}

QLayout* Tpeijianxiaoshou::buildCustomerRow()
{
    RzRadioGroup1 = new QGroupBox(QStringLiteral("顾客类型"), this);
    RzRadioGroup1->setObjectName(QStringLiteral("RzRadioGroup1"));
    memberType = new QRadioButton(QStringLiteral("会员"), RzRadioGroup1);
    walkInType = new QRadioButton(QStringLiteral("散客"), RzRadioGroup1);
    auto* typeLayout = new QVBoxLayout(RzRadioGroup1);
    typeLayout->addWidget(memberType);
    typeLayout->addWidget(walkInType);

    // Built between the type buttons and Edit4 so that the tab order follows the screen from left
    // to right, as creation order decides it.
    buildMemberGroup();

    auto* customer = new QGridLayout;
    Edit4 = namedEdit(QStringLiteral("Edit4"), this);
    Edit6 = namedEdit(QStringLiteral("Edit6"), this);
    addFormRow(customer, 0, QStringLiteral("顾客姓名"), Edit4);
    addFormRow(customer, 1, QStringLiteral("顾客电话"), Edit6);

    buildSearchBoxes();

    auto* customerRow = new QHBoxLayout;
    customerRow->addWidget(RzRadioGroup1);
    customerRow->addWidget(memberGroup, 2);
    customerRow->addLayout(customer, 1);
    customerRow->addWidget(memberSearch, 1);
    customerRow->addWidget(walkInSearch, 1);
    return customerRow;
}

void Tpeijianxiaoshou::buildMemberGroup()
{
    memberGroup = new QGroupBox(QStringLiteral("会员信息"), this);
    auto* swipe = new QLabel(QStringLiteral("请刷卡或者输入卡号后回车！"), memberGroup);
    swipe->setStyleSheet(QStringLiteral("color: red;"));
    Edit3 = namedEdit(QStringLiteral("Edit3"), memberGroup);
    // The three read-only boxes show what fillMember() finds for the card: balance, member type
    // and address. The card number in Edit3 is the one entry the operator makes in this group.
    Edit5 = readOnlyBox(QStringLiteral("Edit5"), memberGroup);
    Edit10 = readOnlyBox(QStringLiteral("Edit10"), memberGroup);
    Edit9 = readOnlyBox(QStringLiteral("Edit9"), memberGroup);
    auto* memberForm = new QGridLayout(memberGroup);
    memberForm->addWidget(swipe, 0, 0, 1, 4);
    addFormRow(memberForm, 1, QStringLiteral("卡号"), Edit3);
    memberForm->addWidget(new QLabel(QStringLiteral("卡内金额"), memberGroup), 1, 2);
    memberForm->addWidget(Edit5, 1, 3);
    addFormRow(memberForm, 2, QStringLiteral("会员类型"), Edit10);
    memberForm->addWidget(new QLabel(QStringLiteral("地址"), memberGroup), 2, 2);
    memberForm->addWidget(Edit9, 2, 3);
}

// Both search groups are built here, but onCustomerTypeChanged() shows just the one that fits the
// customer type, and the layout gives the hidden one no room.
void Tpeijianxiaoshou::buildSearchBoxes()
{
    memberSearch = new QGroupBox(QStringLiteral("模糊查找会员"), this);
    Edit16 = namedEdit(QStringLiteral("Edit16"), memberSearch);
    auto* memberSearchLayout = new QGridLayout(memberSearch);
    memberSearchLayout->addWidget(new QLabel(QStringLiteral("卡号、姓名、电话"), memberSearch), 0, 0, 1, 2);
    memberSearchLayout->addWidget(new QLabel(QStringLiteral("包含"), memberSearch), 1, 0);
    memberSearchLayout->addWidget(Edit16, 1, 1);
    walkInSearch = new QGroupBox(QStringLiteral("模糊查找散客"), this);
    Edit19 = namedEdit(QStringLiteral("Edit19"), walkInSearch);
    auto* walkInSearchLayout = new QGridLayout(walkInSearch);
    walkInSearchLayout->addWidget(new QLabel(QStringLiteral("顾客姓名、联系电话"), walkInSearch), 0, 0, 1, 2);
    walkInSearchLayout->addWidget(new QLabel(QStringLiteral("包含"), walkInSearch), 1, 0);
    walkInSearchLayout->addWidget(Edit19, 1, 1);
}

QLayout* Tpeijianxiaoshou::buildBottomRow()
{
    auto* dateGroup = new QGroupBox(QStringLiteral("销售日期"), this);
    DateTimePicker1 = common::datePicker(QStringLiteral("DateTimePicker1"), dateGroup);
    auto* dateLayout = new QHBoxLayout(dateGroup);
    dateLayout->addWidget(DateTimePicker1);
    BitBtn1 = common::formButton(QStringLiteral("保存"), QStringLiteral("BitBtn1"), this);
    BitBtn2 = common::formButton(QStringLiteral("退出"), QStringLiteral("BitBtn2"), this);
    const QFont big = bigFont(font());
    for (QPushButton* b : {BitBtn1, BitBtn2}) {
        b->setMinimumSize(120, 40);
        b->setFont(big);
    }
    connect(BitBtn1, &QPushButton::clicked, this, &Tpeijianxiaoshou::save);
    // reject is virtual, so although the base class is named here, the click reaches this window's
    // own reject() with its question about unsaved lines.
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(dateGroup);
    bottom->addStretch(1);
    bottom->addWidget(BitBtn1);
    bottom->addSpacing(24);
    bottom->addWidget(BitBtn2);
    return bottom;
}

// These boxes hold working values and are not shown: Edit29 the amount that earns points, Edit28
// the points found for it, and Edit12 the title of the receipt.
void Tpeijianxiaoshou::buildHiddenBoxes()
{
    Edit29 = namedEdit(QStringLiteral("Edit29"), this);
    Edit28 = namedEdit(QStringLiteral("Edit28"), this);
    Edit12 = namedEdit(QStringLiteral("Edit12"), this);
    for (QLineEdit* hidden : {Edit29, Edit28, Edit12})
        hidden->hide();
}

void Tpeijianxiaoshou::connectCustomer()
{
    for (QRadioButton* type : {memberType, walkInType})
        connect(type, &QRadioButton::toggled, this, [this](bool on) {
            // Switching type fires toggled twice, once for the button going off and once for the
            // one coming on. Reacting to the second alone resets the customer once per change.
            if (on)
                onCustomerTypeChanged();
        });
    common::EnterRuns(Edit3, [this] { lookUpCard(); });
    connect(Edit3, &QLineEdit::editingFinished, this, [this] {
        // Leaving the card box: fill the member silently, no lost-card check.
        fillMember(Edit3->text().trimmed(), false);
        recalcDiscounted();
    });
    common::EnterMovesFocus(Edit4, Edit6);
    // Enter in the phone box goes to 保存 (a second Enter there saves).
    common::EnterMovesFocus(Edit6, BitBtn1);
}

// Ties the sums together. An edit in the grid enters the chain at recalcRow() or recalcTotals(), a
// discount edit enters at recalcDiscounted(), and both end in Edit8, whose textChanged updates the
// points. The setters in this window rely on these signals instead of calling each step
// themselves.
void Tpeijianxiaoshou::connectLines()
{
    connect(ComboBox2, &QComboBox::editTextChanged, this, &Tpeijianxiaoshou::recalcDiscounted);
    connect(Edit8, &QLineEdit::textChanged, this, &Tpeijianxiaoshou::onPointsAmountChanged);

    connect(AdvStringGrid1, &SaleGrid::enterPressed, this, &Tpeijianxiaoshou::gridEnter);
    connect(AdvStringGrid1, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == ColName)
            openPicker(row);
    });
    // A price or quantity typed recomputes its line; leaving a row recomputes the row left.
    connect(AdvStringGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Amounts written by recalcRow() come back through the second branch, as does an amount
        // typed by hand, so the total follows either way. The other columns do not affect the
        // sums.
        if (item->column() == ColPrice || item->column() == ColQuantity)
            recalcRow(item->row());
        else if (item->column() == ColAmount)
            recalcTotals();
    });
    connect(AdvStringGrid1, &QTableWidget::currentCellChanged, this, [this](int, int, int previousRow, int) {
        // Qt gives -1 as the previous row when no cell was current before, for instance at the
        // first setCurrentCell().
        if (previousRow >= 0)
            recalcRow(previousRow);
    });
}

void Tpeijianxiaoshou::connectLists()
{
    // The goods picker: its filter box, Enter or a double click on a row.
    connect(Edit11, &QLineEdit::textChanged, this, [this](const QString& text) {
        // 售价 is selected although the picker has no column for it, because pickProduct() reads it
        // from the chosen row. openPicker() runs the same statement, so a change to the fields
        // belongs in both.
        pickerGrid->setQuery(QStringLiteral("SELECT 商品编号, 商品名称, 单位, 数量, 售价 FROM 商品管理 WHERE 商品名称 LIKE ?")
                                 + platform::kLikeEscape + QStringLiteral(" ORDER BY rowid"),
                             {platform::containsPattern(text.trimmed())});
    });
    connect(pickerGrid, &common::ReportGrid::rowActivated, this, &Tpeijianxiaoshou::pickProduct);
    common::FilterLeadsToList(Edit11, pickerGrid->view());
    common::EnterChoosesRow(pickerGrid->view(), [this](int row) { pickProduct(row); });

    // Each search box starts afresh when the operator goes into it.
    common::EmptiedOnEntering(Edit16);
    common::EmptiedOnEntering(Edit19);

    // The member list, filtered by the search box below the grid.
    connect(Edit16, &QLineEdit::textChanged, this, [this](const QString& text) {
        memberList->show();
        memberList->raise();
        // The text passes through the hidden filter box of the list, and the explicit refresh()
        // then reloads the rows with it.
        memberList->filterBox()->setText(text.trimmed());
        memberList->refresh();
    });
    common::FilterLeadsToList(Edit16, memberList->grid()->view());
    connect(memberList, &members::MemberQuickSearch::picked, this, [this](const QString& card) {
        // The type comes first because it empties the customer boxes; after fillMember() it would
        // wipe the member just chosen. It also hides the member list, which is why no hide()
        // appears here.
        setMemberSale(true);
        fillMember(card, false);
        AdvStringGrid1->setFocus();
    });

    // The walk-in list likewise.
    connect(Edit19, &QLineEdit::textChanged, this, &Tpeijianxiaoshou::refreshWalkInList);
    common::FilterLeadsToList(Edit19, DBGridEh3->view());
    connect(DBGridEh3, &common::ReportGrid::rowActivated, this, &Tpeijianxiaoshou::pickWalkIn);
    common::EnterChoosesRow(DBGridEh3->view(), [this](int row) { pickWalkIn(row); });
}

// Brings the screen to its starting state: today's date, member sale, no lines, panels closed. The
// constructor calls it with a null event, in which case the base class call and the centring are
// left out because nothing is being shown yet.
void Tpeijianxiaoshou::showEvent(QShowEvent* event)
{
    if (event) {
        QDialog::showEvent(event);
        common::centreOnDesktop(this);
    }
    DateTimePicker1->setDate(seams::today());
    clearCustomerBoxes();
    setMemberSale(false);
    setMemberSale(true);
    clearSale();
    goodsPicker->hide();
    // Other operators sell under today's date, set a few lines above; only an administrator can
    // pick another day.
    DateTimePicker1->setEnabled(common::isAdministrator());
    // Clearing a search box that held text fires its handler, which opens the matching list. The
    // two hide() calls must therefore come after the clears, or a list would stand open on the
    // fresh screen.
    Edit16->clear();
    Edit19->clear();
    memberList->hide();
    walkInList->hide();
    AdvStringGrid1->setCurrentCell(0, ColCode);
}

bool Tpeijianxiaoshou::isMemberSale() const { return memberType->isChecked(); }

// Qt emits toggled only on a change of state, so the case of an already checked button needs the
// direct call. Either way the customer boxes are empty afterwards, and callers fill them after
// this returns.
void Tpeijianxiaoshou::setMemberSale(bool member)
{
    QRadioButton* target = member ? memberType : walkInType;
    if (target->isChecked())
        onCustomerTypeChanged();  // choosing the same type again still resets the customer
    else
        target->setChecked(true);
}

// Starts the customer afresh for the type now chosen: boxes emptied, the discount back to 10,
// which is full price, and both customer lists closed. The goods lines stay, so the type can be
// changed in the middle of a sale.
void Tpeijianxiaoshou::onCustomerTypeChanged()
{
    const bool member = isMemberSale();
    clearCustomerBoxes();
    ComboBox2->setEditText(QStringLiteral("10"));
    memberGroup->setEnabled(member);
    memberSearch->setVisible(member);
    walkInSearch->setVisible(!member);
    memberList->hide();
    walkInList->hide();
    (member ? Edit3 : Edit4)->setFocus();
}

void Tpeijianxiaoshou::clearCustomerBoxes()
{
    for (QLineEdit* box : {Edit3, Edit4, Edit5, Edit6, Edit9, Edit10})
        box->clear();
}

// A table cell without an item yields an empty string, so callers can treat cells never filled and
// cells emptied alike.
QString Tpeijianxiaoshou::cell(int row, int column) const
{
    const QTableWidgetItem* item = AdvStringGrid1->item(row, column);
    return item ? item->text() : QString();
}

// Once clearSale() has run, these cells hold items, so later writes take the setText branch. That
// raises itemChanged just as typing does, which is how a price filled in by a lookup reprices its
// line.
void Tpeijianxiaoshou::setCell(int row, int column, const QString& text)
{
    if (QTableWidgetItem* item = AdvStringGrid1->item(row, column)) {
        item->setText(text);
        return;
    }
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    // Enabled alone means the running number can be neither edited nor selected.
    if (column == ColNumber)
        item->setFlags(Qt::ItemIsEnabled);
    AdvStringGrid1->setItem(row, column, item);
}

// Blank rows are included on purpose: entry 3 of the list is row 3 of the grid, and save() uses
// the row reported by checkLines() to put the cursor there.
QList<SaleLine> Tpeijianxiaoshou::lines() const
{
    QList<SaleLine> result;
    for (int r = 0; r < kRows; ++r)
        result << SaleLine{cell(r, ColCode),  cell(r, ColName),     cell(r, ColUnit),   cell(r, ColStock),
                           cell(r, ColPrice), cell(r, ColQuantity), cell(r, ColAmount), cell(r, ColSalesperson)};
    return result;
}

// Silent by design: an empty or unknown card leaves the boxes as they are. The member's own
// discount replaces the one in ComboBox2, so a caller wanting to keep a chosen discount must put
// it back, as save() does.
void Tpeijianxiaoshou::fillMember(const QString& card, bool moveFocus)
{
    if (card.isEmpty())
        return;
    const auto member = members::findMember(platform::db(), card);
    if (!member)
        return;
    if (moveFocus)
        BitBtn1->setFocus();
    Edit3->setText(member->cardNumber.trimmed());
    Edit4->setText(member->name.trimmed());
    Edit6->setText(member->phone.trimmed());
    Edit5->setText(member->balanceText());
    Edit9->setText(member->address.trimmed());
    Edit10->setText(member->memberType.trimmed());
    ComboBox2->setEditText(member->discountText());
}

// The checked way in, run by Enter in the card box, in contrast to the silent fillMember(). An
// empty box is refused here before the lookup; on success the focus goes to the save button.
bool Tpeijianxiaoshou::lookUpCard()
{
    const members::CardMessages messages = members::counterCardMessages();
    if (Edit3->text().trimmed().isEmpty()) {
        seams::error(messages.unknown);
        Edit3->clear();
        Edit3->setFocus();
        return false;
    }
    const auto member = members::LookUpMemberCard(Edit3, messages, [] {});
    if (!member)
        return false;
    fillMember(member->cardNumber, true);
    recalcDiscounted();
    return true;
}

// Enter walks the sale from left to right. In the code column it looks the product up, which jumps
// straight to the quantity; from the name to the amount it goes one cell on; in the salesperson
// column it drops to the code of the next row, and in the last row it stays put.
void Tpeijianxiaoshou::gridEnter(int row, int column)
{
    if (row < 0)
        return;
    if (column == ColCode) {
        lookUpCode(row);
    } else if (column >= ColName && column < ColSalesperson) {
        AdvStringGrid1->setCurrentCell(row, column + 1);
    } else if (column == ColSalesperson && row + 1 < kRows) {
        AdvStringGrid1->setCurrentCell(row + 1, ColCode);
    }
}

// Fills name, unit, stock and price from the product and leaves the quantity and salesperson as
// entered. If a quantity is already there, writing the price recomputes the amount through
// itemChanged.
bool Tpeijianxiaoshou::lookUpCode(int row)
{
    const auto product = findProduct(platform::db(), cell(row, ColCode));
    if (!product) {
        seams::error(QStringLiteral("库存中无此商品编号(条形码)！"));
        setCell(row, ColCode, QString());
        AdvStringGrid1->setCurrentCell(row, ColCode);
        return false;
    }
    setCell(row, ColCode, cell(row, ColCode).trimmed());
    setCell(row, ColName, product->name);
    setCell(row, ColUnit, product->unit);
    setCell(row, ColStock, platform::formatNumber(product->quantity));
    setCell(row, ColPrice, platform::formatNumber(product->salePrice));
    AdvStringGrid1->setCurrentCell(row, ColQuantity);
    return true;
}

void Tpeijianxiaoshou::openPicker(int row)
{
    // Remembered because the choice comes later from another grid: pickProduct() gets the picker's
    // row number and needs to know which sale row to fill.
    pickerRow_ = row;
    memberList->hide();
    walkInList->hide();
    goodsPicker->show();
    goodsPicker->raise();
    // Emptying the filter would otherwise run its query at once, only for the one below to replace
    // it. The list opens filtered by the name already in the row, while the filter box itself
    // starts empty.
    Edit11->blockSignals(true);
    Edit11->clear();
    Edit11->blockSignals(false);
    pickerGrid->setQuery(QStringLiteral("SELECT 商品编号, 商品名称, 单位, 数量, 售价 FROM 商品管理 WHERE 商品名称 LIKE ?")
                             + platform::kLikeEscape + QStringLiteral(" ORDER BY rowid"),
                         {platform::containsPattern(cell(row, ColName).trimmed())});
}

// Takes a row of the picker, not of the sale; the target is pickerRow_ from openPicker(). A row
// outside the list is ignored, which covers Enter with nothing selected.
void Tpeijianxiaoshou::pickProduct(int pickerRow)
{
    if (pickerRow < 0 || pickerRow >= pickerGrid->rowCount())
        return;
    const platform::Row& p = pickerGrid->rowAt(pickerRow);
    setCell(pickerRow_, ColCode, p.text(QStringLiteral("商品编号")));
    setCell(pickerRow_, ColName, p.text(QStringLiteral("商品名称")));
    setCell(pickerRow_, ColUnit, p.text(QStringLiteral("单位")));
    setCell(pickerRow_, ColStock, p.text(QStringLiteral("数量")));
    setCell(pickerRow_, ColPrice, p.text(QStringLiteral("售价")));
    AdvStringGrid1->setCurrentCell(pickerRow_, ColQuantity);
    AdvStringGrid1->setFocus();
    goodsPicker->hide();
}

void Tpeijianxiaoshou::refreshWalkInList(const QString& text)
{
    // The customers come from past sale rows, so a name appears here once a sale was saved under
    // it. DISTINCT folds repeated purchases into one entry, but the same name with two phone
    // numbers gives two. One pattern serves both columns.
    DBGridEh3->setQuery(QStringLiteral("SELECT DISTINCT 会员姓名, 备注2 FROM 商品销售记录 WHERE ")
                            + platform::anyColumnLike({QStringLiteral("会员姓名"), QStringLiteral("备注2")}),
                        {platform::containsPattern(text.trimmed())});
    goodsPicker->hide();
    walkInList->show();
    walkInList->raise();
}

void Tpeijianxiaoshou::pickWalkIn(int listRow)
{
    if (listRow < 0 || listRow >= DBGridEh3->rowCount())
        return;
    const QString name = DBGridEh3->textAt(listRow, QStringLiteral("会员姓名")).trimmed();
    const QString phone = DBGridEh3->textAt(listRow, QStringLiteral("备注2")).trimmed();
    walkInList->hide();
    // Name and phone were read above and are written below this call, because switching the type
    // empties Edit4 and Edit6.
    setMemberSale(false);
    Edit4->setText(name);
    Edit6->setText(phone);
    AdvStringGrid1->setFocus();
}

// Works out one line and then the totals. The flag keeps a nested call out while the amount is
// being written, and clearSale() sets it as well so that emptying cells computes nothing.
void Tpeijianxiaoshou::recalcRow(int row)
{
    if (recalculating_)
        return;
    recalculating_ = true;
    const QString price = cell(row, ColPrice);
    const QString quantity = cell(row, ColQuantity);
    if (!price.isEmpty() && !quantity.isEmpty()) {
        // No amount comes back when price and quantity cannot be worked out, and the cell then
        // keeps its text.
        if (const auto amount = lineAmount(price, quantity))
            setCell(row, ColAmount, *amount);
    }
    recalculating_ = false;
    recalcTotals();
}

// Empty amounts are skipped, so 50, blank and 30 give 80. With no amounts at all Edit1 shows the
// formatted zero rather than staying empty.
void Tpeijianxiaoshou::recalcTotals()
{
    double total = 0;
    for (int r = 0; r < kRows; ++r) {
        const QString amount = cell(r, ColAmount);
        if (amount.isEmpty())
            continue;
        const auto value = platform::parseNumber(amount);
        if (!value)
            return;  // a cell that is not a number leaves the totals as they were
        total += *value;
    }
    Edit1->setText(platform::formatNumber(total));
    recalcDiscounted();
}

void Tpeijianxiaoshou::recalcDiscounted()
{
    const auto total = platform::parseNumber(Edit1->text());
    const auto discount = platform::parseNumber(ComboBox2->currentText());
    // Edit1 is empty after clearSale(), and a readable discount then shows 0 to pay. While the
    // discount is half typed and not a number, neither branch applies and Edit8 keeps its last
    // value.
    if (Edit1->text().isEmpty() && discount) {
        Edit8->setText(QStringLiteral("0"));
        return;
    }
    // The discount is a share of ten: a total of 80 at 8.5 gives 80 * 8.5 / 10 = 68.
    if (total && discount)
        Edit8->setText(platform::formatNumber(*total * *discount / 10));
}

void Tpeijianxiaoshou::onPointsAmountChanged()
{
    if (Edit8->text().isEmpty()) {
        // Setting the text fires textChanged and runs this method again with "0", and that inner
        // run fills in the points. The return keeps the outer run from repeating it.
        Edit8->setText(QStringLiteral("0"));
        return;
    }
    Edit29->setText(Edit8->text().trimmed());
    Edit28->setText(orders::PointsForAmount(platform::db(), Edit29->text()));
    if (Edit28->text().isEmpty())
        Edit28->setText(QStringLiteral("0"));
    Edit14->setText(Edit28->text().trimmed());
}

// Returns true only once the sale is committed. Each refusal before that returns false with the
// goods lines still on the screen, so the operator can correct and save again. The order matters:
// checks and repricing first, then payment, then the write, and the message and receipt after the
// commit.
bool Tpeijianxiaoshou::save()
{
    AdvStringGrid1->commitOpenEditor();  // a cell still being typed counts
    const admin::PrintSettings print = admin::PrintSettings::read();
    Edit3->setText(Edit3->text().trimmed());
    Edit4->setText(Edit4->text().trimmed());
    if (Edit14->text().trimmed().isEmpty())
        Edit14->setText(QStringLiteral("0"));

    const members::CardMessages messages = members::counterCardMessages();
    platform::Database& db = platform::db();
    // Checked ahead of the lines, so a card reported lost ends the sale at once. The customer
    // boxes are emptied but the lines remain for another customer.
    if (!Edit3->text().isEmpty() && members::isCardLost(db, Edit3->text())) {
        seams::error(messages.lost);
        clearCustomerBoxes();
        return false;
    }
    const bool member = isMemberSale();
    std::optional<members::MemberCard> card;
    if (member) {
        card = members::findMember(db, Edit3->text());
        if (!card) {
            seams::error(messages.unknown);
            Edit3->clear();
            Edit3->setFocus();
            return false;
        }
        // fillMember() refreshes name, phone and balance from the stored member but also puts in
        // the card's own discount, so the operator's choice is set aside and restored.
        const QString discount = ComboBox2->currentText();
        fillMember(card->cardNumber, false);
        ComboBox2->setEditText(discount);  // the discount stays as chosen
    }

    // One snapshot of the grid is checked, priced and saved, so the lines written are the ones
    // that passed the checks.
    const QList<SaleLine> grid = lines();
    if (const auto problem = checkLines(grid)) {
        seams::error(problem->message);
        // A negative row means the problem belongs to no single line, and the cursor stays where
        // it is.
        if (problem->row >= 0)
            AdvStringGrid1->setCurrentCell(problem->row, ColCode);
        return false;
    }
    if (!saleDiscount(ComboBox2->currentText())) {
        seams::error(discountRefusal());
        ComboBox2->setFocus();
        return false;
    }
    // Whatever the boxes show, the sale is charged as recomputed from the lines.
    PricedSale priced;
    // Pricing reads the database and can throw; its message is shown and the sale stops before
    // anything is written.
    try {
        priced = priceSale(db, grid, ComboBox2->currentText());
    } catch (const std::exception& e) {
        seams::error(QString::fromUtf8(e.what()));
        return false;
    }
    Edit1->setText(platform::formatNumber(priced.total));
    Edit8->setText(platform::formatNumber(priced.discounted));
    // Must follow the line above: setting Edit8 runs onPointsAmountChanged(), which writes its own
    // figure to Edit14, and the points of the priced sale have to be the ones that stay.
    Edit14->setText(priced.points);

    // Written as "not above zero" so that 0, -5 and a result that is not a number all ask for
    // confirmation, while 0.01 goes through without a question.
    if (!(priced.discounted > 0)
        && !seams::okCancel(QStringLiteral("请您认真核对，本次消费：") + Edit8->text()
                                + QStringLiteral("元！消费金额为0或者负数。正确吗？是否继续？继续请点“确定”，否则点“取消”退出后重新检查核对！"),
                            QStringLiteral("询问")))
        return false;

    GoodsSale sale;
    sale.member = member;
    sale.cardNumber = Edit3->text();
    sale.name = Edit4->text();
    sale.phone = Edit6->text();
    sale.discount = ComboBox2->currentText();
    sale.date = DateTimePicker1->date();
    sale.lines = grid;
    if (member) {
        // The card again, the password and a cash top-up for a shortfall.
        sale.cardPayment = members::CheckCardPayment(
            {Edit3, [this] { clearCustomerBoxes(); }, priced.discounted, members::goodsSalePaymentTexts()});
        if (!sale.cardPayment)
            return false;
    }
    sms::SmsNotice notice;
    try {
        notice = sms::PrepareSmsNotice(db, Edit6->text());
    } catch (const std::exception&) {
        // Without readable SMS settings the sale goes on without its message.
    }

    SavedSale saved;
    // When the transaction fails the method stops here: no message goes out, no receipt is
    // printed, and the screen keeps the sale.
    if (!common::RunInTransaction([&] { saved = SaveGoodsSale(db, sale); }))
        return false;
    SaleNumber = saved.number;

    // After the commit: the customer's message, the receipt, then a clean screen.
    notice.setRecipient(Edit6->text());
    if (member)
        sms::SendMemberGoodsSaleNotice(db, notice, Edit3->text(), Edit4->text(), Edit8->text());
    else
        sms::SendWalkInGoodsSaleNotice(notice, Edit4->text(), Edit8->text());

    // The texts are copied now and the build function captures that copy, so the receipt does not
    // depend on the boxes that are emptied further down.
    SaleReceiptBoxes boxes{SaleNumber,    Edit3->text(),     Edit4->text(), Edit6->text(), Edit1->text(),
                           ComboBox2->currentText(), Edit8->text(), Edit14->text()};
    Edit12->setText(admin::ReceiptRow::read().shop + QStringLiteral("商品销售单"));
    admin::PrintJob job;
    job.question = admin::printQuestion(QStringLiteral("商品销售保存"));
    job.build = [boxes](const admin::ReceiptTemplate& layout) { return goodsSaleReceipt(platform::db(), layout, boxes); };
    job.margins = goodsSaleMargins;
    admin::PrintReceipt(print, job);
    // Left until the receipt has been handed over. The sale date and customer type are not
    // touched, so the next sale goes on with the same ones.
    clearSale();
    clearCustomerBoxes();
    ComboBox2->setEditText(QStringLiteral("10"));
    (member ? Edit3 : Edit4)->setFocus();
    return true;
}

// The number column is left out because clearSale() fills it in each row; counting it would make
// an empty sale look entered. Cells holding only spaces do not count either.
bool Tpeijianxiaoshou::hasEnteredLines() const
{
    for (int r = 0; r < kRows; ++r)
        for (int c = ColCode; c <= ColSalesperson; ++c)
            if (!cell(r, c).trimmed().isEmpty())
                return true;
    return false;
}

// The exit button, Escape and the window's close button all arrive here, as QDialog turns a close
// into reject(). Returning without calling the base keeps the window open, and the question
// defaults to cancel, so a stray Enter does not lose the lines.
void Tpeijianxiaoshou::reject()
{
    AdvStringGrid1->commitOpenEditor();  // a cell still being typed counts
    if (hasEnteredLines()
        && seams::prompts().ask(QStringLiteral("询问"), QStringLiteral("已录入的商品尚未保存，确定要关闭吗？"),
                                seams::Buttons::OkCancelDefaultCancel, seams::Icon::Question)
               != seams::Answer::Ok)
        return;
    QDialog::reject();
}

void Tpeijianxiaoshou::clearSale()
{
    // With the grid's signals blocked and the flag set, emptying the cells triggers no
    // recalculation, which would otherwise run again and again over a half-emptied grid.
    recalculating_ = true;
    AdvStringGrid1->blockSignals(true);
    for (int r = 0; r < kRows; ++r) {
        setCell(r, ColNumber, QString::number(r + 1));
        for (int c = ColCode; c <= ColSalesperson; ++c)
            setCell(r, c, QString());
    }
    AdvStringGrid1->blockSignals(false);
    recalculating_ = false;
    Edit1->clear();
    Edit8->clear();
    // Called directly because clear() emits nothing when Edit8 was already empty, as it is when
    // the window is first built; the zeros would then not appear.
    onPointsAmountChanged();  // shows "0" again, and the points with it
}

}  // namespace retail
