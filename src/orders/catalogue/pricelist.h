#pragma once
// The price list (服务项目 and 服装类型): checks and writes of the new and
// edit dialogs, the deletions, the discount switch and the live search.

#include <QString>

#include <optional>

namespace platform {
class Database;
class Row;
}

namespace orders {

/// The boxes of the new and edit dialogs.
struct PriceItem {
    QString service;         ///< ComboBox2
    QString servicePinyin;   ///< Edit3
    QString itemName;        ///< ComboBox1
    QString itemPinyin;      ///< Edit4
    QString quickCode;       ///< Edit2
    QString price;           ///< Edit1
    bool discounted = true;  ///< RadioGroup1: 享受折扣

    PriceItem trimmed() const;
};

/// The row being edited, as it stood when the edit began.
struct PriceItemKey {
    QString itemName;   ///< OldItemName
    QString service;    ///< OldService
    QString quickCode;  ///< OldQuickCode
};

/// The box a refusal points at.
enum class PriceField { Service, ItemName, QuickCode, Price };

struct PriceRefusal {
    QString text;
    PriceField focus;
    /// Boxes emptied with the refusal.
    bool clearService = false;
    bool clearItemName = false;
    bool clearQuickCode = false;
};

/// What a refused list price is told.
inline const QString kBadListPrice = QStringLiteral("价格只能是数字，如：1、23、34.8，不能有符号、汉字或字母！");
/// A list price as typed or read: a plain non-negative number, else nothing.
std::optional<double> listPriceOf(const QString& text);

/// Checks of the new dialog on trimmed boxes; nothing when it may be saved.
std::optional<PriceRefusal> checkNewPriceItem(platform::Database& db, const PriceItem& item);
/// Checks of the edit dialog on trimmed boxes.
std::optional<PriceRefusal> checkEditedPriceItem(platform::Database& db, const PriceItem& item, const PriceItemKey& old);

/// Adds the item, and its service when new. Run it in a transaction.
void insertPriceItem(platform::Database& db, const PriceItem& item);
/// Updates the rows of the old key; a service left without items loses its
/// 服务项目 row, a new service gains one. Run it in a transaction.
void updatePriceItem(platform::Database& db, const PriceItem& item, const PriceItemKey& old);
/// Deletes one item by id, and its service's row when it was the last item.
void deletePriceItem(platform::Database& db, qint64 id);
/// Empties 服务项目 and 服装类型.
void deleteAllPriceItems(platform::Database& db);
/// The discount switch of one item.
void setPriceItemDiscount(platform::Database& db, qint64 id, bool discounted);

/// The grid's statement, ordered by id or in stored order.
QString priceListSql(bool ordered);
/// The live search: rows whose service, item name or either pinyin contains
/// the text, bound as platform::containsPattern(text).
QString priceSearchSql();

}  // namespace orders
