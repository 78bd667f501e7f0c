/*
 * Works out the change for a cash payment. The caller puts the amount due into Label4 and may
 * preset Edit1; each change of Edit1 runs updateChange, which writes the difference into Label5.
 * Enter in the cash box and the button both accept the dialog, whether or not the cash covers the
 * amount due.
 */
#include "members/zhaolingfrm.h"

#include "common/keyfilters.h"
#include "common/windowhelpers.h"
#include "platform/helpers/numbers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace members {

// CustomizeWindowHint drops the default title bar buttons, so only the title and the close button
// asked for here are shown.
Tzhaoling::Tzhaoling(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("zhaoling"));
    setWindowTitle(QStringLiteral("收款找零计算"));
    setModal(true);

    QFont big = font();
    big.setPointSize(16);
    big.setBold(true);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(24, 20, 24, 20);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(16);
    auto caption = [&](const QString& text) {
        auto* l = new QLabel(text, panel);
        l->setFont(big);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    auto value = [&](const char* name) {
        auto* l = new QLabel(panel);
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(big);
        l->setStyleSheet(QStringLiteral("color: red;"));
        l->setMinimumWidth(160);
        return l;
    };

    Label4 = value("Label4");
    Edit1 = new QLineEdit(panel);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFont(big);
    Edit1->setMinimumWidth(160);
    Label5 = value("Label5");

    grid->addWidget(caption(QStringLiteral("合计金额：")), 0, 0);
    grid->addWidget(Label4, 0, 1, 1, 2);
    grid->addWidget(caption(QStringLiteral("收款：")), 1, 0);
    grid->addWidget(Edit1, 1, 1);
    auto* yuan = new QLabel(QStringLiteral("元"), panel);
    yuan->setFont(big);
    grid->addWidget(yuan, 1, 2);
    grid->addWidget(caption(QStringLiteral("找零：")), 2, 0);
    grid->addWidget(Label5, 2, 1, 1, 2);

    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Push buttons in a QDialog are auto-default and would react to Enter; here Enter is handled
    // by the cash box alone.
    BitBtn1->setAutoDefault(false);
    BitBtn1->setMinimumSize(100, 34);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(buttons);
    // Ties the dialog to its size hint: the user cannot resize it, but it grows when a label needs
    // more room.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    common::NumericKeyFilter(Edit1);
    common::EnterRuns(Edit1, [this] { accept(); });
    // textChanged is also sent when the program sets the text. Label4 should therefore be filled
    // before Edit1; a later change of Label4 alone does not recompute the change.
    connect(Edit1, &QLineEdit::textChanged, this, &Tzhaoling::updateChange);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

void Tzhaoling::updateChange()
{
    const auto received = platform::parseAmount(Edit1->text());
    const auto due = platform::parseNumber(Label4->text());
    // While either text cannot be read as a number, the last change worked out stays on display.
    if (!received || !due)
        return;
    // Rounding to 0.01 removes binary remainders: 0.3 received less 0.1 due gives
    // 0.19999999999999998 and is shown as 0.2. Too little cash gives a negative result, so 50
    // received for 87.5 due shows -37.5.
    Label5->setText(platform::formatNumber(platform::roundToFen(*received - *due)));
}

void Tzhaoling::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    common::centreOnDesktop(this);
    Edit1->setFocus();
    // With the text selected, the first key typed replaces a preset amount.
    Edit1->selectAll();
}

}  // namespace members
