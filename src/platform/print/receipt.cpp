/*
 * Builds a receipt as a list of blocks and turns that list into plain lines or drawn bands. The
 * ReceiptDocument methods only append; nothing is measured until ReceiptRenderer walks the blocks.
 * Measuring and painting share one routine, run(), which lays each block out in device pixels and
 * draws it only when it has a painter, so both use the same band heights. The height matches the
 * paint only if both use the same device resolution.
 */
#include "platform/print/receipt.h"

#include "platform/pdf/reportpdf.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace platform {

// ReceiptRenderer does not draw the title; a title that should show on paper needs a heading()
// too. receiptSheet() names its sheet by it and leaves out top headings that spell it.
ReceiptDocument::ReceiptDocument(QString title) : title_(std::move(title)) {}

ReceiptDocument& ReceiptDocument::text(const QString& text, ReceiptAlign align, bool bold, qreal scale)
{
    ReceiptBlock b;
    b.kind = ReceiptBlock::Kind::Text;
    b.text = text;
    b.align = align;
    b.bold = bold;
    b.scale = scale;
    blocks_ << b;
    return *this;
}

ReceiptDocument& ReceiptDocument::heading(const QString& text, qreal scale)
{
    // The parameter hides the method of the same name, hence this->. No block kind marks a
    // heading: receiptSheet() knows one by its being bold, centred Text, so changing either here
    // changes the exported sheet.
    return this->text(text, ReceiptAlign::Center, true, scale);
}

ReceiptDocument& ReceiptDocument::pair(const QString& label, const QString& value, bool bold)
{
    ReceiptBlock b;
    b.kind = ReceiptBlock::Kind::Pair;
    b.text = label;
    b.value = value;
    b.bold = bold;
    blocks_ << b;
    return *this;
}

// Bold means more than weight here: receiptSheet() takes the last bold table line as the head of
// the lines under it.
ReceiptDocument& ReceiptDocument::columns(const QList<ReceiptCell>& cells, bool bold)
{
    ReceiptBlock b;
    b.kind = ReceiptBlock::Kind::Columns;
    b.cells = cells;
    b.bold = bold;
    blocks_ << b;
    return *this;
}

ReceiptDocument& ReceiptDocument::rule(bool thin)
{
    ReceiptBlock b;
    b.kind = ReceiptBlock::Kind::Rule;
    b.thin = thin;
    blocks_ << b;
    return *this;
}

// A negative height is stored as given and counts as 0 when laid out. The style's line gap is
// still added, so space(0) takes 0.4 mm with the default style.
ReceiptDocument& ReceiptDocument::space(qreal mm)
{
    ReceiptBlock b;
    b.kind = ReceiptBlock::Kind::Space;
    b.heightMm = mm;
    blocks_ << b;
    return *this;
}

// The modules are stored unchecked. If they are empty, the renderer leaves a blank band of
// heightMm.
ReceiptDocument& ReceiptDocument::barcode(const QString& text, const QByteArray& modules, qreal heightMm)
{
    ReceiptBlock b;
    b.kind = ReceiptBlock::Kind::Barcode;
    b.text = text;
    b.modules = modules;
    b.heightMm = heightMm;
    b.align = ReceiptAlign::Center;
    blocks_ << b;
    return *this;
}

// Each block gives exactly one entry, so entry i belongs to block i. A Text block with line breaks
// therefore stays one string with the breaks inside.
QStringList ReceiptDocument::plainLines() const
{
    QStringList out;
    for (const ReceiptBlock& b : blocks_) {
        switch (b.kind) {
        case ReceiptBlock::Kind::Text: out << b.text; break;
        case ReceiptBlock::Kind::Pair: out << b.text + QLatin1Char(' ') + b.value; break;
        case ReceiptBlock::Kind::Columns: {
            QStringList cells;
            for (const ReceiptCell& c : b.cells)
                cells << c.text;
            out << cells.join(QLatin1Char(' '));
            break;
        }
        case ReceiptBlock::Kind::Rule: out << QStringLiteral("---"); break;
        case ReceiptBlock::Kind::Space: out << QString(); break;
        case ReceiptBlock::Kind::Barcode: out << QLatin1Char('*') + b.text + QLatin1Char('*'); break;
        }
    }
    return out;
}

