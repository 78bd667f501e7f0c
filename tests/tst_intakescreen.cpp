// The intake screen driven like an operator: a member by card or search, a
// walk-in customer, lines through the boxes, the pickers, the quick code,
// the quick buttons, the direct amount and a copied past item; cell edits,
// deletion and the settings dialogs.

#include "common/reportgrid.h"
#include "common/session.h"
#include "members/membercard.h"
#include "members/memberledger.h"
#include "orders/catalogue/intakepicker.h"
#include "orders/intake/intakedialogs.h"
#include "orders/intake/intakesavescreen.h"
#include "orders/intake/shoujiantishifrm.h"
#include "orders/intake/shouyifrm.h"
#include "orders/pickup/quyifrm.h"
#include "orders/pickup/ticklist.h"
#include "platform/inifile.h"
#include "paymentscript.h"
#include "printrecorder.h"
#include "testshop.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QMenu>
#include <QtTest>

#include <functional>

using namespace orders;

namespace {

/// Runs one action on each modal window that comes up, in order: the
/// operator's hands while a picker or a list is shown modally.
class ModalScript : public QObject {
public:
    void add(std::function<void(QWidget*)> action) { actions_.enqueue(std::move(action)); }
    void start()
    {
        connect(&timer_, &QTimer::timeout, this, &ModalScript::tick);
        timer_.start(5);
    }
    bool done() const { return actions_.isEmpty(); }
    QStringList seen;

private:
    void tick()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || w == last_ || actions_.isEmpty())
            return;
        last_ = w;
        seen << w->windowTitle();
        actions_.dequeue()(w);
        // A failed check inside an action must not leave the window waiting.
        if (QTest::currentTestFailed()) {
            actions_.clear();
            if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible())
                dialog->reject();
        }
    }
    QQueue<std::function<void(QWidget*)>> actions_;
    QTimer timer_;
    QPointer<QWidget> last_;
};

IntakePicker* asPicker(QWidget* w) { return qobject_cast<IntakePicker*>(w); }

