/*
 * Loads each SQL script from its embedded resource as UTF-8 on every call; a resource that cannot
 * be opened throws std::runtime_error with its name instead of yielding empty text.
 */
#include "platform/schema.h"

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

}  // namespace platform
