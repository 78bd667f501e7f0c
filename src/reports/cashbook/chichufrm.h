#pragma once
// 日常收支管理: one income or expense entry at a time into the cash book,
// each with its money-ledger row.

#include "reports/cashbook/cashbook.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace reports {

class Tchichu : public QDialog {
    Q_OBJECT
public:
    explicit Tchichu(QWidget* parent = nullptr);

    QGroupBox* RadioGroup1;      ///< 请选择: 收入 (0), 支出 (1)
    QButtonGroup* kindButtons;   ///< the two items of RadioGroup1
    QLabel* Label1;              ///< 收入金额 / 支出金额
    QLabel* Label2;              ///< 交款人 / 提款人
    QLabel* Label3;              ///< 经手人
    QLabel* Label4;              ///< 收入说明 / 支出说明
    QLineEdit* Edit1;            ///< the amount
    QComboBox* ComboBox2;        ///< payer or receiver
    QComboBox* ComboBox3;        ///< handled by
    QComboBox* ComboBox1;        ///< description
    QPushButton* BitBtn1;        ///< 保存
    QPushButton* BitBtn2;        ///< 退出

    /// 0 收入, 1 支出.
    int kindIndex() const;
    /// What clicking a kind does: captions, emptied fields, focus on the amount.
    void setKind(int index);
    /// The entry as typed.
    CashBookEntry entry() const;
    /// "保存". True when the entry was written.
    bool save();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void clearFields();
};

}  // namespace reports
