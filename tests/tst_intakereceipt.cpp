// The intake receipt: the item text, the eight layouts with a barcode that a
// scanner reads back, the print after a save and the reprint.

#include "admin/dayinfenshufrm.h"
#include "orders/intake/intakereceipt.h"
#include "platform/helpers/barcode.h"
#include "platform/print/printing.h"
#include "printrecorder.h"
#include "shoprows.h"
#include "testshop.h"

#include <QApplication>
#include <QTimer>
#include <QtTest>

#include <zbar.h>

using namespace orders;
using namespace zbar;

Q_DECLARE_METATYPE(seams::Answer)

namespace {

// Every Code 128 symbol a scanner finds in the image.
QStringList scanCode128(const QImage& picture)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    QByteArray raw;
    raw.reserve(grey.width() * grey.height());
    for (int y = 0; y < grey.height(); ++y)
        raw.append(reinterpret_cast<const char*>(grey.constScanLine(y)), grey.width());
    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner, ZBAR_CODE128, ZBAR_CFG_ENABLE, 1);
    zbar_image_t* image = zbar_image_create();
    zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image, grey.width(), grey.height());
    zbar_image_set_data(image, raw.constData(), raw.size(), nullptr);
    zbar_scan_image(scanner, image);
    QStringList found;
    for (const zbar_symbol_t* s = zbar_image_first_symbol(image); s; s = zbar_symbol_next(s)) {
        if (zbar_symbol_get_type(s) == ZBAR_CODE128)
            found << QString::fromUtf8(zbar_symbol_get_data(s));
    }
    zbar_image_destroy(image);
    zbar_image_scanner_destroy(scanner);
    return found;
}

// One saved item row as the save writes it (the columns the receipt prints).
void addItem(platform::Database& db, qint64 ticket, const QString& running, int seq, const QString& card,
             const QString& name, double listTotal, double total, double points, const QString& text)
{
    db.exec(QStringLiteral("INSERT INTO 收衣明细 (id, 收衣单号, 流水号, 会员卡号, 顾客姓名, 联系电话, 服务项目, 服装类型, "
                           "数量, 总折前价格, 总价格, 优惠, 付款情况, 收衣日期, 收衣经手人, 预计取衣时间, 衣架, 打印, 打印序号) "
                           "VALUES (?, ?, ?, ?, ?, '13800001111', '洗衣服务', '衬衫', 1, ?, ?, ?, '已付款', '2026-12-16', "
                           "'0001', '2026-12-19', 'A12', ?, ?)"),
            {ticket * 100 + seq, ticket, running, card, name, listTotal, total, points, text, seq});
}

void addMember(platform::Database& db, const QString& card, double balance, double points)
{
    testing::addMember(db, {.card = card, .name = QStringLiteral("张三"), .phone = QStringLiteral("13800001111"),
                            .balance = balance, .points = points});
}

void setShop(platform::Database& db)
{
    db.exec(QStringLiteral("UPDATE 小票 SET 店铺 = '洁净洗衣', 票尾 = '谢谢惠顾'"));
}

// A small ticket 25 of member card 8001: two items.
void memberTicket(platform::Database& db)
{
    setShop(db);
    addMember(db, QStringLiteral("8001"), 55, 120);
    addItem(db, 25, QStringLiteral("261216007"), 2, QStringLiteral("8001"), QStringLiteral("张三"), 20, 16, 2,
            QStringLiteral("2：服务：洗衣服务；牌号：A13；折扣：8。"));
    addItem(db, 25, QStringLiteral("261216007"), 1, QStringLiteral("8001"), QStringLiteral("张三"), 15, 12, 1,
            QStringLiteral("1：服务：洗衣服务；颜色：红色；折扣：8。"));
}

bool hasLine(const platform::ReceiptDocument& doc, const QString& line) { return doc.plainLines().contains(line); }

// Closes the copies prompt without "确定" as soon as it is shown.
struct ClosePromptLater {
    QObject context;
    int closed = 0;
    void arm() { QTimer::singleShot(0, &context, [this] { poll(); }); }
    void poll()
    {
        if (auto* p = qobject_cast<admin::Tdayinfenshu*>(QApplication::activeModalWidget())) {
            ++closed;
            p->reject();
            return;
        }
        QTimer::singleShot(10, &context, [this] { poll(); });
    }
};

}  // namespace

