#pragma once
// 商品库存管理: the goods in stock with a quick filter and their value at
// purchase and sale prices; the door to new goods, stock-ins, corrections,
// deletion, export and the goods sale.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace common {
class ReportGrid;
}

namespace retail {

class Txinshangpin;
class Tzengjiashuliang;
class Txiugaikucun;

class Tpeijiankucun : public QDialog {
    Q_OBJECT
public:
    explicit Tpeijiankucun(QWidget* parent = nullptr);

    QLineEdit* Edit3;  ///< quick filter
    QLineEdit* Edit1;  ///< 合计进价(元)
    QLineEdit* Edit2;  ///< 合计售价(元)
    QPushButton* BitBtn9;  ///< 显示全部商品
    QPushButton* BitBtn4;  ///< 增加新商品
    QPushButton* BitBtn5;  ///< 已有商品增加库存数量
    QPushButton* BitBtn8;  ///< 修改商品信息
    QPushButton* BitBtn1;  ///< 删除库存商品
    QPushButton* BitBtn3;  ///< 导出到EXCEL
    QPushButton* BitBtn6;  ///< 进入商品销售
    QPushButton* BitBtn7;  ///< 刷新
    QPushButton* BitBtn2;  ///< 退出
    common::ReportGrid* DBGridEh1;

    /// Lists the products matching the filter box, then the totals.
    void applyFilter();
    /// Rereads the list with its filter, then the totals.
    void refresh();
    void UpdateStockTotals();

    /// The dialogs filled for the current product (long-lived ones when made at start).
    Tzengjiashuliang* stockInDialog();
    /// Null when the operator is not the administrator (refused with a box).
    Txiugaikucun* correctionDialog();
    Txinshangpin* newGoodsDialog();

    /// "删除库存商品": administrator, three questions, the current row. True when deleted.
    bool deleteSelected();
    /// "导出到EXCEL": administrator only.
    void exportList();

private:
    template <class Dialog>
    void runDialog(Dialog* dialog);
};

}  // namespace retail
