// The workbooks of the report preview read as the report does: the title and
// the period at the top of an A4 report's, a receipt's title once, figures as
// numbers and codes as text; and page setup laying a receipt out again on the
// chosen paper for the screen, 保存 and 打印.

#include "admin/printreceipt.h"
#include "platform/helpers/numbers.h"
#include "platform/pdf/reportpdf.h"
#include "platform/preview/a4preview.h"
#include "platform/preview/receiptpreview.h"
#include "platform/preview/reportpreview.h"
#include "platform/print/printing.h"
#include "reports/cashbook/cashbookprint.h"
#include "reports/takings/takings.h"
#include "keepshots.h"
#include "printrecorder.h"
#include "shownpreview.h"
#include "testshop.h"
#include "waits.h"
#include "xlsread.h"

#include <QAction>
#include <QPageSize>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

using platform::ReceiptDocument;
using platform::ReportPreview;

namespace {

// Tests that print the time set the shop's clock to this moment, so a strip ends with 2026-12-15
// and 18:30:05. The cash book is handed it directly.
const QDateTime kPrintedAt(QDate(2026, 12, 15), QTime(18, 30, 5));
// The strips and the A4 takings report take both dates from here, while cashBook() spells out the
// same two dates itself.
const QPair<QString, QString> kPeriod{QStringLiteral("2026-12-14"), QStringLiteral("2026-12-15")};
// PDF lengths come in points, 72 to the inch, and an inch is 25.4 mm: a page 595 points wide is
// about 209.9 mm.
constexpr qreal kMmPerPoint = 25.4 / 72;

// Layout and paper get the same width here. Cases where the two differ, such as a 76 mm layout on
// 80 mm paper, are made with a PaperLayout instead.
admin::ReceiptTemplate receiptTemplate(int width)
{
    admin::ReceiptTemplate t;
    t.layoutWidthMm = width;
    t.paperWidthMm = width;
    t.name = width == 120 ? QStringLiteral("RMReport104") : QStringLiteral("RMReport3");
    return t;
}

// The takings strip of operators operators (0001 with 387.5, then others with 424.5 each).
ReceiptDocument takingsStrip(int width, int operators = 2)
{
    // With the default two operators the sums are 387.5 + 424.5 = 812, the total the expected rows
    // name.
    QList<reports::OperatorTakings> sums{{QStringLiteral("0001"), 387.5}};
    // Codes are padded to four digits, so 2 becomes 0002 and 60 becomes 0060. The page setup test
    // looks for the last of them.
    for (int i = 2; i <= operators; ++i)
        sums.append({QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), 424.5});
    return reports::takingsStrip(receiptTemplate(width), QStringLiteral("洁净洗衣店"), kPeriod, sums);
}

// The figures agree with one another: 500 + 120.1 = 620.1 recharged, 620.1 + 191.9 = 812 in all,
// and the two card types add up to 2 new cards. Keep that when changing one, and change the
// expected rows with it.
ReceiptDocument settlementStrip(int width)
{
    reports::SettlementFigures f;
    f.totalIncome = 812;
    f.newCards = 2;
    f.newCardsByType = {{QStringLiteral("金卡"), 1}, {QStringLiteral("普通卡"), 1}};
    f.newCardRecharge = 500;
    f.renewalRecharge = 120.1;
    f.rechargeIncome = 620.1;
    f.cashIncome = 191.9;
    f.unpaid = 145.2;
    f.cancelled = 65.4;
    return reports::settlementStrip(receiptTemplate(width), QStringLiteral("洁净洗衣店"), kPeriod, f);
}

