#include "platform/files/xls.h"

#include <QHash>
#include <QStringList>
#include <QtEndian>

#include <gsf/gsf-infile.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include <cstring>

namespace platform {

namespace {

// Record identifiers of BIFF8.
enum : quint16 {
    kBof = 0x0809,
    kEof = 0x000A,
    kCodepage = 0x0042,
    kWindow1 = 0x003D,
    kFont = 0x0031,
    kXf = 0x00E0,
    kStyle = 0x0293,
    kBoundSheet = 0x0085,
    kColInfo = 0x007D,
    kDimensions = 0x0200,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kSst = 0x00FC,
    kContinue = 0x003C,
    kLabelSst = 0x00FD,
    kWindow2 = 0x023E,
};

constexpr quint16 kCellXf = 15;   // first cell format after the 15 style formats
constexpr quint16 kTitleXf = 16;  // bold cell format for the title row

class Record {
public:
    Record& u8(quint8 v)
    {
        data_.append(char(v));
        return *this;
    }
    Record& u16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        data_.append(b, 2);
        return *this;
    }
    Record& u32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        data_.append(b, 4);
        return *this;
    }
    Record& f64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        char b[8];
        qToLittleEndian(bits, b);
        data_.append(b, 8);
        return *this;
    }
    // UTF-16 characters without a length (the caller writes the length field).
    Record& utf16(const QString& s)
    {
        for (QChar c : s)
            u16(c.unicode());
        return *this;
    }
    const QByteArray& data() const { return data_; }

private:
    QByteArray data_;
};

void put(QByteArray& stream, quint16 id, const Record& body)
{
    char head[4];
    qToLittleEndian(id, head);
    qToLittleEndian(quint16(body.data().size()), head + 2);
    stream.append(head, 4);
    stream.append(body.data());
}

// Cuts a text to n UTF-16 units without splitting a surrogate pair.
QString cut(const QString& s, int n)
{
    if (s.size() <= n)
        return s;
    int end = n;
    if (end > 0 && s.at(end - 1).isHighSurrogate())
        --end;
    return s.left(end);
}

Record bof(quint16 type)
{
    Record r;
    r.u16(0x0600).u16(type).u16(0x0DBB).u16(0x07CC).u32(0).u32(0x06);
    return r;
}

Record font(bool bold)
{
    const QString name = QStringLiteral("宋体");
    Record r;
    r.u16(220)                  // height in twentieths of a point (11 pt)
        .u16(0)                 // attributes
        .u16(0x7FFF)            // automatic colour
        .u16(bold ? 700 : 400)  // weight
        .u16(0)                 // no super/subscript
        .u8(0)                  // no underline
        .u8(0)                  // family
        .u8(0x86)               // GB2312 character set
        .u8(0)
        .u8(quint8(name.size()))
        .u8(1)  // uncompressed UTF-16
        .utf16(name);
    return r;
}

Record xf(quint16 fontIndex, bool style)
{
    Record r;
    r.u16(fontIndex)
        .u16(0)                         // General number format
        .u16(style ? 0xFFF5 : 0x0001)   // style: locked, parent none; cell: locked, parent 0
        .u8(0x20)                       // general alignment, bottom
        .u8(0)                          // rotation
        .u8(0)                          // indent
        .u8(style ? 0x00 : 0xF8)        // attributes used
        .u32(0)                         // borders
        .u32(0)
        .u16(0x20C0);                   // pattern colours
    return r;
}

// The shared string table: every text cell refers to it by number, so a text
// is not limited to the 255 characters of a LABEL record.
class StringTable {
public:
    quint32 add(const QString& text)
    {
        ++references_;
        const QString t = cut(text, kXlsMaxText);
        const auto it = index_.constFind(t);
        if (it != index_.constEnd())
            return *it;
        const quint32 n = quint32(strings_.size());
        index_.insert(t, n);
        strings_ << t;
        return n;
    }

