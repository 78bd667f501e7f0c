/*
 * Reads, checks and stores the points parameters, and changes member points by gift, redemption or
 * a blanket addition. Gift and redemption first test the number, then test the card and book the
 * change inside one transaction. Refusals there are thrown as LedgerError, while
 * checkPointsParameters returns its refusal as a value.
 */
#include "members/pointsadmin.h"

#include "members/membercard.h"
#include "platform/database/database.h"
#include "platform/helpers/numbers.h"

#include <cmath>

namespace members {

namespace {

// The card must be in use (not lost) and belong to exactly one member.
void requireCardInUse(platform::Database& db, const QString& cardNumber)
{
    if (cardNumber.isEmpty() || isCardLost(db, cardNumber) || !findMember(db, cardNumber))
        throw LedgerError(QStringLiteral("卡号不正确！"));
}

void checkPoints(double points)
{
    // Stops NaN and infinity. A NaN would slip through the balance test in redeemPoints, because
    // comparing it with > is always false.
    if (!std::isfinite(points))
        throw LedgerError(QStringLiteral("积分不正确，操作已取消！"));
}

}  // namespace

PointsParameters readPointsParameters(platform::Database& db)
{
    PointsParameters p;
    const platform::Rows rows = db.select(QStringLiteral("SELECT 积分比例, 贡献积分, 方式 FROM 会员参数 LIMIT 1"));
    if (rows.isEmpty()) {
        // ratio keeps its default kPointsOffRatio, so a missing row and a stored off row look the
        // same to callers.
        p.on = false;
        return p;
    }
    p.ratio = rows.first().value(QStringLiteral("积分比例")).toDouble();
    p.referral = rows.first().value(QStringLiteral("贡献积分")).toDouble();
    // Any stored value other than 2, NULL included, reads as mode 1.
    p.mode = rows.first().value(QStringLiteral("方式")).toInt() == 2 ? 2 : 1;
    p.on = p.ratio != kPointsOffRatio;
    return p;
}

std::optional<PointsParameterError> checkPointsParameters(const QString& ratio, const QString& referral, int mode,
                                                          PointsParameters* parameters)
{
    // An empty ratio counts as 0 and so gets the "greater than 0" refusal.
    const QString ratioText = ratio.isEmpty() ? QStringLiteral("0") : ratio;
    const std::optional<double> r = platform::parseNumber(ratioText);
    if (!r || !std::isfinite(*r))
        return PointsParameterError{QStringLiteral("请填写正确的积分比例！"), 1};
    if (*r <= 0)
        return PointsParameterError{QStringLiteral("积分比例必须大于0！"), 1};
    // Saved with points on, this ratio would read back as points off.
    if (*r == kPointsOffRatio)
        return PointsParameterError{QStringLiteral("请填写正确的积分比例！"), 1};
    if (referral.isEmpty())
        return PointsParameterError{QStringLiteral("请填写介绍会员奖励多少积分！"), 2};
    const std::optional<double> g = platform::parseNumber(referral);
    if (!g || !std::isfinite(*g) || *g < 0)
        return PointsParameterError{QStringLiteral("介绍会员奖励积分必须是0或者大于0的数字！"), 2};
    if (parameters) {
        parameters->on = true;
        parameters->ratio = *r;
        parameters->referral = *g;
        parameters->mode = mode == 2 ? 2 : 1;
    }
    return std::nullopt;
}

void savePointsParameters(platform::Database& db, const PointsParameters& parameters)
{
    // Delete and insert belong together: without a row, readPointsParameters would report points
    // off.
    db.runInTransaction([&] {
        db.exec(QStringLiteral("DELETE FROM 会员参数"));
        // The off row spells out kPointsOffRatio as a literal. Both must stay equal, or an off
        // setting would read back as on.
        if (parameters.on)
            db.exec(QStringLiteral("INSERT INTO 会员参数 (积分比例, 贡献积分, 方式) VALUES (?, ?, ?)"),
                    {parameters.ratio, parameters.referral, parameters.mode});
        else
            db.exec(QStringLiteral("INSERT INTO 会员参数 (积分比例, 贡献积分, 方式) VALUES (999999999, 0, 1)"));
    });
}

std::optional<double> parsePoints(const QString& text)
{
    const std::optional<double> v = platform::parseNumber(text);
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return v;
}

void giftPoints(platform::Database& db, const QString& cardNumber, const QString& name, double points,
                const QString& remark, const LedgerStamp& stamp)
{
    checkPoints(points);
    db.runInTransaction([&] {
        requireCardInUse(db, cardNumber);
        RecordPointsChange(db, PointsChange{cardNumber, name, points, points::kGift, remark}, stamp);
    });
}

void redeemPoints(platform::Database& db, const QString& cardNumber, const QString& name, double points,
                  const QString& remark, const LedgerStamp& stamp)
{
    checkPoints(points);
    db.runInTransaction([&] {
        requireCardInUse(db, cardNumber);
        const double held =
            db.scalar(QStringLiteral("SELECT 积分 FROM 会员信息 WHERE 会员卡号 = ?"), {cardNumber}).toDouble();
        // Spending the whole balance is allowed: with 50 held, 50 passes and 51 is refused. The
        // balance is read in the same transaction as the booking.
        if (points > held)
            throw LedgerError(QStringLiteral("本次兑换积分大于现有积分，不能保存！"));
        // The sign is turned here, so redeeming 30 is passed in as 30 and recorded as -30.
        RecordPointsChange(db, PointsChange{cardNumber, name, -points, points::kRedeem, remark}, stamp);
    });
}

void giftPointsToAll(platform::Database& db, double points)
{
    checkPoints(points);
    // No WHERE clause and no card check: every row of the member table is addressed, lost cards
    // included.
    db.exec(QStringLiteral("UPDATE 会员信息 SET 积分 = 积分 + ?"), {points});
}

}  // namespace members
