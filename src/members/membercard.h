#pragma once
// Taking a member card number at the counter: the lost-card check, loading
// the member, and the live search by card, name or phone.

#include "platform/database/database.h"

#include <QString>

#include <functional>
#include <optional>

class QLineEdit;

namespace members {

/// One member row as the windows show it.
struct MemberCard {
    QString cardNumber;
    QString name;
    QString phone;
    QString memberType;
    double discount = 10;
    double balance = 0;
    double points = 0;
    QString address;
    QString idNumber;
    QString password;
    QString startDate;
    QString referrer;

    /// The balance, discount and points as the boxes show them (general format).
    QString balanceText() const;
    QString discountText() const;
    QString pointsText() const;
};

enum class CardState {
    Blank,    ///< nothing but blanks typed
    Lost,     ///< listed as an old card in 挂失记录
    Unknown,  ///< no member has the number
    Found,
};

struct CardLookup {
    CardState state = CardState::Blank;
    QString cardNumber;  ///< the trimmed number
    MemberCard member;   ///< filled when Found
};

/// True when 挂失记录 lists the number as a lost (old) card.
bool isCardLost(platform::Database& db, const QString& cardNumber);
/// The member with exactly this card number, if any (lost or not).
std::optional<MemberCard> findMember(platform::Database& db, const QString& cardNumber);
/// A 会员信息 row (every column) as the windows show it.
MemberCard memberFromRow(const platform::Row& row);
/// Trims the typed number, refuses a lost card, then loads the member.
CardLookup lookUpCard(platform::Database& db, const QString& typed);

/// The refusal texts of one window.
struct CardMessages {
    QString lost;
    QString unknown;
};
/// The long lost-card message and "卡号不正确！…" (recharge, intake, pickup, arrears, goods sale).
CardMessages counterCardMessages();
/// "此卡号已经挂失，不能使用!" with the window's own text for an unknown number.
CardMessages shortCardMessages(const QString& unknown);

/// The window form of the look-up: trims the card box and writes the trimmed
/// text back; a blank box stops silently; a lost or unknown card shows its
/// error box, empties the card box, runs clearMemberBoxes and focuses the
/// card box. A database error is shown with its own message. Returns the
/// member for the caller to copy into its boxes. Nothing is written.
std::optional<MemberCard> LookUpMemberCard(QLineEdit* cardBox, const CardMessages& messages,
                                           const std::function<void()>& clearMemberBoxes);

enum class SearchOrder { Stored, ByCardThenName };

/// Members whose card number, name or phone contains the trimmed filter
/// text (columns 会员卡号, 会员姓名, 联系电话). An empty filter lists everyone.
platform::Rows searchMembers(platform::Database& db, const QString& filter, SearchOrder order);

}  // namespace members