    /// SST with its CONTINUE records. A record holds at most 8224 bytes; a
    /// string's header never splits, and a string continued in the next
    /// record starts there with its option byte again.
    void write(QByteArray& stream) const
    {
        constexpr int kMaxData = 8224;
        QList<QByteArray> records;
        QByteArray current;
        {
            Record head;
            head.u32(references_).u32(quint32(strings_.size()));
            current = head.data();
        }
        for (const QString& text : strings_) {
            if (current.size() + 3 > kMaxData) {
                records << current;
                current.clear();
            }
            Record header;
            header.u16(quint16(text.size())).u8(1);
            current.append(header.data());
            int at = 0;
            while (at < text.size()) {
                const int room = (kMaxData - current.size()) / 2;
                if (room <= 0) {
                    records << current;
                    current = QByteArray(1, char(1));  // option byte: UTF-16 characters
                    continue;
                }
                const int n = qMin(room, int(text.size()) - at);
                Record chars;
                chars.utf16(text.mid(at, n));
                current.append(chars.data());
                at += n;
            }
        }
        records << current;
        for (int i = 0; i < records.size(); ++i) {
            char head[4];
            qToLittleEndian(quint16(i == 0 ? kSst : kContinue), head);
            qToLittleEndian(quint16(records.at(i).size()), head + 2);
            stream.append(head, 4);
            stream.append(records.at(i));
        }
    }

private:
    QHash<QString, quint32> index_;
    QStringList strings_;
    quint32 references_ = 0;
};

Record labelSst(int row, int col, quint16 xfIndex, quint32 string)
{
    Record r;
    r.u16(quint16(row)).u16(quint16(col)).u16(xfIndex).u32(string);
    return r;
}

Record number(int row, int col, double value)
{
    Record r;
    r.u16(quint16(row)).u16(quint16(col)).u16(kCellXf).f64(value);
    return r;
}

}  // namespace

QString xlsTooManyRowsText(qint64 rows)
{
    return QStringLiteral("数据共有%1行，超过了Excel表格每页最多%2行的限制，请改用文本或CSV格式导出！").arg(rows).arg(kXlsMaxRows - 1);
}

struct XlsBuilder::Parts {
    int columns = 0;
    QList<int> widths;
    QStringList titles;
    QByteArray cells;  // the sheet's cell records after the title row
    StringTable strings;
    int added = 0;
    qint64 offered = 0;
    bool tooManyColumns = false;
};

XlsBuilder::XlsBuilder(const ExportTable& head) : d_(std::make_unique<Parts>())
{
    d_->tooManyColumns = head.titles.size() > kXlsMaxColumns;
    d_->columns = int(qMin<qsizetype>(head.titles.size(), kXlsMaxColumns));
    d_->widths = head.widths;
    d_->titles = head.titles;
    for (int c = 0; c < d_->columns; ++c) {
        // An empty title leaves its cell empty, as an empty text in a row does.
        if (!head.titles.at(c).isEmpty())
            put(d_->cells, kLabelSst, labelSst(0, c, kTitleXf, d_->strings.add(head.titles.at(c))));
    }
}

XlsBuilder::~XlsBuilder() = default;

void XlsBuilder::addRow(const QVariantList& row)
{
    ++d_->offered;
    if (d_->added + 1 >= kXlsMaxRows)
        return;
    const int r = ++d_->added;
    for (int c = 0; c < d_->columns && c < row.size(); ++c) {
        const QVariant& cell = row.at(c);
        if (isNumberCell(cell))
            put(d_->cells, kNumber, number(r, c, cell.toDouble()));
        else if (const QString text = exportCellText(cell); !text.isEmpty())
            put(d_->cells, kLabelSst, labelSst(r, c, kCellXf, d_->strings.add(text)));
    }
}

qint64 XlsBuilder::rowsOffered() const { return d_->offered; }

