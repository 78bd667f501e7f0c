#pragma once
// The settings file myini.ini: UTF-8 text, [section] and key=value lines.

#include <QList>
#include <QPair>
#include <QString>

namespace platform {

class IniFile {
public:
    explicit IniFile(QString path);

    /// The value of key in section, or def when the key is missing.
    QString read(const QString& section, const QString& key, const QString& def) const;
    bool contains(const QString& section, const QString& key) const;
    /// Writes one key; the file is replaced atomically. Throws std::runtime_error
    /// when the file cannot be written.
    void write(const QString& section, const QString& key, const QString& value);

    QString path() const { return path_; }

private:
    struct Section {
        QString name;
        QList<QPair<QString, QString>> entries;
    };
    QList<Section> load() const;
    QString path_;
};

/// The program's settings: myini.ini in the program folder, section [程序参数].
class Settings {
public:
    static QString read(const QString& key, const QString& def);
    static void write(const QString& key, const QString& value);
    static bool contains(const QString& key);
    static QString filePath();
    static const QString& section();
};

}  // namespace platform
