/*
 * Lays out cash book rows as an A4 table and opens the print preview. cashBookReport takes rows
 * that are already fetched and numbers and sums them in one pass, while PrintCashBookReport passes
 * a prepared build job on to showA4Preview and reports what that call throws.
 */
#include "reports/cashbook/cashbookprint.h"

#include "platform/helpers/datetext.h"
#include "platform/helpers/numbers.h"
#include "platform/helpers/seams.h"
#include "platform/preview/a4preview.h"

#include <exception>

namespace reports {

platform::A4Report cashBookReport(const QList<platform::Row>& rows, const QString& title, const QString& from,
                                  const QString& to, const QDateTime& printedAt,
                                  const platform::PreviewProgress* progress)
{
    platform::A4Report report;
    report.title = title;
    report.pageHeader << QStringLiteral("开始日期：%1        结束日期：%2").arg(from, to);
    report.printedAt = QStringLiteral("打印日期：%1 %2").arg(platform::shortDate(printedAt.date()),
                                                          platform::longTime(printedAt.time()));
    platform::A4Table book;
    const auto centre = Qt::AlignHCenter;
    book.columns = {{QStringLiteral("序号"), 0.6, centre},          {QStringLiteral("日期"), 1.1, centre},
                    {QStringLiteral("时间"), 0.9, centre},          {QStringLiteral("收入/支出金额"), 1.2, Qt::AlignRight},
                    {QStringLiteral("提款人/交款人"), 1.2, centre}, {QStringLiteral("经手人"), 1, centre},
                    {QStringLiteral("支出/收入说明"), 2, Qt::AlignLeft}};
    double sum = 0;
    int number = 0;
    book.rows.reserve(rows.size());
    for (const platform::Row& row : rows) {
        // Cancelling is looked at before rows 0, 1024, 2048 and so on. After a break the footer
        // sums just the rows taken so far, so the caller has to test progress itself and drop the
        // result.
        if (progress && number % 1024 == 0 && progress->cancelled())
            break;
        const double amount = row.number(QStringLiteral("支出金额"));
        sum += amount;
        // The number is raised before use, so the first row prints 1 while the test above saw 0.
        book.rows << QStringList{QString::number(++number), row.text(QStringLiteral("日期")),
                                 row.text(QStringLiteral("时间")), platform::formatNumber(amount),
                                 row.text(QStringLiteral("提款人")), row.text(QStringLiteral("经手人")),
                                 row.text(QStringLiteral("支出说明"))};
    }
    // Seven cells for the seven columns, with the sum in the fourth, under the amounts. Expenses
    // are negative, so 100 and -30 give 70; rounding removes the binary remainder that adding
    // doubles leaves.
    book.footer = QStringList{QString(), QString(), QStringLiteral("合计："),
                              platform::formatNumber(platform::roundToFen(sum)), QString(), QString(), QString()};
    report.tables << book;
    return report;
}

void PrintCashBookReport(platform::A4ReportBuild report, QWidget* parent)
{
    try {
        platform::showA4Preview(std::move(report), parent);
    } catch (const std::exception& e) {
        seams::error(QStringLiteral("打印失败：") + QString::fromUtf8(e.what()));
    }
}

}  // namespace reports
