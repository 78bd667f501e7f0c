/*
 * Runs the pickup screen: the user searches for items, ticks rows and then hands them over,
 * cancels them or collects arrears, or edits a single row from the pop-up menu. The searches send
 * their rows through showRows, and each change of ticks ends in RecountSelection, which refreshes
 * the unpaid amount and the row count. handOver depends on that amount to decide whether to ask
 * about arrears. Hand-over and cancellation work on ticked rows, the menu commands on the selected
 * row. Database changes go through the functions of pickup.h, and the list is then cleared or its
 * cells are updated to match.
 */
#include "orders/pickup/quyifrm.h"

#include "common/formparts.h"
#include "common/keyfilters.h"
#include "common/mainwindow.h"
#include "common/session.h"
#include "common/settingkeys.h"
#include "common/windowhelpers.h"
#include "common/tagoccupancy.h"
#include "orders/pickup/arrearspanel.h"
#include "orders/pickup/fujianxinxifrm.h"
#include "orders/pickup/pickup.h"
#include "orders/pickup/pickupplugs.h"
#include "orders/pickup/qiankuantishifrm.h"
#include "orders/pickup/ticklist.h"
#include "platform/helpers/numbers.h"
#include "platform/helpers/seams.h"
#include "sms/duanxinneirongfrm.h"
#include "sms/smsnotice.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace orders {

namespace {

const QString kSelectRow = QStringLiteral("请选中要操作的记录，然后按提示操作！");
// Compared exactly with the 付款情况 cell; rowColours turns a row red on this value.
const QString kUnpaid = QStringLiteral("未付款");

// The second name in each entry is also the key by which the commands read a cell, as in cell(row,
// "联系电话"). Removing or renaming one breaks those reads, even for entries of width 0: showPhoto
// needs 照片.
QList<TickColumn> pickupColumns()
{
    return tickColumns(QStringLiteral("L"),
                       {{"编号", "id", 40},           {"存放位置", "存放位置", 65}, {"单号", "收衣单号", 85},
                        {"牌号", "衣架", 60},          {"付款情况", "付款情况", 60}, {"卡号", "会员卡号", 80},
                        {"姓名", "顾客姓名", 60},      {"收件日期", "收衣日期", 95}, {"收件时间", "收衣时间", 80},
                        {"电话", "联系电话", 90},      {"物品名称", "服装类型", 70}, {"颜色", "服装颜色", 40},
                        {"品牌", "品牌", 50},          {"服务项目", "服务项目", 70}, {"附件", "附件", 60},
                        {"折前价", "折前价格", 50},    {"折扣", "折扣", 40},        {"折后价", "价格", 50},
                        {"数量", "数量", 40},          {"总价格", "总价格", 50},    {"备注(瑕疵)", "备注", 80},
                        {"照片", "照片", 0, false},    {"顾客类型", "顾客类型", 0, false},
                        {"总折前价格", "总折前价格", 0, false},
                        {"业务员", "业务员", 60},      {"付款卡号", "付款卡号", 65}, {"付款姓名", "付款姓名", 60},
                        {"流水号", "流水号", 90}});
}

QPushButton* button(const QString& caption, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromUtf8(name));
    return b;
}


}  // namespace

// The widgets come first, because connectCommands and setTabChain use the buttons, the list and
// the arrears panel created by the two build methods.
Tquyi::Tquyi(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("quyi"));
    setWindowTitle(QStringLiteral("付件"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buildSearchBar());
    layout->addWidget(buildListGroup(), 1);
    buildPopupMenu();
    connectCommands();
    setTabChain();
    resize(1180, 600);
}