/// A click on the entry with this name.
std::function<void(QWidget*)> clickName(const QString& name)
{
    return [name](QWidget* w) {
        IntakePicker* p = asPicker(w);
        QVERIFY(p);
        for (int r = 0; r < p->ListView1->count(); ++r) {
            if (p->nameAt(r) == name) {
                p->clickEntry(r);
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no entry ") + name));
    };
}

std::function<void(QWidget*)> closeWindow()
{
    return [](QWidget* w) { static_cast<QDialog*>(w)->reject(); };
}

void addMember(platform::Database& db, const QString& card, const QString& name, double balance, double discount,
               const QString& phone = QStringLiteral("13900000000"))
{
    db.exec(QStringLiteral("INSERT INTO 会员信息 (会员卡号, 会员姓名, 会员类型, 折扣, 卡内金额, 联系电话, 地址) "
                           "VALUES (?, ?, '金卡', ?, ?, ?, '北街1号')"),
            {card, name, discount, balance, phone});
}

void addPastItem(platform::Database& db, const QString& card, const QString& name, const QString& phone,
                 const QString& date, const QString& item, const QString& cancelled = QStringLiteral("否"))
{
    db.exec(QStringLiteral("INSERT INTO 收衣明细 (id, 会员卡号, 顾客姓名, 联系电话, 收衣日期, 服务项目, 服装类型, 服装颜色, "
                           "品牌, 备注, 附件, 业务员, 折前价格, 撤单标志) VALUES ((SELECT coalesce(max(id), 0) + 1 FROM 收衣明细), "
                           "?, ?, ?, ?, '洗衣服务', ?, '黑色', '七匹狼', '衬破', '腰带', '小李', 30, ?)"),
            {card, name, phone, date, item, cancelled});
}

qint64 reserved(platform::Database& db, const QString& tag)
{
    return db.scalar(QStringLiteral("SELECT 状态1 FROM 鞋牌 WHERE 鞋牌 = ?"), {tag}).toLongLong();
}

void allPopupsOff(testing::TestShop& shop)
{
    for (const char* key : {"弹出颜色", "弹出品牌", "弹出备注", "弹出附件", "弹出牌号"})
        shop.setSetting(QString::fromUtf8(key), QStringLiteral("否"));
}

/// An open screen with a member looked up.
struct Counter {
    explicit Counter(testing::TestShop& shop, bool lookUp = true)
    {
        common::setCurrentOperator(QStringLiteral("0001"), QStringLiteral("x"));
        addMember(shop.db(), QStringLiteral("8001"), QStringLiteral("张三"), 100, 8);
        screen.show();
        if (lookUp) {
            screen.Edit1->setText(QStringLiteral(" 8001 "));
            screen.enterCard();
        }
    }
    void typeLine(const QString& service, const QString& item, const QString& price, const QString& tag = QString())
    {
        screen.Edit16->setText(service);
        screen.Edit10->setText(item);
        screen.Edit12->setText(price);
        screen.Edit14->setText(tag);
        screen.BitBtn2->click();
    }
    const IntakeLine& line(int row) const { return screen.lines().line(row); }
    /// Card 8001 (password 123): 羽绒服 50 on A1 and 衬衫 15 on A2 at the member's 8, 52 in all.
    void typeMemberTicket(platform::Database& db)
    {
        db.exec(QStringLiteral("UPDATE 会员信息 SET 密码 = '123'"));
        typeLine(QStringLiteral("洗衣服务"), QStringLiteral("羽绒服"), QStringLiteral("50"), QStringLiteral("A1"));
        typeLine(QStringLiteral("洗衣服务"), QStringLiteral("衬衫"), QStringLiteral("15"), QStringLiteral("A2"));
    }
    /// 保存 pressed, the confirmation answered "核对无误，继续"; what it showed.
    QStringList pressSave()
    {
        QStringList shown;
        ModalScript script;
        script.add([&shown](QWidget* w) {
            auto* confirm = qobject_cast<Tshoujiantishi*>(w);
            QVERIFY(confirm);
            shown = QStringList{confirm->Label2->text(), confirm->Label3->text(), confirm->Label8->text(),
                                confirm->Label12->text()};
            confirm->BitBtn1->click();
        });
        script.start();
        screen.BitBtn1->click();
        return shown;
    }
    Tshouyi screen;
};

/// The rows of a table as "column=value" texts, first row first.
QStringList rowsOf(platform::Database& db, const QString& table, const QStringList& columns)
{
    QStringList out;
    for (const platform::Row& r : db.select(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY rowid"))) {
        QStringList cells;
        for (const QString& c : columns)
            cells << c + QLatin1Char('=') + r.value(c).toString();
        out << cells.join(QLatin1Char(' '));
    }
    return out;
}

QString tagState(platform::Database& db, const QString& tag)
{
    return db.scalar(QStringLiteral("SELECT 状态1 || 状态2 FROM 鞋牌 WHERE 鞋牌 = ?"), {tag}).toString();
}

}  // namespace

class IntakeScreenTest : public QObject {
    Q_OBJECT
private slots:
    void showingStartsAFreshTicket();
    void reprintAndRephotoMenu();
    void knownCardFillsTheMember();
    void lostAndUnknownCards_data();
    void lostAndUnknownCards();
    void leavingTheCardBoxSkipsALostCard();
    void memberSearchPicksARow();
    void walkInCustomer();
    void lineNeedsALookedUpMember();
    void typedLineWithDiscountAndPoints();
    void refusedLineKeepsTheBoxes_data();
    void refusedLineKeepsTheBoxes();
    void cellEditsRecomputeTotals();
    void deletingOneOfTwoLinesSharingATag();
    void pickerChainFillsTheLine();
    void everyPickerOfTheChain();
    void previousStepFromColourChangesItemAndPrice();
    void pickerFilterAndNumbering();
    void multiSelectJoinsInListOrder();
    void tagPickerListsFreeTagsOnly();
    void emptyPickListShowsItsMessage();
    void quickCode();
    void quickCodeUnknownOrEmpty();
    void quickButtonsAndDirectAmount();
    void copyPastItem();
    void copyForWalkInLeavesOutEmptyCriteria();
    void reopeningDropsReservations();
    void intakeDateOnlyForAdministrator();
    void pickupIntervalDialog();
    void priceMethodDialog();
    void previewSwitchOff();
    void closingWritesPaymentAndWidths();
    void screenFitsAndLooksRight();
    void saveWalkInTicketOnTheScreen();
    void saveMemberTicketPaidByCardOnTheScreen();
    void unknownCardAtSaveSetsDiscountTen();
    void fractionalTicketCancelledBackToTheFen();
    void saveFailureOnTheScreenKeepsWhatWasTyped_data();
    void saveFailureOnTheScreenKeepsWhatWasTyped();
};

void IntakeScreenTest::reprintAndRephotoMenu()
{
    testing::TestShop shop;
    Counter c(shop, false);
    Tshouyi& s = c.screen;
    QVERIFY(s.RzMenuButton1->isEnabled());
    QMenu* menu = s.RzMenuButton1->menu();
    QVERIFY(menu);
    QStringList captions;
    for (QAction* a : menu->actions())
        captions << a->text();
    QCOMPARE(captions, (QStringList{QStringLiteral("补打印小票"), QStringLiteral("补拍照片")}));
    // The reprint asks the ticket; no answer is refused with its message.
    menu->actions().first()->trigger();
    QVERIFY(shop.prompts().sawText(QStringLiteral("请输入需要补打印的小票的单号(或流水号)！")));
}

void IntakeScreenTest::showingStartsAFreshTicket()
{
    testing::TestShop shop;
    shop.setSetting(QStringLiteral("付款"), QStringLiteral("未"));
    shop.setSetting(QStringLiteral("间隔"), QStringLiteral("5"));
    shop.db().exec(QStringLiteral("INSERT INTO 业务员 (业务员) VALUES ('小王'), ('小李')"));
    Counter c(shop, false);
    Tshouyi& s = c.screen;
    QCOMPARE(s.windowTitle(), QStringLiteral("收件"));
    QCOMPARE(s.size(), QSize(1285, 638));
    QCOMPARE(s.RzRadioGroup2->itemIndex(), 1);
    QCOMPARE(s.RadioGroup1->itemIndex(), 0);
    QCOMPARE(s.RzRadioGroup1->itemIndex(), 0);
    QCOMPARE(s.DateTimePicker2->date(), QDate(2026, 12, 16));
    QCOMPARE(s.DateTimePicker1->date(), QDate(2026, 12, 21));
    QCOMPARE(s.Label8->text(), QStringLiteral("1"));
    QCOMPARE(s.Label4->text(), QStringLiteral("261216001"));
    QCOMPARE(s.ComboBox3->currentText(), QStringLiteral("小李"));
    QCOMPARE(s.ComboBox3->count(), 2);
    QCOMPARE(s.ComboBox2->count(), 6);
    QCOMPARE(s.ComboBox2->currentText(), QString());
    QCOMPARE(s.AdvSpinEdit1->value(), 1);
    QVERIFY(s.GroupBox4->isVisible());
    QVERIFY(!s.GroupBox19->isVisible());
    QVERIFY(!s.GroupBox5->isVisible());
    QVERIFY(s.GroupBox1->isEnabled());
    QVERIFY(!s.GroupBox2->isEnabled());
    QCOMPARE(s.quickButtons.size(), 10);
    QCOMPARE(s.quickButtons.at(2)->text(), QStringLiteral("3元"));
    QCOMPARE(s.Label7->text(), QStringLiteral("拍照功能已开启..."));
    QVERIFY(!s.BitBtn14->isVisible());
    QCOMPARE(s.focusWidget(), s.Edit1);
}

void IntakeScreenTest::knownCardFillsTheMember()
{
    testing::TestShop shop;
    Counter c(shop);
    Tshouyi& s = c.screen;
    QCOMPARE(s.Edit1->text(), QStringLiteral("8001"));
    QCOMPARE(s.Edit2->text(), QStringLiteral("张三"));
    QCOMPARE(s.Edit6->text(), QStringLiteral("13900000000"));
    QCOMPARE(s.Edit17->text(), QStringLiteral("北街1号"));
    QCOMPARE(s.Edit18->text(), QStringLiteral("金卡"));
    QCOMPARE(s.Edit3->text(), QStringLiteral("100"));
    QCOMPARE(s.Edit4->text(), QStringLiteral("0"));
    QCOMPARE(s.Edit26->text(), QStringLiteral("100"));
    QCOMPARE(s.ComboBox2->currentText(), QStringLiteral("8"));
    QCOMPARE(s.focusWidget(), s.Edit16);
    QVERIFY(shop.prompts().shown.isEmpty());
}

void IntakeScreenTest::lostAndUnknownCards_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("message");
    QTest::newRow("lost") << "8002"
                          << "此卡号已经挂失，不能使用！如果要重新启用该卡号，可以到“统计报表”→“会员卡挂失/换卡历史记录”里找到该卡号的"
                             "挂失记录，删除即可重新使用该卡号！";
    QTest::newRow("unknown") << "9999" << "卡号不正确！请用刷卡机直接刷卡或者用键盘输入正确的卡号后敲一下回车键！";
    QTest::newRow("empty") << "  " << "卡号不正确！请用刷卡机直接刷卡或者用键盘输入正确的卡号后敲一下回车键！";
}

void IntakeScreenTest::lostAndUnknownCards()
{
    QFETCH(QString, card);
    QFETCH(QString, message);
    testing::TestShop shop;
    addMember(shop.db(), QStringLiteral("8002"), QStringLiteral("李四"), 50, 9);
    shop.db().exec(QStringLiteral("INSERT INTO 挂失记录 (旧卡号, 新卡号) VALUES ('8002', '8003')"));
    Counter c(shop);
    Tshouyi& s = c.screen;
    shop.prompts().clear();
    s.Edit1->setText(card);
    s.enterCard();
    QCOMPARE(shop.prompts().texts(), QStringList{message});
    QCOMPARE(shop.prompts().shown.first().icon, seams::Icon::Error);
    for (QLineEdit* e : {s.Edit1, s.Edit2, s.Edit3, s.Edit6, s.Edit17, s.Edit18, s.Edit26})
        QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
    QCOMPARE(s.ComboBox2->currentText(), QStringLiteral("10"));
    QCOMPARE(s.focusWidget(), s.Edit1);
    // Without a member no line can be added.
    c.typeLine(QStringLiteral("洗衣服务"), QStringLiteral("衬衫"), QStringLiteral("15"));
    QCOMPARE(s.lines().usedCount(), 0);
}

void IntakeScreenTest::leavingTheCardBoxSkipsALostCard()
{
    testing::TestShop shop;
    addMember(shop.db(), QStringLiteral("8002"), QStringLiteral("李四"), 50, 9);
    shop.db().exec(QStringLiteral("INSERT INTO 挂失记录 (旧卡号, 新卡号) VALUES ('8002', '8003')"));
    Counter c(shop, false);
    Tshouyi& s = c.screen;
    s.Edit1->setText(QStringLiteral("8002 "));
    s.leaveCard();
    QCOMPARE(s.Edit1->text(), QStringLiteral("8002"));
    QVERIFY(s.Edit2->text().isEmpty());
    QVERIFY(s.Edit26->text().isEmpty());
    s.Edit1->setText(QStringLiteral("8001"));
    s.leaveCard();
    QCOMPARE(s.Edit2->text(), QStringLiteral("张三"));
    QCOMPARE(s.Edit26->text(), QStringLiteral("100"));
    QVERIFY(shop.prompts().shown.isEmpty());
}

void IntakeScreenTest::memberSearchPicksARow()
{
    testing::TestShop shop;
    addMember(shop.db(), QStringLiteral("7001"), QStringLiteral("王五"), 60.5, 9, QStringLiteral("13812345678"));
    Counter c(shop, false);
    Tshouyi& s = c.screen;
    // Two lines worth 45 wait on the grid before the member is chosen.
    s.setCustomerType(1);
    c.typeLine(QStringLiteral("无"), QStringLiteral("无"), QStringLiteral("20"));
    c.typeLine(QStringLiteral("无"), QStringLiteral("无"), QStringLiteral("25"));
    s.setCustomerType(0);
    s.Edit8->setText(QStringLiteral("1234"));
    QVERIFY(s.GroupBox5->isVisible());
    QCOMPARE(s.DBGridEh5->rowCount(), 1);
    s.pickMemberRow(0);
    QVERIFY(!s.GroupBox5->isVisible());
    QCOMPARE(s.Edit1->text(), QStringLiteral("7001"));
    QCOMPARE(s.Edit2->text(), QStringLiteral("王五"));
    QCOMPARE(s.Edit26->text(), QStringLiteral("15.5"));
    QCOMPARE(s.ComboBox2->currentText(), QStringLiteral("9"));
    QCOMPARE(s.focusWidget(), s.Edit16);
    // A member with 100 on the card and the same 45 shows 55.
    s.Edit1->setText(QStringLiteral("8001"));
    s.enterCard();
    QCOMPARE(s.Edit26->text(), QStringLiteral("55"));
}

void IntakeScreenTest::walkInCustomer()
{
    testing::TestShop shop;
    addPastItem(shop.db(), QString(), QStringLiteral("赵六"), QStringLiteral("111"), QStringLiteral("2026-11-01"), "衬衫");
    addPastItem(shop.db(), QString(), QStringLiteral("赵六"), QStringLiteral("222"), QStringLiteral("2026-12-01"), "裤子");
    Counter c(shop);
    Tshouyi& s = c.screen;
    s.setCustomerType(1);
    QVERIFY(s.Edit1->text().isEmpty());
    QVERIFY(s.Edit26->text().isEmpty());
    QCOMPARE(s.ComboBox2->currentText(), QStringLiteral("10"));
    QVERIFY(s.GroupBox2->isEnabled());
    QVERIFY(!s.GroupBox1->isEnabled());
    QVERIFY(s.GroupBox19->isVisible());
    QCOMPARE(s.focusWidget(), s.Edit7);

    s.Edit7->setText(QStringLiteral(" 赵六 "));
    s.enterWalkInName();
    QCOMPARE(s.Edit9->text(), QStringLiteral("222"));  // the newest ticket's phone
    QCOMPARE(s.focusWidget(), s.Edit9);
    // A phone typed first stays.
    s.Edit9->setText(QStringLiteral("333"));
    s.enterWalkInName();
    QCOMPARE(s.Edit9->text(), QStringLiteral("333"));
    s.Edit7->clear();
    s.Edit9->setText(QStringLiteral("111"));
    s.enterWalkInPhone();
    QCOMPARE(s.Edit7->text(), QStringLiteral("赵六"));
    QCOMPARE(s.focusWidget(), s.Edit16);

    // Each key finds the names and phones beginning with the text, Enter
    // those containing it; an emptied box reads nothing and hides the list.
    addPastItem(shop.db(), QString(), QStringLiteral("钱七"), QStringLiteral("13622233"), QStringLiteral("2026-12-02"), "裤子");
    const QList<std::tuple<QString, bool, QStringList>> searches = {
        {QStringLiteral("1"), false, {QStringLiteral("赵六 111"), QStringLiteral("钱七 13622233")}},
        {QStringLiteral("22"), false, {QStringLiteral("赵六 222")}},
        {QStringLiteral("22"), true, {QStringLiteral("赵六 222"), QStringLiteral("钱七 13622233")}},
        {QStringLiteral("六"), false, {}},
        {QStringLiteral("六"), true, {QStringLiteral("赵六 111"), QStringLiteral("赵六 222")}},
        {QStringLiteral("%"), true, {}},
    };
    for (const auto& [text, enter, expected] : searches) {
        s.Edit19->setText(text);
        if (enter)
            QTest::keyClick(s.Edit19, Qt::Key_Return);
        QStringList found;
        for (int r = 0; r < s.DBGridEh1->rowCount(); ++r)
            found << s.DBGridEh1->textAt(r, QStringLiteral("顾客姓名")) + QLatin1Char(' ') + s.DBGridEh1->textAt(r, QStringLiteral("联系电话"));
        QCOMPARE(found, expected);
        QVERIFY(s.GroupBox20->isVisible());
    }
    QStringList ran;
    shop.db().setStatementObserver([&](const QString& sql) { ran << sql; });
    s.Edit19->clear();
    shop.db().setStatementObserver({});
    QCOMPARE(ran, QStringList());
    QVERIFY(!s.GroupBox20->isVisible());

    s.Edit19->setText(QStringLiteral("赵"));
    QVERIFY(s.GroupBox20->isVisible());
    QCOMPARE(s.DBGridEh1->rowCount(), 2);
    s.pickWalkInRow(0);
    QVERIFY(!s.GroupBox20->isVisible());
    QCOMPARE(s.Edit7->text(), QStringLiteral("赵六"));
    QCOMPARE(s.RzRadioGroup1->itemIndex(), 1);

    // A walk-in line needs no card; the lines stay when the type changes.
    c.typeLine(QStringLiteral("洗衣服务"), QStringLiteral("衬衫"), QStringLiteral("15"));
    QCOMPARE(c.line(0).total, QStringLiteral("15"));
    s.setCustomerType(0);
    QCOMPARE(s.lines().usedCount(), 1);
    QCOMPARE(s.ComboBox2->currentText(), QStringLiteral("10"));
    QVERIFY(s.Edit7->text().isEmpty());
    const IntakeTicket t = s.ticket();
    QVERIFY(t.member);
    QCOMPARE(t.lines.size(), 1);
    QCOMPARE(t.totalAmount, QStringLiteral("15"));
}

void IntakeScreenTest::lineNeedsALookedUpMember()
{
    testing::TestShop shop;
    Counter c(shop, false);
    Tshouyi& s = c.screen;
    s.Edit11->setText(QStringLiteral("红色"));
    s.AdvSpinEdit1->setValue(3);
    c.typeLine(QStringLiteral("洗衣服务"), QStringLiteral("衬衫"), QStringLiteral("15"), QStringLiteral("A1"));
    QCOMPARE(shop.prompts().texts(),
             QStringList{"请您刷卡或输入正确的卡号后回车！注意；输入卡号后必须敲一下键盘上的回车键！"});
    QCOMPARE(s.lines().usedCount(), 0);
    for (QLineEdit* e : {s.Edit10, s.Edit11, s.Edit12, s.Edit14, s.Edit16})
        QVERIFY(e->text().isEmpty());
    QCOMPARE(s.AdvSpinEdit1->value(), 1);
    QCOMPARE(s.focusWidget(), s.Edit1);
    QCOMPARE(reserved(shop.db(), "A1"), 0);
}

void IntakeScreenTest::typedLineWithDiscountAndPoints()
{
    testing::TestShop shop;
    shop.db().exec(QStringLiteral("UPDATE 服装类型 SET 享受折扣 = 0 WHERE 服装类型 = '衬衫'"));
    Counter c(shop);
    Tshouyi& s = c.screen;
    s.ComboBox3->setEditText(QStringLiteral("小李"));
    s.Edit11->setText(QStringLiteral("黑色"));
    s.AdvSpinEdit1->setValue(2);
    c.typeLine(QStringLiteral("洗衣服务"), QStringLiteral("羽绒服"), QStringLiteral("50"), QStringLiteral("A2"));
    QCOMPARE(c.line(0).discount, QStringLiteral("8"));
    QCOMPARE(c.line(0).unitPrice, QStringLiteral("40"));
    QCOMPARE(c.line(0).quantity, QStringLiteral("2"));
    QCOMPARE(c.line(0).total, QStringLiteral("80"));
    QCOMPARE(c.line(0).points, QStringLiteral("80"));
    QCOMPARE(c.line(0).colour, QStringLiteral("黑色"));
    QCOMPARE(c.line(0).salesperson, QStringLiteral("小李"));
    QCOMPARE(c.line(0).tag, QStringLiteral("A2"));
    QCOMPARE(reserved(shop.db(), "A2"), 1);
    // The boxes are ready for the next line; the discount stays.
    for (QLineEdit* e : {s.Edit10, s.Edit11, s.Edit12, s.Edit14, s.Edit16})
        QVERIFY(e->text().isEmpty());
    QCOMPARE(s.AdvSpinEdit1->value(), 1);
    QCOMPARE(s.ComboBox2->currentText(), QStringLiteral("8"));
    QCOMPARE(s.focusWidget(), s.Edit16);

    // 衬衫 takes no discount: full price, and the box shows 8 again.
    c.typeLine(QStringLiteral("洗衣服务"), QStringLiteral("衬衫"), QStringLiteral("15"));
    QCOMPARE(c.line(1).discount, QStringLiteral("10"));
    QCOMPARE(c.line(1).total, QStringLiteral("15"));
    QCOMPARE(s.ComboBox2->currentText(), QStringLiteral("8"));
    QCOMPARE(s.Edit4->text(), QStringLiteral("95"));
    QCOMPARE(s.Edit30->text(), QStringLiteral("95"));
    QCOMPARE(s.Edit26->text(), QStringLiteral("5"));
    // The grid shows the line under its number.
    const QAbstractItemModel* m = s.AdvStringGrid1->model();
    QCOMPARE(m->index(1, ColTotal).data().toString(), QStringLiteral("总价"));
    QCOMPARE(m->index(3, 0).data().toString(), QStringLiteral("2"));
    QCOMPARE(m->index(3, ColItemName).data().toString(), QStringLiteral("衬衫"));
}

void IntakeScreenTest::refusedLineKeepsTheBoxes_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("message");
    QTest::newRow("no price") << "" << "8" << "请您填写折前价格！";
    QTest::newRow("negative price") << "-15" << "8" << "折前价格不能小于0！";
    QTest::newRow("discount 12") << "15" << "12" << "折扣必须大于0或者小于等于10！";
    QTest::newRow("discount 0") << "15" << "0" << "折扣必须大于0或者小于等于10！";
}

