/*
 * A dialog books a recharge on a member card. lookUp() fills the member boxes from the card
 * number, whether typed or picked in the quick search, and the user then enters type, discount and
 * amounts. save() checks the boxes, stores the recharge in a transaction, and only after that
 * sends the notice and handles the receipt. reset() prepares the dialog at each show requested by
 * the program, and a successful save empties it for the next card.
 */
#include "members/chongzhifrm.h"

#include "common/formparts.h"
#include "admin/printreceipt.h"
#include "common/keyfilters.h"
#include "common/session.h"
#include "common/settingkeys.h"
#include "common/windowhelpers.h"
#include "members/membercard.h"
#include "members/membernotice.h"
#include "members/memberquicksearch.h"
#include "members/membertypes.h"
#include "platform/helpers/numbers.h"
#include "platform/helpers/seams.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace members {

namespace {

QLineEdit* lineEdit(const QString& name, QWidget* parent, bool readOnly = false)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(readOnly);
    return edit;
}

QLabel* unit(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

}  // namespace

Tchongzhi::Tchongzhi(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("chongzhi"));
    setWindowTitle(QStringLiteral("会员充值"));

    card_ = lineEdit(QStringLiteral("Edit2"), this);
    date_ = common::datePicker(QStringLiteral("DateTimePicker1"), this, common::DateShown::TwoDigit);
    searchButton_ = new QToolButton(this);
    searchButton_->setObjectName(QStringLiteral("SpeedButton2"));
    searchButton_->setText(QStringLiteral("模糊查找会员"));
    name_ = lineEdit(QStringLiteral("Edit3"), this, true);
    phone_ = lineEdit(QStringLiteral("Edit11"), this, true);
    balance_ = lineEdit(QStringLiteral("Edit8"), this, true);
    memberType_ = new common::RefillingCombo(QStringLiteral("ComboBox2"), this);
    memberType_->setEditable(false);
    discount_ = new common::RefillingCombo(QStringLiteral("ComboBox3"), this, rechargeDiscountChoices);
    // A plain editable combo box completes while typing, so an 8 could turn into a listed 8.5 and
    // be booked as such.
    common::NoInlineCompletion(discount_);
    amount_ = lineEdit(QStringLiteral("Edit4"), this);
    received_ = lineEdit(QStringLiteral("Edit5"), this);
    salesperson_ = new QComboBox(this);
    salesperson_->setObjectName(QStringLiteral("ComboBox1"));
    remark_ = lineEdit(QStringLiteral("Edit6"), this);
    save_ = common::formButton(QStringLiteral("保存"), QStringLiteral("BitBtn4"), this);
    exit_ = new QToolButton(this);
    exit_->setObjectName(QStringLiteral("SpeedButton1"));
    exit_->setText(QStringLiteral("退出"));
    exit_->setMinimumWidth(90);
    // This label and the next two boxes stay hidden and outside the layout; they only carry
    // values.
    operator_ = new QLabel(this);
    operator_->setObjectName(QStringLiteral("Label5"));
    operator_->hide();
    newBalance_ = lineEdit(QStringLiteral("Edit1"), this, true);
    newBalance_->hide();
    shopName_ = lineEdit(QStringLiteral("Edit9"), this, true);
    shopName_->hide();

    auto* cardNote = new QLabel(QStringLiteral("直接刷卡或输入卡号后回车"), this);
    cardNote->setStyleSheet(QStringLiteral("color: red;"));

    // row goes up once per line of the form: the card is on row 0, its note on 1, the date on 2,
    // and so on to the remark on 11. The stretch then falls on the empty row 12 and keeps the form
    // at the top.
    auto* form = new QGridLayout;
    int row = 0;
    form->addWidget(new QLabel(QStringLiteral("会员卡号"), this), row, 0);
    form->addWidget(card_, row, 1);
    form->addWidget(searchButton_, row, 2);
    form->addWidget(cardNote, ++row, 1, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("充值日期"), this), ++row, 0);
    form->addWidget(date_, row, 1);
    form->addWidget(new QLabel(QStringLiteral("会员姓名"), this), ++row, 0);
    form->addWidget(name_, row, 1);
    form->addWidget(new QLabel(QStringLiteral("联系电话"), this), ++row, 0);
    form->addWidget(phone_, row, 1);
    form->addWidget(new QLabel(QStringLiteral("卡内金额"), this), ++row, 0);
    form->addWidget(balance_, row, 1);
    form->addWidget(unit(QStringLiteral("元"), this), row, 2);
    form->addWidget(new QLabel(QStringLiteral("会员类型"), this), ++row, 0);
    form->addWidget(memberType_, row, 1);
    form->addWidget(new QLabel(QStringLiteral("享受折扣"), this), ++row, 0);
    form->addWidget(discount_, row, 1);
    form->addWidget(unit(QStringLiteral("折"), this), row, 2);
    form->addWidget(new QLabel(QStringLiteral("本次充值"), this), ++row, 0);
    form->addWidget(amount_, row, 1);
    form->addWidget(unit(QStringLiteral("元"), this), row, 2);
    form->addWidget(new QLabel(QStringLiteral("实收金额"), this), ++row, 0);
    form->addWidget(received_, row, 1);
    form->addWidget(unit(QStringLiteral("元"), this), row, 2);
    form->addWidget(new QLabel(QStringLiteral("业务员"), this), ++row, 0);
    form->addWidget(salesperson_, row, 1);
    form->addWidget(new QLabel(QStringLiteral("备注"), this), ++row, 0);
    form->addWidget(remark_, row, 1, 1, 2);
    form->setColumnMinimumWidth(1, 200);
    form->setRowStretch(row + 1, 1);

    search_ = new MemberQuickSearch(SearchOrder::ByCardThenName, this);
    search_->setMinimumWidth(340);

    auto* right = new QVBoxLayout;
    right->addWidget(discountNote(QStringLiteral("充值"), this));
    right->addWidget(search_, 1);

    auto* top = new QHBoxLayout;
    top->addLayout(form);
    top->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save_);
    buttons->addWidget(exit_);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    resize(760, 500);

    common::NumericKeyFilter(amount_);
    common::NumericKeyFilter(received_);
    // Enter walks the boxes in this order and ends by clicking save. In the card box it also fires
    // editingFinished, so the look-up runs on the way.
    common::EnterMovesFocus(card_, memberType_);
    common::EnterMovesFocus(memberType_, discount_);
    common::EnterMovesFocus(discount_, amount_);
    common::EnterMovesFocus(amount_, received_);
    common::EnterMovesFocus(received_, salesperson_);
    common::EnterMovesFocus(salesperson_, remark_);
    common::EnterClicks(remark_, save_);

    memberType_->fill = [this] { fillMemberTypes(); };
    // This signal comes on Enter and also when the focus leaves after a change, so tabbing away
    // looks the card up too.
    connect(card_, &QLineEdit::editingFinished, this, &Tchongzhi::lookUp);
    // activated reports only the user's own choices. When lookUp() sets the type from code, the
    // member's personal discount is therefore not replaced by the discount of the type.
    connect(memberType_, &QComboBox::activated, this, [this](int index) { chooseMemberType(memberType_->itemText(index)); });
    connect(discount_, &QComboBox::activated, this, [this] { amount_->setFocus(); });
    // The received amount starts out equal to the recharge: 500 typed here puts 500 there, and the
    // user may then lower it. Finishing the amount box again overwrites that correction.
    connect(amount_, &QLineEdit::editingFinished, this, [this] { received_->setText(amount_->text()); });
    connect(searchButton_, &QToolButton::clicked, this, [this] {
        // What was typed for one member must not be booked on the member picked next.
        for (QLineEdit* box : {card_, amount_, balance_, name_, received_, remark_, phone_})
            box->clear();
        search_->open();
    });
    connect(search_, &MemberQuickSearch::picked, this, [this](const QString& card) {
        card_->setText(card);
        card_->setFocus();
        // setText() does not emit editingFinished, so the look-up has to be called for a picked
        // card.
        lookUp();
    });
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    connect(exit_, &QToolButton::clicked, this, &QDialog::reject);
}

