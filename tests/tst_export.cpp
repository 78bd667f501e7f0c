// Grid export: the save dialog, the choice of format and extension, the
// five writers read back, and failed writes that leave nothing behind.

#include "common/exportgrid.h"
#include "common/longjob.h"
#include "common/reportgrid.h"
#include "common/workerread.h"
#include "platform/files/durablefile.h"
#include "platform/files/export.h"
#include "platform/files/xls.h"
#include "platform/threads/pendingwrites.h"
#include "platform/threads/reaper.h"
#include "killedwrite.h"
#include "testshop.h"
#include "waits.h"
#include "xlsread.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <freexl.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <grp.h>
#include <mutex>
#include <sys/stat.h>

using platform::ExportFormat;
using testing::XlsCell;
using testing::readXls;

namespace {

// Chinese text, a card number with leading zeros, decimals, whole numbers,
// empty cells, separators and a line break inside a cell, a character
// beyond the basic plane, and a column the operator does not see.
const char* kGridSql =
    "SELECT 1 AS k, '张三' AS 姓名, '0001' AS 卡号, 120.5 AS 金额, 3 AS 数量, NULL AS 备注, '内部' AS 隐藏 "
    "UNION ALL SELECT 2, '李四,\"小李\"', '0002', -7.25, 0, '第一行' || char(10) || '第二行', '内部' "
    "UNION ALL SELECT 3, '𠮷野家	干洗', NULL, NULL, 12, '{备注}\\', '内部' "
    "ORDER BY k";

// Each entry gives the query's field, the title shown and the width; the final false hides the
// column. 隐藏 is in the query and in the grid but must not reach an export, and k is in the query
// with no column at all.
QList<common::GridColumn> gridColumns()
{
    return {{QStringLiteral("姓名"), QStringLiteral("顾客姓名"), 120},
            {QStringLiteral("卡号"), QStringLiteral("会员卡号"), 80},
            {QStringLiteral("金额"), QStringLiteral("金额"), 70},
            {QStringLiteral("数量"), QStringLiteral("数量"), 50},
            {QStringLiteral("备注"), QStringLiteral("备注"), 120},
            {QStringLiteral("隐藏"), QStringLiteral("隐藏"), 50, false}};
}

// The titles of the visible columns in grid order. The exports must start with exactly these five,
// so a sixth would mean that the hidden column got out.
const QStringList kTitles = {QStringLiteral("顾客姓名"), QStringLiteral("会员卡号"), QStringLiteral("金额"),
                             QStringLiteral("数量"), QStringLiteral("备注")};

// What each cell holds, as text; numbers marked.
struct Expected {
    // For a cell without a value this is empty, which the workbook check reads as a cell of no
    // type at all.
    QString text;
    // True when the workbook must hold a real number and not text. The card number 0001 is left
    // false, since as a number it would lose its zeros.
    bool number = false;
    // Compared only when number is true; the text formats are checked through text alone.
    double value = 0;
};
// The rows of kGridSql in the order of k, without k and the hidden column. A cell that is NULL in
// the query appears here as an empty string.
QList<QList<Expected>> expectedRows()
{
    return {
        {{QStringLiteral("张三")}, {QStringLiteral("0001")}, {QStringLiteral("120.5"), true, 120.5}, {QStringLiteral("3"), true, 3}, {QString()}},
        {{QStringLiteral("李四,\"小李\"")}, {QStringLiteral("0002")}, {QStringLiteral("-7.25"), true, -7.25}, {QStringLiteral("0"), true, 0},
         {QStringLiteral("第一行\n第二行")}},
        {{QStringLiteral("𠮷野家\t干洗")}, {QString()}, {QString()}, {QStringLiteral("12"), true, 12}, {QStringLiteral("{备注}\\")}},
    };
}

// A file that cannot be opened gives the same empty result as an empty file, so callers compare
// with content they expect to find.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads CSV one character at a time, with quoted saying whether separators count. The field
// "李四,""小李""" comes out as 李四,"小李": the first quote opens the field, the comma is then plain text,
// each doubled quote gives one, and the last quote closes it.
QList<QStringList> parseCsv(const QString& text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Inside quotes a doubled quote stands for one character. The second is skipped,
                // or it would be taken as the end of the field.
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                // Commas and line breaks inside quotes end up here, which is how 第一行 and 第二行 stay
                // in one cell.
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
            // Only a carriage return followed by a line feed ends a row, and the line feed is
            // skipped below so that it does not open the next field.
            row << field;
            rows << row;
            row.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // A last row without its line end is not added, so a file cut short or lacking the final line
    // end fails the caller's count of rows.
    return rows;
}

// RTF back to text: \uN? escapes and \line.
QString rtfToText(const QByteArray& rtf)
{
    QString text = QString::fromLatin1(rtf);
    // RTF writes a character as a signed decimal number followed by a substitute for readers that
    // do not know the escape; the pattern takes in the question mark so that it does not stay in
    // the text.
    static const QRegularExpression u(QStringLiteral("\\\\u(-?\\d+)\\?"));
    QString out;
    qsizetype last = 0;
    for (auto it = u.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        // The number is a signed 16-bit value, so half of all code units are written as negative.
        // Masking brings them back: -10174 becomes 55362, which is D842 in hex, the first UTF-16
        // half of 𠮷.
        out += QChar(char16_t(m.captured(1).toInt() & 0xFFFF));
        last = m.capturedEnd();
    }
    // The text after the last escape, or the whole text when there was none.
    out += text.mid(last);
    // The escapes are undone with the double backslash last. Undone first, it would leave single
    // backslashes that the other replacements could mistake for the start of an escape.
    out.replace(QStringLiteral("\\line "), QStringLiteral("\n"));
    out.replace(QStringLiteral("\\tab "), QStringLiteral("\t"));
    out.replace(QStringLiteral("\\{"), QStringLiteral("{"));
    out.replace(QStringLiteral("\\}"), QStringLiteral("}"));
    out.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    return out;
}


void fillGrid(common::ReportGrid& grid)
{
    grid.setColumns(gridColumns());
    grid.setQuery(QString::fromUtf8(kGridSql));
}

// Lists the files other than keep. Names beginning with a dot are not included, so the tests
// concerned with the hidden part files list the folder with QDir::Hidden themselves.
QStringList leftovers(const QString& dir, const QString& keep)
{
    QStringList names = QDir(dir).entryList(QDir::Files);
    names.removeAll(keep);
    return names;
}

// The child of killedWorkbookLeavesNothingInSight: the workbook it writes
// over the one at path, stopped half-way.
const char* const kKilledWorkbookChild = "LAUNDRY_EXPORT_KILLED_CHILD";
// The size of one piece of the durable write, 1048576 bytes. A child stopped at its second piece
// must have left exactly this much.
constexpr qint64 kPiece = 1 << 20;

// Runs in a child process that is meant to die inside writeExport. The stop has to be set up
// before the write begins, and reaching the return is itself the failure.
int writeWorkbookUntilKilled(const QString& path)
{
    // Some 3 MB: more than two pieces of the durable write.
    platform::ExportTable table;
    table.titles = {QStringLiteral("编号"), QStringLiteral("金额"), QStringLiteral("数量")};
    // 40000 rows and the titles stay below the 65536 rows a sheet can hold, so the write is not
    // refused for its length before it reaches the disk.
    for (int n = 1; n <= 40000; ++n)
        table.rows << QVariantList{n, n * 1.5, n % 7};
    testing::stopWritesWhereTold();
    QString why;
    platform::writeExport(path, ExportFormat::Xls, table, &why);
    return 3;  // not stopped: the test fails
}


// The child of exportRunningAtTheEndIsWaitedFor: 导出数据 to path, its
// write held at the disk until the program has been told to end and the
// export's box is still up; it prints what the box said and what the end
// said.
const char* const kEndingExportChild = "LAUNDRY_EXPORT_ENDING_CHILD";

// The writer halts in the disk hook and sets entered. The timer on the window's thread sees that
// and asks the program to quit; on a later tick, with the end begun, it notes the visible box and
// opens the gate. The lines collected on the way go to standard output for the parent test to
// judge.
int exportWhileEnding(const QString& path, bool fails, int argc, char** argv)
{
    int result = 0;
    {
        QApplication application(argc, argv);
        testing::TestShop shop;
        common::ReportGrid grid;
        fillGrid(grid);
        // Shared by the writing thread and the window's thread; both flags are read and changed
        // only with the mutex held.
        struct {
            std::mutex mutex;
            std::condition_variable changed;
            // Set by the writer when it reaches the disk. Until then the timer does nothing, so
            // the program is not told to end before a write is really under way.
            bool entered = false;
            // Set once by the timer and not cleared again, so later writes of the same export pass
            // the gate without waiting.
            bool opened = false;
        } gate;
        // A guard, not a measure: a box that never comes fails the test
        // long before the test's own guard.
        constexpr auto kGateGuard = std::chrono::seconds(20);
        // The hook is called at each step of the durable write. Returning 0 lets the step go on,
        // and returning an errno value makes it fail with that error. Only the writing of data is
        // held here.
        platform::setDiskFault([&gate, fails, kGateGuard](platform::DiskStep step, const QString&) {
            if (step != platform::DiskStep::Write)
                return 0;
            std::unique_lock lock(gate.mutex);
            gate.entered = true;
            // Waiting gives up the mutex, which lets the timer look at the flags meanwhile. The
            // predicate covers a gate that is already open and wakings without cause. After 20
            // seconds the write goes on by itself, and the parent then finds no box line.
            gate.changed.wait_for(lock, kGateGuard, [&] { return gate.opened; });
            return fails ? ENOSPC : 0;
        });
        QStringList out;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // Held for the whole tick. That cannot block the writer for long, because quit() only
            // asks the event loop to end and does not wait for anything.
            std::lock_guard lock(gate.mutex);
            if (!gate.entered || gate.opened)
                return;
            // The first phase, repeated on each tick until the end has begun, so the word ending
            // may be printed more than once; the parent only asks whether it is there.
            if (!platform::programEndBegun()) {
                out << QStringLiteral("ending");
                QCoreApplication::quit();
                return;
            }
            // The end has begun: the export's box is still up, and the write goes on.
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QProgressDialog*>(w);
                if (box && box->objectName() == QLatin1String("longJobProgress") && box->isVisible())
                    out << QStringLiteral("box:") + box->labelText();
            }
            // The flag is set before the notification and under the lock, so a writer just about
            // to wait cannot miss it.
            gate.opened = true;
            gate.changed.notify_all();
        });
        watch.start(10);
        // Starts the export from within the running event loop, so that the quit asked for by the
        // timer meets a loop it can end.
        QTimer::singleShot(0, [&] {
            shop.files().choices.enqueue({path, 2});
            shop.prompts().answers.enqueue(seams::Answer::Yes);  // replace the earlier list
            common::ExportGrid(grid, QStringLiteral("会员档案"));
            QCoreApplication::quit();  // also when the write never began
        });
        result = application.exec();
        // The boxes are read only after this call, so that a failure reported as late as the end
        // of the program is still printed.
        common::stopBackgroundWork();
        for (const QString& text : shop.prompts().texts()) {
            // The success text begins with the same words and would be printed too; the parent
            // expects no such line for an export that finished during the end. Line breaks become
            // bars because the parent splits the output into lines.
            if (text.startsWith(QStringLiteral("导出数据")))
                out << QStringLiteral("said:") + QString(text).replace(QLatin1Char('\n'), QLatin1Char('|'));
        }
        std::fputs(qPrintable(out.join(QLatin1Char('\n')) + QLatin1Char('\n')), stdout);
        // Flushed here so that the lines reach the parent however the process is ended below.
        std::fflush(stdout);
    }
    // Stands outside the block, so the grid, the test shop and the application are already
    // destroyed. The parent compares the result of the event loop with 0.
    platform::endProcess(result);
}
}  // namespace

