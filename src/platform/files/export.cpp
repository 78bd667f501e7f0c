/*
 * Turns a table into tab-separated text, CSV, HTML, RTF or a workbook, either as bytes in memory
 * or straight into a file. In the text formats the titles fix the number of columns, and each row
 * is cut or padded to fit. The in-memory functions join head, rows and tail, while both file
 * functions end in writeExportRows, which pulls rows from a callback, gathers them in a buffer and
 * passes it to a DurableWriter in the order open, write, commit. A workbook takes another path
 * there: its rows are all collected before the target is opened.
 */
#include "platform/files/export.h"

#include "platform/files/durablefile.h"
#include "platform/files/xls.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace platform {

namespace {

// Starts the Text and Csv heads, so that a spreadsheet takes the bytes for UTF-8; the HTML head
// names its charset in a meta tag instead.
const QByteArray kBom("\xEF\xBB\xBF");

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
            // CR LF is one break: the LF is skipped here, or it would add a second \line.
            if (i + 1 < s.size() && s.at(i + 1) == QLatin1Char('\n'))
                ++i;
            // The space ends the control word; without it a letter that follows would be read as
            // part of the word.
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

}  // namespace

namespace {

// Each text format is a head, one piece per row and a tail, so a whole table
// and a stream of rows are written by the same code.

// A CSV field needs quotes when it holds a separator, a quote or a line
// break, or starts or ends with a space (a spreadsheet would trim it).
bool csvNeedsQuotes(const QByteArray& u)
{
    // front() and back() below need at least one byte, so the empty field must leave first.
    if (u.isEmpty())
        return false;
    if (u.front() == ' ' || u.back() == ' ')
        return true;
    // Testing single bytes of UTF-8 works because the bytes of a multi-byte character are all 0x80
    // or above and cannot match these ASCII marks.
    for (char ch : u) {
        if (ch == ',' || ch == '"' || ch == '\n' || ch == '\r')
            return true;
    }
    return false;
}

void appendCsvField(QByteArray& out, const QByteArray& u)
{
    if (!csvNeedsQuotes(u)) {
        out += u;
        return;
    }
    out += '"';
    // A quote inside the field is doubled: a"b becomes "a""b".
    for (char ch : u) {
        if (ch == '"')
            out += '"';
        out += ch;
    }
    out += '"';
}

// A tab-separated field keeps to one line: a line break or tab becomes a space.
void appendFlatField(QByteArray& out, const QByteArray& u)
{
    for (qsizetype i = 0; i < u.size(); ++i) {
        const char ch = u.at(i);
        // CR LF gives one space, not two, so the LF is stepped over.
        if (ch == '\r' && i + 1 < u.size() && u.at(i + 1) == '\n') {
            out += ' ';
            ++i;
        } else if (ch == '\r' || ch == '\n' || ch == '\t') {
            out += ' ';
        } else {
            out += ch;
        }
    }
}

// One line of a text format, written straight as UTF-8.
void appendTextRow(QByteArray& out, const QVariantList& cells, qsizetype columns, char separator, bool csv)
{
    // value(c) yields an invalid variant past the end of cells, which reads as empty text. With
    // three columns the CSV row (1, 2) becomes "1,2,", and cells beyond the columns are left out.
    for (qsizetype c = 0; c < columns; ++c) {
        if (c > 0)
            out += separator;
        const QByteArray u = exportCellText(cells.value(c)).toUtf8();
        if (csv)
            appendCsvField(out, u);
        else
            appendFlatField(out, u);
    }
    out += "\r\n";
}

// Wraps the titles as variants so that they pass through the same quoting or flattening as the
// data rows.
QByteArray textRow(const QStringList& cells, char separator, bool csv)
{
    QByteArray line;
    QVariantList row;
    row.reserve(cells.size());
    for (const QString& cell : cells)
        row << cell;
    appendTextRow(line, row, row.size(), separator, csv);
    return line;
}

QByteArray rtfCells(const ExportTable& table)
{
    // Column edges in twips (15 twips to a pixel).
    QByteArray cells;
    int edge = 0;
    for (int c = 0; c < table.titles.size(); ++c) {
        // \cellx wants the right edge measured from the left of the table, hence the running sum.
        // Widths {100, 10} under three titles give 1500, then 1950 (10 is raised to 30 pixels),
        // then 3150 (80 pixels where no width is given).
        const int px = c < table.widths.size() ? qMax(table.widths.at(c), 30) : 80;
        edge += px * 15;
        cells += "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx" + QByteArray::number(edge);
    }
    return cells;
}

// The bool of each pair asks for right alignment. cells must define as many edges as texts has
// entries; the callers take both counts from the titles.
QByteArray rtfRow(const QByteArray& cells, const QList<QPair<QString, bool>>& texts, bool bold)
{
    QByteArray out = "\\trowd\\trgaph60" + cells + "\r\n";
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
    return out;
}

QByteArray exportHead(ExportFormat format, const ExportTable& table)
{
    switch (format) {
    case ExportFormat::Text: return kBom + textRow(table.titles, '\t', false);
    case ExportFormat::Csv: return kBom + textRow(table.titles, ',', true);
    case ExportFormat::Html: {
        QString out = QLatin1String("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>")
                      + table.name.toHtmlEscaped() + QLatin1String("</title>\r\n</head>\r\n<body>\r\n")
                      + QLatin1String("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\r\n<thead>\r\n<tr>");
        for (const QString& t : table.titles)
            out += QLatin1String("<th>") + t.toHtmlEscaped() + QLatin1String("</th>");
        out += QLatin1String("</tr>\r\n</thead>\r\n<tbody>\r\n");
        return out.toUtf8();
    }
    case ExportFormat::Rtf: {
        QByteArray out = "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1\r\n"
                         "{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\r\n"
                         "\\viewkind4\\pard\\f0\\fs20\r\n";
        // A table row needs at least one cell, so without titles no row is begun; exportRow
        // returns nothing in the same case.
        if (!table.titles.isEmpty()) {
            QList<QPair<QString, bool>> titles;
            for (const QString& t : table.titles)
                titles << qMakePair(t, false);
            out += rtfRow(rtfCells(table), titles, true);
        }
        return out;
    }
    case ExportFormat::Xls: return {};
    }
    return {};
}

// rtfEdges is the result of rtfCells for the same table, worked out once by the caller because it
// is equal for every row. Only the Rtf case reads it.
QByteArray exportRow(ExportFormat format, const ExportTable& table, const QByteArray& rtfEdges, const QVariantList& row)
{
    switch (format) {
    case ExportFormat::Text:
    case ExportFormat::Csv: {
        QByteArray line;
        appendTextRow(line, row, table.titles.size(), format == ExportFormat::Csv ? ',' : '\t', format == ExportFormat::Csv);
        return line;
    }
    case ExportFormat::Html: {
        QString out = QLatin1String("<tr>");
        for (int c = 0; c < table.titles.size(); ++c) {
            const QVariant cell = row.value(c);
            // Escaping comes before the breaks are put in, or the <br> tags would be escaped too.
            // CR LF is replaced before the lone LF, which would otherwise leave the CR behind.
            QString text = exportCellText(cell).toHtmlEscaped();
            text.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
            text.replace(QLatin1Char('\n'), QLatin1String("<br>"));
            out += isNumberCell(cell) ? QLatin1String("<td align=\"right\">") : QLatin1String("<td>");
            out += text + QLatin1String("</td>");
        }
        out += QLatin1String("</tr>\r\n");
        return out.toUtf8();
    }
    case ExportFormat::Rtf: {
        if (table.titles.isEmpty())
            return {};
        QList<QPair<QString, bool>> texts;
        for (int c = 0; c < table.titles.size(); ++c)
            texts << qMakePair(exportCellText(row.value(c)), isNumberCell(row.value(c)));
        return rtfRow(rtfEdges, texts, false);
    }
    case ExportFormat::Xls: return {};
    }
    return {};
}

// Closes what exportHead opened: the HTML elements, or the outer RTF brace. Text and Csv have
// nothing to close.
QByteArray exportTail(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Html: return QByteArrayLiteral("</tbody>\r\n</table>\r\n</body>\r\n</html>\r\n");
    case ExportFormat::Rtf: return QByteArrayLiteral("\\pard\\par\r\n}\r\n");
    default: return {};
    }
}

