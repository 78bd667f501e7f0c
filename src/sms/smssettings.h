#pragma once
// The SMS settings row 短信设置 as the settings window edits it.

#include <QString>

namespace platform {
class Database;
}

namespace sms {

struct SmsSettings {
    QString account;        ///< 用户帐户
    QString password;       ///< 用户密码
    QString signature;      ///< 签名 (without 【 】)
    QString servicePhone;   ///< 服务电话
    QString serviceWeChat;  ///< 服务微信
    bool memberSwitch = false;    ///< 消费发
    bool walkInSwitch = false;    ///< 散客消费发
    bool rechargeSwitch = false;  ///< 充值发
};

/// Which box a refused setting names.
enum class SmsSettingsField { None, Account, Password, Signature };

/// The single row, each text trimmed; empty with every switch off when the
/// row is missing. Throws platform::DbError.
SmsSettings LoadSmsSettings(platform::Database& db);

/// Length of a text in code page 936 (GBK) bytes: a Chinese character
/// counts two, an ASCII character one.
int gbkByteLength(const QString& text);

/// Checks trimmed settings in the window's order; returns the message of the
/// first refusal (empty when they are fine) and the box it names.
QString checkSmsSettings(const SmsSettings& settings, SmsSettingsField* field);

/// Writes every row of 短信设置 (the table holds one). Throws platform::DbError.
void SaveSmsSettings(platform::Database& db, const SmsSettings& settings);

/// An account that the gateway does not know switches every automatic
/// message off. Throws platform::DbError.
void SwitchAutomaticSmsOff(platform::Database& db);

}  // namespace sms
