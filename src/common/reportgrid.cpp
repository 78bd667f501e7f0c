// The grid as the operator sees it: the table view and its columns, the
// current row, sorting by a click on the titles, the find box, cut-text
// tooltips and the export of the rows shown.

#include "common/reportgrid.h"

#include "common/longjob.h"
#include "common/reportgridmodel.h"
#include "common/windowhelpers.h"
#include "common/workerread.h"
#include "platform/files/export.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace common {

GridColumn gridColumn(const char* field, const char* title, int width, bool visible, Qt::Alignment alignment)
{
    return GridColumn{QString::fromUtf8(field), QString::fromUtf8(title), width, visible, alignment};
}

namespace {

// Static because rowAt hands it out by reference for a row that is not there, so it has to outlive
// the call.
const platform::Row& emptyRow()
{
    static const platform::Row row;
    return row;
}

// Shows a cell's whole text as its tooltip, only when the cell cuts it.
class CutTextDelegate : public QStyledItemDelegate {
public:
    CutTextDelegate(ReportGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem&, const QModelIndex& index) override
    {
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return false;
        const QString tip = grid_->cutTextTip(index.row(), index.column());
        // An empty tip hides the tip of the cell the mouse was on before, which would otherwise
        // stay beside a cell that is not cut.
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(event->globalPos(), tip, view->viewport());
        return true;
    }

private:
    ReportGrid* grid_;
};

}  // namespace

ReportGrid::ReportGrid(QWidget* parent) : QWidget(parent)
{
    view_ = new QTableView(this);
    view_->setObjectName(QStringLiteral("view"));
    model_ = new RowsModel(this);
    model_->sumsArrived = [this] { updateFooter(); };
    model_->readersReleased = [this](StoppedReads& stopped) {
        // A find under way ends before long work takes the file.
        dropFind();
        stopped.add(retiredFinds_);
    };
    model_->pageLanded = [this] { pageLanded(); };
    model_->readLanded = [this](bool ok, const QString& error) { readLanded(ok, error); };
    view_->setModel(model_);
    view_->setItemDelegate(new CutTextDelegate(this));
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setWordWrap(false);
    view_->setAlternatingRowColors(true);
    view_->verticalHeader()->setDefaultSectionSize(24);
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->verticalHeader()->hide();
    QHeaderView* header = view_->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignCenter);
    // Clicks on the titles arrive at the header's viewport, not at the header itself, so the
    // filter that remembers the keys sits there.
    header->viewport()->installEventFilter(this);

    footer_ = new GridFooter(this);

    reading_ = readingNote(view_);
    view_->viewport()->installEventFilter(this);

    findBar_ = new QWidget(this);
    findBar_->setObjectName(QStringLiteral("findBar"));
    auto* findLayout = new QHBoxLayout(findBar_);
    findLayout->setContentsMargins(4, 2, 4, 2);
    findLayout->addWidget(new QLabel(QStringLiteral("查找："), findBar_));
    findEdit_ = new QLineEdit(findBar_);
    findEdit_->setObjectName(QStringLiteral("findEdit"));
    findLayout->addWidget(findEdit_, 1);
    auto* next = new QPushButton(QStringLiteral("查找下一个"), findBar_);
    next->setObjectName(QStringLiteral("findNext"));
    findLayout->addWidget(next);
    findResult_ = new QLabel(findBar_);
    findResult_->setObjectName(QStringLiteral("findResult"));
    findLayout->addWidget(findResult_);
    auto* close = new QToolButton(findBar_);
    close->setObjectName(QStringLiteral("findClose"));
    close->setText(QStringLiteral("关闭"));
    close->setAutoRaise(true);
    findLayout->addWidget(close);
    findBar_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(findBar_);
    layout->addWidget(view_, 1);
    layout->addWidget(footer_);
    footer_->hide();

    auto* find = new QShortcut(QKeySequence::Find, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, &ReportGrid::showFindBar);
    // Tied to the find bar and its children, so Esc hides the bar while the focus is inside it;
    // with the focus in the rows this shortcut does not take the key.
    auto* hideFind = new QShortcut(QKeySequence(Qt::Key_Escape), findBar_, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(hideFind, &QShortcut::activated, findBar_, [this] {
        findBar_->hide();
        view_->setFocus();
    });
    auto runFind = [this] { startFind(findEdit_->text()); };
    connect(findEdit_, &QLineEdit::returnPressed, this, runFind);
    connect(next, &QPushButton::clicked, this, runFind);
    connect(close, &QToolButton::clicked, this, [this] {
        findBar_->hide();
        view_->setFocus();
    });

    connect(header, &QHeaderView::sectionClicked, this, [this](int section) {
        // sectionClicked does not carry the keys held, so those the event filter saw at the press
        // or release are joined with those down now; Ctrl in either one adds a sort key.
        const bool add = (clickModifiers_ | QApplication::keyboardModifiers()) & Qt::ControlModifier;
        sortByColumn(section, add);
    });
    // The footer is drawn apart from the view, so it is repainted when a column is resized, the
    // view scrolls sideways or the header's layout changes.
    connect(header, &QHeaderView::sectionResized, footer_, qOverload<>(&QWidget::update));
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, footer_, qOverload<>(&QWidget::update));
    connect(header, &QHeaderView::geometriesChanged, footer_, qOverload<>(&QWidget::update));
    connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { emit rowActivated(i.row()); });
    // Listeners get -1 when no row is current any more.
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) { emit currentRowChanged(i.isValid() ? i.row() : -1); });
}

