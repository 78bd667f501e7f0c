// The report preview: a prepared report saved as PDF and opened again without
// the database, found in across pages, printed from an opened file, its table
// saved as a workbook, a failed save leaving nothing, a damaged file refused,
// and every preview of the program opening this window.

#include "platform/files/durablefile.h"
#include "platform/files/inifile.h"
#include "platform/files/xls.h"
#include "platform/helpers/numbers.h"
#include "platform/pdf/reportpdf.h"
#include "platform/pdf/reportseal.h"
#include "platform/preview/a4preview.h"
#include "platform/preview/previewpageview.h"
#include "platform/preview/receiptpreview.h"
#include "platform/preview/reportpreview.h"
#include "platform/print/a4report.h"
#include "platform/print/printing.h"
#include "platform/print/printqueue.h"
#include "platform/print/reportsheet.h"
#include "platform/threads/pendingwrites.h"
#include "platform/threads/reaper.h"
#include "common/workerread.h"
#include "reports/cashbook/cashbookprint.h"
#include "a4pages.h"
#include "counterscreen.h"
#include "enterprompts.h"
#include "fakespooler.h"
#include "hostilepdf.h"
#include "keepshots.h"
#include "printrecorder.h"
#include "shownpreview.h"
#include "testshop.h"
#include "waits.h"
#include "xlsread.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolBar>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QProgressDialog>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <QThread>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <optional>

using platform::A4Report;
using platform::ReportPreview;

namespace {

const QDateTime kPrintedAt(QDate(2026, 12, 16), QTime(9, 5, 3));
// Rows of the cash book that fill its first page and part of a second.
constexpr int kTwoPages = 45;
// Rows of the cash book that fill four pages and part of a fifth.
constexpr int kFivePages = 160;
const QString kPrintedAtText = QStringLiteral("打印日期：2026-12-16 9:05:03");
// How long programEndsWhilePreparing's program may take to end while a worker
// never returns (it waits for such a worker a few seconds), and how long
// that worker holds on: longer than the test waits, so only a bounded wait
// lets the program end in time.
constexpr int kBoundedEndGuardMs = 30000;
constexpr int kStuckMs = 600000;

// The cash book's own A4 report of rows book rows; the payer of the last row
// is 欧阳莉莎, who therefore stands on the last page. notes, when given, are the
// rows' descriptions (as many rows as notes), booked by operator Z001.
A4Report cashBook(int rows, const QStringList& notes = {}, const platform::PreviewProgress* progress = nullptr)
{
    auto columns = std::make_shared<const QStringList>(
        QStringList{QStringLiteral("日期"), QStringLiteral("时间"), QStringLiteral("支出金额"), QStringLiteral("提款人"),
                    QStringLiteral("经手人"), QStringLiteral("支出说明")});
    QList<platform::Row> book;
    if (!notes.isEmpty())
        rows = int(notes.size());
    for (int i = 1; i <= rows; ++i) {
        const QString payer = i == rows ? QStringLiteral("欧阳莉莎") : QStringLiteral("交款人%1").arg(i);
        book << platform::Row(columns, {QStringLiteral("2026-12-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                                        QStringLiteral("9:%1:00").arg(i % 60, 2, 10, QLatin1Char('0')),
                                        i % 3 ? 12.5 * i : -8.25 * i, payer,
                                        notes.isEmpty() ? QStringLiteral("系统管理员") : QStringLiteral("Z001"),
                                        notes.isEmpty() ? QStringLiteral("收衣押金第%1笔").arg(i) : notes.at(i - 1)});
    }
    return reports::cashBookReport(book, QStringLiteral("日常收入/支出报表"), QStringLiteral("2026-12-1"),
                                   QStringLiteral("2026-12-16"), kPrintedAt, progress);
}

// Work on a preview's worker that goes on until it is let go, whatever the
// window says: as the PDF reader inside a hostile file. Let go by open(), or
// by itself once holdMs have gone (then timedOut).
struct Gate {
    explicit Gate(int holdMs = testing::kHangGuardMs) : hold(holdMs) {}

    const std::chrono::milliseconds hold;
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool opened = false;
    bool timedOut = false;

    void pass()
    {
        std::unique_lock lock(mutex);
        entered = true;
        changed.notify_all();
        timedOut = !changed.wait_for(lock, hold, [this] { return opened; });
    }
    void open()
    {
        std::lock_guard lock(mutex);
        opened = true;
        changed.notify_all();
    }
    bool wasEntered()
    {
        std::lock_guard lock(mutex);
        return entered;
    }
    bool hasTimedOut()
    {
        std::lock_guard lock(mutex);
        return timedOut;
    }
};

// A receipt's preview whose drawing waits at gate (which it never gets past
// when gate is never opened).
platform::PreviewSource gatedSource(const std::shared_ptr<Gate>& gate)
{
    platform::ReceiptDocument strip(QStringLiteral("收款报表"));
    strip.text(QStringLiteral("收款报表"));
    platform::PreviewSource source = platform::receiptPreviewSource(strip, {58, 58, 4});
    auto draw = source.pdf;
    source.pdf = [gate, draw](const QPageLayout& layout, platform::PreviewProgress& progress, QString* error) {
        gate->pass();
        return draw(layout, progress, error);
    };
    return source;
}

// Letters and figures in one run, as shops write models, goods and operator codes.
const QStringList kCodes{QStringLiteral("买A4纸"), QStringLiteral("修W001号洗衣机"), QStringLiteral("iPhone12充电器"),
                         QStringLiteral("X200"), QStringLiteral("abc123"), QStringLiteral("Z001")};

using testing::ShownPreview;
QAction* action(ReportPreview& w, const char* name) { return testing::previewAction(w, name); }


// The page (from 0) of the opened or prepared report on which the preview's match stands.
int matchPage(ReportPreview& w) { return w.match().page; }

void typeFind(ReportPreview& w, const QString& text)
{
    auto* box = w.findChild<QLineEdit*>(QStringLiteral("findBox"));
    box->setText(text);
    QTest::keyClick(box, Qt::Key_Return);
    // A find asked for before the pages' texts are read runs once they are.
    QVERIFY(QTest::qWaitFor([&w] { return w.textsReady(); }, testing::kHangGuardMs));
}

}  // namespace

class ReportPreviewTest : public QObject {
    Q_OBJECT
private slots:
    void init() { startedBefore_ = platform::reapedThreadMark(); }
    void cleanup()
    {
        platform::setPrintTargetChooser({});
        platform::setPageSetupChooser({});
        platform::setDiskFault({});
        // Every thread this test started has ended (a test that failed has
        // said why already: its threads may run on, and are not counted by
        // the tests after it).
        if (QTest::currentTestFailed())
            return;
        WAIT_COMPARE_WITHIN(platform::workingThreadsAfter(startedBefore_), 0, testing::kStopGuardMs);
    }
    void saveThenOpenAnotherDay();
    void findGoesAcrossPagesAndRound();
    void codesFoundAndReadBack_data();
    void codesFoundAndReadBack();
    void findInPagesTable_data();
    void findInPagesTable();
    void workbookHoldsTheTable();
    void workbookOfAStrip();
    void tooLongForAWorkbookIsRefused();
    void failedSaveLeavesNothing_data();
    void failedSaveLeavesNothing();
    void damagedFileIsRefused_data();
    void damagedFileIsRefused();
    void printFromAnOpenedFile();
    void refusedPrintKeepsThePreviewOpen();
    void silentPrintSystemIsSaidBeforeTheDialogs();
    void pageSetupLaysTheReportOutAgain();
    void everyPreviewOpensThisWindow();
    void closedWhilePreparing();
    void closingNeverWaitsForAThread();
    void closingStopsTheReaderOfAHostileFile_data();
    void closingStopsTheReaderOfAHostileFile();
    void cashBookStopsWhenCancelled();
    void pagingAtAnyZoomKeepsMemoryBounded_data();
    void pagingAtAnyZoomKeepsMemoryBounded();
    void pageBoxZoomAndKeys();
    void everyCommandInSight_data();
    void everyCommandInSight();
    void progressShownAndClosingEndsIt();
    void programEndsWhilePreparing_data();
    void programEndsWhilePreparing();
    void saveRunningAtTheEndIsWaitedFor_data();
    void saveRunningAtTheEndIsWaitedFor();
    void saveEndingAfterItsWindowWent_data();
    void saveEndingAfterItsWindowWent();
    void replacingAFileDefaultsToNo();
    void printToFileOpensAgain_data();
    void printToFileOpensAgain();
    void chosenPagesAloneGoToTheQueue();

private:
    std::uint64_t startedBefore_ = 0;
};

void ReportPreviewTest::saveThenOpenAnotherDay()
{
    testing::TestShop shop;
    QString saved = shop.path(QStringLiteral("报表/十二月"));
    QVERIFY(QDir().mkpath(saved));
    saved += QStringLiteral("/收支.pdf");
    int pages = 0;
    {
        ShownPreview preview(platform::a4PreviewSource(cashBook(kTwoPages)));
        QVERIFY(preview.ready());
        pages = preview.window.pageCount();
        QCOMPARE(pages, 2);
        WAIT_VERIFY(preview.window.pageIsDrawn(1));
        testing::keepGrab(&preview.window, QStringLiteral("a4"));
        shop.files().choices.enqueue({saved.left(saved.size() - 4), 1});  // the extension is added
        QVERIFY(testing::runPreviewCommand(preview.window, "actSave"));
        QVERIFY(QFileInfo::exists(saved));
        QCOMPARE(shop.files().askedDefaults.last(), QDir::homePath() + QStringLiteral("/日常收入_支出报表.pdf"));
    }
    // The file is the report as printed: selectable text on its two pages, page feet and all.
    const QStringList text = testing::pdfPagesCompact(saved);
    QCOMPARE(text.size(), 2);
    QVERIFY(text[1].contains(QStringLiteral("欧阳莉莎")));
    QVERIFY(text[1].endsWith(testing::a4PageFoot(QStringLiteral("打印日期：2026-12-16 9:05:03"), 2, 2)));
    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), {saved});
    QVERIFY(fonts.waitForFinished(testing::kHangGuardMs));
    const QString fontList = QString::fromUtf8(fonts.readAllStandardOutput());
    // Every face embedded (the "emb" column, fifth from the right).
    const QStringList fontLines = fontList.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    QVERIFY2(!fontLines.isEmpty() && fontList.contains(QStringLiteral("NotoSansCJK")), qPrintable(fontList));
    for (const QString& line : fontLines)
        QVERIFY2(line.split(QLatin1Char(' '), Qt::SkipEmptyParts).value(line.split(QLatin1Char(' '), Qt::SkipEmptyParts).size() - 5)
                     == QStringLiteral("yes"),
                 qPrintable(line));

    // Another day, with no database: a receipt's preview opens the saved report.
    shop.closeDatabase();
    platform::ReceiptDocument strip(QStringLiteral("收款报表"));
    strip.heading(QStringLiteral("收款报表")).pair(QStringLiteral("合计"), QStringLiteral("12"));
    ShownPreview other(platform::receiptPreviewSource(strip, {58, 58, 4}));
    QVERIFY(other.ready());
    QCOMPARE(other.window.pageCount(), 1);
    shop.files().choices.enqueue({saved, 1});
    QSignalSpy shown(&other.window, &ReportPreview::documentShown);
    action(other.window, "actOpen")->trigger();
    QVERIFY(shown.wait(testing::kHangGuardMs));
    QVERIFY(other.window.showsOpenedFile());
    QCOMPARE(other.window.pageCount(), pages);
    QCOMPARE(other.window.windowTitle(), QStringLiteral("日常收入/支出报表"));
    typeFind(other.window, QStringLiteral("欧阳莉莎"));
    QCOMPARE(matchPage(other.window), 1);
    QCOMPARE(other.window.currentPage(), 2);
    WAIT_VERIFY(other.window.pageIsDrawn(2));
    testing::keepGrab(&other.window, QStringLiteral("opened-found"));
    // An opened file has no table of rows to save as a workbook, nor a layout to change.
    QVERIFY(!action(other.window, "actSaveExcel")->isEnabled());
    QVERIFY(!action(other.window, "actPageSetup")->isEnabled());
    QVERIFY(action(other.window, "actPrint")->isEnabled());
    // The next save starts in the folder used last.
    shop.files().choices.clear();
    QVERIFY(testing::runPreviewCommand(other.window, "actSave"));
    QCOMPARE(QFileInfo(shop.files().askedDefaults.last()).absolutePath(), QFileInfo(saved).absolutePath());
}