void IntakeScreenTest::refusedLineKeepsTheBoxes()
{
    QFETCH(QString, price);
    QFETCH(QString, discount);
    QFETCH(QString, message);
    testing::TestShop shop;
    Counter c(shop);
    Tshouyi& s = c.screen;
    s.ComboBox2->setEditText(discount);
    s.Edit11->setText(QStringLiteral("黑色"));
    c.typeLine(QString(), QString(), price, QStringLiteral("A3"));
    QCOMPARE(shop.prompts().texts(), QStringList{message});
    QCOMPARE(s.lines().usedCount(), 0);
    QCOMPARE(reserved(shop.db(), "A3"), 0);
    QCOMPARE(s.Edit16->text(), QStringLiteral("无"));
    QCOMPARE(s.Edit10->text(), QStringLiteral("无"));
    QCOMPARE(s.Edit11->text(), QStringLiteral("黑色"));
    QCOMPARE(s.Edit12->text(), price);
    QCOMPARE(s.Edit14->text(), QStringLiteral("A3"));
}

void IntakeScreenTest::cellEditsRecomputeTotals()
{
    testing::TestShop shop;
    shop.db().exec(QStringLiteral("UPDATE 会员参数 SET 积分比例 = 10"));
    Counter c(shop);
    Tshouyi& s = c.screen;
    s.ComboBox2->setEditText(QStringLiteral("10"));
    c.typeLine(QStringLiteral("无"), QStringLiteral("无"), QStringLiteral("30"));
    c.typeLine(QStringLiteral("无"), QStringLiteral("无"), QStringLiteral("15"));
    QCOMPARE(s.Edit4->text(), QStringLiteral("45"));
    QCOMPARE(s.Edit30->text(), QStringLiteral("5"));
    QAbstractItemModel* m = s.AdvStringGrid1->model();
    // 总价 is not edited in place.
    QVERIFY(!(m->flags(m->index(2, ColTotal)) & Qt::ItemIsEditable));
    QVERIFY(m->flags(m->index(2, ColQuantity)) & Qt::ItemIsEditable);

    QVERIFY(m->setData(m->index(2, ColQuantity), QStringLiteral("3")));
    QCOMPARE(c.line(0).total, QStringLiteral("90"));
    QCOMPARE(c.line(0).points, QStringLiteral("9"));
    QCOMPARE(s.Edit4->text(), QStringLiteral("105"));  // at once
    QCOMPARE(s.Edit30->text(), QStringLiteral("5"));   // when a cell is next selected
    s.setCurrentCell(1, ColService);
    QCOMPARE(s.Edit30->text(), QStringLiteral("11"));
    QCOMPARE(s.Edit26->text(), QStringLiteral("-5"));

    QVERIFY(m->setData(m->index(3, ColDiscount), QStringLiteral("8")));
    QCOMPARE(c.line(1).unitPrice, QStringLiteral("12"));
    QCOMPARE(s.Edit4->text(), QStringLiteral("102"));

    // A discount outside (0, 10] is refused and the cell keeps its value.
    m->setData(m->index(3, ColDiscount), QStringLiteral("11"));
    QCOMPARE(shop.prompts().texts().last(), QStringLiteral("折扣必须大于0或者小于等于10！"));
    QCOMPARE(c.line(1).discount, QStringLiteral("8"));
    QCOMPARE(m->index(3, ColDiscount).data().toString(), QStringLiteral("8"));
    QCOMPARE(s.Edit4->text(), QStringLiteral("102"));
}

