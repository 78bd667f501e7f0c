// 收件, the lines: the entry boxes, the line grid and its model, adding,
// editing and deleting lines, the pickers and the ticket's totals.

#include "orders/intake/shouyifrm.h"

#include "admin/intakepresets.h"
#include "common/keyfilters.h"
#include "common/settingkeys.h"
#include "orders/catalogue/pricelookup.h"
#include "orders/intake/intakecustomer.h"
#include "orders/intake/shouyiparts.h"
#include "platform/database/database.h"
#include "platform/helpers/seams.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>

namespace orders {

using namespace intakescreen;

namespace {

// The one holder of the photo callback, shared by setLinePhotoTaker(), which assigns through the
// returned reference, and addLine(), which calls it. It starts out empty, so callers test it
// before calling; until a taker is set, lines are added without a photo.
std::function<QString()>& photoTaker()
{
    static std::function<QString()> taker;
    return taker;
}

/// The settings keys of the grid's column widths, by column, with their defaults.
struct WidthKey {
    int column;
    const char* key;
    int width;
};
// applyColumnWidths() and writeColumnWidths() both walk this table, so a key has to stay with its
// column or a saved width would come back on another one. The number column and the photo column
// have no entry: buildGrid() gives the first a fixed width and hides the second.
const WidthKey kWidthKeys[] = {
    {ColService, "a1", 150},    {ColItemName, "a2", 150}, {ColColour, "a3", 70},      {ColBrand, "a4", 75},
    {ColListPrice, "a5", 65},   {ColDiscount, "a6", 55},  {ColUnitPrice, "a7", 65},   {ColQuantity, "a8", 55},
    {ColTotal, "a9", 80},       {ColDefects, "a10", 167}, {ColAccessories, "a11", 75}, {ColTag, "a12", 65},
    {ColSalesperson, "a13", 70}, {ColPoints, "a15", 60},
};

// Decides which cell editors get the number-key filter in createEditor(); a new column holding an
// amount, count or rate has to be added here. 总价 is listed although flags() never makes it
// editable.
bool numericColumn(int column)
{
    return column == ColListPrice || column == ColDiscount || column == ColUnitPrice || column == ColQuantity
           || column == ColTotal || column == ColPoints;
}

/// Cell editors of the grid: the number columns take only number keys.
class LineCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base class chooses the editor. If that is not a line edit the cast gives null and
        // the editor is returned without a filter.
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && numericColumn(index.column()))
            common::NumericKeyFilter(edit);
        return editor;
    }

protected:
    // Tab and Shift+Tab in an open cell keep what was typed and leave the
    // grid, as they leave every other box of the screen.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
                // The parent is the grid, because buildGrid() creates the delegate with the grid
                // as parent. The guarded pointer is needed because commitData runs setData() and
                // editCell(), which may put up a message before control comes back here.
                QPointer<QWidget> grid = qobject_cast<QWidget*>(parent());
                // The commit has to come before the close, since closing the editor first would
                // lose the typed text.
                emit commitData(editor);
                // NoHint keeps the view from opening the editor of the neighbouring cell, which is
                // what the base class asks for on Tab.
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                if (grid) {
                    // The same key goes on to the grid itself. With tab key navigation switched
                    // off in buildGrid(), the grid treats it as a request to move the focus to the
                    // next or previous control.
                    QKeyEvent moveOn(QEvent::KeyPress, key->key(), key->modifiers());
                    QCoreApplication::sendEvent(grid, &moveOn);
                }
                // The key counts as handled, so the base filter does not also act on it and move
                // to another cell.
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }
};

}  // namespace

// ---------------------------------------------------------------------------

IntakeGridModel::IntakeGridModel(Tshouyi* screen, IntakeLines* lines) : QAbstractTableModel(screen), screen_(screen), lines_(lines) {}

// The size is fixed and does not depend on how many lines the ticket has; unused lines are rows
// with empty cells. A table has no child rows, hence 0 under a valid parent.
int IntakeGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kFirstLineRow + kMaxLines; }

int IntakeGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : LineColumnCount; }

