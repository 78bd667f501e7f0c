#include "orders/intake/shouyifrm.h"

#include "admin/intakepresets.h"
#include "common/keyfilters.h"
#include "common/mainwindow.h"
#include "common/reportgrid.h"
#include "orders/intake/garmentphotos.h"
#include "orders/intake/intakereceipt.h"
#include "orders/intake/rephotolist.h"
#include "common/session.h"
#include "common/settingkeys.h"
#include "common/windowhelpers.h"
#include "members/membercard.h"
#include "orders/catalogue/pricelookup.h"
#include "common/tagoccupancy.h"
#include "orders/intake/intakecustomer.h"
#include "orders/intake/intakedialogs.h"
#include "orders/intake/numbering.h"
#include "platform/camera.h"
#include "platform/database.h"
#include "platform/seams.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QHideEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace orders {

namespace {

std::function<void(Tshouyi&)>& saveHandler()
{
    static std::function<void(Tshouyi&)> handler;
    return handler;
}

std::function<QString()>& photoTaker()
{
    static std::function<QString()> taker;
    return taker;
}

const QString kMemberFirst = QStringLiteral("请您刷卡或输入正确的卡号后回车！注意；输入卡号后必须敲一下键盘上的回车键！");

/// The settings keys of the grid's column widths, by column, with their defaults.
struct WidthKey {
    int column;
    const char* key;
    int width;
};
const WidthKey kWidthKeys[] = {
    {ColService, "a1", 150},    {ColItemName, "a2", 150}, {ColColour, "a3", 70},      {ColBrand, "a4", 75},
    {ColListPrice, "a5", 65},   {ColDiscount, "a6", 55},  {ColUnitPrice, "a7", 65},   {ColQuantity, "a8", 55},
    {ColTotal, "a9", 80},       {ColDefects, "a10", 167}, {ColAccessories, "a11", 75}, {ColTag, "a12", 65},
    {ColSalesperson, "a13", 70}, {ColPoints, "a15", 60},
};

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
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && numericColumn(index.column()))
            common::NumericKeyFilter(edit);
        return editor;
    }
};

QGroupBox* boxGroup(const QString& title, QWidget* inner, QWidget* parent, const QRect& geometry)
{
    auto* group = new QGroupBox(title, parent);
    group->setGeometry(geometry);
    inner->setParent(group);
    inner->setGeometry(6, 20, geometry.width() - 12, 24);
    return group;
}

QLineEdit* lineEdit(const QString& name, QWidget* parent = nullptr)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QLabel* label(const QString& text, QWidget* parent, int x, int y, int w = 0)
{
    auto* l = new QLabel(text, parent);
    l->move(x, y);
    if (w > 0)
        l->resize(w, l->sizeHint().height());
    else
        l->adjustSize();
    return l;
}

void showDbError(const std::exception& e) { seams::error(QString::fromUtf8(e.what())); }

}  // namespace

// ---------------------------------------------------------------------------

IndexRadioGroup::IndexRadioGroup(const QString& title, const QStringList& items, QWidget* parent)
    : QGroupBox(title, parent), group_(new QButtonGroup(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 4, 4);
    layout->setSpacing(2);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items.at(i), this);
        group_->addButton(b, i);
        layout->addWidget(b);
    }
    connect(group_, &QButtonGroup::idClicked, this, &IndexRadioGroup::clicked);
}

int IndexRadioGroup::itemIndex() const { return group_->checkedId(); }

void IndexRadioGroup::setItemIndex(int index)
{
    if (QAbstractButton* b = group_->button(index))
        b->setChecked(true);
}

QRadioButton* IndexRadioGroup::button(int index) const { return qobject_cast<QRadioButton*>(group_->button(index)); }

// ---------------------------------------------------------------------------

IntakeGridModel::IntakeGridModel(Tshouyi* screen, IntakeLines* lines) : QAbstractTableModel(screen), screen_(screen), lines_(lines) {}

int IntakeGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kFirstLineRow + kMaxLines; }

int IntakeGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : LineColumnCount; }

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
    if (row == 0)
        return index.column() == 0 ? QStringLiteral("收    件    单") : QVariant();
    if (row == 1)
        return lineHeaders().value(index.column());
    const int line = row - kFirstLineRow;
    if (index.column() == ColNumber)
        return QString::number(line + 1);
    return lines_->line(line).cell(index.column());
}

bool IntakeGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() < kFirstLineRow)
        return false;
    const QString text = value.toString();
    const int line = index.row() - kFirstLineRow;
    if (text == lines_->line(line).cell(index.column()))
        return false;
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
    emit dataChanged(index(kFirstLineRow, 0), index(rowCount() - 1, LineColumnCount - 1));
}

void IntakeGridModel::rowChanged(int line)
{
    emit dataChanged(index(kFirstLineRow + line, 0), index(kFirstLineRow + line, LineColumnCount - 1));
}

// ---------------------------------------------------------------------------