class IntakeReceiptTest : public QObject {
    Q_OBJECT
private slots:
    void itemText_data();
    void itemText();
    void barcodeModules();
    void receiptAtEachLayout_data();
    void receiptAtEachLayout();
    void walkInPrintsEmptyCardFields();
    void printAfterSave_data();
    void printAfterSave();
    void reprintFindsTicket_data();
    void reprintFindsTicket();
    void reprintRefusals();
    void reprintShowsCurrentBalance();
    void reprintCopiesPromptClosedPrintsOne();
};

void IntakeReceiptTest::itemText_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("width");
    QTest::addColumn<bool>("allOn");
    QTest::addColumn<bool>("discountOn");
    QTest::addColumn<QString>("text");
    QTest::newRow("example") << 2 << "58" << true << true << "2：服务：洗衣服务；颜色：红色；瑕疵：破损；牌号：A12；折扣：8。";
    QTest::newRow("no discount part ends with ；") << 2 << "58" << true << false
                                                   << "2：服务：洗衣服务；颜色：红色；瑕疵：破损；牌号：A12；";
    QTest::newRow("all off at 58") << 1 << "58" << false << false << "1：服务：洗衣服务；";
    QTest::newRow("all off at 120") << 1 << "120" << false << false << "1：";
    QTest::newRow("120 leaves service and tag out") << 3 << "120" << true << true << "3：颜色：红色；瑕疵：破损；折扣：8。";
}

void IntakeReceiptTest::itemText()
{
    QFETCH(int, line);
    QFETCH(QString, width);
    QFETCH(bool, allOn);
    QFETCH(bool, discountOn);
    QFETCH(QString, text);
    ItemTextCells cells{QStringLiteral(" 洗衣服务 "), QStringLiteral("红色"), QString(), QStringLiteral("  "),
                        QStringLiteral("破损"), QStringLiteral("A12"), QStringLiteral("8")};
    ItemTextSwitches on{allOn, allOn, allOn, allOn, allOn, discountOn};
    QCOMPARE(ItemPrintText(line, cells, on, width), text);
}

void IntakeReceiptTest::barcodeModules()
{
    const QByteArray modules = platform::code128Modules(QStringLiteral("25"));
    // Start C, one pair, check, stop: 11 + 11 + 11 + 13 modules.
    QCOMPARE(modules.size(), 46);
    QVERIFY(modules.startsWith("11010011100"));  // start C
    QVERIFY(modules.endsWith("1100011101011"));  // stop
    QVERIFY(platform::code128Modules(QString()).isEmpty());
}

void IntakeReceiptTest::receiptAtEachLayout_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("margin");
    QTest::addColumn<QString>("priceTitle");
    QTest::addColumn<QString>("ticketLabel");
    QTest::addColumn<QString>("pickupLabel");
    QTest::newRow("58, 4 mm") << "58" << "4" << "折前" << "单号：25" << "预计取件：2026-12-19";
    QTest::newRow("58, 2 mm") << "58" << "2" << "折前" << "单号：25" << "预计取件：2026-12-19";
    QTest::newRow("76, 4 mm") << "76" << "4" << "折前" << "单号：25" << "预计取件：2026-12-19";
    QTest::newRow("76, 2 mm") << "76" << "2" << "折前" << "单号：25" << "预计取件:2026-12-19";
    QTest::newRow("80, 4 mm") << "80" << "4" << "折前价" << "单号：25" << "预计取件：2026-12-19";
    QTest::newRow("80, 2 mm") << "80" << "3" << "折前价" << "单号：25" << "预计取件：2026-12-19";
    QTest::newRow("120, 4 mm") << "120" << "4" << "折前价" << "单号：25 流水号：261216007"
                               << "电话：13800001111 预计取件：2026-12-19";
    QTest::newRow("120, 2 mm") << "120" << "2" << "折前价" << "单号:25 流水号:261216007"
                               << "电话:13800001111 预计取件:2026-12-19";
}

