/*
 * Cuts a run of pages out of a PDF held in memory and returns them as a new PDF, also in memory.
 * qpdf parses the bytes, the range is checked against the real page count, the pages outside it
 * are removed from the parsed document, and what is left is written to a buffer. A bad range and
 * an exception from qpdf end the same way: an empty array, with the reason in why when the caller
 * gave one.
 */
#include "platform/pdf/pdfpages.h"

// qpdf's own pointers are std::shared_ptr throughout (none of its old PointerHolder).
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <memory>
#include <vector>

namespace platform {

QByteArray pdfPageRange(const QByteArray& pdf, int from, int to, QString* why)
{
    auto fail = [why](const QString& text) {
        if (why)
            *why = text;
        return QByteArray();
    };
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        // qpdf reads from these bytes without copying them, so pdf has to outlive document.
        document.processMemoryFile("report", pdf.constData(), size_t(pdf.size()));
        QPDFPageDocumentHelper pages(document);
        const std::vector<QPDFPageObjectHelper> all = pages.getAllPages();
        const int count = int(all.size());
        if (from < 1 || to < from || to > count)
            return fail(QStringLiteral("报表只有%1页，没有第%2页到第%3页").arg(count).arg(from).arg(to));
        if (from == 1 && to == count)
            return pdf;
        // From the back: each page taken out renumbers only the pages after it.
        for (int i = count - 1; i >= 0; --i) {
            // i counts from 0, from and to from 1: for pages 2 to 3 of 5, indexes 4, 3 and 0 go,
            // and 2 and 1 stay.
            if (i < from - 1 || i > to - 1)
                pages.removePage(all[size_t(i)]);
        }
        QPDFWriter writer(document);
        writer.setOutputMemory();
        writer.write();
        const std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
        // Copied, because the buffer is freed with out on return.
        return QByteArray(reinterpret_cast<const char*>(out->getBuffer()), qsizetype(out->getSize()));
    } catch (const std::exception& e) {
        return fail(QStringLiteral("无法取出报表的第%1页到第%2页（%3）").arg(from).arg(to).arg(QString::fromUtf8(e.what())));
    }
}

}  // namespace platform
