/*
 * Edits the name, unit and prices of one existing product in a modal form. The fields are public
 * and are not loaded here, so whoever opens the window fills them in before showing it. Saving
 * trims them, passes them to CorrectProduct in a transaction, calls onSaved and closes the window.
 */
#include "retail/xiugaikucunfrm.h"

#include "common/formparts.h"
#include "common/keyfilters.h"
#include "common/windowhelpers.h"
#include "retail/goods.h"
#include "retail/retailforms.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace retail {

Txiugaikucun::Txiugaikucun(QWidget* parent) : QDialog(parent)
{
    makeGoodsDialog(this, QStringLiteral("xiugaikucun"), QStringLiteral("修改库存商品信息"));
    setModal(true);
    Edit1 = namedEdit(QStringLiteral("Edit1"), this);
    // The code tells CorrectProduct which product to change, so it is shown but cannot be typed
    // over.
    Edit1->setReadOnly(true);
    Edit2 = namedEdit(QStringLiteral("Edit2"), this);
    ComboBox1 = new common::RefillingCombo(QStringLiteral("ComboBox1"), this, [] { return productUnits(platform::db()); });
    Edit3 = namedEdit(QStringLiteral("Edit3"), this);
    Edit4 = namedEdit(QStringLiteral("Edit4"), this);
    common::NumericKeyFilter(Edit3);
    common::NumericKeyFilter(Edit4);
    BitBtn1 = common::formButton(QStringLiteral("保存"), QStringLiteral("BitBtn1"), this);
    BitBtn2 = common::formButton(QStringLiteral("退出"), QStringLiteral("BitBtn2"), this);

    auto* form = new QGridLayout;
    form->setVerticalSpacing(10);
    addFormRow(form, 0, QStringLiteral("商品编号\n(条形码)"), Edit1);
    addFormRow(form, 1, QStringLiteral("商品名称"), Edit2);
    addFormRow(form, 2, QStringLiteral("单位"), ComboBox1);
    addFormRow(form, 3, QStringLiteral("进价"), Edit3, QStringLiteral("元"));
    addFormRow(form, 4, QStringLiteral("售价"), Edit4, QStringLiteral("元"));
    form->setColumnMinimumWidth(1, 240);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->addLayout(form);
    layout->addSpacing(12);
    layout->addLayout(common::centredButtonRow({BitBtn1, BitBtn2}));

    common::EnterMovesFocus(Edit1, Edit2);
    common::EnterMovesFocus(Edit2, ComboBox1);
    common::EnterMovesFocus(ComboBox1, Edit3);
    common::EnterMovesFocus(Edit3, Edit4);
    common::EnterClicks(Edit4, BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, &Txiugaikucun::save);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// Unlike a form for new entries, this one is not cleared on showing, because that would wipe the
// product already put into it. The focus starts in the name, the first box that can be edited.
void Txiugaikucun::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    common::centreOnDesktop(this);
    Edit2->setFocus();
}

bool Txiugaikucun::save()
{
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4})
        e->setText(e->text().trimmed());
    ComboBox1->setEditText(ComboBox1->currentText().trimmed());
    Edit3->setText(zeroWhenEmpty(Edit3->text()));
    Edit4->setText(zeroWhenEmpty(Edit4->text()));
    // A false result leaves the window open with the typed values still in it, and onSaved is not
    // called.
    if (!common::RunInTransaction([&] {
            CorrectProduct(platform::db(), Edit1->text(), Edit2->text(), ComboBox1->currentText(), Edit3->text(),
                           Edit4->text());
        }))
        return false;
    // The callback runs before accept(), so its work is finished by the time exec() returns to the
    // opener.
    if (onSaved)
        onSaved();
    accept();
    return true;
}

}  // namespace retail
