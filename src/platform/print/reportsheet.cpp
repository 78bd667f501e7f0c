#include "platform/print/reportsheet.h"

#include "platform/helpers/numbers.h"
#include "platform/print/a4report.h"
#include "platform/print/receipt.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <vector>

namespace platform {

namespace {

const QString kSerial = QStringLiteral("序号");

// A figure as printed ("1280.5", "-3"); nothing for anything else, a code
// with a leading zero ("0001") or one too long for an amount (a phone
// number) included.
std::optional<double> figure(const QString& text)
{
    const QString t = text.trimmed();
    const QString digits = t.startsWith(QLatin1Char('-')) ? t.mid(1) : t;
    const bool leadingZero = digits.size() > 1 && digits.at(0) == QLatin1Char('0') && digits.at(1).isDigit();
    if (digits.isEmpty() || !digits.at(0).isDigit() || leadingZero)
        return std::nullopt;
    return parseAmount(t);
}

QVariant figureOrText(const QString& text)
{
    if (const std::optional<double> n = figure(text))
        return *n;
    return text;
}

// A label of a code written with digits (卡号, 单号, 电话, 日期 ...): its value stays text.
bool labelsACode(QString label)
{
    static const QStringList codes{QStringLiteral("号"),   QStringLiteral("号码"), QStringLiteral("电话"),
                                   QStringLiteral("手机"), QStringLiteral("日期"), QStringLiteral("时间"),
                                   QStringLiteral("条码"), QStringLiteral("密码")};
    label = label.trimmed();
    while (label.endsWith(QLatin1Char(':')) || label.endsWith(QChar(0xFF1A)))
        label.chop(1);
    label = label.trimmed();
    if (label.endsWith(kSerial))
        return false;
    return std::any_of(codes.begin(), codes.end(), [&label](const QString& c) { return label.endsWith(c); });
}

// "387.5 元" as the figure and its unit; nothing when it is no figure.
std::optional<QVariantList> figureWithUnit(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*([-0-9.]+)\\s*([^-0-9.\\s:：]{1,4})?\\s*$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const std::optional<double> n = figure(m.captured(1));
    if (!n)
        return std::nullopt;
    QVariantList cells{*n};
    if (m.hasCaptured(2))
        cells.append(m.captured(2));
    return cells;
}

// "总收入：387.5 元" as the words, the figure and its unit; nothing when it
// is no label with a figure.
std::optional<QVariantList> labelledFigure(const QString& text)
{
    static const QRegularExpression colon(QStringLiteral("[:：]"));
    const qsizetype at = text.indexOf(colon);
    const QString label = text.left(at + 1).trimmed();
    if (at < 1 || label.size() < 2 || labelsACode(label))
        return std::nullopt;
    std::optional<QVariantList> value = figureWithUnit(text.mid(at + 1));
    if (value)
        value->prepend(label);
    return value;
}

// A line as the page shows it: one cell, or where it holds labelled figures
// ("现金收入：120 元    未付款：0 元") each part in cells of its own.
QVariantList lineCells(const QString& line)
{
    static const QRegularExpression gap(QStringLiteral("\\s{2,}"));
    QVariantList cells;
    bool figures = false;
    for (const QString& part : line.trimmed().split(gap, Qt::SkipEmptyParts)) {
        if (const std::optional<QVariantList> f = labelledFigure(part)) {
            cells += *f;
            figures = true;
        } else {
            cells.append(part);
        }
    }
    return figures ? cells : QVariantList{line};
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
        const bool figures = c < table.columns.size()
                             && ((table.columns[c].alignment & Qt::AlignRight) || table.columns[c].title == kSerial);
        row.append(figures ? figureOrText(texts[c]) : QVariant(texts[c]));
    }
    return row;
}

void appendLines(ExportTable& sheet, const QStringList& lines)
{
    for (const QString& line : lines)
        sheet.rows.append(lineCells(line));
}

// The title row as wide as the widest row.
void setTitle(ExportTable& sheet, const QString& title)
{
    qsizetype columns = 1;
    for (const QVariantList& row : sheet.rows)
        columns = std::max(columns, row.size());
    sheet.titles = QStringList{title};
    while (sheet.titles.size() < columns)
        sheet.titles.append(QString());
}

bool isHeading(const ReceiptBlock& b)
{
    return b.kind == ReceiptBlock::Kind::Text && b.bold && b.align == ReceiptAlign::Center;
}

// The receipt's headings at the top that only say its title: the one that is
// the title, or those that spell it together (the shop's name over "商品销售单").
std::vector<bool> titleHeadings(const ReceiptDocument& document)
{
    const QList<ReceiptBlock>& blocks = document.blocks();
    std::vector<bool> title(blocks.size(), false);
    const QString wanted = document.title().trimmed();
    QString spelled;
    for (qsizetype i = 0; i < blocks.size() && isHeading(blocks[i]) && !wanted.isEmpty(); ++i) {
        const QString text = blocks[i].text.trimmed();
        if (text == wanted) {
            title[i] = true;
            break;
        }
        spelled += text;
        if (spelled == wanted) {
            std::fill(title.begin(), title.begin() + i + 1, true);
            break;
        }
    }
    return title;
}

}  // namespace

