#pragma once
// The small windows opened from the intake screen: the price method, the
// pickup interval, the tag notes, and the list of a customer's past items
// to copy a line from.

#include "platform/database/database.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace common {
class ReportGrid;
}

namespace orders {

/// 收件价格计算方式: how line totals are rounded.
class Tjiagefangshi : public QDialog {
    Q_OBJECT
public:
    explicit Tjiagefangshi(QWidget* parent = nullptr);

    QRadioButton* normalButton;  ///< 正常计算
    QRadioButton* cutButton;     ///< 直接削去小数
    QRadioButton* roundButton;   ///< 四舍五入，去掉小数
    QPushButton* saveButton;
    QPushButton* exitButton;

    /// Selects the stored method (none for an unknown value).
    void load();
    /// "保存": writes the chosen method (nothing when none is chosen) and closes.
    void save();
};

/// 预计取件间隔时间设置: days from intake to the expected pickup.
class Tjiange : public QDialog {
    Q_OBJECT
public:
    explicit Tjiange(QWidget* parent = nullptr);

    QSpinBox* SpinEdit1;
    QPushButton* saveButton;
    QPushButton* exitButton;

    void load();
    /// "保存": 0 becomes 1; writes 间隔 and closes, or says it failed and stays.
    void save();
};

/// 本软件关于牌号使用的说明: a fixed text on how tags are used.
class Tpaihaoshuoming : public QDialog {
    Q_OBJECT
public:
    explicit Tpaihaoshuoming(QWidget* parent = nullptr);
    QPlainTextEdit* Memo1;
    /// The text, line by line.
    static QStringList noteLines();
};

/// 从收件记录中复制: a customer's past items; a double click or Enter chooses one.
class Txuanzeshoujian : public QDialog {
    Q_OBJECT
public:
    explicit Txuanzeshoujian(QWidget* parent = nullptr);

    common::ReportGrid* DBGridEh1;
    /// True once a row was double-clicked in this showing.
    bool RowChosen = false;

    void setRows(const platform::Rows& rows);
    /// The chosen row (the grid's current row).
    platform::Row chosenRow() const;
    /// What a double click on a row does.
    void chooseRow(int row);

protected:
    void showEvent(QShowEvent* event) override;
};

/// The interval setting as a whole number of days (3 when unreadable).
int pickupIntervalDays();

/// "设置价格计算方式": administrator only, three confirmations, then the dialog.
void openPriceMethodDialog(QWidget* parent);

}  // namespace orders