Tshouyi::Tshouyi(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("shouyi"));
    setWindowTitle(QStringLiteral("收件"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(1285, 638);
    move(0, 80);

    buildCustomerArea();
    buildQuickArea();
    buildEntryRow();
    buildGrid();
    buildBottomRow();
    buildCameraPreview();
    wire();

    PickerTargets targets;
    targets.service = Edit16;
    targets.itemName = Edit10;
    targets.price = Edit12;
    targets.colour = Edit11;
    targets.brand = Edit15;
    targets.defects = Edit13;
    targets.accessories = Edit21;
    setIntakePickerTargets(targets);
}

Tshouyi::~Tshouyi() { stopCamera(); }

void Tshouyi::buildCustomerArea()
{
    RzRadioGroup1 = new IndexRadioGroup(QStringLiteral("顾客类型"), {QStringLiteral("会员"), QStringLiteral("散客")}, this);
    RzRadioGroup1->setObjectName(QStringLiteral("RzRadioGroup1"));
    RzRadioGroup1->setGeometry(4, 4, 112, 78);
    SpeedButton2 = new QPushButton(QStringLiteral("关于牌号的说明"), this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setGeometry(4, 88, 112, 40);
    SpeedButton2->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));

    GroupBox1 = new QGroupBox(QStringLiteral("会员信息"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(120, 4, 440, 128);
    auto* hint = label(QStringLiteral("刷卡或输入卡号后回车！"), GroupBox1, 44, 18);
    hint->setStyleSheet(QStringLiteral("color: red;"));
    label(QStringLiteral("卡号"), GroupBox1, 8, 44);
    Edit1 = lineEdit(QStringLiteral("Edit1"), GroupBox1);
    Edit1->setGeometry(44, 36, 170, 30);
    QFont big = Edit1->font();
    big.setPointSize(14);
    big.setBold(true);
    Edit1->setFont(big);
    label(QStringLiteral("姓名"), GroupBox1, 222, 44);
    Edit2 = lineEdit(QStringLiteral("Edit2"), GroupBox1);
    Edit2->setGeometry(254, 40, 96, 24);
    auto* balanceGroup = new QGroupBox(QStringLiteral("卡内余额"), GroupBox1);
    balanceGroup->setGeometry(354, 12, 80, 56);
    Edit26 = lineEdit(QStringLiteral("Edit26"), balanceGroup);
    Edit26->setGeometry(4, 22, 52, 24);
    Edit26->setReadOnly(true);
    label(QStringLiteral("元"), balanceGroup, 60, 26);
    label(QStringLiteral("电话"), GroupBox1, 8, 76);
    Edit6 = lineEdit(QStringLiteral("Edit6"), GroupBox1);
    Edit6->setGeometry(44, 72, 170, 24);
    label(QStringLiteral("会员类型"), GroupBox1, 222, 76);
    Edit18 = lineEdit(QStringLiteral("Edit18"), GroupBox1);
    Edit18->setGeometry(282, 72, 152, 24);
    Edit18->setReadOnly(true);
    label(QStringLiteral("地址 "), GroupBox1, 8, 104);
    Edit17 = lineEdit(QStringLiteral("Edit17"), GroupBox1);
    Edit17->setGeometry(44, 100, 390, 24);
    Edit17->setReadOnly(true);
    Edit3 = lineEdit(QStringLiteral("Edit3"), this);
    Edit3->hide();

    GroupBox2 = new QGroupBox(QStringLiteral("散客信息"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(564, 4, 206, 128);
    label(QStringLiteral("姓名"), GroupBox2, 8, 26);
    Edit7 = lineEdit(QStringLiteral("Edit7"), GroupBox2);
    Edit7->setGeometry(40, 22, 158, 24);
    Edit7->setToolTip(QStringLiteral("可以输入姓名后回车，调出散客电话！"));
    label(QStringLiteral("电话"), GroupBox2, 8, 60);
    Edit9 = lineEdit(QStringLiteral("Edit9"), GroupBox2);
    Edit9->setGeometry(40, 56, 158, 24);
    Edit9->setToolTip(QStringLiteral("可以输入电话后回车，调出散客姓名！"));
    Label7 = label(QString(), GroupBox2, 8, 96, 190);
    Label7->setObjectName(QStringLiteral("Label7"));

    GroupBox4 = new QGroupBox(QStringLiteral("模糊查找会员"), this);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    GroupBox4->setGeometry(774, 4, 283, 72);
    label(QStringLiteral("会员卡号、会员姓名、联系电话"), GroupBox4, 8, 20);
    label(QStringLiteral("包含"), GroupBox4, 8, 46);
    Edit8 = lineEdit(QStringLiteral("Edit8"), GroupBox4);
    Edit8->setGeometry(40, 42, 235, 24);
    GroupBox19 = new QGroupBox(QStringLiteral("模糊查找散客"), this);
    GroupBox19->setObjectName(QStringLiteral("GroupBox19"));
    GroupBox19->setGeometry(774, 4, 283, 72);
    label(QStringLiteral("顾客姓名、联系电话"), GroupBox19, 8, 20);
    label(QStringLiteral("包含"), GroupBox19, 8, 46);
    Edit19 = lineEdit(QStringLiteral("Edit19"), GroupBox19);
    Edit19->setGeometry(40, 42, 235, 24);

    auto* ticketGroup = new QGroupBox(QStringLiteral("收件单号"), this);
    ticketGroup->setGeometry(774, 78, 138, 54);
    Label8 = label(QString(), ticketGroup, 8, 24, 124);
    Label8->setObjectName(QStringLiteral("Label8"));
    auto* runningGroup = new QGroupBox(QStringLiteral("流水号"), this);
    runningGroup->setGeometry(916, 78, 141, 54);
    Label4 = label(QString(), runningGroup, 8, 24, 129);
    Label4->setObjectName(QStringLiteral("Label4"));
    for (QLabel* l : {Label8, Label4})
        l->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));

    // The two lists drop down over the right side of the screen.
    GroupBox5 = new QGroupBox(QStringLiteral("请双击选中的会员"), this);
    GroupBox5->setObjectName(QStringLiteral("GroupBox5"));
    GroupBox5->setGeometry(774, 78, 283, 300);
    DBGridEh5 = new common::ReportGrid(GroupBox5);
    DBGridEh5->setObjectName(QStringLiteral("DBGridEh5"));
    DBGridEh5->setColumns({{QStringLiteral("会员卡号"), QStringLiteral("会员卡号"), 70, true, Qt::AlignCenter},
                           {QStringLiteral("会员姓名"), QStringLiteral("会员姓名"), 60, true, Qt::AlignCenter},
                           {QStringLiteral("联系电话"), QStringLiteral("联系电话"), 85, true, Qt::AlignCenter}});
    BitBtn10 = new QPushButton(QStringLiteral("关闭"), GroupBox5);
    BitBtn10->setObjectName(QStringLiteral("BitBtn10"));
    auto* memberLayout = new QVBoxLayout(GroupBox5);
    memberLayout->addWidget(DBGridEh5, 1);
    memberLayout->addWidget(BitBtn10, 0, Qt::AlignRight);
    GroupBox5->setStyleSheet(QStringLiteral("QGroupBox#GroupBox5 { background: #FFFBE8; }"));

    GroupBox20 = new QGroupBox(QStringLiteral("请双击选中的散客"), this);
    GroupBox20->setObjectName(QStringLiteral("GroupBox20"));
    GroupBox20->setGeometry(774, 78, 283, 300);
    DBGridEh1 = new common::ReportGrid(GroupBox20);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setColumns({{QStringLiteral("顾客姓名"), QStringLiteral("顾客姓名"), 65, true, Qt::AlignCenter},
                           {QStringLiteral("联系电话"), QStringLiteral("联系电话"), 120, true, Qt::AlignCenter}});
    BitBtn11 = new QPushButton(QStringLiteral("关闭"), GroupBox20);
    BitBtn11->setObjectName(QStringLiteral("BitBtn11"));
    auto* walkInLayout = new QVBoxLayout(GroupBox20);
    walkInLayout->addWidget(DBGridEh1, 1);
    walkInLayout->addWidget(BitBtn11, 0, Qt::AlignRight);
    GroupBox20->setStyleSheet(QStringLiteral("QGroupBox#GroupBox20 { background: #FFFBE8; }"));
    GroupBox5->hide();
    GroupBox20->hide();
}

void Tshouyi::buildQuickArea()
{
    auto* group = new QGroupBox(QStringLiteral("常用快捷操作"), this);
    group->setObjectName(QStringLiteral("quickGroup"));
    group->setGeometry(1061, 293, 220, 146);
    const QStringList names = {QStringLiteral("BitBtn15"), QStringLiteral("BitBtn16"), QStringLiteral("BitBtn17"),
                               QStringLiteral("BitBtn18"), QStringLiteral("BitBtn19"), QStringLiteral("BitBtn20"),
                               QStringLiteral("BitBtn21"), QStringLiteral("BitBtn22"), QStringLiteral("BitBtn23"),
                               QStringLiteral("BitBtn24")};
    for (int i = 0; i < 10; ++i) {
        auto* b = new QPushButton(group);
        b->setObjectName(names.at(i));
        b->setGeometry(6 + (i % 5) * 42, 20 + (i / 5) * 48, 40, 46);
        b->setAutoDefault(false);
        quickButtons << b;
    }
    quickSettingsLabel = new QLabel(QStringLiteral("点此设置常用快捷操作项目"), group);
    quickSettingsLabel->setObjectName(QStringLiteral("quickSettingsLabel"));
    quickSettingsLabel->setGeometry(6, 118, 208, 22);
    quickSettingsLabel->setAlignment(Qt::AlignCenter);
    quickSettingsLabel->setCursor(Qt::PointingHandCursor);
    quickSettingsLabel->setStyleSheet(QStringLiteral("color: blue;"));
    quickSettingsLabel->installEventFilter(this);
}

void Tshouyi::buildEntryRow()
{
    const QString pickHint = QStringLiteral("从设置好的信息里选择请用鼠标双击，直接打字用鼠标单击。");
    int x = 4;
    const int y = 136;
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
    ComboBox3->setInsertPolicy(QComboBox::NoInsert);
    place(QStringLiteral("业务员(选择)"), ComboBox3, 96);
    Edit12 = lineEdit(QStringLiteral("Edit12"));
    common::NumericKeyFilter(Edit12);
    place(QStringLiteral("折前价格"), Edit12, 80);
    ComboBox2 = new QComboBox;
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setEditable(true);
    ComboBox2->setInsertPolicy(QComboBox::NoInsert);
    common::NoInlineCompletion(ComboBox2);
    place(QStringLiteral("折扣"), ComboBox2, 66);
    AdvSpinEdit1 = new QSpinBox;
    AdvSpinEdit1->setObjectName(QStringLiteral("AdvSpinEdit1"));
    AdvSpinEdit1->setRange(-9999, 9999);
    AdvSpinEdit1->setValue(1);
    place(QStringLiteral("数量"), AdvSpinEdit1, 62);
    BitBtn2 = new QPushButton(QStringLiteral("添加到收件单"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setToolTip(QStringLiteral("添加到收件单的同时保存一张照片!"));
    // The entry row ends left of the camera picture; the button sits under it.
    BitBtn2->setGeometry(1061, 243, 220, 46);
    BitBtn2->setAutoDefault(false);
    BitBtn2->setStyleSheet(QStringLiteral("font-weight: bold;"));
}

void Tshouyi::buildGrid()
{
    AdvStringGrid1 = new QTableView(this);
    AdvStringGrid1->setObjectName(QStringLiteral("AdvStringGrid1"));
    AdvStringGrid1->setGeometry(4, 190, 1053, 312);
    model_ = new IntakeGridModel(this, &lines_);
    AdvStringGrid1->setModel(model_);
    AdvStringGrid1->setItemDelegate(new LineCellDelegate(AdvStringGrid1));
    AdvStringGrid1->horizontalHeader()->hide();
    AdvStringGrid1->verticalHeader()->hide();
    AdvStringGrid1->verticalHeader()->setDefaultSectionSize(21);
    AdvStringGrid1->verticalHeader()->setMinimumSectionSize(18);
    AdvStringGrid1->setRowHeight(0, 30);
    AdvStringGrid1->setSpan(0, 0, 1, LineColumnCount);
    AdvStringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    AdvStringGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    AdvStringGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                    | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    AdvStringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    AdvStringGrid1->setColumnWidth(ColNumber, 38);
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
    title->setAutoFillBackground(true);
    AdvStringGrid1->setIndexWidget(model_->index(0, 0), title);

    gridMenu = new QMenu(this);
    gridMenu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* del = gridMenu->addAction(QStringLiteral("删除当前行"));
    del->setObjectName(QStringLiteral("deleteCurrentRow"));
    connect(del, &QAction::triggered, this, &Tshouyi::deleteCurrentLine);
    gridMenu->addSeparator();
    QAction* photos = gridMenu->addAction(QStringLiteral("拍多张照片"));
    photos->setObjectName(QStringLiteral("morePhotos"));
    connect(photos, &QAction::triggered, this, &Tshouyi::takeMorePhotos);
}

void Tshouyi::buildBottomRow()
{
    const int y = 506;
    auto* totalGroup = new QGroupBox(QStringLiteral("合计金额"), this);
    totalGroup->setGeometry(4, y, 150, 62);
    Edit4 = lineEdit(QStringLiteral("Edit4"), totalGroup);
    Edit4->setGeometry(6, 22, 138, 32);
    Edit4->setReadOnly(true);
    auto* pointsGroup = new QGroupBox(QStringLiteral("合计积分"), this);
    pointsGroup->setGeometry(4, y + 66, 150, 62);
    Edit30 = lineEdit(QStringLiteral("Edit30"), pointsGroup);
    Edit30->setGeometry(6, 22, 138, 32);
    Edit30->setReadOnly(true);
    QFont big = Edit4->font();
    big.setPointSize(15);
    big.setBold(true);
    Edit4->setFont(big);
    Edit30->setFont(big);
    Edit4->setStyleSheet(QStringLiteral("color: red;"));

    auto* amountGroup = new QGroupBox(QStringLiteral("直接输入金额"), this);
    amountGroup->setGeometry(158, y, 150, 62);
    Edit31 = lineEdit(QStringLiteral("Edit31"), amountGroup);
    Edit31->setGeometry(6, 24, 70, 26);
    common::NumericKeyFilter(Edit31);
    label(QStringLiteral("元"), amountGroup, 80, 30);
    BitBtn4 = new QPushButton(QStringLiteral("确定"), amountGroup);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    BitBtn4->setGeometry(98, 22, 46, 30);
    BitBtn4->setAutoDefault(false);

    RzRadioGroup2 = new IndexRadioGroup(QStringLiteral("付款情况"), {QStringLiteral("已付款"), QStringLiteral("未付款")}, this);
    RzRadioGroup2->setObjectName(QStringLiteral("RzRadioGroup2"));
    RzRadioGroup2->setGeometry(312, y, 110, 128);
    RadioGroup1 = new IndexRadioGroup(QStringLiteral("取件方式"), {QStringLiteral("正常取件"), QStringLiteral("即时取件")}, this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setGeometry(426, y, 110, 128);
    RadioGroup1->setToolTip(QStringLiteral(
        "正常取件意思是收取物品后，经过几天的处理，然后通过付件流程把处理好的物品交付给顾客。而即时取件意思是当时收取物"
        "品当时处理，处理后马上交付给顾客，不用进行付件流程。"));
    QFont radioFont = RzRadioGroup2->font();
    radioFont.setPointSize(11);
    for (int i = 0; i < 2; ++i) {
        RzRadioGroup2->button(i)->setFont(radioFont);
        RadioGroup1->button(i)->setFont(radioFont);
    }

    intakeDateGroup = new QGroupBox(QStringLiteral("收件日期"), this);
    intakeDateGroup->setObjectName(QStringLiteral("intakeDateGroup"));
    intakeDateGroup->setGeometry(540, y, 170, 83);
    DateTimePicker2 = new QDateEdit(intakeDateGroup);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    DateTimePicker2->setCalendarPopup(true);
    DateTimePicker2->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateTimePicker2->setGeometry(8, 33, 154, 26);
    BitBtn14 = new QPushButton(QStringLiteral("不预览直接打印"), this);
    BitBtn14->setObjectName(QStringLiteral("BitBtn14"));
    BitBtn14->setGeometry(540, y + 52, 170, 34);
    BitBtn14->setAutoDefault(false);

    auto* pickupGroup = new QGroupBox(QStringLiteral("预计取件日期"), this);
    pickupGroup->setGeometry(714, y, 170, 83);
    DateTimePicker1 = new QDateEdit(pickupGroup);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateTimePicker1->setGeometry(8, 33, 154, 26);
    BitBtn6 = new QPushButton(QStringLiteral("设置时间间隔"), this);
    BitBtn6->setObjectName(QStringLiteral("BitBtn6"));
    BitBtn6->setToolTip(QStringLiteral("设置取件时间间隔"));
    BitBtn6->setGeometry(714, y + 88, 170, 34);
    BitBtn6->setAutoDefault(false);

    BitBtn1 = new QPushButton(QStringLiteral("保存"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(892, y + 6, 130, 70);
    QFont saveFont = BitBtn1->font();
    saveFont.setPointSize(16);
    saveFont.setBold(true);
    BitBtn1->setFont(saveFont);
    BitBtn1->setAutoDefault(false);
    BitBtn3 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setGeometry(1028, y + 6, 100, 70);
    BitBtn3->setFont(saveFont);
    BitBtn3->setAutoDefault(false);
    RzMenuButton1 = new QToolButton(this);
    RzMenuButton1->setObjectName(QStringLiteral("RzMenuButton1"));
    RzMenuButton1->setText(QStringLiteral("补打印小票/补拍照片"));
    RzMenuButton1->setGeometry(1134, y + 6, 147, 70);
    RzMenuButton1->setPopupMode(QToolButton::InstantPopup);
    auto* reprintMenu = new QMenu(RzMenuButton1);
    reprintMenu->setObjectName(QStringLiteral("PopupMenu2"));
    QAction* reprint = reprintMenu->addAction(QStringLiteral("补打印小票"));
    reprint->setObjectName(QStringLiteral("N2"));
    connect(reprint, &QAction::triggered, this, [] { ReprintIntakeReceipt(); });
    QAction* rephoto = reprintMenu->addAction(QStringLiteral("补拍照片"));
    rephoto->setObjectName(QStringLiteral("N3"));
    connect(rephoto, &QAction::triggered, this, [this] {
        // The saved items of a ticket, over the line grid, for photographing again.
        if (!rephotoList_) {
            rephotoList_ = new RephotoList(this);
            rephotoList_->setGeometry(150, 90, 900, 400);
            rephotoList_->hide();
        }
        rephotoList_->raise();
        rephotoList_->askAndShow();
    });
    RzMenuButton1->setMenu(reprintMenu);
}

void Tshouyi::buildCameraPreview()
{
    VideoWindow1 = nullptr;
    try {
        VideoWindow1 = platform::camera().createPreview(this);
    } catch (...) {
    }
    if (!VideoWindow1) {
        // A camera that cannot even make its picture: a black box in its place.
        VideoWindow1 = new QWidget(this);
        VideoWindow1->setStyleSheet(QStringLiteral("background: black;"));
    }
    VideoWindow1->setObjectName(QStringLiteral("VideoWindow1"));
    VideoWindow1->setGeometry(1061, 4, 220, 235);
    VideoWindow1->setToolTip(QStringLiteral(
        "请您先把摄像头正确安装到电脑上，然后再打开软件，软件需要识别摄像头，先打开软件后安装摄像头无法显示图像！"
        "“添加到收件单”的同时自动拍照。"));
}

void Tshouyi::startCameraPreview()
{
    try {
        platform::camera().startPreview();
    } catch (...) {
        // No camera, or one that will not start: the picture stays black.
    }
}

void Tshouyi::stopCamera()
{
    try {
        platform::camera().stop();
    } catch (...) {
    }
}

void Tshouyi::takeMorePhotos()
{
    const int row = currentLine();
    if (row < 0 || row >= lines_.rowCount())
        return;
    const IntakeLine& line = lines_.line(row);
    QStringList taken;
    for (const IntakeLine& l : lines_.usedLines())
        taken << l.photo;
    const std::optional<QString> folder = TakeAnotherPhoto(line.photo, !line.isFree(), taken);
    if (folder) {
        lines_.setPhoto(row, *folder);
        model_->rowChanged(row);
    }
}

void Tshouyi::wire()
{
    connect(RzRadioGroup1, &IndexRadioGroup::clicked, this, &Tshouyi::setCustomerType);
    connect(SpeedButton2, &QPushButton::clicked, this, [this] {
        if (auto* notes = common::startupWindowAs<Tpaihaoshuoming>(QStringLiteral("Tpaihaoshuoming"))) {
            notes->exec();
            return;
        }
        Tpaihaoshuoming notes(this);
        notes.exec();
    });

    // Customer boxes.
    common::EnterMovesFocus(Edit1, [this] { enterCard(); });
    Edit1->installEventFilter(this);
    common::EnterMovesFocus(Edit7, [this] { enterWalkInName(); });
    common::EnterMovesFocus(Edit9, [this] { enterWalkInPhone(); });
    Edit8->installEventFilter(this);
    Edit19->installEventFilter(this);
    connect(Edit8, &QLineEdit::textChanged, this, &Tshouyi::runMemberSearch);
    connect(Edit19, &QLineEdit::textChanged, this, [this] { runWalkInSearch(false); });
    common::EnterMovesFocus(Edit8, [this] {
        if (GroupBox5->isVisible())
            DBGridEh5->view()->setFocus();
    });
    common::EnterMovesFocus(Edit19, [this] {
        runWalkInSearch(true);
        if (GroupBox20->isVisible())
            DBGridEh1->view()->setFocus();
    });
    common::EnterMovesFocus(DBGridEh5->view(), [this] { pickMemberRow(DBGridEh5->currentRow()); });
    common::EnterMovesFocus(DBGridEh1->view(), [this] { pickWalkInRow(DBGridEh1->currentRow()); });
    connect(DBGridEh5, &common::ReportGrid::rowActivated, this, &Tshouyi::pickMemberRow);
    connect(DBGridEh1, &common::ReportGrid::rowActivated, this, &Tshouyi::pickWalkInRow);
    connect(BitBtn10, &QPushButton::clicked, GroupBox5, &QWidget::hide);
    connect(BitBtn11, &QPushButton::clicked, GroupBox20, &QWidget::hide);

    // The Enter chain of the line entry.
    common::EnterMovesFocus(Edit16, Edit10);
    common::EnterMovesFocus(Edit10, Edit11);
    common::EnterMovesFocus(Edit11, Edit15);
    common::EnterMovesFocus(Edit15, Edit13);
    common::EnterMovesFocus(Edit13, Edit21);
    common::EnterMovesFocus(Edit21, Edit14);
    common::EnterMovesFocus(Edit14, ComboBox3);
    common::EnterMovesFocus(ComboBox3, Edit12);
    common::EnterMovesFocus(Edit12, ComboBox2);
    common::EnterMovesFocus(ComboBox2, AdvSpinEdit1);
    common::EnterMovesFocus(AdvSpinEdit1, [this] { addLine(); });
    connect(ComboBox3, &QComboBox::activated, Edit12, qOverload<>(&QWidget::setFocus));
    connect(ComboBox2, &QComboBox::activated, AdvSpinEdit1, qOverload<>(&QWidget::setFocus));
    for (QLineEdit* e : {Edit16, Edit10, Edit11, Edit15, Edit13, Edit21, Edit14})
        e->installEventFilter(this);
    connect(BitBtn2, &QPushButton::clicked, this, &Tshouyi::addLine);

    // Grid.
    connect(AdvStringGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    refreshTotals(false);
            });
    connect(AdvStringGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = AdvStringGrid1->indexAt(at);
        if (index.isValid())
            AdvStringGrid1->setCurrentIndex(index);
        gridMenu->popup(AdvStringGrid1->viewport()->mapToGlobal(at));
    });
    connect(deleteRowButton, &QToolButton::clicked, this, &Tshouyi::deleteCurrentLine);
    connect(priceMethodButton, &QToolButton::clicked, this, [this] { openPriceMethodDialog(this); });
    connect(copyButton, &QToolButton::clicked, this, &Tshouyi::copyPastItem);

    // Quick entry.
    connect(Edit25, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString trimmed = text.trimmed();
        if (trimmed == text)
            return;
        const int leading = text.size() - QString(text).remove(QRegularExpression(QStringLiteral("^\\s+"))).size();
        const int caret = qBound(0, Edit25->cursorPosition() - leading, int(trimmed.size()));
        Edit25->setText(trimmed);
        Edit25->setCursorPosition(caret);
    });
    common::EnterMovesFocus(Edit25, [this] { enterQuickCode(); });
    for (int i = 0; i < quickButtons.size(); ++i)
        connect(quickButtons.at(i), &QPushButton::clicked, this, [this, i] { pressQuickButton(i + 1); });
    common::EnterMovesFocus(Edit31, [this] { enterDirectAmount(); });
    connect(BitBtn4, &QPushButton::clicked, this, &Tshouyi::enterDirectAmount);

    // Bottom row.
    connect(DateTimePicker2, &QDateEdit::dateChanged, this, &Tshouyi::intakeDateChanged);
    connect(BitBtn6, &QPushButton::clicked, this, &Tshouyi::openPickupInterval);
    connect(BitBtn14, &QPushButton::clicked, this, &Tshouyi::switchPreviewOff);
    connect(BitBtn1, &QPushButton::clicked, this, &Tshouyi::save);
    connect(BitBtn3, &QPushButton::clicked, this, &QWidget::close);
}

// ---------------------------------------------------------------------------
// Showing and closing

void Tshouyi::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous()) {
        startNewTicket();
        startCameraPreview();
    }
}

void Tshouyi::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Minimising keeps the camera; hiding the screen lets it go.
    if (!event->spontaneous())
        stopCamera();
}

void Tshouyi::closeEvent(QCloseEvent* event)
{
    writeClosingSettings();
    event->accept();  // the window hides; it lives until the program ends
}

void Tshouyi::applyColumnWidths()
{
    for (const WidthKey& k : kWidthKeys) {
        bool ok = false;
        const int width = common::setting(QString::fromUtf8(k.key), QString::number(k.width)).trimmed().toInt(&ok);
        AdvStringGrid1->setColumnWidth(k.column, ok && width >= 0 ? width : k.width);
    }
}

void Tshouyi::writeClosingSettings()
{
    try {
        common::writeSetting(QStringLiteral("付款"), RzRadioGroup2->itemIndex() == 1 ? QStringLiteral("未") : QStringLiteral("已"));
        for (const WidthKey& k : kWidthKeys)
            common::writeSetting(QString::fromUtf8(k.key), QString::number(AdvStringGrid1->columnWidth(k.column)));
    } catch (const std::exception&) {
        // The widths and the payment state are a convenience; closing goes on.
    }
}

void Tshouyi::setPreviewButtonVisible(bool visible)
{
    BitBtn14->setVisible(visible);
    const QRect g = intakeDateGroup->geometry();
    intakeDateGroup->setGeometry(g.x(), g.y(), g.width(), visible ? 47 : 83);
    DateTimePicker2->move(8, visible ? 21 : 33);
}

void Tshouyi::setExpectedPickupFromInterval()
{
    DateTimePicker1->setDate(DateTimePicker2->date().addDays(pickupIntervalDays()));
}

void Tshouyi::startNewTicket()
{
    // 1. Settings read at show.
    applyColumnWidths();
    RzRadioGroup2->setItemIndex(1);
    if (common::setting(QStringLiteral("付款")) == QStringLiteral("已"))
        RzRadioGroup2->setItemIndex(0);
    // 2. Quick buttons.
    readQuickPresets();
    // 3. Photo state.
    if (common::setting(QStringLiteral("拍照")) == QStringLiteral("否")) {
        Label7->setText(QStringLiteral("拍照功能已关闭..."));
        Label7->setStyleSheet(QStringLiteral("color: red;"));
    } else {
        Label7->setText(QStringLiteral("拍照功能已开启..."));
        Label7->setStyleSheet(QStringLiteral("color: blue;"));
    }
    // 4. The preview switch.
    setPreviewButtonVisible(common::setting(QStringLiteral("预览")) == QStringLiteral("是"));
    // 5.-7. Pickup kind, dates, quantity.
    RadioGroup1->setItemIndex(0);
    {
        const QSignalBlocker block(DateTimePicker2);
        DateTimePicker2->setDate(seams::today());
    }
    setExpectedPickupFromInterval();
    AdvSpinEdit1->setValue(1);
    // 8. An empty grid.
    lines_.clear();
    model_->reload();
    // 10.-11. Empty boxes, hidden lists.
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit6, Edit7, Edit9, Edit8, Edit19, Edit16, Edit10, Edit11, Edit15,
                         Edit13, Edit21, Edit14, Edit12, Edit17, Edit18, Edit26, Edit30, Edit25, Edit31})
        e->clear();
    GroupBox20->hide();
    try {
        platform::Database& db = platform::db();
        // 9. The next numbers.
        Label8->setText(QString::number(NextTicketNumber(db)));
        Label4->setText(NextRunningNumber(db));
        // 12. Salespeople.
        ComboBox3->clear();
        for (const platform::Row& r : db.select(QStringLiteral("SELECT 业务员 FROM 业务员 ORDER BY 业务员")))
            ComboBox3->addItem(r.text(QStringLiteral("业务员")));
        ComboBox3->setCurrentIndex(ComboBox3->count() > 0 ? 0 : -1);
        // 16. Reservations of lines never saved are dropped.
        common::TagOccupancy::dropAllReservations(db);
    } catch (const std::exception& e) {
        showDbError(e);
    }
    // 13. Member mode.
    GroupBox5->hide();
    RzRadioGroup1->setItemIndex(0);
    GroupBox4->show();
    GroupBox19->hide();
    GroupBox1->setEnabled(true);
    GroupBox2->setEnabled(false);
    // 14. Discounts.
    ComboBox2->clear();
    ComboBox2->addItems({QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("8"), QStringLiteral("7"),
                         QStringLiteral("6"), QStringLiteral("5")});
    ComboBox2->setCurrentIndex(-1);
    ComboBox2->setEditText(QString());
    beganInQuickCode_ = false;
    // 15. The card box.
    Edit1->setFocus();
    // 17. Only the administrator may change the intake date.
    DateTimePicker2->setEnabled(common::isAdministrator());
}