// A sale's slip whose codes are written with digits only.
ReceiptDocument saleSlip()
{
    using platform::ReceiptAlign;
    // The constructor's title already joins the shop's name and the slip's name, which the head
    // then adds separately. The workbook is expected to show them as one first row.
    ReceiptDocument d(QStringLiteral("洁净洗衣店商品销售单"));
    admin::addReceiptHead(d, QStringLiteral("洁净洗衣店"), QStringLiteral("商品销售单"));
    d.text(QStringLiteral("单号：2026121500012"))
        .text(QStringLiteral("日期：2026-12-15"))
        .text(QStringLiteral("卡号：10001532"))
        .text(QStringLiteral("电话：13800138000"))
        .rule()
        .columns({{QString(), 0.6}, {QStringLiteral("商品名称"), 2.4}, {QStringLiteral("单价"), 1, ReceiptAlign::Right},
                  {QStringLiteral("数量"), 1, ReceiptAlign::Right}, {QStringLiteral("折后"), 1.2, ReceiptAlign::Right}},
                 true)
        .columns({{QStringLiteral("1"), 0.6}, {QStringLiteral("洗衣液"), 2.4}, {QStringLiteral("25"), 1, ReceiptAlign::Right},
                  {QStringLiteral("2"), 1, ReceiptAlign::Right}, {QStringLiteral("50"), 1.2, ReceiptAlign::Right}})
        .pair(QStringLiteral("合计："), QStringLiteral("50"))
        .pair(QStringLiteral("余额："), QStringLiteral("387.5"))
        .pair(QStringLiteral("付款卡号："), QStringLiteral("10001532"))
        .pair(QStringLiteral("经手人："), QStringLiteral("0001"));
    // The chained calls above fill d itself, as their result is not kept.
    return d;
}

using testing::ShownPreview;
QAction* action(ReportPreview& w, const char* name) { return testing::previewAction(w, name); }

// The workbook the preview saves, row by row: a number as "#387.5", a text as
// it is, the cells joined by "|" without the empty ones at the end.
QStringList savedWorkbook(testing::TestShop& shop, const platform::PreviewSource& source)
{
    // QVERIFY returns without a value and so can't be used in this function. A failure comes back
    // as a single telling row instead, which the caller's comparison then prints.
    ShownPreview preview(source);
    if (!preview.ready())
        return {QStringLiteral("no preview")};
    const QString path = shop.path(QStringLiteral("报表.xls"));
    // A workbook left at this path must not be read as the result of this save.
    QFile::remove(path);
    // The answer to the file dialog has to be queued before the command runs, because the save
    // asks for its path while running.
    shop.files().choices.enqueue({path, 1});
    if (!testing::runPreviewCommand(preview.window, "actSaveExcel"))
        return {QStringLiteral("never saved")};
    bool ok = false;
    const auto sheet = testing::readXls(path, &ok);
    // The texts of the prompts go into the row, so a save that ended in a message shows that
    // message in the test's output.
    if (!ok)
        return {QStringLiteral("no workbook: ") + shop.prompts().texts().join(QLatin1Char('|'))};
    QStringList rows;
    for (const auto& cells : sheet) {
        QStringList texts;
        for (const testing::XlsCell& cell : cells) {
            // Both number cell types count as numbers. The mark keeps the two kinds apart: a code
            // stored as text reads 0001, but stored as a number it would read #1.
            const bool number = cell.type == FREEXL_CELL_DOUBLE || cell.type == FREEXL_CELL_INT;
            texts << (number ? QLatin1Char('#') + platform::formatNumber(cell.number) : cell.text);
        }
        // Only the end is trimmed. Empty cells before a filled one stay, so "||合计：|#212.5" still
        // proves that the sum stands in the fourth column, and a blank row becomes an empty text.
        while (!texts.isEmpty() && texts.last().isEmpty())
            texts.removeLast();
        rows << texts.join(QLatin1Char('|'));
    }
    return rows;
}

platform::A4Report cashBook()
{
    // Both rows share this one list of names, and their values must follow its order. The printed
    // headings differ from it: 支出金额 appears as 收入/支出金额.
    auto columns = std::make_shared<const QStringList>(
        QStringList{QStringLiteral("日期"), QStringLiteral("时间"), QStringLiteral("支出金额"), QStringLiteral("提款人"),
                    QStringLiteral("经手人"), QStringLiteral("支出说明")});
    // One amount is positive and one negative, so the sum row has to respect the sign: 300 - 87.5
    // = 212.5. The first 提款人 is a phone number, to show that digits in a text column stay text.
    const QList<platform::Row> book{
        platform::Row(columns, {QStringLiteral("2026-12-14"), QStringLiteral("9:05:00"), 300, QStringLiteral("13800138000"),
                                QStringLiteral("0001"), QStringLiteral("收衣押金")}),
        platform::Row(columns, {QStringLiteral("2026-12-15"), QStringLiteral("17:30:00"), -87.5, QStringLiteral("张三"),
                                QStringLiteral("0002"), QStringLiteral("买洗衣液")})};
    return reports::cashBookReport(book, QStringLiteral("日常收入/支出报表"), QStringLiteral("2026-12-14"),
                                   QStringLiteral("2026-12-15"), kPrintedAt);
}