bool ReportGrid::eventFilter(QObject* watched, QEvent* event)
{
    // Remember the keys held at a click on a title (Ctrl adds a sort key).
    if (watched == view_->horizontalHeader()->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease))
        clickModifiers_ = static_cast<QMouseEvent*>(event)->modifiers();
    // "正在查询…" stays in the middle of the rows' area as the grid is laid out.
    if (watched == view_->viewport() && event->type() == QEvent::Resize && reading_->isVisible())
        common::placeReadingNote(reading_, view_);
    // The event is passed on, never consumed: the filter only watches.
    return QWidget::eventFilter(watched, event);
}

void ReportGrid::setColumns(const QList<GridColumn>& columns)
{
    model_->setColumns(columns);
    applyColumnLayout();
    updateFooter();
}

void ReportGrid::applyColumnLayout()
{
    const QList<GridColumn>& columns = model_->columns;
    for (int i = 0; i < columns.size(); ++i) {
        // A column designed 40 wide whose title needs 52 becomes 52. One designed 0 wide stays 0,
        // because wholeTextWidth gives 0 for it too.
        view_->setColumnWidth(i, qMax(columns[i].width, wholeTextWidth(i)));
        view_->setColumnHidden(i, !columns[i].visible);
    }
}

void ReportGrid::setFooterColour(const QColor& colour)
{
    footerColour_ = colour;
    footer_->update();
}

int ReportGrid::wholeTextWidth(int column) const
{
    // The widths a window gives are those of its design; a title, a footer
    // caption or a footer figure wider than that in this font widens the
    // column. A column made zero wide stays out of sight.
    const QList<GridColumn>& columns = model_->columns;
    if (column < 0 || column >= columns.size() || columns[column].width <= 0)
        return 0;
    const QHeaderView* header = view_->horizontalHeader();
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 6;
    int width = header->fontMetrics().horizontalAdvance(columns[column].title) + margin;
    if (footers_.contains(columns[column].field)) {
        // The footer's text as shown now, in bold, inside the cell's margins.
        QFont bold = font();
        bold.setBold(true);
        width = qMax(width, QFontMetrics(bold).horizontalAdvance(shownFooterText(columns[column].field)) + 10);
    }
    return width;
}

// Drops a reader set by setRowsFrom, since refresh would prefer it to the statement. True means
// the statement was accepted, not that its rows have been read: that outcome comes with
// readFinished or from waitForRead.
bool ReportGrid::setQuery(const QString& sql, const platform::Params& params)
{
    sql_ = sql;
    params_ = params;
    rowsFrom_ = {};
    return refresh();
}