void Tshouyi::resetAfterSave()
{
    try {
        platform::Database& db = platform::db();
        Label8->setText(QString::number(NextTicketNumber(db)));
        Label4->setText(NextRunningNumber(db));
    } catch (const std::exception& e) {
        showDbError(e);
    }
    lines_.clear();
    model_->reload();
    for (QLineEdit* e : {Edit1, Edit2, Edit4, Edit3, Edit6, Edit17, Edit18, Edit26, Edit7, Edit9, Edit30, Edit31})
        e->clear();
    RadioGroup1->setItemIndex(0);
    RzRadioGroup2->setItemIndex(0);
    (GroupBox1->isEnabled() ? Edit1 : Edit7)->setFocus();
}

IntakeTicket Tshouyi::ticket() const
{
    IntakeTicket t;
    t.member = RzRadioGroup1->itemIndex() != 1;
    t.cardNumber = Edit1->text();
    t.memberName = Edit2->text();
    t.memberPhone = Edit6->text();
    t.address = Edit17->text();
    t.memberType = Edit18->text();
    t.cardBalance = Edit3->text();
    t.balanceAfter = Edit26->text();
    t.walkInName = Edit7->text();
    t.walkInPhone = Edit9->text();
    t.discount = ComboBox2->currentText();
    t.totalAmount = Edit4->text();
    t.totalPoints = Edit30->text();
    t.paid = RzRadioGroup2->itemIndex() == 0;
    t.instantPickup = RadioGroup1->itemIndex() == 1;
    t.intakeDate = DateTimePicker2->date();
    t.expectedPickupDate = DateTimePicker1->date();
    t.ticketNumber = Label8->text();
    t.runningNumber = Label4->text();
    t.lines = lines_.usedLines();
    return t;
}

