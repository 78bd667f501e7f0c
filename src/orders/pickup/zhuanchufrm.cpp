/*
 * Runs the dialog that marks ticked items as sent to the factory or as returned from it. Opening
 * the window, switching the mode and the two search buttons all lead to load, which refills the
 * list for the chosen mode, with or without the picked dates. confirm turns the ticked rows into
 * ids, changes them in one transaction, prints a hand-off list after a send and loads the same
 * kind of view again. The batch stamp made in confirm ties the send to its print: handOffList
 * reads the items back by it.
 */
#include "orders/pickup/zhuanchufrm.h"

#include "admin/printreceipt.h"
#include "common/formparts.h"
#include "common/settingkeys.h"
#include "common/windowhelpers.h"
#include "orders/pickup/factory.h"
#include "orders/pickup/ticklist.h"
#include "platform/helpers/datetext.h"
#include "platform/helpers/numbers.h"
#include "platform/helpers/seams.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace orders {

namespace {

// The id has to stay first, because confirm takes its keys from TickList::rowId, which reads the
// first column. Widths are stored under the prefix plus the position, so a column inserted in the
// middle makes the later ones pick up their neighbours' stored widths.
QList<TickColumn> factoryColumns()
{
    return tickColumns(QStringLiteral("Z"),
                       {{"编号", "id", 40},           {"收件单号", "收衣单号", 80}, {"收件日期", "收衣日期", 85},
                        {"会员卡号", "会员卡号", 70},  {"顾客姓名", "顾客姓名", 60}, {"联系电话", "联系电话", 90},
                        {"物品名称", "服装类型", 120}, {"颜色", "服装颜色", 40},    {"品牌", "品牌", 60},
                        {"服务项目", "服务项目", 120}, {"备注(瑕疵)", "备注", 170}, {"附件", "附件", 60},
                        {"折前价格", "折前价格", 60},  {"折扣", "折扣", 40},        {"价格", "价格", 50},
                        {"数量", "数量", 40},          {"总价格", "总价格", 70}});
}


/// The hand-off list of one send for one layout.
platform::ReceiptDocument handOffList(const admin::ReceiptTemplate& t, const QString& batch)
{
    const admin::ReceiptRow receipt = admin::ReceiptRow::read();
    // The items come from the database by their batch stamp, so the send must be saved before this
    // runs.
    const platform::Rows items = factoryBatch(platform::db(), batch);
    platform::ReceiptDocument doc(QStringLiteral("物品转出单"));
    // The layout width picks the wording in three places. 120 mm gives a heading with the shop
    // name in front, 物品信息 and a labelled date; 58 mm gives the receipt head, 详细信息 and a labelled
    // date; 76 and 80 mm give the receipt head, 物品信息 and the bare stamp.
    const bool wide = t.layoutWidthMm == 120;
    if (wide)
        doc.heading(receipt.shop + QStringLiteral("物品送厂单"));
    else
        admin::addReceiptHead(doc, QStringLiteral("物品转出单"), receipt.shop);
    doc.rule();
    doc.text(t.layoutWidthMm == 58 ? QStringLiteral("详细信息：") : QStringLiteral("物品信息："));
    // A null or non-numeric cell adds 0 to the sums, but a column missing from the query makes Row
    // throw, so factoryBatch has to deliver 转出打印, 数量 and 总价格.
    double count = 0, total = 0;
    for (const platform::Row& item : items) {
        doc.text(item.text(QStringLiteral("转出打印")));
        count += item.number(QStringLiteral("数量"));
        total += item.number(QStringLiteral("总价格"));
    }
    doc.rule();
    // Rounded once, after the loop: doubles add up with tiny remainders (0.1 + 0.2 gives
    // 0.30000000000000004) that must not reach the paper.
    doc.pair(QStringLiteral("合计数量："), platform::formatNumber(platform::roundToFen(count)));
    doc.pair(QStringLiteral("合计价格："), platform::formatNumber(platform::roundToFen(total)));
    // The clock is read while the list is built, so this time can be later than the one the batch
    // stamp was made from.
    const QDateTime now = seams::now();
    const QString stamp = platform::shortDate(now.date()) + QStringLiteral(" ") + platform::longTime(now.time());
    if (t.layoutWidthMm == 76 || t.layoutWidthMm == 80)
        doc.text(stamp);
    else
        doc.pair(QStringLiteral("日期:"), stamp);
    doc.text(QStringLiteral("签字："));
    doc.space(8);
    return doc;
}

}  // namespace

