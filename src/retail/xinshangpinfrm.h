#pragma once
// 增加新商品: a product not yet in stock with its first stock-in; stays open,
// emptied, for the next product.

#include <QDialog>

#include <functional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace retail {

class Txinshangpin : public QDialog {
    Q_OBJECT
public:
    explicit Txinshangpin(QWidget* parent = nullptr);

    QLineEdit* Edit1;  ///< 商品编号(条形码)
    QDateEdit* DateTimePicker1;  ///< 入库日期
    QLineEdit* Edit2;  ///< 商品名称
    QComboBox* ComboBox1;  ///< 单位
    QLineEdit* Edit3;  ///< 进价
    QLineEdit* Edit4;  ///< 售价
    QLineEdit* Edit5;  ///< 入库数量
    QComboBox* ComboBox2;  ///< 备注
    QPushButton* BitBtn1;  ///< 保存
    QPushButton* BitBtn2;  ///< 退出

    /// Leaving the code box: a code already in stock is refused and emptied.
    void checkCode();
    /// "保存": checks, writes both rows in one transaction, empties the fields. True when saved.
    bool save();

    /// Run after each save (the stock list rereads itself).
    std::function<void()> onSaved;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void clearFields();
};

}  // namespace retail