// A page's text boxes, in mm from its top left.
QRectF textBoundsMm(const platform::ReportPdf& pdf, int page)
{
    // A page without text leaves this rectangle null, at 0, 0. The margin checks then fail for it,
    // as 0 lies left of the smallest chosen margin of 2 mm less 0.2.
    QRectF bounds;
    for (const QRectF& box : pdf.text(page).boxes)
        bounds = bounds.isNull() ? box : bounds.united(box);
    return QRectF(bounds.topLeft() * kMmPerPoint, bounds.size() * kMmPerPoint);
}

QSizeF pageMm(const platform::ReportPdf& pdf, int page) { return pdf.pageSize(page) * kMmPerPoint; }

}  // namespace

// Each test has a _data slot of the same name, which QtTest runs first; the test then runs once
// for each row and fetches the columns by name and type.
class ReportSheetTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this after each data row, also after a failed one. The chooser outlives a test,
    // and one of them holds a reference to a local variable, so it must not stay set for the next
    // row.
    void cleanup() { platform::setPageSetupChooser({}); }
    void workbookReadsAsThePage_data();
    void workbookReadsAsThePage();
    void ownPaperIsTheReceiptAsPrinted_data();
    void ownPaperIsTheReceiptAsPrinted();
    void pageSetupLaysTheStripOutAgain_data();
    void pageSetupLaysTheStripOutAgain();
};

