#pragma once
// A printed receipt as a document: lines of text, label/value pairs, table
// lines, rules and blank space, laid out top to bottom on narrow paper. The
// renderer draws it with QPainter on any paint device (printer, PDF, image)
// and tells how tall it is, so the page can be cut to fit the content.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;
class QPaintDevice;

namespace platform {

enum class ReceiptAlign { Left, Center, Right };

/// One cell of a table line; its width is its share (stretch) of the line.
struct ReceiptCell {
    QString text;
    qreal stretch = 1;
    ReceiptAlign align = ReceiptAlign::Left;
};

/// One band of the receipt.
struct ReceiptBlock {
    enum class Kind { Text, Pair, Columns, Rule, Space, Barcode };
    Kind kind = Kind::Text;
    QString text;              ///< Text: the text; Pair: the label
    QString value;             ///< Pair: the value, set flush right
    QList<ReceiptCell> cells;  ///< Columns
    ReceiptAlign align = ReceiptAlign::Left;
    bool bold = false;
    qreal scale = 1;           ///< font size relative to the base size
    bool thin = false;         ///< Rule: dotted thin rule instead of a solid one
    qreal heightMm = 0;        ///< Space, Barcode: the height
    QByteArray modules;        ///< Barcode: '1' dark, '0' light (platform/helpers/barcode.h); text holds what it encodes
};

class ReceiptDocument {
public:
    explicit ReceiptDocument(QString title = {});

    /// The document's name (print job name, preview caption).
    QString title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }

    /// A paragraph; wraps at the paper width. Line breaks in text start new lines.
    ReceiptDocument& text(const QString& text, ReceiptAlign align = ReceiptAlign::Left, bool bold = false,
                          qreal scale = 1);
    /// A centred bold title line, larger than the body.
    ReceiptDocument& heading(const QString& text, qreal scale = 1.3);
    /// A label at the left and its value flush right (totals).
    ReceiptDocument& pair(const QString& label, const QString& value, bool bold = false);
    /// A table line; each cell wraps inside its share of the width.
    ReceiptDocument& columns(const QList<ReceiptCell>& cells, bool bold = false);
    /// A horizontal rule across the paper.
    ReceiptDocument& rule(bool thin = false);
    /// Blank paper.
    ReceiptDocument& space(qreal mm);
    /// A barcode of modules, centred, with blank quiet zones at both sides;
    /// text is what it encodes (shown only in plainLines).
    ReceiptDocument& barcode(const QString& text, const QByteArray& modules, qreal heightMm = 10);

    const QList<ReceiptBlock>& blocks() const { return blocks_; }
    bool isEmpty() const { return blocks_.isEmpty(); }

    /// The document as plain lines (rules as "---", space as ""), for checks and logs.
    QStringList plainLines() const;

private:
    QString title_;
    QList<ReceiptBlock> blocks_;
};

/// Fonts and spacing of the renderer.
struct ReceiptStyle {
    QString family = QStringLiteral("Noto Sans CJK SC");
    qreal pointSize = 9;    ///< body text; a thermal printer at 203 dpi prints it crisply
    qreal lineGapMm = 0.4;  ///< extra space after each band
};

class ReceiptRenderer {
public:
    ReceiptRenderer(const ReceiptDocument& document, qreal contentWidthMm, ReceiptStyle style = {});

    /// Height of the content in mm when drawn on device (fonts depend on its resolution).
    qreal heightMm(QPaintDevice* device) const;

    /// Draws the content with its top-left corner at (leftMm, topMm) of the
    /// painter's device. When pageHeightMm > 0 and a band would cross the
    /// page bottom, newPage is called (it must start a new page and return
    /// false on failure) and drawing goes on at topMm of the next page.
    bool paint(QPainter& painter, qreal leftMm, qreal topMm, qreal pageHeightMm = 0,
               const std::function<bool()>& newPage = {}) const;

private:
    qreal run(QPaintDevice* device, QPainter* painter, qreal leftMm, qreal topMm, qreal pageHeightMm,
              const std::function<bool()>& newPage, bool* ok) const;

    const ReceiptDocument& document_;
    qreal contentWidthMm_;
    ReceiptStyle style_;
};

}  // namespace platform
