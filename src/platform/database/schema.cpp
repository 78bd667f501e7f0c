#include "platform/database/schema.h"

#include <QFile>

#include <stdexcept>

namespace platform {

namespace {
QString readResource(const QString& name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(("missing resource " + name).toStdString());
    return QString::fromUtf8(file.readAll());
}
}  // namespace

QString schemaSql() { return readResource(QStringLiteral(":/sql/schema.sql")); }
QString defaultsSql() { return readResource(QStringLiteral(":/sql/defaults.sql")); }

QStringList retiredIndexNames()
{
    // The first two were led by a yes/no column, which the planner without
    // statistics seeks for nearly every line; their successors lead with the
    // salesperson. The next three are made again under new names after the
    // indexes of nearly every line, which they must follow. The ticket number
    // and the card number alone gave way to each with the intake day, so a
    // ticket's or a card's lines come in date order without a sort.
    return {QStringLiteral("收衣明细_撤单_业务员"), QStringLiteral("充值记录_新卡_业务员"), QStringLiteral("收衣明细_在店"),
            QStringLiteral("收衣明细_未付款"), QStringLiteral("收衣明细_撤单"), QStringLiteral("收衣明细_收衣单号"),
            QStringLiteral("收衣明细_会员卡号")};
}

}  // namespace platform
