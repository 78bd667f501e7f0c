/*
 * Reads and changes a text file of [section] and key=value lines, and offers one fixed section of
 * one such file as the program's settings. Nothing is cached: each read parses the whole file
 * through load, and each write parses it again, changes the entries in memory and replaces the
 * file. Section and key names are compared without regard to case. Comment lines are skipped in
 * parsing and so do not reappear in the written file.
 */
#include "platform/files/inifile.h"

#include "platform/files/durablefile.h"

#include "platform/files/paths.h"

#include <QFile>
#include <QStringConverter>
#include <QTextStream>

#include <stdexcept>

namespace platform {

IniFile::IniFile(QString path) : path_(std::move(path)) {}

QList<IniFile::Section> IniFile::load() const
{
    // A file that cannot be opened counts as one without sections, so read falls back to def.
    QList<Section> sections;
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return sections;
    QString text = QString::fromUtf8(file.readAll());
    // A byte order mark left in place would keep the first line from starting with "[".
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            sections.append(Section{line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // The line is split at its first "=", so "a=b=c" gives key a and value "b=c". A line with
        // no "=" or with nothing before it is skipped.
        if (eq <= 0)
            continue;
        // Entries above the first header go into a nameless section, which contentWith writes back
        // without a header. It is made only while the list is empty, so it stays first.
        if (sections.isEmpty())
            sections.append(Section{QString(), {}});
        sections.last().entries.append({line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
    return sections;
}

QString IniFile::read(const QString& section, const QString& key, const QString& def) const
{
    // When a section name is repeated the search goes on into the later ones, and the first match
    // wins.
    for (const Section& s : load()) {
        if (s.name.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        for (const auto& e : s.entries) {
            if (e.first.compare(key, Qt::CaseInsensitive) == 0)
                return e.second;
        }
    }
    return def;
}

bool IniFile::contains(const QString& section, const QString& key) const
{
    // A key with an empty value still counts as contained, since the empty text differs from this
    // marker.
    static const QString missing = QStringLiteral("\x01missing\x01");
    return read(section, key, missing) != missing;
}

void IniFile::write(const QString& section, const QString& key, const QString& value)
{
    write(section, {{key, value}});
}

void IniFile::write(const QString& section, const QList<QPair<QString, QString>>& values)
{
    QString why;
    if (!writeFileDurably(path_, contentWith(section, values), &why))
        throw std::runtime_error(QStringLiteral("无法写入设置文件 %1（%2）").arg(path_, why).toStdString());
}

QByteArray IniFile::contentWith(const QString& section, const QList<QPair<QString, QString>>& values) const
{
    QList<Section> sections = load();
    for (const auto& [key, value] : values) {
        bool done = false;
        for (Section& s : sections) {
            if (s.name.compare(section, Qt::CaseInsensitive) != 0)
                continue;
            for (auto& e : s.entries) {
                if (e.first.compare(key, Qt::CaseInsensitive) == 0) {
                    e.second = value;
                    done = true;
                    break;
                }
            }
            if (!done) {
                s.entries.append({key, value});
                done = true;
            }
            // Only the first section of that name is changed, even if a later one holds the key;
            // read searches in the same order and so finds the new value.
            break;
        }
        if (!done)
            sections.append(Section{section, {{key, value}}});
    }

    QString out;
    for (const Section& s : sections) {
        if (!s.name.isEmpty())
            out += QLatin1Char('[') + s.name + QStringLiteral("]\n");
        for (const auto& e : s.entries) {
            QString v = e.second;
            // A line break in a value would be parsed as the start of another line, so it becomes
            // a space.
            v.replace(QLatin1Char('\n'), QLatin1Char(' '));
            out += e.first + QLatin1Char('=') + v + QLatin1Char('\n');
        }
        out += QLatin1Char('\n');
    }
    return out.toUtf8();
}

const QString& Settings::section()
{
    static const QString name = QStringLiteral("程序参数");
    return name;
}

QString Settings::filePath() { return programPath(QStringLiteral("myini.ini")); }

QString Settings::read(const QString& key, const QString& def) { return IniFile(filePath()).read(section(), key, def); }

void Settings::write(const QString& key, const QString& value) { IniFile(filePath()).write(section(), key, value); }

void Settings::write(const QList<QPair<QString, QString>>& values) { IniFile(filePath()).write(section(), values); }

QByteArray Settings::contentWith(const QList<QPair<QString, QString>>& values)
{
    return IniFile(filePath()).contentWith(section(), values);
}

bool Settings::contains(const QString& key) { return IniFile(filePath()).contains(section(), key); }

}  // namespace platform
