/*
 * Moves the gateway account, the message texts and the three switches between the 短信设置 table and
 * an SmsSettings value, and judges such a value before it is written. Loading trims every text,
 * but the check tests only for emptiness and length and saving writes what it is given. A caller
 * that fills the value itself therefore trims first, then checks, then saves.
 */
#include "sms/smssettings.h"

#include "platform/database/database.h"

#include <QStringEncoder>

namespace sms {

SmsSettings LoadSmsSettings(platform::Database& db)
{
    const platform::Row row = db.selectOne(QStringLiteral("SELECT * FROM 短信设置"));
    SmsSettings s;
    s.account = row.text(QStringLiteral("用户帐户")).trimmed();
    s.password = row.text(QStringLiteral("用户密码")).trimmed();
    s.signature = row.text(QStringLiteral("签名")).trimmed();
    s.servicePhone = row.text(QStringLiteral("服务电话")).trimmed();
    s.serviceWeChat = row.text(QStringLiteral("服务微信")).trimmed();
    s.memberSwitch = row.flag(QStringLiteral("消费发"));
    s.walkInSwitch = row.flag(QStringLiteral("散客消费发"));
    s.rechargeSwitch = row.flag(QStringLiteral("充值发"));
    return s;
}

int gbkByteLength(const QString& text)
{
    QStringEncoder gbk("GBK");
    // Qt has GBK only when its build brings the codec, hence the count by hand below. Both ways
    // give 6 for "洗衣ab": 2 + 2 + 1 + 1.
    if (gbk.isValid())
        return int(QByteArray(gbk.encode(text)).size());
    // Without the GBK tables: ASCII one byte, anything else two.
    int bytes = 0;
    for (const QChar c : text)
        bytes += c.unicode() < 0x80 ? 1 : 2;
    return bytes;
}

QString checkSmsSettings(const SmsSettings& settings, SmsSettingsField* field)
{
    // Sets the box and returns the message in one step, so the two cannot disagree; field may be
    // null.
    auto refuse = [field](SmsSettingsField which, const char* message) {
        if (field)
            *field = which;
        return QString::fromUtf8(message);
    };
    if (settings.account.isEmpty())
        return refuse(SmsSettingsField::Account, "请输入用户账户！");
    if (settings.password.isEmpty())
        return refuse(SmsSettingsField::Password, "请输入用户密码！");
    if (settings.signature.isEmpty())
        return refuse(SmsSettingsField::Signature, "请输入发送短信时候显示的短信签名！");
    // Six Chinese characters make exactly 12 bytes and pass; one more letter makes 13 and is
    // refused.
    if (gbkByteLength(settings.signature) > 12)
        return refuse(SmsSettingsField::Signature, "短信签名长度不要超过6个汉字！");
    if (field)
        *field = SmsSettingsField::None;
    return {};
}

void SaveSmsSettings(platform::Database& db, const SmsSettings& s)
{
    // The values must follow the order of the question marks, which is not the order of the
    // struct's fields. An UPDATE adds no row to an empty table.
    db.exec(QStringLiteral("UPDATE 短信设置 SET 用户帐户 = ?, 用户密码 = ?, 签名 = ?, 消费发 = ?, 散客消费发 = ?, 充值发 = ?, "
                           "服务电话 = ?, 服务微信 = ?"),
            {s.account, s.password, s.signature, int(s.memberSwitch), int(s.walkInSwitch), int(s.rechargeSwitch),
             s.servicePhone, s.serviceWeChat});
}

void SwitchAutomaticSmsOff(platform::Database& db)
{
    db.exec(QStringLiteral("UPDATE 短信设置 SET 消费发 = 0, 散客消费发 = 0, 充值发 = 0"));
}

}  // namespace sms
