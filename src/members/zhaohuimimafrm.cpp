/*
 * Looks up the password stored for a card and shows it in a read-only box. Leaving the card box
 * starts lookUp, which refuses lost cards first, then unknown ones, and otherwise fills the
 * password box. Each show starts with both boxes empty.
 */
#include "members/zhaohuimimafrm.h"

#include "common/formparts.h"
#include "common/keyfilters.h"
#include "members/cardformparts.h"
#include "members/membercard.h"
#include "platform/database/database.h"
#include "platform/helpers/seams.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace members {

Tzhaohuimima::Tzhaohuimima(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("zhaohuimima"));
    setWindowTitle(QStringLiteral("会员密码忘记，重新找回"));

    auto* note = new QLabel(QStringLiteral("  说明：本功能是为了会员忘记密码后如何找回\n密码，该功能涉及会员的秘密，应该由专人负责\n"
                                           "，只有系统管理员有此权限！为会员找回密码的\n时候请认真核对会员的身份，以免产生不必要的\n麻烦！"),
                            this);
    note->setStyleSheet(QStringLiteral("color: red;"));
    auto* hint = new QLabel(QStringLiteral("刷卡或输入卡号后回车！"), this);
    hint->setStyleSheet(QStringLiteral("color: blue;"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setReadOnly(true);
    SpeedButton1 = common::formButton(QStringLiteral("退出"), QStringLiteral("SpeedButton1"), this);
    SpeedButton1->setFlat(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("卡号"), Edit1);
    form->addRow(QStringLiteral("密码"), Edit2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 12);
    layout->addWidget(note);
    layout->addWidget(hint);
    layout->addLayout(form);
    layout->addLayout(common::centredButtonRow({SpeedButton1}));
    layout->addStretch(1);

    // These two work together: Enter moves the focus to the password box, which leaves the card
    // box and so starts the look-up. A card reader that ends with Enter thus needs no button.
    common::EnterMovesFocus(Edit1, Edit2);
    RunWhenLeft(Edit1, [this] { lookUp(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { common::closeWindowOrChild(this); });
}

void Tzhaohuimima::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Cleared on each show, including a restore by the window system, so a password found earlier
    // does not reappear with the window.
    Edit1->clear();
    Edit2->clear();
    Edit1->setFocus();
}

void Tzhaohuimima::lookUp()
{
    // The number is taken as typed.
    const QString card = Edit1->text();
    try {
        // Tested before the member is read, so a lost card gets its own message and its password
        // is not fetched.
        if (isCardLost(platform::db(), card)) {
            seams::error(QStringLiteral("此卡号已经挂失，不能使用!"));
            Edit1->clear();
            return;
        }
        const std::optional<MemberCard> member = findMember(platform::db(), card);
        // Both boxes are emptied, since the password of the card looked up before would otherwise
        // stand beside a failed search.
        if (!member) {
            seams::error(QStringLiteral("此卡号不存在!"));
            Edit1->clear();
            Edit2->clear();
            return;
        }
        Edit2->setText(member->password);
        Edit2->setFocus();
    } catch (const std::exception& e) {
        // Database errors end here as a message, because an exception must not escape into Qt's
        // event loop.
        seams::error(QString::fromUtf8(e.what()));
    }
}

}  // namespace members
