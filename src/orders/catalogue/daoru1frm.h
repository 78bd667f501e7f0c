#pragma once
// Tdaoru1: fills the price list from an Excel workbook laid out as 服务项目.xls.

#include "common/sheetimportwindow.h"
#include "orders/catalogue/pricelistimport.h"

namespace orders {

class Tdaoru1 : public common::SheetImportWindow {
    Q_OBJECT
public:
    explicit Tdaoru1(QWidget* parent = nullptr);

protected:
    QStringList sheetColumns() const override;
    QString checkRows(platform::Database& db, const platform::SheetTable& sheet) override;
    void writeRows(platform::Database& db, const platform::ProgressFn& progress) override;
    QString successText() const override;

private:
    QVector<ImportedPriceItem> items_;
};

/// Opens the price-list import modally (从EXCEL批量导入 of the price list).
/// True when items were added.
bool openPriceListImport(QWidget* parent);

}  // namespace orders
