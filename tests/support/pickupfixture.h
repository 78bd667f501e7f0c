#pragma once
// The pickup counter's shop rows for the tests that drive it: garment items
// written by hand, a paying member, and the small readers and hands those
// tests share (tag flags, item ids, table rows, the next modal dialog, a
// list row by its item id).

#include "orders/pickup/ticklist.h"
#include "platform/database/database.h"

#include <QApplication>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace testing::pickup {

/// One item row; only what a test sets differs from an unpaid walk-in shirt in the shop.
struct Item {
    qint64 id = 0;
    qint64 ticket = 0;
    QString running{};
    QString card{};
    QString name = QStringLiteral("张三");
    QString phone = QStringLiteral("13800000000");
    QString customerType = QStringLiteral("散客");
    QString tag{};
    double total = 20;
    double points = 0;
    QString paid = QStringLiteral("未付款");
    QString payerCard{};
    QString payerName{};
    bool taken = false;
    QString cancelled = QStringLiteral("否");
    QString factory = QStringLiteral("未转出");
    QString date = QStringLiteral("2026-12-10");
};

/// Writes the item into 收衣明细 (a running number R<ticket> unless set).
void addItem(platform::Database& db, const Item& item);

/// A member 李四 with this card, balance, points and password.
void addMember(platform::Database& db, const QString& card, double balance, double points = 0,
               const QString& password = QString());

/// The two flags of a tag as "11" (occupied) or "00" (free).
QString tagFlags(platform::Database& db, const QString& tag);

/// The id column of the rows, in order.
QList<qint64> ids(const platform::Rows& rows);

/// Each row of the query as its cells joined by '|'.
QStringList rowsOf(platform::Database& db, const QString& sql);

/// Runs fn on the next modal dialog of type T once it is shown.
template <class T>
void whenShown(std::function<void(T*)> fn)
{
    QTimer::singleShot(0, [fn] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<T*>(w); d && d->isVisible()) {
                fn(d);
                return;
            }
        for (QWidget* w : QApplication::allWidgets())
            if (auto* d = qobject_cast<T*>(w); d && d->isVisible()) {
                fn(d);
                return;
            }
    });
}

/// The list row of the item with this id, or null.
/// The position of the row with an id, or -1.
int rowWithId(orders::TickList* list, qint64 id);

}  // namespace testing::pickup

Q_DECLARE_METATYPE(testing::pickup::Item)
