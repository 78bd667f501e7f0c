#pragma once
// The shop's print rule for receipts, vouchers and reports: ask whether to
// print, how many copies, which layout for the paper width and left margin,
// then print each copy on the default printer or show it in the preview.

#include "platform/print/printing.h"
#include "platform/print/receipt.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

namespace admin {

/// The five print settings, read at the start of a printing handler.
struct PrintSettings {
    QString leftMargin = QStringLiteral("4");
    QString width = QStringLiteral("58");
    QString copies = QStringLiteral("1");
    QString askCopies = QStringLiteral("否");
    QString preview = QStringLiteral("否");

    /// Reads 左边距, 宽度, 份数, 打印份数提示 and 预览; previewDefault is the
    /// reader's default of 预览 (the pickup screen's reprint reads "是").
    static PrintSettings read(const QString& previewDefault = QStringLiteral("否"));
};

/// The layout a window prints with: which of the window's layouts
/// (layoutWidthMm 58, 76, 80 or 120), the paper it goes on and its margins
/// (the left one 4 or 2 mm as chosen; the others the receipt printer's usual
/// ones unless the window's layouts have their own, PrintJob::margins).
struct ReceiptTemplate : platform::PaperLayout {
    QString name;  ///< RMReport3, RMReport103, ...

    platform::PaperLayout paper() const { return *this; }
};

/// Chooses the layout by 宽度 and 左边距: "4" the 4 mm set, anything else the
/// 2 mm set; a width other than 58, 76, 80 and 120 chooses nothing. A window
/// without its own 80 mm layout prints 80 mm paper with its 76 mm layout.
std::optional<ReceiptTemplate> chooseTemplate(const QString& width, const QString& leftMargin, bool has80mmLayout);

/// The print question for an action: action + "成功！打印小票吗？…".
QString printQuestion(const QString& action);

/// The single row of 小票, read afresh.
struct ReceiptRow {
    QString shop;    ///< 店铺
    QString footer;  ///< 票尾
    /// An empty row when the table has none.
    static ReceiptRow read();
    /// Writes the shop name (and the footer when given) into the single row,
    /// adding the row when there is none. Inside the caller's transaction.
    static void write(const QString& shop, const std::optional<QString>& footer = std::nullopt);
};

/// Saves the print or shop display settings: the keys into myini.ini and the
/// shop name (and footer, when given) into the 小票 row, both or neither. The new settings file is
/// written to disk beside the old one (myini.ini.part) first, the row is
/// committed, then the new file is renamed over the old one; on any failure
/// the staged file goes and both keep their former content. Throws on any
/// failure.
void SaveReceiptSettings(const QList<QPair<QString, QString>>& keys, const QString& shop, const std::optional<QString>& footer);

/// Shows the copies prompt Tdayinfenshu with DefaultCopies and returns its CopyCount.
QString AskCopyCount(int defaultCopies);

/// What a printing window hands to PrintReceipt.
struct PrintJob {
    /// The question asked first (title "询问", Yes/No); empty for commands that only print.
    QString question;
    /// The window has its own 80 mm layout.
    bool has80mmLayout = false;
    /// False: never ask the copies, print 份数.
    bool copiesPrompt = true;
    /// Ask the copies before the receipt's data is read.
    bool copiesFirst = false;
    /// Say "打印失败：" and the reason when the print fails (an unknown paper
    /// width, a copies setting that is not a number, the data failing). A
    /// printer that does not take the print is said for every job, and so is
    /// a job the print system did not answer, which may still print (said
    /// without "打印失败："; platform::printFailureMessage). A cancelled
    /// or zero copies prompt stays silent either way.
    bool reportFailure = false;
    /// Builds the receipt for the chosen layout; reads the data it prints.
    std::function<platform::ReceiptDocument(const ReceiptTemplate&)> build;
    /// Gives the chosen layout the window's own margins, before it is built;
    /// unset: the receipt printer's usual ones.
    std::function<void(ReceiptTemplate&)> margins;
};

/// Runs the print rule after the window's work is committed. A failing print
/// leaves the work as it is; it is reported for jobs that ask for it, and
/// for every job when the printer did not take it.
/// Without a default printer each copy is shown in the preview instead.
void PrintReceipt(const PrintSettings& settings, const PrintJob& job);

/// Adds the usual receipt head: the shop name and, when given, the title under it.
void addReceiptHead(platform::ReceiptDocument& document, const QString& shop, const QString& title = {});
/// Adds the footer text of 小票 after a thin rule, with blank paper for tearing off.
void addReceiptFooter(platform::ReceiptDocument& document, const QString& footer);

}  // namespace admin
