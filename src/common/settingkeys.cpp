/*
 * Holds the table of settings with their defaults and passes reads and writes on to
 * platform::Settings. The table is built once, at the first lookup, and answers both what a key
 * defaults to and whether it is known. Reading falls back to it unless the caller brings its own
 * default. The last functions turn setting values into a picture path or a colour and back.
 */
#include "common/settingkeys.h"

#include "platform/files/inifile.h"
#include "platform/files/paths.h"

#include <QHash>

#include <climits>

namespace common {

namespace {

QHash<QString, QString> makeDefaults()
{
    QHash<QString, QString> d;
    auto set = [&d](const char* key, const char* value) { d.insert(QString::fromUtf8(key), QString::fromUtf8(value)); };
    set("店铺名称", "");
    set("广告语", "");
    set("背景", "");
    set("工具文字颜色", "7996684");
    set("中部文字颜色", "32768");
    set("显示中部文字", "是");
    set("启用送工厂", "是");
    set("分辨率提示", "未");
    set("登陆提示", "是");
    set("备份提示", "是");
    set("宽度", "58");
    set("左边距", "4");
    set("份数", "1");
    set("打印份数提示", "否");
    set("预览", "否");
    set("小票尾", "");
    set("拍照", "是");
    // These switches all start as "是"; a key that starts otherwise needs its own line.
    for (const char* k : {"收颜色", "收品牌", "收瑕疵", "收附件", "收牌号", "收折扣", "转会员卡号", "转顾客姓名", "转颜色",
                          "转品牌", "转瑕疵", "转附件", "弹出颜色", "弹出品牌", "弹出备注", "弹出附件", "弹出牌号"})
        set(k, "是");
    set("转折前价格", "否");
    set("转折扣", "否");
    // The price defaults to its own number: 常用价格3 starts as "3", while its service item and
    // article name start empty.
    for (int i = 1; i <= 10; ++i) {
        d.insert(QStringLiteral("常用服务项目%1").arg(i), QString());
        d.insert(QStringLiteral("常用物品名称%1").arg(i), QString());
        d.insert(QStringLiteral("常用价格%1").arg(i), QString::number(i));
    }
    set("正常即时", "即时");
    set("价格方式", "正常");
    set("间隔", "3");
    set("付款", "已");
    set("需要密码", "是");
    set("透支", "否");
    set("全选", "是");
    set("全选1", "是");
    set("转出全选", "是");
    set("全选短信", "是");
    set("短信网关地址", "");
    set("短信命名空间", "");
    set("顺序", "0");
    // The array counts from 0 but the keys from a1, so a[0] = 150 becomes a1 and a[12] = 70
    // becomes a13. Each loop bound here and below repeats its array's length: change both
    // together.
    const int a[] = {150, 150, 70, 75, 65, 55, 65, 55, 80, 167, 75, 65, 70};
    for (int i = 0; i < 13; ++i)
        d.insert(QStringLiteral("a%1").arg(i + 1), QString::number(a[i]));
    d.insert(QStringLiteral("a15"), QStringLiteral("60"));
    const int l[] = {40, 65, 85, 60, 60, 80, 60, 95, 80, 90, 70, 40, 50, 70, 60, 50, 40, 50, 40, 50, 80};
    for (int i = 0; i <= 20; ++i)
        d.insert(QStringLiteral("L%1").arg(i), QString::number(l[i]));
    // Continues the L keys at 24, so l2[0] = 60 becomes L24 and l2[3] = 90 becomes L27.
    const int l2[] = {60, 65, 60, 90};
    for (int i = 0; i < 4; ++i)
        d.insert(QStringLiteral("L%1").arg(24 + i), QString::number(l2[i]));
    const int q[] = {50, 90, 80, 60, 90, 90, 40, 60, 90, 50, 40, 50, 40, 50, 95, 80, 75, 122};
    for (int i = 0; i < 18; ++i)
        d.insert(QStringLiteral("q%1").arg(i), QString::number(q[i]));
    const int z[] = {40, 80, 85, 70, 60, 90, 120, 40, 60, 120, 170, 60, 60, 40, 50, 40, 70};
    for (int i = 0; i < 17; ++i)
        d.insert(QStringLiteral("Z%1").arg(i), QString::number(z[i]));
    return d;
}

const QHash<QString, QString>& defaults()
{
    static const QHash<QString, QString> table = makeDefaults();
    return table;
}

}  // namespace

// An unknown key gives an empty string, just as a known key with an empty default does;
// isKnownSetting tells the two apart.
QString settingDefault(const QString& key) { return defaults().value(key); }

bool isKnownSetting(const QString& key) { return defaults().contains(key); }

QStringList knownSettings()
{
    // QHash returns its keys in no fixed order; sorting gives callers the same list each time.
    QStringList keys = defaults().keys();
    keys.sort();
    return keys;
}

QString setting(const QString& key) { return platform::Settings::read(key, settingDefault(key)); }

QString setting(const QString& key, const QString& readerDefault) { return platform::Settings::read(key, readerDefault); }

bool settingIsYes(const QString& key) { return setting(key) == QStringLiteral("是"); }

void writeSetting(const QString& key, const QString& value) { platform::Settings::write(key, value); }

void writeSettings(const QList<QPair<QString, QString>>& values) { platform::Settings::write(values); }

QString backgroundPicturePath(const QString& value)
{
    return value.isEmpty() ? platform::programPath(QStringLiteral("image/001.jpg")) : value;
}

QColor colourFromSetting(const QString& text, bool* isInteger)
{
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    if (isInteger)
        *isInteger = ok && v >= INT_MIN && v <= INT_MAX;
    // A negative number such as -1 still counts as an integer for isInteger but gives an invalid
    // colour.
    if (!ok || v < 0 || v > 0xFFFFFF)
        return {};
    // For example "7996684" is 0x7A050C: red 12, green 5, blue 122.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

QString settingFromColour(const QColor& colour)
{
    // The reverse of colourFromSetting: red 12, green 5, blue 122 gives 12 + 5 * 256 + 122 * 65536
    // = 7996684. The alpha value is not kept.
    const qlonglong v = qlonglong(colour.red()) | (qlonglong(colour.green()) << 8) | (qlonglong(colour.blue()) << 16);
    return QString::number(v);
}

}  // namespace common