Tzhuanchu::Tzhuanchu(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("zhuanchu"));
    setWindowTitle(QStringLiteral("物品送工厂处理/返回"));
    setModal(true);

    auto* modeGroup = new QGroupBox(QStringLiteral("请选择"), this);
    modeGroup->setObjectName(QStringLiteral("RadioGroup1"));
    // The shared parent makes the two radio buttons exclude each other, so the rest of the code
    // needs to ask only returnMode.
    sendMode = new QRadioButton(QStringLiteral("送工厂处理"), modeGroup);
    returnMode = new QRadioButton(QStringLiteral("返回"), modeGroup);
    auto* modes = new QHBoxLayout(modeGroup);
    modes->addWidget(sendMode);
    modes->addWidget(returnMode);

    auto* dateGroup = new QGroupBox(QStringLiteral("按收件日期查找"), this);
    dateGroup->setObjectName(QStringLiteral("GroupBox1"));
    DateTimePicker1 = common::datePicker(QStringLiteral("DateTimePicker1"), dateGroup);
    DateTimePicker2 = common::datePicker(QStringLiteral("DateTimePicker2"), dateGroup);
    BitBtn5 = new QPushButton(QStringLiteral("查找"), dateGroup);
    BitBtn5->setObjectName(QStringLiteral("BitBtn5"));
    auto* dates = new QHBoxLayout(dateGroup);
    dates->addWidget(new QLabel(QStringLiteral("从"), dateGroup));
    dates->addWidget(DateTimePicker1);
    dates->addWidget(new QLabel(QStringLiteral("到"), dateGroup));
    dates->addWidget(DateTimePicker2);
    dates->addWidget(BitBtn5);

    BitBtn6 = new QPushButton(QStringLiteral("显示全部"), this);
    BitBtn6->setObjectName(QStringLiteral("BitBtn6"));
    BitBtn1 = new QPushButton(QStringLiteral("确定送工厂"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    SpeedButton1 = new QPushButton(QStringLiteral("送工厂功能说明"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setFlat(true);
    SpeedButton1->setStyleSheet(QStringLiteral("color: red;"));

    auto* top = new QHBoxLayout;
    top->addWidget(modeGroup);
    top->addWidget(dateGroup);
    top->addWidget(BitBtn6);
    top->addWidget(BitBtn1);
    top->addWidget(BitBtn2);
    top->addWidget(SpeedButton1);
    top->addStretch();

    auto* listGroup = new QGroupBox(QStringLiteral("请选择要送工厂处理/返回的物品"), this);
    CheckBox1 = new QCheckBox(listGroup);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    DBAdvListView1 = new TickList(factoryColumns(), listGroup);
    DBAdvListView1->setObjectName(QStringLiteral("DBAdvListView1"));
    auto* listLayout = new QVBoxLayout(listGroup);
    listLayout->addWidget(CheckBox1);
    listLayout->addWidget(DBAdvListView1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(listGroup, 1);

    // clicked is sent for the user's clicks but not for setChecked, so showEvent can preset the
    // mode without setting off a load.
    connect(sendMode, &QRadioButton::clicked, this, &Tzhuanchu::modeChanged);
    connect(returnMode, &QRadioButton::clicked, this, &Tzhuanchu::modeChanged);
    connect(BitBtn5, &QPushButton::clicked, this, &Tzhuanchu::find);
    connect(BitBtn6, &QPushButton::clicked, this, &Tzhuanchu::showAll);
    connect(BitBtn1, &QPushButton::clicked, this, &Tzhuanchu::confirm);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpeedButton1, &QPushButton::clicked, this, [] {
        seams::info(QStringLiteral("如果您要把物品送到工厂处理后，然后返回交付给顾客的话，可以使用本功能；如果你的全部物品都在本店处理，"
                                   "那你不用使用本功能！没有送工厂处理的物品可以直接付件，送工厂处理的物品必须做“返回”操作才可以付件！"),
                    QStringLiteral("说明"));
    });
    // The ticks change first and a setting that cannot be stored is ignored: that loses the
    // remembered choice, not the ticking.
    connect(CheckBox1, &QCheckBox::clicked, this, [this](bool ticked) {
        DBAdvListView1->setAllTicked(ticked);
        try {
            common::writeSetting(QStringLiteral("转出全选"), ticked ? QStringLiteral("是") : QStringLiteral("否"));
        } catch (...) {
        }
    });
    connect(DBAdvListView1, &TickList::rowClicked, this, [this](int row, int column) {
        // A click on the row (not on its tick box) toggles the tick.
        if (column != 0)
            DBAdvListView1->setTicked(row, !DBAdvListView1->isTicked(row));
    });
    connect(DBAdvListView1->header(), &QHeaderView::sectionClicked, DBAdvListView1, &TickList::sortByText);
    resize(1200, 600);
}

// Each showing starts in send mode with today in both pickers. setChecked does not run
// modeChanged, so the button text is set here as well, and the dates must be in place before find
// reads them.
void Tzhuanchu::showEvent(QShowEvent* event)
{
    DBAdvListView1->readWidths();
    sendMode->setChecked(true);
    BitBtn1->setText(QStringLiteral("确定送工厂"));
    DateTimePicker1->setDate(seams::today());
    DateTimePicker2->setDate(seams::today());
    common::centreOnDesktop(this);
    QDialog::showEvent(event);
    find();
}

// QDialog's accept and reject both go through done, so the widths are saved for the exit button
// and for Escape alike.
void Tzhuanchu::done(int result)
{
    DBAdvListView1->writeWidths();
    QDialog::done(result);
}

// Goes through find, so switching the mode after 显示全部 brings the date limits back.
void Tzhuanchu::modeChanged()
{
    BitBtn1->setText(returnMode->isChecked() ? QStringLiteral("确定返回") : QStringLiteral("确定送工厂"));
    find();
}

void Tzhuanchu::find() { load(true); }

void Tzhuanchu::showAll() { load(false); }

void Tzhuanchu::load(bool withDates)
{
    // Remembered for confirm, which reloads with the same choice after saving.
    withDates_ = withDates;
    std::optional<QDate> from, to;
    if (withDates) {
        from = DateTimePicker1->date();
        to = DateTimePicker2->date();
    }
    // One value sets both the ticks and the box, so they agree after a refill; ticks made by hand
    // before it are lost. setChecked sends no clicked, so the setting is not written back.
    const bool all = common::settingIsYes(QStringLiteral("转出全选"));
    DBAdvListView1->fill(factoryList(platform::db(), returnMode->isChecked(), from, to), all);
    CheckBox1->setChecked(all);
}

void Tzhuanchu::confirm()
{
    const admin::PrintSettings print = admin::PrintSettings::read();
    const FactoryLineParts parts = FactoryLineParts::read();
    // Made once per confirm and used for both the write and the print, so the printed list shows
    // the items of this send.
    const QString batch = factoryBatchStamp(seams::now());
    // Read once, so the write and the message or print after it take the same branch.
    const bool returning = returnMode->isChecked();
    if (seams::prompts().ask(QStringLiteral("提示"), QStringLiteral("请再次核对！核对无误了吗？该操作不可恢复！请仔细核对！"),
                             seams::Buttons::OkCancel, seams::Icon::Question) != seams::Answer::Ok)
        return;
    // Positions hold only for the current sort order, so they are turned into ids before anything
    // is written.
    QList<qint64> ids;
    for (int row : DBAdvListView1->tickedRows())
        ids << DBAdvListView1->rowId(row);
    if (ids.isEmpty()) {
        seams::error(QStringLiteral("对不起！您没有选择任何要送工厂或返回的物品，因此无法保存，请把要送工厂或返回的物品前的勾选选中，"
                                    "然后进行送工厂或返回操作！"));
        return;
    }
    // The ids change together or not at all. On failure the return skips the print and the reload,
    // which leaves the ticks as they were for another try.
    if (!common::RunInTransaction([&] {
            if (returning)
                returnFromFactory(platform::db(), ids);
            else
                sendToFactory(platform::db(), ids, batch, parts);
        }))
        return;

    if (returning) {
        seams::info(QStringLiteral("物品返回成功！返回后的物品可以付件给顾客。"));
    } else {
        admin::PrintJob job;
        job.question = admin::printQuestion(QStringLiteral("物品送工厂操作"));
        job.has80mmLayout = true;
        job.copiesFirst = true;
        // The job keeps its own copy of the stamp and builds the list for whichever template it is
        // given. The send is already saved here, so a print that is declined or fails does not
        // undo it.
        job.build = [batch](const admin::ReceiptTemplate& t) { return handOffList(t, batch); };
        admin::PrintReceipt(print, job);
    }
    load(withDates_);
}

}  // namespace orders