void IntakeScreenTest::deletingOneOfTwoLinesSharingATag()
{
    testing::TestShop shop;
    Counter c(shop);
    Tshouyi& s = c.screen;
    s.ComboBox2->setEditText(QStringLiteral("10"));
    c.typeLine(QStringLiteral("无"), QStringLiteral("无"), QStringLiteral("10"), QStringLiteral("A4"));
    c.typeLine(QStringLiteral("无"), QStringLiteral("无"), QStringLiteral("20"), QStringLiteral("A4"));
    c.typeLine(QStringLiteral("无"), QStringLiteral("无"), QStringLiteral("30"), QStringLiteral("A6"));
    QCOMPARE(reserved(shop.db(), "A4"), 1);

    // Cancel leaves everything.
    s.setCurrentCell(0, ColService);
    shop.prompts().answers.enqueue(seams::Answer::Cancel);
    s.deleteRowButton->click();
    QCOMPARE(s.lines().usedCount(), 3);

    shop.prompts().clear();
    s.deleteCurrentLine();
    QCOMPARE(shop.prompts().texts(), QStringList{"确实要删除选中的一行？"});
    QCOMPARE(s.lines().usedCount(), 2);
    QCOMPARE(reserved(shop.db(), "A4"), 1);  // the second line still carries it
    QCOMPARE(c.line(0).total, QStringLiteral("20"));
    QCOMPARE(s.AdvStringGrid1->model()->index(3, 0).data().toString(), QStringLiteral("2"));
    QCOMPARE(s.Edit4->text(), QStringLiteral("50"));
    QCOMPARE(s.Edit30->text(), QStringLiteral("50"));
    QCOMPARE(s.Edit26->text(), QStringLiteral("50"));

    s.setCurrentCell(0, ColTag);
    s.deleteCurrentLine();
    QCOMPARE(reserved(shop.db(), "A4"), 0);
    QCOMPARE(reserved(shop.db(), "A6"), 1);
    QCOMPARE(s.Edit4->text(), QStringLiteral("30"));
}

void IntakeScreenTest::pickerChainFillsTheLine()
{
    testing::TestShop shop;
    allPopupsOff(shop);
    shop.setSetting(QStringLiteral("弹出颜色"), QStringLiteral("是"));
    shop.setSetting(QStringLiteral("弹出备注"), QStringLiteral("是"));
    Counter c(shop);
    Tshouyi& s = c.screen;
    ModalScript script;
    script.add(clickName(QStringLiteral("鞋类清洗")));
    script.add(clickName(QStringLiteral("旅游鞋1-10")));
    script.add(clickName(QStringLiteral("格子")));
    script.add([](QWidget* w) {
        IntakePicker* p = asPicker(w);
        p->clickEntry(1);
        p->clickEntry(0);
        p->okButton->click();
    });
    script.start();
    s.runPickerChain();
    QVERIFY(script.done());
    QCOMPARE(script.seen, (QStringList{"选择服务项目", "选择物品名称", "选择颜色", "选择备注(瑕疵)"}));
    QCOMPARE(s.Edit16->text(), QStringLiteral("鞋类清洗"));
    QCOMPARE(s.Edit10->text(), QStringLiteral("旅游鞋1-10"));
    QCOMPARE(s.Edit12->text(), QStringLiteral("20"));
    QCOMPARE(s.Edit11->text(), QStringLiteral("格子"));
    QVERIFY(s.Edit13->text().contains(QLatin1Char('/')));
    QCOMPARE(s.focusWidget(), s.Edit21);
    s.BitBtn2->click();
    QCOMPARE(c.line(0).itemName, QStringLiteral("旅游鞋1-10"));
    QCOMPARE(c.line(0).total, QStringLiteral("16"));

    // A picker closed without a choice leaves its box empty; the chain goes on.
    ModalScript closing;
    closing.add(clickName(QStringLiteral("洗衣服务")));
    closing.add(closeWindow());
    closing.add(closeWindow());
    closing.add(closeWindow());
    closing.start();
    s.runPickerChain();
    QVERIFY(closing.done());
    QCOMPARE(s.Edit16->text(), QStringLiteral("洗衣服务"));
    QVERIFY(s.Edit10->text().isEmpty());
    QVERIFY(s.Edit11->text().isEmpty());
}

void IntakeScreenTest::everyPickerOfTheChain()
{
    testing::TestShop shop;
    Counter c(shop);
    Tshouyi& s = c.screen;
    shop.db().exec(QStringLiteral("UPDATE 鞋牌 SET 状态1 = 1 WHERE 鞋牌 = 'A1'"));
    ModalScript script;
    script.add(clickName(QStringLiteral("皮具洗护")));
    script.add(clickName(QStringLiteral("中包洗护")));
    script.add([](QWidget* w) {
        // Enter in the colour list only hands the choice back.
        IntakePicker* p = asPicker(w);
        p->ListView1->setCurrentRow(1);
        QTest::keyClick(p->ListView1, Qt::Key_Return);
    });
    script.add(clickName(QStringLiteral("七匹狼")));
    script.add([](QWidget* w) { asPicker(w)->okButton->click(); });  // no defect ticked
    script.add([](QWidget* w) {
        IntakePicker* p = asPicker(w);
        p->clickEntry(0);
        QTest::keyClick(p->ListView1, Qt::Key_Enter);
    });
    script.add([](QWidget* w) {
        IntakePicker* p = asPicker(w);
        QCOMPARE(p->nameAt(0), QStringLiteral("A2"));  // A1 is reserved by another line
        p->clickEntry(0);
    });
    shop.db().exec(QStringLiteral("INSERT INTO 品牌 (品牌, 拼音) VALUES ('七匹狼', 'QPL')"));
    script.start();
    s.runPickerChain();
    QVERIFY(script.done());
    QCOMPARE(script.seen, (QStringList{"选择服务项目", "选择物品名称", "选择颜色", "选择品牌", "选择备注(瑕疵)", "选择附件",
                                       "选择牌号"}));
    QCOMPARE(s.Edit16->text(), QStringLiteral("皮具洗护"));
    QCOMPARE(s.Edit10->text(), QStringLiteral("中包洗护"));
    QCOMPARE(s.Edit12->text(), QStringLiteral("200"));
    QCOMPARE(s.Edit11->text(), QStringLiteral("格子"));
    QCOMPARE(s.Edit15->text(), QStringLiteral("七匹狼"));
    QVERIFY(s.Edit13->text().isEmpty());
    QCOMPARE(s.Edit21->text(), QStringLiteral("帽子"));
    QCOMPARE(s.Edit14->text(), QStringLiteral("A2"));
    QVERIFY(s.focusWidget() == s.ComboBox3 || s.focusWidget() == s.ComboBox3->lineEdit());
    s.BitBtn2->click();
    QCOMPARE(c.line(0).tag, QStringLiteral("A2"));
    QCOMPARE(c.line(0).total, QStringLiteral("160"));
    QCOMPARE(reserved(shop.db(), "A2"), 1);
}

void IntakeScreenTest::previousStepFromColourChangesItemAndPrice()
{
    testing::TestShop shop;
    Counter c(shop);
    Tshouyi& s = c.screen;
    s.Edit16->setText(QStringLiteral("洗衣服务"));
    s.Edit10->setText(QStringLiteral("衬衫"));
    s.Edit12->setText(QStringLiteral("15"));
    QPointer<IntakePicker> colour;
    ModalScript script;
    script.add([&colour](QWidget* w) {
        colour = asPicker(w);
        QTimer::singleShot(0, colour, [p = colour] { p->previousButton->click(); });
    });
    script.add(clickName(QStringLiteral("羽绒服")));
    script.add([&colour](QWidget* w) {
        // Back in the colour picker, which is still open.
        QCOMPARE(w, static_cast<QWidget*>(colour.data()));
        colour->clickEntry(0);
    });
    script.start();
    s.pickerStep(PickerKind::Colour);
    QVERIFY(script.done());
    QCOMPARE(s.Edit10->text(), QStringLiteral("羽绒服"));
    QCOMPARE(s.Edit12->text(), QStringLiteral("50"));
    QCOMPARE(s.Edit11->text(), QStringLiteral("黑白"));
}

