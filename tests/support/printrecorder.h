#pragma once
// A printer for tests: records every printed and previewed copy and renders
// each to a PDF file, so a test can read the text back.

#include "platform/printing.h"

#include <QList>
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

}  // namespace testing
