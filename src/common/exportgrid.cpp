#include "common/exportgrid.h"

#include "common/longjob.h"
#include "common/reportgrid.h"
#include "common/shownrows.h"
#include "common/windowhelpers.h"
#include "platform/database/database.h"
#include "platform/helpers/seams.h"
#include "platform/threads/pendingwrites.h"

#include <QDir>
#include <QFileInfo>

#include <exception>
#include <memory>

namespace common {

using platform::ExportFormat;

ExportFormat exportFormatForFilter(int filterIndex)
{
    switch (filterIndex) {
    case 1: return ExportFormat::Text;
    case 2: return ExportFormat::Csv;
    case 3: return ExportFormat::Html;
    case 4: return ExportFormat::Rtf;
    default: return ExportFormat::Xls;
    }
}

QString exportExtension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Text: return QStringLiteral("txt");
    case ExportFormat::Csv: return QStringLiteral("csv");
    case ExportFormat::Html: return QStringLiteral("htm");
    case ExportFormat::Rtf: return QStringLiteral("rtf");
    case ExportFormat::Xls: return QStringLiteral("xls");
    }
    return QStringLiteral("xls");
}

QString withExportExtension(const QString& path, ExportFormat format)
{
    const QString ext = exportExtension(format);
    if (path.endsWith(QLatin1Char('.') + ext, Qt::CaseInsensitive))
        return path;
    return path + QLatin1Char('.') + ext;
}

bool ExportGrid(ReportGrid& grid, const QString& defaultFileName, bool openAfterwards)
{
    int filterIndex = 5;
    const QString chosen = seams::fileDialogs().saveFile(QStringLiteral("导出数据"), defaultFileName, kExportFilter, &filterIndex);
    if (chosen.isEmpty())
        return false;
    const ExportFormat format = exportFormatForFilter(filterIndex);
    const QString path = withExportExtension(chosen, format);
    const QString shown = QDir::toNativeSeparators(path);

    if (QFileInfo::exists(path)) {
        if (QFileInfo(path).isDir()) {
            seams::error(QStringLiteral("导出数据失败！\n“%1”是一个文件夹，请另选文件名。").arg(shown));
            return false;
        }
        if (!seams::yesNo(QStringLiteral("%1 已存在。\n要替换它吗？").arg(shown), QStringLiteral("确认另存为")))
            return false;
    }

    // The rows go from the query to the file one at a time, on a worker
    // thread with a read-only connection of its own while the window waits
    // with a progress dialog; a workbook too small for the rows counted is
    // refused before any is read.
    platform::ExportTable head = grid.exportHead();
    head.name = QFileInfo(path).completeBaseName();
    const ReportGrid::ExportSource source = grid.exportSource();
    const qint64 count = grid.rowCount();
    QString why;
    bool written = false;
    // A write the program's end waits for; a failure it cannot say here any
    // more (the end has begun) is said by the end.
    const auto failedText = [shown](const QString& reason) {
        return QStringLiteral("导出数据失败！\n%1\n%2").arg(shown, reason);
    };
    const auto pending = platform::PendingWrite::start(QStringLiteral("正在导出数据…"), path, [failedText](const QString& reason) {
        seams::error(failedText(reason));
    });
    try {
        RunLongJobOrThrow(QStringLiteral("正在导出数据，请稍候……"), [&] {
            written = platform::writeExportRows(
                path, format, head,
                [&](const std::function<void(const QVariantList&)>& take) {
                    if (source.sql.isEmpty()) {
                        for (const QVariantList& cells : source.cells)
                            take(cells);
                        return;
                    }
                    // A long job may use the application's connection. A file
                    // opened on a full disk opens on no other, so the rows are
                    // read on it (an export to another disk still works);
                    // otherwise it only opens the reader.
                    const auto pass = [&take](const QVariantList& cells) {
                        take(cells);
                        return true;
                    };
                    if (platform::db().logIndexInMemory()) {
                        readSourceRows(platform::db(), source, pass);
                        return;
                    }
                    const std::unique_ptr<platform::Database> reader = platform::db().readOnlyOpener()();
                    readSourceRows(*reader, source, pass);
                },
                &why, count);
        });
    } catch (const std::exception& e) {
        why = QString::fromUtf8(e.what());
    }
    pending->end(written ? QString() : why);
    if (platform::programEndBegun()) {
        pending->windowGone();
        return written;
    }
    pending->told();
    if (!written) {
        seams::error(failedText(why));
        return false;
    }
    CloseInfoBoxLater(QStringLiteral("导出数据成功！"));
    if (openAfterwards)
        seams::shell().open(path);
    return true;
}

}  // namespace common
