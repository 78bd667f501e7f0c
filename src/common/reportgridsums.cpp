// The grid's footer: the sums under the columns (at once for a small result,
// on a worker thread over a read-only connection for a large one) and the
// footer row that paints them.

#include "common/reportgridmodel.h"

#include "common/longjob.h"
#include "platform/helpers/numbers.h"

#include <QHeaderView>
#include <QPainter>
#include <QTimer>

namespace common {

std::function<void(const QString&)>& gridReadObserver()
{
    static std::function<void(const QString&)> observer;
    return observer;
}

QSet<RowsModel*>& liveModels()
{
    static QSet<RowsModel*> models;
    return models;
}

void releaseGridReaders(StoppedReads& stopped)
{
    for (RowsModel* model : liveModels())
        model->releaseReader(stopped);
    releaseWorkerReads(stopped);
}

void RowsModel::releaseReader(StoppedReads& stopped)
{
    stopped.add(std::move(reader));
    if (aheadJob) {
        // Not kept: the connection is closed with the others below.
        ++aheadTicket;
        aheadJob->interrupt();
        retired.push_back(std::move(aheadJob));
        if (readPhase != 0 && !readJob)
            startPhase(readPhase);
    }
    dropPageRead();
    stopped.add(std::move(pageReader));
    if (readersReleased)
        readersReleased(stopped);
    if (readJob) {
        // Read again from where it was once the long work is over.
        const int phase = readPhase;
        dropReadJob();
        startPhase(phase);
    }
    stopped.add(retired);
    if (sumsJob) {
        ++generation;
        stopped.add(std::move(sumsJob));
        sumsJobFields.clear();
        startSums();
    }
}

double RowsModel::sumOf(const QString& field) const
{
    if (lazy)
        return querySums.value(field, 0.0);
    double sum = 0;
    for (const platform::Row& r : rows)
        sum += r.has(field) ? r.number(field) : 0.0;
    return sum;
}

void RowsModel::addSums(const QStringList& fields)
{
    QStringList missing;
    for (const QString& f : fields) {
        if (!sumsFor.contains(f))
            missing << f;
    }
    sumsFor << missing;
    // A read whose first page is not there yet sums them with the count.
    if (readPhase == 1)
        readSumFields << missing;
    if (lazy && !missing.isEmpty())
        readSums(missing);
}

bool RowsModel::waitForSums()
{
    if (lazy && !pendingSums.isEmpty() && sumsJob)
        collectSums(generation);
    return !lazy || (pendingSums.isEmpty() && failedSums.isEmpty());
}

QString RowsModel::aggregateSql(const QStringList& fields, bool withCount, QStringList* summed) const
{
    QStringList parts;
    if (withCount)
        parts << QStringLiteral("count(*)");
    for (const QString& f : fields) {
        if (queryFields.contains(f)) {
            parts << QStringLiteral("total(%1)").arg(quoted(f));
            *summed << f;
        }
    }
    if (parts.isEmpty())
        return {};
    return QStringLiteral("SELECT %1 FROM (\n%2\n)").arg(parts.join(QStringLiteral(", ")), withoutFinalOrder(innerSql()));
}

/// The sums of fields: at once for a small result, for a large one on
/// a worker thread (the footer shows them when they arrive).
void RowsModel::readSums(const QStringList& fields)
{
    QStringList summed;
    for (const QString& f : fields) {
        if (queryFields.contains(f) && !querySums.contains(f) && !pendingSums.contains(f))
            summed << f;
    }
    if (summed.isEmpty())
        return;
    for (const QString& f : summed) {
        failedSums.remove(f);
        pendingSums.insert(f);
    }
    // The count's read sums them too when it has not started yet; after it,
    // those it did not sum are read on their own.
    if (countPending())
        return;
    // A read under way for other fields starts again with these.
    startSums();
}

void RowsModel::startSums()
{
    cancelSums();
    if (pendingSums.isEmpty())
        return;
    const quint64 started = generation;
    if (LongJobRunning()) {
        // The database belongs to the long job: start once it is done.
        QTimer::singleShot(250, this, [this, started] {
            if (started == generation)
                startSums();
        });
        return;
    }
    // A connection kept from before is only good for the same file.
    if (reader && reader->path() != platform::db().path())
        reader.reset();
    const QString aggregate = aggregateSql(pendingSums.values(), false, &sumsJobFields);
    auto result = std::make_shared<platform::Row>();
    sumsResult = result;
    sumsJob = std::make_unique<BackgroundRead>(
        std::move(reader), opener(),
        [aggregate, params = params, result](platform::Database& r) { *result = r.selectOne(aggregate, params); },
        [this, started] { QMetaObject::invokeMethod(this, [this, started] { collectSums(started); }, Qt::QueuedConnection); });
}

/// Takes the sums of the read started as generation, once it is done.
void RowsModel::collectSums(quint64 started)
{
    if (started != generation || !sumsJob)
        return;
    const std::unique_ptr<BackgroundRead> job = std::move(sumsJob);
    const bool ok = job->wait();
    reader = job->takeReader();
    for (int i = 0; i < sumsJobFields.size(); ++i) {
        const QString& f = sumsJobFields.at(i);
        pendingSums.remove(f);
        if (ok)
            querySums.insert(f, sumsResult->value(i).toDouble());
        else
            failedSums.insert(f);
    }
    sumsJobFields.clear();
    if (sumsArrived)
        sumsArrived();
}

/// Stops a background read (interrupted, its thread joined); what it
/// would have read stays pending.
void RowsModel::cancelSums()
{
    ++generation;
    sumsJob.reset();
    sumsJobFields.clear();
}

GridFooter::GridFooter(ReportGrid* grid) : QWidget(grid), grid_(grid)
{
    setObjectName(QStringLiteral("footer"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GridFooter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), grid_->footerColour_.isValid() ? grid_->footerColour_ : palette().color(QPalette::Button));
    QTableView* view = grid_->view_;
    QHeaderView* header = view->horizontalHeader();
    const int x0 = view->frameWidth() + (view->verticalHeader()->isVisible() ? view->verticalHeader()->width() : 0);
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, 0, width(), 0);
    const QList<GridColumn>& columns = grid_->model_->columns;
    p.setClipRect(QRect(x0, 0, view->viewport()->width(), height()));
    for (int c = 0; c < columns.size(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        const QRect cell(x0 + header->sectionViewportPosition(c), 1, header->sectionSize(c), height() - 1);
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(cell.topRight(), cell.bottomRight());
        const auto kind = grid_->footers_.value(columns.at(c).field, {FooterKind::None, QString()}).first;
        if (kind == FooterKind::None)
            continue;
        const QString text = grid_->shownFooterText(columns.at(c).field);
        const QRect inner = cell.adjusted(4, 0, -4, 0);
        const int align = (kind == FooterKind::Text ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(inner, align, QFontMetrics(f).elidedText(text, Qt::ElideRight, inner.width()));
    }
}

void ReportGrid::setFooter(const QString& field, FooterKind kind, const QString& text)
{
    if (kind == FooterKind::None)
        footers_.remove(field);
    else
        footers_.insert(field, {kind, text});
    if (kind == FooterKind::Sum)
        model_->addSums({field});
    updateFooter();
}

QString ReportGrid::footerText(const QString& field) const
{
    settle();
    if (footers_.value(field).first == FooterKind::Sum)
        model_->waitForSums();
    return shownFooterText(field);
}

QString ReportGrid::shownFooterText(const QString& field) const
{
    const auto f = footers_.value(field, {FooterKind::None, QString()});
    switch (f.first) {
    case FooterKind::None: return {};
    case FooterKind::Text: return f.second;
    case FooterKind::Count:
        if (model_->reading())
            return QStringLiteral("…");
        return model_->readFailed() ? QString() : QString::number(model_->rowCount());
    case FooterKind::Sum:
        if (model_->reading() || model_->sumPending(field))
            return QStringLiteral("…");
        if (model_->readFailed() || model_->sumFailed(field))
            return {};
        return platform::formatNumber(platform::roundToFen(model_->sumOf(field)));
    }
    return {};
}

bool ReportGrid::waitForFooter()
{
    if (!waitForRead() && model_->reading())
        return false;
    const bool done = model_->waitForSums();
    updateFooter();
    return done;
}

void ReportGrid::updateFooter()
{
    footer_->setVisible(!footers_.isEmpty());
    // A caption, a count or a sum wider than its column widens it: a total
    // shows whole once it is there.
    bool widened = false;
    for (int c = 0; c < model_->columns.size(); ++c) {
        if (view_->isColumnHidden(c) || !footers_.contains(model_->columns.at(c).field))
            continue;
        const int whole = wholeTextWidth(c);
        if (view_->columnWidth(c) < whole) {
            view_->setColumnWidth(c, whole);
            widened = true;
        }
    }
    footer_->update();
    if (widened)
        emit footerWidened();
}

}  // namespace common
