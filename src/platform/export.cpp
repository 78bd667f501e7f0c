/*
 * Turns a table of titles, pixel widths and variant rows into tab-separated text, CSV, HTML or RTF
 * bytes in memory, then puts them on disk as one replacement. writeExport picks the builder by
 * format, leaving Xls to xlsFile, and opens the file only once the bytes exist, so a failed build
 * never touches the target. The four builders here let the titles set the column count: a short
 * row is filled up with empty cells, and cells past the last title are dropped.
 */
#include "platform/export.h"

#include "platform/numbers.h"
#include "platform/xls.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace platform {

namespace {

// Put before the encoded text of the two plain formats, which have no other way to tell a
// spreadsheet program that they are UTF-8.
const QByteArray kBom("\xEF\xBB\xBF");

// Tabs and line breaks separate cells and rows in the text format, which has no quoting, so inside
// a cell they become spaces. The pair \r\n goes first: "a\r\nb" gives one space, not two.
QString flatText(QString s)
{
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(QLatin1Char('\t'), QLatin1Char(' '));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

// Quotes a field only when a reader could otherwise split or trim it. Inner quotes are doubled
// before the outer ones are added: 5",x becomes "5"",x".
QString csvField(const QString& s)
{
    const bool quote = s.contains(QLatin1Char(',')) || s.contains(QLatin1Char('"')) || s.contains(QLatin1Char('\n'))
                       || s.contains(QLatin1Char('\r')) || s.startsWith(QLatin1Char(' ')) || s.endsWith(QLatin1Char(' '));
    if (!quote)
        return s;
    QString q = s;
    q.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// RTF text: ASCII as is (with the three special characters escaped), every
// other UTF-16 unit as a signed \uN? escape.
QByteArray rtfText(const QString& s)
{
    QByteArray out;
    for (int i = 0; i < s.size(); ++i) {
        const ushort u = s.at(i).unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\r') {
            // Takes the \n of a \r\n pair along, so that the pair makes one line break.
            if (i + 1 < s.size() && s.at(i + 1) == QLatin1Char('\n'))
                ++i;
            // The space ends the control word and is not shown; without it a following letter
            // would be read as part of the word.
            out += "\\line ";
        } else if (u == '\n') {
            out += "\\line ";
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u < 0x20) {
            // other control characters are dropped
        } else if (u < 0x80) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(int(qint16(u))) + '?';
        }
    }
    return out;
}

QString fileErrorText(QFileDevice::FileError e)
{
    switch (e) {
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError:
        return QStringLiteral("无法创建文件，请检查文件夹是否存在、是否有写入权限，或文件是否正被其他程序打开。");
    case QFileDevice::WriteError:
    case QFileDevice::ResourceError:
        return QStringLiteral("写入文件时出错，磁盘可能已满。");
    case QFileDevice::RenameError:
        return QStringLiteral("无法替换原有文件，请检查该文件是否正被其他程序打开。");
    default:
        return QStringLiteral("写入文件时出错。");
    }
}

}  // namespace

// Goes by the stored type, not the content: a string "12" is text. The HTML and RTF builders
// right-align the cells this accepts.
bool isNumberCell(const QVariant& cell)
{
    // A null variant may still carry a numeric type, so this comes before the switch.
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
    default:
        return false;
    }
}

QString exportCellText(const QVariant& cell)
{
    // Without this a null number would be exported as 0 instead of an empty cell.
    if (cell.isNull() || !cell.isValid())
        return {};
    switch (cell.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return formatNumber(cell.toDouble());
    default:
        return cell.toString();
    }
}

QByteArray textExport(const ExportTable& table)
{
    QString out;
    QStringList line;
    for (const QString& t : table.titles)
        line << flatText(t);
    out += line.join(QLatin1Char('\t')) + QLatin1String("\r\n");
    for (const QVariantList& row : table.rows) {
        line.clear();
        for (int c = 0; c < table.titles.size(); ++c)
            line << flatText(exportCellText(row.value(c)));
        out += line.join(QLatin1Char('\t')) + QLatin1String("\r\n");
    }
    return kBom + out.toUtf8();
}

// Unlike textExport, keeps line breaks inside a cell, since csvField quotes them.
QByteArray csvExport(const ExportTable& table)
{
    QString out;
    QStringList line;
    for (const QString& t : table.titles)
        line << csvField(t);
    out += line.join(QLatin1Char(',')) + QLatin1String("\r\n");
    for (const QVariantList& row : table.rows) {
        line.clear();
        for (int c = 0; c < table.titles.size(); ++c)
            line << csvField(exportCellText(row.value(c)));
        out += line.join(QLatin1Char(',')) + QLatin1String("\r\n");
    }
    return kBom + out.toUtf8();
}

