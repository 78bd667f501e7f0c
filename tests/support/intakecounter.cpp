/*
 * Plays the operator at the intake screen: it fills the fields, presses the buttons, and sets up
 * or reads back shop rows with plain SQL. A modal window holds up the call that opened it, so its
 * answers are queued in a ModalScript beforehand and run from a timer while the window waits. The
 * rows and the script must therefore be ready before the click that needs them.
 */
#include "intakecounter.h"

#include "common/session.h"
#include "orders/intake/shoujiantishifrm.h"
#include "testshop.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace orders;

namespace testing {

void ModalScript::start()
{
    connect(&timer_, &QTimer::timeout, this, &ModalScript::tick);
    // The timer goes on firing in the event loop a modal window runs, which is how tick gets its
    // turn while the opening call is still blocked.
    timer_.start(5);
}

void ModalScript::tick()
{
    QWidget* w = QApplication::activeModalWidget();
    // tick comes every 5 ms, so last_ keeps one window from using up several actions. It is a
    // QPointer and turns null when the window is destroyed, so a later window at the same address
    // counts as new. With no action left, a window stays open.
    if (!w || !w->isVisible() || w == last_ || actions_.isEmpty())
        return;
    last_ = w;
    seen << w->windowTitle();
    actions_.dequeue()(w);
    // A failed check inside an action must not leave the window waiting.
    if (QTest::currentTestFailed()) {
        // done() turns true here as well, so it does not by itself prove that every action ran.
        actions_.clear();
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible())
            dialog->reject();
    }
}

IntakePicker* asPicker(QWidget* w) { return qobject_cast<IntakePicker*>(w); }

std::function<void(QWidget*)> clickName(const QString& name)
{
    return [name](QWidget* w) {
        IntakePicker* p = asPicker(w);
        QVERIFY(p);
        // Of several entries with the same name the first is clicked.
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
               const QString& phone)
{
    // The discount is bound before the balance, the reverse of the parameter order, because the
    // values follow the column list.
    db.exec(QStringLiteral("INSERT INTO 会员信息 (会员卡号, 会员姓名, 会员类型, 折扣, 卡内金额, 联系电话, 地址) "
                           "VALUES (?, ?, '金卡', ?, ?, ?, '北街1号')"),
            {card, name, discount, balance, phone});
}

void addPastItem(platform::Database& db, const QString& card, const QString& name, const QString& phone,
                 const QString& date, const QString& item, const QString& cancelled)
{
    // The id is one above the highest in use, or 1 in an empty table, where max gives null.
    db.exec(QStringLiteral("INSERT INTO 收衣明细 (id, 会员卡号, 顾客姓名, 联系电话, 收衣日期, 服务项目, 服装类型, 服装颜色, "
                           "品牌, 备注, 附件, 业务员, 折前价格, 撤单标志) VALUES ((SELECT coalesce(max(id), 0) + 1 FROM 收衣明细), "
                           "?, ?, ?, ?, '洗衣服务', ?, '黑色', '七匹狼', '衬破', '腰带', '小李', 30, ?)"),
            {card, name, phone, date, item, cancelled});
}

qint64 reserved(platform::Database& db, const QString& tag)
{
    return db.scalar(QStringLiteral("SELECT 状态1 FROM 鞋牌 WHERE 鞋牌 = ?"), {tag}).toLongLong();
}

void allPopupsOff(TestShop& shop)
{
    for (const char* key : {"弹出颜色", "弹出品牌", "弹出备注", "弹出附件", "弹出牌号"})
        shop.setSetting(QString::fromUtf8(key), QStringLiteral("否"));
}

Counter::Counter(TestShop& shop, bool lookUp)
{
    // The screen is a member and so already built here, but not yet shown. Without lookUp the
    // member's row is still added, and the screen is left with no card entered.
    common::setCurrentOperator(QStringLiteral("0001"), QStringLiteral("x"));
    addMember(shop.db(), QStringLiteral("8001"), QStringLiteral("张三"), 100, 8);
    screen.show();
    if (lookUp) {
        screen.Edit1->setText(QStringLiteral(" 8001 "));
        screen.enterCard();
    }
}

void Counter::typeLine(const QString& service, const QString& item, const QString& price, const QString& tag)
{
    screen.Edit16->setText(service);
    screen.Edit10->setText(item);
    screen.Edit12->setText(price);
    screen.Edit14->setText(tag);
    // The click comes last because it takes the line from the fields as they stand. A modal window
    // it opened would block here until something answered it.
    screen.BitBtn2->click();
}

void Counter::typeMemberTicket(platform::Database& db)
{
    // There is no WHERE, so each member gets this password. The discount 8 means eight tenths: 50
    // gives 40 and 15 gives 12, hence 52.
    db.exec(QStringLiteral("UPDATE 会员信息 SET 密码 = '123'"));
    typeLine(QStringLiteral("洗衣服务"), QStringLiteral("羽绒服"), QStringLiteral("50"), QStringLiteral("A1"));
    typeLine(QStringLiteral("洗衣服务"), QStringLiteral("衬衫"), QStringLiteral("15"), QStringLiteral("A2"));
}

QStringList Counter::pressSave()
{
    QStringList shown;
    ModalScript script;
    // The action writes to shown by reference. That holds because script is declared after it and
    // destroyed first.
    script.add([&shown](QWidget* w) {
        auto* confirm = qobject_cast<Tshoujiantishi*>(w);
        QVERIFY(confirm);
        shown = QStringList{confirm->Label2->text(), confirm->Label3->text(), confirm->Label8->text(),
                            confirm->Label12->text()};
        confirm->BitBtn1->click();
    });
    // Started before the click, which does not return until the confirmation is closed. If no
    // window comes up, the returned list is empty.
    script.start();
    screen.BitBtn1->click();
    return shown;
}

QStringList rowsOf(platform::Database& db, const QString& table, const QStringList& columns)
{
    QStringList out;
    // The table name is pasted in, as SQL cannot bind names. Sorting by rowid keeps the order of
    // the rows fixed.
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
    // In SQL a null on either side of || makes the whole result null, so both states must be set.
    return db.scalar(QStringLiteral("SELECT 状态1 || 状态2 FROM 鞋牌 WHERE 鞋牌 = ?"), {tag}).toString();
}

}  // namespace testing
