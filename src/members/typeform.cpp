/*
 * Builds the controls for a member type's name and discount inside a dialog supplied by the
 * caller, and reads them back with checks. buildTypeForm returns pointers to widgets that Qt's
 * parent ownership ties to the dialog, so a TypeForm must not be used after its dialog is gone.
 * The save button is left unconnected: the caller attaches its own action, which can call the two
 * read functions.
 */
#include "members/typeform.h"

#include "common/formparts.h"
#include "common/keyfilters.h"
#include "members/membertypes.h"
#include "platform/helpers/seams.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace members {

TypeForm buildTypeForm(QDialog* dialog)
{
    TypeForm form;
    auto* group = new QGroupBox(QStringLiteral("会员类型详细信息"), dialog);
    group->setObjectName(QStringLiteral("GroupBox1"));
    form.name = new QLineEdit(group);
    form.name->setObjectName(QStringLiteral("Edit1"));
    form.name->setMinimumWidth(180);
    form.discount = new QComboBox(group);
    form.discount->setObjectName(QStringLiteral("ComboBox1"));
    // A discount missing from the list can be typed, which is why readTypeDiscount reads the
    // current text and not the selected index.
    form.discount->setEditable(true);
    common::NoInlineCompletion(form.discount);
    form.discount->addItems(typeDiscountChoices());
    form.discount->setMinimumWidth(80);

    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("会员类型名称"), group), 0, 0);
    grid->addWidget(form.name, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("本类别的会员享受"), group), 1, 0);
    grid->addWidget(form.discount, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("折优惠"), group), 1, 2);
    grid->setColumnStretch(3, 1);

    form.save = common::formButton(QStringLiteral("保存"), QStringLiteral("BitBtn1"), dialog);
    form.exit = common::formButton(QStringLiteral("退出"), QStringLiteral("BitBtn2"), dialog);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(group);
    layout->addLayout(common::centredButtonRow({form.save, form.exit}));

    common::EnterMovesFocus(form.name, form.discount);
    common::EnterClicks(form.discount, form.save);
    QObject::connect(form.exit, &QPushButton::clicked, dialog, &QDialog::reject);
    return form;
}

// The output is written even when the name is refused, so it is then empty; the return value
// decides.
bool readTypeName(const TypeForm& form, QString* name)
{
    *name = form.name->text().trimmed();
    if (!name->isEmpty())
        return true;
    seams::error(QStringLiteral("会员类型名称不能为空！"));
    form.name->setFocus();
    return false;
}

// Unlike readTypeName, this leaves the output untouched on refusal, so the caller's earlier value
// remains.
bool readTypeDiscount(const TypeForm& form, double* discount)
{
    // Receives the message to show when readDiscount returns no value.
    QString problem;
    const std::optional<double> value = readDiscount(form.discount->currentText().trimmed(), &problem);
    if (value) {
        *discount = *value;
        return true;
    }
    seams::error(problem);
    form.discount->setFocus();
    return false;
}

}  // namespace members