void ReportPreviewTest::findGoesAcrossPagesAndRound()
{
    testing::TestShop shop;
    ShownPreview preview(platform::a4PreviewSource(cashBook(200)));
    QVERIFY(preview.ready());
    QVERIFY(preview.window.pageCount() >= 4);
    // "收衣押金第3笔" and "…第13笔" … stand on several pages; 第150笔 on a later one only.
    typeFind(preview.window, QStringLiteral("收衣押金第150笔"));
    const int page150 = matchPage(preview.window);
    QVERIFY(page150 >= 2);
    QCOMPARE(preview.window.currentPage(), page150 + 1);
    QVERIFY(preview.window.findNote().isEmpty());
    // Enter again: no other match, so it goes round to the same one and says so.
    typeFind(preview.window, QStringLiteral("收衣押金第150笔"));
    QCOMPARE(matchPage(preview.window), page150);
    QCOMPARE(preview.window.findNote(), QStringLiteral("已查到报表末尾，从头继续查找"));

    // A date as printed, on every page: each Enter goes on to a later page, then round.
    QList<int> seen;
    for (int i = 0; i < 400 && (seen.isEmpty() || !preview.window.match().wrapped); ++i) {
        typeFind(preview.window, QStringLiteral("2026-12-05"));
        seen << matchPage(preview.window);
    }
    QVERIFY(preview.window.match().wrapped);
    QCOMPARE(seen.last(), 0);
    QVERIFY(std::is_sorted(seen.begin(), seen.end() - 1));
    QVERIFY(seen[seen.size() - 2] >= preview.window.pageCount() - 2);

    // A figure as printed, and a name not in the report.
    typeFind(preview.window, QStringLiteral("-1633.5"));  // 第198笔: -8.25 x 198
    QCOMPARE(matchPage(preview.window), preview.window.pageCount() - 1);
    shop.prompts().clear();
    typeFind(preview.window, QStringLiteral("上官未来"));
    QVERIFY(!preview.window.match().found());
    QVERIFY(shop.prompts().sawText(QStringLiteral("报表中找不到“上官未来”。")));
    QCOMPARE(preview.window.findNote(), QStringLiteral("找不到“上官未来”"));
}

void ReportPreviewTest::codesFoundAndReadBack_data()
{
    QTest::addColumn<bool>("receipt");
    QTest::newRow("A4 report") << false;
    QTest::newRow("receipt") << true;
}

void ReportPreviewTest::codesFoundAndReadBack()
{
    // Every code is found as printed, and the saved file reads it back so.
    QFETCH(bool, receipt);
    testing::TestShop shop;
    shop.clock().current = kPrintedAt;
    platform::ReceiptDocument strip(QStringLiteral("商品销售单"));
    strip.heading(QStringLiteral("商品销售单"));
    for (const QString& code : kCodes)
        strip.columns({{code, 3}, {QStringLiteral("12.5"), 1, platform::ReceiptAlign::Right}});
    strip.pair(QStringLiteral("收款员："), QStringLiteral("Z001"));
    ShownPreview preview(receipt ? platform::receiptPreviewSource(strip, {80, 76, 4})
                                 : platform::a4PreviewSource(cashBook(0, kCodes)));
    QVERIFY(preview.ready());
    QStringList wanted = kCodes;
    wanted << QStringLiteral("A4") << QStringLiteral("W001") << QStringLiteral("iPhone12") << QStringLiteral("12充电器")
           << QStringLiteral("号洗衣机");
    for (const QString& code : wanted) {
        shop.prompts().clear();
        typeFind(preview.window, code);
        QVERIFY2(preview.window.match().found(), qPrintable(code));
        QVERIFY2(shop.prompts().shown.isEmpty(), qPrintable(code));
    }

    const QString saved = shop.path(QStringLiteral("codes"));
    shop.files().choices.enqueue({saved, 1});
    QVERIFY(testing::runPreviewCommand(preview.window, "actSave"));
    testing::keepPdf(saved + QStringLiteral(".pdf"), receipt ? QStringLiteral("codes-receipt") : QStringLiteral("codes-a4"));
    const QString text = testing::pdfPagesCompact(saved + QStringLiteral(".pdf")).join(QString());
    for (const QString& code : kCodes)
        QVERIFY2(text.contains(code), qPrintable(code + QStringLiteral(" not in ") + text));
}

