/*
 * Adds member types one after another. The boxes come from buildTypeForm; leaving the name box
 * runs checkName, and save tests the name again before it reads the discount and writes the type.
 * After a successful save the dialog stays open with its boxes reset, and the list passed to the
 * constructor is reread.
 */
#include "members/xinleibiefrm.h"

#include "common/windowhelpers.h"
#include "members/leibiefrm.h"
#include "members/membertypes.h"
#include "members/typeform.h"
#include "platform/helpers/seams.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace members {

Txinleibie::Txinleibie(Tleibie* list, QWidget* parent) : QDialog(parent), list_(list)
{
    setObjectName(QStringLiteral("xinleibie"));
    setWindowTitle(QStringLiteral("新增会员类型"));
    const TypeForm form = buildTypeForm(this);
    name_ = form.name;
    discount_ = form.discount;
    save_ = form.save;
    exit_ = form.exit;
    connect(name_, &QLineEdit::editingFinished, this, [this] {
        if (name_->hasFocus())
            return;  // Enter: the focus moves on and the check runs when it leaves
        checkName();
    });
    connect(discount_, &QComboBox::activated, this, [this] { save_->setFocus(); });
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
}

void Txinleibie::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimising, and
    // must not wipe what was typed.
    if (event->spontaneous())
        return;
    name_->clear();
    // The index is set first because selecting an item replaces the edit text; the default of 10
    // has to be written last to stay.
    discount_->setCurrentIndex(0);
    discount_->setEditText(QStringLiteral("10"));
    name_->setFocus();
}

bool Txinleibie::checkName()
{
    try {
        // The untrimmed text, as typed.
        if (name_->text().isEmpty() || !memberTypeExists(platform::db(), name_->text()))
            return true;
    } catch (const std::exception& e) {
        seams::plain(QString::fromUtf8(e.what()));
        return false;
    }
    seams::error(QStringLiteral("该会员类型名称已经存在！请重新设定一个新的会员类型名称！"));
    name_->clear();
    name_->setFocus();
    return false;
}

bool Txinleibie::save()
{
    const TypeForm form{name_, discount_, save_, exit_};
    QString name;
    // The name handed back here is what gets tested and stored, whereas checkName looks at the raw
    // text of the box.
    if (!readTypeName(form, &name))
        return false;
    bool exists = false;
    try {
        exists = memberTypeExists(platform::db(), name);
    } catch (const std::exception& e) {
        seams::plain(QString::fromUtf8(e.what()));
        return false;
    }
    if (exists) {
        seams::error(QStringLiteral("该会员类型已经存在！请重新设定一个新的会员类型名称！"));
        name_->clear();
        name_->setFocus();
        return false;
    }
    double discount = 10;
    if (!readTypeDiscount(form, &discount))
        return false;
    // On failure the boxes keep their contents, so the same entry can be tried again.
    if (!common::RunInTransaction([&] { addMemberType(platform::db(), name, discount); }))
        return false;
    common::CloseInfoBoxLater(QStringLiteral("新增会员类型成功！"));
    name_->clear();
    discount_->setCurrentIndex(0);
    discount_->setEditText(QStringLiteral("10"));
    name_->setFocus();
    if (list_)
        list_->reload();
    return true;
}

}  // namespace members
