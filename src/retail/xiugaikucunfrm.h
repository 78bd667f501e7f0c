#pragma once
// 修改库存商品信息: the administrator corrects a product's name, unit and
// prices; its code, stock and records stay.

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace retail {

class Txiugaikucun : public QDialog {
    Q_OBJECT
public:
    explicit Txiugaikucun(QWidget* parent = nullptr);

    QLineEdit* Edit1;  ///< 商品编号 (read-only)
    QLineEdit* Edit2;  ///< 商品名称
    QComboBox* ComboBox1;  ///< 单位
    QLineEdit* Edit3;  ///< 进价
    QLineEdit* Edit4;  ///< 售价
    QPushButton* BitBtn1;  ///< 保存
    QPushButton* BitBtn2;  ///< 退出

    /// "保存": one update in one transaction, then the window closes. True when saved.
    bool save();

    std::function<void()> onSaved;

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace retail