void ReportSheetTest::workbookReadsAsThePage_data()
{
    QTest::addColumn<QString>("report");
    // The A4 reports pass 0, as their branches never read it.
    QTest::addColumn<int>("width");  // a receipt's paper
    // Rows are written in the form savedWorkbook() returns, and the comparison is exact: spaces
    // and full-width or plain colons count.
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("cash book") << "cashbook" << 0
                               << QStringList{"日常收入/支出报表",
                                              "开始日期：2026-12-14        结束日期：2026-12-15",
                                              "",
                                              "序号|日期|时间|收入/支出金额|提款人/交款人|经手人|支出/收入说明",
                                              "#1|2026-12-14|9:05:00|#300|13800138000|0001|收衣押金",
                                              "#2|2026-12-15|17:30:00|#-87.5|张三|0002|买洗衣液",
                                              "||合计：|#212.5"};
    // The detail amounts are given to the report as the texts 300 and 87.5, yet are expected as
    // numbers, while the operator codes beside them stay text.
    QTest::newRow("takings, A4") << "takingsA4" << 0
                                 << QStringList{"操作人员收款报表",
                                                "",
                                                "汇总报表 开始日期：2026-12-14    结束日期：2026-12-15",
                                                "序号|操作人员|金额",
                                                "#1|0001|#387.5",
                                                "#2|0002|#424.5",
                                                "|合计金额|#812",
                                                "",
                                                "明细报表",
                                                "序号|收款金额|操作人员|类别|日期|时间",
                                                "#1|#300|0001|充值|2026-12-14|9:05:00",
                                                "#2|#87.5|0002|收衣|2026-12-15|17:30:00"};
    // The narrow strip gives each date of the period its own row and leaves the heading over the
    // row numbers empty. The empty 签字 cells at the row ends are trimmed away.
    QTest::newRow("takings strip, 58 mm") << "takings" << 58
                                          << QStringList{"收款报表",
                                                         "洁净洗衣店",
                                                         "开始日期：2026-12-14",
                                                         "结束日期：2026-12-15",
                                                         "|收款员|收款金额|签字",
                                                         "#1|0001|#387.5",
                                                         "#2|0002|#424.5",
                                                         "合计：|#812",
                                                         "打印日期：2026-12-15",
                                                         "打印时间：18:30:05"};
    // The wide strip puts the period on one row, and the total and the print time on another. Its
    // 合计: has a plain colon where the narrow one has a full-width colon.
    QTest::newRow("takings strip, 120 mm") << "takings" << 120
                                           << QStringList{"收款报表",
                                                          "洁净洗衣店",
                                                          "开始日期：2026-12-14    结束日期：2026-12-15",
                                                          "序号|收款员|收款金额|签字",
                                                          "#1|0001|#387.5",
                                                          "#2|0002|#424.5",
                                                          "合计:|#812|打印日期时间:2026-12-15 18:30:05"};
    // The unit stands in a cell of its own, which lets the figure before it be a number.
    QTest::newRow("statement, 58 mm") << "settlement" << 58
                                      << QStringList{"结账单",
                                                     "洁净洗衣店",
                                                     "开始日期：2026-12-14",
                                                     "结束日期：2026-12-15",
                                                     "总收入：|#812|元",
                                                     "办新卡：|#2|张",
                                                     "会员类型|数量",
                                                     "金卡|#1",
                                                     "普通卡|#1",
                                                     "新卡充值：|#500|元",
                                                     "续费充值：|#120.1|元",
                                                     "总充值收入：|#620.1|元",
                                                     "现金收入：|#191.9|元",
                                                     "未付款：|#145.2|元",
                                                     "撤单合计：|#65.4|元",
                                                     "签字:________  ________"};
    // The same figures as in the narrow statement, with up to three to a row; the recharge total
    // is labelled 合计充值 here and 总充值收入 there.
    QTest::newRow("statement, 120 mm")
        << "settlement" << 120
        << QStringList{"结账单",
                       "洁净洗衣店",
                       "开始日期：2026-12-14    结束日期：2026-12-15",
                       "总收入：|#812|元|办新卡：|#2|张",
                       "会员类型|数量",
                       "金卡|#1",
                       "普通卡|#1",
                       "新卡充值：|#500|元|续费充值：|#120.1|元|合计充值：|#620.1|元",
                       "现金收入：|#191.9|元|未付款：|#145.2|元|撤单合计：|#65.4|元",
                       "签字:__________    签字:__________"};
    // 合计 and 付款卡号 are both pairs with a value of digits only, but the first is expected as a
    // number and the second as text. So digits alone must not decide the cell's type.
    QTest::newRow("sale slip, codes as text") << "sale" << 58
                                              << QStringList{"洁净洗衣店商品销售单",
                                                             "单号：2026121500012",
                                                             "日期：2026-12-15",
                                                             "卡号：10001532",
                                                             "电话：13800138000",
                                                             "|商品名称|单价|数量|折后",
                                                             "#1|洗衣液|#25|#2|#50",
                                                             "合计：|#50",
                                                             "余额：|#387.5",
                                                             "付款卡号：|10001532",
                                                             "经手人：|0001"};
}

void ReportSheetTest::workbookReadsAsThePage()
{
    QFETCH(QString, report);
    QFETCH(int, width);
    QFETCH(QStringList, rows);
    testing::TestShop shop;
    // The strips are built without being given a time, so the clock has to be set before they are
    // made below.
    shop.clock().current = kPrintedAt;
    platform::PreviewSource source;
    if (report == QLatin1String("cashbook")) {
        source = platform::a4PreviewSource(cashBook());
    } else if (report == QLatin1String("takingsA4")) {
        source = platform::a4PreviewSource(reports::takingsA4Report(
            kPeriod, {{QStringLiteral("0001"), 387.5}, {QStringLiteral("0002"), 424.5}}, 812,
            {{QStringLiteral("300"), QStringLiteral("0001"), QStringLiteral("充值"), QStringLiteral("2026-12-14"),
              QStringLiteral("9:05:00")},
             {QStringLiteral("87.5"), QStringLiteral("0002"), QStringLiteral("收衣"), QStringLiteral("2026-12-15"),
              QStringLiteral("17:30:00")}}));
    } else {
        // Any name other than takings or settlement ends up as the sale slip, so a misspelt report
        // in the data shows as wrong rows.
        const ReceiptDocument receipt = report == QLatin1String("takings")  ? takingsStrip(width)
                                        : report == QLatin1String("settlement") ? settlementStrip(width)
                                                                                : saleSlip();
        // Paper and layout have the same width, with a left margin of 4 mm; the other margins keep
        // their defaults.
        source = platform::receiptPreviewSource(receipt, {width, width, 4});
    }
    QCOMPARE(savedWorkbook(shop, source), rows);
}