QByteArray htmlExport(const ExportTable& table)
{
    QString out;
    out += QLatin1String("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>")
           + table.name.toHtmlEscaped() + QLatin1String("</title>\r\n</head>\r\n<body>\r\n")
           + QLatin1String("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\r\n<thead>\r\n<tr>");
    for (const QString& t : table.titles)
        out += QLatin1String("<th>") + t.toHtmlEscaped() + QLatin1String("</th>");
    out += QLatin1String("</tr>\r\n</thead>\r\n<tbody>\r\n");
    for (const QVariantList& row : table.rows) {
        out += QLatin1String("<tr>");
        for (int c = 0; c < table.titles.size(); ++c) {
            const QVariant cell = row.value(c);
            // Escaped before the breaks are put in, or the <br> tags would themselves be escaped.
            QString text = exportCellText(cell).toHtmlEscaped();
            text.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
            text.replace(QLatin1Char('\n'), QLatin1String("<br>"));
            out += isNumberCell(cell) ? QLatin1String("<td align=\"right\">") : QLatin1String("<td>");
            out += text + QLatin1String("</td>");
        }
        out += QLatin1String("</tr>\r\n");
    }
    out += QLatin1String("</tbody>\r\n</table>\r\n</body>\r\n</html>\r\n");
    return out.toUtf8();
}

QByteArray rtfExport(const ExportTable& table)
{
    QByteArray out;
    out += "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1\r\n"
           "{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\r\n"
           "\\viewkind4\\pard\\f0\\fs20\r\n";
    // Column edges in twips (15 twips to a pixel).
    QByteArray cells;
    int edge = 0;
    for (int c = 0; c < table.titles.size(); ++c) {
        // A column without a width gets 80 pixels, and a narrower one than 30 is widened to 30.
        const int px = c < table.widths.size() ? qMax(table.widths.at(c), 30) : 80;
        // \cellx wants the right edge of a cell, not its width, so the widths add up: 100 and 10
        // pixels give 1500 and then 1950.
        edge += px * 15;
        cells += "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx" + QByteArray::number(edge);
    }
    auto writeRow = [&](const QList<QPair<QString, bool>>& texts, bool bold) {
        // RTF has no table object: each row repeats the full cell definition.
        out += "\\trowd\\trgaph60" + cells + "\r\n";
        for (const auto& t : texts) {
            out += "\\pard\\intbl";
            out += t.second ? "\\qr " : "\\ql ";
            if (bold)
                out += "{\\b " + rtfText(t.first) + "}";
            else
                out += rtfText(t.first);
            out += "\\cell\r\n";
        }
        out += "\\row\r\n";
    };
    // Without titles there are no cells to define, so the document holds just an empty paragraph.
    if (!table.titles.isEmpty()) {
        QList<QPair<QString, bool>> titles;
        for (const QString& t : table.titles)
            titles << qMakePair(t, false);
        writeRow(titles, true);
        for (const QVariantList& row : table.rows) {
            QList<QPair<QString, bool>> texts;
            for (int c = 0; c < table.titles.size(); ++c)
                texts << qMakePair(exportCellText(row.value(c)), isNumberCell(row.value(c)));
            writeRow(texts, false);
        }
    }
    // \pard leaves the table, and the brace closes the group opened by the header.
    out += "\\pard\\par\r\n}\r\n";
    return out;
}

// On failure returns false and, when error is given, sets it to a message for the user; on success
// error is left as it was.
bool writeExport(const QString& path, ExportFormat format, const ExportTable& table, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("没有指定文件名。"));
    if (QFileInfo(path).isDir())
        return fail(QStringLiteral("“%1”是一个文件夹，不能作为文件名。").arg(QDir::toNativeSeparators(path)));

    QByteArray bytes;
    switch (format) {
    case ExportFormat::Text: bytes = textExport(table); break;
    case ExportFormat::Csv: bytes = csvExport(table); break;
    case ExportFormat::Html: bytes = htmlExport(table); break;
    case ExportFormat::Rtf: bytes = rtfExport(table); break;
    case ExportFormat::Xls: {
        QString why;
        if (!xlsFile(table, &bytes, &why))
            return fail(why);
        break;
    }
    }

    // Written beside the target and renamed over it only when complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(fileErrorText(file.error()));
    if (file.write(bytes) != bytes.size()) {
        // The reason is read before cancelWriting, which gives up the temporary file and leaves
        // the old target in place.
        const QString why = fileErrorText(file.error());
        file.cancelWriting();
        return fail(why);
    }
    // Buffered bytes may reach the disk only here, so a full disk can first show up at this point,
    // as can a refused rename.
    if (!file.commit())
        return fail(fileErrorText(file.error()));
    return true;
}

}  // namespace platform