// Most tests queue a file choice, call ExportGrid and then check the boxes, the file and what was
// opened. The tests of a killed program and of a program that ends cannot run in this process:
// they start a child of this same executable, and main() chooses the child's part from an
// environment variable.
class ExportTest : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void extensionRule_data();
    void extensionRule();
    void cancelWritesNothing();
    void existingFileAsksFirst();
    void replacedExportKeepsModeAndLink_data();
    void replacedExportKeepsModeAndLink();
    void fileThatCannotBeReplacedIsRefused_data();
    void fileThatCannotBeReplacedIsRefused();
    void unwritablePlaceIsReported();
    void failedWriteKeepsOldFile();
    void exportsShownOrderAndColumns();
    void xlsLongTextAndTypes();
    void emptyGridExports();
    void rowsStreamFromTheQuery();
    void failedReadMidExportLeavesNothing();
    void exportRunsAsLongWork();
    void exportRunningAtTheEndIsWaitedFor_data();
    void exportRunningAtTheEndIsWaitedFor();
    void killedWorkbookLeavesNothingInSight_data();
    void killedWorkbookLeavesNothingInSight();
};

// The number is the place in the dialog's filter list, counted from 1, and ext is the ending that
// must be added for it.
void ExportTest::roundTrip_data()
{
    QTest::addColumn<int>("filterIndex");
    QTest::addColumn<QString>("ext");
    QTest::newRow("text") << 1 << "txt";
    QTest::newRow("csv") << 2 << "csv";
    QTest::newRow("html") << 3 << "htm";
    QTest::newRow("rtf") << 4 << "rtf";
    QTest::newRow("excel") << 5 << "xls";
}