/// The search criterion, the search box with its two buttons and the commands.
QHBoxLayout* Tquyi::buildSearchBar()
{
    RzRadioGroup1 = new QGroupBox(QStringLiteral("检索条件"), this);
    RzRadioGroup1->setObjectName(QStringLiteral("RzRadioGroup1"));
    auto* criteriaGrid = new QGridLayout(RzRadioGroup1);
    const QStringList names = {QStringLiteral("单号/流水号"), QStringLiteral("会员卡号"), QStringLiteral("顾客姓名"),
                               QStringLiteral("联系电话"), QStringLiteral("牌号")};
    // The position of a button is its PickupCriterion value, so the order of the names must follow
    // the enum. The grid holds three to a row: index 4, the tag, lands in row 1, column 1.
    for (int i = 0; i < names.size(); ++i) {
        auto* r = new QRadioButton(names[i], RzRadioGroup1);
        criteria << r;
        criteriaGrid->addWidget(r, i / 3, i % 3);
    }

    auto* searchGroup = new QGroupBox(QStringLiteral("检索信息"), this);
    Edit1 = new QLineEdit(searchGroup);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setToolTip(QStringLiteral("输入检索信息后回车即可精确检索！"));
    BitBtn2 = button(QStringLiteral("精确检索"), "BitBtn2", searchGroup);
    BitBtn8 = button(QStringLiteral("模糊检索"), "BitBtn8", searchGroup);
    auto* searchLayout = new QGridLayout(searchGroup);
    searchLayout->addWidget(Edit1, 0, 0, 1, 2);
    searchLayout->addWidget(BitBtn2, 1, 0);
    searchLayout->addWidget(BitBtn8, 1, 1);

    BitBtn1 = button(QStringLiteral("付件"), "BitBtn1", this);
    BitBtn4 = button(QStringLiteral("补收欠款"), "BitBtn4", this);
    BitBtn7 = button(QStringLiteral("撤消单子"), "BitBtn7", this);
    BitBtn3 = button(QStringLiteral("退出"), "BitBtn3", this);
    auto* commands = new QGridLayout;
    commands->addWidget(BitBtn1, 0, 0);
    commands->addWidget(BitBtn4, 0, 1);
    commands->addWidget(BitBtn7, 1, 0);
    commands->addWidget(BitBtn3, 1, 1);

    auto* top = new QHBoxLayout;
    top->addWidget(RzRadioGroup1);
    top->addWidget(searchGroup);
    top->addLayout(commands);
    top->addStretch();
    return top;
}

/// The list with its bar (select all, live filter, amounts, pickup date), the
/// intake date range and the arrears panel.
QGroupBox* Tquyi::buildListGroup()
{
    auto* listGroup = new QGroupBox(QStringLiteral("未付物品列表"), this);
    CheckBox1 = new QCheckBox(listGroup);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setToolTip(QStringLiteral("全选/反选"));
    Label14 = new QLabel(QStringLiteral("选中0行"), listGroup);
    Label14->setObjectName(QStringLiteral("Label14"));
    auto* filterGroup = new QGroupBox(QStringLiteral("输入部分卡号、姓名、电话、牌号快速查找"), listGroup);
    Edit8 = new QLineEdit(filterGroup);
    Edit8->setObjectName(QStringLiteral("Edit8"));
    (new QHBoxLayout(filterGroup))->addWidget(Edit8);
    BitBtn9 = button(QStringLiteral("显示全部未付物品"), "BitBtn9", listGroup);
    BitBtn11 = button(QStringLiteral("按收件日期查询"), "BitBtn11", listGroup);
    BitBtn10 = button(QStringLiteral("查看照片"), "BitBtn10", listGroup);
    Label3 = new QLabel(QStringLiteral("0"), listGroup);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    Label3->setMinimumWidth(60);
    DateTimePicker1 = common::datePicker(QStringLiteral("DateTimePicker1"), listGroup);

    auto* listBar = new QHBoxLayout;
    listBar->addWidget(CheckBox1);
    listBar->addWidget(Label14);
    listBar->addWidget(filterGroup, 1);
    listBar->addWidget(BitBtn9);
    listBar->addWidget(BitBtn11);
    listBar->addWidget(BitBtn10);
    listBar->addWidget(new QLabel(QStringLiteral("未付款金额为："), listGroup));
    listBar->addWidget(Label3);
    listBar->addWidget(new QLabel(QStringLiteral("付件日期"), listGroup));
    listBar->addWidget(DateTimePicker1);

    GroupBox6 = new QGroupBox(QStringLiteral("收件日期"), listGroup);
    GroupBox6->setObjectName(QStringLiteral("GroupBox6"));
    DateTimePicker2 = common::datePicker(QStringLiteral("DateTimePicker2"), GroupBox6);
    DateTimePicker3 = common::datePicker(QStringLiteral("DateTimePicker3"), GroupBox6);
    BitBtn12 = button(QStringLiteral("查询"), "BitBtn12", GroupBox6);
    BitBtn13 = button(QStringLiteral("关闭"), "BitBtn13", GroupBox6);
    auto* range = new QHBoxLayout(GroupBox6);
    range->addWidget(new QLabel(QStringLiteral("从"), GroupBox6));
    range->addWidget(DateTimePicker2);
    range->addWidget(new QLabel(QStringLiteral("到"), GroupBox6));
    range->addWidget(DateTimePicker3);
    range->addWidget(BitBtn12);
    range->addWidget(BitBtn13);
    range->addStretch();
    // Stays hidden until showDateRange opens it; a finished date search hides it again.
    GroupBox6->hide();

    ListView1 = new TickList(pickupColumns(), listGroup);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setToolTip(QStringLiteral("请按自己的要求调整每列的宽度，下次打开付件自动按您调整后的宽度显示！表格中字体为红色说明是未付款的。"));
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Colours are worked out from the cells of the row, so the list needs no separate record of
    // which items are unpaid.
    ListView1->rowColours = [this](int row) { return rowColours(row); };

    // The panel works on the list and the pickup date picker, so it is created after both.
    GroupBox4 = new ArrearsPanel(ArrearsWindow::Pickup, ListView1, DateTimePicker1, listGroup);

    auto* listLayout = new QVBoxLayout(listGroup);
    listLayout->addLayout(listBar);
    listLayout->addWidget(GroupBox6);
    listLayout->addWidget(GroupBox4);
    listLayout->addWidget(ListView1, 1);
    return listGroup;
}

