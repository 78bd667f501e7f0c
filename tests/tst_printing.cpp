// Receipt printing: the layout chosen for the paper, the copies, the
// question, the copies prompt, the print settings window and real renders.

#include "waits.h"
#include "admin/dayinfenshufrm.h"
#include "admin/dayinshezhifrm.h"
#include "admin/printreceipt.h"
#include "app/beijingfrm.h"
#include "app/mainfrm.h"
#include "app/startuplist.h"
#include "platform/print/printing.h"
#include "platform/print/receipt.h"
#include "printrecorder.h"
#include "testshop.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

#include <functional>

using admin::PrintJob;
using admin::PrintSettings;
using platform::ReceiptDocument;

namespace {

// What the operator does in the copies prompt when it appears.
enum class PromptAction { NotShown, Confirm, CloseWithoutConfirm };

// Answers the copies prompt once it is shown: sets the spinner and presses
// 确定, or closes it. Records the value it found in the spinner.
struct PromptDriver {
    // The driver's own choice, fixed before arm() is called. It decides whether polling starts at
    // all and how the prompt is left once it is found.
    PromptAction action = PromptAction::NotShown;
    int value = 0;
    // INT_MIN until a prompt is seen, so a recorded 0 or a negative count cannot be confused with
    // no reading.
    int shownWith = INT_MIN;
    int shownTimes = 0;
    QObject context;  // pending polls die with the driver

    // Has to be called before the print starts: the prompt is modal and holds the test's thread
    // inside PrintReceipt, so the answer can come only from a timer that fires in the prompt's own
    // event loop.
    void arm()
    {
        // With NotShown no timer is started. A prompt that appeared anyway would find nobody to
        // answer it, and the print would wait inside it.
        if (action == PromptAction::NotShown)
            return;
        QTimer::singleShot(0, &context, [this] { answer(); });
    }
    // Polls for the prompt and deals with it once. Until the active modal window is a Tdayinfenshu
    // it queues itself again; after answering it queues nothing more, so a second prompt in the
    // same print would be left unanswered.
    void answer()
    {
        auto* prompt = qobject_cast<admin::Tdayinfenshu*>(QApplication::activeModalWidget());
        if (!prompt) {
            // Ten milliseconds between looks lets the event loop run in the meantime, so the
            // prompt can be built and shown.
            QTimer::singleShot(10, &context, [this] { answer(); });
            return;
        }
        ++shownTimes;
        // Read before the spinner is changed, because this is the count the prompt was opened with
        // and copiesPrinted compares it with the 份数 setting.
        shownWith = prompt->spinner()->value();
        if (action == PromptAction::Confirm) {
            prompt->spinner()->setValue(value);
            prompt->okButton()->click();
        } else {
            // Leaves by the dialog's reject path with the spinner untouched; copiesPrinted expects
            // one copy from this, not the count that was offered.
            prompt->reject();
        }
    }
};

// Settings made in memory, so a test can vary one value without writing the shop's settings. Left
// at the defaults they mean one copy, no copies prompt and the printer instead of the preview.
PrintSettings settings(const QString& width, const QString& margin, const QString& copies = QStringLiteral("1"),
                       const QString& ask = QStringLiteral("否"), const QString& preview = QStringLiteral("否"))
{
    PrintSettings s;
    s.width = width;
    s.leftMargin = margin;
    s.copies = copies;
    s.askCopies = ask;
    s.preview = preview;
    return s;
}

// A voucher as a printing window builds it: the 小票 row read when printing.
PrintJob voucherJob(int* built = nullptr, bool has80 = false)
{
    PrintJob job;
    // A job with a question needs an answer queued in the shop's prompts before the print. Tests
    // of commands that ask nothing clear this text.
    job.question = admin::printQuestion(QStringLiteral("会员充值保存"));
    job.has80mmLayout = has80;
    // The closure runs inside PrintReceipt, after the question is answered. It holds the pointer
    // and not the count, so the caller's int has to outlive the print.
    job.build = [built](const admin::ReceiptTemplate& t) {
        // Counting the calls lets a test prove that the document was never built after a No, or
        // was built once after a Yes.
        if (built)
            ++*built;
        // Reading the row here and not when the job is made is what lets a change to 小票 between
        // making the job and printing show up on the receipt.
        const admin::ReceiptRow row = admin::ReceiptRow::read();
        ReceiptDocument doc(QStringLiteral("会员卡充值凭证"));
        admin::addReceiptHead(doc, row.shop, QStringLiteral("会员卡充值凭证"));
        doc.rule();
        doc.text(QStringLiteral("卡号：") + QStringLiteral("8001"));
        doc.pair(QStringLiteral("充值金额："), QStringLiteral("100"), true);
        // Puts the chosen layout into the printed text, for example 版式76, so a test can tell from
        // the document alone which template the builder was given.
        doc.text(QStringLiteral("版式%1").arg(t.layoutWidthMm));
        admin::addReceiptFooter(doc, row.footer);
        return doc;
    };
    return job;
}

// A receipt that exercises every kind of band, with a long Chinese line.
ReceiptDocument sampleReceipt(const QString& shop, const QString& footer)
{
    // The texts below are looked for word for word in the rendered PDF by
    // renderedReceiptHoldsItsText; a change to one of them has to be made there too.
    ReceiptDocument doc(QStringLiteral("收件单"));
    admin::addReceiptHead(doc, shop, QStringLiteral("收件单"));
    doc.text(QStringLiteral("单号：1024"));
    doc.text(QStringLiteral("日期：2026-12-16"));
    doc.rule();
    // The heading and the item row below carry the same three figures, 3, 1 and 1.4, and the same
    // alignments. They have to change together for the columns to stay in line.
    doc.columns({{QStringLiteral("物品名称"), 3}, {QStringLiteral("数量"), 1, platform::ReceiptAlign::Right},
                 {QStringLiteral("折后"), 1.4, platform::ReceiptAlign::Right}},
                true);
    doc.columns({{QStringLiteral("羊绒大衣"), 3}, {QStringLiteral("1"), 1, platform::ReceiptAlign::Right},
                 {QStringLiteral("85.5"), 1.4, platform::ReceiptAlign::Right}});
    doc.text(QStringLiteral("物品备注："));
    // Long enough that it has to wrap on 58 mm paper, which the render test relies on. Shortening
    // it could let it fit on one line and fail that check.
    doc.text(QStringLiteral("1：服务：干洗；颜色：深蓝色；品牌：鄂尔多斯；瑕疵：袖口起球，左前襟有油渍；牌号：A12；折扣：8.5。"));
    doc.rule();
    doc.pair(QStringLiteral("合计折后价："), QStringLiteral("85.5"), true);
    doc.pair(QStringLiteral("卡内余额："), QStringLiteral("914.5"));
    admin::addReceiptFooter(doc, footer);
    return doc;
}

}  // namespace