// ---------------------------------------------------------------------------
// Customer

void Tshouyi::clearMemberBoxes()
{
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit6, Edit17, Edit18, Edit26})
        e->clear();
    ComboBox2->setEditText(ComboBox2->count() > 0 ? ComboBox2->itemText(0) : QStringLiteral("10"));
}

void Tshouyi::fillMember(const QString& card, const QString& name, const QString& phone, const QString& balance,
                         const QString& address, const QString& type, const QString& discount)
{
    Edit1->setText(card);
    Edit2->setText(name);
    Edit6->setText(phone);
    Edit3->setText(balance);
    if (Edit4->text().isEmpty())
        Edit4->setText(QStringLiteral("0"));
    Edit26->setText(balanceAfter(Edit3->text(), Edit4->text()));
    Edit17->setText(address);
    Edit18->setText(type);
    ComboBox2->setEditText(discount);
}

void Tshouyi::setCustomerType(int index)
{
    RzRadioGroup1->setItemIndex(index);
    GroupBox5->hide();
    GroupBox20->hide();
    if (index == 1) {
        for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit6, Edit17, Edit18, Edit26})
            e->clear();
        ComboBox2->setEditText(QStringLiteral("10"));
        GroupBox2->setEnabled(true);
        GroupBox1->setEnabled(false);
        GroupBox4->hide();
        GroupBox19->show();
        Edit7->setFocus();
        return;
    }
    GroupBox1->setEnabled(true);
    GroupBox2->setEnabled(false);
    Edit7->clear();
    Edit9->clear();
    Edit1->setFocus();
    ComboBox2->setEditText(QStringLiteral("10"));
    GroupBox4->show();
    GroupBox19->hide();
}

