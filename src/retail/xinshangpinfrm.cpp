/*
 * Runs the modal form that enters a product not yet in stock together with its first stock-in. The
 * constructor builds the fields and chains Enter from box to box, and each showing resets them.
 * Leaving the code box looks the code up at once; saving trims the input, looks it up again and
 * hands one StockIn record to AddNewProduct inside a transaction. A successful save empties the
 * form for the next product and calls onSaved, while a refused or failed one returns false.
 */
#include "retail/xinshangpinfrm.h"

#include "common/formparts.h"
#include "common/keyfilters.h"
#include "common/windowhelpers.h"
#include "platform/helpers/seams.h"
#include "retail/goods.h"
#include "retail/retailforms.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace retail {

Txinshangpin::Txinshangpin(QWidget* parent) : QDialog(parent)
{
    makeGoodsDialog(this, QStringLiteral("xinshangpin"), QStringLiteral("增加新商品"));
    setModal(true);
    Edit1 = namedEdit(QStringLiteral("Edit1"), this);
    DateTimePicker1 = common::datePicker(QStringLiteral("DateTimePicker1"), this);
    Edit2 = namedEdit(QStringLiteral("Edit2"), this);
    ComboBox1 = new common::RefillingCombo(QStringLiteral("ComboBox1"), this, [] { return productUnits(platform::db()); });
    Edit3 = namedEdit(QStringLiteral("Edit3"), this);
    Edit4 = namedEdit(QStringLiteral("Edit4"), this);
    Edit5 = namedEdit(QStringLiteral("Edit5"), this);
    ComboBox2 = new common::RefillingCombo(QStringLiteral("ComboBox2"), this, [] { return stockInRemarks(platform::db()); });
    for (QLineEdit* e : {Edit3, Edit4, Edit5})
        common::NumericKeyFilter(e);
    BitBtn1 = common::formButton(QStringLiteral("保存"), QStringLiteral("BitBtn1"), this);
    BitBtn2 = common::formButton(QStringLiteral("退出"), QStringLiteral("BitBtn2"), this);

    auto* form = new QGridLayout;
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(10);
    addFormRow(form, 0, QStringLiteral("商品编号\n(条形码)"), Edit1);
    addFormRow(form, 1, QStringLiteral("入库日期"), DateTimePicker1);
    addFormRow(form, 2, QStringLiteral("商品名称"), Edit2);
    addFormRow(form, 3, QStringLiteral("单位"), ComboBox1);
    addFormRow(form, 4, QStringLiteral("进价"), Edit3, QStringLiteral("元"));
    addFormRow(form, 5, QStringLiteral("售价"), Edit4, QStringLiteral("元"));
    addFormRow(form, 6, QStringLiteral("入库数量"), Edit5);
    addFormRow(form, 7, QStringLiteral("备注"), ComboBox2);
    form->setColumnMinimumWidth(1, 240);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->addLayout(form);
    layout->addSpacing(12);
    layout->addLayout(common::centredButtonRow({BitBtn1, BitBtn2}));

    // The Enter chain follows the form rows from top to bottom and ends by clicking BitBtn1, so a
    // product can be entered and saved from the keyboard. A new row has to be linked in here as
    // well as in the grid.
    common::EnterMovesFocus(Edit1, DateTimePicker1);
    common::EnterMovesFocus(DateTimePicker1, Edit2);
    common::EnterMovesFocus(Edit2, ComboBox1);
    common::EnterMovesFocus(ComboBox1, Edit3);
    common::EnterMovesFocus(Edit3, Edit4);
    common::EnterMovesFocus(Edit4, Edit5);
    common::EnterMovesFocus(Edit5, ComboBox2);
    common::EnterClicks(ComboBox2, BitBtn1);
    // editingFinished comes on Enter as well as when the focus leaves, so a code is checked either
    // way.
    connect(Edit1, &QLineEdit::editingFinished, this, &Txinshangpin::checkCode);
    connect(BitBtn1, &QPushButton::clicked, this, &Txinshangpin::save);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void Txinshangpin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    common::centreOnDesktop(this);
    DateTimePicker1->setDate(seams::today());
    // clearFields does not touch the date, so a date picked for one product carries over to the
    // next until the window is shown again.
    clearFields();
    Edit1->setFocus();
}

void Txinshangpin::clearFields()
{
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5})
        e->clear();
    // clear() drops the choices but keeps the typed text; both go.
    for (QComboBox* c : {ComboBox1, ComboBox2}) {
        c->clear();
        c->clearEditText();
    }
}

void Txinshangpin::checkCode()
{
    // Trimming comes before the lookup, so " 123 " is searched for as "123".
    Edit1->setText(Edit1->text().trimmed());
    if (!findProduct(platform::db(), Edit1->text()))
        return;
    seams::error(QStringLiteral("该商品编号(条形码)已经存在！如果要对已有商品增加库存数量，请选择商品后点“已有商品增加库存数量”按钮！"
                                "或者直接在商品表格里用右键菜单点“已有商品增加库存数量”！"));
    Edit1->clear();
    Edit1->setFocus();
}

bool Txinshangpin::save()
{
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5})
        e->setText(e->text().trimmed());
    for (QComboBox* c : {ComboBox1, ComboBox2})
        c->setEditText(c->currentText().trimmed());
    if (Edit1->text().isEmpty()) {
        seams::error(QStringLiteral("请填写商品编号(条形码)！"));
        Edit1->setFocus();
        return false;
    }
    if (Edit2->text().isEmpty()) {
        seams::error(QStringLiteral("请填写商品名称！"));
        Edit2->setFocus();
        return false;
    }
    // The code is looked up again because checkCode runs only when editing of the box ends, and
    // the stock may have changed since then.
    if (findProduct(platform::db(), Edit1->text())) {
        seams::error(kDuplicateCodeAtSave);
        Edit1->clear();
        Edit1->setFocus();
        return false;
    }
    // Prices and quantity may be left blank: they go through zeroWhenEmpty instead of being
    // refused like a blank code or name.
    for (QLineEdit* e : {Edit3, Edit4, Edit5})
        e->setText(zeroWhenEmpty(e->text()));
    // The values are matched to StockIn by position. The first six are all QString, so the
    // compiler would not notice two of them swapped.
    const StockIn stockIn{Edit1->text(),  Edit2->text(), ComboBox1->currentText(),   Edit3->text(),
                          Edit4->text(),  Edit5->text(), DateTimePicker1->date(), ComboBox2->currentText()};
    if (!common::RunInTransaction([&] { AddNewProduct(platform::db(), stockIn); }))
        return false;
    clearFields();
    Edit1->setFocus();
    // The callback is optional; calling an empty std::function would throw.
    if (onSaved)
        onSaved();
    return true;
}

}  // namespace retail