QComboBox* Tchongzhi::memberTypeBox() const { return memberType_; }
QComboBox* Tchongzhi::discountBox() const { return discount_; }
// Holds the balance after the last successful save; neither reset() nor the clearing after a save
// empties it.
QString Tchongzhi::newBalanceText() const { return newBalance_->text(); }

void Tchongzhi::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when the window is
    // restored; resetting then would wipe a half-filled form.
    if (!event->spontaneous())
        reset();
}

void Tchongzhi::reset()
{
    memberType_->clear();
    discount_->clear();
    discount_->setEditText(QString());
    search_->hide();
    date_->setDate(seams::today());
    operator_->setText(common::currentOperator());
    for (QLineEdit* box : {card_, amount_, balance_, name_, received_, remark_, phone_})
        box->clear();
    fillSalespeople(salesperson_);
    // Without administrator rights the date stays at the day set by the reset. save() does not
    // change it, so a day chosen by an administrator also holds for the next card.
    date_->setEnabled(common::isAdministrator());
    card_->setFocus();
}

// Empties what belongs to the member and the amount, but keeps the card number, the received
// amount and the remark. It serves the look-up as its clearing step and save() for some problems.
void Tchongzhi::clearMemberBoxes()
{
    for (QLineEdit* box : {name_, phone_, balance_, amount_})
        box->clear();
    memberType_->clear();
    discount_->setEditText(QString());
}

