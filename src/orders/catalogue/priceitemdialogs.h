#pragma once
// The two dialogs that write the price list: Txinxiangmu (new row) and
// Txiugaileixing (edit the current row). They share one layout.

#include "common/formparts.h"
#include "orders/catalogue/pricelist.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace orders {

class PriceItemDialog : public QDialog {
    Q_OBJECT
public:
    /// The boxes as typed.
    PriceItem item() const;
    void setItem(const PriceItem& item);
    /// Saves (the 保存 button).
    virtual void save() = 0;

    common::RefillingCombo* ComboBox2;  ///< 服务项目
    QLineEdit* Edit3;              ///< 服务项目拼音
    common::RefillingCombo* ComboBox1;  ///< 物品名称
    QLineEdit* Edit4;              ///< 物品名称拼音
    QLineEdit* Edit2;              ///< 快捷编号
    QLineEdit* Edit1;              ///< 价格
    QGroupBox* RadioGroup1;
    QRadioButton* discountYes;
    QRadioButton* discountNo;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

signals:
    /// A row was written; the price list shows it.
    void saved();

protected:
    PriceItemDialog(const QString& objectName, const QString& caption, const QString& saveCaption, QWidget* parent);
    /// Writes the trimmed texts back into the boxes.
    void trimBoxes();
    void refuse(const PriceRefusal& refusal);
    QWidget* boxOf(PriceField field) const;
    QButtonGroup* group_;
};

class Txinxiangmu : public PriceItemDialog {
    Q_OBJECT
public:
    explicit Txinxiangmu(QWidget* parent = nullptr);
    void save() override;

protected:
    void showEvent(QShowEvent* event) override;
};

class Txiugaileixing : public PriceItemDialog {
    Q_OBJECT
public:
    explicit Txiugaileixing(QWidget* parent = nullptr);
    void save() override;

    /// The row as it stood when the edit began; set by the price list.
    QString OldItemName;
    QString OldService;
    QString OldQuickCode;
    /// Whether the row being edited enjoys the discount (sets RadioGroup1 on show).
    bool OldDiscounted = true;

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace orders