void IntakeScreenTest::pickerFilterAndNumbering()
{
    testing::TestShop shop;
    IntakePicker colour(PickerKind::Colour);
    colour.show();
    QCOMPARE(colour.ListView1->item(0)->text(), QStringLiteral("1-黑白"));
    QCOMPARE(colour.nameAt(1), QStringLiteral("格子"));
    const int all = colour.ListView1->count();
    if (const QString out = qEnvironmentVariable("INTAKE_SCREEN_PNG"); !out.isEmpty())
        colour.grab().save(out + QStringLiteral(".colour.png"));
    colour.Edit1->setText(QStringLiteral("HS"));
    QVERIFY(colour.ListView1->count() < all);
    QCOMPARE(colour.ListView1->item(0)->text(), QStringLiteral("1-粉红色"));
    // A blank typed here is part of the pattern.
    colour.Edit1->setText(QStringLiteral("HS "));
    QCOMPARE(colour.ListView1->count(), 0);
    colour.showAllButton->click();
    QCOMPARE(colour.ListView1->count(), all);
    colour.hide();

    // The item name picker lists the service's items; blanks are ignored.
    IntakePicker items(PickerKind::ItemName);
    items.ServiceFilter = QStringLiteral("皮具洗护");
    items.show();
    QCOMPARE(items.ListView1->item(0)->text(), QStringLiteral("1-小包洗护"));
    items.Edit1->setText(QStringLiteral(" ZB "));
    QCOMPARE(items.Edit1->text(), QStringLiteral("ZB"));
    QCOMPARE(items.ListView1->count(), 1);
    QCOMPARE(items.nameAt(0), QStringLiteral("中包洗护"));
    items.hide();

    // Closing without a choice leaves SelectedText empty; a pair without a
    // price-list row empties the price box.
    QLineEdit service, item, price;
    PickerTargets t;
    t.service = &service;
    t.itemName = &item;
    t.price = &price;
    const PickerTargets old = intakePickerTargets();
    setIntakePickerTargets(t);
    service.setText(QStringLiteral("洗衣服务"));
    price.setText(QStringLiteral("99"));
    items.show();
    items.clickEntry(0);
    QCOMPARE(items.SelectedText, QStringLiteral("小包洗护"));
    QCOMPARE(item.text(), QStringLiteral("小包洗护"));
    QVERIFY(price.text().isEmpty());
    setIntakePickerTargets(old);
    items.show();
    QVERIFY(items.SelectedText.isEmpty());
}

void IntakeScreenTest::multiSelectJoinsInListOrder()
{
    testing::TestShop shop;
    QLineEdit defects;
    PickerTargets t;
    t.defects = &defects;
    const PickerTargets old = intakePickerTargets();
    setIntakePickerTargets(t);
    IntakePicker picker(PickerKind::Defect);
    picker.show();
    QVERIFY(picker.ListView1->count() >= 3);
    const QString first = picker.nameAt(0), third = picker.nameAt(2);
    picker.clickEntry(2);
    picker.clickEntry(0);
    QVERIFY(picker.tickedAt(0));
    if (const QString out = qEnvironmentVariable("INTAKE_SCREEN_PNG"); !out.isEmpty())
        picker.grab().save(out + QStringLiteral(".defects.png"));
    picker.confirm();
    QCOMPARE(picker.SelectedText, first + QStringLiteral("/") + third);
    QCOMPARE(defects.text(), picker.SelectedText);

    // Ticks are lost when the filter changes or the picker is shown again.
    picker.show();
    QVERIFY(!picker.tickedAt(0));
    picker.clickEntry(0);
    picker.clickEntry(1);
    picker.clickEntry(1);  // a second click takes the tick away
    QVERIFY(!picker.tickedAt(1));
    picker.Edit1->setText(QStringLiteral("x"));
    picker.Edit1->clear();
    QVERIFY(!picker.tickedAt(0));
    picker.confirm();
    QVERIFY(picker.SelectedText.isEmpty());
    QVERIFY(defects.text().isEmpty());
    setIntakePickerTargets(old);
}

void IntakeScreenTest::tagPickerListsFreeTagsOnly()
{
    testing::TestShop shop;
    shop.db().exec(QStringLiteral("UPDATE 鞋牌 SET 状态1 = 1 WHERE 鞋牌 = 'A1'"));
    shop.db().exec(QStringLiteral("UPDATE 鞋牌 SET 状态1 = 1, 状态2 = 1 WHERE 鞋牌 = 'A2'"));
    IntakePicker picker(PickerKind::Tag);
    picker.show();
    QCOMPARE(picker.ListView1->item(0)->text(), QStringLiteral("A3"));
    picker.Edit1->setText(QStringLiteral(" A2 "));
    QCOMPARE(picker.Edit1->text(), QStringLiteral("A2"));
    for (int r = 0; r < picker.ListView1->count(); ++r)
        QVERIFY(picker.nameAt(r) != QStringLiteral("A2"));
    picker.hide();

    // The plain entry other screens use.
    ModalScript script;
    script.add(clickName(QStringLiteral("A20")));
    script.start();
    QCOMPARE(pickTag(nullptr), QStringLiteral("A20"));
}

void IntakeScreenTest::emptyPickListShowsItsMessage()
{
    testing::TestShop shop;
    shop.db().exec(QStringLiteral("DELETE FROM 服装颜色"));
    shop.db().exec(QStringLiteral("DELETE FROM 鞋牌"));
    Counter c(shop);
    Tshouyi& s = c.screen;
    shop.prompts().clear();
    s.pickerStep(PickerKind::Colour);
    s.pickerStep(PickerKind::Tag);
    QCOMPARE(shop.prompts().texts(),
             (QStringList{"您还没有设置“颜色”，请点“系统设置”→“基本设置”来设置颜色！",
                          "您还没有设置“牌号”，请点“系统设置”→“牌号管理”来设置牌号！"}));
    s.Edit16->setText(QStringLiteral("没有的服务"));
    s.pickerStep(PickerKind::ItemName);
    QCOMPARE(shop.prompts().texts().last(),
             QStringLiteral("您没有选择任何服务项目或者没有设置选中的服务项目下的\"物品名称\"，请正确选择服务项目或者点"
                            "\"基本设置\"→\"服务项目/物品名称/价格设置\"来设置！"));
}

void IntakeScreenTest::quickCode()
{
    testing::TestShop shop;
    allPopupsOff(shop);
    Counter c(shop);
    Tshouyi& s = c.screen;
    s.Edit25->setFocus();
    s.Edit25->setText(QStringLiteral("1"));
    s.enterQuickCode();
    QCOMPARE(s.Edit10->text(), QStringLiteral("衬衫"));
    QCOMPARE(s.Edit16->text(), QStringLiteral("洗衣服务"));
    QCOMPARE(s.Edit12->text(), QStringLiteral("15"));
    QVERIFY(s.lineBeganInQuickCode());
    s.BitBtn2->click();
    QCOMPARE(c.line(0).itemName, QStringLiteral("衬衫"));
    QCOMPARE(c.line(0).total, QStringLiteral("12"));
    QCOMPARE(s.focusWidget(), s.Edit25);
    QVERIFY(s.Edit25->text().isEmpty());

    // With the colour switch on, the colour picker follows the code.
    shop.setSetting(QStringLiteral("弹出颜色"), QStringLiteral("是"));
    ModalScript script;
    script.add(clickName(QStringLiteral("白色")));
    script.start();
    s.Edit25->setText(QStringLiteral("2"));
    s.enterQuickCode();
    QVERIFY(script.done());
    QCOMPARE(script.seen, QStringList{"选择颜色"});
    QCOMPARE(s.Edit11->text(), QStringLiteral("白色"));
    s.AdvSpinEdit1->setValue(2);
    s.BitBtn2->click();
    QCOMPARE(c.line(1).total, QStringLiteral("80"));
    QCOMPARE(c.line(1).colour, QStringLiteral("白色"));
}

void IntakeScreenTest::quickCodeUnknownOrEmpty()
{
    testing::TestShop shop;
    Counter c(shop);
    Tshouyi& s = c.screen;
    s.Edit25->setText(QStringLiteral("   "));
    s.enterQuickCode();
    s.Edit25->setText(QStringLiteral("999"));
    s.enterQuickCode();
    QCOMPARE(shop.prompts().texts(), (QStringList{"请输入快捷编号后回车！", "该快捷编号不存在！"}));
    QVERIFY(s.Edit25->text().isEmpty());
    QCOMPARE(s.lines().usedCount(), 0);
}

