/*
 * A modal dialog takes a cash amount and refuses one below a given minimum. The caller sets
 * MinimumTopUp before showing it; showEvent() clears the two results and fills the box with that
 * minimum. Enter in the box and the confirm button both run confirm(), which writes TopUpAmount
 * and TopUpAccepted just before closing. Cancelling leaves TopUpAccepted false, so the caller
 * tests that flag before reading the amount.
 */
#include "members/buxianjinfrm.h"

#include "common/keyfilters.h"
#include "common/windowhelpers.h"
#include "platform/helpers/numbers.h"
#include "platform/helpers/seams.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace members {

Tbuxianjin::Tbuxianjin(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("buxianjin"));
    setWindowTitle(QStringLiteral("补现金"));
    setModal(true);

    QFont big = font();
    big.setPointSize(14);
    big.setBold(true);

    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto* note = new QLabel(QStringLiteral("卡内金额不足,需补交现金"), group);
    note->setFont(big);
    note->setStyleSheet(QStringLiteral("color: red;"));
    Edit1 = new QLineEdit(group);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFont(big);
    Edit1->setMinimumWidth(150);
    auto* yuan = new QLabel(QStringLiteral("元"), group);
    yuan->setFont(big);

    auto* amountRow = new QHBoxLayout;
    amountRow->addWidget(Edit1, 1);
    amountRow->addWidget(yuan);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(20, 16, 20, 16);
    groupLayout->setSpacing(12);
    groupLayout->addWidget(note);
    groupLayout->addLayout(amountRow);

    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    for (QPushButton* b : {BitBtn1, BitBtn2}) {
        // Push buttons in a QDialog are auto-default, so without this Enter in Edit1 could press a
        // button as well as run confirm().
        b->setAutoDefault(false);
        b->setMinimumSize(90, 32);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addSpacing(16);
    buttons->addWidget(BitBtn2);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    common::DecimalKeyFilter(Edit1);
    common::EnterRuns(Edit1, [this] { confirm(); });
    // setText() fires this signal again from inside the handler; the nested call sees "0", which
    // is not empty, and ends there.
    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString& text) {
        // An emptied box reads "0", selected so the next digit replaces it.
        if (text.trimmed().isEmpty()) {
            Edit1->setText(QStringLiteral("0"));
            Edit1->selectAll();
        }
    });
    connect(BitBtn1, &QPushButton::clicked, this, &Tbuxianjin::confirm);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void Tbuxianjin::showEvent(QShowEvent* event)
{
    // A dialog object may be shown repeatedly, so the results of an earlier use must go before the
    // user can leave by the exit button.
    TopUpAccepted = false;
    TopUpAmount.clear();
    Edit1->setText(MinimumTopUp);
    QDialog::showEvent(event);
    common::centreOnDesktop(this);
    Edit1->setFocus();
    Edit1->selectAll();
}

void Tbuxianjin::confirm()
{
    TopUpAccepted = false;
    Edit1->setText(Edit1->text().trimmed());
    const QString text = Edit1->text();
    const auto amount = platform::parseAmount(text);
    if (!amount) {
        seams::error(QStringLiteral("“%1”不是有效的金额！").arg(text));
        Edit1->setFocus();
        return;
    }
    // Compared and booked in fen, as the card's balance is kept.
    const double typed = platform::roundToFen(*amount);
    // A minimum that cannot be parsed counts as 0. With "12.50", typing 12.5 passes and 12.49 is
    // refused.
    const double minimum = platform::roundToFen(platform::parseNumber(MinimumTopUp).value_or(0));
    // The second test matters when the minimum itself is negative: a negative amount is still
    // refused.
    if (typed < minimum || typed < 0) {
        seams::error(QStringLiteral("对不起，至少要补现金：") + MinimumTopUp + QStringLiteral("元！"));
        Edit1->setFocus();
        return;
    }
    // The rounded value is handed out, not the raw text, and it is set before accept() ends the
    // modal loop.
    TopUpAmount = platform::formatNumber(typed);
    Edit1->setText(TopUpAmount);
    TopUpAccepted = true;
    accept();
}

}  // namespace members
