// Opening a saved report checks its seal before poppler sees it: reading the
// file and its digest, next to reading the same file bare, for a report of
// 3 000 rows and for a file at the size limit; and how much more than the
// file the check holds at its peak.
//
//   cmake --build build --target bench_reportseal && build/bench/bench_reportseal

#include "platform/files/durablefile.h"
#include "platform/pdf/reportseal.h"
#include "platform/print/a4report.h"
#include "largeshop.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The process's resident set, current or at its peak, in KiB.
qint64 residentKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Forgets the peak so far: the next peak is measured from now.
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

QByteArray reportOf(int rows)
{
    platform::A4Report report;
    report.title = QStringLiteral("汇总报表");
    platform::A4Table table;
    table.columns = {{QStringLiteral("日期"), 1}, {QStringLiteral("顾客"), 2}, {QStringLiteral("金额"), 1, Qt::AlignRight}};
    for (int i = 1; i <= rows; ++i)
        table.rows << QStringList{QStringLiteral("2026-%1-%2").arg(1 + i % 12).arg(1 + i % 28),
                                  QStringLiteral("顾客%1").arg(i), QString::number(12.5 * i, 'f', 2)};
    report.tables << table;
    return platform::a4ReportPdf(report, platform::a4PageLayout());
}

void run(const char* name, const QString& path)
{
    qint64 size = 0;
    const double bare = testing::bestOfMs([&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        size = f.readAll().size();
    }, 3);
    QString why;
    const double checked = testing::bestOfMs([&] { (void)platform::readSealedReport(path, &why); }, 3);
    const qint64 before = residentKiB("VmRSS:");
    resetPeak();
    const QByteArray doc = platform::readSealedReport(path, &why);
    const qint64 peak = residentKiB("VmHWM:");
    std::printf("%s, %lld KiB%s\n", name, static_cast<long long>(size / 1024),
                doc.isEmpty() ? qPrintable(QStringLiteral(" REFUSED: ") + why) : "");
    testing::printComparison(QStringLiteral("  read and check the seal vs read bare"), checked, bare);
    std::printf("  peak held beyond the file: %lld KiB\n", static_cast<long long>(peak - before - size / 1024));
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("report.pdf"));
    platform::writeFileDurably(report, platform::sealReportPdf(reportOf(3000)));
    run("a report of 3 000 rows", report);

    // A document as large as is opened: a real report padded with a comment.
    const QString large = dir.filePath(QStringLiteral("large.pdf"));
    {
        QByteArray pdf = reportOf(100);
        pdf += '%';
        pdf += QByteArray(platform::kMaxReportFileBytes - pdf.size() - 200, 'x');
        pdf += '\n';
        platform::writeFileDurably(large, platform::sealReportPdf(pdf));
    }
    run("a file at the size limit", large);
    return 0;
}