void ReportPreviewTest::findInPagesTable_data()
{
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("afterPage");  // -1: a new find
    QTest::addColumn<int>("afterAt");
    QTest::addColumn<int>("page");       // -1: not found
    QTest::addColumn<int>("at");
    QTest::addColumn<bool>("wrapped");
    const QStringList three{QStringLiteral("张三李四"), QStringLiteral("王五"), QStringLiteral("张三")};
    QTest::newRow("first") << three << "张三" << -1 << 0 << 0 << 0 << false;
    QTest::newRow("next page") << three << "张三" << 0 << 0 << 2 << 0 << false;
    QTest::newRow("round") << three << "张三" << 2 << 0 << 0 << 0 << true;
    QTest::newRow("only one, round to itself") << three << "王五" << 1 << 0 << 1 << 0 << true;
    QTest::newRow("spaces typed") << three << " 李 四 " << -1 << 0 << 0 << 2 << false;
    QTest::newRow("radical folded") << QStringList{QStringLiteral("收\u2F90单")} << "收衣" << -1 << 0 << 0 << 0 << false;
    QTest::newRow("letters in any case") << QStringList{QStringLiteral("vip会员")} << "VIP" << -1 << 0 << 0 << 0 << false;
    QTest::newRow("none") << three << "赵六" << -1 << 0 << -1 << 0 << false;
    QTest::newRow("blank") << three << "  " << -1 << 0 << -1 << 0 << false;
}

void ReportPreviewTest::findInPagesTable()
{
    QFETCH(QStringList, pages);
    QFETCH(QString, what);
    QFETCH(int, afterPage);
    QFETCH(int, afterAt);
    QFETCH(int, page);
    QFETCH(int, at);
    QFETCH(bool, wrapped);
    QList<platform::PdfPageText> texts;
    for (const QString& p : pages)
        texts.append({platform::foldedForFind(p), {}});
    platform::PdfMatch after;
    if (afterPage >= 0)
        after = {afterPage, afterAt, 2, false};
    const platform::PdfMatch m = platform::findInPages(texts, what, after);
    QCOMPARE(m.page, page);
    if (page >= 0) {
        QCOMPARE(m.at, at);
        QCOMPARE(m.wrapped, wrapped);
    }
}

void ReportPreviewTest::workbookHoldsTheTable()
{
    testing::TestShop shop;
    const A4Report report = cashBook(kTwoPages);
    ShownPreview preview(platform::a4PreviewSource(report));
    QVERIFY(preview.ready());
    const QString path = shop.path(QStringLiteral("收支.xls"));
    shop.files().choices.enqueue({path, 1});
    QVERIFY(testing::runPreviewCommand(preview.window, "actSaveExcel"));
    bool ok = false;
    const auto sheet = testing::readXls(path, &ok);
    QVERIFY(ok);
    const platform::A4Table& book = report.tables.first();
    const int head = 3;  // under the title, the period and a blank row
    QCOMPARE(sheet.size(), head + 1 + book.rows.size() + 1);  // head, rows, sums
    for (int c = 0; c < book.columns.size(); ++c)
        QCOMPARE(sheet[head][c].text, book.columns[c].title);
    double sum = 0;
    for (int r = 0; r < book.rows.size(); ++r) {
        const auto& cells = sheet[head + r + 1];
        QCOMPARE(cells[1].text, book.rows[r][1]);       // the date as text
        QCOMPARE(cells[4].text, book.rows[r][4]);       // the payer
        QCOMPARE(cells[3].type, int(FREEXL_CELL_DOUBLE));  // the amount as a number
        QCOMPARE(cells[3].number, book.rows[r][3].toDouble());
        sum += cells[3].number;
    }
    const auto& sums = sheet.last();
    QCOMPARE(sums[2].text, QStringLiteral("合计："));
    QCOMPARE(sums[3].type, int(FREEXL_CELL_DOUBLE));
    QCOMPARE(sums[3].number, platform::roundToFen(sum));
    QCOMPARE(sums[3].number, book.footer[3].toDouble());
}

void ReportPreviewTest::workbookOfAStrip()
{
    // A strip's lines as rows: the title, a line of text, each label with its value.
    platform::ReceiptDocument strip(QStringLiteral("收款报表"));
    strip.heading(QStringLiteral("收款报表"))
        .text(QStringLiteral("开始日期：2026-12-1\n结束日期：2026-12-16"))
        .rule()
        .pair(QStringLiteral("0001 系统管理员"), QStringLiteral("1280.5"))
        .pair(QStringLiteral("0002 收银员"), QStringLiteral("0.3"))
        .columns({{QStringLiteral("合计"), 1}, {QStringLiteral("1280.8"), 1, platform::ReceiptAlign::Right}}, true);
    testing::TestShop shop;
    ShownPreview preview(platform::receiptPreviewSource(strip, {58, 58, 4}));
    QVERIFY(preview.ready());
    WAIT_VERIFY(preview.window.pageIsDrawn(1));
    testing::keepGrab(&preview.window, QStringLiteral("strip"));
    const QString path = shop.path(QStringLiteral("收款报表.xls"));
    shop.files().choices.enqueue({path, 1});
    QVERIFY(testing::runPreviewCommand(preview.window, "actSaveExcel"));
    bool ok = false;
    const auto sheet = testing::readXls(path, &ok);
    QVERIFY2(ok, qPrintable(shop.prompts().texts().join(QChar('|')) + QString::number(QFileInfo(path).size())));
    QStringList firsts;
    for (const auto& row : sheet)
        firsts << row[0].text;
    QCOMPARE(firsts, (QStringList{QStringLiteral("收款报表"), QStringLiteral("开始日期：2026-12-1"), QStringLiteral("结束日期：2026-12-16"),
                                  QStringLiteral("0001 系统管理员"), QStringLiteral("0002 收银员"),
                                  QStringLiteral("合计")}));
    QCOMPARE(sheet[3][1].type, int(FREEXL_CELL_DOUBLE));
    QCOMPARE(sheet[3][1].number, 1280.5);
    QCOMPARE(sheet[5][1].number, 1280.8);
}

void ReportPreviewTest::tooLongForAWorkbookIsRefused()
{
    testing::TestShop shop;
    platform::ReceiptDocument small(QStringLiteral("长报表"));
    small.text(QStringLiteral("一行"));
    platform::PreviewSource source = platform::receiptPreviewSource(small, {58, 58, 4});
    source.sheet = [] {
        platform::ExportTable sheet;
        for (int i = 0; i < platform::kXlsMaxRows; ++i)
            sheet.rows.append(QVariantList{i});
        return sheet;
    };
    ShownPreview preview(source);
    QVERIFY(preview.ready());
    shop.files().choices.enqueue({shop.path(QStringLiteral("长.xls")), 1});
    QVERIFY(testing::runPreviewCommand(preview.window, "actSaveExcel"));
    QVERIFY(shop.prompts().sawText(platform::workbookTooLongText(platform::kXlsMaxRows)));
    QVERIFY(shop.files().askedFilters.isEmpty());  // refused before a file is asked for
    QVERIFY(!QFileInfo::exists(shop.path(QStringLiteral("长.xls"))));
}

void ReportPreviewTest::failedSaveLeavesNothing_data()
{
    QTest::addColumn<QString>("command"); // 保存 or 另存为Excel
    QTest::addColumn<int>("fault");      // what the disk says to the write (-1: the file is read-only)
    QTest::addColumn<QString>("folder"); // where the file goes, under the shop
    QTest::addColumn<bool>("earlier");   // a file of that name was saved before
    QTest::addColumn<QString>("why");    // what the operator is told
    QTest::newRow("full disk") << "actSave" << ENOSPC << "报表" << false << "保存报表失败：磁盘空间不足，无法写入“收支.pdf”。";
    QTest::newRow("full disk, earlier file kept")
        << "actSave" << ENOSPC << "报表" << true << "保存报表失败：磁盘空间不足，无法写入“收支.pdf”。";
    QTest::newRow("read-only folder") << "actSave" << EROFS << "报表" << false << "保存报表失败：磁盘是只读的，无法写入“收支.pdf”。";
    QTest::newRow("no such folder") << "actSave" << 0 << "没有这个文件夹" << false
                                    << "保存报表失败：文件夹不存在，无法写入“收支.pdf”。";
    QTest::newRow("workbook: not allowed, earlier file kept")
        << "actSaveExcel" << EACCES << "报表" << true << "另存为Excel失败：没有写入这个文件夹的权限，无法写入“收支.xls”。";
    QTest::newRow("workbook: full disk")
        << "actSaveExcel" << ENOSPC << "报表" << false << "另存为Excel失败：磁盘空间不足，无法写入“收支.xls”。";
    QTest::newRow("workbook: no such folder")
        << "actSaveExcel" << 0 << "没有这个文件夹" << false << "另存为Excel失败：文件夹不存在，无法写入“收支.xls”。";
    // The earlier file is read-only (fault -1): refused after 是 all the same.
    QTest::newRow("read-only earlier report")
        << "actSave" << -1 << "报表" << true << "保存报表失败：文件是只读的，无法写入“收支.pdf”。";
    QTest::newRow("workbook: read-only earlier file")
        << "actSaveExcel" << -1 << "报表" << true << "另存为Excel失败：文件是只读的，无法写入“收支.xls”。";
}

