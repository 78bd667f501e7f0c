/*
 * Measures whether a window's texts fit, and gives tests the program's own look to measure in.
 * CounterLook applies the skin while it lives and puts the old look back afterwards. The caption
 * and column checks compare the width a text needs in its widget's font with the room it has, and
 * return the misfits, so an empty result means none was found. looksBlank judges a rendered
 * picture instead.
 */
#include "windowlooks.h"

#include "app/skin.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTableView>

namespace testing {

namespace {

int widestLine(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    return widest;
}

QString fault(const QWidget* w, const QString& caption, int needed, int room)
{
    return QStringLiteral("%1 %2 (needs %3, has %4)").arg(w->objectName(), caption).arg(needed).arg(room);
}

}  // namespace

CounterLook::CounterLook()
    : styleName_(QApplication::style()->name()), font_(QApplication::font()), sheet_(qApp->styleSheet())
{
    // The old style, font and sheet are read in the initialisers, before this call changes them.
    app::applySkin(*qApp);
}

CounterLook::~CounterLook()
{
    qApp->setStyleSheet(sheet_);
    QApplication::setFont(font_);
    QApplication::setStyle(QStyleFactory::create(styleName_));
}

QStringList cutCaptions(QWidget* window)
{
    QStringList out;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        // Visibility is asked relative to window, so the check also works while the window itself
        // is not shown.
        if (!b->isVisibleTo(window) || b->text().isEmpty())
            continue;
        // A push button's caption needs its contents rectangle, inside frame
        // and padding (a button at its size hint has exactly that); other
        // buttons need their size hint.
        int needed = b->sizeHint().width();
        int room = b->width();
        if (auto* push = qobject_cast<QPushButton*>(b)) {
            QStyleOptionButton option;
            option.initFrom(push);
            option.text = push->text();
            // initFrom fills in only general widget state. The auto-default flag is added because
            // a style may reserve space for it, which shrinks the caption's room.
            if (push->autoDefault())
                option.features |= QStyleOptionButton::AutoDefaultButton;
            needed = widestLine(push->fontMetrics(), push->text());
            room = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push).width();
        }
        if (needed > room)
            out << fault(b, b->text(), needed, room);
    }
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(window) || label->text().isEmpty() || label->wordWrap())
            continue;
        const int needed = widestLine(label->fontMetrics(), label->text());
        if (needed > label->contentsRect().width())
            out << fault(label, label->text(), needed, label->contentsRect().width());
    }
    for (QGroupBox* box : window->findChildren<QGroupBox*>()) {
        if (!box->isVisibleTo(window) || box->title().isEmpty())
            continue;
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        const int needed = box->fontMetrics().horizontalAdvance(box->title());
        // The label rectangle may reach past the box's edge, so the smaller room counts: a label
        // 120 wide at x 10 in a box of 100 has 90.
        const int room = qMin(label.width(), box->width() - label.x());
        if (needed > room)
            out << fault(box, box->title(), needed, room);
    }
    return out;
}

QString cutTitle(const QHeaderView* header, int section, const QString& title)
{
    if (header->isSectionHidden(section) || header->sectionSize(section) == 0)
        return {};
    // The margin counts on both sides: a 60-pixel title with a margin of 4 needs 68 and is cut at
    // 67.
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int needed = header->fontMetrics().horizontalAdvance(title) + margin;
    if (needed <= header->sectionSize(section))
        return {};
    return QStringLiteral("%1 (needs %2, has %3)").arg(title).arg(needed).arg(header->sectionSize(section));
}

// An empty titleRow means the titles come from the model's header data. A column can be listed
// twice, once as cut and once as outside.
QStringList hiddenColumns(QTableView* grid, const std::function<QString(int)>& titleRow)
{
    QStringList out;
    QHeaderView* header = grid->horizontalHeader();
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        if (grid->isColumnHidden(c) || grid->columnWidth(c) == 0)
            continue;
        QString title;
        if (titleRow) {
            // Drawn as a cell: the grid's font inside the cell's margins.
            title = titleRow(c);
            const int needed = grid->fontMetrics().horizontalAdvance(title) + 8;
            if (needed > grid->columnWidth(c))
                out << QStringLiteral("%1 (needs %2, has %3)").arg(title).arg(needed).arg(grid->columnWidth(c));
        } else {
            title = grid->model()->headerData(c, Qt::Horizontal).toString();
            if (const QString cut = cutTitle(header, c, title); !cut.isEmpty())
                out << cut;
        }
        // Viewport positions follow the scrolling, so a column partly scrolled off to the left
        // starts below 0. One at 350, 80 wide, ends at 430 and is outside a viewport of 400.
        const int left = grid->columnViewportPosition(c);
        if (left < 0 || left + grid->columnWidth(c) > grid->viewport()->width())
            out << title + QStringLiteral(" outside");
    }
    return out;
}

// Two colours still count as blank; the third distinct one settles it and ends the scan. An image
// without pixels is blank too.
bool looksBlank(const QImage& picture)
{
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            colours.insert(picture.pixel(x, y));
            if (colours.size() > 2)
                return false;
        }
    return true;
}

}  // namespace testing