// Qt Test runs the private slots in the order declared. A slot with a partner ending in _data runs
// once for each row the partner adds, and fetches the columns by name. The shop, printer recorder
// and windows are locals of each test, so database rows and settings do not carry over from one to
// the next.
class PrintingTest : public QObject {
    Q_OBJECT
private slots:
    void templateForWidthAndMargin_data();
    void templateForWidthAndMargin();
    void copiesPrinted_data();
    void copiesPrinted();
    void previewOrPrinter_data();
    void previewOrPrinter();
    void noPrinterSetIsSaid_data();
    void noPrinterSetIsSaid();
    void questionAskedAndNoPrintsNothing();
    void printingErrorsAreSwallowed();
    void copiesPromptCanBeSwitchedOff();
    void renderedReceiptHoldsItsText_data();
    void renderedReceiptHoldsItsText();
    void longReceiptGoesOnSeveralPages();
    void copiesPromptIsLongLived();
    void settingsWindowLoads_data();
    void settingsWindowLoads();
    void settingsWindowSaves();
    void settingsWindowKeepsUntouchedCopies_data();
    void settingsWindowKeepsUntouchedCopies();
    void settingsWindowRefusesBlankShopName();
    void settingsWindowEnterMovesOn();
    void missingReceiptRowIsWrittenAgain();
    void unwritableSettingsReportSaveFailure();
    void testPrintUsesChoicesOnScreen_data();
    void testPrintUsesChoicesOnScreen();
    void backgroundChosenOrCleared();
    void menuCommandOpensWindow();
};

void PrintingTest::templateForWidthAndMargin_data()
{
    // Width and margin are kept as text because that is how the settings hold them, which lets
    // rows try empty and malformed values.
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("margin");
    QTest::addColumn<bool>("has80");
    QTest::addColumn<QString>("name");  // empty: nothing printed
    QTest::addColumn<int>("layout");
    // Layout and paper are separate because they can differ: a layout made for one width may be
    // printed on wider paper.
    QTest::addColumn<int>("paper");
    QTest::addColumn<int>("marginMm");

    // The names follow a pattern: the 4 mm set is RMReport1 to 4 for 120, 76, 58 and 80 mm, and
    // the 2 mm set adds 100 to the number. So 58 mm is RMReport3 with a 4 mm margin and
    // RMReport103 with 2 mm.
    QTest::newRow("58, 4 mm") << "58" << "4" << false << "RMReport3" << 58 << 58 << 4;
    QTest::newRow("58, 2 mm") << "58" << "2" << false << "RMReport103" << 58 << 58 << 2;
    QTest::newRow("76, 4 mm") << "76" << "4" << false << "RMReport2" << 76 << 76 << 4;
    QTest::newRow("120, 2 mm") << "120" << "2" << false << "RMReport101" << 120 << 120 << 2;
    QTest::newRow("120, 4 mm") << "120" << "4" << true << "RMReport1" << 120 << 120 << 4;
    QTest::newRow("80 with own layout") << "80" << "4" << true << "RMReport4" << 80 << 80 << 4;
    QTest::newRow("80 with own layout, 2 mm") << "80" << "2" << true << "RMReport104" << 80 << 80 << 2;
    // Without an 80 mm layout of its own the job falls back to the 76 mm one, while the paper
    // stays 80. The same width with has80 set gives RMReport4 and a layout of 80.
    QTest::newRow("80 without: 76 layout on 80 paper") << "80" << "4" << false << "RMReport2" << 76 << 80 << 4;
    QTest::newRow("80 without, 2 mm") << "80" << "2" << false << "RMReport102" << 76 << 80 << 2;
    // Only "4" selects the 4 mm set in these rows; 3 and the empty text both end up with a margin
    // of 2.
    QTest::newRow("margin 3 is the 2 mm set") << "58" << "3" << false << "RMReport103" << 58 << 58 << 2;
    QTest::newRow("empty margin is the 2 mm set") << "76" << "" << false << "RMReport102" << 76 << 76 << 2;
    // An empty name marks a width for which no template is found. The three zeros after it are
    // never compared, since the test returns first.
    QTest::newRow("width 100 prints nothing") << "100" << "4" << true << "" << 0 << 0 << 0;
    QTest::newRow("empty width prints nothing") << "" << "4" << true << "" << 0 << 0 << 0;
    // The width is matched as it is written, so a number followed by a unit finds no template even
    // though 58 would.
    QTest::newRow("58 mm written with a unit") << "58mm" << "4" << true << "" << 0 << 0 << 0;
}

void PrintingTest::templateForWidthAndMargin()
{
    QFETCH(QString, width);
    QFETCH(QString, margin);
    QFETCH(bool, has80);
    QFETCH(QString, name);
    QFETCH(int, layout);
    QFETCH(int, paper);
    QFETCH(int, marginMm);

    // The rule is checked directly first, then again through PrintReceipt, so a fault in choosing
    // and a fault in passing the choice on show up apart.
    const auto chosen = admin::chooseTemplate(width, margin, has80);
    QCOMPARE(chosen.has_value(), !name.isEmpty());
    // Rows that expect no template end here; the print below is tried only for widths that have
    // one.
    if (!chosen)
        return;
    QCOMPARE(chosen->name, name);
    QCOMPARE(chosen->layoutWidthMm, layout);
    QCOMPARE(chosen->paperWidthMm, paper);
    QCOMPARE(chosen->leftMarginMm, qreal(marginMm));
    // The whole print goes through the real rule too.
    testing::TestShop shop;
    testing::PrintRecorder printer;
    // Set before the print so that the recorded copy carries a rendered PDF for the margin check.
    printer->renderPdf = true;
    shop.prompts().answers.enqueue(seams::Answer::Yes);
    admin::PrintReceipt(settings(width, margin), voucherJob(nullptr, has80));
    QCOMPARE(printer->copies.size(), 1);
    QCOMPARE(printer->copies[0].paper.paperWidthMm, paper);
    QCOMPARE(printer->copies[0].paper.layoutWidthMm, layout);
    QCOMPARE(printer->copies[0].paper.leftMarginMm, qreal(marginMm));
    // A window without margins of its own: 2 mm at the top, 4 mm at the
    // bottom, the band 10 mm narrower than the layout's paper.
    const QString differ = testing::receiptMarginsDiffer(printer->copies[0], QMarginsF(marginMm, 2, 10 - marginMm, 4));
    // QMarginsF takes left, top, right, bottom. A left margin of 4 gives 6 on the right and a left
    // margin of 2 gives 8, so the two sides add up to 10. An empty text means the margins agree;
    // otherwise the text is shown with the failure.
    QVERIFY2(differ.isEmpty(), qPrintable(differ));
    // Proves that the builder was handed the same template: 80 mm paper without its own layout
    // must print 版式76.
    QVERIFY(printer->copies[0].document.plainLines().contains(QStringLiteral("版式%1").arg(layout)));
}

