#pragma once
// Points by hand: the points parameters (会员参数), a gift to one member or
// to every member, and a redemption. No widgets here.

#include "members/memberledger.h"

#include <QString>

#include <optional>

namespace platform {
class Database;
}

namespace members {

/// 会员参数 with points switched off: no real amount earns a point.
inline constexpr double kPointsOffRatio = 999999999;

struct PointsParameters {
    bool on = true;
    double ratio = kPointsOffRatio;  ///< 积分比例: yuan per point
    double referral = 0;             ///< 贡献积分
    int mode = 1;                    ///< 方式: 1 rounds, 2 drops the fraction
};

/// Reads the single row (points off when there is none).
PointsParameters readPointsParameters(platform::Database& db);

/// A refusal of the points window: its message and which box to focus (1 or 2).
struct PointsParameterError {
    QString message;
    int box = 1;
};
/// Checks the two boxes (already trimmed) for points switched on: the ratio
/// a number greater than 0 and not the "off" value, the referral reward a
/// number of 0 or more. Fills parameters on success.
std::optional<PointsParameterError> checkPointsParameters(const QString& ratio, const QString& referral, int mode,
                                                          PointsParameters* parameters);
/// Replaces the row, in one transaction; off writes (999999999, 0, 1).
void savePointsParameters(platform::Database& db, const PointsParameters& parameters);

/// Points typed into a gift or redemption box: a number, else nothing.
std::optional<double> parsePoints(const QString& text);

/// Gives points to one member with its 流水记录 row "赠送积分". Throws
/// LedgerError("卡号不正确！") when the card is lost or has no member.
void giftPoints(platform::Database& db, const QString& cardNumber, const QString& name, double points,
                const QString& remark, const LedgerStamp& stamp);
/// Takes redeemed points from one member (row "兑换积分" with the negative
/// amount). Throws LedgerError for a lost or unknown card, or when the
/// member holds fewer points than redeemed.
void redeemPoints(platform::Database& db, const QString& cardNumber, const QString& name, double points,
                  const QString& remark, const LedgerStamp& stamp);
/// Adds points to every member in one statement, without ledger rows.
void giftPointsToAll(platform::Database& db, double points);

}  // namespace members
