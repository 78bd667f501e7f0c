// 收件, the customer part: member or walk-in customer, the card, the member
// and walk-in searches, and the boxes they fill.

#include "orders/intake/shouyifrm.h"

#include "common/reportgrid.h"
#include "members/membercard.h"
#include "orders/intake/intakecustomer.h"
#include "orders/intake/shouyiparts.h"
#include "platform/database/database.h"
#include "platform/helpers/seams.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orders {

using namespace intakescreen;

// Creates the controls and leaves them unconnected; wire() and setKeyboardOrder() use these
// pointers, so both have to run after this. The boxes are placed by fixed coordinates that fit the
// fixed window size set in the constructor.
void Tshouyi::buildCustomerArea()
{
    RzRadioGroup1 = new IndexRadioGroup(QStringLiteral("顾客类型"), {QStringLiteral("会员"), QStringLiteral("散客")}, this);
    RzRadioGroup1->setObjectName(QStringLiteral("RzRadioGroup1"));
    RzRadioGroup1->setGeometry(4, 4, 112, 78);
    SpeedButton2 = new QPushButton(QStringLiteral("关于牌号的说明"), this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    // Little side padding, so the whole caption shows in the column under the customer type.
    SpeedButton2->setStyleSheet(QStringLiteral("color: red; font-weight: bold; padding-left: 2px; padding-right: 2px;"));
    // 112 is the width of the radio group above. From x = 4 it ends at 116, which leaves a gap of
    // 4 before GroupBox1 at 120.
    SpeedButton2->setGeometry(4, 88, qMax(112, captionWidth(SpeedButton2)), 40);

    GroupBox1 = new QGroupBox(QStringLiteral("会员信息"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(120, 4, 440, 128);
    auto* hint = label(QStringLiteral("刷卡或输入卡号后回车！"), GroupBox1, 44, 18);
    hint->setStyleSheet(QStringLiteral("color: red;"));
    label(QStringLiteral("卡号"), GroupBox1, 8, 44);
    Edit1 = lineEdit(QStringLiteral("Edit1"), GroupBox1);
    Edit1->setGeometry(44, 36, 170, 30);
    QFont big = Edit1->font();
    big.setPointSize(14);
    big.setBold(true);
    Edit1->setFont(big);
    label(QStringLiteral("姓名"), GroupBox1, 222, 44);
    Edit2 = lineEdit(QStringLiteral("Edit2"), GroupBox1);
    Edit2->setGeometry(254, 40, 96, 24);
    auto* balanceGroup = new QGroupBox(QStringLiteral("卡内余额"), GroupBox1);
    balanceGroup->setGeometry(354, 12, 80, 56);
    Edit26 = lineEdit(QStringLiteral("Edit26"), balanceGroup);
    Edit26->setGeometry(4, 22, 52, 24);
    Edit26->setReadOnly(true);
    label(QStringLiteral("元"), balanceGroup, 60, 26);
    label(QStringLiteral("电话"), GroupBox1, 8, 76);
    Edit6 = lineEdit(QStringLiteral("Edit6"), GroupBox1);
    Edit6->setGeometry(44, 72, 170, 24);
    label(QStringLiteral("会员类型"), GroupBox1, 222, 76);
    Edit18 = lineEdit(QStringLiteral("Edit18"), GroupBox1);
    Edit18->setGeometry(282, 72, 152, 24);
    Edit18->setReadOnly(true);
    label(QStringLiteral("地址 "), GroupBox1, 8, 104);
    Edit17 = lineEdit(QStringLiteral("Edit17"), GroupBox1);
    Edit17->setGeometry(44, 100, 390, 24);
    Edit17->setReadOnly(true);
    // Holds the member's balance before this ticket and is not shown. fillMember derives the
    // visible Edit26 from it and the total in Edit4, and ticket() hands over both balances.
    Edit3 = lineEdit(QStringLiteral("Edit3"), this);
    Edit3->hide();
    // Boxes the screen fills: a click still lets the operator copy them, Tab passes them by.
    for (QLineEdit* e : {Edit26, Edit18, Edit17})
        e->setFocusPolicy(Qt::ClickFocus);

    GroupBox2 = new QGroupBox(QStringLiteral("散客信息"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(564, 4, 206, 128);
    label(QStringLiteral("姓名"), GroupBox2, 8, 26);
    Edit7 = lineEdit(QStringLiteral("Edit7"), GroupBox2);
    Edit7->setGeometry(40, 22, 158, 24);
    Edit7->setToolTip(QStringLiteral("可以输入姓名后回车，调出散客电话！"));
    label(QStringLiteral("电话"), GroupBox2, 8, 60);
    Edit9 = lineEdit(QStringLiteral("Edit9"), GroupBox2);
    Edit9->setGeometry(40, 56, 158, 24);
    Edit9->setToolTip(QStringLiteral("可以输入电话后回车，调出散客姓名！"));
    // Empty until showPhotoSwitch writes whether photographing is on.
    Label7 = label(QString(), GroupBox2, 8, 96, 190);
    Label7->setObjectName(QStringLiteral("Label7"));

    GroupBox4 = new QGroupBox(QStringLiteral("模糊查找会员"), this);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    GroupBox4->setGeometry(774, 4, 283, 72);
    label(QStringLiteral("会员卡号、会员姓名、联系电话"), GroupBox4, 8, 20);
    label(QStringLiteral("包含"), GroupBox4, 8, 46);
    Edit8 = lineEdit(QStringLiteral("Edit8"), GroupBox4);
    Edit8->setGeometry(40, 42, 235, 24);
    GroupBox19 = new QGroupBox(QStringLiteral("模糊查找散客"), this);
    GroupBox19->setObjectName(QStringLiteral("GroupBox19"));
    // The same place as GroupBox4: the member search and the walk-in search share it, and
    // setCustomerType and startNewTicket show one and hide the other.
    GroupBox19->setGeometry(774, 4, 283, 72);
    label(QStringLiteral("顾客姓名、联系电话"), GroupBox19, 8, 20);
    label(QStringLiteral("包含"), GroupBox19, 8, 46);
    Edit19 = lineEdit(QStringLiteral("Edit19"), GroupBox19);
    Edit19->setGeometry(40, 42, 235, 24);

    auto* ticketGroup = new QGroupBox(QStringLiteral("收件单号"), this);
    ticketGroup->setGeometry(774, 78, 138, 54);
    Label8 = label(QString(), ticketGroup, 8, 24, 124);
    Label8->setObjectName(QStringLiteral("Label8"));
    auto* runningGroup = new QGroupBox(QStringLiteral("流水号"), this);
    runningGroup->setGeometry(916, 78, 141, 54);
    Label4 = label(QString(), runningGroup, 8, 24, 129);
    Label4->setObjectName(QStringLiteral("Label4"));
    for (QLabel* l : {Label8, Label4})
        l->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));

    // The two lists drop down over the right side of the screen.
    GroupBox5 = new QGroupBox(QStringLiteral("请双击选中的会员"), this);
    GroupBox5->setObjectName(QStringLiteral("GroupBox5"));
    // Covers the two number boxes and reaches down over controls that are built later and so lie
    // higher in the stacking order. That is why the searches call raise() after show().
    GroupBox5->setGeometry(774, 78, 283, 300);
    DBGridEh5 = new common::ReportGrid(GroupBox5);
    DBGridEh5->setObjectName(QStringLiteral("DBGridEh5"));
    DBGridEh5->setColumns({{QStringLiteral("会员卡号"), QStringLiteral("会员卡号"), 70, true, Qt::AlignCenter},
                           {QStringLiteral("会员姓名"), QStringLiteral("会员姓名"), 60, true, Qt::AlignCenter},
                           {QStringLiteral("联系电话"), QStringLiteral("联系电话"), 85, true, Qt::AlignCenter}});
    BitBtn10 = new QPushButton(QStringLiteral("关闭"), GroupBox5);
    BitBtn10->setObjectName(QStringLiteral("BitBtn10"));
    auto* memberLayout = new QVBoxLayout(GroupBox5);
    memberLayout->addWidget(DBGridEh5, 1);
    memberLayout->addWidget(BitBtn10, 0, Qt::AlignRight);
    GroupBox5->setStyleSheet(QStringLiteral("QGroupBox#GroupBox5 { background: #FFFBE8; }"));

    GroupBox20 = new QGroupBox(QStringLiteral("请双击选中的散客"), this);
    GroupBox20->setObjectName(QStringLiteral("GroupBox20"));
    GroupBox20->setGeometry(774, 78, 283, 300);
    DBGridEh1 = new common::ReportGrid(GroupBox20);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setColumns({{QStringLiteral("顾客姓名"), QStringLiteral("顾客姓名"), 65, true, Qt::AlignCenter},
                           {QStringLiteral("联系电话"), QStringLiteral("联系电话"), 120, true, Qt::AlignCenter}});
    // Every key reads the whole index of the kept pairs (about 5 MiB at a
    // million lines): kept in the list's cache, it is not decrypted again at each key.
    DBGridEh1->setReaderCache(qint64(16) << 20);
    BitBtn11 = new QPushButton(QStringLiteral("关闭"), GroupBox20);
    BitBtn11->setObjectName(QStringLiteral("BitBtn11"));
    auto* walkInLayout = new QVBoxLayout(GroupBox20);
    walkInLayout->addWidget(DBGridEh1, 1);
    walkInLayout->addWidget(BitBtn11, 0, Qt::AlignRight);
    GroupBox20->setStyleSheet(QStringLiteral("QGroupBox#GroupBox20 { background: #FFFBE8; }"));
    GroupBox5->hide();
    GroupBox20->hide();
}

// ---------------------------------------------------------------------------
// Customer

void Tshouyi::clearMemberBoxes()
{
    // Edit1 is cleared too, so a refused card number does not stay in the box. The walk-in boxes
    // are left alone.
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit6, Edit17, Edit18, Edit26})
        e->clear();
    // Takes the first listed discount, which is "10" once startNewTicket has filled the list; the
    // literal covers a list that is still empty.
    ComboBox2->setEditText(ComboBox2->count() > 0 ? ComboBox2->itemText(0) : QStringLiteral("10"));
}

// The one place that fills the member boxes, used by enterCard, leaveCard and pickMemberRow. It
// sets text and nothing else: the customer type and the focus are up to the callers.
void Tshouyi::fillMember(const QString& card, const QString& name, const QString& phone, const QString& balance,
                         const QString& address, const QString& type, const QString& discount)
{
    Edit1->setText(card);
    Edit2->setText(name);
    Edit6->setText(phone);
    Edit3->setText(balance);
    // A new ticket starts with an empty total, so the first member filled in would have no number
    // to count against. The total is set to "0" before the balance is worked out.
    if (Edit4->text().isEmpty())
        Edit4->setText(QStringLiteral("0"));
    // Reads the two boxes rather than the arguments, so Edit3 and Edit4 must both be set by now.
    Edit26->setText(balanceAfter(Edit3->text(), Edit4->text()));
    Edit17->setText(address);
    Edit18->setText(type);
    ComboBox2->setEditText(discount);
}

// Runs when the operator clicks one of the two types: 1 is the walk-in customer, another value is
// treated as the member. Both lists are closed first, since an open one could belong to the other
// type. Setting the index here does not emit clicked, so the method does not call itself again.
void Tshouyi::setCustomerType(int index)
{
    RzRadioGroup1->setItemIndex(index);
    GroupBox5->hide();
    GroupBox20->hide();
    if (index == 1) {
        // Emptied before GroupBox1 is disabled: if Edit1 loses the focus through that, leaveCard
        // finds no number and looks nothing up.
        for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit6, Edit17, Edit18, Edit26})
            e->clear();
        ComboBox2->setEditText(QStringLiteral("10"));
        // A disabled box cannot take the focus, so the group is enabled before Edit7->setFocus()
        // below.
        GroupBox2->setEnabled(true);
        GroupBox1->setEnabled(false);
        GroupBox4->hide();
        GroupBox19->show();
        Edit7->setFocus();
        return;
    }
    GroupBox1->setEnabled(true);
    GroupBox2->setEnabled(false);
    // On this path the walk-in boxes are emptied, while the member boxes keep their text.
    Edit7->clear();
    Edit9->clear();
    Edit1->setFocus();
    ComboBox2->setEditText(QStringLiteral("10"));
    GroupBox4->show();
    GroupBox19->hide();
}

