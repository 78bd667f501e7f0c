/*
 * Lets the user switch member points on or off and set the spending per point, the referral reward
 * and the rounding. Each show rereads the stored parameters into the boxes, so edits left unsaved
 * by an earlier close are dropped. Saving goes the other way: with points on, the boxes are
 * checked into a PointsParameters, which is then stored in one transaction. The dialog closes as
 * accepted only after that transaction has succeeded.
 */
#include "members/jifencanshufrm.h"

#include "common/formparts.h"
#include "common/windowhelpers.h"
#include "members/cardformparts.h"
#include "members/pointsadmin.h"
#include "platform/database/database.h"
#include "platform/helpers/numbers.h"
#include "platform/helpers/seams.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace members {

Tjifencanshu::Tjifencanshu(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("jifencanshu"));
    setWindowTitle(QStringLiteral("会员积分比例设置"));
    setModal(true);

    auto* chooseBox = new QGroupBox(QStringLiteral("请选择"), this);
    chooseBox->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1 = radioItems(chooseBox, {QStringLiteral("启用积分功能"), QStringLiteral("关闭积分功能")});

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(GroupBox1);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    for (QLineEdit* e : {Edit1, Edit2})
        e->setFixedWidth(90);
    auto* ratioRow = new QHBoxLayout;
    ratioRow->addWidget(new QLabel(QStringLiteral("会员消费"), GroupBox1));
    ratioRow->addWidget(Edit1);
    ratioRow->addWidget(new QLabel(QStringLiteral("元  积 1 分"), GroupBox1));
    ratioRow->addStretch(1);
    auto* referralRow = new QHBoxLayout;
    referralRow->addWidget(new QLabel(QStringLiteral("介绍会员奖励"), GroupBox1));
    referralRow->addWidget(Edit2);
    referralRow->addWidget(new QLabel(QStringLiteral("分"), GroupBox1));
    referralRow->addStretch(1);
    auto* ruleBox = new QGroupBox(QStringLiteral("积分计算规则"), GroupBox1);
    ruleBox->setObjectName(QStringLiteral("RadioGroup2"));
    RadioGroup2 = radioItems(ruleBox, {QStringLiteral("四舍五入"), QStringLiteral("舍弃小数，直接取整数")});
    auto* inner = new QVBoxLayout(GroupBox1);
    inner->addLayout(ratioRow);
    inner->addLayout(referralRow);
    inner->addWidget(ruleBox);

    BitBtn1 = common::formButton(QStringLiteral("保存"), QStringLiteral("BitBtn1"), this);
    BitBtn2 = common::formButton(QStringLiteral("退出"), QStringLiteral("BitBtn2"), this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 12);
    layout->addWidget(chooseBox);
    layout->addWidget(GroupBox1);
    layout->addLayout(common::centredButtonRow({BitBtn1, BitBtn2}));
    setMinimumWidth(440);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // idClicked comes from the user's clicks and not from setChecked(), so load() has to set the
    // enabled state of the group itself.
    connect(RadioGroup1, &QButtonGroup::idClicked, this, [this](int id) { GroupBox1->setEnabled(id == 0); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { save(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void Tjifencanshu::showEvent(QShowEvent* event)
{
    load();
    QDialog::showEvent(event);
    common::centreOnDesktop(this);
}

void Tjifencanshu::load()
{
    // If the read throws, p keeps its defaults, and the boxes are filled with those after the
    // message.
    PointsParameters p;
    try {
        p = readPointsParameters(platform::db());
    } catch (const std::exception& e) {
        seams::error(QString::fromUtf8(e.what()));
    }
    Edit1->setText(platform::formatNumber(p.ratio));
    Edit2->setText(platform::formatNumber(p.referral));
    // Stored mode 2 selects button 1 (drop the decimals); any other value falls to button 0
    // (round). save() maps back: button 1 gives 2, otherwise 1.
    RadioGroup2->button(p.mode == 2 ? 1 : 0)->setChecked(true);
    RadioGroup1->button(p.on ? 0 : 1)->setChecked(true);
    GroupBox1->setEnabled(p.on);
}

bool Tjifencanshu::save()
{
    PointsParameters p;
    p.on = RadioGroup1->checkedId() == 0;
    // With points off the boxes are neither read nor checked, so their contents cannot block
    // switching off. p then goes to savePointsParameters with its default ratio, reward and mode.
    if (p.on) {
        Edit1->setText(Edit1->text().trimmed());
        Edit2->setText(Edit2->text().trimmed());
        // A blank ratio is checked as 0 and the box shows that 0; a blank reward goes to the check
        // as it is.
        if (Edit1->text().isEmpty())
            Edit1->setText(QStringLiteral("0"));
        const int mode = RadioGroup2->checkedId() == 1 ? 2 : 1;
        // The refusal carries the number of the box to correct: 2 is the reward box, anything else
        // the ratio box. p is handed in to take the values, since nothing else here copies the
        // boxes into it.
        if (const auto refusal = checkPointsParameters(Edit1->text(), Edit2->text(), mode, &p)) {
            seams::error(refusal->message);
            (refusal->box == 2 ? Edit2 : Edit1)->setFocus();
            return false;
        }
    }
    // On failure the dialog stays open with the input intact.
    if (!common::RunInTransaction([&] { savePointsParameters(platform::db(), p); }))
        return false;
    if (p.on)
        common::CloseInfoBoxLater(QStringLiteral("积分比例设置成功！"));
    else
        seams::info(QStringLiteral(
            "会员积分功能关闭成功！关闭积分功能后您可以点菜单“会员管理”→“全部会员积分清零”来清除关闭积分功能之前产生的积分。"));
    accept();
    return true;
}

}  // namespace members
