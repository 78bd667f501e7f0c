// 收件, the quick entry: the quick code, the ten quick buttons, the direct
// amount and copying one of the customer's past items.

#include "orders/intake/shouyifrm.h"

#include "admin/intakepresets.h"
#include "common/mainwindow.h"
#include "common/settingkeys.h"
#include "orders/catalogue/pricelookup.h"
#include "orders/intake/intakecustomer.h"
#include "orders/intake/intakedialogs.h"
#include "orders/intake/shouyiparts.h"
#include "platform/database/database.h"
#include "platform/helpers/seams.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace orders {

using namespace intakescreen;

// Call this after BitBtn2 has its final position, because the group's width is taken from it once.
// With BitBtn2 at 900 the group gets width 892 and runs from 4 to 896, leaving a gap of 4. The
// buttons stay without captions until readQuickPresets fills them.
void Tshouyi::buildQuickArea()
{
    // One row between the entry row and the grid, ending at "添加到收件单";
    // each button as wide as its caption (readQuickPresets).
    auto* group = new QGroupBox(QStringLiteral("常用快捷操作"), this);
    group->setObjectName(QStringLiteral("quickGroup"));
    group->setGeometry(4, kQuickRowTop, BitBtn2->x() - 4 - 4, kQuickRowHeight);
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(6, 0, 6, 2);
    row->setSpacing(4);
    const QStringList names = {QStringLiteral("BitBtn15"), QStringLiteral("BitBtn16"), QStringLiteral("BitBtn17"),
                               QStringLiteral("BitBtn18"), QStringLiteral("BitBtn19"), QStringLiteral("BitBtn20"),
                               QStringLiteral("BitBtn21"), QStringLiteral("BitBtn22"), QStringLiteral("BitBtn23"),
                               QStringLiteral("BitBtn24")};
    for (int i = 0; i < 10; ++i) {
        auto* b = new QPushButton(group);
        b->setObjectName(names.at(i));
        b->setAutoDefault(false);
        row->addWidget(b);
        // List order is the preset number less one: BitBtn15 at index 0 is preset 1, BitBtn24 at
        // index 9 is preset 10. readQuickPresets counts on it.
        quickButtons << b;
    }
    row->addSpacing(8);
    quickSettingsLabel = new QLabel(QStringLiteral("点此设置常用快捷操作项目"), group);
    quickSettingsLabel->setObjectName(QStringLiteral("quickSettingsLabel"));
    quickSettingsLabel->setAlignment(Qt::AlignCenter);
    quickSettingsLabel->setCursor(Qt::PointingHandCursor);
    // Reached by Tab too; Enter or Space then works like the click.
    quickSettingsLabel->setFocusPolicy(Qt::TabFocus);
    quickSettingsLabel->setStyleSheet(
        QStringLiteral("QLabel { color: blue; border: 1px solid transparent; } QLabel:focus { border: 1px dotted blue; }"));
    quickSettingsLabel->installEventFilter(this);
    row->addWidget(quickSettingsLabel);
    row->addStretch(1);
}

// ---------------------------------------------------------------------------
// Quick entry

void Tshouyi::readQuickPresets()
{
    // Presets count from 1, the list from 0. The preset's own number is the default price, so
    // button 7 reads 7元 when 常用价格7 is not set; pressQuickButton passes the same default, which
    // keeps caption and entered price alike.
    for (int n = 1; n <= quickButtons.size(); ++n) {
        QPushButton* b = quickButtons.at(n - 1);
        b->setText(common::setting(QStringLiteral("常用价格%1").arg(n), QString::number(n)) + QStringLiteral("元"));
        b->setFixedWidth(qMax(40, captionWidth(b)));
    }
    // Kept for quickLine, which reads this flag and not the setting, so a changed 正常即时 takes
    // effect at the next call of this method.
    normalPickupPreset_ = common::setting(QStringLiteral("正常即时")) == QStringLiteral("正常");
}

// Fills item, service and price from the quick code, then leaves the rest to runSwitchedSteps. A
// failed query keeps the typed code for another try, an unknown code is cleared, and in both cases
// the item, service and price fields stay as they were.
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

// Shared by the quick buttons and the direct amount. addLine takes no arguments, so the entry
// fields must be complete before it is called. Colour, brand, remark and accessories are emptied
// first, or a half-typed entry would carry over into this line.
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
    // Empty service and item both become 无 in quickLine, so an amount of 35 gives a line with 无, 无
    // and 35.
    quickLine(QString(), QString(), amount);
    Edit31->clear();
    Edit31->setFocus();
}

// Takes a chosen past item into the entry fields and adds it as a new line. Unlike quickLine it
// leaves RadioGroup1 and RzRadioGroup2 as they are set. Every early return comes before the first
// field is written, so a refusal or a closed chooser leaves the entry as it was.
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
        // Without a startup window, the chooser made by an earlier call is found again among this
        // window's direct children, so repeated copies do not pile up dialogs.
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

}  // namespace orders
