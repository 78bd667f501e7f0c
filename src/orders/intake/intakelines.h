#pragma once
// The lines of the intake ticket being entered, without widgets: the line
// add with its checks and discount rule, the line price under the shop's
// rounding rule, points per line, in-place cell edits with recomputation,
// line deletion with the tag rule, and the totals. Every value is text in
// the general number format, read back from the text for the next step.

#include "orders/intake/points.h"

#include <QString>
#include <QVector>

#include <optional>

namespace platform {
class Database;
}

namespace orders {

/// How a line total is rounded (setting 价格方式).
enum class PriceMethod {
    Normal,  ///< "正常": kept as computed
    Cut,     ///< "削去": the fraction cut off
    Round,   ///< "四舍五入": the nearest whole number, a half going up
};

/// "削去" and "四舍五入" choose their method; every other text is Normal.
PriceMethod priceMethodFrom(const QString& setting);
/// The method of the settings file now.
PriceMethod currentPriceMethod();

/// The grid's columns.
enum LineColumn {
    ColNumber = 0,
    ColService,
    ColItemName,
    ColColour,
    ColBrand,
    ColListPrice,
    ColDiscount,
    ColUnitPrice,
    ColQuantity,
    ColTotal,
    ColDefects,
    ColAccessories,
    ColTag,
    ColSalesperson,
    ColPhoto,
    ColPoints,
    LineColumnCount
};

/// The number of line rows the ticket always holds.
constexpr int kMaxLines = 1000;

/// One line row of the grid; every cell is text.
struct IntakeLine {
    QString service;      ///< 服务项目
    QString itemName;     ///< 物品名称
    QString colour;       ///< 颜色
    QString brand;        ///< 品牌
    QString listPrice;    ///< 折前价
    QString discount;     ///< 折扣 (10 = full price)
    QString unitPrice;    ///< 折后价
    QString quantity;     ///< 数量
    QString total;        ///< 总价
    QString defects;      ///< 备注(瑕疵)
    QString accessories;  ///< 附件
    QString tag;          ///< 牌号
    QString salesperson;  ///< 业务员
    QString photo;        ///< 照片: the line's photo folder name
    QString points;       ///< 积分

    /// A row is free when 服务项目 … 总价 are all empty after trimming.
    bool isFree() const;
    /// The text of a grid column (column 0, the row number, is not kept here).
    QString cell(int column) const;
    void setCell(int column, const QString& text);
};

/// The column headers, column 0 first.
const QStringList& lineHeaders();

/// A discount is a number greater than 0 and at most 10.
bool discountInRange(double discount);
/// The refusal of a discount outside (0, 10].
inline const QString kDiscountRangeText = QStringLiteral("折扣必须大于0或者小于等于10！");

/// 折后价 and 总价 of a line.
struct LinePrice {
    QString unitPrice;
    QString total;
};
/// 折后价 := 折前价 × (折扣 ÷ 10); 总价 := 折后价 (read back from its text) ×
/// 数量, then cut or rounded as the method says. Nothing when a text is not
/// a number.
std::optional<LinePrice> RoundLinePrice(const QString& listPrice, const QString& discount, const QString& quantity,
                                        PriceMethod method);
/// 总价 := 折后价 × 数量 under the method; nothing when a text is not a number.
std::optional<QString> lineTotal(const QString& unitPrice, const QString& quantity, PriceMethod method);

/// What the entry boxes hold when "添加到收件单" is pressed.
struct LineEntry {
    QString service;
    QString itemName;
    QString colour;
    QString brand;
    QString defects;
    QString accessories;
    QString tag;
    QString salesperson;
    QString listPrice;
    QString discount;
    int quantity = 1;
    QString photo;
};

/// The box a refused line entry points at.
enum class EntryField { Price, Discount };
struct EntryRefusal {
    QString text;
    EntryField focus;
};

/// Readies the boxes for a line, as they are then shown: a negative quantity
/// becomes 0, an empty discount "10", an empty service or item name "无".
/// Then refuses a missing, unreadable or negative list price and a discount
/// that is not a number in (0, 10]. The values written stay on a refusal.
std::optional<EntryRefusal> prepareLineEntry(LineEntry& entry);
/// The discount the line takes: "10" for an item without discount, else the entry's.
QString discountForLine(platform::Database& db, const LineEntry& entry);

/// The outcome of an in-place cell edit.
struct CellEdit {
    bool refused = false;  ///< the cell keeps its former text
    QString message;       ///< why it was refused
};

/// The ticket's 1,000 line rows.
class IntakeLines {
public:
    IntakeLines();

    int rowCount() const { return kMaxLines; }
    const IntakeLine& line(int row) const { return rows_.at(row); }
    /// Sets a row's photo folder name (拍多张照片).
    void setPhoto(int row, const QString& folder) { rows_[row].photo = folder; }
    /// The rows that hold a line, top to bottom.
    QVector<IntakeLine> usedLines() const;
    int usedCount() const;
    /// The first free row from the top; -1 when every row holds a line.
    int firstFreeRow() const;
    /// Empties every row.
    void clear();

    /// Writes a prepared entry into the first free row: reserves its tag,
    /// prices it and gives it its points. Returns the row, or -1 when the
    /// grid is full (nothing is written then).
    int add(platform::Database& db, const LineEntry& entry, const QString& discount, PriceMethod method,
            const PointsRule& rule);

    /// An in-place edit of one cell, recomputing its row: 折前价 or 折扣 give
    /// 折后价, 总价 and 积分; 折后价 gives 折扣 (cut to one decimal), 总价 and
    /// 积分; 数量 gives 总价 and 积分. Text columns change nothing else; 总价
    /// cannot be edited. A price, quantity or points cell that is not a
    /// number, is negative, or a discount outside (0, 10] is refused.
    CellEdit edit(int row, int column, const QString& text, PriceMethod method, const PointsRule& rule);

    /// Removes one row (the rows below move up); its tag is freed only when
    /// no other line carries it and no saved item occupies it.
    void remove(platform::Database& db, int row);

    /// 合计金额: the sum of 总价 over the rows with a total ("0" when none).
    QString totalAmount() const;
    /// 合计积分: the sum of 积分 over the rows with points; nothing when no row has points.
    std::optional<QString> totalPoints() const;

private:
    void pricePoints(IntakeLine& line, const QString& total, const PointsRule& rule);
    QVector<IntakeLine> rows_;
};

/// 卡内余额: the card balance less the ticket's total; empty while either is empty.
QString balanceAfter(const QString& cardBalance, const QString& totalAmount);

}  // namespace orders