// Enter in the card box. Unlike leaveCard, it tells the operator what is wrong and clears the
// member boxes when the number is empty.
void Tshouyi::enterCard()
{
    Edit1->setText(Edit1->text().trimmed());
    if (Edit1->text().isEmpty()) {
        // An empty box is a number that no member has.
        seams::error(members::counterCardMessages().unknown);
        clearMemberBoxes();
        Edit1->setFocus();
        return;
    }
    // The lookup gets the box, the messages and the way to clear the boxes. Without a member the
    // method ends here, and the focus does not go on to the line entry.
    const auto member = members::LookUpMemberCard(Edit1, members::counterCardMessages(), [this] { clearMemberBoxes(); });
    if (!member)
        return;
    fillMember(member->cardNumber, member->name, member->phone, member->balanceText(), member->address,
               member->memberType, member->discountText());
    // Moving the focus away from Edit1 reaches leaveCard through the event filter, so the same
    // card is looked up a second time and fills the same boxes.
    Edit16->setFocus();
}

// The silent counterpart of enterCard, called by the event filter when the focus leaves Edit1. If
// the card is not in the Found state, the number stays as typed and the other boxes keep what they
// held.
void Tshouyi::leaveCard()
{
    Edit1->setText(Edit1->text().trimmed());
    if (Edit1->text().isEmpty())
        return;
    try {
        // A lost card is not taken by leaving the box either.
        const members::CardLookup lookup = members::lookUpCard(platform::db(), Edit1->text());
        if (lookup.state != members::CardState::Found)
            return;
        const members::MemberCard& m = lookup.member;
        fillMember(m.cardNumber, m.name, m.phone, m.balanceText(), m.address, m.memberType, m.discountText());
    } catch (const std::exception&) {
        // Nothing changes; Enter in the box reports what is wrong.
    }
}