// The result is false on every path, so a caller can store the reason and return in one statement;
// error may be null.
bool failWith(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

// Why a target cannot be written; empty when it can be tried.
QString pathProblem(const QString& path)
{
    if (path.isEmpty())
        return QStringLiteral("没有指定文件名。");
    if (QFileInfo(path).isDir())
        return QStringLiteral("“%1”是一个文件夹，不能作为文件名。").arg(QDir::toNativeSeparators(path));
    return {};
}

// Holds the whole output in memory. The pieces for Xls are empty, so this serves the text formats
// only.
QByteArray wholeExport(ExportFormat format, const ExportTable& table)
{
    const QByteArray edges = format == ExportFormat::Rtf ? rtfCells(table) : QByteArray();
    QByteArray out = exportHead(format, table);
    for (const QVariantList& row : table.rows)
        out += exportRow(format, table, edges, row);
    return out + exportTail(format);
}

}  // namespace

QByteArray textExport(const ExportTable& table) { return wholeExport(ExportFormat::Text, table); }

QByteArray csvExport(const ExportTable& table) { return wholeExport(ExportFormat::Csv, table); }

QByteArray htmlExport(const ExportTable& table) { return wholeExport(ExportFormat::Html, table); }

QByteArray rtfExport(const ExportTable& table) { return wholeExport(ExportFormat::Rtf, table); }

