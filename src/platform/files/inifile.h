#pragma once
// The settings file myini.ini: UTF-8 text, [section] and key=value lines.

#include <QByteArray>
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
    /// Writes one key; the file is replaced atomically and forced to disk.
    /// Throws std::runtime_error when any byte cannot be written; the old
    /// file then stays whole.
    void write(const QString& section, const QString& key, const QString& value);
    /// Writes several keys in one replacement of the file: all or none.
    void write(const QString& section, const QList<QPair<QString, QString>>& values);
    /// The file's bytes as write() would leave them, without writing them.
    QByteArray contentWith(const QString& section, const QList<QPair<QString, QString>>& values) const;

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
    static void write(const QList<QPair<QString, QString>>& values);
    /// The settings file's bytes with these keys written, as write() would leave them.
    static QByteArray contentWith(const QList<QPair<QString, QString>>& values);
    static bool contains(const QString& key);
    static QString filePath();
    static const QString& section();
};

}  // namespace platform