// Exports one grid in each format and reads the file back with a reader made for that format, so
// the content is checked and not merely the existence of a file.
void ExportTest::roundTrip()
{
    QFETCH(int, filterIndex);
    QFETCH(QString, ext);
    testing::TestShop shop;
    common::ReportGrid grid;
    fillGrid(grid);
    QCOMPARE(grid.rowCount(), 3);

    // The program folder ships the member import's template under this name.
    QVERIFY(QFile::remove(shop.path(QStringLiteral("会员档案.xls"))));
    // The name is chosen without an extension; the filter index alone decides which one the file
    // gets.
    shop.files().choices.enqueue({shop.path(QStringLiteral("会员档案")), filterIndex});
    QVERIFY(common::ExportGrid(grid, QStringLiteral("会员档案")));
    const QString path = shop.path(QStringLiteral("会员档案.") + ext);

    // The dialog, the success box and the shell.
    QCOMPARE(shop.files().askedDefaults, QStringList{QStringLiteral("会员档案")});
    QCOMPARE(shop.files().askedFilters, QStringList{QStringLiteral("文本|*.TXT|CSV|*.CSV|HTML|*.HTM|RTF|*.RTF|EXCEL表格|*.XLS")});
    // A single box also shows that nothing was asked about replacing a file.
    QCOMPARE(shop.prompts().shown.size(), 1);
    QCOMPARE(shop.prompts().shown[0].kind, QStringLiteral("selfclosing"));
    QCOMPARE(shop.prompts().shown[0].text, QStringLiteral("导出数据成功！"));
    QCOMPARE(shop.shell().opened, QStringList{path});
    QVERIFY(QFile::exists(path));

    const QList<QList<Expected>> rows = expectedRows();
    const QByteArray bytes = readAll(path);
    if (ext == QLatin1String("txt") || ext == QLatin1String("csv")) {
        // The text formats begin with the three-byte UTF-8 mark. It is cut off before reading, or
        // it would stick to the first title.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QString text = QString::fromUtf8(bytes.mid(3));
        QList<QStringList> read;
        if (ext == QLatin1String("txt")) {
            QStringList lines = text.split(QStringLiteral("\r\n"));
            // The last line ends with a line break too, so the split leaves one empty piece at the
            // end. It is checked and taken away before the rows are counted.
            QCOMPARE(lines.takeLast(), QString());
            for (const QString& line : lines)
                read << line.split(QLatin1Char('\t'));
        } else {
            read = parseCsv(text);
        }
        QCOMPARE(read.size(), rows.size() + 1);
        QCOMPARE(read[0], kTitles);
        for (int r = 0; r < rows.size(); ++r) {
            QStringList want;
            for (const Expected& e : rows[r]) {
                QString t = e.text;
                // Plain text has no quoting, so a tab or line break inside a cell would look like
                // a new column or row. Both become spaces: 第一行 and 第二行 end up on one line with a
                // space between. CSV keeps them.
                if (ext == QLatin1String("txt"))
                    t.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\t'), QLatin1Char(' '));
                want << t;
            }
            QCOMPARE(read[r + 1], want);
        }
    } else if (ext == QLatin1String("htm")) {
        const QString html = QString::fromUtf8(bytes);
        QVERIFY(html.contains(QStringLiteral("charset=\"utf-8\"")));
        for (const QString& t : kTitles)
            QVERIFY(html.contains(QStringLiteral("<th>") + t + QStringLiteral("</th>")));
        for (const auto& row : rows) {
            for (const Expected& e : row) {
                // Escaping comes before the line breaks are replaced; the other way round the br
                // tag itself would be escaped.
                QString t = e.text.toHtmlEscaped();
                t.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
                QVERIFY2(html.contains(QStringLiteral(">") + t + QStringLiteral("</td>")), qPrintable(e.text));
            }
        }
    } else if (ext == QLatin1String("rtf")) {
        QVERIFY(bytes.startsWith("{\\rtf1"));
        // Pure ASCII: every Chinese character as a \uN? escape.
        for (char c : bytes)
            QVERIFY(uchar(c) < 0x80);
        QVERIFY(bytes.contains("\\u24352?\\u19977?"));  // 张三
        QVERIFY(bytes.contains("\\u-10174?\\u-8265?"));  // 𠮷 as its two UTF-16 halves
        const QString text = rtfToText(bytes);
        for (const QString& t : kTitles)
            QVERIFY(text.contains(t));
        for (const auto& row : rows) {
            for (const Expected& e : row)
                QVERIFY2(text.contains(e.text), qPrintable(e.text));
        }
    } else {
        bool ok = false;
        const auto sheet = readXls(path, &ok);
        QVERIFY(ok);
        QCOMPARE(sheet.size(), rows.size() + 1);
        for (int c = 0; c < kTitles.size(); ++c) {
            QCOMPARE(sheet[0][c].type, FREEXL_CELL_TEXT);
            QCOMPARE(sheet[0][c].text, kTitles[c]);
        }
        for (int r = 0; r < rows.size(); ++r) {
            QCOMPARE(sheet[r + 1].size(), kTitles.size());
            for (int c = 0; c < kTitles.size(); ++c) {
                const Expected& e = rows[r][c];
                const XlsCell& got = sheet[r + 1][c];
                if (e.number) {
                    // A workbook may store a number as an integer or a double, so both types are
                    // accepted and the value decides.
                    QVERIFY2(got.type == FREEXL_CELL_DOUBLE || got.type == FREEXL_CELL_INT, qPrintable(e.text));
                    QCOMPARE(got.number, e.value);
                } else if (e.text.isEmpty()) {
                    // A cell without a value must stay empty and not become an empty text or a
                    // zero.
                    QCOMPARE(got.type, FREEXL_CELL_NULL);
                } else {
                    QCOMPARE(got.type, FREEXL_CELL_TEXT);
                    QCOMPARE(got.text, e.text);
                }
            }
        }
    }
    // Neither a temporary file nor one under the bare chosen name may be left beside the export.
    QCOMPARE(leftovers(shop.folder(), QFileInfo(path).fileName()).filter(QStringLiteral("会员档案")), QStringList());
}

