#pragma once
// A printer for tests: records every printed and previewed copy and renders
// each to a PDF file, so a test can read the text back.

#include "platform/print/printing.h"

#include <QList>
#include <QMarginsF>
#include <QTemporaryDir>

#include <memory>

namespace testing {

struct PrintedCopy {
    QString kind;  ///< "print" or "preview"
    platform::ReceiptDocument document;
    platform::PaperLayout paper;
    QString pdf;   ///< the rendered file, empty when rendering is off
};

class RecordingPrinter : public platform::ReceiptPrinter {
public:
    bool hasDefaultPrinter() override { return defaultPrinter; }
    bool print(const platform::ReceiptDocument& document, const platform::PaperLayout& paper, QString& why) override;
    void preview(const platform::ReceiptDocument& document, const platform::PaperLayout& paper) override;

    bool defaultPrinter = true;  ///< the system has a default printer
    bool renderPdf = false;      ///< render each copy to a PDF file
    QList<PrintedCopy> copies;
    QString folder;

    int count(const QString& kind) const;

private:
    void record(const QString& kind, const platform::ReceiptDocument& document, const platform::PaperLayout& paper);
};

/// Installs a RecordingPrinter for as long as it lives.
class PrintRecorder {
public:
    PrintRecorder();
    ~PrintRecorder();
    RecordingPrinter* operator->() { return printer_; }
    RecordingPrinter& printer() { return *printer_; }

private:
    QTemporaryDir dir_;
    RecordingPrinter* printer_;
    std::unique_ptr<platform::ReceiptPrinter> previous_;
};

/// The text of a PDF file as `pdftotext -layout` reads it (poppler-utils),
/// with radical look-alikes folded to the ideographs they stand for.
QString pdfText(const QString& pdf);

/// A receipt's margins in mm: left, top, right (from the edge of the layout's
/// own paper width) and bottom.
/// Checks the copy's PDF file against them: its page is the paper's width and
/// as long as the content between the top and bottom margins, its text starts
/// at the left and top margins and its first line (the heading) stands in the
/// middle of the band between the left and right ones. Empty when it does;
/// otherwise what differs.
QString receiptMarginsDiffer(const PrintedCopy& copy, const QMarginsF& marginsMm);

}  // namespace testing
