/*
 * Builds a read-only form in which one index ties together a label, a data source name and a box.
 * The constructor lays out the boxes from the two fixed lists, and box() finds one by its source
 * name. Nothing here loads an item: the texts must be set before the dialog is shown, because
 * showEvent picks the payment colour from the text it finds.
 */
#include "orders/pickup/fujianxinxifrm.h"

#include "common/windowhelpers.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace orders {

namespace {

// Must keep the order and length of sources(), since the constructor reads both lists with the
// same index.
const QStringList& labels()
{
    static const QStringList l = {
        QStringLiteral("存放位置："), QStringLiteral("付款情况："), QStringLiteral("单号："),   QStringLiteral("牌号："),
        QStringLiteral("卡号："),     QStringLiteral("姓名："),     QStringLiteral("电话："),   QStringLiteral("物品名称："),
        QStringLiteral("颜色："),     QStringLiteral("品牌："),     QStringLiteral("服务项目："), QStringLiteral("附件："),
        QStringLiteral("折前价："),   QStringLiteral("折扣："),     QStringLiteral("折后价："), QStringLiteral("数量："),
        QStringLiteral("总价格："),   QStringLiteral("收件日期："), QStringLiteral("收件时间："), QStringLiteral("备注(瑕疵)："),
    };
    return l;
}

}  // namespace

// A position here is also the position in boxes, so a new entry needs its label at the same place.
const QStringList& Tfujianxinxi::sources()
{
    static const QStringList s = {
        QStringLiteral("存放位置"), QStringLiteral("付款情况"), QStringLiteral("收衣单号"), QStringLiteral("衣架"),
        QStringLiteral("会员卡号"), QStringLiteral("顾客姓名"), QStringLiteral("联系电话"), QStringLiteral("服装类型"),
        QStringLiteral("服装颜色"), QStringLiteral("品牌"),     QStringLiteral("服务项目"), QStringLiteral("附件"),
        QStringLiteral("折前价格"), QStringLiteral("折扣"),     QStringLiteral("价格"),     QStringLiteral("数量"),
        QStringLiteral("总价格"),   QStringLiteral("收衣日期"), QStringLiteral("收衣时间"), QStringLiteral("备注"),
    };
    return s;
}

Tfujianxinxi::Tfujianxinxi(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fujianxinxi"));
    setWindowTitle(QStringLiteral("准备付件物品的详细信息"));
    setModal(true);
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < sources().size(); ++i) {
        auto* box = new QLineEdit(this);
        box->setReadOnly(true);
        box->setObjectName(sources()[i]);
        box->setMinimumWidth(200);
        boxes << box;
        // Ten rows to a side, each label followed by its box: index 13 (折扣) lands in row 3 with
        // the label in column 2 and the box in column 3.
        const int column = i < 10 ? 0 : 2;
        const int row = i % 10;
        grid->addWidget(new QLabel(labels()[i], this), row, column, Qt::AlignRight);
        grid->addWidget(box, row, column + 1);
    }
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    grid->addWidget(close, 10, 3, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

QLineEdit* Tfujianxinxi::box(const QString& source) const
{
    const int i = sources().indexOf(source);
    // An unknown source gives null, so the names used in showEvent must stay in sources().
    return i >= 0 ? boxes[i] : nullptr;
}

void Tfujianxinxi::showEvent(QShowEvent* event)
{
    QLineEdit* state = box(QStringLiteral("付款情况"));
    // The colour is chosen again on each show; a text other than exactly "已付款", even an empty one,
    // turns red.
    state->setStyleSheet(state->text() == QStringLiteral("已付款") ? QStringLiteral("color: blue;")
                                                                   : QStringLiteral("color: red;"));
    common::centreOnDesktop(this);
    QDialog::showEvent(event);
    box(QStringLiteral("衣架"))->setFocus();
}

}  // namespace orders