void ReportSheetTest::ownPaperIsTheReceiptAsPrinted_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<int>("layout");
    QTest::addColumn<qreal>("left");
    QTest::addColumn<qreal>("top");
    QTest::addColumn<qreal>("right");  // on the layout's paper; below 0: the printer's usual band
    QTest::addColumn<qreal>("bottom");
    QTest::addColumn<QMarginsF>("offered");  // the page setup's margins on the paper
    // The right margin is what the 66 mm band leaves on the paper: 80 - 4 - 66 = 10 mm. On the 76
    // mm layout the same band leaves 6 mm.
    QTest::newRow("usual margins") << 80 << 76 << 4.0 << 2.0 << -1.0 << 4.0 << QMarginsF(4, 2, 80 - 4 - 66, 4);
    QTest::newRow("own margins, 2 mm set") << 58 << 58 << 2.0 << 5.0 << 5.5 << 15.0 << QMarginsF(2, 5, 5.5, 15);
    QTest::newRow("own margins, 120 mm") << 120 << 120 << 5.5 << 5.0 << 5.5 << 15.0 << QMarginsF(5.5, 5, 5.5, 15);
    // Page setup counts from the paper's edge, so the 4 mm by which the paper exceeds the layout
    // join the right margin: 80 - 76 + 5.5 = 9.5 mm.
    QTest::newRow("own margins, 76 mm layout on 80 mm")
        << 80 << 76 << 4.0 << 5.0 << 5.5 << 15.0 << QMarginsF(4, 5, 80 - 76 + 5.5, 15);
}

void ReportSheetTest::ownPaperIsTheReceiptAsPrinted()
{
    // The preview's first page is the receipt as printed without a preview,
    // 保存 writes it so, and page setup offers the receipt's own paper: the
    // roll and its margins.
    QFETCH(int, paper);
    QFETCH(int, layout);
    QFETCH(qreal, left);
    QFETCH(qreal, top);
    QFETCH(qreal, right);
    QFETCH(qreal, bottom);
    QFETCH(QMarginsF, offered);
    testing::TestShop shop;
    shop.clock().current = kPrintedAt;
    const ReceiptDocument strip = takingsStrip(layout);
    // PaperLayout takes the bottom before the right, unlike QMarginsF and the data columns. All
    // are plain numbers, so a swap would compile unnoticed.
    platform::PaperLayout own{paper, layout, left, top, bottom, right};
    ShownPreview preview(platform::receiptPreviewSource(strip, own));
    QVERIFY(preview.ready());
    QVERIFY(action(preview.window, "actPageSetup")->isEnabled());
    const auto shown = platform::ReportPdf::load(preview.window.pdf(), true);
    // The same strip and layout go straight to a PDF without the preview window, as the measure
    // for what the window shows.
    const auto printed = platform::ReportPdf::load(platform::receiptPdf(strip, own), true);
    QVERIFY(shown && printed);
    QCOMPARE(shown->pageCount(), 1);
    QCOMPARE(shown->pageSize(0), printed->pageSize(0));
    QCOMPARE(shown->text(0).text, printed->text(0).text);
    // Equal boxes mean that the text also stands in the same places, beyond having the same words.
    QCOMPARE(shown->text(0).boxes, printed->text(0).boxes);
    // The name is queued without a suffix and the file is then looked for with .pdf, so the save
    // has to add it.
    const QString saved = shop.path(QStringLiteral("strip"));
    shop.files().choices.enqueue({saved, 1});
    QVERIFY(testing::runPreviewCommand(preview.window, "actSave"));
    // A right margin below 0 is worked out on the layout's width, not the paper's: with a 66 mm
    // band, 76 - 4 - 66 = 6 mm.
    const qreal usualRight = layout - left - own.contentWidthMm();
    const QString differ = testing::receiptMarginsDiffer({QStringLiteral("saved"), strip, own, saved + QStringLiteral(".pdf")},
                                                         QMarginsF(left, top, right < 0 ? usualRight : right, bottom));
    QVERIFY2(differ.isEmpty(), qPrintable(differ));

    QPageLayout chosen;
    // The chooser notes the layout it is offered and returns none, as a cancelled dialog would. It
    // writes to a local variable, which must live until the trigger below is done.
    platform::setPageSetupChooser([&chosen](QWidget*, const QPageLayout& current) {
        chosen = current;
        return std::optional<QPageLayout>();
    });
    action(preview.window, "actPageSetup")->trigger();
    const QRectF page = chosen.fullRect(QPageLayout::Millimeter);
    const QMarginsF margins = chosen.margins(QPageLayout::Millimeter);
    // The offered width is the paper's: 80 mm for the 76 mm layout.
    QCOMPARE(page.width(), qreal(paper));
    QVERIFY(page.height() > pageMm(*shown, 0).height());  // a roll, longer than the receipt
    QCOMPARE(margins, offered);
}