void Tshouyi::enterCard()
{
    Edit1->setText(Edit1->text().trimmed());
    if (Edit1->text().isEmpty()) {
        // An empty box is a number that no member has.
        seams::error(members::counterCardMessages().unknown);
        clearMemberBoxes();
        Edit1->setFocus();
        return;
    }
    const auto member = members::LookUpMemberCard(Edit1, members::counterCardMessages(), [this] { clearMemberBoxes(); });
    if (!member)
        return;
    fillMember(member->cardNumber, member->name, member->phone, member->balanceText(), member->address,
               member->memberType, member->discountText());
    Edit16->setFocus();
}

void Tshouyi::leaveCard()
{
    Edit1->setText(Edit1->text().trimmed());
    if (Edit1->text().isEmpty())
        return;
    try {
        // A lost card is not taken by leaving the box either.
        const members::CardLookup lookup = members::lookUpCard(platform::db(), Edit1->text());
        if (lookup.state != members::CardState::Found)
            return;
        const members::MemberCard& m = lookup.member;
        fillMember(m.cardNumber, m.name, m.phone, m.balanceText(), m.address, m.memberType, m.discountText());
    } catch (const std::exception&) {
        // Nothing changes; Enter in the box reports what is wrong.
    }
}

void Tshouyi::runMemberSearch()
{
    try {
        DBGridEh5->setRows(searchMemberRows(platform::db(), Edit8->text()));
    } catch (const std::exception& e) {
        DBGridEh5->setRows({});
        showDbError(e);
    }
    GroupBox5->show();
    GroupBox5->raise();
}