void ReportPreviewTest::failedSaveLeavesNothing()
{
    QFETCH(QString, command);
    QFETCH(int, fault);
    QFETCH(QString, folder);
    QFETCH(bool, earlier);
    QFETCH(QString, why);
    testing::TestShop shop;
    QVERIFY(QDir().mkpath(shop.path(QStringLiteral("报表"))));
    const QString name = command == QLatin1String("actSave") ? QStringLiteral("收支.pdf") : QStringLiteral("收支.xls");
    const QString path = shop.path(folder + QLatin1Char('/') + name);
    if (earlier) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("%PDF-1.4 the earlier report");
        old.close();
        if (fault < 0)
            QVERIFY(old.setPermissions(QFile::ReadOwner | QFile::ReadGroup));
    }
    ShownPreview preview(platform::a4PreviewSource(cashBook(kTwoPages)));
    QVERIFY(preview.ready());
    if (fault > 0)
        platform::setDiskFault([fault](platform::DiskStep, const QString&) { return fault; });
    shop.prompts().answers.enqueue(seams::Answer::Yes);  // replace the earlier one
    shop.files().choices.enqueue({path, 1});
    QVERIFY(testing::runPreviewCommand(preview.window, command.toLatin1().constData()));
    platform::setDiskFault({});
    QVERIFY2(shop.prompts().texts().contains(why), qPrintable(shop.prompts().texts().join(QChar('|'))));
    if (earlier) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("%PDF-1.4 the earlier report"));
    }
    // Nothing else is left in the folder: no cut file, no temporary one.
    QCOMPARE(QDir(shop.path(QStringLiteral("报表"))).entryList(QDir::Files | QDir::Hidden),
             earlier ? QStringList{name} : QStringList());
    QVERIFY(!QFileInfo::exists(shop.path(QStringLiteral("没有这个文件夹"))));
}

void ReportPreviewTest::damagedFileIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why");
    QTest::newRow("a picture") << "picture" << "该文件不是本软件保存的报表。";
    QTest::newRow("cut short") << "cut" << "该报表文件已损坏，无法打开。";
    QTest::newRow("one byte changed") << "changed" << "该报表文件已损坏，无法打开。";
    QTest::newRow("another program's PDF") << "foreign" << "该文件不是本软件保存的报表。";
    QTest::newRow("saved before reports were sealed")
        << "unsealed" << "该报表是本软件的旧版本保存的，无法核对它是否完整，本软件不能打开。请用其他 PDF 阅读器打开它。";
    QTest::newRow("a page a kilometre wide") << "huge page" << "该报表文件已损坏，无法打开。";
    QTest::newRow("gone") << "gone" << "无法读取文件";
}

void ReportPreviewTest::damagedFileIsRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, why);
    testing::TestShop shop;
    const QString path = shop.path(QStringLiteral("坏.pdf"));
    QByteArray bytes;
    if (kind == QStringLiteral("picture")) {
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(path, "PNG"));
    } else if (kind == QStringLiteral("cut")) {
        const QByteArray whole = platform::a4ReportPdf(cashBook(kTwoPages), platform::a4PageLayout());
        bytes = whole.left(whole.size() / 3);
    } else if (kind == QStringLiteral("changed")) {
        // A byte of the comment under the header: the PDF reader takes the
        // file as it is, so only the seal tells that it was changed.
        bytes = platform::sealReportPdf(platform::a4ReportPdf(cashBook(kTwoPages), platform::a4PageLayout()));
        const qsizetype comment = bytes.indexOf('\n') + 1;
        QCOMPARE(bytes.at(comment), '%');
        bytes[comment + 1] = 'x';
        QVERIFY(platform::ReportPdf::load(bytes, true));
    } else if (kind == QStringLiteral("unsealed")) {
        bytes = platform::a4ReportPdf(cashBook(kTwoPages), platform::a4PageLayout());
    } else if (kind == QStringLiteral("huge page")) {
        bytes = testing::sealedHostileReport(testing::HostileBody::HugePage);
    } else if (kind == QStringLiteral("foreign")) {
        QPdfWriter writer(path);
        QPainter painter(&writer);
        painter.drawText(100, 100, QStringLiteral("别人的文件"));
    }
    if (!bytes.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    ShownPreview preview(platform::a4PreviewSource(cashBook(kTwoPages)));
    QVERIFY(preview.ready());
    const QByteArray shown = preview.window.pdf();
    QSignalSpy failed(&preview.window, &ReportPreview::documentFailed);
    QSignalSpy opened(&preview.window, &ReportPreview::documentShown);
    shop.files().choices.enqueue({path, 1});
    action(preview.window, "actOpen")->trigger();
    QVERIFY(QTest::qWaitFor([&] { return !failed.isEmpty() || !opened.isEmpty(); }, testing::kHangGuardMs));
    QVERIFY2(opened.isEmpty(), "the file was opened and shown");
    QVERIFY2(failed.first().first().toString().startsWith(why), qPrintable(failed.first().first().toString()));
    QVERIFY(shop.prompts().texts().join(QChar('|')).contains(why));
    // The preview is as it was.
    QVERIFY(!preview.window.showsOpenedFile());
    QCOMPARE(preview.window.pdf(), shown);
    QCOMPARE(preview.window.pageCount(), 2);
    QVERIFY(action(preview.window, "actSaveExcel")->isEnabled());
}

void ReportPreviewTest::printFromAnOpenedFile()
{
    testing::TestShop shop;
    testing::SpoolerScope spooler;
    spooler.queue(QStringLiteral("office"));
    const QString saved = shop.path(QStringLiteral("收支.pdf"));
    QVERIFY(testing::writeA4ReportPdf(cashBook(kTwoPages), saved));
    platform::ReceiptDocument strip(QStringLiteral("结账单"));
    strip.text(QStringLiteral("结账单"));
    ShownPreview preview(platform::receiptPreviewSource(strip, {58, 58, 4}));
    QVERIFY(preview.ready());
    shop.files().choices.enqueue({saved, 1});
    QSignalSpy shown(&preview.window, &ReportPreview::documentShown);
    action(preview.window, "actOpen")->trigger();
    QVERIFY(shown.wait(testing::kHangGuardMs));
    int asked = 0;
    platform::setPrintTargetChooser([&asked](QWidget*, int pages) {
        asked = pages;
        platform::A4PrintTarget t;
        t.queue = QStringLiteral("office");
        t.copies = 2;
        return std::optional<platform::A4PrintTarget>(t);
    });
    action(preview.window, "actPrint")->trigger();
    QCOMPARE(asked, 2);
    QCOMPARE(spooler->jobs.size(), 1);
    const testing::SpooledJob& job = spooler->jobs.first();
    QCOMPARE(job.queue, QStringLiteral("office"));
    QCOMPARE(job.title, QStringLiteral("日常收入/支出报表"));
    QVERIFY(job.options.contains(qMakePair(QStringLiteral("media"), QStringLiteral("A4"))));
    QVERIFY(job.options.contains(qMakePair(QStringLiteral("copies"), QStringLiteral("2"))));
    QCOMPARE(testing::pdfPagesCompact(job.pdf), testing::pdfPagesCompact(saved));
    QVERIFY(!preview.window.isVisible());  // a print taken closes the preview, as before
}

void ReportPreviewTest::refusedPrintKeepsThePreviewOpen()
{
    testing::TestShop shop;
    testing::SpoolerScope spooler;
    platform::PrintQueue& office = spooler.queue(QStringLiteral("office"));
    office.acceptingJobs = false;
    office.stateMessage = QStringLiteral("Rejecting Jobs");
    platform::ReceiptDocument strip(QStringLiteral("收款报表"));
    strip.heading(QStringLiteral("收款报表")).pair(QStringLiteral("合计"), QStringLiteral("12"));
    ShownPreview preview(platform::receiptPreviewSource(strip, {58, 58, 4}));
    QVERIFY(preview.ready());
    platform::setPrintTargetChooser([](QWidget*, int) {
        platform::A4PrintTarget t;
        t.queue = QStringLiteral("office");
        return std::optional<platform::A4PrintTarget>(t);
    });
    action(preview.window, "actPrint")->trigger();
    QVERIFY(shop.prompts().sawText(QStringLiteral("打印失败：打印机“office”不接受打印任务（Rejecting Jobs）")));
    QVERIFY(preview.window.isVisible());
    QCOMPARE(spooler->submissions, 0);
    // Another queue takes it, on the strip's own paper.
    office.acceptingJobs = true;
    action(preview.window, "actPrint")->trigger();
    QCOMPARE(spooler->jobs.size(), 1);
    const QString media = spooler->jobs.first().options.first().second;
    QVERIFY2(media.startsWith(QStringLiteral("Custom.58x")), qPrintable(media));
}

