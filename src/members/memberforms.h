#pragma once
// What the member windows share when they check a form and print a voucher.

#include "admin/printreceipt.h"
#include "platform/database/database.h"

#include <QString>

#include <optional>

namespace members {

/// A refused form: the message (title "提示", error icon) and the box to focus.
struct FormProblem {
    QString message;
    QString focus;        ///< objectName of the box to focus
    bool clearFocusBox = false;  ///< empty that box first
};

/// Reads an amount credited to a card: a number above 0.
std::optional<double> readCreditedAmount(const QString& text, QString* error);
/// Reads the cash received: a number, 0 or more.
std::optional<double> readReceivedAmount(const QString& text, QString* error);

/// One "label value" line of a voucher.
struct VoucherLine {
    QString label;
    QString value;
};
/// A voucher: the title, the shop name, the lines and the 小票 footer, laid
/// out for the chosen paper.
platform::ReceiptDocument buildVoucher(const QString& title, const QString& shopName, const QList<VoucherLine>& lines,
                                       const QString& footer);

}  // namespace members

class QComboBox;
class QWidget;

namespace members {

/// Salespeople ordered by name, for the "业务员" lists.
QStringList salespersonNames(platform::Database& db);
/// Refills box with the salespeople and selects the first.
void fillSalespeople(QComboBox* box);
/// Refills box with the distinct addresses on file (the typed text stays to the caller).
void fillAddresses(QComboBox* box);
/// The discount of a member type as the boxes show it; a database error is shown, empty then.
QString typeDiscountText(const QString& type);
/// Shows a refused form: the error box, then empties and focuses the named box of window.
void showProblem(QWidget* window, const FormProblem& problem);
/// The note "特别说明" of the recharge and new-member windows on the two ways of giving a discount.
QWidget* discountNote(const QString& issue, QWidget* parent);

}  // namespace members
