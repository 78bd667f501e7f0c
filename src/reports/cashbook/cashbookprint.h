#pragma once
// The cash book as a printed A4 report: the listed rows in the order shown,
// numbered, with the period, the printing time and the net sum.

#include "platform/database/database.h"
#include "platform/preview/a4preview.h"
#include "platform/print/a4report.h"
#include "platform/print/previewprogress.h"

#include <QDateTime>
#include <QList>

class QWidget;

namespace reports {

/// The report of rows (book rows as listed) under title, for the period
/// texts from and to ("全部日期" when the list is not limited by dates).
/// Once progress (when given) is cancelled it stops soon, with part of the rows.
platform::A4Report cashBookReport(const QList<platform::Row>& rows, const QString& title, const QString& from,
                                  const QString& to, const QDateTime& printedAt,
                                  const platform::PreviewProgress* progress = nullptr);

/// Shows the report, built on the preview's worker, in the print preview; a
/// failure says "打印失败：" and why.
void PrintCashBookReport(platform::A4ReportBuild report, QWidget* parent);

}  // namespace reports