void Tchongzhi::lookUp()
{
    const std::optional<MemberCard> member = LookUpMemberCard(card_, counterCardMessages(), [this] { clearMemberBoxes(); });
    if (!member)
        return;
    name_->setText(member->name);
    phone_->setText(member->phone);
    balance_->setText(member->balanceText());
    // The list holds only the member's own type for now; fillMemberTypes() replaces it with all
    // the types.
    memberType_->clear();
    memberType_->addItem(member->memberType);
    memberType_->setCurrentIndex(0);
    discount_->setEditText(member->discountText());
}

void Tchongzhi::fillMemberTypes()
{
    // Remembered before clear(), since refilling must not change the type shown.
    const QString current = memberType_->currentText();
    memberType_->clear();
    try {
        memberType_->addItems(memberTypeNames(platform::db()));
    } catch (const std::exception& e) {
        seams::plain(QString::fromUtf8(e.what()));
    }
    const int at = memberType_->findText(current);
    if (at >= 0)
        memberType_->setCurrentIndex(at);
    else if (!current.isEmpty()) {
        // The type is missing from the list when it is no longer defined or when the query failed.
        // It is put back at the top, so a member with such a type keeps it.
        memberType_->insertItem(0, current);
        memberType_->setCurrentIndex(0);
    }
}

void Tchongzhi::chooseMemberType(const QString& type)
{
    // The discount of the type replaces the text in the box, and the focus goes there so that it
    // can be adjusted before the amount.
    discount_->setEditText(typeDiscountText(type));
    discount_->setFocus();
}

// Returns true only when the recharge has been stored. Every return before that leaves the
// database unchanged and most of the input in place for another try.
bool Tchongzhi::save()
{
    const admin::PrintSettings print = admin::PrintSettings::read();
    shopName_->setText(common::setting(QStringLiteral("店铺名称")));
    // The notice is prepared while the phone box is still filled, but sent only once the recharge
    // is stored.
    const sms::SmsNotice notice = prepareRechargeNotice(platform::db(), phone_->text());

    // The trimmed text goes back into the boxes, so the user sees exactly what is checked and
    // booked.
    for (QLineEdit* box : {card_, name_, amount_, received_})
        box->setText(box->text().trimmed());
    discount_->setEditText(discount_->currentText().trimmed());

    const RechargeForm form{card_->text(),          name_->text(),        phone_->text(),
                            memberType_->currentText().trimmed(), discount_->currentText(), amount_->text(),
                            received_->text(),      salesperson_->currentText(), remark_->text(),
                            date_->date()};
    RechargeEntry entry;
    std::optional<FormProblem> problem;
    try {
        // Fills entry along with the check; entry is used only when no problem comes back.
        problem = checkRecharge(platform::db(), form, &entry);
    } catch (const std::exception& e) {
        seams::plain(QString::fromUtf8(e.what()));
        return false;
    }
    if (problem) {
        // Here the problem lies with the box to be corrected, so the member details beside it go
        // as well. This happens before the message is shown.
        if (problem->clearFocusBox)
            clearMemberBoxes();
        showProblem(this, *problem);
        return false;
    }

    RechargeDone done;
    // done is filled inside the transaction, and the code below reads it only after success. On
    // failure the boxes keep their text.
    if (!common::RunInTransaction([&] { done = saveRecharge(platform::db(), entry); }))
        return false;
    newBalance_->setText(platform::formatNumber(done.after));

    sendRechargeNotice(platform::db(), notice, done.card, done.name, platform::formatNumber(done.amount));

    const QString shop = shopName_->text();
    admin::PrintJob job;
    job.question = admin::printQuestion(QStringLiteral("会员充值保存"));
    // The voucher data and shop name are captured by value, so the job does not depend on the
    // boxes, which are emptied below. The footer is read when the voucher is built.
    job.build = [done, shop](const admin::ReceiptTemplate&) {
        return rechargeVoucher(done, shop, admin::ReceiptRow::read().footer);
    };
    // The recharge is already stored here, so declining the receipt does not undo it.
    admin::PrintReceipt(print, job);

    // The date and the salesperson are left as they are for the next recharge.
    for (QLineEdit* box : {received_, card_, amount_, balance_, name_, remark_, phone_})
        box->clear();
    memberType_->clear();
    discount_->clear();
    discount_->setEditText(QString());
    card_->setFocus();
    return true;
}

}  // namespace members
