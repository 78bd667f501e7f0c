/*
 * Holds what the member forms have in common: reading typed amounts, building a voucher, filling
 * selection boxes and showing a refused entry. The amount readers return an empty optional on
 * refusal and leave showing the message to the caller. The box helpers handle database errors
 * themselves, so a form calling them needs no handler of its own for a failed query.
 */
#include "members/memberforms.h"

#include "members/membertypes.h"
#include "platform/helpers/numbers.h"

namespace members {

namespace {

// An amount as typed: a plain number of at most ten digits before the point.
std::optional<double> readAmount(const QString& text, QString* error)
{
    const std::optional<double> value = platform::parseAmount(text);
    if (!value && error)
        *error = QStringLiteral("“%1”不是正确的金额！").arg(text);
    return value;
}

}  // namespace

std::optional<double> readCreditedAmount(const QString& text, QString* error)
{
    const std::optional<double> value = readAmount(text, error);
    // Text that is no amount is already empty here and keeps the message from readAmount(). "0"
    // parses but is refused, while "0.01" passes.
    if (value && !(*value > 0)) {
        if (error)
            *error = QStringLiteral("充值金额必须大于0！");
        return std::nullopt;
    }
    return value;
}

std::optional<double> readReceivedAmount(const QString& text, QString* error)
{
    const std::optional<double> value = readAmount(text, error);
    // Unlike a credited amount, 0 is accepted, so callers must test whether the optional has a
    // value and not whether the amount is nonzero. "-5" is refused.
    if (value && *value < 0) {
        if (error)
            *error = QStringLiteral("实收金额不能小于0！");
        return std::nullopt;
    }
    return value;
}

platform::ReceiptDocument buildVoucher(const QString& title, const QString& shopName, const QList<VoucherLine>& lines,
                                       const QString& footer)
{
    platform::ReceiptDocument doc(title);
    doc.heading(title);
    if (!shopName.trimmed().isEmpty())
        doc.text(shopName, platform::ReceiptAlign::Center);
    doc.rule(true);
    for (const VoucherLine& line : lines)
        doc.text(line.label + line.value);
    admin::addReceiptFooter(doc, footer);
    return doc;
}

}  // namespace members

#include "platform/helpers/seams.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace members {

QStringList salespersonNames(platform::Database& db)
{
    QStringList names;
    // Query errors pass through to the caller; fillSalespeople() is the one that catches them.
    for (const platform::Row& r : db.select(QStringLiteral("SELECT 业务员 FROM 业务员 ORDER BY 业务员")))
        names << r.text(QStringLiteral("业务员"));
    return names;
}

void fillSalespeople(QComboBox* box)
{
    // Cleared before the query, so after an error the box is empty instead of showing outdated
    // names.
    box->clear();
    try {
        box->addItems(salespersonNames(platform::db()));
    } catch (const std::exception& e) {
        seams::plain(QString::fromUtf8(e.what()));
    }
    if (box->count() > 0)
        box->setCurrentIndex(0);
}

void fillAddresses(QComboBox* box)
{
    box->clear();
    try {
        // Gives each address already used by a member once, as suggestions; members without an
        // address add no blank entry.
        for (const platform::Row& r : platform::db().select(
                 QStringLiteral("SELECT DISTINCT 地址 FROM 会员信息 WHERE 地址 IS NOT NULL AND 地址 <> '' ORDER BY 地址")))
            box->addItem(r.text(QStringLiteral("地址")));
    } catch (const std::exception& e) {
        seams::plain(QString::fromUtf8(e.what()));
    }
}

QString typeDiscountText(const QString& type)
{
    try {
        return memberTypeDiscount(platform::db(), type).trimmed();
    } catch (const std::exception& e) {
        seams::plain(QString::fromUtf8(e.what()));
        // After the message the caller gets an empty text and can go on without a discount.
        return {};
    }
}

void showProblem(QWidget* window, const FormProblem& problem)
{
    seams::error(problem.message);
    // problem.focus is an object name, so it must equal the name set on the widget in the form.
    // With an empty or unmatched name, only the message is shown.
    QWidget* box = problem.focus.isEmpty() ? nullptr : window->findChild<QWidget*>(problem.focus);
    if (!box)
        return;
    // Only line edits and combo boxes are emptied; a widget of another kind just receives the
    // focus.
    if (problem.clearFocusBox) {
        if (auto* edit = qobject_cast<QLineEdit*>(box))
            edit->clear();
        else if (auto* combo = qobject_cast<QComboBox*>(box))
            combo->setEditText(QString());
    }
    box->setFocus();
}

// The label belongs to the group and the group to parent, so the caller only has to place the
// result in a layout. issue replaces %1 in the first rule, naming the occasion on which the card
// is credited.
QWidget* discountNote(const QString& issue, QWidget* parent)
{
    auto* group = new QGroupBox(QStringLiteral("特别说明"), parent);
    group->setObjectName(QStringLiteral("GroupBoxNote"));
    auto* text = new QLabel(
        QStringLiteral("给会员优惠有两种方式：\n"
                       "1. %1时整体优惠：充值金额大于实收金额，例如实收80元充值100元，会员折扣设为10（不打折）；\n"
                       "2. 会员折扣：充值金额与实收金额相同，以后每次消费时按会员折扣计价。\n"
                       "请不要两种方式同时使用，否则顾客将重复享受优惠！")
            .arg(issue),
        group);
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("color: #a00000;"));
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(text);
    layout->addStretch(1);
    return group;
}

}  // namespace members