void ReportSheetTest::pageSetupLaysTheStripOutAgain_data()
{
    QTest::addColumn<QPageLayout>("chosen");
    QTest::addColumn<int>("operators");
    QTest::addColumn<bool>("roll");     // cut to the content
    QTest::addColumn<bool>("severalPages");
    // Left, top, right, bottom. Four different values make a mix-up of sides show: on 80 mm paper
    // the band runs from 6 to 77 mm, with its centre at 41.5.
    const QMarginsF narrow(6, 5, 3, 8);
    QTest::newRow("80 mm roll") << QPageLayout(QPageSize(QSizeF(80, 2000), QPageSize::Millimeter), QPageLayout::Portrait,
                                               narrow, QPageLayout::Millimeter)
                                << 2 << true << false;
    // The paper stays the 58 mm the strip began with, so the margins alone must bring about a new
    // layout.
    QTest::newRow("margins only") << QPageLayout(QPageSize(QSizeF(58, 2000), QPageSize::Millimeter),
                                                 QPageLayout::Portrait, QMarginsF(2, 10, 2, 10), QPageLayout::Millimeter)
                                  << 2 << true << false;
    // A5 is 148 by 210 mm, so the text may stand from 15 to 133 mm across and down to 190 mm.
    const QPageLayout a5(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF(15, 20, 15, 20),
                         QPageLayout::Millimeter);
    QTest::newRow("A5") << a5 << 2 << false << false;
    QTest::newRow("A5, a long strip over pages") << a5 << 60 << false << true;
}