// An extension stays when it is the one of the chosen format, in any case of letters; otherwise
// the right one is added and nothing is removed. So list.html under HTML becomes list.html.htm,
// and mycsv, which has no dot, becomes mycsv.csv.
void ExportTest::extensionRule_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("filterIndex");
    QTest::addColumn<QString>("written");
    QTest::newRow("xls kept") << "list.xls" << 5 << "list.xls";
    QTest::newRow("xls added") << "list" << 5 << "list.xls";
    QTest::newRow("html gets htm") << "list.html" << 3 << "list.html.htm";
    QTest::newRow("upper case kept") << "LIST.TXT" << 1 << "LIST.TXT";
    QTest::newRow("name ending in letters only") << "mycsv" << 2 << "mycsv.csv";
    QTest::newRow("other extension") << "list.xls" << 1 << "list.xls.txt";
    QTest::newRow("rtf") << "报表.Rtf" << 4 << "报表.Rtf";
    QTest::newRow("unknown entry is excel") << "list" << 0 << "list.xls";
}

void ExportTest::extensionRule()
{
    QFETCH(QString, chosen);
    QFETCH(int, filterIndex);
    QFETCH(QString, written);
    testing::TestShop shop;
    common::ReportGrid grid;
    fillGrid(grid);
    shop.files().choices.enqueue({shop.path(chosen), filterIndex});
    QVERIFY(common::ExportGrid(grid, QStringLiteral("x")));
    QVERIFY(QFile::exists(shop.path(written)));
    QCOMPARE(shop.shell().opened, QStringList{shop.path(written)});
    // Where an extension was added, the bare name must not have been created along the way.
    if (chosen != written)
        QVERIFY(!QFile::exists(shop.path(chosen)));
}

void ExportTest::cancelWritesNothing()
{
    testing::TestShop shop;
    common::ReportGrid grid;
    fillGrid(grid);
    const QStringList before = QDir(shop.folder()).entryList(QDir::Files);
    // No choice is queued, which the test dialog gives back as cancelled.
    QVERIFY(!common::ExportGrid(grid, QStringLiteral("会员档案")));
    QCOMPARE(QDir(shop.folder()).entryList(QDir::Files), before);
    QVERIFY(shop.prompts().shown.isEmpty());
    QVERIFY(shop.shell().opened.isEmpty());
}