void ReportPreviewTest::silentPrintSystemIsSaidBeforeTheDialogs()
{
    // A print system that never answers: the program's own dialogs ask it only
    // under the time limit (page setup not at all), and the print says so.
    testing::TestShop shop;
    testing::SpoolerScope spooler;
    spooler.queue(QStringLiteral("office"));
    const auto wait = platform::setPrintSystemWait(std::chrono::seconds(1));
    ShownPreview preview(platform::a4PreviewSource(cashBook(kTwoPages)));
    QVERIFY(preview.ready());
    int dialogs = 0;
    platform::setPrintTargetChooser([&dialogs](QWidget*, int) {
        ++dialogs;
        platform::A4PrintTarget target;
        target.queue = QStringLiteral("office");
        return std::optional<platform::A4PrintTarget>(target);
    });
    platform::setPageSetupChooser([&dialogs](QWidget*, const QPageLayout&) {
        ++dialogs;
        return std::optional<QPageLayout>();
    });
    spooler->stopAnswering(true, false);
    action(preview.window, "actPageSetup")->trigger();
    action(preview.window, "actPrint")->trigger();
    const QString silent = platform::printSystemSilentText();  // "…在1秒内没有回答"
    spooler->answerAgain();
    WAIT_VERIFY(!platform::printSystemBusy());
    platform::setPrintSystemWait(wait);
    QCOMPARE(dialogs, 2);
    QVERIFY2(shop.prompts().sawText(QStringLiteral("打印失败：") + silent), qPrintable(shop.prompts().texts().join('|')));
    QVERIFY(preview.window.isVisible());
}

void ReportPreviewTest::pageSetupLaysTheReportOutAgain()
{
    testing::TestShop shop;
    ShownPreview preview(platform::a4PreviewSource(cashBook(kTwoPages)));
    QVERIFY(preview.ready());
    QCOMPARE(preview.window.pageCount(), 2);
    platform::setPageSetupChooser([](QWidget*, const QPageLayout& current) {
        QPageLayout turned = current;
        turned.setOrientation(QPageLayout::Landscape);
        return std::optional<QPageLayout>(turned);
    });
    QSignalSpy shown(&preview.window, &ReportPreview::documentShown);
    action(preview.window, "actPageSetup")->trigger();
    QVERIFY(shown.wait(testing::kHangGuardMs));
    QVERIFY(preview.window.pageCount() > 2);  // fewer rows to a page across
    const QString path = shop.path(QStringLiteral("横向.pdf"));
    shop.files().choices.enqueue({path, 1});
    QVERIFY(testing::runPreviewCommand(preview.window, "actSave"));
    const auto doc = platform::openReportPdf(path);
    QVERIFY(doc);
    QVERIFY(doc->pageSize(0).width() > doc->pageSize(0).height());
    QCOMPARE(doc->pageCount(), preview.window.pageCount());
}

void ReportPreviewTest::everyPreviewOpensThisWindow()
{
    // The A4 reports and the receipts with 预览 "是" both open the report preview, modal.
    testing::TestShop shop;
    QStringList seen;
    auto closeWhenShown = [&seen] {
        QTimer* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, poll, [poll, &seen] {
            auto* preview = qobject_cast<ReportPreview*>(QApplication::activeModalWidget());
            if (!preview || !preview->isReady())
                return;
            seen << QStringLiteral("%1:%2").arg(preview->windowTitle()).arg(preview->pageCount());
            QTest::keyClick(preview, Qt::Key_Escape);
            poll->deleteLater();
        });
        poll->start(20);
    };
    closeWhenShown();
    platform::showA4Preview(cashBook(kTwoPages), nullptr);
    closeWhenShown();
    platform::ReceiptDocument receipt(QStringLiteral("商品销售单"));
    receipt.heading(QStringLiteral("商品销售单")).pair(QStringLiteral("合计"), QStringLiteral("30"));
    platform::makeSystemReceiptPrinter()->preview(receipt, {58, 58, 4});
    QCOMPARE(seen, (QStringList{QStringLiteral("日常收入/支出报表:2"), QStringLiteral("商品销售单:1")}));
}

void ReportPreviewTest::closedWhilePreparing()
{
    // Closing a long report before its pages are ready neither waits for them
    // nor hands them to a window that is gone.
    testing::TestShop shop;
    auto* preview = new ReportPreview(platform::a4PreviewSource(cashBook(600)));
    preview->show();
    QVERIFY(!preview->isReady());
    preview->reject();
    delete preview;
    // The worker has ended and been joined.
    WAIT_COMPARE_WITHIN(platform::unjoinedThreads(), 0, testing::kStopGuardMs);
    ShownPreview next(platform::a4PreviewSource(cashBook(600)));
    QVERIFY(next.ready());
    QVERIFY(next.window.pageCount() > 10);
}

void ReportPreviewTest::closingNeverWaitsForAThread()
{
    // A worker that goes on whatever the window says: closing and deleting
    // the window returns while the worker still runs (the reaper holds it),
    // and the worker, let go, is joined without the window. A close that
    // waited for the worker would return only once the gate let go by itself
    // (after 10 s): the gate still held as the close returned tells it did not.
    testing::TestShop shop;
    auto gate = std::make_shared<Gate>(10000);
    auto* preview = new ReportPreview(gatedSource(gate));
    preview->show();
    QVERIFY(QTest::qWaitFor([&] { return gate->wasEntered(); }, testing::kHangGuardMs));
    QTest::keyClick(preview, Qt::Key_Escape);
    delete preview;
    QVERIFY2(!gate->hasTimedOut(), "closing the window waited for its worker");
    QVERIFY(platform::unjoinedThreads() >= 1);  // the worker, and maybe the drawing thread not joined yet
    gate->open();
    WAIT_COMPARE_WITHIN(platform::unjoinedThreads(), 0, testing::kStopGuardMs);
    QVERIFY(!gate->hasTimedOut());
}

void ReportPreviewTest::closingStopsTheReaderOfAHostileFile_data()
{
    QTest::addColumn<int>("body");
    QTest::newRow("pictures in pictures") << int(testing::HostileBody::NestedForms);
    QTest::newRow("one picture drawn again and again") << int(testing::HostileBody::RepeatedPicture);
    QTest::newRow("840 MB of content") << int(testing::HostileBody::HugeContent);
}

void ReportPreviewTest::closingStopsTheReaderOfAHostileFile()
{
    // A sealed file whose body keeps the PDF reader busy for minutes: it
    // opens, and closing the window stops the reading and drawing of its
    // page, whose threads then end. Only this case's threads are counted: a
    // case before it that failed may have left a reader running.
    QFETCH(int, body);
    const std::uint64_t mark = platform::reapedThreadMark();
    testing::TestShop shop;
    const QString path = shop.path(QStringLiteral("敌意.pdf"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(testing::sealedHostileReport(testing::HostileBody(body)));
    }
    auto* preview = new ReportPreview(platform::a4PreviewSource(cashBook(kTwoPages)));
    preview->resize(900, 800);
    preview->show();
    QVERIFY(QTest::qWaitFor([&] { return preview->isReady() && preview->textsReady(); }, testing::kHangGuardMs));
    QSignalSpy shown(preview, &ReportPreview::documentShown);
    shop.files().choices.enqueue({path, 1});
    testing::previewAction(*preview, "actOpen")->trigger();
    QVERIFY(shown.wait(testing::kHangGuardMs));
    QVERIFY(preview->showsOpenedFile());
    QCOMPARE(preview->pageCount(), 1);
    QTest::keyClick(preview, Qt::Key_Escape);
    delete preview;
    // Read on, the file would keep them for minutes.
    WAIT_COMPARE_WITHIN(platform::workingThreadsAfter(mark), 0, testing::kStopGuardMs);
}

void ReportPreviewTest::cashBookStopsWhenCancelled()
{
    // The cash book's report stops building once the preview no longer wants it.
    platform::PreviewProgress wanted;
    QCOMPARE(cashBook(5000, {}, &wanted).tables.first().rows.size(), 5000);
    platform::PreviewProgress cancelled;
    cancelled.cancel();
    QCOMPARE(cashBook(5000, {}, &cancelled).tables.first().rows.size(), 0);
}

namespace {

// The resident memory of this process, in bytes.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * 4096;
}

}  // namespace

void ReportPreviewTest::pagingAtAnyZoomKeepsMemoryBounded_data()
{
    QTest::addColumn<qreal>("zoom");
    QTest::newRow("100%") << 1.0;
    QTest::newRow("400%") << 4.0;
    QTest::newRow("800%") << 8.0;
}

