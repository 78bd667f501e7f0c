/*
 * Changes the password of a member card in two stages. Leaving the card box looks the card up and
 * shows whose it is, and only a found card enables the confirm button. Confirming passes the card
 * number and the three passwords to changeCardPassword, whose result selects the message and the
 * box to return to. Each show and each successful change puts the form back to its empty state,
 * ready for the next card.
 */
#include "members/kamimaxiugaifrm.h"

#include "common/formparts.h"
#include "common/keyfilters.h"
#include "common/windowhelpers.h"
#include "members/cardpassword.h"
#include "members/cardformparts.h"
#include "members/membercard.h"
#include "platform/database/database.h"
#include "platform/helpers/seams.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace members {

Tkamimaxiugai::Tkamimaxiugai(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("kamimaxiugai"));
    setWindowTitle(QStringLiteral("会员卡密码修改"));

    auto edit = [this](const char* name, bool secret) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        if (secret)
            e->setEchoMode(QLineEdit::Password);
        e->setMinimumWidth(180);
        return e;
    };
    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setMinimumWidth(180);
        l->setStyleSheet(QStringLiteral("color: blue;"));
        return l;
    };
    Edit1 = edit("Edit1", false);
    Edit2 = edit("Edit2", true);
    Edit3 = edit("Edit3", true);
    Edit4 = edit("Edit4", true);
    Label10 = label("Label10");
    Label11 = label("Label11");
    Label12 = label("Label12");
    Label13 = label("Label13");

    auto* cardRow = new QHBoxLayout;
    cardRow->addWidget(Edit1, 1);
    auto* hint = new QLabel(QStringLiteral("刷卡或输入卡号后回车"), this);
    hint->setStyleSheet(QStringLiteral("color: red;"));
    cardRow->addWidget(hint);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("会员卡号"), cardRow);
    form->addRow(QStringLiteral("会员姓名："), Label10);
    form->addRow(QStringLiteral("联系电话："), Label11);
    form->addRow(QStringLiteral("会员类型："), Label12);
    form->addRow(QStringLiteral("地址："), Label13);
    form->addRow(QStringLiteral("旧密码"), Edit2);
    form->addRow(QStringLiteral("新密码"), Edit3);
    form->addRow(QStringLiteral("确认新密码"), Edit4);

    BitBtn1 = common::formButton(QStringLiteral("确定"), QStringLiteral("BitBtn1"), this);
    SpeedButton1 = common::formButton(QStringLiteral("退出"), QStringLiteral("SpeedButton1"), this);
    SpeedButton1->setFlat(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 12);
    layout->addLayout(form);
    layout->addLayout(common::centredButtonRow({BitBtn1, SpeedButton1}));
    layout->addStretch(1);

    // Enter walks through the boxes down to the confirm button. In the card box this also starts
    // the look-up, because moving the focus on is what RunWhenLeft reacts to.
    common::EnterMovesFocus(Edit1, Edit2);
    common::EnterMovesFocus(Edit2, Edit3);
    common::EnterMovesFocus(Edit3, Edit4);
    common::EnterMovesFocus(Edit4, BitBtn1);
    RunWhenLeft(Edit1, [this] { lookUp(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { save(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { common::closeWindowOrChild(this); });
    // Stays disabled until lookUp() has found a member.
    BitBtn1->setEnabled(false);
}

void Tkamimaxiugai::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The widget can be hidden and shown again, so card number, passwords and member details from
    // the previous use are wiped on each show.
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4})
        e->clear();
    BitBtn1->setEnabled(false);
    clearDetails();
    Edit1->setFocus();
}

void Tkamimaxiugai::clearDetails()
{
    for (QLabel* l : {Label10, Label11, Label12, Label13})
        l->clear();
}

void Tkamimaxiugai::lookUp()
{
    Edit1->setText(Edit1->text().trimmed());
    // An empty optional means that the look-up itself failed, as opposed to a card that was looked
    // up and refused.
    const std::optional<CardLookup> looked = lookUpCardShowingError(Edit1->text());
    if (!looked)
        return;
    const CardLookup& found = *looked;
    // Lost has its own message; the other states, blank and unknown, share the second one.
    if (found.state != CardState::Found) {
        // An empty box is looked up like any number: not found.
        seams::error(found.state == CardState::Lost ? QStringLiteral("此卡号已经挂失，不能使用!")
                                                    : QStringLiteral("此卡号不存在!"));
        // The refused number is removed together with the details and the enabled button, so
        // nothing of a previously found member stays on screen beside it. The focus returns to the
        // card box for another try.
        Edit1->clear();
        BitBtn1->setEnabled(false);
        clearDetails();
        Edit1->setFocus();
        return;
    }
    Label10->setText(found.member.name);
    Label11->setText(found.member.phone);
    Label12->setText(found.member.memberType);
    Label13->setText(found.member.address);
    BitBtn1->setEnabled(true);
    // Whichever control the user moved to, a found card leads on to the old password.
    Edit2->setFocus();
}

bool Tkamimaxiugai::save()
{
    // The old password is left out of the trimming and is compared as typed, while blanks around
    // the new one are dropped: " 123 " in both new boxes is passed on as "123".
    for (QLineEdit* e : {Edit1, Edit3, Edit4})
        e->setText(e->text().trimmed());
    PasswordChange result;
    try {
        // Edit3 and Edit4 are passed separately because the comparison of the two entries is made
        // in changeCardPassword, which reports a difference as Mismatch.
        result = changeCardPassword(platform::db(), Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text());
    } catch (const std::exception& e) {
        seams::error(QString::fromUtf8(e.what()));
        return false;
    }
    const QString title = QStringLiteral("错误");
    switch (result) {
    // Each refusal returns with the boxes still filled, so the user corrects one entry instead of
    // starting over. Incomplete moves no focus, as the result does not tell which box is empty.
    case PasswordChange::Incomplete:
        seams::error(QStringLiteral("请将信息填写完整！"), title);
        return false;
    case PasswordChange::UnknownCard:
        seams::error(QStringLiteral("此卡号不存在!"));
        Edit1->setFocus();
        return false;
    case PasswordChange::WrongOld:
        seams::error(QStringLiteral("旧密码不正确！"), title);
        Edit2->setFocus();
        return false;
    case PasswordChange::Mismatch:
        seams::error(QStringLiteral("两次密码不一致！"), title);
        Edit3->setFocus();
        return false;
    case PasswordChange::Done:
        break;
    }
    common::CloseInfoBoxLater(QStringLiteral("会员卡密码修改成功！请操作人员提醒会员朋友牢记密码！"));
    // The button is disabled again along with the clearing, so the next change needs a new look-up
    // first.
    BitBtn1->setEnabled(false);
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4})
        e->clear();
    clearDetails();
    Edit1->setFocus();
    return true;
}

}  // namespace members
