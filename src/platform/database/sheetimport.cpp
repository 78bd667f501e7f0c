/*
 * Turns one worksheet of an .xls workbook into rows of text, with helpers for comparing and
 * listing texts. ImportSheet checks and opens the file, finds the sheet, looks up the wanted
 * titles in row 1 and then reads the rows below; the first step that fails sets error and ends the
 * call. Titles and data both pass through cellText, so a number used as a title is compared in its
 * text form. The caller's table is replaced only after the last row is read.
 */
#include "platform/database/sheetimport.h"

#include "platform/database/database.h"
#include "platform/helpers/numbers.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <freexl.h>

#include <cmath>

namespace platform {

namespace {

/// Closes the FreeXL handle on every way out (FreeXL wants a close even
/// after a failed open).
class Workbook {
public:
    ~Workbook() { freexl_close(handle_); }
    bool open(const QString& path) { return freexl_open(QFile::encodeName(path).constData(), &handle_) == FREEXL_OK; }
    const void* handle() const { return handle_; }

private:
    const void* handle_ = nullptr;
};

// FreeXL hands dates and times over as ready text, so they share the text branch. Empty cells,
// unlisted types and cells FreeXL can't read all give an empty text and don't stop the import.
QString cellText(const void* handle, unsigned int row, unsigned short column)
{
    FreeXL_CellValue v;
    if (freexl_get_cell_value(handle, row, column, &v) != FREEXL_OK)
        return {};
    switch (v.type) {
    case FREEXL_CELL_INT:
        return QString::number(v.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return sheetNumberText(v.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return QString::fromUtf8(v.value.text_value).trimmed();
    default:
        return {};
    }
}

}  // namespace

QString SheetTable::cell(const SheetRow& row, const QString& column) const
{
    // A position in columns is also the position in row.cells, as ImportSheet fills both in the
    // order asked for.
    const int i = int(columns.indexOf(column));
    return i < 0 ? QString() : row.cells.value(i);
}

QString sheetNumberText(double value)
{
    // The 'f' format keeps exponents out of long numbers. The zero case also catches -0.0, which
    // would otherwise print as "-0". Fractions, infinities, NaN and sizes from 1e18 up go to
    // formatNumber.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e18)
        return value == 0 ? QStringLiteral("0") : QString::number(value, 'f', 0);
    return formatNumber(value);
}

QString nocaseKey(const QString& text)
{
    QString key = text;
    // A full toLower would also fold letters such as "É", which NOCASE keeps apart, and give one
    // key to two texts the database holds as different.
    for (QChar& c : key) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return key;
}

QSet<QString> nocaseKeysOf(Database& db, const QString& sql)
{
    QSet<QString> keys;
    auto statement = db.prepare(sql);
    while (statement->next())
        keys.insert(nocaseKey(statement->row().value(0).toString()));
    return keys;
}

QStringList repeatedTexts(const QStringList& texts)
{
    // The first pass counts by key and notes first spellings, the second keeps those counted more
    // than once. "a1", "B", "A1" give counts of 2 and 1, so the result is "a1" alone.
    QHash<QString, int> seen;
    QStringList firsts;
    for (const QString& text : texts) {
        if (text.isEmpty())
            continue;
        if (++seen[nocaseKey(text)] == 1)
            firsts << text;
    }
    QStringList repeated;
    for (const QString& text : firsts) {
        if (seen.value(nocaseKey(text)) > 1)
            repeated << text;
    }
    return repeated;
}

QString listForMessage(const QStringList& items)
{
    constexpr int kMostListed = 100;
    QString text;
    for (int i = 0; i < items.size() && i < kMostListed; ++i)
        text += items.at(i) + QStringLiteral("。");
    if (items.size() > kMostListed)
        text += QStringLiteral("……（共%1个）").arg(items.size());
    return text;
}

bool ImportSheet(const QString& path, const QString& sheetName, const QStringList& columns, SheetTable* table,
                 QString* error, const ProgressFn& progress)
{
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    const QFileInfo file(path);
    if (!file.exists())
        return fail(QStringLiteral("找不到文件“%1”，请重新选择EXCEL文件！").arg(path));

    Workbook book;
    unsigned int sheets = 0;
    unsigned int protection = 0;
    if (!file.isFile() || !book.open(path) || freexl_get_info(book.handle(), FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK)
        return fail(QStringLiteral("无法读取文件“%1”：它不是EXCEL 97-2003格式（*.xls）的表格文件，或者文件已经损坏。"
                                   "请用EXCEL把它另存为“Excel 97-2003 工作簿(*.xls)”后重新导入。")
                        .arg(path));
    if (freexl_get_info(book.handle(), FREEXL_BIFF_PASSWORD, &protection) == FREEXL_OK && protection == FREEXL_BIFF_OBFUSCATED)
        return fail(QStringLiteral("文件“%1”设置了密码保护，无法读取。请取消密码保护后重新导入。").arg(path));

    // The sheet: its exact name first, else the first one equal but for letter case.
    const QString wanted = sheetName.trimmed().isEmpty() ? kDefaultSheetName : sheetName.trimmed();
    int found = -1;
    QStringList names;
    for (unsigned int i = 0; i < sheets && i <= 0xFFFF; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(book.handle(), static_cast<unsigned short>(i), &name) != FREEXL_OK || !name)
            continue;
        const QString n = QString::fromUtf8(name);
        names << n;
        // The loop goes on after a near match so that an exact name can still replace it: with
        // sheets "Sheet1" and "sheet1" and "sheet1" wanted, found goes from 0 to 1.
        if (n == wanted)
            found = int(i);
        else if (found < 0 && n.compare(wanted, Qt::CaseInsensitive) == 0)
            found = int(i);
    }
    if (found < 0)
        return fail(QStringLiteral("EXCEL文件中没有名为“%1”的工作表，请核对工作表名称！\n这个文件中的工作表有：%2")
                        .arg(wanted, names.join(QStringLiteral("、"))));

    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_select_active_worksheet(book.handle(), static_cast<unsigned short>(found)) != FREEXL_OK
        || freexl_worksheet_dimensions(book.handle(), &rows, &cols) != FREEXL_OK)
        return fail(QStringLiteral("无法读取工作表“%1”，文件可能已经损坏。").arg(names.value(found)));

    // Row 1: where each wanted title stands.
    QHash<QString, unsigned short> titleAt;
    // Of two columns with the same title the leftmost counts. A sheet without rows yields no
    // titles, so every wanted column is reported missing.
    for (unsigned short c = 0; rows > 0 && c < cols; ++c) {
        const QString title = cellText(book.handle(), 0, c);
        if (!title.isEmpty() && !titleAt.contains(title))
            titleAt.insert(title, c);
    }
    QStringList missing;
    QVector<unsigned short> at;
    for (const QString& column : columns) {
        if (titleAt.contains(column))
            at << titleAt.value(column);
        else
            missing << column;
    }
    if (!missing.isEmpty())
        return fail(QStringLiteral("工作表“%1”的第一行缺少这些列标题：%2。\n请按照表格格式文件填写第一行的列标题后重新导入。")
                        .arg(names.value(found), missing.join(QStringLiteral("、"))));

    SheetTable read;
    read.sheetName = names.value(found);
    read.columns = columns;
    // rows is unsigned, so rows - 1 on an empty sheet would wrap round to a huge number.
    read.rows.reserve(rows > 1 ? int(rows - 1) : 0);
    for (unsigned int r = 1; r < rows; ++r) {
        SheetRow row;
        // r counts from 0, so r = 1 is sheet row 2. The number is stored because rows left out
        // make list positions and sheet rows drift apart.
        row.number = int(r) + 1;
        bool any = false;
        for (unsigned short c : at) {
            row.cells << cellText(book.handle(), r, c);
            any = any || !row.cells.constLast().isEmpty();
        }
        if (any)
            read.rows << row;
        // The last call can stop short of the total: a sheet of 1200 rows reports 500 and 1000
        // only.
        if (progress && r % 500 == 0)
            progress(int(r), int(rows));
    }
    if (table)
        *table = std::move(read);
    return true;
}

}  // namespace platform