void IntakeScreenTest::quickButtonsAndDirectAmount()
{
    testing::TestShop shop;
    shop.setSetting(QStringLiteral("常用物品名称4"), QStringLiteral("羽绒服"));
    shop.setSetting(QStringLiteral("常用价格4"), QStringLiteral("60"));
    Counter c(shop);
    Tshouyi& s = c.screen;
    s.ComboBox2->setEditText(QStringLiteral("10"));
    s.RzRadioGroup2->setItemIndex(1);
    QCOMPARE(s.quickButtons.at(3)->text(), QStringLiteral("60元"));
    s.Edit11->setText(QStringLiteral("红色"));
    s.quickButtons.at(2)->click();
    QCOMPARE(c.line(0).service, QStringLiteral("无"));
    QCOMPARE(c.line(0).itemName, QStringLiteral("无"));
    QCOMPARE(c.line(0).total, QStringLiteral("3"));
    QVERIFY(c.line(0).colour.isEmpty());
    QCOMPARE(s.RadioGroup1->itemIndex(), 1);
    QCOMPARE(s.RzRadioGroup2->itemIndex(), 0);

    s.quickButtons.at(3)->click();
    QCOMPARE(c.line(1).service, QStringLiteral("无"));
    QCOMPARE(c.line(1).itemName, QStringLiteral("羽绒服"));
    QCOMPARE(c.line(1).total, QStringLiteral("60"));

    s.Edit31->setText(QStringLiteral(" 12.5 "));
    s.BitBtn4->click();
    QCOMPARE(c.line(2).total, QStringLiteral("12.5"));
    QCOMPARE(c.line(2).itemName, QStringLiteral("无"));
    QVERIFY(s.Edit31->text().isEmpty());
    QCOMPARE(s.focusWidget(), s.Edit31);
    s.Edit31->setText(QStringLiteral("   "));
    s.enterDirectAmount();
    QCOMPARE(s.lines().usedCount(), 3);
    QCOMPARE(s.Edit4->text(), QStringLiteral("75.5"));

    // With 正常即时 = 正常 the ticket stays on 正常取件.
    shop.setSetting(QStringLiteral("正常即时"), QStringLiteral("正常"));
    s.readQuickPresets();
    s.quickButtons.at(0)->click();
    QCOMPARE(s.RadioGroup1->itemIndex(), 0);
}

void IntakeScreenTest::copyPastItem()
{
    testing::TestShop shop;
    addPastItem(shop.db(), QStringLiteral("8001"), QStringLiteral("张三"), QString(), QStringLiteral("2026-10-01"), "毛衣");
    addPastItem(shop.db(), QStringLiteral("8001"), QStringLiteral("张三"), QString(), QStringLiteral("2026-12-01"), "裤子");
    addPastItem(shop.db(), QStringLiteral("8001"), QStringLiteral("张三"), QString(), QStringLiteral("2026-12-05"), "衬衫",
                QStringLiteral("是"));
    Counter c(shop);
    Tshouyi& s = c.screen;
    QStringList listed;
    ModalScript script;
    script.add([&listed](QWidget* w) {
        auto* chooser = qobject_cast<Txuanzeshoujian*>(w);
        QVERIFY(chooser);
        for (int r = 0; r < chooser->DBGridEh1->rowCount(); ++r)
            listed << chooser->DBGridEh1->textAt(r, QStringLiteral("服装类型"));
        chooser->chooseRow(0);
    });
    script.start();
    s.Edit14->setText(QStringLiteral("A8"));
    s.copyButton->click();
    QVERIFY(script.done());
    QCOMPARE(listed, (QStringList{"裤子", "毛衣"}));
    QCOMPARE(c.line(0).itemName, QStringLiteral("裤子"));
    QCOMPARE(c.line(0).colour, QStringLiteral("黑色"));
    QCOMPARE(c.line(0).brand, QStringLiteral("七匹狼"));
    QCOMPARE(c.line(0).defects, QStringLiteral("衬破"));
    QCOMPARE(c.line(0).accessories, QStringLiteral("腰带"));
    QCOMPARE(c.line(0).salesperson, QStringLiteral("小李"));
    QCOMPARE(c.line(0).listPrice, QStringLiteral("30"));
    QCOMPARE(c.line(0).total, QStringLiteral("24"));
    QCOMPARE(c.line(0).tag, QStringLiteral("A8"));

    // Closing the list adds nothing.
    ModalScript closing;
    closing.add(closeWindow());
    closing.start();
    s.copyButton->click();
    QVERIFY(closing.done());
    QCOMPARE(s.lines().usedCount(), 1);

    // No card: the member message.
    s.Edit1->clear();
    shop.prompts().clear();
    s.copyPastItem();
    QCOMPARE(shop.prompts().texts(),
             QStringList{"请您刷卡或输入正确的卡号后回车！注意；输入卡号后必须敲一下键盘上的回车键！"});
}

void IntakeScreenTest::copyForWalkInLeavesOutEmptyCriteria()
{
    testing::TestShop shop;
    addPastItem(shop.db(), QString(), QStringLiteral("赵六"), QStringLiteral("111"), QStringLiteral("2026-11-01"), "衬衫");
    addPastItem(shop.db(), QString(), QStringLiteral("别人"), QStringLiteral("222"), QStringLiteral("2026-11-02"), "毛衣");
    addPastItem(shop.db(), QString(), QString(), QStringLiteral("333"), QStringLiteral("2026-11-03"), "裤子");
    Counter c(shop, false);
    Tshouyi& s = c.screen;
    s.setCustomerType(1);
    // Only a phone: the items without a name do not all come along.
    s.Edit9->setText(QStringLiteral("111"));
    QStringList listed;
    ModalScript script;
    script.add([&listed](QWidget* w) {
        auto* chooser = qobject_cast<Txuanzeshoujian*>(w);
        for (int r = 0; r < chooser->DBGridEh1->rowCount(); ++r)
            listed << chooser->DBGridEh1->textAt(r, QStringLiteral("服装类型"));
        chooser->reject();
    });
    script.start();
    s.copyPastItem();
    QVERIFY(script.done());
    QCOMPARE(listed, QStringList{"衬衫"});
    // Nothing typed: no past items at all.
    s.Edit9->clear();
    shop.prompts().clear();
    s.copyPastItem();
    QCOMPARE(shop.prompts().texts(), QStringList{"该客户没有收件记录！"});
}

void IntakeScreenTest::reopeningDropsReservations()
{
    testing::TestShop shop;
    shop.db().exec(QStringLiteral("UPDATE 鞋牌 SET 状态1 = 1, 状态2 = 1 WHERE 鞋牌 = 'A9'"));
    Counter c(shop);
    Tshouyi& s = c.screen;
    c.typeLine(QStringLiteral("无"), QStringLiteral("无"), QStringLiteral("10"), QStringLiteral("A5"));
    QCOMPARE(reserved(shop.db(), "A5"), 1);
    s.close();
    QVERIFY(!s.isVisible());
    s.show();
    QCOMPARE(s.lines().usedCount(), 0);
    QCOMPARE(reserved(shop.db(), "A5"), 0);
    QCOMPARE(reserved(shop.db(), "A9"), 1);  // a saved item still hangs on it
    QVERIFY(s.Edit1->text().isEmpty());
    QVERIFY(s.Edit4->text().isEmpty());
}

void IntakeScreenTest::intakeDateOnlyForAdministrator()
{
    testing::TestShop shop;
    Counter c(shop, false);
    Tshouyi& s = c.screen;
    QVERIFY(s.DateTimePicker2->isEnabled());
    s.DateTimePicker2->setDate(QDate(2026, 12, 20));
    QCOMPARE(s.DateTimePicker1->date(), QDate(2026, 12, 23));
    s.close();
    common::setCurrentOperator(QStringLiteral("0002"), QStringLiteral("y"));
    s.show();
    QVERIFY(!s.DateTimePicker2->isEnabled());
    QVERIFY(s.DateTimePicker1->isEnabled());
}

void IntakeScreenTest::pickupIntervalDialog()
{
    testing::TestShop shop;
    Counter c(shop, false);
    Tshouyi& s = c.screen;
    s.DateTimePicker1->setDate(QDate(2027, 1, 30));
    ModalScript script;
    script.add([](QWidget* w) {
        auto* d = qobject_cast<Tjiange*>(w);
        QVERIFY(d);
        QCOMPARE(d->SpinEdit1->value(), 3);
        d->SpinEdit1->setValue(0);
        d->saveButton->click();
    });
    script.start();
    s.BitBtn6->click();
    QVERIFY(script.done());
    QCOMPARE(shop.setting(QStringLiteral("间隔")), QStringLiteral("1"));
    QCOMPARE(s.DateTimePicker1->date(), QDate(2026, 12, 17));
    QCOMPARE(shop.prompts().texts(), QStringList{"保存成功！"});

    // Leaving with 退出 still sets the date from the stored interval.
    s.DateTimePicker1->setDate(QDate(2027, 1, 30));
    ModalScript leaving;
    leaving.add([](QWidget* w) { qobject_cast<Tjiange*>(w)->exitButton->click(); });
    leaving.start();
    s.openPickupInterval();
    QCOMPARE(s.DateTimePicker1->date(), QDate(2026, 12, 17));
}

void IntakeScreenTest::priceMethodDialog()
{
    testing::TestShop shop;
    common::setCurrentOperator(QStringLiteral("0002"), QStringLiteral("y"));
    openPriceMethodDialog(nullptr);
    QCOMPARE(shop.prompts().texts(), QStringList{"只有系统管理员有此权限！请用系统管理员身份登陆后进行操作！"});

    common::setCurrentOperator(QStringLiteral("0001"), QStringLiteral("x"));
    shop.prompts().clear();
    shop.prompts().answers << seams::Answer::Ok << seams::Answer::Cancel;
    openPriceMethodDialog(nullptr);
    QCOMPARE(shop.prompts().shown.size(), 2);
    QCOMPARE(shop.prompts().shown.first().title, QStringLiteral("询问"));

    shop.prompts().clear();
    ModalScript script;
    script.add([](QWidget* w) {
        auto* d = qobject_cast<Tjiagefangshi*>(w);
        QVERIFY(d);
        QVERIFY(d->normalButton->isChecked());
        d->roundButton->setChecked(true);
        d->saveButton->click();
    });
    script.start();
    openPriceMethodDialog(nullptr);
    QVERIFY(script.done());
    QCOMPARE(shop.prompts().shown.size(), 4);
    QCOMPARE(shop.setting(QStringLiteral("价格方式")), QStringLiteral("四舍五入"));
    QCOMPARE(currentPriceMethod(), PriceMethod::Round);

    // An unknown stored value: nothing chosen, and 保存 writes nothing.
    shop.setSetting(QStringLiteral("价格方式"), QStringLiteral("别的"));
    Tjiagefangshi dialog;
    QVERIFY(!dialog.normalButton->isChecked() && !dialog.cutButton->isChecked() && !dialog.roundButton->isChecked());
    dialog.save();
    QCOMPARE(shop.setting(QStringLiteral("价格方式")), QStringLiteral("别的"));
    QCOMPARE(shop.prompts().texts().last(), QStringLiteral("保存成功！"));
}

