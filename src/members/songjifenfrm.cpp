/*
 * Asks for one number of points and adds it to all members in a single transaction. The dialog is
 * emptied whenever it is shown; save() then trims, checks and parses the text, and closes the
 * dialog only after the transaction has succeeded.
 */
#include "members/songjifenfrm.h"

#include "common/formparts.h"
#include "common/keyfilters.h"
#include "common/windowhelpers.h"
#include "members/pointsadmin.h"
#include "platform/database/database.h"
#include "platform/helpers/seams.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace members {

Tsongjifen::Tsongjifen(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("songjifen"));
    setWindowTitle(QStringLiteral("全部会员赠送积分"));
    setModal(true);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("赠送积分"), this));
    row->addWidget(Edit1, 1);
    row->addWidget(new QLabel(QStringLiteral("分"), this));
    auto* note = new QLabel(
        QStringLiteral("   本操作对全部的会员赠送积分，\n赠送的积分没有历史记录，无法删\n除，请确定后再进行赠送积分操作！"), this);
    note->setStyleSheet(QStringLiteral("color: red;"));
    BitBtn1 = common::formButton(QStringLiteral("确定"), QStringLiteral("BitBtn1"), this);
    BitBtn2 = common::formButton(QStringLiteral("退出"), QStringLiteral("BitBtn2"), this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 12);
    layout->addLayout(row);
    layout->addWidget(note);
    layout->addLayout(common::centredButtonRow({BitBtn1, BitBtn2}));
    // The dialog keeps the size its layout asks for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    common::DecimalKeyFilter(Edit1, true);
    // Enter moves to the button and does not save by itself, so the gift needs a further key press
    // or click.
    common::EnterMovesFocus(Edit1, BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { save(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void Tsongjifen::showEvent(QShowEvent* event)
{
    // A reused dialog would otherwise still show the last amount, and confirming it would add
    // those points again.
    Edit1->clear();
    QDialog::showEvent(event);
    common::centreOnDesktop(this);
    Edit1->setFocus();
}

bool Tsongjifen::save()
{
    Edit1->setText(Edit1->text().trimmed());
    if (Edit1->text().isEmpty()) {
        seams::error(QStringLiteral("请输入赠送积分数量！"));
        Edit1->setFocus();
        return false;
    }
    // No value means the text is not acceptable as points. The text is left in the box for
    // correction.
    const std::optional<double> points = parsePoints(Edit1->text());
    if (!points) {
        seams::error(QStringLiteral("请填写正确的积分！"));
        Edit1->setFocus();
        return false;
    }
    // When this returns false the dialog stays open with the amount still in it, and no success
    // message appears.
    if (!common::RunInTransaction([&] { giftPointsToAll(platform::db(), *points); }))
        return false;
    common::CloseInfoBoxLater(QStringLiteral("全部会员赠送积分成功！"));
    accept();
    return true;
}

}  // namespace members
