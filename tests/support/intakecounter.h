#pragma once
// The intake screen at the counter for the tests that drive it: an open
// screen with a member looked up, the operator's hands on the modal windows
// it opens, and the shop rows those tests set up and read back.

#include "orders/catalogue/intakepicker.h"
#include "orders/intake/shouyifrm.h"
#include "platform/database/database.h"

#include <QPointer>
#include <QQueue>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace testing {

class TestShop;

/// Runs one action on each modal window that comes up, in order: the
/// operator's hands while a picker or a list is shown modally.
class ModalScript : public QObject {
public:
    void add(std::function<void(QWidget*)> action) { actions_.enqueue(std::move(action)); }
    void start();
    bool done() const { return actions_.isEmpty(); }
    QStringList seen;

private:
    void tick();
    QQueue<std::function<void(QWidget*)>> actions_;
    QTimer timer_;
    QPointer<QWidget> last_;
};

orders::IntakePicker* asPicker(QWidget* w);
/// A click on the picker entry with this name.
std::function<void(QWidget*)> clickName(const QString& name);
/// The modal window closed without a choice.
std::function<void(QWidget*)> closeWindow();

/// A member of type 金卡 at 北街1号.
void addMember(platform::Database& db, const QString& card, const QString& name, double balance, double discount,
               const QString& phone = QStringLiteral("13900000000"));
/// A saved item of an earlier ticket: 洗衣服务, 黑色, 七匹狼, 衬破, 腰带, 小李, 30.
void addPastItem(platform::Database& db, const QString& card, const QString& name, const QString& phone,
                 const QString& date, const QString& item, const QString& cancelled = QStringLiteral("否"));
/// 状态1 of a tag: reserved by an intake line.
qint64 reserved(platform::Database& db, const QString& tag);
/// "状态1状态2" of a tag, as "10" for reserved, "11" for occupied.
QString tagState(platform::Database& db, const QString& tag);
/// Every picker after the item name switched off.
void allPopupsOff(TestShop& shop);
/// The rows of a table as "column=value" texts, first row first.
QStringList rowsOf(platform::Database& db, const QString& table, const QStringList& columns);

/// An open screen, the administrator at the counter, with member 8001 张三
/// (100 on the card, discount 8) looked up.
struct Counter {
    explicit Counter(TestShop& shop, bool lookUp = true);
    void typeLine(const QString& service, const QString& item, const QString& price, const QString& tag = QString());
    const orders::IntakeLine& line(int row) const { return screen.lines().line(row); }
    /// Card 8001 (password 123): 羽绒服 50 on A1 and 衬衫 15 on A2 at the member's 8, 52 in all.
    void typeMemberTicket(platform::Database& db);
    /// 保存 pressed, the confirmation answered "核对无误，继续"; what it showed.
    QStringList pressSave();
    orders::Tshouyi screen;
};

}  // namespace testing