// The counterpart of setQuery: the statement and its parameters are cleared, so the reader given
// here is the grid's one source until setQuery or setRows replaces it.
void ReportGrid::setRowsFrom(std::function<platform::Rows(platform::Database&)> read)
{
    sql_.clear();
    params_.clear();
    rowsFrom_ = std::move(read);
    refresh();
}

ReportGrid::~ReportGrid() { dropFind(); }

void ReportGrid::readAhead(const QString& aheadSql, const platform::Params& aheadParams) { model_->readAhead(aheadSql, aheadParams); }

void ReportGrid::setReaderCache(qint64 bytes) { model_->readerCacheBytes = bytes; }

// Reads the grid's source again and remembers the current row, which pageLanded and readLanded put
// back once it exists again. A running find is dropped first, because the row numbers it would
// bring belong to the old rows.
bool ReportGrid::refresh()
{
    dropFind();
    // A refresh during a read keeps the row remembered before: with the cursor on row 12, two
    // refreshes in quick succession still lead back to 12. Asking currentRow here could also wait
    // for the very read that is about to be replaced.
    if (!isReading())
        keepRow_ = currentRow();
    // The fields with a sum in the footer go along with the query; a reader set by setRowsFrom is
    // started without them.
    QStringList sums;
    for (auto it = footers_.cbegin(); it != footers_.cend(); ++it) {
        if (it.value().first == FooterKind::Sum)
            sums << it.key();
    }
    if (rowsFrom_) {
        model_->startRowsRead(rowsFrom_);
        showReading(true);
        return true;
    }
    // A statement that cannot even be prepared (a table gone, a damaged
    // schema) empties the grid, as a read that fails does: what an earlier
    // query listed is no answer to this one. Either way the error is shown
    // and the window stays usable.
    if (!sql_.isEmpty() && !ReadOrReport([&] { platform::db().prepare(sql_); })) {
        model_->showFailed();
        showReading(false);
        // The remembered row belonged to rows that are no longer shown.
        keepRow_ = -1;
        updateFooter();
        return false;
    }
    model_->startQuery(sql_, params_, sums);
    if (model_->reading())
        showReading(true);
    return true;
}

void ReportGrid::setHoldRows(bool hold) { model_->holdRows = hold; }

bool ReportGrid::isReading() const { return model_->reading(); }

// Waits for the whole read, not just its first page. finishRead is called in a loop, since
// reading() may still hold after one call; false means that it gave up or that the read failed.
bool ReportGrid::waitForRead()
{
    while (model_->reading()) {
        if (!model_->finishRead())
            return false;
    }
    return !model_->readFailed();
}

// Waits just long enough for the row asked for. If 100 rows are known while the rest is pending,
// row 40 returns at once, whereas row 250 goes on waiting until it is there or the read is over. A
// row that never comes is no error here, so callers check the range themselves.
void ReportGrid::settle(int row) const
{
    while (model_->reading()) {
        // The first page is shown while the count is read and the rows
        // counted are told: a row already there needs no wait.
        if (model_->restPending() && (row == kFirstPage || (row >= 0 && row < model_->rowCount())))
            return;
        if (!model_->finishRead())
            return;
    }
}

void ReportGrid::showReading(bool reading)
{
    showReadingNote(reading_, view_, reading);
    footer_->update();
}

// Places the cursor in steps, a later one overriding an earlier: row 0, then the row kept over a
// refresh, then the record kept over a sort. If row 30 was kept and 20 rows are there, the cursor
// stays on row 0 for now. moveCursor is used instead of setCurrentRow, which could wait for the
// rest of the read.
void ReportGrid::pageLanded()
{
    if (!model_->fixedColumns)
        applyColumnLayout();
    if (model_->rowCount() > 0)
        moveCursor(0);
    updateFooter();
    if (keepRow_ >= 0 && keepRow_ < model_->rowCount())
        moveCursor(keepRow_);
    if (keepRecord_ >= 0) {
        // Rows read whole stand at their place in the query's order.
        const int at = int(model_->order.indexOf(keepRecord_));
        if (at >= 0)
            moveCursor(at);
        keepRecord_ = -1;
    }
    emit pageShown();
}