void IntakeReceiptTest::receiptAtEachLayout()
{
    QFETCH(QString, width);
    QFETCH(QString, margin);
    QFETCH(QString, priceTitle);
    QFETCH(QString, ticketLabel);
    QFETCH(QString, pickupLabel);
    testing::TestShop shop;
    memberTicket(shop.db());

    const auto layout = admin::chooseTemplate(width, margin, true);
    QVERIFY(layout);
    QCOMPARE(layout->layoutWidthMm, width.toInt());
    platform::Rows items = shop.db().select(QStringLiteral("SELECT * FROM 收衣明细 ORDER BY 打印序号"));
    const auto doc = buildIntakeReceipt(*layout, readIntakeReceiptData(shop.db(), items, QStringLiteral("8001"),
                                                                       QStringLiteral("正常取件")));
    const QStringList lines = doc.plainLines();
    QVERIFY2(lines.contains(ticketLabel), qPrintable(lines.join('\n')));
    QVERIFY2(lines.contains(pickupLabel), qPrintable(lines.join('\n')));
    QVERIFY(lines.filter(priceTitle).size() == 1);
    QVERIFY(lines.contains(QStringLiteral("1：服务：洗衣服务；颜色：红色；折扣：8。")));
    QVERIFY(lines.indexOf(QStringLiteral("1：服务：洗衣服务；颜色：红色；折扣：8。")) <
            lines.indexOf(QStringLiteral("2：服务：洗衣服务；牌号：A13；折扣：8。")));
    const QString joined = lines.join('\n');
    QVERIFY(joined.contains(QStringLiteral("合计总价格：") + (width == "120" ? "" : " ") + "35"));
    QVERIFY(joined.contains(QStringLiteral("合计折后价：") + (width == "120" ? "" : " ") + "28"));
    QVERIFY(joined.contains(QStringLiteral("卡内余额：") + (width == "120" ? "" : " ") + "55"));
    QVERIFY(joined.contains(QStringLiteral("本单增加积分：") + (width == "120" ? "" : " ") + "3"));
    QVERIFY(joined.contains(QStringLiteral("谢谢惠顾")));
    QVERIFY(joined.contains(width == "120" ? QStringLiteral("洁净洗衣收件单") : QStringLiteral("收件单")));

    // Drawn at a receipt printer's resolution, the barcode reads back.
    const QImage printed = platform::renderReceiptToImage(doc, layout->paper(), 203);
    QCOMPARE(scanCode128(printed), QStringList{QStringLiteral("25")});
    // And at a coarser one too, as a preview on screen.
    QCOMPARE(scanCode128(platform::renderReceiptToImage(doc, layout->paper(), 150)), QStringList{QStringLiteral("25")});
}

void IntakeReceiptTest::walkInPrintsEmptyCardFields()
{
    testing::TestShop shop;
    setShop(shop.db());
    addItem(shop.db(), 3, QStringLiteral("261216001"), 1, QString(), QStringLiteral("李四"), 15, 15, 0, QStringLiteral("1："));
    const auto layout = admin::chooseTemplate(QStringLiteral("58"), QStringLiteral("4"), true);
    const auto doc = buildIntakeReceipt(*layout, readIntakeReceiptData(shop.db(), shop.db().select("SELECT * FROM 收衣明细"),
                                                                       QString(), QStringLiteral("正常取件")));
    QVERIFY(hasLine(doc, QStringLiteral("卡号：")));
    QVERIFY(hasLine(doc, QStringLiteral("卡内余额： ")));
    QVERIFY(hasLine(doc, QStringLiteral("卡内积分： ")));
    QVERIFY(hasLine(doc, QStringLiteral("姓名：李四")));
}

void IntakeReceiptTest::printAfterSave_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<seams::Answer>("answer");
    QTest::addColumn<int>("printed");
    QTest::addColumn<int>("paper");
    QTest::newRow("yes at 80") << "80" << seams::Answer::Yes << 2 << 80;
    QTest::newRow("yes at 58") << "58" << seams::Answer::Yes << 2 << 58;
    QTest::newRow("no") << "80" << seams::Answer::No << 0 << 0;
    QTest::newRow("width 100 prints nothing") << "100" << seams::Answer::Yes << 0 << 0;
}

void IntakeReceiptTest::printAfterSave()
{
    QFETCH(QString, width);
    QFETCH(seams::Answer, answer);
    QFETCH(int, printed);
    QFETCH(int, paper);
    testing::TestShop shop;
    testing::PrintRecorder printer;
    memberTicket(shop.db());
    shop.prompts().answers.enqueue(answer);
    admin::PrintSettings settings;
    settings.width = width;
    settings.copies = QStringLiteral("2");
    PrintIntakeReceipt(settings, 25, QStringLiteral("8001"), QStringLiteral("即时取件"));
    QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("收件保存成功！打印小票吗？点“是”打印；点“否”不打印！")});
    QCOMPARE(printer->count(QStringLiteral("print")), printed);
    if (printed) {
        const auto& doc = printer->copies.first().document;
        QCOMPARE(printer->copies.first().paper.paperWidthMm, paper);
        QVERIFY(hasLine(doc, QStringLiteral("即时取件  已付款")));
        // Items in 打印序号 order.
        const QStringList lines = doc.plainLines();
        QVERIFY(lines.indexOf(QStringLiteral("1：服务：洗衣服务；颜色：红色；折扣：8。")) <
                lines.indexOf(QStringLiteral("2：服务：洗衣服务；牌号：A13；折扣：8。")));
    }
}

