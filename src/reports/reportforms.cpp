/*
 * Holds what the report windows share: footer and row colours, column fitting, dialog sizing and
 * the opening of child windows. fitColumnsToWidth attaches a ColumnFitter, which then works by
 * itself on events of the grid's viewport. openChildWindow reuses a window with the same caption
 * or makes one and passes it to showOverWorkArea.
 */
#include "reports/reportforms.h"

#include "common/mainwindow.h"
#include "common/formparts.h"
#include "common/reportgrid.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTableView>

namespace reports {

namespace {

// Shares a grid's width out over its columns whenever the grid's room
// changes, or a column widens to show its footer whole.
class ColumnFitter : public QObject {
public:
    // The grid is the parent, so the fitter lives exactly as long as the grid.
    explicit ColumnFitter(common::ReportGrid* grid) : QObject(grid), grid_(grid), view_(grid->view())
    {
        view_->viewport()->installEventFilter(this);
        connect(grid, &common::ReportGrid::footerWidened, this, &ColumnFitter::fit);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The event is only observed; the base call lets it go on to the viewport.
        if (watched == view_->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            fit();
        return QObject::eventFilter(watched, event);
    }

private:
    void fit()
    {
        const int count = view_->model()->columnCount();
        // The widths the columns were given are the shares (read once).
        if (designed_.size() != count) {
            // After a first fit the view holds fitted widths. Reading those again would turn them
            // into the new shares and minimums, so it happens only when the number of columns
            // changes.
            designed_.clear();
            for (int c = 0; c < count; ++c)
                designed_ << view_->columnWidth(c);
        }
        // Each column gets its share of the room, but never less than it was
        // given nor than its title and footer need: a column held at that
        // leaves the rest of the room to the others.
        QHash<int, int> width;
        QList<int> sharing;
        for (int c = 0; c < count; ++c) {
            // Leaving out zero widths also keeps total above 0 for the divisions below.
            if (!view_->isColumnHidden(c) && designed_.at(c) > 0)
                sharing << c;
        }
        if (sharing.isEmpty())
            return;
        const QList<int> shown = sharing;
        int room = view_->viewport()->width();
        // Given 100 and 75 with 350 of room, the shares are 200 and 150. If the second needs 180,
        // it is held there, and the next round gives the first the remaining 170. When every
        // column is held, their sum may exceed the room.
        for (bool held = true; held && !sharing.isEmpty();) {
            held = false;
            qint64 total = 0;
            for (int c : sharing)
                total += designed_.at(c);
            for (int c : sharing) {
                const int least = qMax(designed_.at(c), grid_->wholeTextWidth(c));
                if (qint64(designed_.at(c)) * room / total < least) {
                    width.insert(c, least);
                    room -= least;
                    sharing.removeOne(c);
                    held = true;
                    // Room, total and the list have all changed, so the shares must be worked out
                    // afresh.
                    break;
                }
            }
        }
        qint64 total = 0;
        for (int c : sharing)
            total += designed_.at(c);
        int used = 0;
        for (int c : sharing) {
            // The last column takes what rounding down left over: three equal columns in 200 get
            // 66, 66 and 68.
            const int share = c == sharing.last() ? room - used : int(qint64(designed_.at(c)) * room / total);
            width.insert(c, share);
            used += share;
        }
        for (int c : shown)
            view_->setColumnWidth(c, width.value(c));
    }

    common::ReportGrid* grid_;
    QTableView* view_;
    QList<int> designed_;
};

}  // namespace

void yellowFooters(QWidget* window)
{
    for (common::ReportGrid* grid : window->findChildren<common::ReportGrid*>())
        common::yellowFooter(grid);
}

void unpaidRowsInRed(common::ReportGrid* grid)
{
    // The text must match exactly; other rows get an invalid QColor, meaning no colour of their
    // own.
    grid->setRowColour([](const platform::Row& row) {
        return row.text(QStringLiteral("付款情况")) == QStringLiteral("未付款") ? QColor(Qt::red) : QColor();
    });
}

void fitColumnsToWidth(common::ReportGrid* grid)
{
    // A stretched last section would override the width the fitter gives it.
    grid->view()->horizontalHeader()->setStretchLastSection(false);
    // Owned by the grid. Call this once per grid, as each call adds another fitter.
    new ColumnFitter(grid);
}

void sizeReportDialog(QDialog* dialog, const QSize& size)
{
    // Changing window flags hides a visible window, so call this before the dialog is shown.
    dialog->setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    if (!size.isValid())
        return;
    QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
    // Room for the window's frame and caption bar.
    const QSize room = screen ? screen->availableGeometry().size() - QSize(16, 40) : size;
    dialog->resize(size.boundedTo(room));
}

void showOverWorkArea(QMdiSubWindow* sub)
{
    sub->setWindowFlags(Qt::SubWindow | Qt::WindowSystemMenuHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint
                        | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // Outside an area the window keeps its size and only moves to the corner.
    if (QMdiArea* area = sub->mdiArea())
        sub->setGeometry(QRect(QPoint(0, 0), area->viewport()->size()));
    else
        sub->move(0, 0);
    sub->show();
}

void openChildWindow(common::MainWindow& main, const QString& caption, const std::function<QWidget*()>& make)
{
    // The caption identifies the window, so two kinds of window must not share one. make runs only
    // when none was activated.
    if (main.ActivateChildByCaption(caption))
        return;
    if (QMdiSubWindow* sub = main.addChild(make(), caption))
        showOverWorkArea(sub);
}

}  // namespace reports
