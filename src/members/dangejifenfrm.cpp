/*
 * Specialises PointsCardForm for gifts of points to one card: the form supplies the boxes and the
 * points value, and write passes them to giftPoints in one transaction.
 */
#include "members/dangejifenfrm.h"

#include "common/windowhelpers.h"
#include "members/pointsadmin.h"
#include "platform/database/database.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace members {

Tdangejifen::Tdangejifen(QWidget* parent)
    : PointsCardForm(QStringLiteral("单个会员赠送积分"), QStringLiteral("赠送积分"), QStringLiteral("赠送说明"), false,
                     parent)
{
    setObjectName(QStringLiteral("dangejifen"));
}

QString Tdangejifen::emptyPointsText() const { return QStringLiteral("本次赠送积分不能为空！"); }

bool Tdangejifen::write(double points)
{
    const LedgerStamp stamp = LedgerStamp::now();
    // A failed transaction returns false before the success box, so success is not announced for
    // an unsaved gift.
    if (!common::RunInTransaction([&] {
            giftPoints(platform::db(), Edit1->text(), Edit2->text(), points, Memo1->toPlainText(), stamp);
        }))
        return false;
    common::CloseInfoBoxLater(QStringLiteral("赠送积分成功！"));
    return true;
}

}  // namespace members
