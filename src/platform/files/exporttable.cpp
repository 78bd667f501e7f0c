/*
 * Decides by a cell's stored type, not by its look, whether it is a number, and turns any cell
 * into text.
 */
#include "platform/files/exporttable.h"

#include "platform/helpers/numbers.h"

namespace platform {

bool isNumberCell(const QVariant& cell)
{
    if (cell.isNull() || !cell.isValid())
        return false;
    switch (cell.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    // Strings stay text even when they hold digits, as do booleans and dates.
    default:
        return false;
    }
}

QString exportCellText(const QVariant& cell)
{
    if (cell.isNull() || !cell.isValid())
        return {};
    switch (cell.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Only floating-point values need formatNumber; integers go through toString.
        return formatNumber(cell.toDouble());
    default:
        return cell.toString();
    }
}

}  // namespace platform
