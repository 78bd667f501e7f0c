#pragma once
// The program's own print dialog and page setup. Neither waits on the print
// system: the print dialog reads the queues on a worker with the print
// system's time limit (platform/print/printqueue.h) and stays open meanwhile, and
// the page setup asks the print system nothing. (Qt's own dialogs ask it
// without a limit, and a print server that stops answering would hold the
// program for minutes.)

#include "platform/print/a4report.h"
#include "platform/print/printing.h"
#include "platform/print/printqueue.h"

#include <QDialog>
#include <QPageLayout>

#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace platform {

/// Where a print of pages pages goes: the printer (the print system's queues,
/// the default one first, or a PDF file), copies, collation, the pages and
/// the sides. The queues land a moment after the dialog opens; then 打印 is
/// what Return presses. file is what a print to a file suggests.
class PrintTargetDialog : public QDialog {
    Q_OBJECT
public:
    explicit PrintTargetDialog(int pages, QWidget* parent = nullptr, const QString& file = QString());

    /// The choice as it stands (valid once the printer is known).
    A4PrintTarget target() const;
    /// True once the queues landed or the print system did not answer.
    bool queuesRead() const { return queuesRead_; }

    void accept() override;

signals:
    /// The queues landed (or why not, which the dialog shows).
    void queuesLanded();

private:
    void land(const QList<PrintQueue>& queues, const QString& why);
    void updateControls();

    int pages_;
    bool queuesRead_ = false;
    QList<PrintQueue> queues_;
    QString status_;  ///< what the status line says without a printer's own note

    QComboBox* printerBox_;
    QLabel* statusLabel_;
    QLineEdit* fileEdit_;
    QPushButton* browseButton_;
    QSpinBox* copiesBox_;
    QCheckBox* collateBox_;
    QRadioButton* allPagesButton_;
    QRadioButton* rangeButton_;
    QSpinBox* fromBox_;
    QSpinBox* toBox_;
    QComboBox* sidesBox_;
    QPushButton* printButton_;
    QPushButton* cancelButton_;
};

/// The page a report is laid out on: the paper (A4, A5, B5, Letter, or a
/// receipt roll 58, 76, 80 or 120 mm wide, as long as the current page or a
/// long roll), the orientation and the margins in millimetres.
class PageLayoutDialog : public QDialog {
    Q_OBJECT
public:
    explicit PageLayoutDialog(const QPageLayout& current, QWidget* parent = nullptr);

    /// The layout as it stands.
    QPageLayout layout() const;

    void accept() override;

private:
    void updateControls();
    QPageSize chosenPage() const;

    QPageLayout current_;
    QComboBox* paperBox_;
    QComboBox* lengthBox_;
    QRadioButton* portraitButton_;
    QRadioButton* landscapeButton_;
    QDoubleSpinBox* leftBox_;
    QDoubleSpinBox* topBox_;
    QDoubleSpinBox* rightBox_;
    QDoubleSpinBox* bottomBox_;
};

/// Shows the print dialog (file: what a print to a file suggests); the
/// target chosen, nothing when cancelled.
std::optional<A4PrintTarget> choosePrintTarget(QWidget* parent, int pages, const QString& file = QString());

/// Shows the page setup from current; the layout chosen, nothing when cancelled.
std::optional<QPageLayout> choosePageLayout(QWidget* parent, const QPageLayout& current);

}  // namespace platform
