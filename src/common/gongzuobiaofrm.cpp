/*
 * Shows a modal dialog that explains sheet names with a picture painted in code, not loaded from
 * an image. showSheetNameHelp runs the startup instance if there is one and otherwise builds a
 * dialog for that call. The picture is laid out in fixed units that paintEvent scales to the
 * widget's size. Shapes are painted from back to front: cells, tab bar, then the red arrow and
 * ring, which take their position from the front tab's rectangle.
 */
#include "common/gongzuobiaofrm.h"

#include "common/mainwindow.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace common {

namespace {

constexpr int kWidth = 330;
constexpr int kHeight = 266;
constexpr int kRowHeader = 32;   // width of the row numbers
constexpr int kRowHeight = 17;
constexpr int kFirstRow = 18;
constexpr int kLastRow = 30;
constexpr int kColumnWidth = 72;
constexpr int kTabBarTop = (kLastRow - kFirstRow + 1) * kRowHeight;  // 221
// The bar ends at 221 + 24 = 245, which leaves 21 of the 266 units for the status text.
constexpr int kTabBarHeight = 24;

}  // namespace

SheetTabPicture::SheetTabPicture(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Image1"));
    setMinimumSize(kWidth, kHeight);
}

void SheetTabPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on coordinates are in picture units, not pixels. The axes scale separately: a
    // widget 660 wide and 266 high doubles x only.
    p.scale(width() / double(kWidth), height() / double(kHeight));
    QFont font = p.font();
    font.setPixelSize(11);
    p.setFont(font);

    // The cells with their grid lines, and the row numbers at the left.
    p.fillRect(0, 0, kWidth, kHeight, Qt::white);
    p.fillRect(0, 0, kRowHeader, kTabBarTop, QColor(0xE8, 0xE8, 0xE8));
    p.setPen(QColor(0xD0, 0xD0, 0xD0));
    // Lines fall at x = 104, 176, 248 and 320, so the right edge cuts off the last column.
    for (int x = kRowHeader + kColumnWidth; x < kWidth; x += kColumnWidth)
        p.drawLine(x, 0, x, kTabBarTop);
    for (int r = 0; r <= kLastRow - kFirstRow; ++r)
        p.drawLine(0, (r + 1) * kRowHeight, kWidth, (r + 1) * kRowHeight);
    p.setPen(QColor(0x9A, 0x9A, 0x9A));
    p.drawLine(kRowHeader, 0, kRowHeader, kTabBarTop);
    p.setPen(QColor(0x40, 0x40, 0x40));
    // Row 18 starts at y = 0 and row 30 at 12 * 17 = 204, ending where the tab bar begins.
    for (int r = kFirstRow; r <= kLastRow; ++r)
        p.drawText(QRect(0, (r - kFirstRow) * kRowHeight, kRowHeader - 4, kRowHeight), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(r));

    // The tab bar: scroll buttons, then the tabs; sheet1 in front.
    p.fillRect(0, kTabBarTop, kWidth, kHeight - kTabBarTop, QColor(0xDE, 0xDE, 0xDE));
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawLine(0, kTabBarTop, kWidth, kTabBarTop);
    p.setBrush(QColor(0x60, 0x60, 0x60));
    for (int i = 0; i < 4; ++i) {
        const double cx = 9 + i * 14;
        const double cy = kTabBarTop + kTabBarHeight / 2.0;
        const double dir = i < 2 ? 1 : -1;  // the first two point left
        QPolygonF arrow({QPointF(cx + 3 * dir, cy - 4), QPointF(cx + 3 * dir, cy + 4), QPointF(cx - 3 * dir, cy)});
        p.drawPolygon(arrow);
        // The outer two arrows get a bar at their tips, at x = 5 and x = 55.
        if (i == 0 || i == 3)
            p.drawLine(QPointF(cx - 4 * dir, cy - 4), QPointF(cx - 4 * dir, cy + 4));
    }
    const QStringList tabs = {QStringLiteral("sheet1"), QStringLiteral("sheet2"), QStringLiteral("sheet3")};
    double x = 62;
    QRectF front;
    // Drawn from right to left so that sheet1 comes last and lies on top: tabs are 64 wide but
    // only 58 apart, so neighbours overlap by 6.
    for (int i = int(tabs.size()) - 1; i >= 0; --i) {
        const double left = x + i * 58;
        QPainterPath tab;
        // The path stays open at the top, so the tab is filled up to the cells without an outline
        // along that edge.
        tab.moveTo(left, kTabBarTop);
        tab.lineTo(left + 6, kTabBarTop + kTabBarHeight - 3);
        tab.lineTo(left + 58, kTabBarTop + kTabBarHeight - 3);
        tab.lineTo(left + 64, kTabBarTop);
        p.setPen(QColor(0x70, 0x70, 0x70));
        p.setBrush(i == 0 ? QColor(Qt::white) : QColor(0xCC, 0xCC, 0xCC));
        p.drawPath(tab);
        QFont f = font;
        f.setBold(i == 0);
        p.setFont(f);
        p.setPen(Qt::black);
        const QRectF label(left, kTabBarTop, 64, kTabBarHeight - 3);
        p.drawText(label, Qt::AlignCenter, tabs.at(i));
        if (i == 0)
            front = label;
    }
    p.setFont(font);
    p.setPen(QColor(0x50, 0x50, 0x50));
    p.drawText(QRect(6, kTabBarTop + kTabBarHeight, 120, kHeight - kTabBarTop - kTabBarHeight), Qt::AlignVCenter,
               QStringLiteral("就绪"));

    // The red arrow from the cells down to the tab sheet1.
    const QPointF tip(front.center().x() + 4, front.top() - 2);
    const QPointF tail(tip.x() + 120, tip.y() - 130);
    QPen red(QColor(0xE0, 0x10, 0x10), 5, Qt::SolidLine, Qt::RoundCap);
    p.setPen(red);
    const QLineF shaft(tail, tip);
    QLineF body = shaft;
    // Shortened at the tip end, so the thick round line end stays hidden under the arrowhead,
    // which reaches back about 19 units.
    body.setLength(shaft.length() - 14);
    p.drawLine(body);
    // The head's two back corners lie 22 units from the tip, turned 28 degrees to either side of
    // the shaft.
    QLineF side = QLineF(tip, tail).unitVector();
    side.setLength(22);
    QLineF left = side;
    left.setAngle(side.angle() + 28);
    QLineF right = side;
    right.setAngle(side.angle() - 28);
    p.setPen(Qt::NoPen);
    p.setBrush(red.color());
    p.drawPolygon(QPolygonF({tip, left.p2(), right.p2()}));
    // Without a brush the ellipse is only a ring and leaves the tab's name readable.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(red.color(), 2));
    p.drawEllipse(front.adjusted(-4, -2, 4, 4));
}

Tgongzuobiao::Tgongzuobiao(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("gongzuobiao"));
    setWindowTitle(QStringLiteral("什么是工作表名？"));
    setModal(true);
    Label1 = new QLabel(QStringLiteral("打开EXCEL表格文件，表格左下角显示的就是工作表名，如下图："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Image1 = new SheetTabPicture(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Image1, 1);
    // Ties the dialog to its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void showSheetNameHelp(QWidget* parent)
{
    // The shared dialog outlives this call, and parent is not used for it.
    if (auto* shared = startupWindowAs<Tgongzuobiao>(QStringLiteral("Tgongzuobiao"))) {
        shared->exec();
        return;
    }
    Tgongzuobiao help(parent);
    help.exec();
}

}  // namespace common