void IntakeScreenTest::previewSwitchOff()
{
    testing::TestShop shop;
    shop.setSetting(QStringLiteral("预览"), QStringLiteral("是"));
    Counter c(shop, false);
    Tshouyi& s = c.screen;
    QVERIFY(s.BitBtn14->isVisible());
    QCOMPARE(s.intakeDateGroup->height(), 47);
    shop.prompts().answers << seams::Answer::Cancel;
    s.BitBtn14->click();
    QCOMPARE(shop.setting(QStringLiteral("预览")), QStringLiteral("是"));
    s.BitBtn14->click();
    QCOMPARE(shop.setting(QStringLiteral("预览")), QStringLiteral("否"));
    QCOMPARE(shop.prompts().texts().last(), QStringLiteral("打印预览关闭成功！"));
    QVERIFY(!s.BitBtn14->isVisible());
    QCOMPARE(s.intakeDateGroup->height(), 83);
}

void IntakeScreenTest::closingWritesPaymentAndWidths()
{
    testing::TestShop shop;
    shop.setSetting(QStringLiteral("a2"), QStringLiteral("120"));
    Counter c(shop, false);
    Tshouyi& s = c.screen;
    QCOMPARE(s.AdvStringGrid1->columnWidth(ColItemName), 120);
    QCOMPARE(s.AdvStringGrid1->columnWidth(ColPoints), 60);
    s.AdvStringGrid1->setColumnWidth(ColBrand, 99);
    s.RzRadioGroup2->setItemIndex(1);
    s.BitBtn3->click();
    QVERIFY(!s.isVisible());
    QCOMPARE(shop.setting(QStringLiteral("付款")), QStringLiteral("未"));
    QCOMPARE(shop.setting(QStringLiteral("a4")), QStringLiteral("99"));
    QCOMPARE(shop.setting(QStringLiteral("a2")), QStringLiteral("120"));
}

void IntakeScreenTest::screenFitsAndLooksRight()
{
    testing::TestShop shop;
    shop.db().exec(QStringLiteral("INSERT INTO 业务员 (业务员) VALUES ('小李')"));
    Counter c(shop);
    Tshouyi& s = c.screen;
    s.Edit11->setText(QStringLiteral("黑色"));
    s.Edit13->setText(QStringLiteral("衬破/掉扣"));
    c.typeLine(QStringLiteral("洗衣服务"), QStringLiteral("羽绒服"), QStringLiteral("50"), QStringLiteral("A1"));
    c.typeLine(QStringLiteral("鞋类清洗"), QStringLiteral("旅游鞋1-10"), QStringLiteral("20"));
    s.AdvSpinEdit1->setValue(3);
    c.typeLine(QStringLiteral("洗衣服务"), QStringLiteral("衬衫"), QStringLiteral("15"));
    QVERIFY(s.width() <= 1366 && s.height() + 80 <= 768);
    // Every control lies inside the window.
    for (QWidget* w : s.findChildren<QWidget*>()) {
        if (w->parentWidget() == &s && w->isVisible())
            QVERIFY2(s.rect().contains(w->geometry()), qPrintable(w->objectName()));
    }
    const QString out = qEnvironmentVariable("INTAKE_SCREEN_PNG");
    if (!out.isEmpty())
        s.grab().save(out);
}

void IntakeScreenTest::saveWalkInTicketOnTheScreen()
{
    testing::TestShop shop;
    testing::PrintRecorder printer;
    installIntakeSave();
    Counter c(shop, false);
    Tshouyi& s = c.screen;
    s.RzRadioGroup1->button(1)->click();
    QVERIFY(s.GroupBox2->isEnabled());
    s.Edit7->setText(QStringLiteral("李四"));
    s.Edit9->setText(QStringLiteral("13900002222"));
    c.typeLine(QStringLiteral("洗衣服务"), QStringLiteral("羽绒服"), QStringLiteral("50"), QStringLiteral("A1"));
    c.typeLine(QStringLiteral("洗衣服务"), QStringLiteral("衬衫"), QStringLiteral("15"));
    QCOMPARE(s.Edit4->text(), QStringLiteral("65"));
    s.ComboBox2->setEditText(QStringLiteral("9"));  // for the lines still to come
    s.DateTimePicker1->setDate(QDate(2026, 12, 30));
    s.DateTimePicker2->setDate(QDate(2026, 12, 14));  // the administrator back-dates the ticket
    s.DateTimePicker1->setDate(QDate(2026, 12, 30));
    QCOMPARE(tagState(shop.db(), QStringLiteral("A1")), QStringLiteral("10"));
    shop.prompts().answers.enqueue(seams::Answer::Yes);  // print the receipt

    const QStringList confirmed = c.pressSave();
    QCOMPARE(confirmed, (QStringList{"65 元", "散客(现金支付)", "已付款", "正常取件"}));
    QCOMPARE(shop.payments().changeDue, QStringList{QStringLiteral("65")});
    QCOMPARE(shop.payments().passwordPrompts, 0);

    platform::Database& db = shop.db();
    QCOMPARE(rowsOf(db, QStringLiteral("收衣单"), {"收衣单号", "收衣经手人"}), QStringList{"收衣单号=1 收衣经手人=0001"});
    QCOMPARE(rowsOf(db, QStringLiteral("收衣明细"),
                    {"收衣单号", "流水号", "顾客姓名", "联系电话", "顾客类型", "服装类型", "衣架", "总价格", "付款情况", "付款卡号",
                     "收衣日期", "预计取衣时间"}),
             (QStringList{"收衣单号=1 流水号=261216001 顾客姓名=李四 联系电话=13900002222 顾客类型=散客 服装类型=羽绒服 衣架=A1 "
                          "总价格=50 付款情况=已付款 付款卡号=现金 收衣日期=2026-12-14 预计取衣时间=2026-12-30",
                          "收衣单号=1 流水号=261216001 顾客姓名=李四 联系电话=13900002222 顾客类型=散客 服装类型=衬衫 衣架= "
                          "总价格=15 付款情况=已付款 付款卡号=现金 收衣日期=2026-12-14 预计取衣时间=2026-12-30"}));
    QCOMPARE(rowsOf(db, QStringLiteral("收款记录"), {"金额", "类别", "姓名", "优惠"}),
             QStringList{"金额=65 类别=现金 姓名=李四 优惠=1"});
    QVERIFY(rowsOf(db, QStringLiteral("会员刷卡记录"), {"总金额"}).isEmpty());
    QVERIFY(rowsOf(db, QStringLiteral("流水记录"), {"增减积分"}).isEmpty());
    QCOMPARE(tagState(db, QStringLiteral("A1")), QStringLiteral("11"));

    // The receipt of ticket 1, printed without a preview.
    QCOMPARE(printer->copies.size(), 1);
    QCOMPARE(printer->copies.first().kind, QStringLiteral("print"));
    const QStringList lines = printer->copies.first().document.plainLines();
    QVERIFY2(lines.contains(QStringLiteral("单号：1")), qPrintable(lines.join('\n')));
    QVERIFY(lines.filter(QStringLiteral("羽绒服")).size() == 1);

    // A new ticket on the screen: the next numbers, no lines, empty boxes.
    QCOMPARE(s.Label8->text(), QStringLiteral("2"));
    QCOMPARE(s.Label4->text(), QStringLiteral("261216002"));
    QVERIFY(s.lines().usedLines().isEmpty());
    QVERIFY(s.Edit7->text().isEmpty() && s.Edit9->text().isEmpty() && s.Edit4->text().isEmpty());
    // The next walk-in customer finds the screen as the operator left it:
    // still 散客, the same discount and the dates the administrator set.
    QCOMPARE(s.RzRadioGroup1->itemIndex(), 1);
    QVERIFY(s.GroupBox2->isEnabled() && !s.GroupBox1->isEnabled());
    QCOMPARE(s.ComboBox2->currentText(), QStringLiteral("9"));
    QCOMPARE(s.DateTimePicker2->date(), QDate(2026, 12, 14));
    QCOMPARE(s.DateTimePicker1->date(), QDate(2026, 12, 30));
    QCOMPARE(s.RzRadioGroup2->itemIndex(), 0);
    QCOMPARE(s.RadioGroup1->itemIndex(), 0);
    QCOMPARE(s.focusWidget(), s.Edit7);
}