void ExportTest::existingFileAsksFirst()
{
    testing::TestShop shop;
    common::ReportGrid grid;
    fillGrid(grid);
    // The file exists under the name with its extension while the operator picks the name without
    // it, so the question must be asked about the final name.
    const QString path = shop.path(QStringLiteral("旧.csv"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // No: the old file stays.
    shop.files().choices.enqueue({shop.path(QStringLiteral("旧")), 2});
    shop.prompts().answers.enqueue(seams::Answer::No);
    QVERIFY(!common::ExportGrid(grid, QStringLiteral("旧")));
    QCOMPARE(readAll(path), QByteArray("old"));
    QCOMPARE(shop.prompts().shown.size(), 1);
    QCOMPARE(shop.prompts().shown[0].kind, QStringLiteral("ask"));
    QVERIFY(shop.prompts().shown[0].text.contains(QStringLiteral("已存在")));
    // After a No the old file is not opened either, as if it were the new export.
    QVERIFY(shop.shell().opened.isEmpty());

    // Yes: replaced.
    shop.prompts().clear();
    // The same choice again, so that the answer is the only difference from the first round.
    shop.files().choices.enqueue({shop.path(QStringLiteral("旧")), 2});
    shop.prompts().answers.enqueue(seams::Answer::Yes);
    QVERIFY(common::ExportGrid(grid, QStringLiteral("旧")));
    QVERIFY(readAll(path).contains("张三"));
    QVERIFY(shop.prompts().sawText(QStringLiteral("导出数据成功！")));
}

void ExportTest::replacedExportKeepsModeAndLink_data()
{
    QTest::addColumn<int>("filterIndex");
    QTest::addColumn<QString>("ext");
    QTest::newRow("csv") << 2 << "csv";
    QTest::newRow("excel") << 5 << "xls";
}

// The export goes to a new file that takes the old one's place, so mode, owner, group and link do
// not survive by themselves; they have to be carried over.
void ExportTest::replacedExportKeepsModeAndLink()
{
    // A member list exported earlier, read by its group only, stays so when
    // it is exported again: its mode, owner and group are kept; a name that is a link
    // to the list kept elsewhere stays a link, and the list it leads to is
    // the one written.
    QFETCH(int, filterIndex);
    QFETCH(QString, ext);
    testing::TestShop shop;
    common::ReportGrid grid;
    fillGrid(grid);
    QVERIFY(QDir(shop.folder()).mkpath(QStringLiteral("私人")));
    const QString kept = shop.path(QStringLiteral("私人/会员档案.") + ext);
    const QString link = shop.path(QStringLiteral("会员档案.") + ext);
    // The shop folder may already hold a file of this name, and a link cannot be made over it. The
    // link is relative, so it is followed from the folder it lies in.
    QFile::remove(link);
    QVERIFY(QFile::link(QStringLiteral("私人/会员档案.") + ext, link));
    // As the administrator, who may give a file away: another user's list
    // (nobody's), in a group that is neither the writer's nor the owner's.
    const bool root = ::geteuid() == 0;
    const struct group* other = ::getgrnam("users");
    QVERIFY(other || !root);
    // Changing the owner needs root, so other users run the test with their own user and group and
    // check only that these stay.
    const uid_t owner = root ? 65534 : ::geteuid();
    const gid_t group = root ? other->gr_gid : ::getegid();
    const QByteArray name = QFile::encodeName(kept);
    // The first round writes to the list under its own name and the second through the link. Each
    // round puts the earlier content, mode and owner back first.
    for (const QString& chosen : {kept, link}) {
        {
            QFile f(kept);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("earlier list");
        }
        QCOMPARE(::chmod(name.constData(), 0640), 0);
        QCOMPARE(::chown(name.constData(), owner, group), 0);
        shop.files().choices.enqueue({chosen, filterIndex});
        shop.prompts().answers.enqueue(seams::Answer::Yes);
        QVERIFY(common::ExportGrid(grid, QStringLiteral("会员档案")));
        QVERIFY2(shop.prompts().sawText(QStringLiteral("导出数据成功！")), qPrintable(chosen));
        shop.prompts().clear();
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(!QFileInfo(kept).isSymLink());
        struct stat st;
        QCOMPARE(::stat(name.constData(), &st), 0);
        // The mask drops the bits for the file type and keeps the permissions together with the
        // set-id and sticky bits.
        QCOMPARE(int(st.st_mode & 07777), 0640);
        QCOMPARE(st.st_uid, owner);
        QCOMPARE(st.st_gid, group);
        const QByteArray written = readAll(kept);
        // The workbook is recognised by its first eight bytes, the CSV by a name from the grid.
        QVERIFY(ext == QLatin1String("xls") ? written.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1"))
                                            : written.contains("张三"));
        QCOMPARE(readAll(link), written);
        // Hidden names are listed too, so a temporary file left beside the list the link leads to
        // would be seen.
        QCOMPARE(QDir(shop.path(QStringLiteral("私人"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(kept).fileName()});
    }
}

void ExportTest::fileThatCannotBeReplacedIsRefused_data()
{
    QTest::addColumn<QString>("link");    // what 会员档案.csv holds (empty: a file of its own)
    QTest::addColumn<bool>("asked");      // "要替换它吗？" is asked first (and answered 是)
    QTest::addColumn<QString>("why");     // what follows 导出数据失败 and the name
    QTest::newRow("read-only file") << QString() << true << "文件是只读的，无法写入“会员档案.csv”。";
    QTest::newRow("link to a read-only file") << "私人/会员档案.csv" << true << "文件是只读的，无法写入“会员档案.csv”。";
    // The name is a link to itself. It leads to no file, so there is nothing to ask about
    // replacing, and the refusal comes without a question.
    QTest::newRow("loop of links") << "会员档案.csv" << false
                                   << "符号链接绕成了一个圈，找不到它指向的文件，无法写入“会员档案.csv”。";
}

void ExportTest::fileThatCannotBeReplacedIsRefused()
{
    // A read-only list, and a name whose links lead round in a circle: the
    // operator is told which file and why, the list keeps its bytes, and no
    // temporary file is left in sight.
    QFETCH(QString, link);
    QFETCH(bool, asked);
    QFETCH(QString, why);
    testing::TestShop shop;
    common::ReportGrid grid;
    fillGrid(grid);
    QVERIFY(QDir(shop.folder()).mkpath(QStringLiteral("私人")));
    const QString path = shop.path(QStringLiteral("会员档案.csv"));
    // For the loop this list is not what the link leads to; it lies in the other folder and must
    // come through untouched all the same.
    const QString kept = link.isEmpty() ? path : shop.path(QStringLiteral("私人/会员档案.csv"));
    {
        QFile f(kept);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("earlier list");
    }
    // Renaming a new file over an old one needs write permission for the folder and not for the
    // file. The system alone would therefore let a read-only list be replaced, and the export has
    // to look at the mode itself.
    QVERIFY(QFile::setPermissions(kept, QFile::ReadOwner));
    if (!link.isEmpty()) {
        // QFile::link does not overwrite, so the name must be free first.
        QFile::remove(path);
        QVERIFY(QFile::link(link, path));
    }
    shop.files().choices.enqueue({path, 2});
    if (asked)
        shop.prompts().answers.enqueue(seams::Answer::Yes);
    QVERIFY2(!common::ExportGrid(grid, QStringLiteral("会员档案")), "exported where it is to be refused");
    QStringList questions;
    // Only the questions are collected, because the error box is recorded in the same list.
    for (const testing::Shown& box : shop.prompts().shown) {
        if (box.kind == QLatin1String("ask"))
            questions << box.text;
    }
    QCOMPARE(questions,
             asked ? QStringList{QStringLiteral("%1 已存在。\n要替换它吗？").arg(QDir::toNativeSeparators(path))}
                   : QStringList());
    QCOMPARE(shop.prompts().shown.last().icon, seams::Icon::Error);
    QCOMPARE(shop.prompts().shown.last().text,
             QStringLiteral("导出数据失败！\n%1\n%2").arg(QDir::toNativeSeparators(path), why));
    QVERIFY(!shop.prompts().sawText(QStringLiteral("导出数据成功！")));
    QCOMPARE(readAll(kept), QByteArray("earlier list"));
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(kept).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 07777), 0400);
    // Both folders are searched, as the temporary file could lie beside the link or beside the
    // file it leads to.
    for (const QString& in : {shop.folder(), shop.path(QStringLiteral("私人"))})
        QCOMPARE(QDir(in).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QStringLiteral(".part")),
                 QStringList());
}

// Two places that cannot take a file: below something that is a file itself, and at a name already
// used by a folder. Each must end in an error box, with nothing opened.
void ExportTest::unwritablePlaceIsReported()
{
    testing::TestShop shop;
    common::ReportGrid grid;
    fillGrid(grid);
    // A folder that does not exist (its parent is a file).
    const QString blocker = shop.path(QStringLiteral("myini.ini"));
    QVERIFY(QFile::exists(blocker));
    shop.files().choices.enqueue({blocker + QStringLiteral("/导出/会员档案"), 1});
    QVERIFY(!common::ExportGrid(grid, QStringLiteral("会员档案")));
    QCOMPARE(shop.prompts().shown.size(), 1);
    QCOMPARE(shop.prompts().shown[0].icon, seams::Icon::Error);
    QVERIFY(shop.prompts().shown[0].text.startsWith(QStringLiteral("导出数据失败！")));
    QVERIFY(!shop.prompts().sawText(QStringLiteral("导出数据成功！")));
    QVERIFY(shop.shell().opened.isEmpty());

    // A name that is a folder.
    shop.prompts().clear();
    QDir(shop.folder()).mkdir(QStringLiteral("报表.txt"));
    // The folder's name already ends in the extension of the text format, so nothing is added and
    // the export really aims at the folder.
    shop.files().choices.enqueue({shop.path(QStringLiteral("报表.txt")), 1});
    QVERIFY(!common::ExportGrid(grid, QStringLiteral("报表")));
    QVERIFY(shop.prompts().shown[0].text.startsWith(QStringLiteral("导出数据失败！")));
    QVERIFY(QFileInfo(shop.path(QStringLiteral("报表.txt"))).isDir());
}

// The sheet holds 65536 rows and one goes to the titles, so 65536 data rows are one too many and
// 65535 just fit. The limit is tried through the dialog and then directly on the writer, with and
// without the count given beforehand.
void ExportTest::failedWriteKeepsOldFile()
{
    // Too many rows for an Excel 97 sheet: refused with a clear text, the
    // old workbook of that name untouched, no temporary file left.
    testing::TestShop shop;
    common::ReportGrid grid;
    grid.setColumns({{QStringLiteral("n"), QStringLiteral("编号"), 60}});
    grid.setQuery(QStringLiteral("WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 65536) SELECT n FROM s"));
    QCOMPARE(grid.rowCount(), 65536);
    const QString path = shop.path(QStringLiteral("大表.xls"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("previous workbook");
    }
    shop.files().choices.enqueue({path, 5});
    shop.prompts().answers.enqueue(seams::Answer::Yes);
    // Refused from the count: not one row is read.
    QStringList ran;
    // Set only after rowCount(), whose own statements would otherwise be recorded.
    shop.db().setStatementObserver([&](const QString& sql) { ran << sql; });
    QVERIFY(!common::ExportGrid(grid, QStringLiteral("大表")));
    // The observer holds a reference to the local list, so it is taken off as soon as the export
    // is over.
    shop.db().setStatementObserver({});
    QCOMPARE(ran, QStringList());
    QCOMPARE(readAll(path), QByteArray("previous workbook"));
    QVERIFY(shop.prompts().texts().last().contains(QStringLiteral("超过了Excel表格")));
    QCOMPARE(leftovers(shop.folder(), QStringLiteral("大表.xls")).filter(QStringLiteral("大表")), QStringList());

    // A writer told the count asks for no row; one not told reads them all
    // and refuses from what it read.
    platform::ExportTable head;
    head.titles = {QStringLiteral("编号")};
    qint64 asked = 0;
    // A row source hands its rows one by one to the function it is given, which lets the test
    // count how many the writer had asked for when it gave up.
    const platform::ExportRowSource rows = [&](const std::function<void(const QVariantList&)>& take) {
        for (int n = 1; n <= 65536; ++n) {
            ++asked;
            take({n});
        }
    };
    QString why;
    // The last argument is the number of rows to expect. With it the writer can refuse before
    // calling the source, so the counter stays at 0.
    QVERIFY(!platform::writeExportRows(path, platform::ExportFormat::Xls, head, rows, &why, 65536));
    QCOMPARE(asked, qint64(0));
    QVERIFY(why.contains(QStringLiteral("65536行")));
    // Without a count the writer learns of the extra row only by reading, and the old workbook
    // must still be there afterwards.
    QVERIFY(!platform::writeExportRows(path, platform::ExportFormat::Xls, head, rows, &why));
    QCOMPARE(asked, qint64(65536));
    QVERIFY(why.contains(QStringLiteral("65536行")));
    QCOMPARE(readAll(path), QByteArray("previous workbook"));
    // One row fewer fits the sheet.
    QVERIFY(platform::writeExportRows(path, platform::ExportFormat::Xls, head,
                                      [&](const std::function<void(const QVariantList&)>& take) {
                                          for (int n = 1; n <= 65535; ++n)
                                              take({n});
                                      },
                                      &why, 65535));
    QVERIFY(readAll(path).startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1")));

    // The same rows go out as CSV.
    shop.files().choices.enqueue({path, 2});
    // The name ends in .xls but CSV is chosen, so the file becomes 大表.xls.csv; the workbook stays
    // and no question is due.
    QVERIFY(common::ExportGrid(grid, QStringLiteral("大表")));
    // One line for the titles and 65536 for the rows.
    QCOMPARE(readAll(path + QStringLiteral(".csv")).count('\n'), 65537);
}

void ExportTest::exportsShownOrderAndColumns()
{
    testing::TestShop shop;
    common::ReportGrid grid;
    fillGrid(grid);
    // Sorted downwards, 120.5 comes before -7.25 and the row without a value is last, because
    // SQLite ranks NULL below every number.
    grid.setSortKeys({{QStringLiteral("金额"), Qt::DescendingOrder}});
    const platform::ExportTable table = grid.exportTable();
    QCOMPARE(table.titles, kTitles);
    // The widths go with the visible columns; the 50 of the hidden one would be a sixth entry.
    QCOMPARE(table.widths, (QList<int>{120, 80, 70, 50, 120}));
    QCOMPARE(table.rows.size(), 3);
    QCOMPARE(table.rows[0][0].toString(), QStringLiteral("张三"));
    QCOMPARE(table.rows[1][0].toString(), QStringLiteral("李四,\"小李\""));
    QVERIFY(table.rows[2][2].isNull());
    for (const QVariantList& row : table.rows)
        QCOMPARE(row.size(), 5);
}

void ExportTest::xlsLongTextAndTypes()
{
    testing::TestShop shop;
    platform::ExportTable table;
    table.titles = {QStringLiteral("说明"), QStringLiteral("金额")};
    // Longer than a LABEL record holds, and longer than one SST record
    // (8224 bytes), so the string is continued in a CONTINUE record.
    const QString longText = QString(300, QChar(0x6D17));   // 洗 × 300
    // At two bytes a character this is 10000 bytes, which is why it has to run on into a further
    // record.
    const QString veryLong = QString(5000, QChar(0x8863));  // 衣 × 5000
    table.rows << QVariantList{longText, 0.1 + 0.2} << QVariantList{QStringLiteral("12"), qlonglong(7)}
               << QVariantList{veryLong, QVariant()} << QVariantList{longText, QVariant()};
    const QString path = shop.path(QStringLiteral("长.xls"));
    QString why;
    QVERIFY2(platform::writeExport(path, ExportFormat::Xls, table, &why), qPrintable(why));
    bool ok = false;
    const auto sheet = readXls(path, &ok);
    QVERIFY(ok);
    // Row 0 of the sheet holds the titles, so data row n of the table is found at index n counted
    // from 1.
    QCOMPARE(sheet[1][0].text, longText);
    QCOMPARE(sheet[3][0].text, veryLong);
    QCOMPARE(sheet[4][0].text, longText);
    QCOMPARE(sheet[1][1].number, 0.1 + 0.2);
    // Text that looks like a number stays text; whole numbers are numbers.
    QCOMPARE(sheet[2][0].type, FREEXL_CELL_TEXT);
    QCOMPARE(sheet[2][0].text, QStringLiteral("12"));
    QCOMPARE(sheet[2][1].number, 7.0);
}

void ExportTest::emptyGridExports()
{
    testing::TestShop shop;
    common::ReportGrid grid;
    grid.setColumns(gridColumns());
    // WHERE 0 gives no rows, and the query offers only one of the columns; the export must still
    // carry all five visible titles.
    grid.setQuery(QStringLiteral("SELECT 会员姓名 AS 姓名 FROM 会员信息 WHERE 0"));
    QCOMPARE(grid.rowCount(), 0);
    // The same name five times with five formats gives five different files, so none of the
    // exports has to ask about replacing.
    for (int index = 1; index <= 5; ++index)
        shop.files().choices.enqueue({shop.path(QStringLiteral("空")), index});
    for (int index = 1; index <= 5; ++index)
        QVERIFY(common::ExportGrid(grid, QStringLiteral("空")));
    bool ok = false;
    const auto sheet = readXls(shop.path(QStringLiteral("空.xls")), &ok);
    QVERIFY(ok);
    QCOMPARE(sheet.size(), 1);
    QCOMPARE(sheet[0][0].text, QStringLiteral("顾客姓名"));
    QCOMPARE(QString::fromUtf8(readAll(shop.path(QStringLiteral("空.txt"))).mid(3)),
             kTitles.join(QLatin1Char('\t')) + QStringLiteral("\r\n"));
}

void ExportTest::rowsStreamFromTheQuery()
{
    // Many pages of a query, never all held by the grid, reach the file
    // whole and in the query's order.
    testing::TestShop shop;
    common::ReportGrid grid;
    grid.setColumns({{QStringLiteral("n"), QStringLiteral("编号"), 60}, {QStringLiteral("名称"), QStringLiteral("名称"), 80}});
    grid.setQuery(QStringLiteral("WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 20000) "
                                 "SELECT n, '客户' || n AS 名称 FROM s ORDER BY n DESC"));
    // Row r holds 20000 - r, so row 12345 holds 7655. Reading it moves the grid into the middle of
    // the query; the export that follows must still begin with the first row.
    QCOMPARE(grid.textAt(12345, QStringLiteral("n")), QStringLiteral("7655"));
    const QString path = shop.path(QStringLiteral("流.csv"));
    shop.files().choices.enqueue({path, 2});
    QVERIFY(common::ExportGrid(grid, QStringLiteral("流")));
    // The split is made at the line feed, so each line keeps its carriage return.
    const QList<QByteArray> lines = readAll(path).mid(3).split('\n');
    QCOMPARE(lines.size(), 20002);  // titles, rows, the empty piece after the last line end
    QCOMPARE(lines[0], QByteArray("编号,名称\r"));
    QCOMPARE(lines[1], QByteArray("20000,客户20000\r"));
    QCOMPARE(lines[20000], QByteArray("1,客户1\r"));
}

void ExportTest::failedReadMidExportLeavesNothing()
{
    // The query fails far down its rows while they are being written: the
    // operator is told, and no file or half of one is left.
    testing::TestShop shop;
    common::ReportGrid grid;
    shop.db().execScript(QStringLiteral("CREATE TABLE 编号表 (n INTEGER); "
                                        "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 5000) "
                                        "INSERT INTO 编号表 SELECT n FROM s"));
    // The inner value is the smallest 64-bit integer, whose absolute value does not fit, and
    // SQLite stops with an overflow error. CASE works it out only for the row with 4000, so the
    // rows before it are delivered normally.
    grid.setQuery(QStringLiteral("SELECT CASE WHEN n = 4000 THEN abs(-9223372036854775807 - 1) ELSE n END AS n FROM 编号表"));
    // Counting the rows does not run into the failing expression, so the export starts as usual
    // and breaks off while reading.
    QCOMPARE(grid.rowCount(), 5000);
    for (int index = 1; index <= 4; ++index) {
        const QString path = shop.path(QStringLiteral("断%1").arg(index));
        shop.files().choices.enqueue({path, index});
        QVERIFY(!common::ExportGrid(grid, QStringLiteral("断")));
        QVERIFY(shop.prompts().texts().last().startsWith(QStringLiteral("导出数据失败！")));
        // No file is called x, so nothing is left out of the list and any file with 断 in its name
        // would be found.
        QCOMPARE(leftovers(shop.folder(), QStringLiteral("x")).filter(QStringLiteral("断")), QStringList());
    }
}

void ExportTest::exportRunsAsLongWork()
{
    // A query of many pages goes to a workbook as long work: the window's
    // thread shows the progress dialog while a worker reads the rows on a
    // connection of its own, and the workbook holds what the grid holds.
    testing::TestShop shop;
    common::ReportGrid grid;
    grid.setColumns({{QStringLiteral("n"), QStringLiteral("编号"), 60}, {QStringLiteral("名称"), QStringLiteral("名称"), 80},
                     {QStringLiteral("金额"), QStringLiteral("金额"), 60}});
    grid.setQuery(QStringLiteral("WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 20000) "
                                 "SELECT n, '客户' || n AS 名称, n * 0.5 AS 金额 FROM s ORDER BY n DESC"));
    QSignalSpy started(&common::longJobSignals(), &common::LongJobSignals::started);
    QSignalSpy finished(&common::longJobSignals(), &common::LongJobSignals::finished);
    bool progressShown = false;
    // The dialog is gone again when ExportGrid returns, so whether it is up is checked at the
    // moment the work is announced.
    QMetaObject::Connection watch = connect(&common::longJobSignals(), &common::LongJobSignals::started, this, [&] {
        progressShown = common::LongJobRunning() && QApplication::activeModalWidget()
                        && QApplication::activeModalWidget()->objectName() == QStringLiteral("longJobProgress");
    });
    // Records the statements run on the window's own connection. The export's query must not be
    // among them, as the worker reads through another connection.
    QStringList onCounter;
    shop.db().setStatementObserver([&](const QString& sql) { onCounter << sql; });
    const QString path = shop.path(QStringLiteral("季度.xls"));
    shop.files().choices.enqueue({path, 5});
    QVERIFY(common::ExportGrid(grid, QStringLiteral("季度")));
    shop.db().setStatementObserver({});
    disconnect(watch);
    QCOMPARE(started.count(), 1);
    QCOMPARE(started.first().first().toString(), QStringLiteral("正在导出数据，请稍候……"));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), true);
    QVERIFY(progressShown);
    QCOMPARE(onCounter.filter(QStringLiteral("WITH RECURSIVE")), QStringList());
    QVERIFY(shop.prompts().sawText(QStringLiteral("导出数据成功！")));

    // The same workbook as the grid's rows written at once.
    const QString direct = shop.path(QStringLiteral("直接.xls"));
    QString why;
    // Writes the grid's rows in one call without the long job, which gives a second workbook to
    // compare the first with.
    QVERIFY2(platform::writeExport(direct, ExportFormat::Xls, grid.exportTable(), &why), qPrintable(why));
    bool ok = false;
    const auto sheet = readXls(path, &ok);
    QVERIFY(ok);
    const auto expected = readXls(direct, &ok);
    QVERIFY(ok);
    QCOMPARE(sheet.size(), 20001);
    QCOMPARE(sheet.size(), expected.size());
    for (int r = 0; r < sheet.size(); ++r) {
        for (int c = 0; c < 3; ++c) {
            const XlsCell& a = sheet[r][c];
            const XlsCell& b = expected[r][c];
            // Compared by hand with a message only on a difference, since some 60000 cells are
            // gone through.
            if (a.type != b.type || a.text != b.text || a.number != b.number)
                QFAIL(qPrintable(QStringLiteral("row %1 column %2 differs").arg(r).arg(c)));
        }
    }
    QCOMPARE(sheet[1][1].text, QStringLiteral("客户20000"));
    // The last row has n = 1, and 1 * 0.5 is 0.5.
    QCOMPARE(sheet[20000][2].number, 0.5);
}

void ExportTest::exportRunningAtTheEndIsWaitedFor_data()
{
    QTest::addColumn<bool>("fails");  // the disk refuses the write once let go
    QTest::newRow("written") << false;
    QTest::newRow("full disk") << true;
}

void ExportTest::exportRunningAtTheEndIsWaitedFor()
{
    // 导出数据 still writing when the program is told to end: its box stays
    // up and the window goes on painting until the file is written, which
    // is then there whole; a failure is said at the end, as 导出数据 says
    // it, and the earlier file stays.
    QFETCH(bool, fails);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("会员档案.csv"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier list");
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The variable makes the child's main() take the part of the ending program, and its value
    // tells the child where to write.
    env.insert(QLatin1String(kEndingExportChild), path);
    env.insert(QStringLiteral("LAUNDRY_EXPORT_ENDING_FAILS"), fails ? QStringLiteral("1") : QStringLiteral("0"));
    child.setProcessEnvironment(env);
    // The child's error output goes straight through to the test log, while its standard output is
    // kept for the checks below.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(testing::kHangGuardMs));
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString seen = lines.join(QLatin1Char('|'));
    // Checked before the output, so that a crash is reported as one and not as an absent line.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    if (fails) {
        QCOMPARE(readAll(path), QByteArray("earlier list"));
    } else {
        const QByteArray written = readAll(path);
        QVERIFY2(written.contains("张三") && written.endsWith('\n'), written.constData());
        // Three rows and the titles make 4 line ends, and the line break inside the cell with 第一行
        // adds one, so 5 are expected. Ending with a line feed and having the right count shows
        // that the file is whole.
        QCOMPARE(written.count('\n'), 4 + written.count("第一行\n"));  // the titles and three rows
    }
    QVERIFY2(lines.contains(QStringLiteral("ending")), qPrintable(seen));
    QVERIFY2(lines.contains(QStringLiteral("box:正在导出数据，请稍候……")), qPrintable(seen));
    // A write that succeeds during the end brings up no box; a failed one is reported once, with
    // the file and the reason.
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^said:"))),
             fails ? QStringList{QStringLiteral("said:导出数据失败！|%1|磁盘空间不足，无法写入“会员档案.csv”。")
                                     .arg(QDir::toNativeSeparators(path))}
                   : QStringList());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("会员档案.csv")});
}

