// The program's print dialog and page setup: the printers read on a worker
// within the print system's wait while the dialog stays open (and may be
// cancelled), a print server that stops while the dialog is open, the choices
// handed back, and the page setup that asks the print system nothing.

#include "platform/print/a4report.h"
#include "platform/print/printdialogs.h"
#include "platform/print/printqueue.h"
#include "cupsserverscope.h"
#include "fakespooler.h"
#include "keepshots.h"
#include "testshop.h"
#include "waits.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

const QString kSilent = QStringLiteral("打印系统在1秒内没有回答");
// The print system's wait is 1 s where these tests shorten it: a list of
// printers that ends its wait lands well within this guard, and one that
// waits on for ever fails the test within seconds (waited for with qWaitFor:
// a QTRY that fails waits twice as long again to report how long it took).
constexpr int kListLimitGuardMs = 15000;

using testing::CupsServerScope;

template <class W>
W* child(QWidget* dialog, const char* name)
{
    W* w = dialog->findChild<W*>(QLatin1String(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}

QStringList itemTexts(QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// Runs script on the modal dialog D once it is open, then closes it if the
// script left it open.
template <class D>
void whenOpen(std::function<void(D*)> script)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, script] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll->stop();
        poll->deleteLater();
        script(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    poll->start(10);
}

// The default queue "counter", then "office" that rejects jobs and "back".
void offerThreeQueues(testing::SpoolerScope& spooler)
{
    spooler.queue(QStringLiteral("office")).acceptingJobs = false;
    spooler.queue(QStringLiteral("office")).stateMessage = QStringLiteral("Rejecting Jobs");
    spooler.queue(QStringLiteral("back"));
}

}  // namespace

class PrintDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void printTargetChosen_data();
    void printTargetChosen();
    void badPrintChoiceSaysWhy_data();
    void badPrintChoiceSaysWhy();
    void returnPrints_data();
    void returnPrints();
    void printSystemNotRunning();
    void printSystemSilentWhileOpening_data();
    void printSystemSilentWhileOpening();
    void printServerStopsWhileOpen();
    void pageLayoutChosen_data();
    void pageLayoutChosen();
    void marginsTooLarge();
};

void PrintDialogsTest::printTargetChosen_data()
{
    QTest::addColumn<QString>("printer");  // the item chosen; "" the one shown first
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<int>("fromPage");     // 0: every page
    QTest::addColumn<int>("toPage");
    QTest::addColumn<QString>("sides");
    QTest::addColumn<QString>("file");     // chosen through 浏览…
    QTest::addColumn<QString>("queue");    // what the target says
    QTest::newRow("default printer as it opens") << "" << 1 << true << 0 << 0 << "" << "" << "counter";
    QTest::newRow("another printer, copies, pages, two-sided")
        << "back" << 3 << false << 2 << 4 << "two-sided-long-edge" << "" << "back";
    QTest::newRow("to a file") << "打印到文件（PDF）" << 1 << true << 0 << 0 << "" << "/tmp/报表.pdf" << "";
    QTest::newRow("pages to a file") << "打印到文件（PDF）" << 1 << true << 2 << 3 << "" << "/tmp/报表.pdf" << "";
}

void PrintDialogsTest::printTargetChosen()
{
    QFETCH(QString, printer);
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(int, fromPage);
    QFETCH(int, toPage);
    QFETCH(QString, sides);
    QFETCH(QString, file);
    QFETCH(QString, queue);
    testing::TestShop shop;
    testing::SpoolerScope spooler;
    offerThreeQueues(spooler);

    platform::PrintTargetDialog dialog(5);
    dialog.show();
    WAIT_VERIFY(dialog.queuesRead());
    auto* printers = child<QComboBox>(&dialog, "printerBox");
    QCOMPARE(itemTexts(printers), (QStringList{"counter（默认）", "office", "back", "打印到文件（PDF）"}));
    QCOMPARE(child<QLabel>(&dialog, "statusLabel")->text(), QString());
    // A printer that rejects jobs says so when it is chosen.
    printers->setCurrentIndex(printers->findText(QStringLiteral("office")));
    QCOMPARE(child<QLabel>(&dialog, "statusLabel")->text(), QStringLiteral("打印机“office”不接受打印任务（Rejecting Jobs）"));
    printers->setCurrentIndex(printer.isEmpty() ? 0 : printers->findText(printer));

    if (fromPage > 0) {
        child<QRadioButton>(&dialog, "rangeButton")->setChecked(true);
        child<QSpinBox>(&dialog, "fromBox")->setValue(fromPage);
        child<QSpinBox>(&dialog, "toBox")->setValue(toPage);
    }
    if (!file.isEmpty()) {
        shop.files().choices.enqueue({file});
        child<QPushButton>(&dialog, "browseButton")->click();
        // A file gets the pages once, as they are laid out.
        QVERIFY(!child<QSpinBox>(&dialog, "copiesBox")->isEnabled());
        QVERIFY(!child<QComboBox>(&dialog, "sidesBox")->isEnabled());
        QVERIFY(child<QSpinBox>(&dialog, "fromBox")->isEnabled());
    } else {
        child<QSpinBox>(&dialog, "copiesBox")->setValue(copies);
        child<QCheckBox>(&dialog, "collateBox")->setChecked(collate);
        auto* sidesBox = child<QComboBox>(&dialog, "sidesBox");
        sidesBox->setCurrentIndex(sidesBox->findData(sides));
    }
    child<QPushButton>(&dialog, "printButton")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    const platform::A4PrintTarget target = dialog.target();
    QCOMPARE(target.queue, queue);
    QCOMPARE(target.file, file);
    QCOMPARE(target.copies, copies);
    QCOMPARE(target.collate, collate);
    QCOMPARE(target.fromPage, fromPage);
    QCOMPARE(target.toPage, toPage);
    QCOMPARE(target.sides, sides);
    QVERIFY(shop.prompts().texts().isEmpty());
}