void PrintingTest::copiesPrinted_data()
{
    QTest::addColumn<QString>("copies");
    QTest::addColumn<QString>("ask");
    // The enum travels through the table as an int and is cast back when the driver is made.
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("typed");
    QTest::addColumn<int>("printed");

    const int none = int(PromptAction::NotShown);
    const int confirm = int(PromptAction::Confirm);
    const int close = int(PromptAction::CloseWithoutConfirm);
    QTest::newRow("no prompt: 份数 copies") << "2" << QStringLiteral("否") << none << 0 << 2;
    QTest::newRow("prompt, 3 typed") << "2" << QStringLiteral("是") << confirm << 3 << 3;
    // Closing the prompt gives one copy and not the two in the settings, so the stored count
    // serves only as the value offered.
    QTest::newRow("prompt closed without 确定") << "2" << QStringLiteral("是") << close << 0 << 1;
    // A negative count that is typed becomes one copy, whereas a typed 0 prints nothing. The same
    // negative count stored in 份数, with no prompt, also prints nothing.
    QTest::newRow("prompt, -1 typed: one copy") << "2" << QStringLiteral("是") << confirm << -1 << 1;
    QTest::newRow("prompt, 0 typed: nothing") << "2" << QStringLiteral("是") << confirm << 0 << 0;
    QTest::newRow("份数 0: nothing") << "0" << QStringLiteral("否") << none << 0 << 0;
    QTest::newRow("份数 negative: nothing") << "-2" << QStringLiteral("否") << none << 0 << 0;
    QTest::newRow("份数 not a number: nothing") << QStringLiteral("两") << QStringLiteral("否") << none << 0 << 0;
    // A stored count that is no whole number ends the print before the prompt, although the prompt
    // is switched on; hence the action is none.
    QTest::newRow("份数 not a number, prompt on: nothing, no prompt") << "1.5" << QStringLiteral("是") << none << 0 << 0;
    // The switch is compared with 是 itself, so another word for yes leaves the prompt off and the
    // stored 3 is used.
    QTest::newRow("prompt switch other than 是: 份数") << "3" << "yes" << none << 0 << 3;
}

void PrintingTest::copiesPrinted()
{
    QFETCH(QString, copies);
    QFETCH(QString, ask);
    QFETCH(int, action);
    QFETCH(int, typed);
    QFETCH(int, printed);

    testing::TestShop shop;
    testing::PrintRecorder printer;
    shop.prompts().answers.enqueue(seams::Answer::Yes);
    PromptDriver driver{PromptAction(action), typed};
    // Armed ahead of PrintReceipt, which does not return until an open prompt has been answered.
    driver.arm();
    admin::PrintReceipt(settings(QStringLiteral("58"), QStringLiteral("4"), copies, ask), voucherJob());
    // Copies are counted by kind, so a copy sent to the preview by mistake would not pass for a
    // printed one.
    QCOMPARE(printer->count(QStringLiteral("print")), printed);
    QCOMPARE(printer->count(QStringLiteral("preview")), 0);
    QCOMPARE(driver.shownTimes, driver.action == PromptAction::NotShown ? 0 : 1);
    // The spinner has to open on the stored count: 2 in 份数 must be seen as 2 before the driver
    // types its own value.
    if (driver.shownTimes)
        QCOMPARE(driver.shownWith, copies.toInt());
    QCOMPARE(shop.prompts().shown.size(), 1);  // only the question; nothing reported
}

void PrintingTest::previewOrPrinter_data()
{
    QTest::addColumn<QString>("preview");
    QTest::addColumn<bool>("hasPrinter");
    QTest::addColumn<int>("printed");
    QTest::addColumn<int>("previewed");

    // Two copies are asked for in each row, so the expected pair is 2 and 0 or 0 and 2, never a
    // mixture.
    QTest::newRow("printer, no preview") << QStringLiteral("否") << true << 2 << 0;
    QTest::newRow("preview 是: one preview per copy") << QStringLiteral("是") << true << 0 << 2;
    // The setting says to print, yet with no default printer each copy goes to the preview instead
    // of failing.
    QTest::newRow("no default printer: preview instead") << QStringLiteral("否") << false << 0 << 2;
}

void PrintingTest::previewOrPrinter()
{
    QFETCH(QString, preview);
    QFETCH(bool, hasPrinter);
    QFETCH(int, printed);
    QFETCH(int, previewed);

    testing::TestShop shop;
    testing::PrintRecorder printer;
    printer->defaultPrinter = hasPrinter;
    PrintJob job = voucherJob();
    job.question.clear();  // a command that only prints asks nothing
    admin::PrintReceipt(settings(QStringLiteral("76"), QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("否"), preview),
                        job);
    QCOMPARE(printer->count(QStringLiteral("print")), printed);
    QCOMPARE(printer->count(QStringLiteral("preview")), previewed);
    QVERIFY(shop.prompts().shown.isEmpty());
}

void PrintingTest::noPrinterSetIsSaid_data()
{
    QTest::addColumn<QString>("preview");
    QTest::addColumn<QStringList>("said");
    const QString why = QStringLiteral("打印失败：没有设置小票打印机");
    // Two copies are asked for. Printing stops at the first failure and reports it once, while
    // each preview is tried and reported on its own, giving the message twice.
    QTest::newRow("print: the first copy fails") << QStringLiteral("否") << QStringList{why};
    QTest::newRow("preview: each copy") << QStringLiteral("是") << QStringList{why, why};
}

void PrintingTest::noPrinterSetIsSaid()
{
    // Before the program sets its printer (or a test its own), a receipt
    // goes to no printer: every print and every preview says so.
    QFETCH(QString, preview);
    QFETCH(QStringList, said);
    testing::TestShop shop;
    // The call returns the printer that was set. It is kept so that it can be put back, since the
    // receipt printer is shared by the whole program and later tests.
    auto previous = platform::setReceiptPrinter(nullptr);
    PrintJob job = voucherJob();
    job.question.clear();
    admin::PrintReceipt(settings(QStringLiteral("76"), QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("否"), preview),
                        job);
    // Put back before the comparison: a failing QCOMPARE leaves the function at once and would
    // otherwise skip this line.
    platform::setReceiptPrinter(std::move(previous));
    QCOMPARE(shop.prompts().texts(), said);
}