ExportTable a4ReportSheet(const A4Report& report)
{
    ExportTable sheet;
    sheet.name = report.title;
    appendLines(sheet, report.headerLines);
    appendLines(sheet, report.pageHeader);
    for (const A4Table& t : report.tables) {
        sheet.rows.append(QVariantList());
        const QString caption = (t.caption + QLatin1Char(' ') + t.captionNote).trimmed();
        if (!caption.isEmpty())
            sheet.rows.append(QVariantList{caption});
        QStringList head;
        for (const A4Column& c : t.columns)
            head.append(c.title);
        sheet.rows.append(textRow(head));
        for (const QStringList& r : t.rows)
            sheet.rows.append(tableRow(t, r));
        if (!t.footer.isEmpty())
            sheet.rows.append(tableRow(t, t.footer));
    }
    if (!report.closingLines.isEmpty()) {
        sheet.rows.append(QVariantList());
        appendLines(sheet, report.closingLines);
    }
    setTitle(sheet, report.title);
    return sheet;
}

ExportTable receiptSheet(const ReceiptDocument& document)
{
    ExportTable sheet;
    sheet.name = document.title();
    const std::vector<bool> title = titleHeadings(document);
    const ReceiptBlock* head = nullptr;  // the last bold table line: the head of the lines under it
    for (qsizetype i = 0; i < document.blocks().size(); ++i) {
        const ReceiptBlock& b = document.blocks()[i];
        switch (b.kind) {
        case ReceiptBlock::Kind::Text:
            if (!title[i])
                appendLines(sheet, b.text.split(QLatin1Char('\n')));
            break;
        case ReceiptBlock::Kind::Pair: {
            QVariantList row{b.text};
            const std::optional<QVariantList> value = labelsACode(b.text) ? std::nullopt : figureWithUnit(b.value);
            row += value ? *value : QVariantList{b.value};
            sheet.rows.append(row);
            break;
        }
        case ReceiptBlock::Kind::Columns: {
            if (b.bold)
                head = &b;
            QVariantList row;
            for (qsizetype c = 0; c < b.cells.size(); ++c) {
                const ReceiptCell& cell = b.cells[c];
                // The numbers of the lines stand under 序号, or under no head at all.
                const bool serial = !b.bold && head && head->cells.size() == b.cells.size()
                                    && (head->cells[c].text == kSerial || head->cells[c].text.isEmpty());
                if (cell.align == ReceiptAlign::Right || serial)
                    row.append(figureOrText(cell.text));
                else
                    row += lineCells(cell.text);
            }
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
    setTitle(sheet, document.title());
    return sheet;
}

}  // namespace platform