void PrintDialogsTest::badPrintChoiceSaysWhy_data()
{
    QTest::addColumn<bool>("toFile");
    QTest::addColumn<QString>("message");
    QTest::newRow("pages backwards") << false << "起始页（4）不能大于结束页（2）";
    QTest::newRow("file not named") << true << "请选择要打印到的文件";
}

void PrintDialogsTest::badPrintChoiceSaysWhy()
{
    QFETCH(bool, toFile);
    QFETCH(QString, message);
    testing::TestShop shop;
    testing::SpoolerScope spooler;
    platform::PrintTargetDialog dialog(5);
    dialog.show();
    WAIT_VERIFY(dialog.queuesRead());
    auto* printers = child<QComboBox>(&dialog, "printerBox");
    if (toFile) {
        printers->setCurrentIndex(printers->count() - 1);
    } else {
        child<QSpinBox>(&dialog, "fromBox")->setValue(4);
        child<QSpinBox>(&dialog, "toBox")->setValue(2);
    }
    child<QPushButton>(&dialog, "printButton")->click();
    QCOMPARE(shop.prompts().texts(), QStringList{message});
    QVERIFY(dialog.isVisible());
}

void PrintDialogsTest::returnPrints_data()
{
    QTest::addColumn<bool>("printers");  // the print system offers printers
    QTest::addColumn<QString>("status");
    QTest::newRow("printers listed") << true << "";
    QTest::newRow("no printer: to the file suggested") << false << "没有可用的打印机";
}

