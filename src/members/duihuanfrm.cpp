/*
 * Specialises PointsCardForm for redeeming points: write first compares the request with the
 * balance shown on the form, then passes it to redeemPoints in one transaction.
 */
#include "members/duihuanfrm.h"

#include "common/windowhelpers.h"
#include "members/pointsadmin.h"
#include "platform/database/database.h"
#include "platform/helpers/seams.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace members {

Tduihuan::Tduihuan(QWidget* parent)
    : PointsCardForm(QStringLiteral("积分兑换"), QStringLiteral("兑换积分"), QStringLiteral("兑换说明"), true, parent)
{
    setObjectName(QStringLiteral("duihuan"));
}

QString Tduihuan::emptyPointsText() const { return QStringLiteral("本次兑换积分不能为空！"); }

bool Tduihuan::write(double points)
{
    // Never more than the points the look-up showed.
    const std::optional<double> shown = parsePoints(Edit4->text());
    // Text in Edit4 that does not parse as a number means there is no balance to compare with, so
    // the card number gets the focus.
    if (!shown) {
        seams::error(QStringLiteral("卡号不正确！"));
        Edit1->setFocus();
        return false;
    }
    // Redeeming the whole balance is allowed: with 100 shown, 100 passes and 101 is refused.
    if (points > *shown) {
        seams::error(QStringLiteral("本次兑换积分大于现有积分，不能保存！"));
        Edit5->setFocus();
        return false;
    }
    const LedgerStamp stamp = LedgerStamp::now();
    if (!common::RunInTransaction([&] {
            redeemPoints(platform::db(), Edit1->text(), Edit2->text(), points, Memo1->toPlainText(), stamp);
        }))
        return false;
    common::CloseInfoBoxLater(QStringLiteral("积分兑换成功！"));
    return true;
}

}  // namespace members
