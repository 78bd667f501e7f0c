/*
 * Builds the shared form of the two price-item dialogs and runs their saves. Typing or choosing a
 * name proposes its quick code in the box beside it. Both saves take the same path: trim the
 * boxes, take a snapshot, have the price list check it, write it in a transaction and emit
 * saved(). A refusal or a failed transaction leaves the dialog open. After a save the new dialog
 * clears itself for the next item, while the edit dialog closes.
 */
#include "orders/catalogue/priceitemdialogs.h"

#include "common/formparts.h"
#include "common/keyfilters.h"
#include "common/windowhelpers.h"
#include "platform/database/database.h"
#include "platform/helpers/pinyin.h"
#include "platform/helpers/seams.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace orders {

namespace {

// The price list's distinct values of a column, read afresh at every opening.
common::RefillingCombo* priceListCombo(const QString& objectName, const QString& sql, QWidget* parent)
{
    // The lambda keeps its own copy of sql, because it still runs after this function has
    // returned.
    auto* box = new common::RefillingCombo(objectName, parent, [sql] {
        QStringList values;
        for (const platform::Row& r : platform::db().select(sql))
            values << r.value(0).toString();
        return values;
    });
    // A longer list scrolls after 20 entries.
    box->setMaxVisibleItems(20);
    return box;
}

}  // namespace

PriceItemDialog::PriceItemDialog(const QString& objectName, const QString& caption, const QString& saveCaption, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setModal(true);

    auto* box = new QGroupBox(this);
    box->setObjectName(QStringLiteral("GroupBox1"));
    ComboBox2 = priceListCombo(QStringLiteral("ComboBox2"), QStringLiteral("SELECT DISTINCT 服务项目 FROM 服装类型"), box);
    ComboBox1 = priceListCombo(QStringLiteral("ComboBox1"), QStringLiteral("SELECT DISTINCT 服装类型 FROM 服装类型"), box);
    Edit3 = new QLineEdit(box);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit4 = new QLineEdit(box);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    Edit2 = new QLineEdit(box);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit1 = new QLineEdit(box);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    for (QWidget* w : {static_cast<QWidget*>(ComboBox2), static_cast<QWidget*>(ComboBox1)})
        w->setMinimumWidth(200);
    Edit3->setMaximumWidth(110);
    Edit4->setMaximumWidth(110);

    RadioGroup1 = new QGroupBox(QStringLiteral("是否享受折扣"), box);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    discountYes = new QRadioButton(QStringLiteral("享受折扣"), RadioGroup1);
    discountNo = new QRadioButton(QStringLiteral("不享受折扣"), RadioGroup1);
    // The group makes the two radio buttons exclusive and reports clicks on either through one
    // signal; the edit dialog also asks it whether a button is checked at all.
    group_ = new QButtonGroup(this);
    group_->addButton(discountYes, 0);
    group_->addButton(discountNo, 1);
    auto* radios = new QHBoxLayout(RadioGroup1);
    radios->addWidget(discountYes);
    radios->addWidget(discountNo);

    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QStringLiteral("服务项目"), box), 0, 0);
    grid->addWidget(ComboBox2, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("拼音"), box), 0, 3);
    grid->addWidget(Edit3, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("物品名称"), box), 1, 0);
    grid->addWidget(ComboBox1, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("拼音"), box), 1, 3);
    grid->addWidget(Edit4, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("快捷编号"), box), 2, 0);
    grid->addWidget(Edit2, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("价格"), box), 3, 0);
    grid->addWidget(Edit1, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("元"), box), 3, 2);
    grid->addWidget(RadioGroup1, 4, 0, 1, 5);
    grid->setColumnStretch(1, 1);

    BitBtn1 = new QPushButton(saveCaption, this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Inside a dialog a push button is auto-default, so Enter in a text box could press it. Both
    // buttons switch this off, which leaves Enter free to move the focus from box to box.
    BitBtn1->setAutoDefault(false);
    BitBtn2 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons);

    // The price text is still parsed by the checks when saving, so a value that gets past the
    // keyboard filter is judged there.
    common::NumericKeyFilter(Edit1);

    // Every change of a name box proposes its quick code.
    connect(ComboBox2, &QComboBox::editTextChanged, this, [this](const QString& t) { Edit3->setText(platform::PinyinInitials(t)); });
    connect(ComboBox1, &QComboBox::editTextChanged, this, [this](const QString& t) { Edit4->setText(platform::PinyinInitials(t)); });
    // A choice from a list proposes the quick code too, even for the same text.
    connect(ComboBox2, &QComboBox::textActivated, this, [this](const QString& t) { Edit3->setText(platform::PinyinInitials(t)); });
    connect(ComboBox1, &QComboBox::textActivated, this, [this](const QString& t) { Edit4->setText(platform::PinyinInitials(t)); });
    // idClicked follows a click and not setChecked(), so filling the form from code does not pull
    // the focus to the save button.
    connect(group_, &QButtonGroup::idClicked, this, [this](int) { BitBtn1->setFocus(); });
    // save() is virtual and is looked up at the click, so the button runs the version of the
    // dialog that is open.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { save(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

