/*
 * Shows the main facts of an intake once more and makes the operator confirm them or go back. The
 * caller fills the four value labels, runs the dialog and then reads Confirmed. Both buttons, and
 * Esc as well, end in done(), which sets that flag, so the answer is decided in one place. The
 * labels and the flag belong to the dialog, so they have to be used while it still exists.
 */
#include "orders/intake/shoujiantishifrm.h"

#include "common/windowhelpers.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orders {

// With CustomizeWindowHint the title bar gets just the listed parts, so it has no close button.
Tshoujiantishi::Tshoujiantishi(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("shoujiantishi"));
    setWindowTitle(QStringLiteral("本次收件具体信息，请核对"));
    setModal(true);

    auto* group = new QGroupBox(QStringLiteral("本次收件具体信息，请核对"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    group->setStyleSheet(QStringLiteral("QGroupBox#GroupBox1 { color: blue; font-weight: bold; }"));

    QFont big = font();
    big.setPointSize(16);
    big.setBold(true);

    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(14);
    grid->setContentsMargins(24, 24, 24, 20);
    // Puts a caption and an empty value label into one grid row and returns the value label, so
    // that the caller can keep it in a member.
    auto addLine = [&](int row, const QString& caption, const char* name) {
        auto* title = new QLabel(caption, group);
        title->setFont(big);
        title->setStyleSheet(QStringLiteral("color: navy;"));
        title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* value = new QLabel(group);
        value->setObjectName(QString::fromLatin1(name));
        value->setFont(big);
        value->setStyleSheet(QStringLiteral("color: red;"));
        value->setMinimumWidth(220);
        grid->addWidget(title, row, 0);
        grid->addWidget(value, row, 1);
        return value;
    };
    Label2 = addLine(0, QStringLiteral("本次消费："), "Label2");
    Label3 = addLine(1, QStringLiteral("顾客类型："), "Label3");
    Label8 = addLine(2, QStringLiteral("付款情况："), "Label8");
    Label12 = addLine(3, QStringLiteral("取件方式："), "Label12");
    grid->setColumnStretch(1, 1);

    BitBtn1 = new QPushButton(QStringLiteral("核对无误，继续"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn3 = new QPushButton(QStringLiteral("有错误，重新修改"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    for (QPushButton* b : {BitBtn1, BitBtn3})
        b->setMinimumHeight(34);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addSpacing(24);
    buttons->addWidget(BitBtn3);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    // The dialog follows the size its layout asks for: a long value widens it beyond the 220 pixel
    // minimum, and the operator cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

void Tshoujiantishi::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    common::centreOnDesktop(this);
    // Set at each showing, so a dialog shown again does not start with the focus on the button
    // used last.
    BitBtn1->setFocus();
}

void Tshoujiantishi::done(int result)
{
    // Whatever closes the dialog decides; only the first button confirms.
    Confirmed = result == QDialog::Accepted;
    // The base call hides the dialog and emits its signals, so Confirmed has to be set before it
    // for a listener to read the right answer.
    QDialog::done(result);
}

}  // namespace orders
