#pragma once
// 增加商品库存数量: a stock-in of a product already in stock, found by its
// code or barcode; stays open for the next code.

#include <QDialog>

#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;

namespace retail {

class Tzengjiashuliang : public QDialog {
    Q_OBJECT
public:
    explicit Tzengjiashuliang(QWidget* parent = nullptr);

    QLineEdit* Edit6;  ///< the code to look up (typed or scanned)
    QLabel* Label12;
    QLineEdit* Edit1;  ///< code of the product found (read-only)
    QComboBox* ComboBox1;  ///< 单位
    QLineEdit* Edit2;  ///< 商品名称
    QLineEdit* Edit3;  ///< 进价
    QLineEdit* Edit4;  ///< 售价
    QLineEdit* Edit5;  ///< 入库数量
    QDateEdit* DateTimePicker1;  ///< 入库日期
    QComboBox* ComboBox2;  ///< 备注
    QToolButton* SpeedButton2;  ///< 保存
    QToolButton* SpeedButton1;  ///< 退出

    /// Leaving the code box: loads the product, or refuses an unknown code. True when found.
    bool lookUpCode();
    /// "保存": books the product of the code box in one transaction. True when saved.
    bool save();
    /// Empties the product and stock-in fields and sets the date to today.
    void ClearStockInFields();

    std::function<void()> onSaved;

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace retail