void PrintingTest::questionAskedAndNoPrintsNothing()
{
    testing::TestShop shop;
    testing::PrintRecorder printer;
    int built = 0;
    shop.prompts().answers.enqueue(seams::Answer::No);
    // Goes through the question with No. The counter is passed in to show that the refusal comes
    // before the document is built.
    admin::PrintReceipt(settings(QStringLiteral("58"), QStringLiteral("4")), voucherJob(&built));
    QCOMPARE(shop.prompts().shown.size(), 1);
    QCOMPARE(shop.prompts().shown[0].title, QStringLiteral("询问"));
    QCOMPARE(shop.prompts().shown[0].icon, seams::Icon::Question);
    QCOMPARE(shop.prompts().shown[0].text, QStringLiteral("会员充值保存成功！打印小票吗？点“是”打印；点“否”不打印！"));
    QCOMPARE(built, 0);  // the receipt row is not even read
    QVERIFY(printer->copies.isEmpty());

    // Yes prints the shop and footer as they stand in 小票 at that moment.
    shop.db().exec(QStringLiteral("update 小票 set 店铺 = ?, 票尾 = ?"), {QStringLiteral("小洁洗衣"), QStringLiteral("欢迎再来")});
    shop.prompts().answers.enqueue(seams::Answer::Yes);
    admin::PrintReceipt(settings(QStringLiteral("58"), QStringLiteral("4")), voucherJob(&built));
    // One in total over both prints, so the refused one built nothing and the accepted one built
    // its document a single time.
    QCOMPARE(built, 1);
    QCOMPARE(printer->copies.size(), 1);
    const QStringList lines = printer->copies[0].document.plainLines();
    QCOMPARE(lines.first(), QStringLiteral("小洁洗衣"));
    QVERIFY(lines.contains(QStringLiteral("欢迎再来")));
}

void PrintingTest::printingErrorsAreSwallowed()
{
    testing::TestShop shop;
    testing::PrintRecorder printer;
    // Stands for the sale already saved when printing begins; the count at the end shows that the
    // failed print did not undo it.
    shop.db().exec(QStringLiteral("insert into 收款记录 (金额, 类别) values (100, '充值')"));
    PrintJob job = voucherJob();
    // The return type has to be written out: a lambda that only throws is taken to return void and
    // would not fit the builder's signature.
    job.build = [](const admin::ReceiptTemplate&) -> ReceiptDocument { throw platform::DbError("no such table: 小票"); };
    shop.prompts().answers.enqueue(seams::Answer::Yes);
    admin::PrintReceipt(settings(QStringLiteral("58"), QStringLiteral("4")), job);
    QVERIFY(printer->copies.isEmpty());
    // A print that fails while its document is built is dropped in silence, unlike a printer that
    // is not set, which noPrinterSetIsSaid expects to be reported.
    QCOMPARE(shop.prompts().shown.size(), 1);  // the question only, no error box
    QCOMPARE(shop.db().scalar(QStringLiteral("select count(*) from 收款记录")).toInt(), 1);
}

void PrintingTest::copiesPromptCanBeSwitchedOff()
{
    testing::TestShop shop;
    testing::PrintRecorder printer;
    shop.setSetting(QStringLiteral("打印份数提示"), QStringLiteral("是"));
    shop.setSetting(QStringLiteral("份数"), QStringLiteral("2"));

    admin::Tdayinfenshu prompt;
    QCOMPARE(prompt.windowTitle(), QStringLiteral("请填写本次打印小票的份数"));
    // There is no close button in the title bar, so the operator leaves through the prompt's own
    // controls.
    QVERIFY(!(prompt.windowFlags() & Qt::WindowCloseButtonHint));

    // Cancel leaves the switch on.
    shop.prompts().answers.enqueue(seams::Answer::Cancel);
    QTest::mouseClick(prompt.cancelHintLink(), Qt::LeftButton);
    QCOMPARE(shop.setting(QStringLiteral("打印份数提示")), QStringLiteral("是"));
    QCOMPARE(shop.prompts().shown.last().text,
             QStringLiteral("确实要取消本次打印份数的提示功能？取消本提示后就按默认设置的小票打印份数打印。"));
    QCOMPARE(shop.prompts().shown.last().title, QStringLiteral("询问"));

    // During a print: the link answered OK switches the prompt off, the
    // current print still uses the spinner, the next asks nothing.
    shop.prompts().clear();
    // Answers are used in the order queued: PrintReceipt asks first, and the link inside the
    // prompt asks second. Swapped, the print question would get Ok and the link Yes.
    shop.prompts().answers.enqueue(seams::Answer::Yes);  // print?
    shop.prompts().answers.enqueue(seams::Answer::Ok);   // switch off?
    bool done = false;
    // The polls are bound to this object. When it goes at the end of the test, pending ones go
    // with it and cannot reach the locals captured by reference.
    QObject context;
    // Kept in a std::function so that the lambda can name itself and queue another look while the
    // prompt is not open yet.
    std::function<void()> drive = [&] {
        auto* p = qobject_cast<admin::Tdayinfenshu*>(QApplication::activeModalWidget());
        if (!p) {
            QTimer::singleShot(10, &context, drive);
            return;
        }
        // Although 份数 is 2, CopyCount still reads 1 while the prompt is open; the count on offer
        // is in the spinner.
        QCOMPARE(p->CopyCount, QStringLiteral("1"));
        QTest::mouseClick(p->cancelHintLink(), Qt::LeftButton);
        // Set after the link is used, to show that switching the prompt off does not take away the
        // choice for the print in progress.
        p->spinner()->setValue(3);
        p->okButton()->click();
        done = true;
    };
    QTimer::singleShot(0, &context, drive);
    // The settings are read before the print starts, so the switch turned off during it takes
    // effect at the next read.
    admin::PrintReceipt(admin::PrintSettings::read(), voucherJob());
    // A failed check inside the lambda returns only from the lambda. This flag, set on its last
    // line, makes sure the whole script ran.
    QVERIFY(done);
    QCOMPARE(printer->count(QStringLiteral("print")), 3);
    QCOMPARE(shop.setting(QStringLiteral("打印份数提示")), QStringLiteral("否"));
    QVERIFY(shop.prompts().sawText(
        QStringLiteral("打印份数提示功能取消成功！下次打印之前不会出现打印份数提示，直接按默认份数打印。")));

    shop.prompts().answers.enqueue(seams::Answer::Yes);
    admin::PrintReceipt(admin::PrintSettings::read(), voucherJob());
    // The recorder keeps counting: three copies from the first print plus the two of 份数 make five.
    // No driver is queued here, so a prompt would have no one to close it.
    QCOMPARE(printer->count(QStringLiteral("print")), 5);
}

void PrintingTest::renderedReceiptHoldsItsText_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("margin");
    QTest::newRow("58 mm") << 58 << 4;
    QTest::newRow("76 mm") << 76 << 2;
    QTest::newRow("80 mm") << 80 << 4;
    QTest::newRow("120 mm") << 120 << 2;
}

