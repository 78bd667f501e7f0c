#pragma once
// What the order views share: the garment-line grid (its columns, the footer
// of quantities and prices, unpaid rows in red, the photo of the current
// row), the live search boxes and the child-window opening.

#include "common/reportgrid.h"
#include "reports/orderviews/orderviews.h"

#include <QObject>
#include <QString>

#include <functional>

class QLineEdit;
class QTimer;
class QWidget;

namespace common {
class MainWindow;
}

namespace reports {


/// A grid column over a field of 收衣明细 (or another table).
common::GridColumn lineColumn(const char* field, const char* title, int width = 70);
/// A column over a time of day kept as text, shown and sorted as "hh:mm:ss".
common::GridColumn clockColumn(const char* field, const char* title, int width = 70);

/// Sets the columns of a grid of garment lines: titles and cells centred but
/// those of the date columns, the footer "合计数量/价格" under 备注 with the
/// sums of 数量 and 总价格, and rows whose 付款情况 is "未付款" in red.
void setLineColumns(common::ReportGrid* grid, QList<common::GridColumn> columns);

/// Shows the photo of the grid's current row (its 照片); nothing for an
/// empty grid, an empty folder name or a folder without a photo.
void showLinePhoto(const common::ReportGrid* grid);

/// A search run a moment after the last change of its box's text, so
/// typing fast runs only the last text; the grid's new query interrupts the
/// footer sums the previous one was still reading.
class LiveSearch : public QObject {
    Q_OBJECT
public:
    /// Milliseconds between the last keystroke and the search.
    static constexpr int kDelayMs = 200;
    LiveSearch(QLineEdit* box, std::function<void(const QString&)> run);
    /// True while a change waits for its search.
    bool pending() const;
    /// Runs a waiting search now.
    void flush();
    /// Forgets a waiting search (a button's query decides the grid now).
    void cancel();
    /// Empties the box without searching.
    void clearQuietly();

private:
    QLineEdit* box_;
    QTimer* timer_;
    std::function<void(const QString&)> run_;
};

/// The group "快速查询" with a labelled box for each label, named Edit1,
/// Edit2, ... in order; stacked puts them under each other, else in a row.
QWidget* quickSearchGroup(QWidget* parent, const QStringList& labels, bool stacked, const QString& labelStyle,
                          QList<QLineEdit*>* boxes);

/// The three quick searches of a window of lines: by ticket number, by card
/// number, and by part of a running number, name or phone. A ticket text
/// that is not a whole number empties the grid.
struct QuickSearches {
    LiveSearch* ticket = nullptr;
    LiveSearch* card = nullptr;
    LiveSearch* text = nullptr;
    /// Wires the three boxes to the grid, over the lines of set.
    void install(QLineEdit* ticketBox, QLineEdit* cardBox, QLineEdit* textBox, common::ReportGrid* grid, LineSet set);
    /// Forgets the searches still waiting (a button's query decides the grid).
    void cancel();
    /// Empties the three boxes without searching.
    void clearQuietly();
};

}  // namespace reports
