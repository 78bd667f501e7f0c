/*
 * Lets the current operator replace the login password after giving the old one. The label shows
 * the operator code and is also where save() takes it from. The change itself is made by
 * changeOwnPassword, whose result decides which box gets the focus; on success the password held
 * by the session is updated as well and the window closes.
 */
#include "admin/xiugaimimafrm.h"

#include "common/formparts.h"
#include "admin/operators.h"
#include "common/keyfilters.h"
#include "common/session.h"
#include "common/windowhelpers.h"
#include "platform/helpers/seams.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace admin {

Txiugaimima::Txiugaimima(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("xiugaimima"));
    setWindowTitle(QStringLiteral("操作人员登录密码修改"));

    auto* group = new QGroupBox(QStringLiteral("登录密码修改"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    label1_ = new QLabel(group);
    label1_->setObjectName(QStringLiteral("Label1"));
    old_ = new QLineEdit(group);
    old_->setObjectName(QStringLiteral("Edit2"));
    new_ = new QLineEdit(group);
    new_->setObjectName(QStringLiteral("Edit3"));
    confirm_ = new QLineEdit(group);
    confirm_->setObjectName(QStringLiteral("Edit4"));
    for (QLineEdit* e : {old_, new_, confirm_}) {
        e->setEchoMode(QLineEdit::Password);
        e->setMinimumWidth(180);
    }
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("当前操作员："), label1_);
    form->addRow(QStringLiteral("旧密码"), old_);
    form->addRow(QStringLiteral("新密码"), new_);
    form->addRow(QStringLiteral("确认新密码"), confirm_);

    save_ = common::formButton(QStringLiteral("保存"), QStringLiteral("BitBtn1"), this);
    exit_ = common::formButton(QStringLiteral("退出"), QStringLiteral("BitBtn2"), this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(common::centredButtonRow({save_, exit_}));

    common::EnterMovesFocus(old_, new_);
    common::EnterMovesFocus(new_, confirm_);
    // Enter walks from the old password to the new one and its confirmation, and in the last box
    // presses 保存.
    common::EnterClicks(confirm_, save_);

    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    connect(exit_, &QPushButton::clicked, this, [this] { common::closeWindowOrChild(this); });

    // Filled here so that the label is right before the first showing, which reads the operator
    // again.
    label1_->setText(common::currentOperator());
}

void Txiugaimima::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first showing clears the boxes; a later show event, such as restoring the window,
    // keeps what was typed.
    if (!shown_) {
        shown_ = true;
        label1_->setText(common::currentOperator());
        for (QLineEdit* e : {old_, new_, confirm_})
            e->clear();
        old_->setFocus();
    }
}

bool Txiugaimima::save()
{
    // The trimmed texts go back into the boxes, so " abc " is checked and passed on as "abc" and
    // the boxes show what was used.
    for (QLineEdit* e : {old_, new_, confirm_})
        e->setText(e->text().trimmed());
    const QString code = label1_->text().trimmed();
    const QString newPassword = new_->text();
    // Has no starting value: it is assigned in the try block, and the catch leaves the function,
    // so the switch reads a set value.
    OwnPasswordCheck result;
    try {
        result = changeOwnPassword(code, old_->text(), newPassword, confirm_->text());
    } catch (const std::exception& e) {
        // A failure is shown with its own text and the window stays open with the entries kept.
        seams::plain(QString::fromUtf8(e.what()));
        return false;
    }
    switch (result) {
    case OwnPasswordCheck::WrongOldPassword:
        seams::error(QStringLiteral("旧密码不正确！"), QStringLiteral("错误"));
        old_->setFocus();
        return false;
    case OwnPasswordCheck::NewPasswordsDiffer:
        seams::error(QStringLiteral("两次新密码不一致！"), QStringLiteral("错误"));
        // The focus goes to the confirmation, the likeliest box to retype; both new passwords stay
        // in place.
        confirm_->setFocus();
        return false;
    // The one result that goes on to the session update and the success message below.
    case OwnPasswordCheck::Changed:
        break;
    }
    // The temporary lock now expects the new password.
    if (code == common::currentOperator())
        common::setCurrentOperatorPassword(newPassword);
    common::CloseInfoBoxLater(QStringLiteral("操作员密码修改成功！下次登陆请输入新密码！"));
    common::closeWindowOrChild(this);
    return true;
}

}  // namespace admin