// Alignment and background are answered first because they apply to all rows, the title and header
// rows included. After that only display and edit text remain, and both roles return the same
// string, so an editor opens with what the cell shows.
QVariant IntakeGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    if (role == Qt::BackgroundRole && (row == 1 || index.column() == ColNumber))
        return QColor(0xEC, 0xEC, 0xEC);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // buildGrid() spans this cell over the whole row and lays the title widget on it.
    if (row == 0)
        return index.column() == 0 ? QStringLiteral("收    件    单") : QVariant();
    if (row == 1)
        return lineHeaders().value(index.column());
    const int line = row - kFirstLineRow;
    if (index.column() == ColNumber)
        return QString::number(line + 1);
    return lines_->line(line).cell(index.column());
}

// The view calls this when a cell editor commits. The edit goes through the screen and not
// straight into the lines, because it needs the price method and the points rule and may have to
// show a message or refresh the total.
bool IntakeGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() < kFirstLineRow)
        return false;
    const QString text = value.toString();
    const int line = index.row() - kFirstLineRow;
    // Opening a cell and leaving it unchanged ends here, so it triggers no recalculation and no
    // message.
    if (text == lines_->line(line).cell(index.column()))
        return false;
    // editCell() emits the change signal for the row itself, also when the edit is refused, so
    // nothing is emitted here.
    screen_->editCell(line, index.column(), text);
    return true;
}

Qt::ItemFlags IntakeGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Every line cell but the row number and 总价 is edited in place.
    if (index.row() >= kFirstLineRow && index.column() != ColNumber && index.column() != ColTotal)
        f |= Qt::ItemIsEditable;
    return f;
}

void IntakeGridModel::reload()
{
    // The row count never changes, so a data change over all line rows is enough. A model reset
    // would also drop the current cell and the title widget that buildGrid() puts on row 0.
    emit dataChanged(index(kFirstLineRow, 0), index(rowCount() - 1, LineColumnCount - 1));
}

void IntakeGridModel::rowChanged(int line)
{
    emit dataChanged(index(kFirstLineRow + line, 0), index(kFirstLineRow + line, LineColumnCount - 1));
}

