/*
 * Books further stock for a product already on file, found through the code in Edit6. A lookup
 * copies the product into the read-only Edit1 and the editable name, unit and price boxes; the
 * operator adds quantity, date and remark, and save() passes it all to BookStockIn in one
 * transaction. Edit6 is what was asked for and Edit1 is what will be booked, so save() first
 * brings the two into line. After a save everything is emptied and the focus returns to Edit6 for
 * the next code.
 */
#include "retail/zengjiashuliangfrm.h"

#include "common/formparts.h"
#include "common/keyfilters.h"
#include "common/windowhelpers.h"
#include "platform/helpers/numbers.h"
#include "platform/helpers/seams.h"
#include "retail/goods.h"
#include "retail/retailforms.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace retail {

namespace {

// Because these buttons take no focus, clicking one does not end the editing of Edit6 and so
// triggers no lookup. 退出 can therefore close the window without a message about a half-typed code,
// and save() has to do any outstanding lookup itself.
QToolButton* flatButton(const QString& caption, const QString& objectName, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setText(caption);
    b->setFocusPolicy(Qt::NoFocus);  // clicking it leaves the focus in the code box
    b->setMinimumSize(90, 32);
    return b;
}

}  // namespace

Tzengjiashuliang::Tzengjiashuliang(QWidget* parent) : QDialog(parent)
{
    makeGoodsDialog(this, QStringLiteral("zengjiashuliang"), QStringLiteral("增加商品库存数量"));
    setModal(true);
    Edit6 = namedEdit(QStringLiteral("Edit6"), this);
    Label12 = new QLabel(QStringLiteral("(继续增加其他商品数量请输\n入商品编号/条形码后回车)"), this);
    Label12->setObjectName(QStringLiteral("Label12"));
    Label12->setStyleSheet(QStringLiteral("color: red;"));

    auto* product = new QGroupBox(QStringLiteral("商品信息"), this);
    Edit1 = namedEdit(QStringLiteral("Edit1"), product);
    Edit1->setReadOnly(true);
    ComboBox1 = new common::RefillingCombo(QStringLiteral("ComboBox1"), product, [] { return productUnits(platform::db()); });
    Edit2 = namedEdit(QStringLiteral("Edit2"), product);
    auto* productForm = new QGridLayout(product);
    addFormRow(productForm, 0, QStringLiteral("商品编号(条形码)"), Edit1);
    addFormRow(productForm, 1, QStringLiteral("单位"), ComboBox1);
    addFormRow(productForm, 2, QStringLiteral("商品名称"), Edit2);

    auto* stockIn = new QGroupBox(QStringLiteral("本次入库信息"), this);
    Edit3 = namedEdit(QStringLiteral("Edit3"), stockIn);
    Edit4 = namedEdit(QStringLiteral("Edit4"), stockIn);
    Edit5 = namedEdit(QStringLiteral("Edit5"), stockIn);
    for (QLineEdit* e : {Edit3, Edit4, Edit5})
        common::NumericKeyFilter(e);
    DateTimePicker1 = common::datePicker(QStringLiteral("DateTimePicker1"), stockIn);
    ComboBox2 = new common::RefillingCombo(QStringLiteral("ComboBox2"), stockIn, [] { return stockInRemarks(platform::db()); });
    auto* stockForm = new QGridLayout(stockIn);
    addFormRow(stockForm, 0, QStringLiteral("进价"), Edit3, QStringLiteral("元"));
    addFormRow(stockForm, 1, QStringLiteral("售价"), Edit4, QStringLiteral("元"));
    addFormRow(stockForm, 2, QStringLiteral("入库数量"), Edit5);
    addFormRow(stockForm, 3, QStringLiteral("入库日期"), DateTimePicker1);
    addFormRow(stockForm, 4, QStringLiteral("备注"), ComboBox2);

    SpeedButton2 = flatButton(QStringLiteral("保存"), QStringLiteral("SpeedButton2"), this);
    SpeedButton1 = flatButton(QStringLiteral("退出"), QStringLiteral("SpeedButton1"), this);

    auto* top = new QGridLayout;
    addFormRow(top, 0, QStringLiteral("商品编号\n(条形码)"), Edit6);
    top->addWidget(Label12, 0, 2);
    top->setColumnMinimumWidth(1, 220);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(SpeedButton2);
    buttons->addSpacing(16);
    buttons->addWidget(SpeedButton1);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->addLayout(top);
    layout->addWidget(product);
    layout->addWidget(stockIn);
    layout->addLayout(buttons);

    // Edit1 is left out of the Enter chain because it is read-only. Enter in the code box goes
    // straight to the unit, and Enter in the last box saves.
    common::EnterMovesFocus(Edit6, ComboBox1);
    common::EnterMovesFocus(ComboBox1, Edit2);
    common::EnterMovesFocus(Edit2, Edit3);
    common::EnterMovesFocus(Edit3, Edit4);
    common::EnterMovesFocus(Edit4, Edit5);
    common::EnterMovesFocus(Edit5, DateTimePicker1);
    common::EnterMovesFocus(DateTimePicker1, ComboBox2);
    common::EnterRuns(ComboBox2, [this] { save(); });
    connect(Edit6, &QLineEdit::editingFinished, this, &Tzengjiashuliang::lookUpCode);
    connect(SpeedButton2, &QToolButton::clicked, this, &Tzengjiashuliang::save);
    connect(SpeedButton1, &QToolButton::clicked, this, &QDialog::reject);
}