void IntakeScreenTest::saveMemberTicketPaidByCardOnTheScreen()
{
    testing::TestShop shop;
    testing::PrintRecorder printer;
    installIntakeSave();
    Counter c(shop);
    Tshouyi& s = c.screen;
    shop.db().exec(QStringLiteral("UPDATE 会员信息 SET 积分 = 7"));
    c.typeMemberTicket(shop.db());
    QCOMPARE(s.Edit4->text(), QStringLiteral("52"));
    QCOMPARE(s.Edit26->text(), QStringLiteral("48"));
    shop.payments().typePassword(QStringLiteral("123"));
    shop.prompts().answers.enqueue(seams::Answer::Yes);

    const QStringList confirmed = c.pressSave();
    QCOMPARE(confirmed, (QStringList{"52 元", "会员(会员卡支付)", "已付款", "正常取件"}));
    QCOMPARE(shop.payments().passwordPrompts, 1);
    QVERIFY(shop.payments().changeDue.isEmpty());

    platform::Database& db = shop.db();
    QCOMPARE(rowsOf(db, QStringLiteral("会员信息"), {"卡内金额", "积分"}), QStringList{"卡内金额=48 积分=59"});
    QCOMPARE(rowsOf(db, QStringLiteral("收衣单"), {"收衣单号"}), QStringList{"收衣单号=1"});
    QCOMPARE(rowsOf(db, QStringLiteral("收衣明细"),
                    {"会员卡号", "顾客姓名", "顾客类型", "服装类型", "衣架", "折扣", "总价格", "优惠", "付款卡号", "付款姓名", "备注5"}),
             (QStringList{"会员卡号=8001 顾客姓名=张三 顾客类型=会员 服装类型=羽绒服 衣架=A1 折扣=8 总价格=40 优惠=40 "
                          "付款卡号=8001 付款姓名=张三 备注5=48",
                          "会员卡号=8001 顾客姓名=张三 顾客类型=会员 服装类型=衬衫 衣架=A2 折扣=8 总价格=12 优惠=12 "
                          "付款卡号=8001 付款姓名=张三 备注5=48"}));
    QCOMPARE(rowsOf(db, QStringLiteral("会员刷卡记录"), {"说明", "收衣单号", "会员卡号", "总金额"}),
             QStringList{"说明=" + members::card::intake(2) + " 收衣单号=1 会员卡号=8001 总金额=52"});
    QCOMPARE(rowsOf(db, QStringLiteral("流水记录"), {"会员卡号", "增减积分", "增减原因"}),
             QStringList{"会员卡号=8001 增减积分=52 增减原因=收件积分"});
    QVERIFY(rowsOf(db, QStringLiteral("收款记录"), {"金额"}).isEmpty());
    QCOMPARE(tagState(db, QStringLiteral("A2")), QStringLiteral("11"));

    QCOMPARE(printer->copies.size(), 1);
    const QStringList lines = printer->copies.first().document.plainLines();
    QVERIFY2(lines.contains(QStringLiteral("单号：1")), qPrintable(lines.join('\n')));
    QVERIFY(!lines.filter(QStringLiteral("8001")).isEmpty());

    QCOMPARE(s.Label8->text(), QStringLiteral("2"));
    QVERIFY(s.lines().usedLines().isEmpty());
    QVERIFY(s.Edit1->text().isEmpty() && s.Edit2->text().isEmpty() && s.Edit26->text().isEmpty());
}

void IntakeScreenTest::unknownCardAtSaveSetsDiscountTen()
{
    testing::TestShop shop;
    testing::PrintRecorder printer;
    installIntakeSave();
    Counter c(shop);
    Tshouyi& s = c.screen;
    c.typeMemberTicket(shop.db());
    QCOMPARE(s.ComboBox2->currentText(), QStringLiteral("8"));  // the member's discount
    s.Edit1->setText(QStringLiteral("9999"));  // a card no member has

    c.pressSave();
    QVERIFY(shop.prompts().sawText(members::counterCardMessages().unknown));
    QCOMPARE(s.ComboBox2->currentText(), QStringLiteral("10"));
    QVERIFY(s.Edit1->text().isEmpty() && s.Edit2->text().isEmpty());
    QVERIFY(rowsOf(shop.db(), QStringLiteral("收衣明细"), {"id"}).isEmpty());
    QCOMPARE(s.lines().usedCount(), 2);  // the ticket stays for the right card
}

void IntakeScreenTest::fractionalTicketCancelledBackToTheFen()
{
    testing::TestShop shop;
    testing::PrintRecorder printer;
    installIntakeSave();
    Counter c(shop);
    Tshouyi& s = c.screen;
    shop.db().exec(QStringLiteral("UPDATE 会员信息 SET 密码 = '123', 积分 = 7"));
    // Two items of 12.35 at 9.5: 11.7325 each, 23.465 charged as 23.47.
    s.ComboBox2->setEditText(QStringLiteral("9.5"));
    c.typeLine(QStringLiteral("洗衣服务"), QStringLiteral("衬衫"), QStringLiteral("12.35"));
    s.ComboBox2->setEditText(QStringLiteral("9.5"));
    c.typeLine(QStringLiteral("洗衣服务"), QStringLiteral("衬衫"), QStringLiteral("12.35"));
    shop.payments().typePassword(QStringLiteral("123"));
    shop.prompts().answers.enqueue(seams::Answer::No);
    const QStringList confirmed = c.pressSave();
    QCOMPARE(confirmed.value(0), QStringLiteral("23.47 元"));
    platform::Database& db = shop.db();
    QCOMPARE(db.scalar(QStringLiteral("SELECT 卡内金额 FROM 会员信息")).toDouble(), 76.53);
    QCOMPARE(rowsOf(db, QStringLiteral("收衣明细"), {"总价格"}), (QStringList{"总价格=11.73", "总价格=11.74"}));
    const double points = db.scalar(QStringLiteral("SELECT 积分 FROM 会员信息")).toDouble();
    QVERIFY(points > 7);

    // Both items cancelled at the pickup screen: the card is back at 100 to the fen.
    Tquyi pickup;
    pickup.show();
    pickup.ListView1->fill(db.select(QStringLiteral("SELECT * FROM 收衣明细")), true);
    pickup.BitBtn7->click();
    QCOMPARE(rowsOf(db, QStringLiteral("收衣明细"), {"撤单标志"}), (QStringList{"撤单标志=是", "撤单标志=是"}));
    QCOMPARE(rowsOf(db, QStringLiteral("会员信息"), {"卡内金额", "积分"}), QStringList{"卡内金额=100 积分=7"});
    QCOMPARE(db.scalar(QStringLiteral("SELECT total(总金额) FROM 会员刷卡记录")).toDouble(), 0.0);
}

void IntakeScreenTest::saveFailureOnTheScreenKeepsWhatWasTyped_data()
{
    // The points row is the first write of the save, the card row the last.
    QTest::addColumn<QString>("failingTable");
    QTest::newRow("first write") << "流水记录";
    QTest::newRow("last write") << "会员刷卡记录";
}

void IntakeScreenTest::saveFailureOnTheScreenKeepsWhatWasTyped()
{
    QFETCH(QString, failingTable);
    testing::TestShop shop;
    testing::PrintRecorder printer;
    installIntakeSave();
    Counter c(shop);
    Tshouyi& s = c.screen;
    c.typeMemberTicket(shop.db());
    shop.db().exec(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON ") + failingTable +
                   QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'boom'); END"));
    shop.payments().typePassword(QStringLiteral("123"));

    c.pressSave();
    QCOMPARE(shop.prompts().shown.last().kind, QStringLiteral("message"));
    QVERIFY(!shop.prompts().sawText(QStringLiteral("收件保存成功！打印小票吗？点“是”打印；点“否”不打印！")));
    QVERIFY(shop.prompts().shown.last().text.contains(QStringLiteral("boom")));

    platform::Database& db = shop.db();
    for (const char* table : {"收衣单", "收衣明细", "会员刷卡记录", "流水记录", "收款记录"})
        QVERIFY2(rowsOf(db, QString::fromUtf8(table), {"rowid"}).isEmpty(), table);
    QCOMPARE(rowsOf(db, QStringLiteral("会员信息"), {"卡内金额", "积分"}), QStringList{"卡内金额=100 积分=0"});
    QCOMPARE(tagState(db, QStringLiteral("A1")), QStringLiteral("10"));
    QCOMPARE(tagState(db, QStringLiteral("A2")), QStringLiteral("10"));
    QVERIFY(printer->copies.isEmpty());

    // The screen keeps the ticket as typed; saving again after the fault goes through.
    QCOMPARE(s.Label8->text(), QStringLiteral("1"));
    QCOMPARE(s.Edit1->text(), QStringLiteral("8001"));
    QCOMPARE(s.Edit2->text(), QStringLiteral("张三"));
    QCOMPARE(s.Edit4->text(), QStringLiteral("52"));
    QCOMPARE(c.line(0).itemName, QStringLiteral("羽绒服"));
    QCOMPARE(c.line(1).tag, QStringLiteral("A2"));
    db.exec(QStringLiteral("DROP TRIGGER boom"));
    shop.payments().typePassword(QStringLiteral("123"));
    shop.prompts().answers.enqueue(seams::Answer::No);
    c.pressSave();
    QCOMPARE(rowsOf(db, QStringLiteral("收衣明细"), {"服装类型", "衣架"}), (QStringList{"服装类型=羽绒服 衣架=A1", "服装类型=衬衫 衣架=A2"}));
    QCOMPARE(rowsOf(db, QStringLiteral("会员信息"), {"卡内金额", "积分"}), QStringList{"卡内金额=48 积分=52"});
    QCOMPARE(s.Label8->text(), QStringLiteral("2"));
}

QTEST_MAIN(IntakeScreenTest)
#include "tst_intakescreen.moc"