QByteArray XlsBuilder::workbookStream() const
{
    const int columns = d_->columns;
    const int rowCount = d_->added + 1;

    // Workbook globals.
    QByteArray g;
    put(g, kBof, bof(0x0005));
    put(g, kCodepage, Record().u16(1200));
    put(g, kWindow1, Record().u16(0).u16(0).u16(0x3A5C).u16(0x2328).u16(0x38).u16(0).u16(0).u16(1).u16(0x258));
    // Fonts 0 to 3 are the defaults; index 4 is never used in BIFF, so the
    // bold title font is number 5.
    for (int i = 0; i < 4; ++i)
        put(g, kFont, font(false));
    put(g, kFont, font(true));
    for (int i = 0; i < 15; ++i)
        put(g, kXf, xf(0, true));
    put(g, kXf, xf(0, false));
    put(g, kXf, xf(5, false));
    put(g, kStyle, Record().u16(0x8000).u8(0).u8(0xFF));
    const QString sheetName = QStringLiteral("Sheet1");
    const int boundSheetAt = g.size();
    put(g, kBoundSheet, Record().u32(0).u16(0).u8(quint8(sheetName.size())).u8(1).utf16(sheetName));
    // The globals end with the string table the sheet's cells refer to; the
    // sheet's position then goes into BOUNDSHEET.
    d_->strings.write(g);
    put(g, kEof, Record());
    qToLittleEndian(quint32(g.size()), g.data() + boundSheetAt + 4);

    QByteArray s;
    s.reserve(g.size() + d_->cells.size() + 512 + columns * 16);
    s.append(g);
    g.clear();
    put(s, kBof, bof(0x0010));
    for (int c = 0; c < columns; ++c) {
        const int px = c < d_->widths.size() ? d_->widths.at(c) : 80;
        const quint16 width = quint16(qBound(256, px * 256 / 7, 255 * 256));
        put(s, kColInfo, Record().u16(quint16(c)).u16(quint16(c)).u16(width).u16(kCellXf).u16(0).u16(0));
    }
    put(s, kDimensions, Record().u32(0).u32(quint32(columns ? rowCount : 0)).u16(0).u16(quint16(columns)).u16(0));
    s.append(d_->cells);
    put(s, kWindow2, Record().u16(0x06B6).u16(0).u16(0).u16(0x40).u16(0).u16(0).u16(0).u32(0));
    put(s, kEof, Record());
    return s;
}

bool XlsBuilder::writeFile(const std::function<bool(const char*, qint64)>& write, QString* error) const
{
    if (d_->offered + 1 > kXlsMaxRows) {
        if (error)
            *error = xlsTooManyRowsText(d_->offered);
        return false;
    }
    if (d_->tooManyColumns) {
        if (error)
            *error = QStringLiteral("数据共有%1列，超过了Excel表格最多%2列的限制，请改用文本或CSV格式导出！")
                         .arg(d_->titles.size())
                         .arg(kXlsMaxColumns);
        return false;
    }
    QByteArray workbook = workbookStream();
    // Small streams would go into the compound file's mini stream, which some
    // Excel versions refuse for the Workbook; zeros after the last EOF are ignored.
    if (workbook.size() < 4096)
        workbook.append(QByteArray(4096 - workbook.size(), '\0'));

    static const bool ready = [] {
        gsf_init();
        return true;
    }();
    (void)ready;

    GsfOutput* memory = gsf_output_memory_new();
    GsfOutfile* ole = gsf_outfile_msole_new(memory);
    GsfOutput* stream = ole ? gsf_outfile_new_child(ole, "Workbook", FALSE) : nullptr;
    bool ok = stream && gsf_output_write(stream, size_t(workbook.size()), reinterpret_cast<const guint8*>(workbook.constData()));
    workbook = QByteArray();  // the compound file holds its own copy
    if (stream) {
        ok = gsf_output_close(stream) && ok;
        g_object_unref(stream);
    }
    if (ole) {
        ok = gsf_output_close(GSF_OUTPUT(ole)) && ok;
        g_object_unref(ole);
    }
    bool written = false;
    if (ok) {
        const auto size = gsf_output_size(memory);
        const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory));
        ok = bytes != nullptr && size > 0;
        if (ok) {
            written = write(reinterpret_cast<const char*>(bytes), qint64(size));
            if (!written && error && error->isEmpty())
                *error = QStringLiteral("无法写入Excel表格文件。");
        }
    }
    g_object_unref(memory);
    if (!ok && error)
        *error = QStringLiteral("无法生成Excel表格文件。");
    return ok && written;
}

QByteArray xlsWorkbookStream(const ExportTable& table)
{
    XlsBuilder book(table);
    for (const QVariantList& row : table.rows)
        book.addRow(row);
    return book.workbookStream();
}

bool xlsFile(const ExportTable& table, QByteArray* file, QString* error)
{
    XlsBuilder book(table);
    for (const QVariantList& row : table.rows)
        book.addRow(row);
    return book.writeFile(
        [&](const char* data, qint64 size) {
            if (file)
                *file = QByteArray(data, qsizetype(size));
            return true;
        },
        error);
}

}  // namespace platform