// Connected to textChanged, so it also runs when code changes the text of Edit8, for example when
// startNewTicket clears it.
void Tshouyi::runMemberSearch()
{
    try {
        DBGridEh5->setRows(searchMemberRows(platform::db(), Edit8->text()));
    } catch (const std::exception& e) {
        // Drops the earlier matches, which would otherwise look like the answer to the new text.
        // The list still opens, with no rows in it.
        DBGridEh5->setRows({});
        showDbError(e);
    }
    GroupBox5->show();
    GroupBox5->raise();
}

void Tshouyi::pickMemberRow(int row)
{
    // Enter in the list passes the current row, which may not exist in an empty list.
    if (row < 0 || row >= DBGridEh5->rowCount())
        return;
    const platform::Row r = DBGridEh5->rowAt(row);
    const members::MemberCard m = members::memberFromRow(r);
    fillMember(m.cardNumber.trimmed(), m.name.trimmed(), m.phone, m.balanceText().trimmed(), m.address, m.memberType,
               m.discountText().trimmed());
    GroupBox5->hide();
    Edit16->setFocus();
    // Setting the index in code does not run setCustomerType, which would put the discount just
    // filled in back to "10".
    RzRadioGroup1->setItemIndex(0);
}

// Called after each new showing and after a save. It fills the cache of DBGridEh1, the same list
// that runWalkInSearch queries.
void Tshouyi::readWalkInPairsAhead()
{
    // Off the window's thread, while the operator gets to the box: the
    // first key then finds the connection open and the pairs in its cache.
    try {
        const platform::BoundQuery ahead = walkInReadAhead(platform::db());
        DBGridEh1->readAhead(ahead.sql, ahead.params);
    } catch (const std::exception&) {
        // The first key reads them itself and says what is wrong.
    }
}

