/*
 * Replaces a lost card in two steps that must run in order. verify checks the card and password,
 * remembers the card number and balance, and unlocks the new-number box and the save button. save
 * then checks the new number and calls replaceCard in one transaction with the remembered values.
 * A successful save resets the form, so the next replacement has to be verified afresh.
 */
#include "members/guashifrm.h"

#include "common/formparts.h"
#include "common/keyfilters.h"
#include "common/windowhelpers.h"
#include "members/cardloss.h"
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

namespace {

// The object name is set from the same text as the member name; read-only boxes are for details
// that verify fills in.
QLineEdit* box(const char* name, QWidget* parent, bool readOnly = false)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    e->setMinimumWidth(180);
    return e;
}

}  // namespace

Tguashi::Tguashi(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("guashi"));
    setWindowTitle(QStringLiteral("会员卡挂失/换卡"));

    auto* hint = new QLabel(QStringLiteral("输入卡号和会员密码后点“继续”"), this);
    hint->setStyleSheet(QStringLiteral("color: blue;"));
    Edit1 = box("Edit1", this);
    Edit2 = box("Edit2", this);
    Edit2->setEchoMode(QLineEdit::Password);
    BitBtn3 = common::formButton(QStringLiteral("继续"), QStringLiteral("BitBtn3"), this);
    Edit3 = box("Edit3", this);
    Edit4 = box("Edit4", this, true);
    Edit6 = box("Edit6", this, true);
    Edit7 = box("Edit7", this, true);
    Edit8 = box("Edit8", this, true);
    Edit9 = box("Edit9", this, true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("会员卡号"), Edit1);
    form->addRow(QStringLiteral("会员密码"), Edit2);
    form->addRow(QString(), BitBtn3);
    form->addRow(QStringLiteral("新卡号"), Edit3);
    form->addRow(QStringLiteral("会员姓名"), Edit4);
    form->addRow(QStringLiteral("身份证号"), Edit6);
    form->addRow(QStringLiteral("现有金额"), Edit7);
    form->addRow(QStringLiteral("联系电话"), Edit8);
    form->addRow(QStringLiteral("起用日期"), Edit9);

    auto* noteBox = new QGroupBox(QStringLiteral("说明"), this);
    auto* note = new QLabel(QStringLiteral("    请认真核对申请挂失的会员\n的信息，确认无误后才可进行挂\n失操作，最好留下有会员签字的\n书面记录！"),
                            noteBox);
    note->setStyleSheet(QStringLiteral("color: red;"));
    (new QVBoxLayout(noteBox))->addWidget(note);

    BitBtn1 = common::formButton(QStringLiteral("保存"), QStringLiteral("BitBtn1"), this);
    BitBtn2 = common::formButton(QStringLiteral("退出"), QStringLiteral("BitBtn2"), this);

    auto* left = new QVBoxLayout;
    left->addWidget(hint);
    left->addLayout(form);
    auto* right = new QVBoxLayout;
    right->addWidget(noteBox);
    right->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addSpacing(12);
    top->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(common::centredButtonRow({BitBtn1, BitBtn2}));

    common::EnterMovesFocus(Edit1, Edit2);
    common::EnterRuns(Edit2, [this] { verify(); });
    // Enter in the new-number box moves to the save button without saving, so the replacement
    // still takes a separate key press or click.
    common::EnterRuns(Edit3, [this] {
        if (BitBtn1->isEnabled())
            BitBtn1->setFocus();
    });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { verify(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { save(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { common::closeWindowOrChild(this); });
    // Starts the form in its locked state, with the new-number box and save button disabled until
    // verify succeeds.
    reset();
}

void Tguashi::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Edit1->setFocus();
}

void Tguashi::reset()
{
    // An empty verifiedCard_ is what makes save refuse, so it is cleared together with the boxes
    // and the disabled controls.
    verifiedCard_.clear();
    verifiedBalance_ = 0;
    Edit3->setEnabled(false);
    BitBtn1->setEnabled(false);
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit6, Edit7, Edit8, Edit9})
        e->clear();
}

bool Tguashi::verify()
{
    // The trimmed text is written back so that the box shows exactly what is checked.
    Edit1->setText(Edit1->text().trimmed());
    Edit2->setText(Edit2->text().trimmed());
    LostCardVerification v;
    // Errors thrown by the check are shown as a message here, which keeps them from escaping into
    // the Qt event loop.
    try {
        v = verifyLostCard(platform::db(), Edit1->text(), Edit2->text());
    } catch (const std::exception& e) {
        seams::error(QString::fromUtf8(e.what()));
        return false;
    }
    // Each refusal returns before any field is filled or unlocked; Verified alone goes on.
    switch (v.result) {
    case LostCardCheck::AlreadyLost:
        seams::error(QStringLiteral("此卡号已经挂失完毕！"));
        return false;
    case LostCardCheck::Unknown:
        seams::error(QStringLiteral("该卡号不存在！"));
        Edit1->setFocus();
        return false;
    case LostCardCheck::WrongPassword:
        seams::error(QStringLiteral("密码不正确！"));
        return false;
    case LostCardCheck::Verified:
        break;
    }
    // Taken from the record found, not from Edit1, so editing that box afterwards does not change
    // which card save moves.
    verifiedCard_ = v.member.cardNumber;
    verifiedBalance_ = v.member.balance;
    Edit4->setText(v.member.name);
    Edit6->setText(v.member.idNumber);
    Edit7->setText(v.member.balanceText());
    Edit8->setText(v.member.phone);
    Edit9->setText(v.member.startDate);
    // Enabled before setFocus, because a disabled widget cannot take the focus.
    Edit3->setEnabled(true);
    BitBtn1->setEnabled(true);
    Edit3->setFocus();
    return true;
}

bool Tguashi::save()
{
    // save is public and can be called without the button, so the disabled state alone would not
    // guard it.
    if (verifiedCard_.isEmpty())
        return false;
    Edit3->setText(Edit3->text().trimmed());
    const QString newCard = Edit3->text();
    platform::Database& db = platform::db();
    NewCardCheck check;
    try {
        // Runs before the transaction, so a refused number changes nothing and leaves the
        // verification in place for another try.
        check = checkNewCard(db, newCard);
    } catch (const std::exception& e) {
        seams::error(QString::fromUtf8(e.what()));
        return false;
    }
    switch (check) {
    case NewCardCheck::Empty:
        seams::error(QStringLiteral("请输入新卡号！"));
        Edit3->setFocus();
        return false;
    case NewCardCheck::Exists:
        seams::error(QStringLiteral("此卡号已经存在！"));
        // A number already in use is wiped so that another can be typed; the Empty case has
        // nothing to wipe.
        Edit3->clear();
        Edit3->setFocus();
        return false;
    case NewCardCheck::Lost:
        seams::error(QStringLiteral("您所输入的新卡号已经挂失完毕！"));
        Edit3->clear();
        Edit3->setFocus();
        return false;
    case NewCardCheck::Ok:
        break;
    }
    const LedgerStamp stamp = LedgerStamp::now();
    // On failure the form keeps its contents and verification, so save can be pressed again.
    if (!common::RunInTransaction(
            [&] { replaceCard(db, verifiedCard_, newCard, Edit4->text(), verifiedBalance_, stamp); }))
        return false;
    common::CloseInfoBoxLater(QStringLiteral("会员卡挂失、补发新卡成功！"));
    // Clears the verified card as well, so a second save returns false until another card is
    // verified.
    reset();
    Edit1->setFocus();
    return true;
}

}  // namespace members
