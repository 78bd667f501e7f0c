#pragma once
// 商品销售: goods sold over the counter to a member paying from the card or
// to a walk-in customer paying cash. The line grid looks goods up by code
// (what a barcode scanner types, then Enter) or picks them by name; the
// totals, discount and points follow the cells. 保存 writes the sale in one
// transaction, then offers the receipt and clears the screen.

#include "retail/goodssale.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace common {
class ReportGrid;
}
namespace members {
class MemberQuickSearch;
}

namespace retail {

class SaleGrid;

class Tpeijianxiaoshou : public QDialog {
    Q_OBJECT
public:
    explicit Tpeijianxiaoshou(QWidget* parent = nullptr);

    // Grid columns.
    enum Column { ColNumber, ColCode, ColName, ColUnit, ColStock, ColPrice, ColQuantity, ColAmount, ColSalesperson };
    static constexpr int kRows = 200;

    QGroupBox* RzRadioGroup1;  ///< 顾客类型
    QRadioButton* memberType;  ///< "会员"
    QRadioButton* walkInType;  ///< "散客"
    QGroupBox* memberGroup;    ///< "会员信息"
    QLineEdit* Edit3;   ///< 卡号
    QLineEdit* Edit5;   ///< 卡内金额
    QLineEdit* Edit10;  ///< 会员类型
    QLineEdit* Edit9;   ///< 地址
    QLineEdit* Edit4;   ///< 顾客姓名
    QLineEdit* Edit6;   ///< 顾客电话
    QComboBox* ComboBox2;  ///< 折扣
    QLineEdit* Edit1;   ///< 合计金额
    QLineEdit* Edit8;   ///< 折后金额
    QLineEdit* Edit14;  ///< 积分
    QDateEdit* DateTimePicker1;  ///< 销售日期
    QLineEdit* Edit29;  ///< hidden: an amount
    QLineEdit* Edit28;  ///< hidden: its points
    QLineEdit* Edit12;  ///< hidden: the wide receipt's title
    SaleGrid* AdvStringGrid1;
    QGroupBox* goodsPicker;  ///< the goods picker panel
    QLineEdit* Edit11;       ///< "商品名称包含"
    common::ReportGrid* pickerGrid;
    QGroupBox* memberSearch;  ///< "模糊查找会员"
    QLineEdit* Edit16;
    QGroupBox* walkInSearch;  ///< "模糊查找散客"
    QLineEdit* Edit19;
    members::MemberQuickSearch* memberList;  ///< "请双击选中的会员"
    QGroupBox* walkInList;                   ///< "请双击选中的散客"
    common::ReportGrid* DBGridEh3;
    QPushButton* BitBtn1;  ///< 保存
    QPushButton* BitBtn2;  ///< 退出

    /// The number of the last sale saved (read by the receipt).
    QString SaleNumber;

    bool isMemberSale() const;
    void setMemberSale(bool member);
    /// Text of a grid cell (row 0-based).
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    /// The grid rows as sale lines.
    QList<SaleLine> lines() const;

    /// Enter in the card box: the lost-card check and the member's boxes.
    bool lookUpCard();
    /// Enter in a grid cell.
    void gridEnter(int row, int column);
    /// Enter in column 1: the product with the cell's code fills the line. True when found.
    bool lookUpCode(int row);
    /// A click on column 2 of this row opens the picker; pickProduct fills the row.
    void openPicker(int row);
    void pickProduct(int pickerRow);
    /// Walk-in list: picks a listed customer.
    void pickWalkIn(int listRow);
    /// Recomputes the amount of a row and every total.
    void recalcRow(int row);
    void recalcTotals();
    void recalcDiscounted();

    /// "保存". True when the sale was saved.
    bool save();
    /// Empties the lines and the customer boxes after a save.
    void clearSale();
    /// True when some line holds something typed or picked.
    bool hasEnteredLines() const;

    /// Closing (Esc, 退出, the close box) with lines entered asks first; the
    /// question's default keeps the window open.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The parts of the window, built in this order (their controls' tab order).
    QLayout* buildLineArea();  ///< the line grid with the picker and customer lists over it
    void buildLineGrid();
    void buildGoodsPicker();
    void buildCustomerLists();
    QLayout* buildTotals();       ///< 合计金额, 折扣, 折后金额, 积分
    QLayout* buildCustomerRow();  ///< 顾客类型, 会员信息, name and phone, the two search boxes
    void buildMemberGroup();
    void buildSearchBoxes();
    QLayout* buildBottomRow();  ///< 销售日期, 保存, 退出
    void buildHiddenBoxes();
    // Their signals, wired once every control exists.
    void connectCustomer();
    void connectLines();
    void connectLists();

    void clearCustomerBoxes();
    void fillMember(const QString& card, bool moveFocus);
    void onPointsAmountChanged();
    void onCustomerTypeChanged();
    void refreshWalkInList(const QString& text);
    int pickerRow_ = 0;
    bool recalculating_ = false;
};

}  // namespace retail