void Tshouyi::runWalkInSearch()
{
    // Each key lists the names and phones that contain the text anywhere,
    // an empty box every one of them. The list reads the kept pairs in the
    // background, a page at a time as it scrolls, so no key waits for a
    // long list.
    try {
        const platform::BoundQuery q = walkInSearch(platform::db(), Edit19->text());
        DBGridEh1->setQuery(q.sql, q.params);
    } catch (const std::exception& e) {
        // As in the member search, old matches do not stay beside an error.
        DBGridEh1->setRows({});
        showDbError(e);
    }
    GroupBox20->show();
    GroupBox20->raise();
}

// Takes both values from the list row itself, so no further query is needed. The member boxes are
// not touched here.
void Tshouyi::pickWalkInRow(int row)
{
    if (row < 0 || row >= DBGridEh1->rowCount())
        return;
    Edit7->setText(DBGridEh1->textAt(row, QStringLiteral("顾客姓名")).trimmed());
    Edit9->setText(DBGridEh1->textAt(row, QStringLiteral("联系电话")).trimmed());
    GroupBox20->hide();
    Edit16->setFocus();
    // Set without running setCustomerType, which would clear the member boxes, reset the discount
    // and take the focus back to Edit7.
    RzRadioGroup1->setItemIndex(1);
}

// Enter in the name box completes the phone when that is still blank. A phone already typed is
// kept, so a known name with a new number is not overwritten.
void Tshouyi::enterWalkInName()
{
    try {
        if (Edit9->text().trimmed().isEmpty())
            Edit9->setText(lastPhoneForName(platform::db(), Edit7->text()));
    } catch (const std::exception& e) {
        showDbError(e);
    }
    // The focus moves on even when the lookup failed or found nothing, so the operator can type
    // the phone by hand.
    Edit9->setFocus();
}

// The mirror of enterWalkInName. Coming from there with a name in Edit7, Enter keeps that name and
// just moves on to the line entry.
void Tshouyi::enterWalkInPhone()
{
    try {
        if (Edit7->text().trimmed().isEmpty())
            Edit7->setText(lastNameForPhone(platform::db(), Edit9->text()));
    } catch (const std::exception& e) {
        showDbError(e);
    }
    Edit16->setFocus();
}

}  // namespace orders