void PrintingTest::renderedReceiptHoldsItsText()
{
    QFETCH(int, width);
    QFETCH(int, margin);

    testing::TestShop shop;
    testing::PrintRecorder printer;
    printer->renderPdf = true;
    const ReceiptDocument doc = sampleReceipt(QStringLiteral("澄沐洗衣(皮具美容)店"), QStringLiteral("谢谢惠顾！欢迎再次光临"));
    QString why;
    // Paper and layout get the same width, so the receipt is rendered without the 76 on 80
    // fallback.
    printer->print(doc, {width, width, margin}, why);
    // value(0) gives an empty copy when nothing was recorded, so the next check fails cleanly
    // instead of indexing past the end of the list.
    const QString pdf = printer->copies.value(0).pdf;
    QVERIFY(!pdf.isEmpty());
    testing::keepPdf(pdf, QStringLiteral("receipt-%1").arg(width));

    const QString text = testing::pdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("澄沐洗衣(皮具美容)店")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("谢谢惠顾！欢迎再次光临")));
    QVERIFY(text.contains(QStringLiteral("羊绒大衣")));
    QVERIFY(text.contains(QStringLiteral("合计折后价：")));
    QVERIFY(text.contains(QStringLiteral("85.5")));
    // The long item line wraps inside the paper: no line is cut off, every
    // character is there in order.
    QString joined = text;
    // A wrapped line is extracted as several lines. With the white space removed, the pieces join
    // up and can be compared across the breaks.
    joined.remove(QRegularExpression(QStringLiteral("\\s")));
    // The long line is checked in two pieces, up to 牌号： and from ；折扣 on. The value between them is
    // not compared.
    QVERIFY(joined.contains(QStringLiteral("1：服务：干洗；颜色：深蓝色；品牌：鄂尔多斯；瑕疵：袖口起球，左前襟有油渍；牌号：")));
    QVERIFY(joined.contains(QStringLiteral("；折扣：8.5。")));
    if (width == 58) {
        const QStringList lines = text.split(QLatin1Char('\n'));
        bool wrapped = true;
        // If a single extracted line held this whole stretch, the text would not have been wrapped
        // on the narrow paper. One such line is enough to turn the flag off.
        for (const QString& l : lines)
            wrapped = wrapped && !l.contains(QStringLiteral("1：服务：干洗；颜色：深蓝色；品牌：鄂尔多斯；瑕疵"));
        QVERIFY(wrapped);
    }

    // The page is the paper's width and as tall as the content.
    QPrinter probe(QPrinter::HighResolution);
    // PDF output lets the height be measured without a real printer. The bounds below are loose on
    // purpose of size: they catch an empty or a runaway page, not a change of a few millimetres.
    probe.setOutputFormat(QPrinter::PdfFormat);
    const qreal height = platform::receiptPageHeightMm(doc, {width, width, margin}, &probe);
    QVERIFY(height > 40 && height < 200);
}

void PrintingTest::longReceiptGoesOnSeveralPages()
{
    ReceiptDocument doc(QStringLiteral("操作人员收款报表"));
    // Each line has its own number and amount, so the first and last can be found in the text and
    // show that neither end was lost between pages.
    for (int i = 1; i <= 600; ++i)
        doc.pair(QStringLiteral("第%1笔：").arg(i), QString::number(i * 10));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("long.pdf"));
    // This is the fallback pairing: 80 mm paper, the 76 mm layout and a 4 mm margin.
    QVERIFY(platform::renderReceiptToPdf(doc, {80, 76, 4}, pdf));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    // pdfinfo has to be installed. If it cannot be started, the wait returns false and the test
    // fails here instead of reading an empty output.
    QVERIFY(info.waitForFinished(testing::kHangGuardMs));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
    // More than one page is all that is asked, so the test holds when line heights or the page
    // length change. The tool's output is shown on failure.
    QVERIFY2(pages.hasMatch() && pages.captured(1).toInt() > 1, qPrintable(out));
    const QString text = testing::pdfText(pdf);
    QVERIFY(text.contains(QStringLiteral("第1笔：")));
    QVERIFY(text.contains(QStringLiteral("第600笔：")));
    // The amount on the last line, 600 × 10.
    QVERIFY(text.contains(QStringLiteral("6000")));
}

void PrintingTest::copiesPromptIsLongLived()
{
    testing::TestShop shop;
    const auto& list = app::startupList();
    // The entry is looked up by its number and not by its place, so the list may be reordered
    // without touching this test.
    const auto it = std::find_if(list.begin(), list.end(), [](const app::StartupEntry& e) { return e.number == 45; });
    // The iterator is checked first, and the entry's creator is looked at only if there is an
    // entry.
    QVERIFY(it != list.end() && it->create);
    // The created window belongs to the caller; the unique_ptr deletes it when the test ends, on a
    // failure too.
    std::unique_ptr<QWidget> made(it->create());
    auto* prompt = qobject_cast<admin::Tdayinfenshu*>(made.get());
    QVERIFY(prompt);
    QCOMPARE(prompt->windowTitle(), QStringLiteral("请填写本次打印小票的份数"));
}

void PrintingTest::settingsWindowLoads_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("margin");
    QTest::addColumn<QString>("copies");
    QTest::addColumn<int>("widthItem");
    QTest::addColumn<int>("marginItem");
    QTest::addColumn<int>("spinner");

    // A null QString means the setting is not written at all, so this row shows what the window
    // falls back to: 58, 0.4 and one copy.
    QTest::newRow("defaults") << QString() << QString() << QString() << 0 << 1 << 1;
    // The items are positions in the radio groups: widths 58, 76, 80 and 120 are 0 to 3, and
    // margins 0.2 and 0.4 are 0 and 1. So 120 with 2 mm is 3 and 0.
    QTest::newRow("120, 2 mm, 3 copies") << "120" << "2" << "3" << 3 << 0 << 3;
    QTest::newRow("unknown width shows 76, margin 3 shows 0.4") << "100" << "3" << "2" << 1 << 1 << 2;
    // Text that is no number affects only its own spinner; the width and margin of the same row
    // still load as 2 and 0.
    QTest::newRow("copies not whole reads 1, rest loads") << "80" << "2" << "abc" << 2 << 0 << 1;
    QTest::newRow("copies above 99") << "58" << "4" << "150" << 0 << 1 << 150;
    QTest::newRow("no copies") << "58" << "4" << "0" << 0 << 1 << 0;
}