void ReportSheetTest::pageSetupLaysTheStripOutAgain()
{
    QFETCH(QPageLayout, chosen);
    QFETCH(int, operators);
    QFETCH(bool, roll);
    QFETCH(bool, severalPages);
    testing::TestShop shop;
    shop.clock().current = kPrintedAt;
    const ReceiptDocument strip = takingsStrip(58, operators);
    ShownPreview preview(platform::receiptPreviewSource(strip, {58, 58, 4}));
    QVERIFY(preview.ready());
    // Here the chooser returns a layout, as an accepted dialog would, and the preview must lay the
    // strip out again.
    platform::setPageSetupChooser([chosen](QWidget*, const QPageLayout&) { return std::optional<QPageLayout>(chosen); });
    // The spy is connected before the trigger, so it can't miss the signal. wait() counts what
    // arrives while it waits, so the new document is expected after trigger() has returned.
    QSignalSpy shown(&preview.window, &ReportPreview::documentShown);
    action(preview.window, "actPageSetup")->trigger();
    QVERIFY(shown.wait(testing::kHangGuardMs));
    // The document may be shown before its page is painted, and the picture kept next should hold
    // the drawn page.
    WAIT_VERIFY(preview.window.pageIsDrawn(1));
    testing::keepGrab(&preview.window, QString::fromUtf8(QTest::currentDataTag()));

    // 保存 writes the receipt as laid out on the chosen paper.
    const QString path = shop.path(QStringLiteral("收款报表.pdf"));
    shop.files().choices.enqueue({path, 1});
    QVERIFY(testing::runPreviewCommand(preview.window, "actSave"));
    testing::keepPdf(path, QString::fromUtf8(QTest::currentDataTag()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const auto saved = platform::ReportPdf::load(file.readAll(), true);
    QVERIFY(saved);
    QCOMPARE(saved->pageCount(), preview.window.pageCount());
    // Both ways are checked: the long strip must break over pages, and the short ones must stay on
    // one.
    QCOMPARE(saved->pageCount() > 1, severalPages);

    const QRectF page = chosen.fullRect(QPageLayout::Millimeter);
    const QMarginsF margins = chosen.margins(QPageLayout::Millimeter);
    QString text;
    for (int p = 0; p < saved->pageCount(); ++p) {
        const QSizeF size = pageMm(*saved, p);
        // A point is about 0.35 mm, so half a millimetre leaves room for a page size rounded to
        // whole points.
        QVERIFY2(qAbs(size.width() - page.width()) < 0.5, qPrintable(QString::number(size.width())));
        if (roll)
            QVERIFY(size.height() < 300);  // cut to the content
        else
            QVERIFY2(qAbs(size.height() - page.height()) < 0.5, qPrintable(QString::number(size.height())));
        // The text stands in the band between the chosen margins.
        const QRectF bounds = textBoundsMm(*saved, p);
        const qreal bandRight = page.width() - margins.right();
        // The text must begin at the margin, not merely clear of it: for a left margin of 6 mm,
        // between 5.8 and 7.5 mm.
        QVERIFY2(bounds.left() >= margins.left() - 0.2 && bounds.left() < margins.left() + 1.5,
                 qPrintable(QString::number(bounds.left())));
        // The top has more play, 4 mm, for the space above the first line's characters.
        QVERIFY2(bounds.top() >= margins.top() - 0.2 && bounds.top() < margins.top() + 4, qPrintable(QString::number(bounds.top())));
        // The right side has an upper limit alone, since lines may well end short of the band's
        // edge.
        QVERIFY2(bounds.right() <= bandRight + 0.2, qPrintable(QString::number(bounds.right())));
        if (!roll)
            QVERIFY(bounds.bottom() <= page.height() - margins.bottom() + 0.2);
        text += saved->text(p).text;
    }
    // The shop's name is centred in the band: the band is as wide as the margins leave.
    const platform::PdfPageText first = saved->text(0);
    // The name is folded before the search, as the page's text is searched in that form.
    const qsizetype at = first.text.indexOf(platform::foldedForFind(QStringLiteral("洁净洗衣店")));
    QVERIFY(at >= 0);
    // The name has five characters, so its boxes run from at to at + 4. This relies on one box for
    // each character of the text; another shop name needs another offset.
    const QRectF shopName = first.boxes[at].united(first.boxes[at + 4]);
    // On the 80 mm roll this is (6 + 80 - 3) / 2 = 41.5 mm, on A5 74 mm.
    const qreal centre = (margins.left() + page.width() - margins.right()) / 2;
    QVERIFY2(qAbs(shopName.center().x() * kMmPerPoint - centre) < 1, qPrintable(QString::number(shopName.center().x() * kMmPerPoint)));
    // Nothing lost over the pages.
    QVERIFY(text.contains(platform::foldedForFind(QStringLiteral("洁净洗衣店"))));
    // The last operator's code, 0060 for the long strip, shows that the list was carried to its
    // end over the page breaks.
    QVERIFY(text.contains(QStringLiteral("%1").arg(operators, 4, 10, QLatin1Char('0'))));
    QVERIFY(text.contains(platform::foldedForFind(QStringLiteral("打印时间：18:30:05"))));
}

// Supplies main() and runs the slots. The class with Q_OBJECT stands in this source file, so its
// moc output has to be included after it.
QTEST_MAIN(ReportSheetTest)
#include "tst_reportsheet.moc"