void Tshouyi::pickMemberRow(int row)
{
    if (row < 0 || row >= DBGridEh5->rowCount())
        return;
    const platform::Row r = DBGridEh5->rowAt(row);
    const members::MemberCard m = members::memberFromRow(r);
    fillMember(m.cardNumber.trimmed(), m.name.trimmed(), m.phone, m.balanceText().trimmed(), m.address, m.memberType,
               m.discountText().trimmed());
    GroupBox5->hide();
    Edit16->setFocus();
    RzRadioGroup1->setItemIndex(0);
}

void Tshouyi::runWalkInSearch(bool anywhere)
{
    // Each key seeks the names and phones beginning with the text; Enter
    // looks for it anywhere in them. An empty box reads nothing.
    if (Edit19->text().trimmed().isEmpty()) {
        DBGridEh1->setRows({});
        GroupBox20->hide();
        return;
    }
    try {
        DBGridEh1->setRows(anywhere ? searchWalkIns(platform::db(), Edit19->text())
                                    : searchWalkInsByPrefix(platform::db(), Edit19->text()));
    } catch (const std::exception& e) {
        DBGridEh1->setRows({});
        showDbError(e);
    }
    GroupBox20->show();
    GroupBox20->raise();
}

void Tshouyi::pickWalkInRow(int row)
{
    if (row < 0 || row >= DBGridEh1->rowCount())
        return;
    Edit7->setText(DBGridEh1->textAt(row, QStringLiteral("顾客姓名")).trimmed());
    Edit9->setText(DBGridEh1->textAt(row, QStringLiteral("联系电话")).trimmed());
    GroupBox20->hide();
    Edit16->setFocus();
    RzRadioGroup1->setItemIndex(1);
}

