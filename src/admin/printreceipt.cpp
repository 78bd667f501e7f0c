#include "admin/printreceipt.h"

#include "admin/dayinfenshufrm.h"
#include "common/settingkeys.h"
#include "common/mainwindow.h"
#include "platform/database/database.h"
#include "platform/files/durablefile.h"
#include "platform/files/inifile.h"
#include "platform/helpers/seams.h"
#include "platform/print/printqueue.h"

#include <QFile>

#include <memory>
#include <stdexcept>

namespace admin {

namespace {

// A whole number in decimal digits (an optional sign, blanks around allowed).
std::optional<int> wholeNumber(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// The number of copies: asked through the prompt when switched on, else 份数.
std::optional<int> copiesToPrint(const PrintSettings& settings, bool mayAsk)
{
    QString count = settings.copies;
    if (mayAsk && settings.askCopies == QStringLiteral("是")) {
        const std::optional<int> preset = wholeNumber(settings.copies);
        if (!preset)
            return std::nullopt;
        count = AskCopyCount(*preset).trimmed();
        if (count.isEmpty())
            count = QStringLiteral("0");
    }
    return wholeNumber(count);
}

}  // namespace

PrintSettings PrintSettings::read(const QString& previewDefault)
{
    PrintSettings s;
    s.leftMargin = common::setting(QStringLiteral("左边距"), QStringLiteral("4"));
    s.width = common::setting(QStringLiteral("宽度"), QStringLiteral("58"));
    s.copies = common::setting(QStringLiteral("份数"), QStringLiteral("1"));
    s.askCopies = common::setting(QStringLiteral("打印份数提示"), QStringLiteral("否"));
    s.preview = common::setting(QStringLiteral("预览"), previewDefault);
    return s;
}

std::optional<ReceiptTemplate> chooseTemplate(const QString& width, const QString& leftMargin, bool has80mmLayout)
{
    struct Row {
        const char* width;
        int mm;
        int report;  // number of the 4 mm template; the 2 mm one adds 100
    };
    static const Row rows[] = {{"58", 58, 3}, {"76", 76, 2}, {"80", 80, 4}, {"120", 120, 1}};
    for (const Row& r : rows) {
        if (width != QLatin1String(r.width))
            continue;
        ReceiptTemplate t;
        t.paperWidthMm = r.mm;
        t.layoutWidthMm = r.mm;
        int report = r.report;
        if (r.mm == 80 && !has80mmLayout) {
            t.layoutWidthMm = 76;
            report = 2;
        }
        const bool fourMm = leftMargin == QLatin1String("4");
        t.leftMarginMm = fourMm ? 4 : 2;
        t.name = QStringLiteral("RMReport%1").arg(fourMm ? report : report + 100);
        return t;
    }
    return std::nullopt;
}

QString printQuestion(const QString& action)
{
    return action + QStringLiteral("成功！打印小票吗？点“是”打印；点“否”不打印！");
}

ReceiptRow ReceiptRow::read()
{
    const platform::Row row = platform::db().selectOne(QStringLiteral("select * from 小票 "));
    if (row.size() == 0)
        return {};  // no row yet: receipts print without shop name and footer
    return {row.text(QStringLiteral("店铺")), row.text(QStringLiteral("票尾"))};
}

void ReceiptRow::write(const QString& shop, const std::optional<QString>& footer)
{
    platform::Database& db = platform::db();
    const int changed = footer ? db.exec(QStringLiteral("update 小票 set 店铺 = ?, 票尾 = ?"), {shop, *footer})
                               : db.exec(QStringLiteral("update 小票 set 店铺 = ?"), {shop});
    if (changed == 0)
        db.exec(QStringLiteral("insert into 小票 (店铺, 票尾) values (?, ?)"), {shop, footer.value_or(QString())});
}

void SaveReceiptSettings(const QList<QPair<QString, QString>>& keys, const QString& shop, const std::optional<QString>& footer)
{
    // The new settings file is written whole beside the old one before the
    // row changes, and renamed over it only once the row is committed: a
    // full disk or a failed save at any step leaves both as they were. A
    // staged file that a kill left behind is removed at the next start.
    const QString file = platform::Settings::filePath();
    const QString staged = file + QStringLiteral(".part");
    QString why;
    if (!platform::writeFileToDisk(staged, platform::Settings::contentWith(keys), &why)) {
        QFile::remove(staged);
        throw std::runtime_error(QStringLiteral("无法写入设置文件 %1（%2）").arg(file, why).toStdString());
    }
    platform::Database& db = platform::db();
    platform::Row before;
    try {
        before = db.selectOne(QStringLiteral("select 店铺, 票尾 from 小票"));
        db.runInTransaction([&] { ReceiptRow::write(shop, footer); });
    } catch (...) {
        QFile::remove(staged);
        throw;
    }
    // Once renamed the settings are in place, even when forcing the folder
    // to disk afterwards failed.
    if (platform::renameDurably(staged, file, &why) || !QFile::exists(staged))
        return;
    QFile::remove(staged);
    // The file kept the former settings: the row goes back to them too.
    try {
        db.runInTransaction([&] {
            if (before.size() == 0)
                db.exec(QStringLiteral("delete from 小票"));
            else
                ReceiptRow::write(before.text(QStringLiteral("店铺")), before.text(QStringLiteral("票尾")));
        });
    } catch (...) {
        // Nothing more can be done here; the failure is reported below.
    }
    throw std::runtime_error(QStringLiteral("无法写入设置文件 %1（%2）").arg(file, why).toStdString());
}

QString AskCopyCount(int defaultCopies)
{
    // The long-lived prompt when the program made it; a fresh one otherwise.
    std::unique_ptr<Tdayinfenshu> own;
    Tdayinfenshu* prompt = common::startupWindowAs<Tdayinfenshu>(QStringLiteral("Tdayinfenshu"));
    if (!prompt) {
        own = std::make_unique<Tdayinfenshu>();
        prompt = own.get();
    }
    prompt->DefaultCopies = defaultCopies;
    prompt->exec();
    return prompt->CopyCount;
}

void PrintReceipt(const PrintSettings& settings, const PrintJob& job)
{
    if (!job.question.isEmpty() && !seams::yesNo(job.question, QStringLiteral("询问")))
        return;
    QString failure;
    // A print the printer (the print system's queue) did not take is said for
    // every job: the clerk would otherwise wait for a receipt that never comes.
    bool printerFailed = false;
    try {
        std::optional<int> copies;
        const QString badCopies = QStringLiteral("打印份数“%1”不是整数").arg(settings.copies);
        if (job.copiesFirst) {
            copies = copiesToPrint(settings, job.copiesPrompt);
            if (!copies)
                failure = badCopies;
        }
        std::optional<ReceiptTemplate> chosen = chooseTemplate(settings.width, settings.leftMargin, job.has80mmLayout);
        if (chosen && job.margins)
            job.margins(*chosen);
        platform::ReceiptDocument document;
        if (failure.isEmpty() && chosen && job.build)
            document = job.build(*chosen);
        if (failure.isEmpty() && !job.copiesFirst) {
            copies = copiesToPrint(settings, job.copiesPrompt);
            if (!copies)
                failure = badCopies;
        }
        if (failure.isEmpty() && !chosen && *copies > 0)
            failure = QStringLiteral("纸张宽度“%1”不是 58、76、80 或 120").arg(settings.width);
        if (failure.isEmpty() && chosen) {
            platform::ReceiptPrinter& printer = platform::receiptPrinter();
            const bool preview = settings.preview == QStringLiteral("是") || !printer.hasDefaultPrinter();
            for (int i = 0; i < *copies; ++i) {
                if (preview) {
                    printer.preview(document, chosen->paper());
                } else if (QString why; !printer.print(document, chosen->paper(), why)) {
                    failure = why.isEmpty() ? QStringLiteral("打印机未能打印") : why;
                    printerFailed = true;
                    break;
                }
            }
        }
    } catch (const std::exception& e) {
        // The work is committed; a failed print must not undo or disturb it.
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("未知错误");
    }
    if ((job.reportFailure || printerFailed) && !failure.isEmpty())
        seams::warning(platform::printFailureMessage(failure));
}

void addReceiptHead(platform::ReceiptDocument& document, const QString& shop, const QString& title)
{
    document.heading(shop);
    if (!title.isEmpty())
        document.heading(title, 1.1);
}

void addReceiptFooter(platform::ReceiptDocument& document, const QString& footer)
{
    document.rule(true);
    if (!footer.trimmed().isEmpty())
        document.text(footer, platform::ReceiptAlign::Center);
    document.space(8);
}

}  // namespace admin
