/*
 * Edits the ten quick-intake presets, each a service, an item name and a price, together with the
 * default pickup mode. Three parallel arrays hold the boxes, so one index 0 to 9 means the same
 * preset in all of them, while captions and the public accessors count from 1. load() copies the
 * stored presets into the boxes once, at construction. save() goes the other way: it collects the
 * typed text, stops if a price is missing, trims, and then writes.
 */
#include "admin/changyongcaozuofrm.h"

#include "common/formparts.h"
#include "admin/intakepresets.h"
#include "common/keyfilters.h"
#include "platform/helpers/seams.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace admin {

namespace {

// Object-name numbers of the boxes of each preset: service, item name, price.
constexpr int kBoxNumbers[10][3] = {
    {2, 1, 3},    {5, 4, 6},    {8, 7, 9},    {11, 10, 12}, {13, 14, 15},
    {16, 17, 18}, {19, 20, 21}, {22, 23, 24}, {25, 26, 27}, {28, 29, 30},
};

// The number only forms the object name. By the first row of kBoxNumbers, preset 1 has its service
// in Edit2, its item name in Edit1 and its price in Edit3, so names do not follow the order on
// screen.
QLineEdit* makeEdit(QWidget* parent, int number)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("Edit%1").arg(number));
    edit->setMinimumWidth(90);  // two columns of presets within 1366 px
    return edit;
}

}  // namespace

Tchangyongcaozuo::Tchangyongcaozuo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("changyongcaozuo"));
    setWindowTitle(QStringLiteral("常用快捷操作设置"));

    auto* presetsGrid = new QGridLayout;
    presetsGrid->setHorizontalSpacing(12);
    presetsGrid->setVerticalSpacing(6);
    for (int i = 0; i < 10; ++i) {
        auto* group = new QGroupBox(QString::number(i + 1), this);
        group->setObjectName(QStringLiteral("GroupBox%1").arg(i + 1));
        auto* form = new QGridLayout(group);
        form->setVerticalSpacing(4);
        service_[i] = makeEdit(group, kBoxNumbers[i][0]);
        item_[i] = makeEdit(group, kBoxNumbers[i][1]);
        price_[i] = makeEdit(group, kBoxNumbers[i][2]);
        common::NumericKeyFilter(price_[i]);
        // One line per preset keeps the window within a 768-line screen.
        form->addWidget(new QLabel(QStringLiteral("常用服务项目"), group), 0, 0);
        form->addWidget(service_[i], 0, 1);
        form->addWidget(new QLabel(QStringLiteral("常用物品名称"), group), 0, 2);
        form->addWidget(item_[i], 0, 3);
        form->addWidget(new QLabel(QStringLiteral("常用价格"), group), 0, 4);
        form->addWidget(price_[i], 0, 5);
        form->addWidget(new QLabel(QStringLiteral("元"), group), 0, 6);
        auto* star = new QLabel(QStringLiteral("*"), group);
        star->setStyleSheet(QStringLiteral("color: red;"));
        form->addWidget(star, 0, 7);
        form->setColumnStretch(1, 2);
        form->setColumnStretch(3, 2);
        form->setColumnStretch(5, 1);
        price_[i]->setMaximumWidth(70);
        // Presets 1 to 5 on the left, 6 to 10 on the right.
        presetsGrid->addWidget(group, i % 5, i / 5);
    }

    auto* radioGroup = new QGroupBox(QStringLiteral("常用快捷操作默认为"), this);
    radioGroup->setObjectName(QStringLiteral("RadioGroup1"));
    auto* radios = new QHBoxLayout(radioGroup);
    // Radio buttons with the same parent exclude each other, so checking one clears the other;
    // load() and save() rely on this.
    normal_ = new QRadioButton(QStringLiteral("正常取件"), radioGroup);
    instant_ = new QRadioButton(QStringLiteral("即时取件"), radioGroup);
    radios->addWidget(normal_);
    radios->addWidget(instant_);
    radios->addStretch(1);

    save_ = common::formButton(QStringLiteral("保存"), QStringLiteral("Button1"), this);
    exit_ = common::formButton(QStringLiteral("退出"), QStringLiteral("Button2"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save_);
    buttons->addWidget(exit_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(presetsGrid);
    layout->addWidget(radioGroup);
    layout->addLayout(buttons);

    // Enter: service -> item name -> price -> next preset's service; the
    // last price saves.
    for (int i = 0; i < 10; ++i) {
        common::EnterMovesFocus(service_[i], item_[i]);
        common::EnterMovesFocus(item_[i], price_[i]);
        // The last preset has no successor: service_[i + 1] would be index 10, past the end of the
        // array.
        if (i < 9)
            common::EnterMovesFocus(price_[i], service_[i + 1]);
        else
            common::EnterClicks(price_[i], save_);
    }
    // Tab takes the same path as Enter through the boxes. setTabOrder() links two widgets at a
    // time, so the first box has no predecessor and is only remembered.
    QWidget* previous = nullptr;
    for (int i = 0; i < 10; ++i) {
        for (QWidget* w : {static_cast<QWidget*>(service_[i]), static_cast<QWidget*>(item_[i]), static_cast<QWidget*>(price_[i])}) {
            if (previous)
                setTabOrder(previous, w);
            previous = w;
        }
    }

    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    // Leaves through reject(), so typed changes are not written.
    connect(exit_, &QPushButton::clicked, this, &QDialog::reject);
    load();
}

void Tchangyongcaozuo::showEvent(QShowEvent* event)
{
    // Only the focus is set on show; the stored values are not read again here.
    QDialog::showEvent(event);
    service_[0]->setFocus();
}

void Tchangyongcaozuo::load()
{
    const QuickPresets presets = readQuickPresets();
    for (int i = 0; i < 10; ++i) {
        service_[i]->setText(presets.presets[i].service);
        item_[i]->setText(presets.presets[i].itemName);
        price_[i]->setText(presets.presets[i].price);
    }
    // Normal pickup is checked first, and the instant button then takes the mark away if that mode
    // is stored, so exactly one is on.
    normal_->setChecked(true);
    if (!presets.normalPickup)
        instant_->setChecked(true);
}

bool Tchangyongcaozuo::save()
{
    QuickPresets typed;
    // The values are matched by position with service, itemName and price; all three are text, so
    // the compiler would not notice a swap.
    for (int i = 0; i < 10; ++i)
        typed.presets[i] = {service_[i]->text(), item_[i]->text(), price_[i]->text()};
    typed.normalPickup = normal_->isChecked();
    // The result is the index of a preset, and a negative one means that no price is missing.
    // Nothing has been written or trimmed at this point, so the typed text stays as it was.
    if (firstPresetWithoutPrice(typed) >= 0) {
        seams::error(QStringLiteral("请把价格信息填写完整！其他信息可以不写！"));
        price_[0]->setFocus();
        return false;
    }
    const QuickPresets clean = trimmedPresets(typed);
    // Puts the trimmed text back, so the boxes show exactly what is handed to writeQuickPresets().
    for (int i = 0; i < 10; ++i) {
        service_[i]->setText(clean.presets[i].service);
        item_[i]->setText(clean.presets[i].itemName);
        price_[i]->setText(clean.presets[i].price);
    }
    // The write is passed in as a callable, and the result of saveAndAccept() becomes the result
    // of save().
    return common::saveAndAccept(this, [&] { writeQuickPresets(clean); }, QStringLiteral("常用快捷操作项目保存成功！"));
}

}  // namespace admin