void PrintingTest::settingsWindowLoads()
{
    QFETCH(QString, width);
    QFETCH(QString, margin);
    QFETCH(QString, copies);
    QFETCH(int, widthItem);
    QFETCH(int, marginItem);
    QFETCH(int, spinner);

    testing::TestShop shop;
    // isNull and not isEmpty: an empty text would be written as a real setting, while a null one
    // leaves the key absent.
    if (!width.isNull())
        shop.setSetting(QStringLiteral("宽度"), width);
    if (!margin.isNull())
        shop.setSetting(QStringLiteral("左边距"), margin);
    if (!copies.isNull())
        shop.setSetting(QStringLiteral("份数"), copies);
    shop.setSetting(QStringLiteral("店铺名称"), QStringLiteral("小洁洗衣"));
    shop.setSetting(QStringLiteral("转品牌"), QStringLiteral("否"));
    shop.db().exec(QStringLiteral("update 小票 set 店铺 = '别的名字', 票尾 = '  谢谢惠顾！  '"));

    // Loading happens while the window is built, so the settings and the 小票 row have to be in
    // place before this line.
    admin::Tdayinshezhi w;
    QCOMPARE(w.RadioGroup1->checkedId(), widthItem);
    QCOMPARE(w.RadioGroup3->checkedId(), marginItem);
    QCOMPARE(w.RzSpinner1->value(), spinner);
    QCOMPARE(w.Edit1->text(), QStringLiteral("小洁洗衣"));  // the setting, not 小票.店铺
    QCOMPARE(w.Memo2->toPlainText(), QStringLiteral("谢谢惠顾！"));
    // In the groups for 是 and 否, item 0 is 是 and item 1 is 否, the other way round from what the
    // numbers suggest.
    QCOMPARE(w.RadioGroup2->checkedId(), 1);  // 预览 default 否
    QCOMPARE(w.RadioGroup4->checkedId(), 0);  // 拍照 default 是
    QCOMPARE(w.RadioGroup5->checkedId(), 1);  // 打印份数提示 default 否
    QVERIFY(w.checkBox(1)->isChecked());
    QVERIFY(w.checkBox(3)->isChecked());
    QVERIFY(!w.checkBox(9)->isChecked());   // 转折前价格 default 否
    QVERIFY(w.checkBox(10)->isChecked());
    QVERIFY(!w.checkBox(13)->isChecked());  // 转品牌 set to 否
    QVERIFY(!w.checkBox(16)->isChecked());  // 转折扣 default 否
    QVERIFY(shop.prompts().shown.isEmpty());

    // The picture is wanted once and only when a folder for it is set, so the other rows skip it.
    if (!testing::shotsFolder().isEmpty() && QTest::currentDataTag() == QByteArray("defaults")) {
        w.resize(w.sizeHint());
        testing::keepGrab(&w, QStringLiteral("dayinshezhi"));
    }
}

void PrintingTest::settingsWindowSaves()
{
    testing::TestShop shop;
    // The main window exists before the save because saving also refreshes its title, heading and
    // marquee, checked further down.
    app::TMAIN main;
    int photoCalls = 0;
    bool photoState = true;
    // The listener is kept by the program and writes to the two locals above, so it is taken off
    // again before they go out of scope.
    admin::setPhotoSwitchListener([&](bool on) {
        ++photoCalls;
        photoState = on;
    });

    admin::Tdayinshezhi w;
    // The padding in this field and the next two, line breaks included, must be gone from what is
    // stored.
    w.Edit1->setText(QStringLiteral("  小洁洗衣  "));
    w.Memo1->setPlainText(QStringLiteral(" 开业大酬宾 "));
    w.Memo2->setPlainText(QStringLiteral("\n谢谢惠顾！\n"));
    w.RadioGroup1->button(2)->setChecked(true);  // 80
    w.RadioGroup3->button(0)->setChecked(true);  // 0.2
    w.RadioGroup2->button(0)->setChecked(true);  // preview
    // The photo switch starts as 是, so choosing item 1 is a real change that the listener has to
    // hear of as false.
    w.RadioGroup4->button(1)->setChecked(true);  // photo off
    w.RadioGroup5->button(0)->setChecked(true);  // ask copies
    w.RzSpinner1->setValue(2);
    w.checkBox(2)->setChecked(false);
    w.checkBox(9)->setChecked(true);
    w.checkBox(5)->setChecked(false);
    w.save();

    const QList<QPair<const char*, const char*>> expected = {
        {"店铺名称", "小洁洗衣"}, {"广告语", "开业大酬宾"}, {"份数", "2"}, {"宽度", "80"}, {"预览", "是"},
        {"左边距", "2"}, {"拍照", "否"}, {"打印份数提示", "是"}, {"登陆提示", "是"}, {"备份提示", "否"},
        {"收颜色", "是"}, {"收瑕疵", "否"}, {"转折前价格", "是"}, {"转折扣", "否"}, {"背景", ""},
    };
    // The fallback text tells a key that was never written from one written empty, which matters
    // for 背景: it has to be stored as an empty text.
    for (const auto& [key, value] : expected)
        QCOMPARE(shop.setting(QString::fromUtf8(key), QStringLiteral("<missing>")), QString::fromUtf8(value));
    // The shop name is kept twice, in the settings and in 小票, and one save has to bring both to
    // the same text.
    const platform::Row row = shop.db().selectOne(QStringLiteral("select * from 小票"));
    QCOMPARE(row.text(QStringLiteral("店铺")), QStringLiteral("小洁洗衣"));
    QCOMPARE(row.text(QStringLiteral("票尾")), QStringLiteral("谢谢惠顾！"));
    QCOMPARE(w.Edit1->text(), QStringLiteral("小洁洗衣"));
    QCOMPARE(main.windowTitle(), QStringLiteral("小洁洗衣收银管理系统V10.1"));
    QCOMPARE(main.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("小洁洗衣收银管理系统"));
    QCOMPARE(main.marqueeText(), QStringLiteral("开业大酬宾"));
    QCOMPARE(photoCalls, 1);
    QVERIFY(!photoState);
    QCOMPARE(shop.prompts().shown.size(), 1);
    QCOMPARE(shop.prompts().shown[0].text,
             QStringLiteral("保存成功！说明：如果您设置了“启用拍照功能”，请您先把摄像头安装好后再启动软件，否则无法拍照！"));
    QCOMPARE(shop.prompts().shown[0].icon, seams::Icon::Information);
    admin::setPhotoSwitchListener({});

    // A fresh window shows what was saved.
    admin::Tdayinshezhi again;
    // The round trip: item 2 was saved as the text 80 and has to come back as item 2.
    QCOMPARE(again.RadioGroup1->checkedId(), 2);
    QCOMPARE(again.RadioGroup3->checkedId(), 0);
    QCOMPARE(again.RadioGroup2->checkedId(), 0);
    QCOMPARE(again.RadioGroup4->checkedId(), 1);
    QCOMPARE(again.RadioGroup5->checkedId(), 0);
    QVERIFY(!again.checkBox(2)->isChecked());
    QVERIFY(again.checkBox(9)->isChecked());
}