// Ends a read. A kept row past the first page could not be reached in pageLanded, so it is tried
// again here. Cursor, footer and error report come before readFinished, so its listeners find the
// grid settled.
void ReportGrid::readLanded(bool ok, const QString& error)
{
    showReading(model_->reading());
    if (ok && keepRow_ >= 0 && keepRow_ < model_->rowCount() && currentRow() != keepRow_)
        moveCursor(keepRow_);
    // Both kept places serve one read; left set, they would pull the cursor back after a later
    // one.
    keepRow_ = -1;
    if (!ok)
        keepRecord_ = -1;
    updateFooter();
    if (!ok)
        ReportReadError(error);
    emit readFinished(ok);
}

// Shows rows already in memory, with no read. The reader from setRowsFrom is dropped, so a later
// refresh does not replace these rows with its result.
void ReportGrid::setRows(const platform::Rows& rows)
{
    rowsFrom_ = {};
    showReading(false);
    const bool autoColumns = !model_->fixedColumns;
    model_->reset(rows);
    if (autoColumns)
        applyColumnLayout();
    if (!rows.isEmpty())
        setCurrentRow(0);
    updateFooter();
}

// Waits until the count is final. Code that runs while a page lands asks the model's own rowCount
// instead, which does not wait.
int ReportGrid::rowCount() const
{
    settle();
    return model_->rowCount();
}