// Feeds the rows already in table through the streaming writer. knownRows keeps its default of -1,
// so the row limit of a workbook is tested after the rows are collected.
bool writeExport(const QString& path, ExportFormat format, const ExportTable& table, QString* error)
{
    return writeExportRows(
        path, format, table,
        [&](const std::function<void(const QVariantList&)>& take) {
            for (const QVariantList& row : table.rows)
                take(row);
        },
        error);
}

bool writeExportRows(const QString& path, ExportFormat format, const ExportTable& head, const ExportRowSource& rows, QString* error,
                     qint64 knownRows)
{
    auto fail = [&](const QString& why) { return failWith(error, why); };
    if (const QString why = pathProblem(path); !why.isEmpty())
        return fail(why);
    std::unique_ptr<XlsBuilder> workbook;
    if (format == ExportFormat::Xls) {
        // A sheet too small for the rows counted is refused before reading them.
        if (knownRows >= 0 && knownRows + 1 > kXlsMaxRows)
            return fail(xlsTooManyRowsText(knownRows));
        // The workbook's index needs every row first: the cells are
        // collected as records, the rows themselves are not kept.
        workbook = std::make_unique<XlsBuilder>(head);
        // rows is called once in either branch, so a source that can be read only once will do.
        // Here it runs before DurableWriter::open, and an exception from it leaves no temporary
        // file to clear.
        rows([&](const QVariantList& row) { workbook->addRow(row); });
        // The offered rows are counted again because knownRows may be negative or too low; the
        // added 1 is the title row.
        if (workbook->rowsOffered() + 1 > kXlsMaxRows)
            return fail(xlsTooManyRowsText(workbook->rowsOffered()));
    }

    // Written beside the target and renamed over it only when complete.
    DurableWriter file(path);
    QString why;
    if (!file.open(&why))
        return fail(why);
    if (workbook) {
        if (!workbook->writeFile([&](const char* data, qint64 size) { return file.write(data, size, &why); }, &why))
            return fail(why);
    } else {
        QByteArray buffer = exportHead(format, head);
        bool written = true;
        // After a failed write the && skips later ones, so why keeps the first reason. The rows
        // are still read to their end, and the buffer is emptied each time so that it does not
        // grow meanwhile.
        auto flush = [&] {
            written = written && file.write(buffer.constData(), buffer.size(), &why);
            buffer.resize(0);  // keeps its room for the next rows
        };
        const QByteArray edges = format == ExportFormat::Rtf ? rtfCells(head) : QByteArray();
        const bool text = format == ExportFormat::Csv || format == ExportFormat::Text;
        rows([&](const QVariantList& row) {
            if (text)
                appendTextRow(buffer, row, head.titles.size(), format == ExportFormat::Csv ? ',' : '\t', format == ExportFormat::Csv);
            else
                buffer += exportRow(format, head, edges, row);
            // Tested after a whole row is added, so the buffer may pass 256 KiB by up to that row.
            if (buffer.size() >= 256 * 1024)
                flush();
        });
        // The tail joins the rows still waiting in the buffer. This last flush must come before
        // written is judged, as a small table is written here for the first time.
        buffer += exportTail(format);
        flush();
        if (!written)
            return fail(why);
    }
    // Until this succeeds path is untouched; an earlier return or an exception from rows destroys
    // file, which drops the temporary one.
    if (!file.commit(&why))
        return fail(why);
    return true;
}

}  // namespace platform