void PrintDialogsTest::returnPrints()
{
    // Once the printers are read, Return presses 打印 (as in every dialog of
    // the program), wherever the focus went while they were read.
    QFETCH(bool, printers);
    QFETCH(QString, status);
    testing::TestShop shop;
    testing::SpoolerScope spooler;
    if (printers)
        offerThreeQueues(spooler);
    else
        spooler->offered.clear();
    const QString file = shop.path(QStringLiteral("报表/营业报表.pdf"));
    platform::PrintTargetDialog dialog(5, nullptr, file);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    WAIT_VERIFY(dialog.queuesRead());
    QCOMPARE(child<QLabel>(&dialog, "statusLabel")->text(), status);
    testing::keepGrab(&dialog, printers ? QStringLiteral("printers") : QStringLiteral("to-file"));
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    QVERIFY2(focus != child<QPushButton>(&dialog, "cancelButton"), focus->metaObject()->className());
    QTest::keyClick(focus, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    const platform::A4PrintTarget target = dialog.target();
    QCOMPARE(target.queue, printers ? QStringLiteral("counter") : QString());
    QCOMPARE(target.file, printers ? QString() : file);
    QVERIFY(shop.prompts().texts().isEmpty());
}

void PrintDialogsTest::printSystemNotRunning()
{
    // No print system at its address (no socket): the dialog says it is not
    // running, not that there is no printer; a file is left to print to.
    testing::TestShop shop;
    QTemporaryDir dir;
    const CupsServerScope server(QFile::encodeName(dir.filePath(QStringLiteral("no-cupsd.sock"))),
                                 platform::makeCupsSpooler());
    platform::PrintTargetDialog dialog(2);
    dialog.show();
    QVERIFY(QTest::qWaitFor([&dialog] { return dialog.queuesRead(); }, kListLimitGuardMs));
    QCOMPARE(child<QLabel>(&dialog, "statusLabel")->text(), QStringLiteral("打印系统没有运行"));
    QCOMPARE(itemTexts(child<QComboBox>(&dialog, "printerBox")), QStringList{"打印到文件（PDF）"});
}

void PrintDialogsTest::printSystemSilentWhileOpening_data()
{
    QTest::addColumn<bool>("waitItOut");
    QTest::newRow("cancelled while the printers are read") << false;
    QTest::newRow("the wait runs out") << true;
}

void PrintDialogsTest::printSystemSilentWhileOpening()
{
    // The print system does not answer the list of printers: the dialog says
    // it is reading them and takes the operator's cancel meanwhile; once the
    // wait runs out it says why, and only a file is left to print to.
    QFETCH(bool, waitItOut);
    testing::TestShop shop;
    testing::SpoolerScope spooler;
    platform::setPrintSystemWait(std::chrono::seconds(1));
    spooler->stopAnswering(true, true);
    bool scripted = false;
    whenOpen<platform::PrintTargetDialog>([&](platform::PrintTargetDialog* dialog) {
        if (waitItOut) {
            QVERIFY(QTest::qWaitFor([dialog] { return dialog->queuesRead(); }, kListLimitGuardMs));
            QCOMPARE(child<QLabel>(dialog, "statusLabel")->text(), kSilent);
            QCOMPARE(itemTexts(child<QComboBox>(dialog, "printerBox")), QStringList{"打印到文件（PDF）"});
        } else {
            QCOMPARE(child<QLabel>(dialog, "statusLabel")->text(), QStringLiteral("正在读取打印机…"));
            QVERIFY(!child<QPushButton>(dialog, "printButton")->isEnabled());
            QVERIFY(platform::printSystemBusy());
        }
        QTest::mouseClick(child<QPushButton>(dialog, "cancelButton"), Qt::LeftButton);
        scripted = true;
    });
    QVERIFY(!platform::choosePrintTarget(nullptr, 3));
    QVERIFY(scripted);
    spooler->answerAgain();
    WAIT_VERIFY(!platform::printSystemBusy());
}

void PrintDialogsTest::printServerStopsWhileOpen()
{
    // The printers are read, then the print server stops answering: 打印
    // hands the choice back at once without asking the print system, and the
    // print says why once the wait runs out.
    testing::TestShop shop;
    testing::SpoolerScope spooler;
    platform::setPrintSystemWait(std::chrono::seconds(1));
    bool askedOnPrint = true;
    whenOpen<platform::PrintTargetDialog>([&](platform::PrintTargetDialog* dialog) {
        WAIT_VERIFY(dialog->queuesRead());
        spooler->stopAnswering(true, true);
        child<QPushButton>(dialog, "printButton")->click();
        askedOnPrint = platform::printSystemBusy();
    });
    const std::optional<platform::A4PrintTarget> target = platform::choosePrintTarget(nullptr, 1);
    QVERIFY(target);
    QCOMPARE(target->queue, QStringLiteral("counter"));
    QVERIFY(!askedOnPrint);

    platform::A4Report report;
    report.title = QStringLiteral("营业报表");
    const QByteArray pdf = platform::a4ReportPdf(report, platform::a4PageLayout());
    QVERIFY(!pdf.isEmpty());
    QCOMPARE(platform::printReportPdf(pdf, report.title, QSizeF(210, 297), *target), kSilent);
    spooler->answerAgain();
    WAIT_VERIFY(!platform::printSystemBusy());
    QVERIFY(spooler->jobs.isEmpty());
}

void PrintDialogsTest::pageLayoutChosen_data()
{
    QTest::addColumn<QSizeF>("currentMm");    // the page the report is on (portrait)
    QTest::addColumn<QString>("shownPaper");  // the paper the dialog opens on
    QTest::addColumn<QString>("paper");       // the paper chosen; "" none
    QTest::addColumn<int>("length");          // the receipt length chosen (0 the current page's, 1 a long roll); -1 none
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<double>("margin");       // every margin, mm; -1 as it was (15)
    QTest::addColumn<QSizeF>("pageMm");       // the page chosen (portrait)
    const QSizeF a4(210, 297);
    QTest::newRow("A4 as it is") << a4 << "A4（210×297 毫米）" << "" << -1 << false << -1.0 << a4;
    QTest::newRow("A5 across, 10 mm") << a4 << "A4（210×297 毫米）" << "A5（148×210 毫米）" << -1 << true << 10.0
                                      << QSizeF(148, 210);
    QTest::newRow("receipt keeps its length") << QSizeF(80, 345) << "80 毫米小票纸" << "" << -1 << false << -1.0
                                              << QSizeF(80, 345);
    QTest::newRow("58 mm roll as long as the page") << a4 << "A4（210×297 毫米）" << "58 毫米小票纸" << 0 << false
                                                    << 2.0 << QSizeF(58, 297);
    QTest::newRow("58 mm long roll") << a4 << "A4（210×297 毫米）" << "58 毫米小票纸" << 1 << false << 2.0
                                     << QSizeF(58, platform::kLongRollMm);
    QTest::newRow("a long roll as it is") << QSizeF(80, platform::kLongRollMm) << "80 毫米小票纸" << "" << -1 << false
                                          << -1.0 << QSizeF(80, platform::kLongRollMm);
    QTest::newRow("a page of its own") << QSizeF(100, 150) << "当前纸张（100×150 毫米）" << "" << -1 << false << -1.0
                                       << QSizeF(100, 150);
}

void PrintDialogsTest::pageLayoutChosen()
{
    QFETCH(QSizeF, currentMm);
    QFETCH(QString, shownPaper);
    QFETCH(QString, paper);
    QFETCH(int, length);
    QFETCH(bool, landscape);
    QFETCH(double, margin);
    QFETCH(QSizeF, pageMm);
    testing::TestShop shop;
    // A print system that answers nothing: the page setup never asks it.
    testing::SpoolerScope spooler;
    spooler->stopAnswering(true, true);
    const QPageLayout current(QPageSize(currentMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                              QPageLayout::Portrait, QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);

    whenOpen<platform::PageLayoutDialog>([&](platform::PageLayoutDialog* dialog) {
        auto* papers = child<QComboBox>(dialog, "paperBox");
        QCOMPARE(papers->currentText(), shownPaper);
        if (!paper.isEmpty())
            papers->setCurrentIndex(papers->findText(paper));
        // A receipt roll's length is chosen beside it, each length offered once.
        auto* lengths = child<QComboBox>(dialog, "lengthBox");
        QCOMPARE(lengths->isEnabled(), papers->currentText().contains(QStringLiteral("小票")));
        QSet<int> offered;
        for (int i = 0; i < lengths->count(); ++i)
            offered.insert(qRound(lengths->itemData(i).toDouble()));
        QVERIFY2(offered.size() == lengths->count(), qPrintable(itemTexts(lengths).join(QChar('|'))));
        if (length >= 0)
            child<QComboBox>(dialog, "lengthBox")->setCurrentIndex(length);
        child<QRadioButton>(dialog, landscape ? "landscapeButton" : "portraitButton")->setChecked(true);
        if (margin >= 0) {
            for (const char* name : {"leftMarginBox", "topMarginBox", "rightMarginBox", "bottomMarginBox"})
                child<QDoubleSpinBox>(dialog, name)->setValue(margin);
        }
        child<QPushButton>(dialog, "okButton")->click();
    });
    const std::optional<QPageLayout> chosen = platform::choosePageLayout(nullptr, current);
    QVERIFY(chosen);
    const QSizeF mm = chosen->pageSize().size(QPageSize::Millimeter);
    QVERIFY2(qAbs(mm.width() - pageMm.width()) < 0.5 && qAbs(mm.height() - pageMm.height()) < 0.5,
             qPrintable(QStringLiteral("%1×%2").arg(mm.width()).arg(mm.height())));
    QCOMPARE(chosen->orientation(), landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    const double m = margin >= 0 ? margin : 15;
    QCOMPARE(chosen->margins(QPageLayout::Millimeter), QMarginsF(m, m, m, m));
    QVERIFY(!platform::printSystemBusy());
    QVERIFY(shop.prompts().texts().isEmpty());
}

void PrintDialogsTest::marginsTooLarge()
{
    testing::TestShop shop;
    platform::PageLayoutDialog dialog(platform::a4PageLayout());
    dialog.show();
    auto* papers = child<QComboBox>(&dialog, "paperBox");
    papers->setCurrentIndex(papers->findText(QStringLiteral("A5（148×210 毫米）")));
    child<QDoubleSpinBox>(&dialog, "leftMarginBox")->setValue(70);
    child<QDoubleSpinBox>(&dialog, "rightMarginBox")->setValue(70);
    child<QPushButton>(&dialog, "okButton")->click();
    QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("页边距太大，纸上留不下要打印的内容")});
    QVERIFY(dialog.isVisible());
}

QTEST_MAIN(PrintDialogsTest)
#include "tst_printdialogs.moc"
