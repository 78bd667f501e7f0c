/*
 * Shows six tick boxes for the pickers of the intake screen and keeps five of them in step with
 * the stored switches. The constructor builds the boxes first and then loads the stored state into
 * them; saving gathers the ticks into one PopupSwitches value and writes it in a single call. The
 * service box takes no part in that exchange, as it is held ticked.
 */
#include "admin/tanchushezhifrm.h"

#include "common/formparts.h"
#include "admin/intakepresets.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace admin {

Ttanchushezhi::Ttanchushezhi(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("tanchushezhi"));
    setWindowTitle(QStringLiteral("收件时自动弹出界面设置"));

    auto* group = new QGroupBox(QStringLiteral("请选择收件时要自动弹出哪个界面以便选择"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    // Builds one box inside the group; the boxes reach their layout later, in the order of the
    // loop below.
    auto make = [group](const char* name, const QString& caption) {
        auto* box = new QCheckBox(caption, group);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    service_ = make("CheckBox1", QStringLiteral("服务项目-物品名称"));
    colour_ = make("CheckBox3", QStringLiteral("颜色"));
    brand_ = make("CheckBox4", QStringLiteral("品牌"));
    remark_ = make("CheckBox5", QStringLiteral("备注(瑕疵)"));
    accessory_ = make("CheckBox6", QStringLiteral("附件"));
    tag_ = make("CheckBox7", QStringLiteral("牌号"));
    auto* boxes = new QVBoxLayout;
    for (QCheckBox* b : {service_, colour_, brand_, remark_, accessory_, tag_})
        boxes->addWidget(b);
    boxes->addStretch(1);
    auto* note = new QLabel(QStringLiteral("  服务项目-\n物品名称是必\n须自动弹出的！\n\n  其他界面可\n以根据自己的\n实际情况选择\n是否自动弹出！"),
                            group);
    note->setObjectName(QStringLiteral("Label1"));
    note->setStyleSheet(QStringLiteral("color: red;"));
    auto* inner = new QHBoxLayout(group);
    inner->addLayout(boxes);
    inner->addSpacing(24);
    inner->addWidget(note, 0, Qt::AlignTop);

    // The service and item-name pickers always open: the box stays ticked.
    connect(service_, &QCheckBox::clicked, this, [this] { service_->setChecked(true); });

    save_ = common::formButton(QStringLiteral("保存"), QStringLiteral("Button1"), this);
    exit_ = common::formButton(QStringLiteral("退出"), QStringLiteral("Button2"), this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(common::centredButtonRow({save_, exit_}));

    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    connect(exit_, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last, because load() sets the boxes made above.
    load();
}

void Ttanchushezhi::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The focus starts on the first box that can be changed, as the service box cannot be
    // unticked.
    colour_->setFocus();
}

void Ttanchushezhi::load()
{
    const PopupSwitches s = readPopupSwitches();
    // Ticking by code does not emit clicked, so the handler that keeps this box ticked is not run
    // from here.
    service_->setChecked(true);
    colour_->setChecked(s.colour);
    brand_->setChecked(s.brand);
    remark_->setChecked(s.remark);
    accessory_->setChecked(s.accessory);
    tag_->setChecked(s.tag);
}

bool Ttanchushezhi::save()
{
    // The service tick is not copied into s, since it cannot differ from one save to the next.
    PopupSwitches s;
    s.colour = colour_->isChecked();
    s.brand = brand_->isChecked();
    s.remark = remark_->isChecked();
    s.accessory = accessory_->isChecked();
    s.tag = tag_->isChecked();
    // The write runs inside the helper, which also gets the success text; its result is passed on
    // as the result of save().
    return common::saveAndAccept(this, [&] { writePopupSwitches(s); }, QStringLiteral("保存成功！下次收件选择服务项目时本次设置生效！"));
}

}  // namespace admin
