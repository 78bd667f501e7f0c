#pragma once
// A prepared report's tables as one worksheet, for the report preview's
// "save as Excel", read as the page reads: the title at the top, the lines
// under it, each table's head, every row and its sums row; a receipt's lines
// as rows. Figures become numbers: those of right-aligned columns, 序号, a
// label's figure ("合计：387.5" in two cells); codes written with digits
// (卡号, 单号, 电话, dates) stay text.

#include "platform/files/export.h"

namespace platform {

struct A4Report;
class ReceiptDocument;

/// The report's title as the sheet's title row, its header lines and the
/// period under it, a blank row, then the tables one under the other (each
/// with its caption and head row, a blank row between two) and the closing
/// lines after a blank row.
ExportTable a4ReportSheet(const A4Report& report);

/// The receipt's lines as rows under its title, which is written once: a
/// text line in one cell, or its labels and figures in cells of their own; a
/// label and its value in two (a unit in a third); a table line a cell each;
/// rules and space left out.
ExportTable receiptSheet(const ReceiptDocument& document);

}  // namespace platform