int ReportGrid::currentRow() const
{
    // A row kept over a refresh may lie past the first page.
    settle(keepRow_ >= 0 ? keepRow_ : kFirstPage);
    const QModelIndex i = view_->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void ReportGrid::setCurrentRow(int row)
{
    settle(row);
    moveCursor(row);
}

// Moves without waiting for a read, and ignores a row outside those known. The cursor stays in its
// column unless that is hidden, in which case it takes the first column shown.
void ReportGrid::moveCursor(int row)
{
    if (row < 0 || row >= model_->rowCount())
        return;
    int column = view_->currentIndex().isValid() ? view_->currentIndex().column() : 0;
    if (view_->isColumnHidden(column)) {
        for (column = 0; column < model_->columnCount() && view_->isColumnHidden(column); ++column) {
        }
    }
    // The clamp covers a grid with nothing to show: with three columns, all hidden, the loop ends
    // at 3 and the cursor takes column 2; with no columns it asks for column 0.
    view_->setCurrentIndex(model_->index(row, qMin(column, qMax(0, model_->columnCount() - 1))));
}

// Gives a reference in every case: a row out of range, or one the model cannot supply, yields the
// shared empty row, so textAt and valueAt need no null check.
const platform::Row& ReportGrid::rowAt(int row) const
{
    settle(row);
    const platform::Row* r = model_->rowAt(row);
    return r ? *r : emptyRow();
}

QString ReportGrid::textAt(int row, const QString& field) const
{
    const platform::Row& r = rowAt(row);
    // A field the row does not have gives an empty text, the same as a missing row does.
    return r.has(field) ? r.text(field) : QString();
}

QVariant ReportGrid::valueAt(int row, const QString& field) const
{
    const platform::Row& r = rowAt(row);
    return r.has(field) ? r.value(field) : QVariant();
}

QStringList ReportGrid::visibleTitles() const
{
    QStringList out;
    for (const GridColumn& c : model_->columns) {
        if (c.visible)
            out << c.title;
    }
    return out;
}

QStringList ReportGrid::visibleFields() const
{
    QStringList out;
    for (const GridColumn& c : model_->columns) {
        if (c.visible)
            out << c.field;
    }
    return out;
}

// Titles and widths follow the order of the model's columns and skip the hidden ones just as
// visibleFields does, so they line up with the cells of forEachExportRow. The widths are those on
// screen, including what the operator dragged.
platform::ExportTable ReportGrid::exportHead() const
{
    platform::ExportTable table;
    for (int i = 0; i < model_->columns.size(); ++i) {
        const GridColumn& c = model_->columns.at(i);
        if (!c.visible)
            continue;
        table.titles << c.title;
        table.widths << view_->columnWidth(i);
    }
    return table;
}

platform::ExportTable ReportGrid::exportTable() const
{
    platform::ExportTable table = exportHead();
    table.rows.reserve(rowCount());
    forEachExportRow([&](const QVariantList& cells) { table.rows << cells; });
    return table;
}

// Calls fn once for each row in the order shown, with the cells of the visible columns. The list
// is reused from row to row, so fn must copy what it wants to keep, as exportTable does by
// appending.
void ReportGrid::forEachExportRow(const std::function<void(const QVariantList&)>& fn) const
{
    settle();
    const QStringList fields = visibleFields();
    QVariantList cells;
    // Where each field sits in the row, found once for rows of one query.
    const QStringList* mappedFor = nullptr;
    QVector<int> at;
    model_->scanRows([&](int, const platform::Row& row) {
        // Rows sharing one column list are recognised by its address, and positions are looked up
        // again only when that changes. Fields a and c in a row of a, b, c give positions 0 and 2.
        if (&row.columns() != mappedFor) {
            mappedFor = &row.columns();
            at.clear();
            for (const QString& f : fields)
                at << row.columns().indexOf(f);
        }
        cells.clear();
        // A field missing from the row has position -1 and becomes an empty value; leaving it out
        // would shift the cells after it under the wrong titles.
        for (int i : at)
            cells << (i >= 0 ? row.value(i) : QVariant());
        fn(cells);
        return true;
    }, &fields);
}

// Describes the rows for an export without reading them here where possible: a grid read page by
// page gives its statement and parameters, any other grid a copy of its cells. The caller tells
// the two apart by whether sql is set.
ReportGrid::ExportSource ReportGrid::exportSource() const
{
    settle();
    ExportSource source;
    source.fields = visibleFields();
    if (model_->lazy) {
        source.sql = model_->scanSql(&source.fields);
        source.params = model_->params;
    } else {
        forEachExportRow([&](const QVariantList& cells) { source.cells << cells; });
    }
    return source;
}

void ReportGrid::setRowColour(std::function<QColor(const platform::Row&)> paint)
{
    model_->paint = std::move(paint);
    view_->viewport()->update();
}

// An invalid colour means no colour of its own: the row is not there or no rule was set.
QColor ReportGrid::rowColour(int row) const
{
    settle(row);
    const platform::Row* r = model_->rowAt(row);
    if (!r || !model_->paint)
        return {};
    return model_->paint(*r);
}

void ReportGrid::setSortKeys(const QList<SortKey>& keys)
{
    // A query read page by page is read again whole, and sorted, in the
    // background: the cursor goes back to its record once that is there.
    const bool whole = model_->lazy || model_->reading();
    // The record is noted before setKeys, which may start the read that replaces the rows. In a
    // grid read page by page the row number is also the record's place in the query. During a read
    // nothing is noted, since currentRow could wait.
    const int record = whole && !model_->reading() ? currentRow() : -1;
    model_->setKeys(keys);
    if (model_->reading()) {
        keepRecord_ = record;
        showReading(true);
    }
}

QList<SortKey> ReportGrid::sortKeys() const { return model_->keys; }

// A plain click sorts by this column alone; Ctrl adds to the sort. With keys a, b ascending, a
// plain click on a leaves a ascending alone and the next one turns it descending. Ctrl on a turns
// it round but keeps it first, and Ctrl on c appends c as the last key.
void ReportGrid::sortByColumn(int column, bool addToSort)
{
    if (column < 0 || column >= model_->columns.size())
        return;
    const QString field = model_->columns.at(column).field;
    QList<SortKey> keys = model_->keys;
    auto it = std::find_if(keys.begin(), keys.end(), [&](const SortKey& k) { return k.field == field; });
    if (addToSort) {
        if (it != keys.end())
            it->order = it->order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        else
            keys << SortKey{field, Qt::AscendingOrder};
    } else {
        Qt::SortOrder order = Qt::AscendingOrder;
        // The direction turns only when this column was the single key; coming from a sort by
        // several columns it starts ascending again.
        if (keys.size() == 1 && it != keys.end())
            order = it->order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        keys = {SortKey{field, order}};
    }
    setSortKeys(keys);
}

void ReportGrid::showFindBar()
{
    findBar_->show();
    findResult_->clear();
    findEdit_->setFocus();
    // The old text is selected, so typing replaces it while Enter repeats the search.
    findEdit_->selectAll();
}

namespace {

// Looks through rows in the order shown for the first whose text in one of
// the shown columns contains the text: the first after the cursor, else the
// first from the top (wrapping round to the cursor's own row).
class RowSearch {
public:
    RowSearch(QString text, int start, QList<QPair<int, QString>> shown)
        : text_(std::move(text)), start_(start), shown_(std::move(shown))
    {
    }
    /// Looks at one row; false once the search is over.
    bool take(int row, const platform::Row& r)
    {
        // Once a match at or above the cursor is held, further rows up to the cursor need no look.
        // With the cursor on 5 and matches in 2, 4 and 8, row 2 is held, 4 is skipped and 8 ends
        // the search; without 8 the answer is 2. This relies on rows coming in rising order.
        if (row <= start_ && wrapRow_ >= 0)
            return true;
        int column = -1;
        for (const auto& [c, field] : shown_) {
            if (r.has(field) && r.text(field).contains(text_, Qt::CaseInsensitive)) {
                column = c;
                break;
            }
        }
        if (column < 0)
            return true;
        // With no current row start_ is -1, so the first match from the top ends the search at
        // once.
        if (row > start_) {
            row_ = row;
            column_ = column;
            return false;
        }
        wrapRow_ = row;
        wrapColumn_ = column;
        return true;
    }
    /// The row and column found; -1 when none.
    QPair<int, int> found() const { return row_ >= 0 ? qMakePair(row_, column_) : qMakePair(wrapRow_, wrapColumn_); }

private:
    QString text_;
    int start_;
    QList<QPair<int, QString>> shown_;
    int row_ = -1;
    int column_ = -1;
    int wrapRow_ = -1;
    int wrapColumn_ = -1;
};

}  // namespace

struct ReportGrid::Find {
    QString text;
    std::unique_ptr<BackgroundRead> read;
    // Shared with the worker's function, which may still write its result after a dropped Find is
    // gone.
    std::shared_ptr<QPair<int, int>> found;
};

// Searches rows held in memory at once and calls showFound; for a grid read page by page it leaves
// a background read in find_, which landFind finishes. lastFindFound_ is reset first, so an empty
// text, an empty grid or a refused search counts as not found.
void ReportGrid::startFind(const QString& text)
{
    dropFind();
    findResult_->clear();
    lastFindFound_ = false;
    const int rows = rowCount();
    if (text.isEmpty() || rows == 0)
        return;
    const int start = currentRow();
    QList<QPair<int, QString>> shown;
    for (int c = 0; c < model_->columns.size(); ++c) {
        if (!view_->isColumnHidden(c))
            shown << qMakePair(c, model_->columns.at(c).field);
    }
    if (!model_->lazy) {
        RowSearch search(text, start, shown);
        model_->scanRows([&](int row, const platform::Row& r) { return search.take(row, r); });
        showFound(text, search.found().first, search.found().second);
        return;
    }
    // The database belongs to the long job while it runs, so no search is started.
    if (LongJobRunning())
        return;
    // The rows of a query are read again, one at a time, on a worker.
    find_ = std::make_unique<Find>();
    find_->text = text;
    find_->found = std::make_shared<QPair<int, int>>(-1, -1);
    // Marks this search: dropFind and the next search raise the number, and a landing that brings
    // an older one is ignored.
    const quint64 ticket = ++findTicket_;
    BackgroundRead::Work work = [sql = model_->scanSql(), params = model_->params, search = RowSearch(text, start, shown),
                                 found = find_->found](platform::Database& r) mutable {
        auto st = r.prepare(sql);
        st->bindAll(params);
        // The count i serves as the grid's row number, so the statement has to give the rows in
        // the order the grid shows them.
        for (int i = 0; st->next(); ++i) {
            if (!search.take(i, st->row()))
                break;
        }
        *found = search.found();
    };
    findResult_->setText(QStringLiteral("正在查找…"));
    find_->read = std::make_unique<BackgroundRead>(nullptr, platform::db().readOnlyOpener(), std::move(work), [this, ticket] {
        // Queued to the grid's own thread, because landFind touches widgets and the cursor.
        QMetaObject::invokeMethod(this, [this, ticket] { landFind(ticket); }, Qt::QueuedConnection);
    });
}

// The waiting form of the search: a background read is landed right here, and landFind blocks
// until it ends. The landing that the read queues itself then finds find_ empty and does nothing.
bool ReportGrid::findNext(const QString& text)
{
    startFind(text);
    if (find_)
        landFind(findTicket_);
    return lastFindFound_;
}

void ReportGrid::landFind(quint64 ticket)
{
    if (ticket != findTicket_ || !find_)
        return;
    // Taken out of find_ before the wait, so a second landing for the same search returns early.
    const std::unique_ptr<Find> done = std::move(find_);
    if (!done->read->wait()) {
        findResult_->clear();
        ReportReadError(done->read->error());
        return;
    }
    showFound(done->text, done->found->first, done->found->second);
}

void ReportGrid::showFound(const QString& text, int row, int column)
{
    // The worker reads the table afresh and may match a record added since the grid was filled. A
    // row past the grid's count cannot be shown and is reported as not found, like -1.
    lastFindFound_ = row >= 0 && row < model_->rowCount();
    if (!lastFindFound_) {
        findResult_->setText(QStringLiteral("找不到“%1”").arg(text));
        return;
    }
    findResult_->clear();
    const QModelIndex i = model_->index(row, column);
    view_->setCurrentIndex(i);
    view_->scrollTo(i);
}

void ReportGrid::dropFind()
{
    // Raised even when no find is running, so a landing already queued is recognised as stale.
    ++findTicket_;
    if (find_) {
        // Interrupted, not waited for: it ends on its own in a moment.
        find_->read->interrupt();
        retiredFinds_.push_back(std::move(find_->read));
        find_.reset();
        findResult_->clear();
    }
    // Interrupted reads are kept until they report that they have finished; each call here clears
    // out those that have.
    std::erase_if(retiredFinds_, [](const std::unique_ptr<BackgroundRead>& read) { return read->finished(); });
}

// Gives the cell's text when it is wider than its room, else an empty string. The margin is the
// one the style leaves on both sides of a cell: with 80 for the column and a margin of 3, a text
// 74 wide fits and one 75 wide gets a tip.
QString ReportGrid::cutTextTip(int row, int column) const
{
    settle(row);
    const QModelIndex i = model_->index(row, column);
    if (!i.isValid() || view_->isColumnHidden(column))
        return {};
    const QString text = model_->data(i, Qt::DisplayRole).toString();
    if (text.isEmpty())
        return {};
    const int margin = view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1;
    const int room = view_->columnWidth(column) - 2 * margin;
    return view_->fontMetrics().horizontalAdvance(text) > room ? text : QString();
}

// Made on the first call and kept, so later calls return the same menu and ignore their
// objectName. A grid whose window never asks for the menu keeps its default right-click behaviour.
QMenu* ReportGrid::contextMenu(const QString& objectName)
{
    if (!contextMenu_) {
        contextMenu_ = new QMenu(this);
        contextMenu_->setObjectName(objectName);
        view_->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view_, &QWidget::customContextMenuRequested, contextMenu_,
                [this](const QPoint& at) { contextMenu_->popup(view_->viewport()->mapToGlobal(at)); });
    }
    return contextMenu_;
}

}  // namespace common
