/*
 * Builds the entry dialog and carries one entry from its fields into the cash book. setKind
 * switches the captions between income and expense and empties the fields; save gathers them
 * through entry(), trims and checks them, and leaves the writing to SaveCashBookEntry. The
 * selected radio button is the one place where the kind is kept, and kindIndex reads it from
 * there. After a successful save the dialog stays open with empty fields, ready for another entry
 * of the same kind.
 */
#include "reports/cashbook/chichufrm.h"

#include "common/formparts.h"
#include "common/keyfilters.h"
#include "common/windowhelpers.h"
#include "members/memberledger.h"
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

namespace reports {

namespace {

// An editable drop-down whose list is the column's earlier values, read at every opening.
QComboBox* bookCombo(const QString& objectName, CashBookColumn column, QWidget* parent)
{
    auto* box = new common::RefillingCombo(objectName, parent);
    box->setMinimumWidth(200);
    // The values are read before the box is cleared, so a read that throws leaves the earlier list
    // in place.
    box->fill = [box, column] {
        common::ReadOrReport([&] {
            const QStringList values = cashBookValues(platform::db(), column);
            box->clear();
            box->addItems(values);
        });
    };
    return box;
}

QLabel* namedLabel(const QString& objectName, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    return label;
}

}  // namespace

Tchichu::Tchichu(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("chichu"));
    setWindowTitle(QStringLiteral("日常收支管理"));
    setModal(true);

    RadioGroup1 = new QGroupBox(QStringLiteral("请选择"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    kindButtons = new QButtonGroup(RadioGroup1);
    auto* kinds = new QHBoxLayout(RadioGroup1);
    for (int i = 0; i < 2; ++i) {
        auto* r = new QRadioButton(i == 0 ? QStringLiteral("收入") : QStringLiteral("支出"), RadioGroup1);
        // The ids 0 and 1 are the indexes that kindIndex and setKind work with, so they must keep
        // matching the captions.
        kindButtons->addButton(r, i);
        kinds->addWidget(r);
    }

    Label1 = namedLabel(QStringLiteral("Label1"), this);
    Label2 = namedLabel(QStringLiteral("Label2"), this);
    Label3 = namedLabel(QStringLiteral("Label3"), this);
    Label3->setText(QStringLiteral("经手人"));
    Label4 = namedLabel(QStringLiteral("Label4"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // This works on the keys; checkCashBookEntry still judges the whole text at saving, whatever
    // way it got into the field.
    common::DecimalKeyFilter(Edit1);
    ComboBox2 = bookCombo(QStringLiteral("ComboBox2"), CashBookColumn::Payer, this);
    ComboBox3 = bookCombo(QStringLiteral("ComboBox3"), CashBookColumn::HandledBy, this);
    ComboBox1 = bookCombo(QStringLiteral("ComboBox1"), CashBookColumn::Description, this);
    auto* form = new QGridLayout;
    // The order on screen is amount, payer, handler, description, which is not the order of the
    // combo box numbers; the Enter chain below follows the same order.
    const QList<QPair<QLabel*, QWidget*>> rows{{Label1, Edit1}, {Label2, ComboBox2}, {Label3, ComboBox3}, {Label4, ComboBox1}};
    for (int i = 0; i < rows.size(); ++i) {
        form->addWidget(rows[i].first, i, 0, Qt::AlignRight);
        form->addWidget(rows[i].second, i, 1);
    }
    form->addWidget(new QLabel(QStringLiteral("元"), this), 0, 2);

    BitBtn1 = common::formButton(QStringLiteral("保存"), QStringLiteral("BitBtn1"), this);
    BitBtn2 = common::formButton(QStringLiteral("退出"), QStringLiteral("BitBtn2"), this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RadioGroup1);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addLayout(common::centredButtonRow({BitBtn1, BitBtn2}));

    common::EnterMovesFocus(Edit1, ComboBox2);
    common::EnterMovesFocus(ComboBox2, ComboBox3);
    common::EnterMovesFocus(ComboBox3, ComboBox1);
    common::EnterClicks(ComboBox1, BitBtn1);
    // idClicked comes from a user's click and not from setChecked, so setKind can check a button
    // without calling itself again.
    connect(kindButtons, &QButtonGroup::idClicked, this, &Tchichu::setKind);
    connect(BitBtn1, &QPushButton::clicked, this, &Tchichu::save);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    // Every opening starts on 支出 with empty fields.
    setKind(1);
}

void Tchichu::showEvent(QShowEvent* event)
{
    // clearFields has already asked for the focus during construction, before the window was
    // visible; asking again here puts it on the amount at every showing.
    QDialog::showEvent(event);
    common::centreOnDesktop(this);
    Edit1->setFocus();
}

// checkedId is -1 while no button is checked, and that counts as 1, an expense.
int Tchichu::kindIndex() const { return kindButtons->checkedId() == 0 ? 0 : 1; }

void Tchichu::setKind(int index)
{
    // An index other than 0 is taken as expense, so button() is asked for an id that exists.
    const bool income = index == 0;
    kindButtons->button(income ? 0 : 1)->setChecked(true);
    Label1->setText(income ? QStringLiteral("收入金额") : QStringLiteral("支出金额"));
    Label2->setText(income ? QStringLiteral("交款人") : QStringLiteral("提款人"));
    Label4->setText(income ? QStringLiteral("收入说明") : QStringLiteral("支出说明"));
    clearFields();
}

void Tchichu::clearFields()
{
    Edit1->clear();
    for (QComboBox* box : {ComboBox2, ComboBox3, ComboBox1}) {
        // This drops the list together with the text; the box's fill function brings the earlier
        // values back.
        box->clear();
        box->setEditText(QString());
    }
    Edit1->setFocus();
}

CashBookEntry Tchichu::entry() const
{
    return CashBookEntry{kindIndex() == 0, Edit1->text(), ComboBox2->currentText(), ComboBox3->currentText(),
                         ComboBox1->currentText()};
}

bool Tchichu::save()
{
    // The trimmed texts go back into the fields, so the operator sees exactly what is checked and
    // stored, also when the entry is refused.
    const CashBookEntry e = trimmed(entry());
    Edit1->setText(e.amount);
    ComboBox2->setEditText(e.payer);
    ComboBox3->setEditText(e.handledBy);
    ComboBox1->setEditText(e.description);
    if (const auto problem = checkCashBookEntry(e)) {
        // The focus goes to the payer box for a payer problem and otherwise to the amount. The
        // cast gives both branches of the choice the common type QWidget*.
        seams::error(problem->message);
        (problem->field == CashBookEntryProblem::Field::Payer ? static_cast<QWidget*>(ComboBox2) : Edit1)->setFocus();
        return false;
    }
    // The stamp is taken when the entry is written, not when the dialog opened. On failure the
    // fields keep their texts, so the operator can try again.
    if (!common::RunInTransaction([&] { SaveCashBookEntry(platform::db(), e, members::LedgerStamp::now()); }))
        return false;
    common::CloseInfoBoxLater(QStringLiteral("日常收入/支出保存成功！"));
    clearFields();
    return true;
}

}  // namespace reports
