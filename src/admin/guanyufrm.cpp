/*
 * Shows a fixed about window: a hanger picture painted in code at the left, the program's name and
 * version at the right. The constructor builds everything once, and a mouse press ends the dialog.
 */
#include "admin/guanyufrm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>

namespace admin {

namespace {

// A coat hanger on a blue tile.
QPixmap hangerPicture()
{
    QPixmap pix(120, 120);
    // Keeps the corners outside the rounded tile see-through, so the window's background shows
    // there.
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2b, 0x6c, 0xb0));
    p.drawRoundedRect(QRectF(4, 4, 112, 112), 18, 18);
    QPen pen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath hook;
    hook.moveTo(60, 52);
    hook.lineTo(60, 44);
    // Angles run counter-clockwise from three o'clock. The arc starts at the bottom of the circle,
    // (60, 40), and sweeps 270 degrees over the right and top to the left at (52, 32), leaving the
    // hook open. arcTo first joins (60, 44) to that start with a line.
    hook.arcTo(QRectF(52, 24, 16, 16), 270, 270);
    p.drawPath(hook);
    QPainterPath body;
    body.moveTo(60, 52);
    body.lineTo(20, 82);
    body.lineTo(100, 82);
    body.closeSubpath();
    p.drawPath(body);
    return pix;
}

}  // namespace

Tguanyu::Tguanyu(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("guanyu"));
    setWindowTitle(QStringLiteral("关于本系统"));
    // CustomizeWindowHint drops the default decorations, so the title and close box must be named
    // again.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(hangerPicture());

    Label1 = new QLabel(QStringLiteral("洗衣店(皮具美容店)收银管理系统"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont f1 = Label1->font();
    f1.setPointSize(f1.pointSize() + 5);
    f1.setBold(true);
    Label1->setFont(f1);
    Label1->setAlignment(Qt::AlignCenter);

    Label2 = new QLabel(QStringLiteral("程序版本：10.1"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont f2 = Label2->font();
    f2.setPointSize(f2.pointSize() + 2);
    Label2->setFont(f2);
    Label2->setAlignment(Qt::AlignCenter);

    auto* text = new QVBoxLayout;
    text->addStretch();
    text->addWidget(Label1);
    text->addSpacing(14);
    text->addWidget(Label2);
    text->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(24, 24, 30, 24);
    layout->setSpacing(24);
    layout->addWidget(Image1, 0, Qt::AlignVCenter);
    layout->addLayout(text, 1);
}

// Presses on the labels arrive here as well, because plain labels leave the event to their parent.
void Tguanyu::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    accept();
}

}  // namespace admin