/// The list's pop-up menu.
void Tquyi::buildPopupMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->addAction(QStringLiteral("查看物品详细信息"), this, &Tquyi::showDetails);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("选择或修改牌号"), this, &Tquyi::changeTag);
    PopupMenu1->addAction(QStringLiteral("录入/修改存放位置"), this, &Tquyi::editStoragePlace);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("直接增加到已经存放物品的牌号上"), this, &Tquyi::putOnOccupiedTag);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("修改顾客姓名"), this, &Tquyi::editCustomerName);
    PopupMenu1->addAction(QStringLiteral("修改顾客电话"), this, &Tquyi::editPhone);
    PopupMenu1->addAction(QStringLiteral("复制电话"), this, &Tquyi::copyPhone);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("查看照片"), this, &Tquyi::showPhoto);
    PopupMenu1->addAction(QStringLiteral("查看卡内余额"), this, &Tquyi::showCardBalance);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("补打印小票"), this, &Tquyi::reprint);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("给顾客发送短信提醒来取走物品"), this, &Tquyi::sendReadySms);
}

void Tquyi::connectCommands()
{
    connect(BitBtn2, &QPushButton::clicked, this, &Tquyi::exactSearch);
    connect(Edit1, &QLineEdit::returnPressed, this, &Tquyi::exactSearch);
    connect(BitBtn8, &QPushButton::clicked, this, &Tquyi::fuzzySearch);
    connect(BitBtn9, &QPushButton::clicked, this, &Tquyi::listAll);
    connect(BitBtn11, &QPushButton::clicked, this, &Tquyi::showDateRange);
    connect(BitBtn12, &QPushButton::clicked, this, &Tquyi::searchByDate);
    connect(BitBtn13, &QPushButton::clicked, GroupBox6, &QWidget::hide);
    // editingFinished comes on Enter and also when the field loses the focus. The focus test lets
    // only Enter move on to the end date; otherwise a click elsewhere would be pulled back into
    // the range.
    connect(DateTimePicker2, &QDateEdit::editingFinished, DateTimePicker3, [this] {
        if (DateTimePicker2->hasFocus())
            DateTimePicker3->setFocus();
    });
    common::EnterClicks(DateTimePicker3, BitBtn12);
    connect(BitBtn10, &QPushButton::clicked, this, &Tquyi::showPhoto);
    connect(BitBtn1, &QPushButton::clicked, this, &Tquyi::handOver);
    connect(BitBtn4, &QPushButton::clicked, GroupBox4, &ArrearsPanel::open);
    connect(BitBtn7, &QPushButton::clicked, this, &Tquyi::cancelTicked);
    connect(BitBtn3, &QPushButton::clicked, this, &QWidget::close);
    connect(Edit8, &QLineEdit::textChanged, this, &Tquyi::liveFilterChanged);
    // clicked reports the user's own clicks only. showRows and handOver change the box with
    // setChecked, which must not overwrite the saved setting.
    connect(CheckBox1, &QCheckBox::clicked, this, &Tquyi::selectAllClicked);
    connect(ListView1, &TickList::tickChanged, this, &Tquyi::RecountSelection);
    connect(ListView1, &TickList::rowClicked, this, &Tquyi::RecountSelection);
    connect(ListView1, &TickList::rowDoubleClicked, this, &Tquyi::showDetails);
    connect(ListView1->header(), &QHeaderView::sectionClicked, ListView1, &TickList::sortByText);
    // The position arrives in viewport coordinates, so it is mapped from the viewport; mapped from
    // the list itself, the menu would be off by the header's height.
    connect(ListView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(ListView1->viewport()->mapToGlobal(at)); });

    // Esc with the arrears panel open closes the panel, not the window.
    common::EscapeFirst(this, [this] {
        // False when the panel is closed, so Esc is not used up here and keeps its usual effect.
        if (!GroupBox4->isVisible())
            return false;
        GroupBox4->hide();
        ListView1->setFocus();
        return true;
    });
}

