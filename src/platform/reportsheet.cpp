/*
 * Flattens a report or a receipt into one ExportTable, row by row in print order. Both builders
 * track the widest column count and finally pad the titles with empty strings up to it. Cells pass
 * through one shared text-to-number conversion, applied only where the layout marks a figure, so
 * other text reaches the sheet unchanged.
 */
#include "platform/reportsheet.h"

#include "platform/a4report.h"
#include "platform/numbers.h"
#include "platform/receipt.h"

#include <algorithm>

namespace platform {

namespace {

// A figure as printed ("1280.5", "-3") as a number; anything else, a code with
// a leading zero ("0001") included, stays text.
QVariant figureOrText(const QString& text)
{
    const QString t = text.trimmed();
    // Needs a digit after the zero, so "0" and "0.5" can still become numbers while "0001" keeps
    // its zeros.
    const bool leadingZero = t.size() > 1 && t.at(0) == QLatin1Char('0') && t.at(1).isDigit();
    if (!t.isEmpty() && !leadingZero) {
        if (const std::optional<double> n = parseNumber(t))
            return *n;
    }
    // Returns the untrimmed original, so spaces around non-numeric text survive.
    return text;
}

QVariantList textRow(const QStringList& texts)
{
    QVariantList row;
    for (const QString& t : texts)
        row.append(t);
    return row;
}

QVariantList tableRow(const A4Table& table, const QStringList& texts)
{
    QVariantList row;
    for (int c = 0; c < texts.size(); ++c) {
        // Cells beyond the declared columns have no alignment to consult and stay text; the bounds
        // check must come first.
        const bool figures = c < table.columns.size() && (table.columns[c].alignment & Qt::AlignRight);
        row.append(figures ? figureOrText(texts[c]) : QVariant(texts[c]));
    }
    return row;
}

}  // namespace

ExportTable a4ReportSheet(const A4Report& report)
{
    ExportTable sheet;
    sheet.name = report.title;
    int columns = 1;
    for (const A4Table& t : report.tables)
        columns = std::max(columns, int(t.columns.size()));
    bool first = true;
    for (const A4Table& t : report.tables) {
        QStringList head;
        for (const A4Column& c : t.columns)
            head.append(c.title);
        if (first) {
            sheet.titles = head;
        } else {
            sheet.rows.append(QVariantList());
            // Trimming drops the joining space when either part is empty; with both empty, no
            // caption row is added.
            const QString caption = (t.caption + QLatin1Char(' ') + t.captionNote).trimmed();
            if (!caption.isEmpty())
                sheet.rows.append(QVariantList{caption});
            sheet.rows.append(textRow(head));
        }
        for (const QStringList& r : t.rows)
            sheet.rows.append(tableRow(t, r));
        // The footer takes the same path as the rows, so its right-aligned sums become numbers
        // too.
        if (!t.footer.isEmpty())
            sheet.rows.append(tableRow(t, t.footer));
        first = false;
    }
    // With tables of 3 and 5 columns, the first head's 3 titles gain 2 empty ones.
    while (sheet.titles.size() < columns)
        sheet.titles.append(QString());
    return sheet;
}

ExportTable receiptSheet(const ReceiptDocument& document)
{
    ExportTable sheet;
    sheet.name = document.title();
    int columns = 1;
    for (const ReceiptBlock& b : document.blocks()) {
        switch (b.kind) {
        case ReceiptBlock::Kind::Text:
            // Splitting keeps empty parts, so a blank line within the text remains a row.
            for (const QString& line : b.text.split(QLatin1Char('\n')))
                sheet.rows.append(QVariantList{line});
            break;
        case ReceiptBlock::Kind::Pair:
            sheet.rows.append(QVariantList{b.text, figureOrText(b.value)});
            columns = std::max(columns, 2);
            break;
        case ReceiptBlock::Kind::Columns: {
            QVariantList row;
            for (const ReceiptCell& cell : b.cells)
                row.append(cell.align == ReceiptAlign::Right ? figureOrText(cell.text) : QVariant(cell.text));
            columns = std::max(columns, int(row.size()));
            sheet.rows.append(row);
            break;
        }
        case ReceiptBlock::Kind::Barcode:
            sheet.rows.append(QVariantList{b.text});
            break;
        case ReceiptBlock::Kind::Rule:
        case ReceiptBlock::Kind::Space:
            break;
        }
    }
    // Set after the loop because the width is known only then: a widest row of 4 cells gives the
    // title plus 3 empty strings.
    sheet.titles = QStringList{document.title()};
    while (sheet.titles.size() < columns)
        sheet.titles.append(QString());
    return sheet;
}

}  // namespace platform