void ReportPreviewTest::pagingAtAnyZoomKeepsMemoryBounded()
{
    // At 800 % one A4 page is some 230 MB as one picture: only what is in
    // view is drawn, and what is kept is bounded in bytes, however far the
    // operator pages.
    QFETCH(qreal, zoom);
    testing::TestShop shop;
    ShownPreview preview(platform::a4PreviewSource(cashBook(1300)));
    QVERIFY(preview.ready());
    QVERIFY(preview.window.pageCount() >= 30);
    preview.window.zoomTo(zoom);
    QCOMPARE(preview.window.findChild<QLabel*>(QStringLiteral("zoomLabel"))->text(),
             QStringLiteral("%1%").arg(qRound(zoom * 100)));
    const qint64 before = residentBytes();
    qint64 most = 0;
    auto* pageBox = preview.window.findChild<QSpinBox*>(QStringLiteral("pageBox"));
    for (int page = 2; page <= 28; ++page) {
        pageBox->setValue(page);
        QCOMPARE(preview.window.currentPage(), page);
        QVERIFY(QTest::qWaitFor([&] { return preview.window.pageIsDrawn(page); }, testing::kHangGuardMs));
        most = std::max(most, preview.window.pictureBytes());
    }
    QVERIFY2(most <= platform::PreviewPageView::kTileBudget, qPrintable(QString::number(most)));
    const qint64 grown = residentBytes() - before;
    QVERIFY2(grown < (300ll << 20), qPrintable(QStringLiteral("%1 MiB").arg(grown >> 20)));
}

void ReportPreviewTest::pageBoxZoomAndKeys()
{
    testing::TestShop shop;
    ShownPreview preview(platform::a4PreviewSource(cashBook(200)));
    QVERIFY(preview.ready());
    ReportPreview& w = preview.window;
    QApplication::setActiveWindow(&w);
    // The page box: a page typed and entered is shown.
    auto* pageBox = w.findChild<QSpinBox*>(QStringLiteral("pageBox"));
    pageBox->setFocus();
    pageBox->selectAll();
    QTest::keyClicks(pageBox, QStringLiteral("3"));
    QTest::keyClick(pageBox, Qt::Key_Return);
    QCOMPARE(w.currentPage(), 3);
    QVERIFY(w.findChild<QLabel*>(QStringLiteral("pageCountLabel"))->text().contains(
        QStringLiteral("共 %1 页").arg(w.pageCount())));
    // Zoom: in and out by a quarter, 100 %, the whole page smaller than the page width.
    action(w, "actActualSize")->trigger();
    QCOMPARE(w.zoom(), 1.0);
    action(w, "actZoomIn")->trigger();
    QCOMPARE(w.zoom(), 1.25);
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("zoomLabel"))->text(), QStringLiteral("125%"));
    action(w, "actZoomOut")->trigger();
    QCOMPARE(w.zoom(), 1.0);
    action(w, "actPageWidth")->trigger();
    const qreal width = w.zoom();
    action(w, "actWholePage")->trigger();
    QVERIFY(w.zoom() < width);
    QCOMPARE(w.currentPage(), 3);  // zooming keeps the page in view
    // Ctrl+F goes to the find box and finds what it holds; Enter finds the next.
    QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
    auto* findBox = w.findChild<QLineEdit*>(QStringLiteral("findBox"));
    QVERIFY(findBox->hasFocus());
    findBox->setText(QStringLiteral("收衣押金第150笔"));
    QTest::keyClick(findBox, Qt::Key_Return);
    QVERIFY(w.match().found());
    QCOMPARE(w.currentPage(), w.match().page + 1);
    QVERIFY(QTest::qWaitFor([&] { return w.pageIsDrawn(w.currentPage()); }, testing::kHangGuardMs));
    testing::keepGrab(&w, QStringLiteral("found"));
    // Ctrl+S asks where to save, Ctrl+O what to open; each key stands in its tool tip.
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(shop.files().askedFilters.size(), 1);
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(shop.files().askedFilters.size(), 2);
    for (const char* name : {"actPrint", "actSave", "actOpen", "actFind"}) {
        QAction* a = action(w, name);
        QVERIFY2(a->toolTip().contains(a->shortcut().toString()), name);
    }
    QCOMPARE(action(w, "actPrint")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    // Esc closes.
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
}

void ReportPreviewTest::everyCommandInSight_data()
{
    QTest::addColumn<bool>("strip");
    QTest::newRow("an A4 report") << false;
    QTest::newRow("a receipt") << true;
}

void ReportPreviewTest::everyCommandInSight()
{
    // On a 1366 x 768 screen no command hides behind the tool bar's "»".
    QFETCH(bool, strip);
    testing::TestShop shop;
    platform::ReceiptDocument receipt(QStringLiteral("收款报表"));
    receipt.heading(QStringLiteral("收款报表")).pair(QStringLiteral("合计"), QStringLiteral("387.5"));
    ReportPreview w(strip ? platform::receiptPreviewSource(receipt, {58, 58, 4})
                          : platform::a4PreviewSource(cashBook(kTwoPages)));
    w.show();
    QVERIFY(QTest::qWaitFor([&] { return w.isReady(); }, testing::kHangGuardMs));
    QVERIFY(QTest::qWaitFor([&] { return w.pageIsDrawn(1); }, testing::kHangGuardMs));
    QVERIFY(w.frameGeometry().width() <= 1366);
    auto* tools = w.findChild<QToolBar*>(QStringLiteral("previewTools"));
    QVERIFY(tools);
    for (QAction* a : tools->actions()) {
        if (a->isSeparator())
            continue;
        QWidget* button = tools->widgetForAction(a);
        QVERIFY2(button && button->isVisible() && tools->rect().contains(button->geometry()),
                 qPrintable(a->text()));
    }
    testing::keepGrab(&w, strip ? QStringLiteral("commands-receipt") : QStringLiteral("commands-a4"));
}

void ReportPreviewTest::progressShownAndClosingEndsIt()
{
    // A long report says how far it is; closing ends the preparation, and the
    // window waits for its worker before it goes.
    testing::TestShop shop;
    auto* preview = new ReportPreview(platform::a4PreviewSource(cashBook(4000)));
    preview->show();
    QVERIFY(QTest::qWaitFor([&] { return preview->preparingNote().contains(QLatin1Char('/')); },
                            testing::kHangGuardMs));
    QVERIFY(preview->preparingNote().startsWith(QStringLiteral("正在生成报表…")));
    testing::keepGrab(preview, QStringLiteral("preparing"));
    QVERIFY(!preview->isReady());
    QTest::keyClick(preview, Qt::Key_Escape);
    QVERIFY(!preview->isVisible());
    delete preview;
}

void ReportPreviewTest::programEndsWhilePreparing_data()
{
    QTest::addColumn<QString>("work");
    QTest::newRow("a long report") << "long";
    QTest::newRow("a worker that never returns") << "stuck";
}

void ReportPreviewTest::programEndsWhilePreparing()
{
    // The program ended (its main window closed) while a preview prepares a
    // long report: it ends cleanly. A worker that never returns (the PDF
    // reader deep inside a hostile file) is waited for a bounded time only:
    // the program ends well within 30 s, while the worker would hold it for
    // ten minutes.
    QFETCH(QString, work);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LAUNDRY_PREVIEW_QUIT_CHILD"), work);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY2(child.waitForFinished(work == QStringLiteral("stuck") ? kBoundedEndGuardMs : testing::kHangGuardMs),
             "the program did not end");
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
}

void ReportPreviewTest::saveRunningAtTheEndIsWaitedFor_data()
{
    QTest::addColumn<QString>("command");  // 保存 or 另存为Excel
    QTest::addColumn<QString>("name");     // of the file saved
    QTest::addColumn<bool>("fails");       // the disk refuses the write once let go
    QTest::addColumn<QString>("box");      // what the end shows while it waits
    QTest::addColumn<QString>("said");     // what the operator is told (none: nothing)
    QTest::newRow("保存") << "actSave" << "收支.pdf" << false << "正在保存报表…" << "";
    QTest::newRow("另存为Excel") << "actSaveExcel" << "收支.xls" << false << "正在另存为Excel…" << "";
    QTest::newRow("打印到文件") << "actPrint" << "收支.pdf" << false << "正在打印到文件…" << "";
    QTest::newRow("保存 on a full disk") << "actSave" << "收支.pdf" << true << "正在保存报表…"
                                         << "保存报表失败：磁盘空间不足，无法写入“收支.pdf”。";
}