void PrintingTest::settingsWindowKeepsUntouchedCopies_data()
{
    // What 保存 writes to 份数: the stored text when the operator left the
    // copies alone (even one the spinner cannot show), else the spinner's value.
    QTest::addColumn<QString>("stored");
    // -1 is the mark for no typing because 0 is a count that the operator can choose.
    QTest::addColumn<int>("typed");  // -1: left alone
    QTest::addColumn<QString>("saved");
    // Such a text shows as 1 in the spinner. Writing the spinner back would turn abc into 1
    // although the operator changed nothing, so the stored text is kept.
    QTest::newRow("not a whole number, left alone") << "abc" << -1 << "abc";
    QTest::newRow("above 99, left alone") << "150" << -1 << "150";
    QTest::newRow("negative, left alone") << "-2" << -1 << "-2";
    QTest::newRow("not a whole number, changed") << "abc" << 4 << "4";
    QTest::newRow("changed to none") << "2" << 0 << "0";
    QTest::newRow("changed to 250") << "2" << 250 << "250";
}

void PrintingTest::settingsWindowKeepsUntouchedCopies()
{
    QFETCH(QString, stored);
    QFETCH(int, typed);
    QFETCH(QString, saved);
    testing::TestShop shop;
    shop.setSetting(QStringLiteral("份数"), stored);
    admin::Tdayinshezhi w;
    // A save with a blank shop name is refused, so a name is needed before 份数 can be written.
    w.Edit1->setText(QStringLiteral("小洁洗衣"));
    if (typed >= 0)
        w.RzSpinner1->setValue(typed);
    w.save();
    QCOMPARE(shop.setting(QStringLiteral("份数")), saved);
    // Saved twice, the value stays.
    w.save();
    // Guards against the first save changing what counts as untouched: abc must not become the
    // spinner's 1 the second time.
    QCOMPARE(shop.setting(QStringLiteral("份数")), saved);
}

void PrintingTest::settingsWindowRefusesBlankShopName()
{
    testing::TestShop shop;
    shop.setSetting(QStringLiteral("店铺名称"), QStringLiteral("原来的店"));
    admin::Tdayinshezhi w;
    w.Edit1->setText(QStringLiteral("   "));
    // A second change, made to show that the refusal covers the whole window and not just the
    // name.
    w.RadioGroup1->button(3)->setChecked(true);
    w.save();
    // The spaces are removed from the box even though the save is refused.
    QCOMPARE(w.Edit1->text(), QString());
    QCOMPARE(shop.prompts().shown.size(), 1);
    QCOMPARE(shop.prompts().shown[0].text, QStringLiteral("店铺名称不能为空！"));
    QCOMPARE(shop.prompts().shown[0].icon, seams::Icon::Error);
    QCOMPARE(shop.setting(QStringLiteral("店铺名称")), QStringLiteral("原来的店"));
    // The width was never stored, so the fallback coming back proves that nothing was written
    // before the name was checked.
    QCOMPARE(shop.setting(QStringLiteral("宽度"), QStringLiteral("<missing>")), QStringLiteral("<missing>"));
}

void PrintingTest::settingsWindowEnterMovesOn()
{
    testing::TestShop shop;
    admin::Tdayinshezhi w;
    w.show();
    // Keyboard focus can be given and read reliably only in the active window, so the key presses
    // wait for it.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.Edit1->setFocus();
    QTest::keyClick(w.Edit1, Qt::Key_Return);
    QVERIFY(w.Memo1->hasFocus());
    // The marquee and the footer take no line breaks from Enter.
    const QString marquee = w.Memo1->toPlainText();
    QTest::keyClick(w.Memo1, Qt::Key_Return);
    QCOMPARE(w.Memo1->toPlainText(), marquee);
    QVERIFY(w.Edit4->hasFocus());
    QTest::keyClick(w.Edit4, Qt::Key_Return);
    // Enter moves into the group at its chosen item. The button is checked for null before its
    // focus is asked for.
    QVERIFY(w.RadioGroup1->checkedButton() && w.RadioGroup1->checkedButton()->hasFocus());
    w.Memo2->setFocus();
    const QString footer = w.Memo2->toPlainText();
    // The Enter key of the number pad is a different key code from Return and must move on in the
    // same way.
    QTest::keyClick(w.Memo2, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(w.Memo2->toPlainText(), footer);
    QVERIFY(w.RzSpinner1->hasFocus());
}

void PrintingTest::missingReceiptRowIsWrittenAgain()
{
    testing::TestShop shop;
    shop.db().exec(QStringLiteral("delete from 小票"));
    admin::Tdayinshezhi w;
    // A missing row loads as an empty footer with no message; the row is written when the operator
    // saves.
    QCOMPARE(w.Memo2->toPlainText(), QString());
    QVERIFY(shop.prompts().shown.isEmpty());
    w.Edit1->setText(QStringLiteral("小洁洗衣"));
    w.Memo2->setPlainText(QStringLiteral("谢谢"));
    w.save();
    const platform::Rows rows = shop.db().select(QStringLiteral("select 店铺, 票尾 from 小票"));
    // Comes before rows[0] is used: a failure here ends the test instead of reading past an empty
    // result.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].text(QStringLiteral("店铺")), QStringLiteral("小洁洗衣"));
    QCOMPARE(rows[0].text(QStringLiteral("票尾")), QStringLiteral("谢谢"));

    // The shop-display window treats a missing row the same way.
    shop.db().exec(QStringLiteral("delete from 小票"));
    app::Tbeijing display;
    display.Edit5->setText(QStringLiteral("大洁洗衣"));
    QVERIFY(display.save());
    const platform::Rows again = shop.db().select(QStringLiteral("select 店铺, 票尾 from 小票"));
    QCOMPARE(again.size(), 1);
    QCOMPARE(again[0].text(QStringLiteral("店铺")), QStringLiteral("大洁洗衣"));
    // The row made by this window gets the shop name and an empty footer; the footer deleted above
    // is not brought back.
    QCOMPARE(again[0].text(QStringLiteral("票尾")), QString());
    // With the row present only the shop name changes.
    shop.db().exec(QStringLiteral("update 小票 set 票尾 = '欢迎再来'"));
    display.Edit5->setText(QStringLiteral("小洁洗衣"));
    QVERIFY(display.save());
    // Still one row: an existing one is updated and no second is added beside it.
    QCOMPARE(shop.db().scalar(QStringLiteral("select count(*) from 小票")).toInt(), 1);
    QCOMPARE(shop.db().scalar(QStringLiteral("select 票尾 from 小票")).toString(), QStringLiteral("欢迎再来"));
}

void PrintingTest::unwritableSettingsReportSaveFailure()
{
    testing::TestShop shop;
    // The file has to go first, because a folder cannot be made where a file of the same name
    // stands.
    QFile::remove(shop.path(QStringLiteral("myini.ini")));
    QVERIFY(QDir().mkpath(shop.path(QStringLiteral("myini.ini"))));  // cannot be replaced by a file
    admin::Tdayinshezhi w;
    // Shown so that the later check for a hidden window means that the failed save closed it.
    w.show();
    w.Edit1->setText(QStringLiteral("小洁洗衣"));
    w.Memo2->setPlainText(QStringLiteral("新的票尾"));
    w.save();
    QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("保存失败！")});
    QCOMPARE(shop.prompts().shown[0].icon, seams::Icon::Error);
    QVERIFY(!w.isVisible());
    // The footer in the database is still the shop's first one, so a failed write of the settings
    // leaves 小票 unchanged.
    QCOMPARE(shop.db().scalar(QStringLiteral("select 票尾 from 小票")).toString(), QStringLiteral("谢谢惠顾！"));
}

