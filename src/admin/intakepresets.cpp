/*
 * Moves the intake presets and pop-up switches between plain structs and the text entries of the
 * settings file. Numbered keys are built by the same small helpers for reading and writing, so
 * both sides keep to the same names. The price check and the trimming work in memory only; writing
 * stores the texts as given, so trimming has to come before it.
 */
#include "admin/intakepresets.h"

#include "common/settingkeys.h"

namespace admin {

namespace {

QString serviceKey(int n) { return QStringLiteral("常用服务项目%1").arg(n); }
QString itemKey(int n) { return QStringLiteral("常用物品名称%1").arg(n); }
QString priceKey(int n) { return QStringLiteral("常用价格%1").arg(n); }
const QString kPickupKey = QStringLiteral("正常即时");

QString yesNo(bool on) { return on ? QStringLiteral("是") : QStringLiteral("否"); }

// Only the exact text 是 counts as on; other text reads as off.
bool isYes(const QString& key) { return common::setting(key) == QStringLiteral("是"); }

}  // namespace

QuickPresets readQuickPresets()
{
    QuickPresets out;
    for (int n = 1; n <= 10; ++n) {
        // Keys count from 1 and the array from 0: 常用价格1 belongs to presets[0].
        QuickPreset& p = out.presets[n - 1];
        p.service = common::setting(serviceKey(n));
        p.itemName = common::setting(itemKey(n));
        p.price = common::setting(priceKey(n));
    }
    // Text other than 即时 reads as normal pickup, so a damaged entry does too.
    out.normalPickup = common::setting(kPickupKey) != QStringLiteral("即时");
    return out;
}

int firstPresetWithoutPrice(const QuickPresets& presets)
{
    for (int i = 0; i < 10; ++i) {
        // A price of blanks counts as missing; if preset 3 is the first such one, the result is 2.
        if (presets.presets[i].price.trimmed().isEmpty())
            return i;
    }
    return -1;
}

QuickPresets trimmedPresets(const QuickPresets& presets)
{
    QuickPresets out = presets;
    for (QuickPreset& p : out.presets) {
        p.service = p.service.trimmed();
        p.itemName = p.itemName.trimmed();
        p.price = p.price.trimmed();
    }
    return out;
}

void writeQuickPresets(const QuickPresets& presets)
{
    // Gathers 31 pairs, three for each preset plus the pickup mode, and hands them over in one
    // call.
    QList<QPair<QString, QString>> values;
    for (int n = 1; n <= 10; ++n) {
        const QuickPreset& p = presets.presets[n - 1];
        values << qMakePair(serviceKey(n), p.service) << qMakePair(itemKey(n), p.itemName)
               << qMakePair(priceKey(n), p.price);
    }
    values << qMakePair(kPickupKey, presets.normalPickup ? QStringLiteral("正常") : QStringLiteral("即时"));
    common::writeSettings(values);
}

PopupSwitches readPopupSwitches()
{
    PopupSwitches s;
    s.colour = isYes(QStringLiteral("弹出颜色"));
    s.brand = isYes(QStringLiteral("弹出品牌"));
    s.remark = isYes(QStringLiteral("弹出备注"));
    s.accessory = isYes(QStringLiteral("弹出附件"));
    s.tag = isYes(QStringLiteral("弹出牌号"));
    return s;
}

void writePopupSwitches(const PopupSwitches& switches)
{
    common::writeSettings({{QStringLiteral("弹出颜色"), yesNo(switches.colour)},
                           {QStringLiteral("弹出品牌"), yesNo(switches.brand)},
                           {QStringLiteral("弹出备注"), yesNo(switches.remark)},
                           {QStringLiteral("弹出附件"), yesNo(switches.accessory)},
                           {QStringLiteral("弹出牌号"), yesNo(switches.tag)}});
}

}  // namespace admin
