/*
 * Edits one member's data in a modal dialog. editMember writes the card number into card_ and runs
 * the dialog; the show event then calls load, which fills the boxes from the database, and save
 * gathers them into a MemberEdit and stores it in a transaction. The text of card_ is the key for
 * both reading and writing, so it has to be set before the dialog is shown and left alone until it
 * closes.
 */
#include "members/xiugaihuiyuanfrm.h"

#include "common/formparts.h"
#include "common/keyfilters.h"
#include "common/mainwindow.h"
#include "common/rights.h"
#include "common/windowhelpers.h"
#include "members/leibiefrm.h"
#include "members/membercard.h"
#include "members/memberforms.h"
#include "members/memberlist.h"
#include "members/membertypes.h"
#include "platform/helpers/datetext.h"
#include "platform/helpers/seams.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <memory>

namespace members {

Txiugaihuiyuan::Txiugaihuiyuan(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("xiugaihuiyuan"));
    setWindowTitle(QStringLiteral("修改会员信息"));

    auto* group = new QGroupBox(QStringLiteral("会员信息"), this);
    card_ = new QLabel(group);
    card_->setObjectName(QStringLiteral("Label13"));
    name_ = new QLineEdit(group);
    name_->setObjectName(QStringLiteral("Edit1"));
    id_ = new QLineEdit(group);
    id_->setObjectName(QStringLiteral("Edit2"));
    phone_ = new QLineEdit(group);
    phone_->setObjectName(QStringLiteral("Edit3"));
    address_ = new common::RefillingCombo(QStringLiteral("ComboBox2"), group);
    memberType_ = new QComboBox(group);
    memberType_->setObjectName(QStringLiteral("ComboBox3"));
    discount_ = new QLineEdit(group);
    discount_->setObjectName(QStringLiteral("Edit4"));
    date_ = common::datePicker(QStringLiteral("DateTimePicker1"), group, common::DateShown::TwoDigit);
    types_ = common::formButton(QStringLiteral("设置会员类型"), QStringLiteral("BitBtn4"), this);
    save_ = common::formButton(QStringLiteral("保存"), QStringLiteral("BitBtn1"), this);
    exit_ = common::formButton(QStringLiteral("退出"), QStringLiteral("BitBtn2"), this);

    auto* grid = new QGridLayout(group);
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("会员卡号"), group), row, 0);
    grid->addWidget(card_, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("会员姓名"), group), ++row, 0);
    grid->addWidget(name_, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("身份证号"), group), ++row, 0);
    grid->addWidget(id_, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("联系电话"), group), ++row, 0);
    grid->addWidget(phone_, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("地址"), group), ++row, 0);
    grid->addWidget(address_, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("会员类型"), group), ++row, 0);
    grid->addWidget(memberType_, row, 1);
    grid->addWidget(types_, row, 2);
    grid->addWidget(new QLabel(QStringLiteral("折扣:"), group), ++row, 0);
    grid->addWidget(discount_, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("起用日期"), group), ++row, 0);
    grid->addWidget(date_, row, 1);
    grid->setColumnMinimumWidth(1, 220);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(common::centredButtonRow({save_, exit_}));

    // Enter walks name, id, phone, address, type, date and then presses save. The discount box is
    // left out of the walk because choosing a type fills it, but Enter there still leads on to the
    // date.
    common::EnterMovesFocus(name_, id_);
    common::EnterMovesFocus(id_, phone_);
    common::EnterMovesFocus(phone_, address_);
    common::EnterMovesFocus(address_, memberType_);
    common::EnterMovesFocus(memberType_, date_);
    common::EnterMovesFocus(discount_, date_);
    common::EnterClicks(date_, save_);

    // The address choices come from this callback; load empties the combo and sets only its text.
    address_->fill = [this] { fillAddresses(address_); };
    // activated is sent only for a choice made by the user. The setCurrentIndex in load therefore
    // does not trigger it, and the member's own discount is not replaced by the standard one of
    // the type.
    connect(memberType_, &QComboBox::activated, this,
            [this](int index) { chooseMemberType(memberType_->itemText(index)); });
    // Once the type window closes, this dialog is rejected too, dropping unsaved edits. The next
    // show runs load again and so picks up the changed types.
    connect(types_, &QPushButton::clicked, this, [this] {
        Tleibie types(this);
        types.exec();
        reject();
    });
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    connect(exit_, &QPushButton::clicked, this, &QDialog::reject);
}