PriceItem PriceItemDialog::item() const
{
    PriceItem i;
    i.service = ComboBox2->currentText();
    i.servicePinyin = Edit3->text();
    i.itemName = ComboBox1->currentText();
    i.itemPinyin = Edit4->text();
    i.quickCode = Edit2->text();
    i.price = Edit1->text();
    // Reads the "no" button alone, so a form with neither button checked counts as discounted.
    i.discounted = !discountNo->isChecked();
    return i;
}

void PriceItemDialog::setItem(const PriceItem& i)
{
    // The stored quick codes override the proposals made while filling.
    ComboBox1->setEditText(i.itemName);
    ComboBox2->setEditText(i.service);
    Edit1->setText(i.price);
    Edit2->setText(i.quickCode);
    Edit3->setText(i.servicePinyin);
    Edit4->setText(i.itemPinyin);
    (i.discounted ? discountYes : discountNo)->setChecked(true);
}

// Works from a snapshot taken before the first box is written. The combo boxes are silenced while
// their text is replaced, as a trimmed name would otherwise count as a change and propose a new
// quick code over one typed by hand.
void PriceItemDialog::trimBoxes()
{
    const PriceItem t = item().trimmed();
    const QSignalBlocker b1(ComboBox1), b2(ComboBox2);
    ComboBox1->setEditText(t.itemName);
    ComboBox2->setEditText(t.service);
    Edit1->setText(t.price);
    Edit2->setText(t.quickCode);
    Edit3->setText(t.servicePinyin);
    Edit4->setText(t.itemPinyin);
}

QWidget* PriceItemDialog::boxOf(PriceField field) const
{
    switch (field) {
    case PriceField::Service: return ComboBox2;
    case PriceField::ItemName: return ComboBox1;
    case PriceField::QuickCode: return Edit2;
    case PriceField::Price: return Edit1;
    }
    // Reached only by a value outside the enum; it gives every path a return value.
    return Edit1;
}

// Shows the message, empties the boxes the refusal names, and sets the focus last. The combo boxes
// are not silenced here, so emptying a name also renews the quick code beside it.
void PriceItemDialog::refuse(const PriceRefusal& r)
{
    seams::error(r.text);
    if (r.clearService)
        ComboBox2->setEditText(QString());
    if (r.clearItemName)
        ComboBox1->setEditText(QString());
    if (r.clearQuickCode)
        Edit2->clear();
    boxOf(r.focus)->setFocus();
}

// Enter leads from service to item name, quick code, price and then the discount choice, passing
// over the two pinyin boxes. Picking a list entry moves on in the same way as Enter.
Txinxiangmu::Txinxiangmu(QWidget* parent)
    : PriceItemDialog(QStringLiteral("Txinxiangmu"), QStringLiteral("新增服务项目-物品名称-价格"), QStringLiteral("保存"), parent)
{
    common::EnterMovesFocus(ComboBox2, ComboBox1);
    common::EnterMovesFocus(ComboBox1, Edit2);
    common::EnterMovesFocus(Edit2, Edit1);
    // The price hands the focus to the discount choice (as a control, not a button press).
    common::EnterMovesFocus(Edit1, discountYes);
    connect(ComboBox2, &QComboBox::activated, this, [this](int) { ComboBox1->setFocus(); });
    connect(ComboBox1, &QComboBox::activated, this, [this](int) { Edit2->setFocus(); });
}

