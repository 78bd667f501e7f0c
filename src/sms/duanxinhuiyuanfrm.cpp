/*
 * Lets the operator tick members in a list and sends a text message to the phones of those ticked.
 * pickAndSend() fills the list and runs the dialog; showing it sets every tick from the remembered
 * select-all choice, and confirming collects the phones, splits them into batches and passes them
 * to the gateway. The list must be filled before the dialog is shown, because the ticks are
 * applied at that moment.
 */
#include "sms/duanxinhuiyuanfrm.h"

#include "common/mainwindow.h"
#include "common/settingkeys.h"
#include "sms/groupsend.h"
#include "sms/smsgateway.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace sms {

namespace {

const QString kSelectAllKey = QStringLiteral("全选短信");
// These texts are both the headers and the names by which setMembers() looks up the cells.
// Changing a header alone would leave its column blank unless the rows use the new name too.
const QStringList kColumns = {QStringLiteral("会员卡号"), QStringLiteral("会员姓名"), QStringLiteral("会员类型"),
                              QStringLiteral("联系电话"), QStringLiteral("卡内金额"), QStringLiteral("积分"),
                              QStringLiteral("起用日期")};
// Index of 联系电话 in kColumns, counted from 0. It must move with that entry, or another column would
// be sent as phone numbers.
constexpr int kPhoneColumn = 3;

}  // namespace

Tduanxinhuiyuan::Tduanxinhuiyuan(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("duanxinhuiyuan"));
    setWindowTitle(QStringLiteral("请选择要发送短信的会员"));
    // No close box: the operator answers with 确定发送 or 取消发送.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    DBAdvListView1 = new QTreeWidget(this);
    DBAdvListView1->setObjectName(QStringLiteral("DBAdvListView1"));
    DBAdvListView1->setRootIsDecorated(false);
    DBAdvListView1->setUniformRowHeights(true);
    DBAdvListView1->setAlternatingRowColors(true);
    DBAdvListView1->setHeaderLabels(kColumns);
    DBAdvListView1->setStyleSheet(QStringLiteral("QTreeView::item { height: 20px; }"));
    // Needs one width for each entry of kColumns: the loop runs to the size of that list, and an
    // added column without a width would read past the array.
    const int widths[] = {110, 90, 80, 110, 80, 60, 90};
    for (int i = 0; i < kColumns.size(); ++i)
        DBAdvListView1->setColumnWidth(i, widths[i]);

    CheckBox1 = new QCheckBox(QStringLiteral("全选/全不选"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setToolTip(QStringLiteral("全选/全不选"));
    // clicked, unlike toggled, is not emitted by setChecked(), so restoring the box in showEvent()
    // does not write the setting again.
    connect(CheckBox1, &QCheckBox::clicked, this, &Tduanxinhuiyuan::selectAllClicked);

    BitBtn1 = new QPushButton(QStringLiteral("确定发送"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setMinimumSize(110, 32);
    connect(BitBtn1, &QPushButton::clicked, this, &Tduanxinhuiyuan::sendToTicked);
    BitBtn2 = new QPushButton(QStringLiteral("取消发送"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setMinimumSize(110, 32);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CheckBox1);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBAdvListView1);
    layout->addLayout(buttons);
    resize(700, 520);
}

// Replaces the whole list. A column the row does not have becomes an empty cell, which keeps the
// later cells under their own headers.
void Tduanxinhuiyuan::setMembers(const platform::Rows& members)
{
    DBAdvListView1->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(members.size());
    for (const platform::Row& member : members) {
        QStringList cells;
        for (const QString& column : kColumns)
            cells << (member.has(column) ? member.text(column) : QString());
        auto* item = new QTreeWidgetItem(cells);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // An item without a check state is drawn with no box, so the state is set even though it
        // is unchecked.
        item->setCheckState(0, Qt::Unchecked);
        items << item;
    }
    DBAdvListView1->addTopLevelItems(items);
}

// Phones come in list order and just as they stand in the cells; blanks and repeats are passed on
// as they are.
QStringList Tduanxinhuiyuan::tickedPhones() const
{
    QStringList phones;
    for (int i = 0; i < DBAdvListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = DBAdvListView1->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            phones << item->text(kPhoneColumn);
    }
    return phones;
}

void Tduanxinhuiyuan::tickAll(bool ticked)
{
    for (int i = 0; i < DBAdvListView1->topLevelItemCount(); ++i)
        DBAdvListView1->topLevelItem(i)->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

void Tduanxinhuiyuan::showEvent(QShowEvent* event)
{
    // Any value other than 是 opens the list unticked. Ticks from an earlier showing are
    // overwritten either way.
    const bool all = common::setting(kSelectAllKey) == QStringLiteral("是");
    tickAll(all);
    CheckBox1->setChecked(all);
    QDialog::showEvent(event);
}

void Tduanxinhuiyuan::selectAllClicked(bool ticked)
{
    tickAll(ticked);
    try {
        common::writeSetting(kSelectAllKey, ticked ? QStringLiteral("是") : QStringLiteral("否"));
    } catch (...) {
        // The ticks apply to this send even when the file cannot be written.
    }
}

void Tduanxinhuiyuan::sendToTicked()
{
    sendBatches(smsGateway(), recipientBatches(tickedPhones()));
    // Accepting comes last, so the dialog closes only after sendBatches() has returned.
    accept();
}

void pickAndSend(const platform::Rows& members)
{
    // Holds the picker only when no startup window exists. It is declared outside the if so that
    // the picker survives until exec() returns, and it then deletes it, which also detaches it
    // from the main frame.
    std::unique_ptr<Tduanxinhuiyuan> own;
    Tduanxinhuiyuan* picker = common::startupWindowAs<Tduanxinhuiyuan>(QStringLiteral("Tduanxinhuiyuan"));
    if (!picker) {
        own = std::make_unique<Tduanxinhuiyuan>(common::mainFrame());
        picker = own.get();
    }
    picker->setMembers(members);
    picker->exec();
}

}  // namespace sms