QComboBox* Txiugaihuiyuan::addressBox() const { return address_; }

void Txiugaihuiyuan::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only a show made by the program loads the member; a restore by the window system would
    // otherwise overwrite edits in progress.
    if (!event->spontaneous())
        load();
}

void Txiugaihuiyuan::load()
{
    // Asked on each load and not in the constructor, because a long-lived dialog can be shown many
    // times.
    types_->setEnabled(common::currentOperatorHasRight(34));
    try {
        memberType_->clear();
        memberType_->addItems(memberTypeNames(platform::db()));
        const std::optional<MemberCard> member = findMember(platform::db(), card_->text());
        // A card that is not found gives an empty MemberCard, which blanks the boxes so that
        // nothing of the previously shown member remains. The discount is blanked separately
        // below, so the default card's discount is not shown.
        const MemberCard m = member.value_or(MemberCard{});
        name_->setText(m.name);
        id_->setText(m.idNumber);
        phone_->setText(m.phone);
        address_->clear();
        address_->setEditText(m.address);
        // A type that has since left the type list is put on top so the member can still be shown
        // and saved with it. With the list A, B and a member of type C, the box holds C, A, B and
        // index 0 is selected. An empty type is not inserted, and if the list has no such entry
        // nothing is selected.
        const int at = memberType_->findText(m.memberType);
        if (at < 0 && !m.memberType.isEmpty())
            memberType_->insertItem(0, m.memberType);
        memberType_->setCurrentIndex(memberType_->findText(m.memberType));
        discount_->setText(member ? m.discountText() : QString());
        // The stored date is tried as ISO text first, then as a short date; if neither can be
        // read, the box shows today.
        QDate start = platform::parseIsoDate(m.startDate);
        if (!start.isValid())
            start = platform::parseShortDate(m.startDate);
        date_->setDate(start.isValid() ? start : seams::today());
    } catch (const std::exception& e) {
        seams::plain(QString::fromUtf8(e.what()));
    }
    name_->setFocus();
}

void Txiugaihuiyuan::chooseMemberType(const QString& type)
{
    discount_->setText(typeDiscountText(type));
}

bool Txiugaihuiyuan::save()
{
    const MemberEdit edit{name_->text(), id_->text(), phone_->text(), address_->currentText(),
                          memberType_->currentText(), discount_->text(), date_->date()};
    // There are two ways to fail. If the transaction does not go through, saved is false and the
    // function just returns; if saveMemberEdit turns the data down, saved is true and refused
    // holds the text to show. Both leave the dialog open with the edits in place.
    std::optional<QString> refused;
    const bool saved = common::RunInTransaction([&] { refused = saveMemberEdit(platform::db(), card_->text(), edit); });
    if (!saved)
        return false;
    if (refused) {
        seams::error(*refused);
        discount_->setFocus();
        return false;
    }
    common::CloseInfoBoxLater(QStringLiteral("修改会员信息成功！"));
    // The shared member list is reread before the dialog closes, so the caller comes back to
    // current rows.
    memberListData().reload();
    accept();
    return true;
}

int Txiugaihuiyuan::editMember(const QString& card, QWidget* parent)
{
    // Stays empty when the long-lived dialog exists, in which case parent is not used. Otherwise
    // it owns the new dialog until exec has returned, and the dialog is destroyed on leaving the
    // function.
    std::unique_ptr<Txiugaihuiyuan> own;
    Txiugaihuiyuan* dialog = common::startupWindowAs<Txiugaihuiyuan>(QStringLiteral("Txiugaihuiyuan"));
    if (!dialog) {
        own = std::make_unique<Txiugaihuiyuan>(parent);
        dialog = own.get();
    }
    // Must come before exec, whose show event loads the member named by this label.
    dialog->cardLabel()->setText(card);
    return dialog->exec();
}

}  // namespace members
