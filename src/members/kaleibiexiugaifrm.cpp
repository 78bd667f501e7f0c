/*
 * Edits the discount of an existing member type; the name box is read-only because the change is
 * addressed by that name. prepare() has to fill the boxes before save() runs, and a successful
 * save rereads the list, if one was given, before the dialog closes.
 */
#include "members/kaleibiexiugaifrm.h"

#include "common/windowhelpers.h"
#include "members/leibiefrm.h"
#include "members/membertypes.h"
#include "members/typeform.h"
#include "platform/helpers/seams.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace members {

Tkaleibiexiugai::Tkaleibiexiugai(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("kaleibiexiugai"));
    setWindowTitle(QStringLiteral("会员类型修改"));
    const TypeForm form = buildTypeForm(this);
    name_ = form.name;
    name_->setReadOnly(true);
    discount_ = form.discount;
    save_ = form.save;
    exit_ = form.exit;
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
}

void Tkaleibiexiugai::prepare(const QString& name, const QString& discount, Tleibie* list)
{
    list_ = list;
    name_->setText(name);
    discount_->setEditText(discount);
    discount_->setFocus();
}

int Tkaleibiexiugai::openFor(const QString& name, const QString& discount, Tleibie* list)
{
    prepare(name, discount, list);
    const int result = exec();
    // The dialog can outlive the list that opened it, so the pointer is dropped when the modal run
    // ends and a later save() cannot reach a destroyed list.
    list_ = nullptr;
    return result;
}

bool Tkaleibiexiugai::save()
{
    // Filled by position, so the order must match the fields of TypeForm.
    const TypeForm form{name_, discount_, save_, exit_};
    QString name;
    double discount = 10;
    if (!readTypeName(form, &name) || !readTypeDiscount(form, &discount))
        return false;
    if (!common::RunInTransaction([&] { changeMemberTypeDiscount(platform::db(), name, discount); }))
        return false;
    seams::info(QStringLiteral("修改会员类型成功！该类型的会员折扣全部修改完毕，如果有特殊会员折扣，请打开会员档案管理找到会员后进行单独修改！"));
    if (list_)
        list_->reload();
    accept();
    return true;
}

}  // namespace members
