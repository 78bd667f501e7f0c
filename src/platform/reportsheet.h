#pragma once
// A prepared report's tables as one worksheet, for the report preview's
// "save as Excel": each table's head, every row and its sums row; a receipt's
// lines as rows. Figures of right-aligned columns and values become numbers.

#include "platform/export.h"

namespace platform {

struct A4Report;
class ReceiptDocument;

/// The report's tables one under the other: the first table's head is the
/// sheet's title row; each further table follows a blank row with its
/// caption and its own head row.
ExportTable a4ReportSheet(const A4Report& report);

/// The receipt's lines as rows under its title: a text line in one cell, a
/// label and its value in two, a table line a cell each; rules and space left out.
ExportTable receiptSheet(const ReceiptDocument& document);

}  // namespace platform