void PrintingTest::testPrintUsesChoicesOnScreen_data()
{
    QTest::addColumn<int>("widthItem");
    QTest::addColumn<int>("marginItem");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("marginMm");
    // The first two columns are positions in the radio groups and the last two what they stand for
    // in millimetres; 0.2 and 0.4 on screen are margins of 2 and 4.
    QTest::newRow("58, 0.4") << 0 << 1 << 58 << 4;
    QTest::newRow("76, 0.2") << 1 << 0 << 76 << 2;
    QTest::newRow("80, 0.2 (not saved)") << 2 << 0 << 80 << 2;
    QTest::newRow("120, 0.4") << 3 << 1 << 120 << 4;
}

void PrintingTest::testPrintUsesChoicesOnScreen()
{
    QFETCH(int, widthItem);
    QFETCH(int, marginItem);
    QFETCH(int, width);
    QFETCH(int, marginMm);

    testing::TestShop shop;
    testing::PrintRecorder printer;
    printer->renderPdf = true;
    // These three settings would give an ordinary print three copies on the printer after a
    // prompt. The test button has to ignore them and show one preview.
    shop.setSetting(QStringLiteral("预览"), QStringLiteral("否"));
    shop.setSetting(QStringLiteral("份数"), QStringLiteral("3"));
    shop.setSetting(QStringLiteral("打印份数提示"), QStringLiteral("是"));
    admin::Tdayinshezhi w;
    w.RadioGroup1->button(widthItem)->setChecked(true);
    w.RadioGroup3->button(marginItem)->setChecked(true);
    w.testButton->click();

    QCOMPARE(printer->copies.size(), 1);
    const testing::PrintedCopy& copy = printer->copies[0];
    QCOMPARE(copy.kind, QStringLiteral("preview"));
    QCOMPARE(copy.paper.paperWidthMm, width);
    QCOMPARE(copy.paper.layoutWidthMm, width);
    QCOMPARE(copy.paper.leftMarginMm, qreal(marginMm));
    QCOMPARE(copy.document.title(), QStringLiteral("小票打印测试"));
    const QString line = QStringLiteral("恭喜！%1MM宽度打印机可以正常打印！").arg(width);
    // The whole document is this one line, with no shop name above it and no footer below.
    QCOMPARE(copy.document.plainLines(), QStringList{line});
    QString text = testing::pdfText(copy.pdf);
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    // Compared without white space because the sentence may wrap on narrow paper; equality also
    // rules out any extra text in the PDF.
    QCOMPARE(text, line);
    QVERIFY(shop.prompts().shown.isEmpty());
    // The width on the screen was used for the print but not stored.
    QCOMPARE(shop.setting(QStringLiteral("宽度"), QStringLiteral("<missing>")), QStringLiteral("<missing>"));
}

void PrintingTest::backgroundChosenOrCleared()
{
    testing::TestShop shop;
    app::TMAIN main;
    auto* image = main.findChild<QLabel*>(QStringLiteral("Image1"));
    admin::Tdayinshezhi w;

    // Cancelled with an empty box: an empty 背景 and the default picture.
    w.Edit4->clear();
    // No file has been queued, so the file dialog answers as if it had been cancelled.
    w.pictureButton->click();
    QCOMPARE(shop.setting(QStringLiteral("背景"), QStringLiteral("<missing>")), QString());
    QVERIFY(!image->isHidden());

    // A file that is no picture: saved as chosen, the picture stays hidden.
    const QString bogus = shop.path(QStringLiteral("image/bogus.jpg"));
    QFile f(bogus);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    // Closed before the choice is made, so the bytes are on disk when the picture is read.
    f.close();
    shop.files().choices.enqueue({bogus});
    w.pictureButton->click();
    QCOMPARE(w.Edit4->text(), bogus);
    QCOMPARE(shop.setting(QStringLiteral("背景")), bogus);
    // The path is stored although it cannot be shown, and the failure brings no message.
    QVERIFY(image->isHidden());
    QVERIFY(shop.prompts().shown.isEmpty());

    // The cash-drawer document shipped in the program folder is opened with the shell.
    w.drawerHelpButton->click();
    QCOMPARE(shop.shell().opened, QStringList{shop.path(QStringLiteral("设置开钱箱-打印后自动走纸设置方法.html"))});
}

void PrintingTest::menuCommandOpensWindow()
{
    testing::TestShop shop;
    app::TMAIN main;
    admin::installPrintCommands(main);
    QVERIFY(main.hasCommand(QStringLiteral("N7")));
    bool seen = false;
    QObject context;
    // Queued before the command runs, since InvokeMainCommand does not return while the settings
    // window is open. It keeps looking until that window is the active modal one.
    std::function<void()> look = [&] {
        auto* w = qobject_cast<admin::Tdayinshezhi*>(QApplication::activeModalWidget());
        if (!w) {
            QTimer::singleShot(10, &context, look);
            return;
        }
        seen = w->windowTitle() == QStringLiteral("小票打印、拍照功能及店铺名称设置");
        // Closing the window here is what lets the command return.
        w->exitButton->click();
    };
    QTimer::singleShot(0, &context, look);
    // Only the right in column 3 is granted, and the command has to run with that alone.
    main.applyRights([](int column) { return column == 3; });
    QVERIFY(main.InvokeMainCommand(QStringLiteral("N7")));
    QVERIFY(seen);

    // The copies prompt as the operator sees it.
    admin::Tdayinfenshu prompt;
    // Set before the window is shown, so that the spinner opens on 2.
    prompt.DefaultCopies = 2;
    prompt.show();
    testing::keepGrab(&prompt, QStringLiteral("dayinfenshu"));
    QCOMPARE(prompt.spinner()->value(), 2);
    // DefaultCopies changes the spinner only; CopyCount stays at 1 while the operator has
    // confirmed nothing.
    QCOMPARE(prompt.CopyCount, QStringLiteral("1"));
    prompt.hide();
}

// Supplies main() with a QApplication, which the windows need. The generated moc code is included
// after it because the test class is declared in a source file and not in a header.
QTEST_MAIN(PrintingTest)
#include "tst_printing.moc"
