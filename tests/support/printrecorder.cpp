#include "printrecorder.h"

#include "waits.h"

#include <QProcess>

namespace testing {

bool RecordingPrinter::print(const platform::ReceiptDocument& document, const platform::PaperLayout& paper, QString&)
{
    record(QStringLiteral("print"), document, paper);
    return true;
}

void RecordingPrinter::preview(const platform::ReceiptDocument& document, const platform::PaperLayout& paper)
{
    record(QStringLiteral("preview"), document, paper);
}

int RecordingPrinter::count(const QString& kind) const
{
    int n = 0;
    for (const PrintedCopy& c : copies)
        n += c.kind == kind ? 1 : 0;
    return n;
}

void RecordingPrinter::record(const QString& kind, const platform::ReceiptDocument& document,
                              const platform::PaperLayout& paper)
{
    PrintedCopy copy{kind, document, paper, {}};
    if (renderPdf) {
        copy.pdf = QStringLiteral("%1/copy%2.pdf").arg(folder).arg(copies.size() + 1);
        if (!platform::renderReceiptToPdf(document, paper, copy.pdf))
            copy.pdf.clear();
    }
    copies << copy;
}

PrintRecorder::PrintRecorder()
{
    auto printer = std::make_unique<RecordingPrinter>();
    printer->folder = dir_.path();
    printer_ = printer.get();
    previous_ = platform::setReceiptPrinter(std::move(printer));
}

PrintRecorder::~PrintRecorder() { platform::setReceiptPrinter(std::move(previous_)); }

QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                          QStringLiteral("-")});
    if (!p.waitForFinished(testing::kHangGuardMs))
        return {};
    // The PDF maps some glyphs back to their Kangxi radical look-alikes
    // (⾐ for 衣); fold those so the text reads as it was written.
    const QString raw = QString::fromUtf8(p.readAllStandardOutput());
    QString text;
    text.reserve(raw.size());
    for (QChar c : raw) {
        const ushort u = c.unicode();
        if ((u >= 0x2E80 && u <= 0x2EFF) || (u >= 0x2F00 && u <= 0x2FDF))
            text += QString(c).normalized(QString::NormalizationForm_KC);
        else
            text += c;
    }
    return text;
}

}  // namespace testing