void Tshouyi::enterWalkInName()
{
    try {
        if (Edit9->text().trimmed().isEmpty())
            Edit9->setText(lastPhoneForName(platform::db(), Edit7->text()));
    } catch (const std::exception& e) {
        showDbError(e);
    }
    Edit9->setFocus();
}

void Tshouyi::enterWalkInPhone()
{
    try {
        if (Edit7->text().trimmed().isEmpty())
            Edit7->setText(lastNameForPhone(platform::db(), Edit9->text()));
    } catch (const std::exception& e) {
        showDbError(e);
    }
    Edit16->setFocus();
}

// ---------------------------------------------------------------------------
// Lines

void Tshouyi::clearEntryBoxes()
{
    for (QLineEdit* e : {Edit10, Edit11, Edit12, Edit13, Edit14, Edit15, Edit16, Edit21, Edit25})
        e->clear();
}

void Tshouyi::finishLine(const QString& keptDiscount)
{
    clearEntryBoxes();
    ComboBox2->setEditText(keptDiscount);
    AdvSpinEdit1->setValue(1);
    if (beganInQuickCode_)
        Edit25->setFocus();
    else
        Edit16->setFocus();
}

void Tshouyi::addLine()
{
    // 1. A member's line needs a looked-up card.
    if (RzRadioGroup1->itemIndex() == 0 && Edit26->text().trimmed().isEmpty()) {
        seams::error(kMemberFirst);
        Edit1->setFocus();
        clearEntryBoxes();
        AdvSpinEdit1->setValue(1);
        return;
    }
    // 2.-6. The boxes readied and checked, as they are then shown.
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
    const std::optional<EntryRefusal> refusal = prepareLineEntry(entry);
    AdvSpinEdit1->setValue(entry.quantity);
    ComboBox2->setEditText(entry.discount);
    Edit16->setText(entry.service);
    Edit10->setText(entry.itemName);
    if (refusal) {
        QWidget* focus = refusal->focus == EntryField::Price ? static_cast<QWidget*>(Edit12) : ComboBox2;
        focus->setFocus();
        seams::error(refusal->text);
        return;
    }
    const QString keptDiscount = entry.discount;

    try {
        platform::Database& db = platform::db();
        // 7. The discount rule.
        const QString discount = discountForLine(db, entry);
        // 8. The line's photo.
        if (photos && photoTaker())
            entry.photo = photoTaker()();
        // 9.-10. Into the first free row; a full grid takes nothing.
        const int row = lines_.add(db, entry, discount, method, readPointsRule(db));
        if (row >= 0) {
            model_->rowChanged(row);
            refreshTotals(true);
        }
    } catch (const std::exception& e) {
        showDbError(e);
    }
    // 11. Ready for the next line.
    finishLine(keptDiscount);
}

void Tshouyi::refreshTotals(bool setPoints)
{
    Edit4->setText(lines_.totalAmount());
    if (!Edit3->text().isEmpty() && !Edit4->text().isEmpty())
        Edit26->setText(balanceAfter(Edit3->text(), Edit4->text()));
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
        rule = PointsRule{0, 1};
    }
    const CellEdit outcome = lines_.edit(line, column, text, currentPriceMethod(), rule);
    model_->rowChanged(line);
    if (outcome.refused) {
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
    AdvStringGrid1->setCurrentIndex(model_->index(IntakeGridModel::kFirstLineRow + line, column));
}

void Tshouyi::deleteCurrentLine()
{
    if (!seams::okCancel(QStringLiteral("确实要删除选中的一行？")))
        return;
    const int line = currentLine();
    if (line < 0)
        return;
    try {
        lines_.remove(platform::db(), line);
    } catch (const std::exception& e) {
        showDbError(e);
        return;
    }
    model_->reload();
    refreshTotals(true);
}

void Tshouyi::refreshListPrice()
{
    try {
        const auto price = listPriceFor(platform::db(), Edit16->text(), Edit10->text());
        Edit12->setText(price.value_or(QString()));
    } catch (const std::exception& e) {
        showDbError(e);
    }
}

IntakePicker* Tshouyi::picker(PickerKind kind) { return intakePicker(kind, this); }

void Tshouyi::pickerStep(PickerKind kind)
{
    struct Step {
        QString check;
        QString empty;
        QLineEdit* box;
        QWidget* next;
    };
    const QString basic = QStringLiteral("\"基本设置\"");
    const QString prices = QStringLiteral("\"服务项目/物品名称/价格设置\"");
    Step step;
    platform::Params params;
    switch (kind) {
    case PickerKind::Service:
        step = {QStringLiteral("SELECT 1 FROM 服装类型 LIMIT 1"),
                QStringLiteral("您还没有设置\"服务项目\"，请点") + basic + QStringLiteral("→") + prices + QStringLiteral("来设置！"),
                Edit16, Edit11};
        break;
    case PickerKind::ItemName:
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
    if (kind == PickerKind::ItemName)
        p->ServiceFilter = Edit16->text();
    p->exec();
    // The service picker writes its box itself.
    if (kind != PickerKind::Service) {
        const bool trimmed = kind == PickerKind::ItemName || kind == PickerKind::Defect || kind == PickerKind::Accessory;
        step.box->setText(trimmed ? p->SelectedText.trimmed() : p->SelectedText);
    }
    (step.box->text().isEmpty() ? static_cast<QWidget*>(step.box) : step.next)->setFocus();
}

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
    beganInQuickCode_ = false;
    pickerStep(PickerKind::Service);
    pickerStep(PickerKind::ItemName);
    runSwitchedSteps(switches);
}

// ---------------------------------------------------------------------------
// Quick entry

void Tshouyi::readQuickPresets()
{
    for (int n = 1; n <= quickButtons.size(); ++n)
        quickButtons.at(n - 1)->setText(common::setting(QStringLiteral("常用价格%1").arg(n), QString::number(n))
                                        + QStringLiteral("元"));
    normalPickupPreset_ = common::setting(QStringLiteral("正常即时")) == QStringLiteral("正常");
}

