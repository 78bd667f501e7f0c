#pragma once
// Issuing a member card: the checks, the referrer, the save of the member with
// its first recharge in one transaction, and the voucher "新增会员凭证".

#include "members/memberforms.h"
#include "platform/database/database.h"

#include <QDate>
#include <QString>

#include <optional>

namespace members {

/// The new-member window's boxes as typed.
struct NewMemberForm {
    QString card;
    QString name;
    QString idNumber;
    QString phone;
    QString address;
    QString memberType;
    QString discount;
    QString firstRecharge;
    QString received;
    QString salesperson;
    QString password;
    QString confirmation;
    QString referrer;  ///< a card number or a phone number
    QDate date;
};

/// A new member that passed the checks (every text trimmed).
struct NewMemberEntry {
    QString card;
    QString name;
    QString idNumber;
    QString phone;
    QString address;
    QString memberType;
    double discount = 10;
    double firstRecharge = 0;
    double received = 0;
    QString salesperson;
    QString password;
    QString referrer;  ///< the referrer's card, empty for none
    QDate date;
};

/// The refusal of a card number for a new card: lost, or already a member's
/// (both ignoring letter case). Empty when the number may be issued.
QString newCardProblem(platform::Database& db, const QString& card);

/// Checks the boxes in the window's order, stopping at the first failure.
/// The referrer is not resolved here. On success entry is filled.
std::optional<FormProblem> checkNewMember(platform::Database& db, const NewMemberForm& form, NewMemberEntry* entry);

/// Members who may be meant by the referrer text: the member with that card
/// number, else the members with that phone number (会员卡号, 会员姓名).
platform::Rows referrerCandidates(platform::Database& db, const QString& text);
/// The refusal when nobody matches the referrer text.
inline const QString kNoReferrer = QStringLiteral("该介绍人卡号或电话查不到会员，请重新核对，或不录入介绍人！");

/// 会员参数.贡献积分 (0 when missing).
double referralPoints(platform::Database& db);

/// The referrer's points, the member row, the 收款记录 and the 充值记录
/// rows, in one transaction with the current clock and operator. The number
/// is checked again inside it.
void saveNewMember(platform::Database& db, const NewMemberEntry& entry);

/// "新增会员凭证".
platform::ReceiptDocument newMemberVoucher(const NewMemberEntry& entry, const QString& shopName, const QString& footer);

}  // namespace members