void ReportPreviewTest::saveRunningAtTheEndIsWaitedFor()
{
    // A save still writing when the program ends (the preview closed, then
    // the program): the end waits for it with a box saying so, however long
    // it takes, and the file is there whole afterwards; a save that fails
    // meanwhile is said as 保存 says it and the earlier file stays. The
    // child holds the write until the box is shown.
    QFETCH(QString, command);
    QFETCH(QString, name);
    QFETCH(bool, fails);
    QFETCH(QString, box);
    QFETCH(QString, said);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    const QByteArray earlier("%PDF-1.4 the earlier report");
    if (fails) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(earlier);
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LAUNDRY_PREVIEW_SAVE_CHILD"), command);
    env.insert(QStringLiteral("LAUNDRY_PREVIEW_SAVE_PATH"), path);
    env.insert(QStringLiteral("LAUNDRY_PREVIEW_SAVE_FAILS"), fails ? QStringLiteral("1") : QStringLiteral("0"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY2(child.waitForFinished(testing::kHangGuardMs), "the program did not end");
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QVERIFY2(!lines.contains(QStringLiteral("nobox")), "the end waited for the save without its box");
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), "the file saved is not there");
    const QByteArray bytes = file.readAll();
    if (fails) {
        QCOMPARE(bytes, earlier);
    } else if (name.endsWith(QLatin1String(".pdf"))) {
        QString why;
        QVERIFY2(!platform::readSealedReport(path, &why).isEmpty(), qPrintable(why));
    } else {
        QVERIFY(bytes.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1")));
        bool read = false;
        QVERIFY(!testing::readXls(path, &read).isEmpty());
        QVERIFY(read);
    }
    QVERIFY2(lines.contains(QStringLiteral("ending")), qPrintable(lines.join(QLatin1Char('|'))));
    QVERIFY2(!lines.filter(QRegularExpression(QStringLiteral("^box:"))).isEmpty(),
             "the end showed no box while it waited for the save");
    QVERIFY2(lines.contains(QStringLiteral("box:") + box),
             qPrintable(QStringLiteral("the end's box did not say “%1”: ").arg(box) + lines.join(QLatin1Char('|'))));
    // Written or not, the save ended during the program's end: the next save
    // starts in its folder only when it was written.
    QVERIFY2(lines.contains(QStringLiteral("folder:") + (fails ? QString() : dir.path())), qPrintable(lines.join(QLatin1Char('|'))));
    QStringList told = lines.filter(QRegularExpression(QStringLiteral("^said:")));
    QCOMPARE(told, said.isEmpty() ? QStringList() : QStringList{QStringLiteral("said:") + said});
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

void ReportPreviewTest::saveEndingAfterItsWindowWent_data()
{
    QTest::addColumn<bool>("fails");  // the disk refuses the write once let go
    QTest::newRow("written") << false;
    QTest::newRow("failed") << true;
}

void ReportPreviewTest::saveEndingAfterItsWindowWent()
{
    // 保存 goes on after the preview is closed and gone. When it then fails,
    // the operator is told all the same, as 保存 tells it; when the file is
    // written, the next save starts in its folder, as after a save that
    // ended with its window open.
    QFETCH(bool, fails);
    testing::TestShop shop;
    QVERIFY(QDir(shop.folder()).mkdir(QStringLiteral("报表")));
    const QString path = shop.path(QStringLiteral("报表/收支.pdf"));
    auto gate = std::make_shared<Gate>();
    platform::setDiskFault([gate, fails](platform::DiskStep step, const QString&) {
        if (step != platform::DiskStep::Write)
            return 0;
        gate->pass();
        return fails ? ENOSPC : 0;
    });
    {
        ShownPreview preview(platform::a4PreviewSource(cashBook(kTwoPages)));
        QVERIFY(preview.ready());
        shop.files().choices.enqueue({path, 1});
        testing::previewAction(preview.window, "actSave")->trigger();
        QVERIFY(QTest::qWaitFor([&] { return gate->wasEntered(); }, testing::kHangGuardMs));
        preview.window.reject();
    }
    QCOMPARE(platform::runningWrites(), 1);
    gate->open();
    // Once the writer's thread has been joined, what it handed on is queued here.
    QVERIFY(QTest::qWaitFor([] { return platform::unjoinedThreads() == 0; }, testing::kHangGuardMs));
    QCOMPARE(platform::runningWrites(), 0);
    QCoreApplication::sendPostedEvents();
    const QString folder = shop.setting(QStringLiteral("报表保存位置"));
    if (fails) {
        QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("保存报表失败：磁盘空间不足，无法写入“收支.pdf”。")});
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY2(folder.isEmpty(), qPrintable(folder));
    } else {
        QCOMPARE(shop.prompts().texts(), QStringList());
        QVERIFY(QFileInfo::exists(path));
        QVERIFY2(folder == QFileInfo(path).absolutePath(), "a save written after its preview closed did not move 报表保存位置");
    }
}

void ReportPreviewTest::replacingAFileDefaultsToNo()
{
    // A hurried Enter on "要替换它吗？" keeps the earlier file; the question names the file chosen.
    testing::TestShop shop;
    const QString path = shop.path(QStringLiteral("收支.pdf"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier");
    }
    ShownPreview preview(platform::a4PreviewSource(cashBook(kTwoPages)));
    QVERIFY(preview.ready());
    testing::HurriedOperator hurried;
    shop.files().choices.enqueue({path, 1});
    QVERIFY(testing::runPreviewCommand(preview.window, "actSave"));
    QCOMPARE(hurried.prompts().questions, QStringList{QStringLiteral("收支.pdf 已存在。\n要替换它吗？")});
    QFile old(path);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("earlier"));
}

void ReportPreviewTest::printToFileOpensAgain_data()
{
    QTest::addColumn<QString>("typed");   // the file named in the print dialog
    QTest::addColumn<bool>("whole");      // typed is a path under the shop's folder, made whole
    QTest::addColumn<QString>("written"); // the file written, under the shop's folder
    QTest::addColumn<int>("fromPage");    // 0: every page
    QTest::addColumn<int>("toPage");
    QTest::addColumn<bool>("earlier");    // a file of that name is there
    QTest::addColumn<bool>("replace");    // 是 to the replace question (otherwise Return: 否)
    QTest::addColumn<int>("pages");       // pages written; 0 nothing written
    QTest::newRow("a bare name, every page") << "月报" << false << "报表/月报.pdf" << 0 << 0 << false << false << 5;
    QTest::newRow("a whole path, pages 2 to 3") << "其他/月报.pdf" << true << "其他/月报.pdf" << 2 << 3 << false << false
                                                << 2;
    QTest::newRow("an earlier file kept on Return") << "月报" << false << "报表/月报.pdf" << 0 << 0 << true << false << 0;
    QTest::newRow("an earlier file replaced") << "月报.PDF" << false << "报表/月报.PDF" << 2 << 3 << true << true << 2;
}

void ReportPreviewTest::printToFileOpensAgain()
{
    // 打印到文件 writes the report as 保存 does: on the worker, sealed, the
    // pages chosen only, ".pdf" added, a bare name in the report folder, and
    // an earlier file replaced only on 是. The file opens again in 打开.
    QFETCH(QString, typed);
    QFETCH(bool, whole);
    QFETCH(QString, written);
    QFETCH(int, fromPage);
    QFETCH(int, toPage);
    QFETCH(bool, earlier);
    QFETCH(bool, replace);
    QFETCH(int, pages);
    testing::TestShop shop;
    testing::SpoolerScope spooler;
    const QString folder = shop.path(QStringLiteral("报表"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir().mkpath(shop.path(QStringLiteral("其他"))));
    shop.setSetting(QStringLiteral("报表保存位置"), folder);
    const QString name = whole ? shop.path(typed) : typed;
    const QString expected = shop.path(written);
    if (earlier) {
        QFile old(expected);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier");
    }
    ShownPreview preview(platform::a4PreviewSource(cashBook(kFivePages)));
    QVERIFY(preview.ready());
    QCOMPARE(preview.window.pageCount(), 5);
    platform::setPrintTargetChooser([name, fromPage, toPage](QWidget*, int) {
        platform::A4PrintTarget t;
        t.file = name;
        t.fromPage = fromPage;
        t.toPage = toPage;
        return std::optional<platform::A4PrintTarget>(t);
    });
    // The disk is asked before the file's bytes are written, on the thread that writes them.
    QThread* const windowThread = QThread::currentThread();
    std::atomic<QThread*> writer{nullptr};
    platform::setDiskFault([&writer, expected](platform::DiskStep step, const QString& path) {
        if (step == platform::DiskStep::Write && path == expected)
            writer = QThread::currentThread();
        return 0;
    });
    std::optional<testing::HurriedOperator> hurried;
    if (earlier && !replace)
        hurried.emplace();
    else if (earlier)
        shop.prompts().answers.enqueue(seams::Answer::Yes);
    QVERIFY(testing::runPreviewCommand(preview.window, "actPrint"));
    platform::setDiskFault({});

    if (pages == 0) {
        QCOMPARE(hurried->prompts().questions, QStringList{QStringLiteral("月报.pdf 已存在。\n要替换它吗？")});
        QFile old(expected);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("earlier"));
        QVERIFY(preview.window.isVisible());
        QCOMPARE(writer.load(), nullptr);
        return;
    }
    QVERIFY2(!shop.prompts().texts().join(QChar('|')).contains(QStringLiteral("失败")), qPrintable(shop.prompts().texts().join(QChar('|'))));
    QVERIFY(!preview.window.isVisible());  // a print taken closes the preview
    QVERIFY(writer.load() != nullptr);
    QVERIFY(writer.load() != windowThread);
    QCOMPARE(spooler->submissions, 0);
    // Only the pages chosen, numbered as in the whole report.
    const QStringList text = testing::pdfPagesCompact(expected);
    QCOMPARE(text.size(), pages);
    const int first = fromPage > 0 ? fromPage : 1;
    for (int i = 0; i < pages; ++i)
        QVERIFY2(text[i].endsWith(testing::a4PageFoot(kPrintedAtText, first + i, 5)), qPrintable(text[i].right(40)));
    QCOMPARE(QDir(QFileInfo(expected).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QFileInfo(expected).fileName()});

    ShownPreview other(platform::a4PreviewSource(cashBook(3)));
    QVERIFY(other.ready());
    shop.files().choices.enqueue({expected, 1});
    QSignalSpy shown(&other.window, &ReportPreview::documentShown);
    QSignalSpy failed(&other.window, &ReportPreview::documentFailed);
    action(other.window, "actOpen")->trigger();
    QVERIFY(QTest::qWaitFor([&] { return !shown.isEmpty() || !failed.isEmpty(); }, testing::kHangGuardMs));
    QVERIFY2(failed.isEmpty(), qPrintable(failed.value(0).value(0).toString()));
    QVERIFY(other.window.showsOpenedFile());
    QCOMPARE(other.window.pageCount(), pages);
    QCOMPARE(other.window.windowTitle(), QStringLiteral("日常收入/支出报表"));
}