namespace {

constexpr qreal kMmPerInch = 25.4;
constexpr qreal kCellGapMm = 1.0;
constexpr qreal kPairGapMm = 1.5;
// Height of the band that holds a rule, not the thickness of its line; the line runs through the
// middle.
constexpr qreal kRuleBandMm = 1.6;
constexpr int kQuietModules = 10;       // blank modules each side of a barcode
constexpr qreal kWidestModuleMm = 0.5;  // wider bars only waste paper

Qt::Alignment toQt(ReceiptAlign a)
{
    switch (a) {
    case ReceiptAlign::Center: return Qt::AlignHCenter;
    case ReceiptAlign::Right: return Qt::AlignRight;
    case ReceiptAlign::Left: break;
    }
    return Qt::AlignLeft;
}

// Text as QTextLayout wants it: hard line breaks as line separators.
QString layoutText(QString text)
{
    // Dropping the carriage returns first makes "A\r\nB" break once, as "A\nB" does. QTextLayout
    // does not break at a plain newline, hence the separator.
    text.remove(QLatin1Char('\r'));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

// One wrapped paragraph, laid out at a width in device pixels.
struct Paragraph {
    std::unique_ptr<QTextLayout> layout;
    // Sum of the line heights in device pixels; while the lines are being laid out it is also the
    // y of the next one.
    qreal height = 0;

    Paragraph(const QString& text, const QFont& font, QPaintDevice* device, qreal widthPx, ReceiptAlign align)
        : layout(std::make_unique<QTextLayout>(layoutText(text), font, device))
    {
        QTextOption option(toQt(align));
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        for (;;) {
            QTextLine line = layout->createLine();
            if (!line.isValid())
                break;
            // The width must be set before height() is read, since it decides what text the line
            // holds. The minimum of 1 px covers cells whose share of the line comes to nothing.
            line.setLineWidth(std::max<qreal>(widthPx, 1));
            line.setPosition(QPointF(0, height));
            height += line.height();
        }
        layout->endLayout();
        // Text that gives no line height still takes one line of the font, so its band does not
        // collapse.
        if (height <= 0)
            height = QFontMetricsF(font, device).height();
    }

    void draw(QPainter* painter, qreal x, qreal y) const
    {
        if (painter)
            layout->draw(painter, QPointF(x, y));
    }
};

}  // namespace

// The document is kept by reference, not copied: it must outlive the renderer, and blocks added
// later show up in the next call.
ReceiptRenderer::ReceiptRenderer(const ReceiptDocument& document, qreal contentWidthMm, ReceiptStyle style)
    : document_(document), contentWidthMm_(contentWidthMm), style_(std::move(style))
{
}

// Without a painter run() never breaks pages, so this is the height of one unbroken strip,
// including the line gap after the last band.
qreal ReceiptRenderer::heightMm(QPaintDevice* device) const
{
    bool ok = true;
    return run(device, nullptr, 0, 0, 0, {}, &ok);
}

// False means newPage was missing or failed when needed; the bands before that point are already
// drawn. The painter must be active, because its device supplies the resolution.
bool ReceiptRenderer::paint(QPainter& painter, qreal leftMm, qreal topMm, qreal pageHeightMm,
                            const std::function<bool()>& newPage) const
{
    bool ok = true;
    run(painter.device(), &painter, leftMm, topMm, pageHeightMm, newPage, &ok);
    return ok;
}

// Lays out every band in order; draws it when a painter is given. Returns
// the height of the content in mm (of all pages together).
qreal ReceiptRenderer::run(QPaintDevice* device, QPainter* painter, qreal leftMm, qreal topMm, qreal pageHeightMm,
                           const std::function<bool()>& newPage, bool* ok) const
{
    // One scale serves both directions. At 203 dpi it is 203 / 25.4, about 7.99 px per mm, so 72
    // mm of content is about 575 px wide.
    const qreal pxPerMm = device->logicalDpiY() / kMmPerInch;
    const qreal width = contentWidthMm_ * pxPerMm;
    const qreal left = leftMm * pxPerMm;
    const qreal top = topMm * pxPerMm;
    // Measured from the painter's origin, not from topMm, so a bottom margin has to be taken off
    // by the caller. 0 turns paging off.
    const qreal pageBottom = pageHeightMm > 0 ? pageHeightMm * pxPerMm : 0;
    qreal y = top;
    qreal total = 0;

    auto fontFor = [&](bool bold, qreal scale) {
        QFont f = pageTextFont(style_.family, style_.pointSize * scale, bold);
        f.setHintingPreference(QFont::PreferFullHinting);
        return f;
    };

    if (painter) {
        painter->save();
        painter->setPen(Qt::black);
    }

    for (const ReceiptBlock& b : document_.blocks()) {
        // Lay the band out first, so its height is known before it is placed.
        std::vector<std::pair<qreal, std::unique_ptr<Paragraph>>> parts;  // x offset, paragraph
        // The y offset of each part within the band, index for index with parts; push to both
        // together.
        std::vector<qreal> partsY;
        qreal height = 0;
        switch (b.kind) {
        case ReceiptBlock::Kind::Text: {
            auto p = std::make_unique<Paragraph>(b.text, fontFor(b.bold, b.scale), device, width, b.align);
            height = p->height;
            parts.emplace_back(0, std::move(p));
            partsY.push_back(0);
            break;
        }
        case ReceiptBlock::Kind::Pair: {
            const QFont font = fontFor(b.bold, 1);
            const QFontMetricsF fm(font, device);
            const qreal labelW = fm.horizontalAdvance(b.text);
            const qreal valueW = fm.horizontalAdvance(b.value);
            const qreal gap = kPairGapMm * pxPerMm;
            // Both paragraphs span the full width and lie over each other, one flush left and one
            // flush right, so this test is what keeps them from colliding. With 575 px and a 12 px
            // gap, 100 + 450 fits (562), while 120 + 450 (582) is stacked.
            if (labelW + gap + valueW <= width) {
                auto l = std::make_unique<Paragraph>(b.text, font, device, width, ReceiptAlign::Left);
                auto v = std::make_unique<Paragraph>(b.value, font, device, width, ReceiptAlign::Right);
                height = std::max(l->height, v->height);
                parts.emplace_back(0, std::move(l));
                partsY.push_back(0);
                parts.emplace_back(0, std::move(v));
                partsY.push_back(0);
            } else {
                // Too long for one line: the value goes under its label, still flush right.
                auto l = std::make_unique<Paragraph>(b.text, font, device, width, ReceiptAlign::Left);
                auto v = std::make_unique<Paragraph>(b.value, font, device, width, ReceiptAlign::Right);
                const qreal lh = l->height;
                height = lh + v->height;
                parts.emplace_back(0, std::move(l));
                partsY.push_back(0);
                parts.emplace_back(0, std::move(v));
                partsY.push_back(lh);
            }
            break;
        }
        case ReceiptBlock::Kind::Columns: {
            const QFont font = fontFor(b.bold, 1);
            qreal stretch = 0;
            for (const ReceiptCell& c : b.cells)
                stretch += std::max<qreal>(c.stretch, 0);
            // Gaps come off before the width is shared out. With 580 px, an 8 px gap and stretches
            // 2, 1, 1, usable is 564, the cells are 282, 141 and 141 wide and start at 0, 290 and
            // 439. If no stretch is positive, the cells share equally.
            const qreal gap = kCellGapMm * pxPerMm;
            const qreal usable = width - gap * std::max<qsizetype>(b.cells.size() - 1, 0);
            qreal x = 0;
            for (const ReceiptCell& c : b.cells) {
                const qreal share = stretch > 0 ? std::max<qreal>(c.stretch, 0) / stretch : 1.0 / b.cells.size();
                const qreal w = usable * share;
                auto p = std::make_unique<Paragraph>(c.text, font, device, w, c.align);
                height = std::max(height, p->height);
                parts.emplace_back(x, std::move(p));
                partsY.push_back(0);
                x += w + gap;
            }
            break;
        }
        case ReceiptBlock::Kind::Rule: height = kRuleBandMm * pxPerMm; break;
        case ReceiptBlock::Kind::Space: height = std::max<qreal>(b.heightMm, 0) * pxPerMm; break;
        case ReceiptBlock::Kind::Barcode: height = std::max<qreal>(b.heightMm, 0) * pxPerMm; break;
        }
        height += style_.lineGapMm * pxPerMm;

        // Start a new page when the band would cross the bottom of this one.
        if (painter && pageBottom > 0 && y + height > pageBottom && y > top) {
            // Bands are never split. The y > top test keeps a band taller than the page from
            // asking for a new one when it already starts at the top; it is drawn past the bottom
            // instead. On failure the break leaves the block loop, not the function, so the
            // painter is still restored.
            if (!newPage || !newPage()) {
                *ok = false;
                break;
            }
            y = top;
        }

        if (painter) {
            for (std::size_t i = 0; i < parts.size(); ++i)
                parts[i].second->draw(painter, left + parts[i].first, y + partsY[i]);
            if (b.kind == ReceiptBlock::Kind::Barcode && !b.modules.isEmpty()) {
                // Whole device pixels per module, so every bar keeps its width.
                const qreal fit = width / (b.modules.size() + 2 * kQuietModules);
                // At 203 dpi and 72 mm, 95 modules fit at 5.0 px, the 0.5 mm cap gives 3.996, and
                // rounding down leaves 3 px: 285 px of bars starting at 145. When fit is below 1
                // the minimum of 1 px wins, so the quiet zones are kept only while modules plus 20
                // fit in the width's pixels.
                const qreal module = std::max<qreal>(1, std::floor(std::min(fit, kWidestModuleMm * pxPerMm)));
                const qreal barsWidth = module * b.modules.size();
                qreal x = std::round(left + (width - barsWidth) / 2);
                const qreal barTop = std::round(y);
                const qreal barHeight = std::round(std::max<qreal>(b.heightMm, 0) * pxPerMm);
                // Equal neighbours are drawn as one rectangle, so no seam can show inside a wide
                // bar. At 3 px, "1101" gives a 6 px bar, a 3 px gap and a 3 px bar. Anything but
                // '1' is left blank.
                for (qsizetype i = 0; i < b.modules.size();) {
                    qsizetype run = 0;
                    const char kind = b.modules[i];
                    while (i + run < b.modules.size() && b.modules[i + run] == kind)
                        ++run;
                    if (kind == '1')
                        painter->fillRect(QRectF(x, barTop, module * run, barHeight), Qt::black);
                    x += module * run;
                    i += run;
                }
            }
            if (b.kind == ReceiptBlock::Kind::Rule) {
                // At least one printer dot thick, so thermal heads never drop it.
                const qreal onePx = 1;
                QPen pen(Qt::black);
                // At 96 dpi a thin rule would be 0.15 * 3.78 = 0.57 px and is raised to 1.
                pen.setWidthF(std::max(onePx, (b.thin ? 0.15 : 0.3) * pxPerMm));
                pen.setStyle(b.thin ? Qt::DashLine : Qt::SolidLine);
                pen.setCapStyle(Qt::FlatCap);
                painter->setPen(pen);
                const qreal mid = y + kRuleBandMm * pxPerMm / 2;
                painter->drawLine(QPointF(left, mid), QPointF(left + width, mid));
                // Puts the plain pen back so later bands don't inherit the rule's width and
                // dashes.
                painter->setPen(Qt::black);
            }
        }
        y += height;
        // Adds band heights only; paper left blank at the foot of a page is not counted.
        total += height;
    }

    if (painter)
        painter->restore();
    return total / pxPerMm;
}

}  // namespace platform