/// Tab follows the screen from the search box on; the criteria come last.
void Tquyi::setTabChain()
{
    QList<QWidget*> chain{Edit1,    BitBtn2,   BitBtn8,  BitBtn1,   BitBtn4,   BitBtn7,   BitBtn3,   CheckBox1,
                          Edit8,    BitBtn9,   BitBtn11, BitBtn10,  DateTimePicker1, DateTimePicker2, DateTimePicker3,
                          BitBtn12, BitBtn13,  GroupBox4->cashChoice, GroupBox4->cardChoice, GroupBox4->Edit2,
                          GroupBox4->BitBtn6,  GroupBox4->BitBtn5,    GroupBox4->Edit3,      GroupBox4->Edit4,
                          GroupBox4->Edit5,    ListView1};
    for (QRadioButton* r : criteria)
        chain << r;
    // Qt links widgets in pairs, so each widget is tied to the one before it, from the first pair
    // to the last. A new control has to be put into the chain at its place on the screen.
    for (int i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

// Gives the index of the checked button, which the searches cast to PickupCriterion. With none
// checked it is 0, the ticket search.
int Tquyi::criterion() const
{
    for (int i = 0; i < criteria.size(); ++i)
        if (criteria[i]->isChecked())
            return i;
    return 0;
}

// An index out of range selects the first button. The fallback is evaluated on every call, so the
// buttons must have been created before.
void Tquyi::setCriterion(int index) { criteria.value(index, criteria.first())->setChecked(true); }

void Tquyi::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A child window can be shown again, for example after being minimised. The setup below runs
    // on the first showing only, so the list, the ticks and the typed text survive the later ones.
    if (shown_)
        return;
    shown_ = true;
    bool ok = false;
    const int saved = common::setting(QStringLiteral("顺序")).trimmed().toInt(&ok);
    // Restores the criterion saved by closeEvent. "3" selects the phone; an empty setting, text or
    // a number such as 7 selects the first criterion.
    setCriterion(ok && saved >= 0 && saved < criteria.size() ? saved : 0);
    ListView1->readWidths();
    Label14->setText(QStringLiteral("选中0行"));
    DateTimePicker1->setDate(seams::today());
    // Only an administrator can change the date; for other users hand-overs carry today's date as
    // set here.
    DateTimePicker1->setEnabled(common::isAdministrator());
    Label3->setText(QStringLiteral("0"));
    Edit1->clear();
    GroupBox4->hide();
    ListView1->clear();
    Edit1->setFocus();  // a scanned or typed ticket number and Enter search at once
}

void Tquyi::closeEvent(QCloseEvent* event)
{
    // A failed write is ignored, so the window still closes and the column widths below are still
    // saved.
    try {
        common::writeSetting(QStringLiteral("顺序"), QString::number(criterion()));
    } catch (...) {
    }
    ListView1->writeWidths();
    QWidget::closeEvent(event);
}

// The common end of all searches. The saved setting decides both the box and the ticks of the new
// rows, so the two agree after each search.
void Tquyi::showRows(const platform::Rows& rows)
{
    const bool all = common::settingIsYes(QStringLiteral("全选"));
    CheckBox1->setChecked(all);
    // The fill ends with one tick signal, which recounts.
    ListView1->fill(rows, all);
}

// Background alternates by row number, so row 0 and row 2 share a shade. The second colour is the
// text: red for unpaid, blue for any other payment state.
TickList::Colours Tquyi::rowColours(int row) const
{
    return {row % 2 == 0 ? QColor(215, 238, 240) : QColor(215, 240, 224),
            ListView1->cell(row, QStringLiteral("付款情况")) == kUnpaid ? QColor(Qt::red) : QColor(Qt::blue)};
}

// Brings the label, the panel and the row count into line with the ticks. Code that clears the
// list directly calls this afterwards, so no amount from the former rows is left standing.
void Tquyi::RecountSelection()
{
    emit selectionRecounted();
    const QString amount = GroupBox4->tickedUnpaidText();
    Label3->setText(amount);
    GroupBox4->setAmountText(amount);
    Label14->setText(QStringLiteral("选中%1行").arg(ListView1->tickedRows().size()));
}

void Tquyi::exactSearch()
{
    // The trimmed text goes back into the box, so what is searched for and what the user sees are
    // the same.
    Edit1->setText(Edit1->text().trimmed());
    const QString text = Edit1->text();
    if (text.isEmpty()) {
        seams::error(QStringLiteral("请输入检索信息后再检索！"));
        Edit1->setFocus();
        return;
    }
    const auto by = PickupCriterion(criterion());
    ListView1->clear();
    showRows(searchExact(platform::db(), by, text));
    // With nothing listed the search ends here; the messages below add to a list that has rows.
    if (ListView1->rowCount() == 0)
        return;
    // The count of items already taken goes by ticket or running number, so it is asked for that
    // criterion alone. The unpaid sum after it applies to all criteria.
    if (by == PickupCriterion::TicketOrRunning) {
        const int taken = takenCount(platform::db(), text);
        if (taken > 0)
            seams::info(QStringLiteral("该单号下的服装已经取走：%1件！").arg(taken));
    }
    const double unpaid = takenUnpaid(platform::db(), by, text);
    if (unpaid > 0)
        seams::info(takenUnpaidMessage(by, unpaid));
}

// Empty text is refused for the ticket criterion only, because that one searches exactly even
// here. For the others it is a valid search that lists the rows with a value in the column.
void Tquyi::fuzzySearch()
{
    Edit1->setText(Edit1->text().trimmed());
    const auto by = PickupCriterion(criterion());
    if (by == PickupCriterion::TicketOrRunning && Edit1->text().isEmpty()) {
        seams::error(QStringLiteral("请输入检索信息后再检索！"));
        Edit1->setFocus();
        return;
    }
    ListView1->clear();
    showRows(searchFuzzy(platform::db(), by, Edit1->text()));
}

void Tquyi::listAll()
{
    Edit1->setText(Edit1->text().trimmed());
    // Every item in the shop: read on a worker, the list saying "正在查询…" meanwhile.
    ListView1->readRows([](platform::Database& db) { return listAllAtPickup(db); },
                        [this](const platform::Rows& rows) { showRows(rows); });
}

// Both dates start at today and the focus goes to the first, so pressing Enter through the fields
// searches today's intake.
void Tquyi::showDateRange()
{
    DateTimePicker2->setDate(seams::today());
    DateTimePicker3->setDate(seams::today());
    GroupBox6->show();
    DateTimePicker2->setFocus();
}

void Tquyi::searchByDate()
{
    ListView1->clear();
    showRows(listByIntakeDate(platform::db(), DateTimePicker2->date(), DateTimePicker3->date()));
    GroupBox6->hide();
}

// Runs on each change of the filter box, so every typed character starts a new search, and the
// rows and ticks of the one before are replaced.
void Tquyi::liveFilterChanged()
{
    Edit1->setText(Edit1->text().trimmed());
    const QString text = Edit8->text().trimmed();
    // Writing the trimmed text back emits textChanged and enters this method again. For "12 " the
    // inner call sees "12", finds nothing to trim and goes no deeper; without the comparison the
    // text would be rewritten on every pass.
    if (text != Edit8->text())
        Edit8->setText(text);
    ListView1->clear();
    showRows(liveFilter(platform::db(), text));
}

void Tquyi::selectAllClicked(bool ticked)
{
    ListView1->setAllTicked(ticked);
    // The choice is kept for later searches, where showRows reads it. If it cannot be written, the
    // rows on the screen are still ticked and recounted.
    try {
        common::writeSetting(QStringLiteral("全选"), ticked ? QStringLiteral("是") : QStringLiteral("否"));
    } catch (...) {
    }
    RecountSelection();
}

namespace {

// Turns row numbers into item ids. The ids stay valid when the list is cleared or sorted, while
// row numbers do not.
QList<qint64> tickedIds(const TickList* list)
{
    QList<qint64> ids;
    for (int row : list->tickedRows())
        ids << list->rowId(row);
    return ids;
}


}  // namespace

// Checks, asks and then writes. Each early return leaves the database and the ticks as they were,
// so the user can correct the selection and start again.
void Tquyi::handOver()
{
    // Label3 is tested further down, so it is brought up to date with the ticks before anything is
    // decided.
    RecountSelection();
    if (ListView1->tickedRows().isEmpty()) {
        seams::error(QStringLiteral("对不起！您没有选择任何要付件的物品，因此无法付件，请把要付件的物品前的勾选选中，然后进行付件操作！"));
        return;
    }
    if (!seams::okCancel(QStringLiteral("请再次核对！核对无误了吗？该操作不可恢复！请仔细核对！")))
        return;
    // The label's text is the test: anything but exactly "0" counts as arrears. A change in how
    // the panel formats a zero amount, to "0.00" for instance, would bring up the prompt for paid
    // items too.
    if (Label3->text() != QStringLiteral("0")) {
        std::unique_ptr<Tqiankuantishi> own;
        Tqiankuantishi* prompt = common::startupWindowAs<Tqiankuantishi>(QStringLiteral("Tqiankuantishi"));
        if (!prompt) {
            own = std::make_unique<Tqiankuantishi>(this);
            prompt = own.get();
        }
        prompt->exec();
        // The result of exec is not used; the flag alone tells a confirmed answer from a closed
        // window.
        if (!prompt->ChoiceConfirmed) {
            seams::error(QStringLiteral("对不起！欠款提示界面您直接点了“退出”或者直接关闭了，因此本操作中止，请选择是否补收欠款后点“确定”！"));
            return;
        }
        if (prompt->ArrearsChoice == QStringLiteral("收")) {
            // Collecting comes first: the panel opens and this call ends without handing anything
            // over. The ticks stay, since the panel works on them.
            GroupBox4->open();
            return;
        }
    }

    const QList<qint64> ids = tickedIds(ListView1);
    ItemsOutcome outcome;
    // All ticked items share one transaction, so an error undoes the whole hand-over, and the list
    // stays for another try. The orders:: prefix is needed because this method hides the free
    // function of the same name.
    if (!common::RunInTransaction([&] { outcome = orders::handOver(platform::db(), ids, DateTimePicker1->date()); }))
        return;
    // Both messages can appear for one run: with three items ticked and one cancelled meanwhile,
    // the first names that item and the second confirms the other two.
    if (!outcome.changed.isEmpty())
        seams::error(itemStateChangedMessage(outcome.changed));
    if (!outcome.done.isEmpty())
        common::CloseInfoBoxLater(QStringLiteral("付件成功！"));
    Edit1->clear();
    ListView1->clear();
    // Only the box is cleared. The saved select-all setting remains, and the next search applies
    // it again.
    CheckBox1->setChecked(false);
    RecountSelection();
    Edit1->setFocus();  // ready for the next ticket
}

// Refunds cannot be taken back, so the order is strict: administrator rights, then a selection,
// then three confirmations, and only after these the first write.
void Tquyi::cancelTicked()
{
    if (!common::RequireAdministrator(QStringLiteral("只有系统管理员有撤单权限！请用系统管理员身份登陆后进行撤单操作！")))
        return;
    if (ListView1->tickedRows().isEmpty()) {
        seams::error(QStringLiteral("对不起，您没有勾选任何要撤单的物品，请把要撤单的物品勾选完毕后再进行“撤消单子”操作！"));
        return;
    }
    const QString body = QStringLiteral(
        "确实要把选中的单据撤消？该操作不可恢复！请谨慎操作！重点说明：“撤消单子”的意思是顾客的衣服或鞋确定不处理了，"
        "给顾客退款才用“撤消单子”功能。如果处理完的衣服或鞋正常交付给顾客，请用“付件”功能。");
    if (!common::ConfirmThreeTimes(body, QStringLiteral("再次核对：") + body,
                                   QStringLiteral("为了防止错误操作，第三次进行核对：") + body,
                                   QStringList{QStringLiteral("提示"), QStringLiteral("再次提示"), QStringLiteral("第三次提示")}))
        return;

    // Each item is cancelled with its refund in a transaction of its own.
    ItemsOutcome outcome;
    // The ids are collected once, before the first cancellation, so the loop does not depend on
    // the list while it runs.
    for (qint64 id : tickedIds(ListView1)) {
        // An error ends the run. If the third of five items fails, the first two stay cancelled
        // and the last two are not tried. The list is cleared because it no longer shows the true
        // state; a new search does.
        try {
            (cancelItem(platform::db(), id, DateTimePicker1->date()) ? outcome.done : outcome.changed) << id;
        } catch (const std::exception& e) {
            seams::plain(QString::fromUtf8(e.what()));
            ListView1->clear();
            RecountSelection();
            return;
        }
    }
    if (!outcome.changed.isEmpty())
        seams::error(itemStateChangedMessage(outcome.changed));
    if (!outcome.done.isEmpty())
        common::CloseInfoBoxLater(QStringLiteral("撤消单子成功！请您检索信息重新开始付件工作！"));
    ListView1->clear();
    RecountSelection();
    Edit1->setFocus();
}

// Reached by double click as well as from the menu, so a missing selection is passed over without
// a message.
void Tquyi::showDetails()
{
    const int row = ListView1->selectedRow();
    if (row < 0)
        return;
    std::unique_ptr<Tfujianxinxi> own;
    Tfujianxinxi* details = common::startupWindowAs<Tfujianxinxi>(QStringLiteral("Tfujianxinxi"));
    if (!details) {
        own = std::make_unique<Tfujianxinxi>(this);
        details = own.get();
    }
    // The names serve both as keys of the text boxes and as column names of the list, so a field
    // added to the details window also needs a column in pickupColumns. The boxes are filled
    // before exec, as the code after it runs only once the window is closed.
    for (const QString& source : Tfujianxinxi::sources())
        details->box(source)->setText(ListView1->cell(row, source).trimmed());
    details->exec();
}

void Tquyi::copyPhone()
{
    const int row = ListView1->selectedRow();
    if (row < 0) {
        seams::error(kSelectRow);
        return;
    }
    QApplication::clipboard()->setText(ListView1->cell(row, QStringLiteral("联系电话")));
}

void Tquyi::showPhoto()
{
    const int row = ListView1->selectedRow();
    if (row < 0) {
        seams::error(QStringLiteral("请先点选要查看照片的物品，然后点“查看照片”查看！"));
        return;
    }
    // The cell holds the name of the photo folder, and the viewer is called through the plugs, so
    // this window does not depend on it directly.
    pickupPlugs().showPhoto(ListView1->cell(row, QStringLiteral("照片")));
}

void Tquyi::showCardBalance()
{
    const int row = ListView1->selectedRow();
    if (row < 0) {
        seams::error(kSelectRow);
        return;
    }
    const QString card = ListView1->cell(row, QStringLiteral("会员卡号")).trimmed();
    // An item without a card has no balance to show, and an unknown card gives an empty message;
    // both end without a box.
    if (card.isEmpty())
        return;
    const QString message = cardBalanceMessage(platform::db(), card);
    if (!message.isEmpty())
        seams::info(message);
}

void Tquyi::changeTag()
{
    const int row = ListView1->selectedRow();
    if (row < 0) {
        seams::error(kSelectRow);
        return;
    }
    try {
        // Checked before the picker opens, because without any tags set up there would be nothing
        // to choose.
        if (platform::db().scalar(QStringLiteral("SELECT count(*) FROM 鞋牌")).toInt() == 0) {
            seams::error(QStringLiteral("您还没有设置“牌号”，请点“系统设置”→“牌号管理”来设置牌号！"));
            return;
        }
        const QString tag = pickupPlugs().chooseFreeTag().trimmed();
        if (tag.isEmpty())
            return;
        moveToTag(platform::db(), ListView1->rowId(row), tag);
        // Updated only after moveToTag has returned. When the move is refused, the exception skips
        // this line and the row keeps showing the old tag.
        ListView1->setCell(row, QStringLiteral("衣架"), tag);
        seams::info(QStringLiteral("牌号选择或修改成功！"));
    } catch (const PickupError& e) {
        seams::error(e.message());
    } catch (...) {
        seams::error(kSelectRow);
    }
}

// Differs from changeTag in that the tag is typed, not chosen among the free ones, so an item can
// join others on a tag already in use. The box starts with the present tag; a cancelled or blank
// entry changes nothing.
void Tquyi::putOnOccupiedTag()
{
    const int row = ListView1->selectedRow();
    if (row < 0) {
        seams::error(kSelectRow);
        return;
    }
    const std::optional<QString> typed = seams::prompts().askText(
        QStringLiteral("请输入"), QStringLiteral("请输入牌号          "), ListView1->cell(row, QStringLiteral("衣架")));
    if (!typed || typed->trimmed().isEmpty())
        return;
    try {
        moveToTag(platform::db(), ListView1->rowId(row), *typed);
        ListView1->setCell(row, QStringLiteral("衣架"), typed->trimmed());
        seams::info(QStringLiteral("直接增加到已经存放物品的牌号上成功！"));
    } catch (const PickupError& e) {
        seams::error(e.message());
    } catch (...) {
        seams::error(kSelectRow);
    }
}

void Tquyi::editStoragePlace()
{
    const int row = ListView1->selectedRow();
    if (row < 0) {
        seams::error(kSelectRow);
        return;
    }
    const std::optional<QString> typed = seams::prompts().askText(
        QStringLiteral("请输入"), QStringLiteral("请输入新存放位置          "), ListView1->cell(row, QStringLiteral("存放位置")));
    // Only cancelling stops here. Empty text is accepted and clears the storage place.
    if (!typed)
        return;
    try {
        setStoragePlace(platform::db(), ListView1->rowId(row), *typed);
        ListView1->setCell(row, QStringLiteral("存放位置"), *typed);
    } catch (...) {
        seams::error(kSelectRow);
    }
}

// Copies the new value to all listed rows with the ticket number of the edited row, so the list
// follows without a new search. With rows of tickets 12, 12 and 15, an edit of the first row
// changes the first two.
void Tquyi::setTicketCell(int row, const QString& source, const QString& value)
{
    const QString ticket = ListView1->cell(row, QStringLiteral("收衣单号"));
    for (int other = 0; other < ListView1->rowCount(); ++other)
        if (ListView1->cell(other, QStringLiteral("收衣单号")) == ticket)
            ListView1->setCell(other, source, value);
}

// Shared by the name and phone commands. The column name chooses the write as well as the cell:
// 顾客姓名 writes the name and anything else the phone, so a third field would need its own branch.
void Tquyi::editTicketField(const QString& source, const QString& prompt, const QString& done)
{
    const int row = ListView1->selectedRow();
    if (row < 0) {
        seams::error(kSelectRow);
        return;
    }
    const std::optional<QString> typed =
        seams::prompts().askText(QStringLiteral("请输入"), prompt, ListView1->cell(row, source));
    // Empty text is treated like a cancelled prompt, so a name or phone cannot be wiped by this
    // command.
    if (!typed || typed->isEmpty())
        return;
    try {
        if (source == QStringLiteral("顾客姓名"))
            setTicketCustomerName(platform::db(), ListView1->rowId(row), *typed);
        else
            setTicketPhone(platform::db(), ListView1->rowId(row), *typed);
        setTicketCell(row, source, *typed);
        seams::info(done);
    } catch (const std::exception& e) {
        // The database's own reason (a full disk, a replaced file): the row was chosen.
        seams::error(QString::fromUtf8(e.what()));
    }
}

void Tquyi::editCustomerName()
{
    editTicketField(QStringLiteral("顾客姓名"), QStringLiteral("请输入新顾客姓名          "), QStringLiteral("顾客姓名修改成功！"));
}

void Tquyi::editPhone()
{
    editTicketField(QStringLiteral("联系电话"), QStringLiteral("请输入新联系电话          "), QStringLiteral("联系电话修改成功！"));
}

void Tquyi::reprint()
{
    const int row = ListView1->selectedRow();
    if (row < 0)
        return;
    try {
        pickupPlugs().reprintTicket(ListView1->cell(row, QStringLiteral("收衣单号")));
    } catch (...) {
    }
}

void Tquyi::sendReadySms()
{
    if (!seams::okCancel(QStringLiteral("确实对该会员发送短信提醒来取走物品吗？"), QStringLiteral("询问")))
        return;
    const int row = ListView1->selectedRow();
    if (row < 0) {
        seams::error(kSelectRow);
        return;
    }
    const QString phone = ListView1->cell(row, QStringLiteral("联系电话")).trimmed();
    // Without a phone number there is nobody to send to, so the command ends before the notice is
    // prepared.
    if (phone.isEmpty())
        return;
    try {
        // Prepared before the editor opens, so if this step throws, the user is not asked to edit
        // a message that could not be sent.
        const sms::SmsNotice notice = sms::PrepareSmsNotice(platform::db(), phone);
        const std::optional<QString> text = sms::editMessage(pickupReadySms(
            ListView1->cell(row, QStringLiteral("顾客姓名")), ListView1->cell(row, QStringLiteral("服装类型"))));
        // Nothing is sent when the editor is cancelled or the text is left blank; otherwise the
        // text goes out without its outer spaces.
        if (text && !text->trimmed().isEmpty())
            sms::SendComposedMessage(notice, text->trimmed());
    } catch (...) {
    }
}

}  // namespace orders
