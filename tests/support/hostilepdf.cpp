/*
 * Builds one-page PDF files that ask a reader for far more than their size suggests.
 * sealedHostileReport collects object bodies in a map keyed by object number, document adds the
 * fixed objects and lays out the file, and the finished bytes are sealed last. Numbers 1, 2 and 5
 * belong to document, while each body supplies page 3 and content 4.
 */
#include "hostilepdf.h"

#include "platform/pdf/reportpdf.h"
#include "platform/pdf/reportseal.h"

#include <QMap>

namespace testing {

namespace {

QByteArray stream(const QByteArray& dictionary, const QByteArray& data)
{
    // The length is that of data as stored, after any compression, and leaves out the line break
    // before endstream.
    return "<< " + dictionary + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data
           + "\nendstream";
}

// The program's mark as a PDF text string (UTF-16, high byte first).
QByteArray creatorString()
{
    // FEFF marks the text as UTF-16. Each unit must fill four hex digits, since a reader takes
    // them in pairs: A (0x41) becomes 0041.
    QByteArray hex = "FEFF";
    for (const QChar c : platform::reportPdfCreator())
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return "<" + hex + ">";
}

QByteArray document(QMap<int, QByteArray> objects)
{
    objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
    objects[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
    objects[5] = "<< /Title (hostile) /Creator " + creatorString() + " >>";
    QByteArray out = "%PDF-1.4\n";
    QMap<int, qsizetype> offsets;
    // The map runs in ascending number, and each offset is taken before its object is written, so
    // it points at the object's first digit.
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        offsets[it.key()] = out.size();
        out += QByteArray::number(it.key()) + " 0 obj\n" + it.value() + "\nendobj\n";
    }
    const int size = objects.lastKey() + 1;
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(size) + "\n0000000000 65535 f \n";
    // Each number below size needs an entry, in use or not: NestedForms leaves 6 to 9 empty, and
    // they are listed as free. An entry is exactly 20 bytes, which lets a reader find it by
    // arithmetic.
    for (int i = 1; i < size; ++i) {
        out += offsets.contains(i) ? QByteArray::number(offsets[i]).rightJustified(10, '0') + " 00000 n \n"
                                   : QByteArray("0000000000 65535 f \n");
    }
    out += "trailer\n<< /Size " + QByteArray::number(size) + " /Root 1 0 R /Info 5 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

QByteArray page(const QByteArray& rest, const QByteArray& box = "[0 0 595 842]")
{
    return "<< /Type /Page /Parent 2 0 R /MediaBox " + box + " " + rest + " >>";
}

}  // namespace

QByteArray sealedHostileReport(HostileBody body, int megabytes)
{
    QMap<int, QByteArray> objects;
    switch (body) {
    case HostileBody::NestedForms: {
        constexpr int kFirst = 10;
        constexpr int kDepth = 8;
        const QByteArray box = "/Type /XObject /Subtype /Form /BBox [0 0 595 842]";
        objects[kFirst] = stream(box, "0 0 m 595 842 l S BT ET");
        // Form 11 draws form 10 ten times, and so on up to 18, which the page draws once. Each
        // form has its own resources, so the same name X means the next form down.
        for (int level = 1; level <= kDepth; ++level) {
            objects[kFirst + level] =
                stream(box + " /Resources << /XObject << /X " + QByteArray::number(kFirst + level - 1) + " 0 R >> >>",
                       QByteArray("/X Do ").repeated(10));
        }
        objects[3] = page("/Resources << /XObject << /X " + QByteArray::number(kFirst + kDepth)
                          + " 0 R >> >> /Contents 4 0 R");
        objects[4] = stream({}, "/X Do");
        break;
    }
    case HostileBody::RepeatedPicture: {
        // One picture of 20 000 lines, drawn 100 000 times by a page whose
        // content is a few KiB compressed: nothing nested, nothing large.
        const QByteArray box = "/Type /XObject /Subtype /Form /BBox [0 0 595 842]";
        // qCompress puts a four-byte length before the zlib data, and FlateDecode expects the zlib
        // data alone.
        objects[6] = stream(box + " /Filter /FlateDecode",
                            qCompress(QByteArray("0 0 m 595 842 l S\n").repeated(20000), 9).mid(4));
        objects[3] = page("/Resources << /XObject << /X 6 0 R >> >> /Contents 4 0 R");
        objects[4] = stream("/Filter /FlateDecode", qCompress(QByteArray("/X Do\n").repeated(100000), 9).mid(4));
        break;
    }
    case HostileBody::HugeContent: {
        // One stream of 8 MiB of lines, compressed to a few KiB, listed as the
        // page's content again and again.
        constexpr int kChunkMiB = 8;
        const QByteArray line = "0 0 m 595 842 l S\n";
        // The line is 18 bytes, so it is repeated 466033 times, 14 bytes short of 8 MiB.
        const QByteArray drawn = line.repeated(kChunkMiB * (1 << 20) / line.size());
        objects[4] = stream("/Filter /FlateDecode", qCompress(drawn, 9).mid(4));
        QByteArray contents = "[";
        // 840 gives 105 references to the one stream, and anything below 8 still gives one.
        for (int i = 0; i < std::max(1, megabytes / kChunkMiB); ++i)
            contents += "4 0 R ";
        objects[3] = page("/Contents " + contents + "]");
        break;
    }
    case HostileBody::HugePage:
        objects[3] = page("/Contents 4 0 R", "[0 0 2834645 842]");
        objects[4] = stream({}, "0 0 m 2834645 842 l S");
        break;
    }
    return platform::sealReportPdf(document(objects));
}

}  // namespace testing
