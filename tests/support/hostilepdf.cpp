#include "hostilepdf.h"

#include "platform/reportpdf.h"
#include "platform/reportseal.h"

#include <QMap>

namespace testing {

namespace {

QByteArray stream(const QByteArray& dictionary, const QByteArray& data)
{
    return "<< " + dictionary + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data
           + "\nendstream";
}

// The program's mark as a PDF text string (UTF-16, high byte first).
QByteArray creatorString()
{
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
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        offsets[it.key()] = out.size();
        out += QByteArray::number(it.key()) + " 0 obj\n" + it.value() + "\nendobj\n";
    }
    const int size = objects.lastKey() + 1;
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(size) + "\n0000000000 65535 f \n";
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
    case HostileBody::HeavyLetters: {
        // A Type 3 font's letter is a drawing the reader runs for every letter
        // shown; set with d0 (no box given), no reader keeps it as a picture.
        constexpr int kLinesPerLetter = 20000;
        constexpr int kLettersPerRun = 1000;
        constexpr int kRuns = 100;
        objects[6] = "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0]"
                     " /CharProcs << /a 7 0 R >> /Encoding << /Type /Encoding /Differences [65 /a] >>"
                     " /FirstChar 65 /LastChar 65 /Widths [1000] >>";
        const QByteArray letter = "1000 0 d0\n" + QByteArray("0 0 m 1000 1000 l S\n").repeated(kLinesPerLetter);
        objects[7] = stream("/Filter /FlateDecode", qCompress(letter, 9).mid(4));
        const QByteArray run = "(" + QByteArray(kLettersPerRun, 'A') + ") Tj\n";
        const QByteArray text = "BT /F1 12 Tf 10 400 Td\n" + run.repeated(kRuns) + "ET\n";
        objects[3] = page("/Resources << /Font << /F1 6 0 R >> >> /Contents 4 0 R");
        objects[4] = stream("/Filter /FlateDecode", qCompress(text, 9).mid(4));
        break;
    }
    case HostileBody::HugeContent: {
        // One stream of 8 MiB of lines, compressed to a few KiB, listed as the
        // page's content again and again.
        constexpr int kChunkMiB = 8;
        const QByteArray line = "0 0 m 595 842 l S\n";
        const QByteArray drawn = line.repeated(kChunkMiB * (1 << 20) / line.size());
        objects[4] = stream("/Filter /FlateDecode", qCompress(drawn, 9).mid(4));
        QByteArray contents = "[";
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