void ReportPreviewTest::chosenPagesAloneGoToTheQueue()
{
    // Pages 2 to 3 of five: they are taken out on the worker and handed over
    // alone (a queue that prints every page it gets prints just those).
    testing::TestShop shop;
    testing::SpoolerScope spooler;
    ShownPreview preview(platform::a4PreviewSource(cashBook(kFivePages)));
    QVERIFY(preview.ready());
    QCOMPARE(preview.window.pageCount(), 5);
    platform::setPrintTargetChooser([](QWidget*, int) {
        platform::A4PrintTarget t;
        t.queue = QStringLiteral("counter");
        t.copies = 2;
        t.fromPage = 2;
        t.toPage = 3;
        return std::optional<platform::A4PrintTarget>(t);
    });
    action(preview.window, "actPrint")->trigger();
    QVERIFY(preview.window.isWorking());
    QCOMPARE(spooler->submissions, 0);
    WAIT_VERIFY(!preview.window.isVisible());
    QCOMPARE(spooler->jobs.size(), 1);
    const testing::SpooledJob& job = spooler->jobs.first();
    QVERIFY(job.options.contains(qMakePair(QStringLiteral("copies"), QStringLiteral("2"))));
    for (const auto& option : job.options)
        QVERIFY2(option.first != QStringLiteral("page-ranges"), qPrintable(option.second));
    const QStringList text = testing::pdfPagesCompact(job.pdf);
    QCOMPARE(text.size(), 2);
    QVERIFY(text[0].endsWith(testing::a4PageFoot(kPrintedAtText, 2, 5)));
    QVERIFY(text[1].endsWith(testing::a4PageFoot(kPrintedAtText, 3, 5)));
    QVERIFY(shop.prompts().texts().isEmpty());
}

namespace {

// The child of programEndsWhilePreparing: a preview of a long report (or of
// work that never returns), and the program told to end while it is still
// being prepared; it ends as the program does.
int quitWhilePreparing(int argc, char** argv, bool stuck)
{
    int result = 0;
    {
        QApplication application(argc, argv);
        auto gate = std::make_shared<Gate>(kStuckMs);  // never opened
        QTimer::singleShot(0, [stuck, gate] {
            ReportPreview preview(stuck ? gatedSource(gate) : platform::a4PreviewSource(cashBook(4000)));
            auto* poll = new QTimer(&preview);
            QObject::connect(poll, &QTimer::timeout, &preview, [&preview, stuck, gate] {
                if (stuck ? gate->wasEntered() : preview.preparingNote().contains(QLatin1Char('/')))
                    QCoreApplication::quit();
            });
            poll->start(10);
            preview.exec();
        });
        result = application.exec();
        common::stopBackgroundWork();
    }
    platform::endProcess(result);
}


// The child of saveRunningAtTheEndIsWaitedFor: a preview that saves (its
// write held at the disk until the end's box shows), closed and the program
// ended meanwhile. It prints what the end showed and what it said.
int saveWhileEnding(int argc, char** argv)
{
    const QByteArray command = qgetenv("LAUNDRY_PREVIEW_SAVE_CHILD");
    const QString path = qEnvironmentVariable("LAUNDRY_PREVIEW_SAVE_PATH");
    const bool fails = qEnvironmentVariable("LAUNDRY_PREVIEW_SAVE_FAILS") == QLatin1String("1");
    int result = 0;
    {
        QApplication application(argc, argv);
        testing::TestShop shop(false);
        // Held until the end's box shows; an end that shows none (a broken
        // one) lets it go after kStopGuardMs.
        auto gate = std::make_shared<Gate>(testing::kStopGuardMs);
        platform::setDiskFault([gate, fails](platform::DiskStep step, const QString&) {
            if (step != platform::DiskStep::Write)
                return 0;
            if (!gate->hasTimedOut())  // once, not for every piece
                gate->pass();
            return fails ? ENOSPC : 0;
        });
        QStringList out;
        // The end's box, once shown, lets the write go. The end shows it
        // before it handles any event: an end under way without it is said.
        QTimer boxSeen;
        QObject::connect(&boxSeen, &QTimer::timeout, [&] {
            if (!platform::programEndBegun())
                return;
            boxSeen.stop();
            gate->open();
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QProgressDialog*>(w);
                if (box && box->objectName() == QLatin1String(platform::kPendingWritesBox) && box->isVisible()) {
                    out << QStringLiteral("box:") + box->labelText();
                    return;
                }
            }
            out << QStringLiteral("nobox");
        });
        boxSeen.start(10);
        QTimer::singleShot(0, [&] {
            ReportPreview preview(platform::a4PreviewSource(cashBook(kTwoPages)));
            shop.prompts().answers.enqueue(seams::Answer::Yes);  // replace the earlier file
            shop.files().choices.enqueue({path, 1});
            platform::setPrintTargetChooser([path](QWidget*, int) {
                platform::A4PrintTarget t;
                t.file = path;
                return std::optional<platform::A4PrintTarget>(t);
            });
            bool started = false;
            auto* poll = new QTimer(&preview);
            QObject::connect(poll, &QTimer::timeout, &preview, [&] {
                if (!started && preview.isReady() && !preview.isWorking()) {
                    started = true;
                    testing::previewAction(preview, command.constData())->trigger();
                } else if (started && gate->wasEntered()) {
                    poll->stop();
                    out << QStringLiteral("ending");
                    preview.reject();  // 关闭, then the program ends
                    QCoreApplication::quit();
                }
            });
            poll->start(10);
            preview.exec();
        });
        result = application.exec();
        common::stopBackgroundWork();
        for (const QString& text : shop.prompts().texts()) {
            if (text.contains(QStringLiteral("失败")))
                out << QStringLiteral("said:") + text;
        }
        out << QStringLiteral("folder:") + platform::Settings::read(QStringLiteral("报表保存位置"), QString());
        std::fputs(qPrintable(out.join(QLatin1Char('\n')) + QLatin1Char('\n')), stdout);
        std::fflush(stdout);
    }
    platform::endProcess(result);
}
}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet("LAUNDRY_PREVIEW_SAVE_CHILD"))
        return saveWhileEnding(argc, argv);
    if (qEnvironmentVariableIsSet("LAUNDRY_PREVIEW_QUIT_CHILD"))
        return quitWhilePreparing(argc, argv, qEnvironmentVariable("LAUNDRY_PREVIEW_QUIT_CHILD") == QStringLiteral("stuck"));
    // A screen of the size of a 1366 x 768 screen's work area.
    const auto screen = testing::useCounterScreen();
    if (!screen)
        return 1;
    QApplication application(argc, argv);
    QTEST_DISABLE_KEYPAD_NAVIGATION
    ReportPreviewTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_reportpreview.moc"