void Tshouyi::enterQuickCode()
{
    const QString code = Edit25->text().trimmed();
    Edit25->setText(code);
    if (code.isEmpty()) {
        seams::error(QStringLiteral("请输入快捷编号后回车！"));
        Edit25->setFocus();
        return;
    }
    std::optional<QuickCodeItem> item;
    try {
        item = findQuickCode(platform::db(), code);
    } catch (const std::exception& e) {
        showDbError(e);
        return;
    }
    if (!item) {
        seams::error(QStringLiteral("该快捷编号不存在！"));
        Edit25->clear();
        Edit25->setFocus();
        return;
    }
    beganInQuickCode_ = true;
    const admin::PopupSwitches switches = admin::readPopupSwitches();
    Edit10->setText(item->itemName);
    Edit16->setText(item->service);
    Edit12->setText(item->price);
    runSwitchedSteps(switches);
}

void Tshouyi::quickLine(const QString& service, const QString& itemName, const QString& price)
{
    for (QLineEdit* e : {Edit11, Edit15, Edit13, Edit21})
        e->clear();
    Edit10->setText(itemName.trimmed().isEmpty() ? QStringLiteral("无") : itemName);
    Edit16->setText(service.trimmed().isEmpty() ? QStringLiteral("无") : service);
    Edit12->setText(price);
    RadioGroup1->setItemIndex(normalPickupPreset_ ? 0 : 1);
    RzRadioGroup2->setItemIndex(0);
    addLine();
}

void Tshouyi::pressQuickButton(int n)
{
    if (n < 1 || n > 10)
        return;
    quickLine(common::setting(QStringLiteral("常用服务项目%1").arg(n)), common::setting(QStringLiteral("常用物品名称%1").arg(n)),
              common::setting(QStringLiteral("常用价格%1").arg(n), QString::number(n)));
}

void Tshouyi::enterDirectAmount()
{
    const QString amount = Edit31->text().trimmed();
    Edit31->setText(amount);
    if (amount.isEmpty())
        return;
    quickLine(QString(), QString(), amount);
    Edit31->clear();
    Edit31->setFocus();
}

void Tshouyi::copyPastItem()
{
    const bool member = RzRadioGroup1->itemIndex() == 0;
    if (member && Edit1->text().trimmed().isEmpty()) {
        seams::error(kMemberFirst);
        Edit1->setFocus();
        return;
    }
    platform::Rows rows;
    try {
        rows = pastItems(platform::db(), member, Edit1->text(), Edit7->text(), Edit9->text());
    } catch (const std::exception& e) {
        showDbError(e);
        return;
    }
    if (rows.isEmpty()) {
        seams::error(QStringLiteral("该客户没有收件记录！"));
        return;
    }
    Txuanzeshoujian* chooser = common::startupWindowAs<Txuanzeshoujian>(QStringLiteral("Txuanzeshoujian"));
    if (!chooser) {
        chooser = findChild<Txuanzeshoujian*>(QString(), Qt::FindDirectChildrenOnly);
        if (!chooser)
            chooser = new Txuanzeshoujian(this);
    }
    chooser->setRows(rows);
    chooser->exec();
    if (!chooser->RowChosen)
        return;
    const platform::Row r = chooser->chosenRow();
    Edit16->setText(r.text(QStringLiteral("服务项目")).trimmed());
    Edit10->setText(r.text(QStringLiteral("服装类型")).trimmed());
    Edit11->setText(r.text(QStringLiteral("服装颜色")).trimmed());
    Edit15->setText(r.text(QStringLiteral("品牌")).trimmed());
    Edit13->setText(r.text(QStringLiteral("备注")).trimmed());
    Edit21->setText(r.text(QStringLiteral("附件")).trimmed());
    ComboBox3->setEditText(r.text(QStringLiteral("业务员")).trimmed());
    Edit12->setText(r.text(QStringLiteral("折前价格")).trimmed());
    addLine();
}

// ---------------------------------------------------------------------------
// Dates, dialogs, save

void Tshouyi::intakeDateChanged() { setExpectedPickupFromInterval(); }

void Tshouyi::openPickupInterval()
{
    {
        Tjiange dialog(this);
        dialog.exec();
    }
    setExpectedPickupFromInterval();
}

void Tshouyi::switchPreviewOff()
{
    const QString text = QStringLiteral(
        "您现在的打印模式是：预览后打印，建议您关闭预览直接打印，这样可以大大提高处理速度。关闭预览后，您可以在需要打印预览时到"
        "“系统设置”→“小票打印、拍照功能及店铺名称设置”里恢复打印预览。点\"确定\"关闭打印预览；点\"取消\"不关闭打印预览！");
    if (!seams::okCancel(text, QStringLiteral("询问")))
        return;
    try {
        common::writeSetting(QStringLiteral("预览"), QStringLiteral("否"));
    } catch (const std::exception&) {
        seams::error(QStringLiteral("打印预览关闭失败，您可以到“系统设置”→“小票打印、拍照功能及店铺名称设置”里关闭打印预览！"));
        return;
    }
    seams::info(QStringLiteral("打印预览关闭成功！"));
    setPreviewButtonVisible(false);
}

void Tshouyi::setSaveHandler(std::function<void(Tshouyi&)> handler) { saveHandler() = std::move(handler); }

void Tshouyi::setLinePhotoTaker(std::function<QString()> taker) { photoTaker() = std::move(taker); }

void Tshouyi::save()
{
    if (saveHandler())
        saveHandler()(*this);
}

// ---------------------------------------------------------------------------

bool Tshouyi::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Leaving a box means the operator moved on inside this window, not a
    // message box or another window taking the focus for a while.
    const bool leftBox = type == QEvent::FocusOut
                         && static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason
                         && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason;
    if (watched == Edit1 && leftBox) {
        leaveCard();
    } else if ((watched == Edit8 || watched == Edit19) && type == QEvent::FocusIn
               && static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason
               && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        // Entering a search box empties it.
        static_cast<QLineEdit*>(watched)->clear();
    } else if (watched == quickSettingsLabel && type == QEvent::MouseButtonPress) {
        common::InvokeMainCommand(QStringLiteral("N38"));
        readQuickPresets();
        return true;
    } else if (watched == Edit16 && type == QEvent::MouseButtonPress) {
        beganInQuickCode_ = false;
    } else if (type == QEvent::MouseButtonDblClick) {
        const QList<QPair<QObject*, PickerKind>> boxes = {
            {Edit10, PickerKind::ItemName}, {Edit11, PickerKind::Colour}, {Edit15, PickerKind::Brand},
            {Edit13, PickerKind::Defect},   {Edit21, PickerKind::Accessory}, {Edit14, PickerKind::Tag}};
        if (watched == Edit16) {
            runPickerChain();
            return true;
        }
        for (const auto& b : boxes) {
            if (watched == b.first) {
                pickerStep(b.second);
                return true;
            }
        }
    } else if (leftBox && (watched == Edit16 || watched == Edit10)) {
        // The list price follows the service and item name as they stand.
        const QLineEdit* other = watched == Edit16 ? Edit10 : Edit16;
        if (!other->text().isEmpty())
            refreshListPrice();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace orders
