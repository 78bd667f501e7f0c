/*
 * Lists items handed over unpaid and lets the user tick those to settle. Each showing resets the
 * filters and runs query, which turns the two filter groups into optional arguments for
 * unpaidTakenItems and fills the list. Every change of ticks then leads to recount, which takes
 * the total from the arrears panel and shows it both beside the list and in the panel. The panel
 * does the settling itself and reports back through onSettled, which empties the list.
 */
#include "orders/pickup/qiankuanjiezhangfrm.h"

#include "common/formparts.h"
#include "common/keyfilters.h"
#include "common/settingkeys.h"
#include "common/windowhelpers.h"
#include "orders/pickup/arrearspanel.h"
#include "orders/pickup/ticklist.h"
#include "platform/helpers/datetext.h"
#include "platform/helpers/seams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orders {

namespace {

// The second name in each entry is a column selected by unpaidTakenItems, so the two lists have to
// be changed together.
QList<TickColumn> arrearsColumns()
{
    return tickColumns(QStringLiteral("q"),
                       {{"编号", "id", 50},           {"单号", "收衣单号", 90},    {"卡号", "会员卡号", 80},
                        {"姓名", "顾客姓名", 60},      {"联系电话", "联系电话", 90}, {"物品名称", "服装类型", 90},
                        {"颜色", "服装颜色", 40},      {"品牌", "品牌", 60},        {"服务项目", "服务项目", 90},
                        {"折前价", "折前价格", 50},    {"折扣", "折扣", 40},        {"折后价", "价格", 50},
                        {"数量", "数量", 40},          {"总价格", "总价格", 50},    {"收件日期", "收衣日期", 95},
                        {"收件时间", "收衣时间", 80},  {"付款情况", "付款情况", 75}, {"备注(瑕疵)", "备注", 122},
                        {"付款卡号", "付款卡号", 0, false}, {"付款姓名", "付款姓名", 0, false}});
}


}  // namespace

// Builds the WHERE clause step by step. Each optional part appends its placeholders and its
// parameters at the same moment, dates first and then the value, because the parameters are bound
// by position.
platform::Rows unpaidTakenItems(platform::Database& db, const std::optional<std::pair<QDate, QDate>>& dates,
                                int criterion, const std::optional<QString>& value)
{
    // The unpaid lines are few: the unary + keeps the index of the lines not
    // cancelled (nearly all of them) out of the planner's choice, which
    // without statistics it would otherwise walk.
    QString sql = QStringLiteral(
        "SELECT id, 收衣单号, 会员卡号, 顾客姓名, 联系电话, 服装类型, 服装颜色, 品牌, 服务项目, 折前价格, 折扣, 价格, 数量, "
        "总价格, 收衣日期, 收衣时间, 付款情况, 备注, 付款卡号, 付款姓名 FROM 收衣明细 "
        "WHERE 付款情况 = '未付款' AND 取走 = 1 AND +撤单标志 = '否'");
    platform::Params params;
    if (dates) {
        // Both ends are included, and the dates are compared as ISO text, which sorts in date
        // order. A range whose first date is the later one matches nothing.
        sql += QStringLiteral(" AND 收衣日期 BETWEEN ? AND ?");
        params << platform::isoDate(dates->first) << platform::isoDate(dates->second);
    }
    if (value) {
        static const QStringList conditions = {QStringLiteral(" AND 会员卡号 = ? COLLATE NOCASE"),
                                               QStringLiteral(" AND 顾客姓名 = ? COLLATE NOCASE"),
                                               QStringLiteral(" AND 联系电话 = ?"), QStringLiteral(" AND 收衣单号 = ?")};
        // The index follows the order of the entries in ComboBox1. A number outside 0 to 3, such
        // as the -1 of an empty combo box, falls back to the card condition.
        sql += conditions.value(criterion, conditions.first());
        if (criterion == 3) {
            bool ok = false;
            const qint64 n = value->trimmed().toLongLong(&ok);
            // Text that is no whole number is bound as NULL, and a comparison with NULL is not
            // true in SQL: " 120 " searches for ticket 120, while "12a" gives an empty list, not
            // an error.
            params << (ok ? QVariant(n) : QVariant());
        } else {
            params << *value;
        }
    }
    // The id settles the order of items taken in on the same day, so repeated queries list them
    // alike.
    return db.select(sql + QStringLiteral(" ORDER BY 收衣日期, id"), params);
}