void Tzengjiashuliang::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    common::centreOnDesktop(this);
    // ClearStockInFields leaves Edit6 alone; otherwise the code placed there before showing would
    // be lost ahead of the lookup.
    ClearStockInFields();
    // The code the stock list put in the box is looked up at once.
    if (lookUpCode())
        ComboBox1->setFocus();
}

// The common reset for showing, for a refused code and after a save. The date goes back to today
// each time, so a date picked for one stock-in does not carry over to the next.
void Tzengjiashuliang::ClearStockInFields()
{
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5})
        e->clear();
    // clear() drops the choices but keeps the typed text; both go.
    for (QComboBox* c : {ComboBox1, ComboBox2}) {
        c->clear();
        c->clearEditText();
    }
    DateTimePicker1->setDate(seams::today());
}

// Fills in only the code, name, unit and the two prices. Quantity, date and remark stay as they
// are, so a lookup made after they were typed does not lose them.
bool Tzengjiashuliang::lookUpCode()
{
    const auto product = findProduct(platform::db(), Edit6->text());
    if (!product) {
        seams::error(QStringLiteral("库存中没有该商品编号(条形码)，如果您要增加新商品，请点“增加新商品”按钮！"),
                     QStringLiteral("错误"));
        // The product loaded earlier is wiped too, so it cannot be booked by mistake after another
        // code was refused.
        ClearStockInFields();
        Edit6->clear();
        Edit6->setFocus();
        return false;
    }
    Edit1->setText(product->code);
    Edit2->setText(product->name);
    // The unit is set as text rather than picked from the list, so it shows even when the list
    // does not hold it.
    ComboBox1->setEditText(product->unit);
    Edit3->setText(platform::formatNumber(product->purchasePrice));
    Edit4->setText(platform::formatNumber(product->salePrice));
    return true;
}

bool Tzengjiashuliang::save()
{
    // A code typed or scanned but not looked up yet is the one to book.
    const QString typed = Edit6->text().trimmed();
    // With "ab12" in Edit6 and "AB12" in Edit1 there is no lookup, which keeps any name or price
    // changed by hand. With "ab13" the lookup replaces the product first, and an unknown code
    // stops the save. A blank Edit6 books the product already loaded.
    if (!typed.isEmpty() && typed.compare(Edit1->text().trimmed(), Qt::CaseInsensitive) != 0 && !lookUpCode())
        return false;
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5})
        e->setText(e->text().trimmed());
    for (QComboBox* c : {ComboBox1, ComboBox2})
        c->setEditText(c->currentText().trimmed());
    // Reached with a blank code when Edit6 is blank too and no product has been loaded.
    if (Edit1->text().isEmpty()) {
        seams::error(QStringLiteral("请填写商品编号(条形码)后回车！"));
        ClearStockInFields();
        Edit6->clear();
        Edit6->setFocus();
        return false;
    }
    for (QLineEdit* e : {Edit3, Edit4, Edit5})
        e->setText(zeroWhenEmpty(e->text()));
    // Matched to StockIn by position, so the order here must follow the order of its members.
    const StockIn stockIn{Edit1->text(), Edit2->text(), ComboBox1->currentText(), Edit3->text(),
                          Edit4->text(), Edit5->text(), DateTimePicker1->date(), ComboBox2->currentText()};
    if (!common::RunInTransaction([&] { BookStockIn(platform::db(), stockIn); }))
        return false;
    ClearStockInFields();
    // Edit6 must be emptied along with the rest. Left filled, it would differ from the blank
    // Edit1, and another save would look the same product up and book it again.
    Edit6->clear();
    Edit6->setFocus();
    if (onSaved)
        onSaved();
    return true;
}

}  // namespace retail