// Resets the form at each show, so a dialog object that is shown again does not bring back the
// last entry.
void Txinxiangmu::showEvent(QShowEvent* event)
{
    PriceItemDialog::showEvent(event);
    ComboBox2->setEditText(QString());
    ComboBox1->setEditText(QString());
    Edit1->clear();
    Edit2->clear();
    // The pinyin boxes are cleared after the combo boxes, whose change signals write into them.
    Edit3->clear();
    Edit4->clear();
    discountYes->setChecked(true);
    ComboBox2->setFocus();
}

void Txinxiangmu::save()
{
    trimBoxes();
    const PriceItem entered = item();
    if (const auto refusal = checkNewPriceItem(platform::db(), entered)) {
        refuse(*refusal);
        return;
    }
    // When the transaction fails, the boxes keep their text and saved() is not emitted, so the
    // user can try again.
    if (!common::RunInTransaction([&] { insertPriceItem(platform::db(), entered); }))
        return;
    common::CloseInfoBoxLater(QStringLiteral("增加服务项目-物品名称-价格成功！"));
    // The service and its quick code stay for the next item.
    ComboBox1->setEditText(QString());
    Edit1->clear();
    Edit2->clear();
    Edit4->clear();
    ComboBox1->setFocus();
    emit saved();
}

// Differs from the new dialog in its jumps: picking a service goes straight to the price, and
// Enter in either pinyin box goes to the discount choice.
Txiugaileixing::Txiugaileixing(QWidget* parent)
    : PriceItemDialog(QStringLiteral("Txiugaileixing"), QStringLiteral("修改服务项目/物品名称/价格"), QStringLiteral("保存修改"), parent)
{
    common::EnterMovesFocus(ComboBox2, ComboBox1);
    common::EnterMovesFocus(ComboBox1, Edit2);
    common::EnterMovesFocus(Edit2, Edit1);
    // The price hands the focus to the discount choice (as a control, not a button press).
    common::EnterMovesFocus(Edit1, discountYes);
    common::EnterMovesFocus(Edit3, discountYes);
    common::EnterMovesFocus(Edit4, discountYes);
    connect(ComboBox2, &QComboBox::activated, this, [this](int) { Edit1->setFocus(); });
    connect(ComboBox1, &QComboBox::activated, this, [this](int) { Edit2->setFocus(); });
}

// Clears nothing, since the boxes hold the row being edited. The discount choice is taken from
// OldDiscounted and replaces what setItem() had checked, so that field must be set before the
// dialog is shown.
void Txiugaileixing::showEvent(QShowEvent* event)
{
    PriceItemDialog::showEvent(event);
    ComboBox2->setFocus();
    (OldDiscounted ? discountYes : discountNo)->setChecked(true);
}

void Txiugaileixing::save()
{
    // item() already reads an unchecked group as discounted; checking the button makes the form
    // show what will be stored.
    if (!group_->checkedButton())
        discountYes->setChecked(true);
    trimBoxes();
    const PriceItem entered = item();
    // The key comes from the Old fields and not from the boxes, so the row is still found when the
    // user has changed all three values.
    const PriceItemKey old{OldItemName, OldService, OldQuickCode};
    if (const auto refusal = checkEditedPriceItem(platform::db(), entered, old)) {
        refuse(*refusal);
        return;
    }
    if (!common::RunInTransaction([&] { updatePriceItem(platform::db(), entered, old); }))
        return;
    common::CloseInfoBoxLater(QStringLiteral("修改服务项目/物品名称/价格成功！"));
    emit saved();
    // Closes only after a successful write; the two returns above keep the dialog open with the
    // entered values.
    accept();
}

}  // namespace orders