// Lays the boxes out from left to right in the order of the place() calls, so moving a call moves
// the box on the screen.
void Tshouyi::buildEntryRow()
{
    const QString pickHint = QStringLiteral("从设置好的信息里选择请用鼠标双击，直接打字用鼠标单击。");
    int x = 4;
    const int y = 136;
    // Wraps a box in a captioned group at the running x and then moves x past it with a gap of 3.
    // The first box is at 4 with width 130, so the second starts at 4 + 130 + 3 = 137.
    auto place = [&](const QString& title, QWidget* inner, int width) {
        QGroupBox* g = boxGroup(title, inner, this, QRect(x, y, width, 50));
        x += width + 3;
        return g;
    };
    Edit16 = lineEdit(QStringLiteral("Edit16"));
    place(QStringLiteral("服务项目(双击)"), Edit16, 130);
    Edit16->setToolTip(pickHint + QStringLiteral("可在服务项目栏里输入“快捷编号”后回车，快速录入！"));
    Edit10 = lineEdit(QStringLiteral("Edit10"));
    place(QStringLiteral("物品名称(双击)"), Edit10, 130);
    Edit11 = lineEdit(QStringLiteral("Edit11"));
    place(QStringLiteral("颜色(双击)"), Edit11, 84);
    Edit15 = lineEdit(QStringLiteral("Edit15"));
    place(QStringLiteral("品牌(双击)"), Edit15, 84);
    Edit13 = lineEdit(QStringLiteral("Edit13"));
    place(QStringLiteral("备注/瑕疵(双击)"), Edit13, 124);
    Edit21 = lineEdit(QStringLiteral("Edit21"));
    place(QStringLiteral("附件(双击)"), Edit21, 82);
    Edit14 = lineEdit(QStringLiteral("Edit14"));
    place(QStringLiteral("牌号(双击)"), Edit14, 84);
    for (QLineEdit* e : {Edit10, Edit11, Edit15, Edit13, Edit21, Edit14})
        e->setToolTip(pickHint);
    ComboBox3 = new QComboBox;
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ComboBox3->setEditable(true);
    // The operator may type a name that is not in the list; addLine() reads the current text, and
    // the typed name is not added to the list.
    ComboBox3->setInsertPolicy(QComboBox::NoInsert);
    place(QStringLiteral("业务员(选择)"), ComboBox3, 96);
    Edit12 = lineEdit(QStringLiteral("Edit12"));
    common::NumericKeyFilter(Edit12);
    place(QStringLiteral("折前价格"), Edit12, 80);
    ComboBox2 = new QComboBox;
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setEditable(true);
    ComboBox2->setInsertPolicy(QComboBox::NoInsert);
    // Editable combo boxes complete inline by default, so a typed 8 could otherwise turn into a
    // listed discount that begins with 8.
    common::NoInlineCompletion(ComboBox2);
    place(QStringLiteral("折扣"), ComboBox2, 66);
    AdvSpinEdit1 = new QSpinBox;
    AdvSpinEdit1->setObjectName(QStringLiteral("AdvSpinEdit1"));
    // Zero and negative quantities can be entered here. addLine() passes the value through
    // prepareLineEntry() and puts the result back into the box.
    AdvSpinEdit1->setRange(-9999, 9999);
    AdvSpinEdit1->setValue(1);
    place(QStringLiteral("数量"), AdvSpinEdit1, 62);
    BitBtn2 = new QPushButton(QStringLiteral("添加到收件单"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setToolTip(QStringLiteral("添加到收件单的同时保存一张照片!"));
    BitBtn2->setAutoDefault(false);
    BitBtn2->setStyleSheet(QStringLiteral("font-weight: bold;"));
    // Under the end of the entry row, beside the quick buttons and left of
    // the camera picture.
    const int width = qMax(150, captionWidth(BitBtn2));
    // After the last place() call x stands 3 past the end of the row, so x - 3 is the right edge
    // the button is aligned to. With the widths above x is 1059, the edge is 1056, and a button
    // 150 wide starts at 906.
    BitBtn2->setGeometry(x - 3 - width, kQuickRowTop, width, kQuickRowHeight);
}

// The model has to be set before the row height, the span, the column widths and the title widget,
// because these address rows and columns that exist only once the view has a model.
void Tshouyi::buildGrid()
{
    AdvStringGrid1 = new QTableView(this);
    AdvStringGrid1->setObjectName(QStringLiteral("AdvStringGrid1"));
    // The whole width of the window under the camera picture, so that every
    // column of a line shows at the usual widths.
    AdvStringGrid1->setGeometry(4, kGridTop, 1277, 502 - kGridTop);
    // LineCellDelegate relies on this: a Tab sent on to the grid leaves it only while the grid
    // does not use Tab to move between cells.
    AdvStringGrid1->setTabKeyNavigation(false);
    model_ = new IntakeGridModel(this, &lines_);
    AdvStringGrid1->setModel(model_);
    // The grid must be the delegate's parent, since the delegate's event filter finds the grid
    // through parent().
    AdvStringGrid1->setItemDelegate(new LineCellDelegate(AdvStringGrid1));
    AdvStringGrid1->horizontalHeader()->hide();
    AdvStringGrid1->verticalHeader()->hide();
    AdvStringGrid1->verticalHeader()->setDefaultSectionSize(21);
    AdvStringGrid1->verticalHeader()->setMinimumSectionSize(18);
    AdvStringGrid1->setRowHeight(0, 30);
    // Row 0 becomes one cell across all columns, so the title widget set on its first cell gets
    // the full width.
    AdvStringGrid1->setSpan(0, 0, 1, LineColumnCount);
    AdvStringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    AdvStringGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Typing on a current cell starts editing at once, besides a double click, the edit key or a
    // click on the selected cell. Which cells accept this is decided by IntakeGridModel::flags().
    AdvStringGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                    | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    AdvStringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    AdvStringGrid1->setColumnWidth(ColNumber, 38);
    // The column stays in the model, so column numbers are the same whether or not it is shown.
    AdvStringGrid1->setColumnHidden(ColPhoto, true);
    applyColumnWidths();

    // The title row: the quick-code box and the tool buttons at its left,
    // the ticket's title in the middle.
    auto* title = new QWidget;
    title->setObjectName(QStringLiteral("gridTitle"));
    auto* row = new QHBoxLayout(title);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(4);
    Edit25 = lineEdit(QStringLiteral("Edit25"), title);
    Edit25->setFixedWidth(90);
    row->addWidget(Edit25);
    auto* codeHint = new QLabel(QStringLiteral("可输入“快捷编号”\n后回车，快速录入！"), title);
    codeHint->setStyleSheet(QStringLiteral("color: red; font-size: 11px;"));
    row->addWidget(codeHint);
    // Adds a button to the title row at the point where it is called, so the order of the calls is
    // the order on the screen.
    auto tool = [&](const QString& caption, const QString& name) {
        auto* b = new QToolButton(title);
        b->setObjectName(name);
        b->setText(caption);
        b->setAutoRaise(false);
        row->addWidget(b);
        return b;
    };
    copyButton = tool(QStringLiteral("从收件记录中复制"), QStringLiteral("copyButton"));
    copyButton->setToolTip(QStringLiteral("复制前请先选择好牌号和数量。"));
    morePhotosButton = tool(QStringLiteral("拍多张照片"), QStringLiteral("morePhotosButton"));
    connect(morePhotosButton, &QToolButton::clicked, this, &Tshouyi::takeMorePhotos);
    deleteRowButton = tool(QStringLiteral("删除选中行"), QStringLiteral("deleteRowButton"));
    priceMethodButton = tool(QStringLiteral("设置价格计算方式"), QStringLiteral("priceMethodButton"));
    auto* caption = new QLabel(QStringLiteral("收    件    单"), title);
    QFont titleFont(QStringLiteral("黑体"));
    titleFont.setPointSize(20);
    caption->setFont(titleFont);
    caption->setStyleSheet(QStringLiteral("color: blue;"));
    row->addSpacing(40);
    row->addWidget(caption);
    row->addStretch(1);
    // The cell below draws its own title text, which would show through a widget without a filled
    // background.
    title->setAutoFillBackground(true);
    // The view takes ownership of the title widget, and with it Edit25 and the tool buttons.
    // Setting another widget on this cell would delete them while the screen's pointers still
    // refer to them.
    AdvStringGrid1->setIndexWidget(model_->index(0, 0), title);
    buildGridMenu();
}

void Tshouyi::applyColumnWidths()
{
    for (const WidthKey& k : kWidthKeys) {
        bool ok = false;
        // The default goes in as text and is parsed like a stored value, so a missing setting and
        // a saved one take the same path.
        const int width = common::setting(QString::fromUtf8(k.key), QString::number(k.width)).trimmed().toInt(&ok);
        // A value that is no number, or a negative one, falls back to the default: for a1, both
        // "abc" and "-5" give 150. A stored 0 is accepted as it is.
        AdvStringGrid1->setColumnWidth(k.column, ok && width >= 0 ? width : k.width);
    }
}

void Tshouyi::writeColumnWidths()
{
    // Widths are written one by one in table order, so an exception from a write leaves the
    // remaining columns unwritten.
    for (const WidthKey& k : kWidthKeys)
        common::writeSetting(QString::fromUtf8(k.key), QString::number(AdvStringGrid1->columnWidth(k.column)));
}

// ---------------------------------------------------------------------------
// Lines

void Tshouyi::clearEntryBoxes()
{
    // The salesperson, the discount and the quantity are left alone. The salesperson thus carries
    // over to the next line, while callers set the discount and quantity themselves.
    for (QLineEdit* e : {Edit10, Edit11, Edit12, Edit13, Edit14, Edit15, Edit16, Edit21, Edit25})
        e->clear();
}

void Tshouyi::finishLine(const QString& keptDiscount)
{
    clearEntryBoxes();
    // This is the discount as checked in the entry, not the one discountForLine() returned, so an
    // item that takes no discount does not change the box for the next line.
    ComboBox2->setEditText(keptDiscount);
    AdvSpinEdit1->setValue(1);
    // The flag remembers where this line was begun, so an operator working with quick codes can
    // type the next code straight away.
    if (beganInQuickCode_)
        Edit25->setFocus();
    else
        Edit16->setFocus();
}

// Runs in a fixed order: the member check, the entry read from the boxes and checked, the discount
// and photo, the line stored, the totals, the boxes reset. The first two can end it early; a
// refusal by the entry check leaves what was typed in place, the missing member empties the boxes.
void Tshouyi::addLine()
{
    // A member's line needs the card looked up first (卡内余额 is shown then).
    if (RzRadioGroup1->itemIndex() == 0 && Edit26->text().trimmed().isEmpty()) {
        seams::error(kMemberFirst);
        Edit1->setFocus();
        clearEntryBoxes();
        AdvSpinEdit1->setValue(1);
        return;
    }
    // The boxes tidied and checked; the boxes show what the check made of them.
    const bool photos = common::setting(QStringLiteral("拍照")) == QStringLiteral("是");
    const PriceMethod method = currentPriceMethod();
    LineEntry entry;
    entry.service = Edit16->text();
    entry.itemName = Edit10->text();
    entry.colour = Edit11->text();
    entry.brand = Edit15->text();
    entry.defects = Edit13->text();
    entry.accessories = Edit21->text();
    entry.tag = Edit14->text();
    entry.salesperson = ComboBox3->currentText();
    entry.listPrice = Edit12->text();
    entry.discount = ComboBox2->currentText();
    entry.quantity = AdvSpinEdit1->value();
    // The entry is passed by reference and tidied in place. Quantity, discount, service and item
    // name are written back before the refusal is looked at, so the operator sees the values the
    // message is about.
    const std::optional<EntryRefusal> refusal = prepareLineEntry(entry);
    AdvSpinEdit1->setValue(entry.quantity);
    ComboBox2->setEditText(entry.discount);
    Edit16->setText(entry.service);
    Edit10->setText(entry.itemName);
    if (refusal) {
        // Only the price refusal leads to the price box; any other goes to the discount box. The
        // cast gives both branches a common type.
        QWidget* focus = refusal->focus == EntryField::Price ? static_cast<QWidget*>(Edit12) : ComboBox2;
        focus->setFocus();
        seams::error(refusal->text);
        return;
    }
    // Taken from the checked entry so that finishLine() can restore it after the line is stored.
    const QString keptDiscount = entry.discount;

    try {
        platform::Database& db = platform::db();
        // Items that take no discount are priced at 10.
        const QString discount = discountForLine(db, entry);
        // The garment's photo, when photos are on.
        if (photos && photoTaker())
            entry.photo = photoTaker()();
        // Into the first free row; a full grid takes nothing.
        const int row = lines_.add(db, entry, discount, method, readPointsRule(db));
        // A negative row means nothing was stored, so neither the grid nor the totals need
        // refreshing.
        if (row >= 0) {
            model_->rowChanged(row);
            refreshTotals(true);
        }
    } catch (const std::exception& e) {
        showDbError(e);
    }
    // Empty boxes for the next line, the focus back where this one began.
    finishLine(keptDiscount);
}

void Tshouyi::refreshTotals(bool setPoints)
{
    Edit4->setText(lines_.totalAmount());
    // The balance is worked out from the hidden looked-up amount in Edit3, never from Edit26
    // itself, so repeated calls do not deduct twice: with 100 looked up and totals of 30 and then
    // 50, both results start from 100. For a walk-in customer with Edit3 empty the balance box is
    // not touched.
    if (!Edit3->text().isEmpty() && !Edit4->text().isEmpty())
        Edit26->setText(balanceAfter(Edit3->text(), Edit4->text()));
    // No value means that no line has points. With setPoints false the box then keeps its earlier
    // text.
    const std::optional<QString> points = lines_.totalPoints();
    if (points)
        Edit30->setText(*points);
    else if (setPoints)
        Edit30->setText(QStringLiteral("0"));
}

void Tshouyi::editCell(int line, int column, const QString& text)
{
    PointsRule rule;
    try {
        rule = readPointsRule(platform::db());
    } catch (const std::exception&) {
        // A failure to read the points rule does not block the edit; this fixed rule is used and
        // no message is shown.
        rule = PointsRule{0, 1};
    }
    const CellEdit outcome = lines_.edit(line, column, text, currentPriceMethod(), rule);
    // Comes before the check for a refusal on purpose: the row is redrawn from the stored line in
    // either case, so a refused text does not stay visible.
    model_->rowChanged(line);
    if (outcome.refused) {
        // An edit can be refused without a message; the cell then just shows its stored value
        // again.
        if (!outcome.message.isEmpty())
            seams::error(outcome.message);
        return;
    }
    Edit4->setText(lines_.totalAmount());
}

int Tshouyi::currentLine() const
{
    const QModelIndex index = AdvStringGrid1->currentIndex();
    if (!index.isValid() || index.row() < IntakeGridModel::kFirstLineRow)
        return -1;
    return index.row() - IntakeGridModel::kFirstLineRow;
}

void Tshouyi::setCurrentCell(int line, int column)
{
    // A line or column outside the grid gives an invalid index, which leaves the grid without a
    // current cell.
    AdvStringGrid1->setCurrentIndex(model_->index(IntakeGridModel::kFirstLineRow + line, column));
}

void Tshouyi::deleteCurrentLine()
{
    if (!seams::okCancel(QStringLiteral("确实要删除选中的一行？")))
        return;
    // Read after the question is answered, so it is the row current at that moment. On the title
    // or header row, or with no current cell, the answer has no effect.
    const int line = currentLine();
    if (line < 0)
        return;
    try {
        lines_.remove(platform::db(), line);
    } catch (const std::exception& e) {
        showDbError(e);
        // Returning here leaves the grid and totals as they were before the attempt.
        return;
    }
    // All line rows are redrawn, since removing a line can change the rows below it as well.
    model_->reload();
    refreshTotals(true);
}

void Tshouyi::refreshListPrice()
{
    try {
        const auto price = listPriceFor(platform::db(), Edit16->text(), Edit10->text());
        // When no price is found the box is emptied, so the price of a previous item does not stay
        // beside a new one. A database error leaves the box unchanged.
        Edit12->setText(price.value_or(QString()));
    } catch (const std::exception& e) {
        showDbError(e);
    }
}

IntakePicker* Tshouyi::picker(PickerKind kind) { return intakePicker(kind, this); }

// Each step first checks that there is something to choose from, then runs the picker modally,
// writes the choice to its box and moves the focus. The switch only fills in the data of the step;
// the code after it is common to all kinds.
void Tshouyi::pickerStep(PickerKind kind)
{
    // The query that must find a row, the message when it finds none, the box that takes the
    // choice, and the control that gets the focus next.
    struct Step {
        QString check;
        QString empty;
        QLineEdit* box;
        QWidget* next;
    };
    const QString basic = QStringLiteral("\"基本设置\"");
    const QString prices = QStringLiteral("\"服务项目/物品名称/价格设置\"");
    // The two pointers have no default, so a new PickerKind needs its own case before the code
    // below may use them.
    Step step;
    platform::Params params;
    switch (kind) {
    case PickerKind::Service:
        step = {QStringLiteral("SELECT 1 FROM 服装类型 LIMIT 1"),
                QStringLiteral("您还没有设置\"服务项目\"，请点") + basic + QStringLiteral("→") + prices + QStringLiteral("来设置！"),
                Edit16, Edit11};
        break;
    case PickerKind::ItemName:
        // The only check with a placeholder: item names are looked up under the service now in
        // Edit16, ignoring the case of ASCII letters. An empty or unknown service finds no row and
        // leads to the message.
        step = {QStringLiteral("SELECT 1 FROM 服装类型 WHERE 服务项目 = ? COLLATE NOCASE LIMIT 1"),
                QStringLiteral("您没有选择任何服务项目或者没有设置选中的服务项目下的\"物品名称\"，请正确选择服务项目或者点") + basic
                    + QStringLiteral("→") + prices + QStringLiteral("来设置！"),
                Edit10, Edit11};
        params << Edit16->text();
        break;
    case PickerKind::Colour:
        step = {QStringLiteral("SELECT 1 FROM 服装颜色 LIMIT 1"),
                QStringLiteral("您还没有设置“颜色”，请点“系统设置”→“基本设置”来设置颜色！"), Edit11, Edit15};
        break;
    case PickerKind::Brand:
        step = {QStringLiteral("SELECT 1 FROM 品牌 LIMIT 1"),
                QStringLiteral("您还没有设置“品牌”，请点“系统设置”→“基本设置”来设置品牌！"), Edit15, Edit13};
        break;
    case PickerKind::Defect:
        step = {QStringLiteral("SELECT 1 FROM 瑕疵 LIMIT 1"),
                QStringLiteral("您还没有设置“备注(瑕疵)”，请点“系统设置”→“基本设置”来设置备注(瑕疵)！"), Edit13, Edit21};
        break;
    case PickerKind::Accessory:
        step = {QStringLiteral("SELECT 1 FROM 附件 LIMIT 1"),
                QStringLiteral("您还没有设置“附件”，请点“系统设置”→“基本设置”来设置附件！"), Edit21, Edit14};
        break;
    case PickerKind::Tag:
        step = {QStringLiteral("SELECT 1 FROM 鞋牌 LIMIT 1"),
                QStringLiteral("您还没有设置“牌号”，请点“系统设置”→“牌号管理”来设置牌号！"), Edit14, ComboBox3};
        break;
    }
    try {
        // The queries select the constant 1, so an invalid value can only mean that no row
        // matched.
        if (!platform::db().scalar(step.check, params).isValid()) {
            seams::error(step.empty);
            return;
        }
    } catch (const std::exception& e) {
        showDbError(e);
        return;
    }
    IntakePicker* p = picker(kind);
    if (!p)
        return;
    // Has to be set before exec(), so that the picker offers the items of the service in the box.
    if (kind == PickerKind::ItemName)
        p->ServiceFilter = Edit16->text();
    p->exec();
    // The service picker writes its box itself.
    if (kind != PickerKind::Service) {
        const bool trimmed = kind == PickerKind::ItemName || kind == PickerKind::Defect || kind == PickerKind::Accessory;
        // The box takes SelectedText even when it is empty. In that case the focus below stays on
        // this box instead of moving to the next control.
        step.box->setText(trimmed ? p->SelectedText.trimmed() : p->SelectedText);
    }
    (step.box->text().isEmpty() ? static_cast<QWidget*>(step.box) : step.next)->setFocus();
}

// The order here is the order in which the pickers appear, the same as that of the entry boxes.
// Each switch is tested by itself, so with only brand and tag on, those two follow one another
// directly.
void Tshouyi::runSwitchedSteps(const admin::PopupSwitches& switches)
{
    if (switches.colour)
        pickerStep(PickerKind::Colour);
    if (switches.brand)
        pickerStep(PickerKind::Brand);
    if (switches.remark)
        pickerStep(PickerKind::Defect);
    if (switches.accessory)
        pickerStep(PickerKind::Accessory);
    if (switches.tag)
        pickerStep(PickerKind::Tag);
}

void Tshouyi::runPickerChain()
{
    const admin::PopupSwitches switches = admin::readPopupSwitches();
    // The chain belongs to the service box, so finishLine() will return the focus there and not to
    // the quick-code box.
    beganInQuickCode_ = false;
    // The service must come first because the item-name step filters by what it leaves in Edit16.
    // The steps report no result, so a step that ends with a message or an empty box does not stop
    // the ones after it.
    pickerStep(PickerKind::Service);
    pickerStep(PickerKind::ItemName);
    runSwitchedSteps(switches);
}

// The taker is shared by all Tshouyi windows and replaces any earlier one; passing an empty
// function turns line photos off again.
void Tshouyi::setLinePhotoTaker(std::function<QString()> taker) { photoTaker() = std::move(taker); }

}  // namespace orders