void IntakeReceiptTest::reprintFindsTicket_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("running number") << " 261216007 ";
    QTest::newRow("ticket number") << "25";
}

void IntakeReceiptTest::reprintFindsTicket()
{
    QFETCH(QString, typed);
    testing::TestShop shop;
    testing::PrintRecorder printer;
    memberTicket(shop.db());
    addItem(shop.db(), 26, QStringLiteral("261216008"), 1, QString(), QStringLiteral("李四"), 9, 9, 0, QStringLiteral("1：x"));
    shop.prompts().textAnswers.enqueue(typed);
    ReprintIntakeReceipt();
    QCOMPARE(shop.prompts().shown.size(), 1);  // the number only: no question
    QCOMPARE(shop.prompts().shown.first().title, QStringLiteral("请输入"));
    QCOMPARE(printer->count(QStringLiteral("print")), 1);
    const QStringList lines = printer->copies.first().document.plainLines();
    QCOMPARE(lines.filter(QStringLiteral("：服务：洗衣服务；")).size(), 2);
    QVERIFY(!lines.contains(QStringLiteral("1：x")));
    QVERIFY(lines.contains(QStringLiteral("已付款")));  // no pickup kind on a reprint
}

void IntakeReceiptTest::reprintRefusals()
{
    testing::TestShop shop;
    testing::PrintRecorder printer;
    memberTicket(shop.db());
    shop.prompts().textAnswers.enqueue(QStringLiteral("   "));
    ReprintIntakeReceipt();
    QVERIFY(shop.prompts().sawText(QStringLiteral("请输入需要补打印的小票的单号(或流水号)！")));
    shop.prompts().textAnswers.enqueue(std::nullopt);
    ReprintIntakeReceipt();
    QCOMPARE(shop.prompts().texts().count(QStringLiteral("请输入需要补打印的小票的单号(或流水号)！")), 2);
    for (const QString& typed : {QStringLiteral("25x"), QStringLiteral("26"), QStringLiteral("25 OR 1=1")}) {
        shop.prompts().clear();
        shop.prompts().textAnswers.enqueue(typed);
        ReprintIntakeReceipt();
        QVERIFY(shop.prompts().sawText(QStringLiteral("对不起,该单号(或流水号)不存在！")));
    }
    QCOMPARE(printer->copies.size(), 0);
}

void IntakeReceiptTest::reprintShowsCurrentBalance()
{
    testing::TestShop shop;
    testing::PrintRecorder printer;
    memberTicket(shop.db());
    shop.db().exec(QStringLiteral("UPDATE 会员信息 SET 卡内金额 = 12.5, 积分 = 7"));
    shop.setSetting(QStringLiteral("预览"), QStringLiteral("是"));
    shop.prompts().textAnswers.enqueue(QStringLiteral("25"));
    ReprintIntakeReceipt();
    QCOMPARE(printer->count(QStringLiteral("preview")), 1);
    const auto& doc = printer->copies.first().document;
    QVERIFY(hasLine(doc, QStringLiteral("卡内余额： 12.5")));
    QVERIFY(hasLine(doc, QStringLiteral("卡内积分： 7")));
}

void IntakeReceiptTest::reprintCopiesPromptClosedPrintsOne()
{
    testing::TestShop shop;
    testing::PrintRecorder printer;
    memberTicket(shop.db());
    shop.setSetting(QStringLiteral("打印份数提示"), QStringLiteral("是"));
    shop.setSetting(QStringLiteral("份数"), QStringLiteral("3"));
    shop.prompts().textAnswers.enqueue(QStringLiteral("25"));
    ClosePromptLater closer;
    closer.arm();
    ReprintIntakeReceipt();
    QCOMPARE(closer.closed, 1);
    QCOMPARE(printer->count(QStringLiteral("print")), 1);
}

QTEST_MAIN(IntakeReceiptTest)
#include "tst_intakereceipt.moc"
