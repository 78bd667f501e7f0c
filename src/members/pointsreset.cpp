/*
 * Sets the points of all members to 0 in one update, after an administrator check and three
 * confirmations, either of which can end the run before the database is touched.
 */
#include "members/pointsreset.h"

#include "common/windowhelpers.h"
#include "platform/database/database.h"
#include "platform/helpers/seams.h"

namespace members {

bool resetAllMemberPoints()
{
    if (!common::RequireAdministrator(
            QStringLiteral("只有系统管理员有积分清零的权限！请用系统管理员身份登陆后进行积分清零操作！")))
        return false;
    const QString question = QStringLiteral(
        "确实进行全部会员积分清零？如果进行本项操作，将要使全部会员的卡内积分都为0！该操作不可恢复！请谨慎操作！");
    if (!common::ConfirmThreeTimes(question, QStringLiteral("再次核对：") + question,
                           QStringLiteral("为了防止错误操作，第三次进行核对：") + question, QStringLiteral("提示")))
        return false;
    // A database error is shown to the user and becomes false, so callers need no handler for it.
    try {
        // One statement; the points ledger gets no row for the reset.
        platform::db().exec(QStringLiteral("UPDATE 会员信息 SET 积分 = 0"));
    } catch (const std::exception& e) {
        seams::plain(QString::fromUtf8(e.what()));
        return false;
    }
    seams::info(QStringLiteral("全部会员积分清零成功！"));
    return true;
}

}  // namespace members