Tqiankuanjiezhang::Tqiankuanjiezhang(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("qiankuanjiezhang"));
    setWindowTitle(QStringLiteral("欠款统一结账"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* dateGroup = new QGroupBox(QStringLiteral("收件日期"), this);
    DateTimePicker2 = common::datePicker(QStringLiteral("DateTimePicker2"), dateGroup);
    DateTimePicker3 = common::datePicker(QStringLiteral("DateTimePicker3"), dateGroup);
    CheckBox2 = new QCheckBox(QStringLiteral("显示全部日期"), dateGroup);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    auto* dates = new QGridLayout(dateGroup);
    dates->addWidget(new QLabel(QStringLiteral("从"), dateGroup), 0, 0);
    dates->addWidget(DateTimePicker2, 0, 1);
    dates->addWidget(new QLabel(QStringLiteral("到"), dateGroup), 0, 2);
    dates->addWidget(DateTimePicker3, 0, 3);
    dates->addWidget(CheckBox2, 1, 0, 1, 4);

    auto* otherGroup = new QGroupBox(QStringLiteral("其他条件"), this);
    ComboBox1 = new QComboBox(otherGroup);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(false);
    Edit8 = new QLineEdit(otherGroup);
    Edit8->setObjectName(QStringLiteral("Edit8"));
    CheckBox3 = new QCheckBox(QStringLiteral("显示全部其他条件"), otherGroup);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    auto* other = new QGridLayout(otherGroup);
    other->addWidget(ComboBox1, 0, 0);
    other->addWidget(new QLabel(QStringLiteral("="), otherGroup), 0, 1);
    other->addWidget(Edit8, 0, 2);
    other->addWidget(CheckBox3, 1, 0, 1, 3);

    BitBtn2 = new QPushButton(QStringLiteral("查询欠款信息"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn4 = new QPushButton(QStringLiteral("补收欠款"), this);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    BitBtn3 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    auto* top = new QHBoxLayout;
    top->addWidget(dateGroup);
    top->addWidget(otherGroup);
    top->addWidget(BitBtn2);
    top->addWidget(BitBtn4);
    top->addWidget(BitBtn3);
    top->addStretch();

    auto* listGroup = new QGroupBox(QStringLiteral("取走后未付款物品列表"), this);
    CheckBox1 = new QCheckBox(listGroup);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setToolTip(QStringLiteral("全选/反选"));
    DateTimePicker1 = common::datePicker(QStringLiteral("DateTimePicker1"), listGroup);
    Label3 = new QLabel(QStringLiteral("0"), listGroup);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    auto* bar = new QHBoxLayout;
    bar->addWidget(CheckBox1);
    bar->addSpacing(20);
    bar->addWidget(new QLabel(QStringLiteral("结账日期"), listGroup));
    bar->addWidget(DateTimePicker1);
    bar->addSpacing(20);
    bar->addWidget(new QLabel(QStringLiteral("注意：需要补收的欠款金额为："), listGroup));
    bar->addWidget(Label3);
    bar->addStretch();
    ListView1 = new TickList(arrearsColumns(), listGroup);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    // The panel works on this list and on the settlement date picker, so both must exist before it
    // is created.
    GroupBox4 = new ArrearsPanel(ArrearsWindow::Settlement, ListView1, DateTimePicker1, listGroup);
    auto* listLayout = new QVBoxLayout(listGroup);
    listLayout->addLayout(bar);
    listLayout->addWidget(GroupBox4);
    listLayout->addWidget(ListView1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(listGroup, 1);

    connect(BitBtn2, &QPushButton::clicked, this, &Tqiankuanjiezhang::query);
    connect(BitBtn4, &QPushButton::clicked, GroupBox4, &ArrearsPanel::open);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListView1, &TickList::tickChanged, this, &Tqiankuanjiezhang::recount);
    connect(ListView1, &TickList::rowClicked, this, &Tqiankuanjiezhang::recount);
    // Bound to clicked, which setChecked does not emit: when query sets the box from the saved
    // setting, neither the ticks nor the setting are touched from here.
    connect(CheckBox1, &QCheckBox::clicked, this, [this](bool ticked) {
        ListView1->setAllTicked(ticked);
        try {
            // Saved for the next query, which ticks its rows accordingly. A failed write is
            // ignored so that the ticks and the total still follow the click.
            common::writeSetting(QStringLiteral("全选1"), ticked ? QStringLiteral("是") : QStringLiteral("否"));
        } catch (...) {
        }
        recount();
    });
    // Esc with the arrears panel open closes the panel, as on the pickup
    // window; the list and what is ticked stay.
    common::EscapeFirst(this, [this] {
        if (!GroupBox4->isVisible())
            return false;
        GroupBox4->hide();
        ListView1->setFocus();
        return true;
    });
    // Settled items no longer belong in the list. Emptying it and recounting also takes the old
    // total off the label and the panel; the user queries again for what is still owed.
    GroupBox4->onSettled = [this](const ArrearsResult&) {
        ListView1->clear();
        recount();
    };
    resize(1200, 620);
}

// Puts the whole window back to its starting state, so a window shown a second time carries over
// no filter, total or open panel from before.
void Tqiankuanjiezhang::showEvent(QShowEvent* event)
{
    ListView1->readWidths();
    const QDate today = seams::today();
    DateTimePicker1->setDate(today);
    DateTimePicker2->setDate(today);
    DateTimePicker3->setDate(today);
    BitBtn4->setEnabled(true);
    Label3->setText(QStringLiteral("0"));
    GroupBox4->hide();
    ComboBox1->clear();
    // The order must match the conditions in unpaidTakenItems, since query passes on nothing but
    // the index.
    ComboBox1->addItems({QStringLiteral("会员卡号"), QStringLiteral("顾客姓名"), QStringLiteral("联系电话"),
                         QStringLiteral("收件单号")});
    ComboBox1->setCurrentIndex(0);
    Edit8->clear();
    // With both boxes ticked neither filter applies, so the query at the end of this method lists
    // all unpaid items handed over.
    CheckBox2->setChecked(true);
    CheckBox3->setChecked(true);
    common::centreOnDesktop(this);
    QDialog::showEvent(event);
    query();
}

// Accepting, rejecting and closing a QDialog all pass through done, so the column widths are saved
// whichever way the window is left.
void Tqiankuanjiezhang::done(int result)
{
    ListView1->writeWidths();
    QDialog::done(result);
}

void Tqiankuanjiezhang::query()
{
    // An empty value is refused only while the other-conditions filter is in use; with CheckBox3
    // ticked the content of Edit8 does not matter.
    if (!CheckBox3->isChecked() && Edit8->text().isEmpty()) {
        seams::error(QStringLiteral("请输入检索信息后再进行检索！"));
        Edit8->setFocus();
        return;
    }
    // Left empty, an optional means no filter at all. It is not the same as an empty value, which
    // would be compared with the column.
    std::optional<std::pair<QDate, QDate>> dates;
    if (!CheckBox2->isChecked())
        dates = std::make_pair(DateTimePicker2->date(), DateTimePicker3->date());
    std::optional<QString> value;
    if (!CheckBox3->isChecked())
        value = Edit8->text();
    ListView1->clear();
    const bool all = common::settingIsYes(QStringLiteral("全选1"));
    ListView1->fill(unpaidTakenItems(platform::db(), dates, ComboBox1->currentIndex(), value), all);
    CheckBox1->setChecked(all);
    recount();
}

// Runs after each tick, row click, query and settlement. The panel computes the text once for both
// places, so the two amounts cannot differ.
void Tqiankuanjiezhang::recount()
{
    const QString amount = GroupBox4->tickedUnpaidText();
    Label3->setText(amount);
    GroupBox4->setAmountText(amount);
}

}  // namespace orders