// The three stops lie around the critical points of the write: the hidden file made but empty, one
// piece of 1048576 bytes in it, and all bytes written with the old workbook still in place.
void ExportTest::killedWorkbookLeavesNothingInSight_data()
{
    QTest::addColumn<int>("stop");
    QTest::addColumn<qint64>("partBytes");  // what the hidden file holds when killed; -1: more than a piece
    QTest::newRow("before the first byte") << int(testing::StopAt::FirstPiece) << qint64(0);
    QTest::newRow("half-way") << int(testing::StopAt::SecondPiece) << kPiece;
    QTest::newRow("every byte written, not yet renamed") << int(testing::StopAt::Rename) << qint64(-1);
}

void ExportTest::killedWorkbookLeavesNothingInSight()
{
    // The program killed while it writes a workbook over an earlier one: the
    // folder shows the earlier workbook whole and nothing else; what was
    // written goes under a hidden name, cleared by the next write of it.
    QFETCH(int, stop);
    QFETCH(qint64, partBytes);
    QTemporaryDir dir;
    QDir folder(dir.path());
    const QString path = folder.filePath(QStringLiteral("报表.xls"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("previous workbook");
    }
    QString why;
    // Starts this program again as the child that writes the workbook and has it killed at the
    // given stop; why says what went wrong when that did not happen.
    QVERIFY2(testing::killMidWrite(kKilledWorkbookChild, path, testing::StopAt(stop), &why), qPrintable(why));

    // Listed without hidden files, which is what the operator sees in the folder.
    QCOMPARE(folder.entryList(QDir::Files), QStringList{QStringLiteral("报表.xls")});
    QCOMPARE(readAll(path), QByteArray("previous workbook"));
    const QStringList hidden = folder.entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression(QStringLiteral("^\\.")));
    QCOMPARE(hidden.size(), 1);
    // The hidden name is a dot, the name of the target, six changing letters or digits and .part.
    // The target's name in it is what lets a later write recognise its own remains.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\.报表\\.xls\\.[A-Za-z0-9]{6}\\.part$")).match(hidden.first()).hasMatch(),
             qPrintable(hidden.first()));
    const qint64 written = QFileInfo(folder.filePath(hidden.first())).size();
    if (partBytes >= 0)
        QCOMPARE(written, partBytes);
    else
        QVERIFY(written > kPiece);

    // The next save of that name clears it.
    platform::ExportTable table;
    table.titles = {QStringLiteral("编号")};
    table.rows << QVariantList{1};
    // The same call that writes the new workbook also has to remove the file the killed one left
    // behind, even though its six characters differ.
    QVERIFY2(platform::writeExport(path, ExportFormat::Xls, table, &why), qPrintable(why));
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("报表.xls")});
    bool ok = false;
    const QList<QList<XlsCell>> sheet = readXls(path, &ok);
    QVERIFY(ok);
    // value() gives a default cell when the row or column is absent, so a wrong sheet fails the
    // comparison instead of stopping the program.
    QCOMPARE(sheet.value(1).value(0).number, 1.0);
}

// Written out in place of QTEST_MAIN because this program is also its own child. The variables are
// looked at before any QApplication is made: the ending child creates one itself, and a process
// may have only one, while the workbook child needs none.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(kEndingExportChild))
        return exportWhileEnding(qEnvironmentVariable(kEndingExportChild),
                                 qEnvironmentVariable("LAUNDRY_EXPORT_ENDING_FAILS") == QLatin1String("1"), argc, argv);
    if (qEnvironmentVariableIsSet(kKilledWorkbookChild))
        return writeWorkbookUntilKilled(qEnvironmentVariable(kKilledWorkbookChild));
    QApplication application(argc, argv);
    QTEST_DISABLE_KEYPAD_NAVIGATION
    ExportTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_export.moc"
