// The temporary lock and the about window.

#include "admin/backupcommands.h"
#include "admin/guanyufrm.h"
#include "admin/guaqifrm.h"
#include "app/mainfrm.h"
#include "common/session.h"
#include "testshop.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using testing::TestShop;

// Takes the lock dialog through its states and checks the about window. The lock starts by
// offering to leave or cancel; leaving hides both buttons and shows the password box, and from
// then on resume() closes it only if the box matches the password given to setCurrentOperator.
// That call therefore has to come before any unlocking. Messages do not wait for a user: TestShop
// records them in prompts().shown, where the tests read the last one.
class LockAboutTest : public QObject {
    Q_OBJECT
private slots:
    void lockedWindowCannotBeClosedPast();
    void unlockComparesTypedLoginPassword_data();
    void unlockComparesTypedLoginPassword();
    void cancelBeforeLeaving();
    void toolButtonOpensLock();
    void aboutClosesOnClick();
};

void LockAboutTest::lockedWindowCannotBeClosedPast()
{
    TestShop shop;
    common::setCurrentOperator(QStringLiteral("0002"), QStringLiteral("Abc1"));
    admin::Tguaqi lock;
    lock.show();
    // isHidden reports the widget's own state, whereas isVisible also depends on its parents, so
    // these checks speak for the controls themselves.
    QVERIFY(lock.Edit1->isHidden());
    QVERIFY(lock.BitBtn3->isHidden());

    lock.BitBtn1->click();  // 离开
    QVERIFY(lock.locked());
    QCOMPARE(lock.windowTitle(), QStringLiteral("继续使用系统"));
    QCOMPARE(lock.GroupBox1->title(), QStringLiteral("继续使用系统"));
    QVERIFY(lock.BitBtn1->isHidden());
    QVERIFY(lock.BitBtn2->isHidden());
    QVERIFY(!lock.Edit1->isHidden());
    QCOMPARE(lock.Edit1->echoMode(), QLineEdit::Password);

    // Escape, the close command and Alt+F4 do nothing.
    QTest::keyClick(&lock, Qt::Key_Escape);
    QVERIFY(lock.isVisible());
    // close() returns false when the dialog rejects the close event, so this tests the refusal as
    // well as the result.
    QVERIFY(!lock.close());
    QVERIFY(lock.isVisible());
    // The key goes to the widget only, and no window manager acts on it. The close() above covers
    // the request a real Alt+F4 leads to.
    QTest::keyClick(&lock, Qt::Key_F4, Qt::AltModifier);
    QVERIFY(lock.isVisible());

    // A wrong password: the message, still locked.
    lock.Edit1->setText(QStringLiteral("wrong"));
    QVERIFY(!lock.resume());
    QVERIFY(lock.isVisible());
    QCOMPARE(shop.prompts().shown.last().text, QStringLiteral("对不起，密码错误！注意：密码就是您的登陆本软件的密码！"));
    QCOMPARE(shop.prompts().shown.last().icon, seams::Icon::Error);
    QCOMPARE(shop.prompts().shown.last().title, QStringLiteral("提示"));

    // Enter in the password box presses 继续使用.
    lock.Edit1->setText(QStringLiteral("Abc1"));
    // Sent to the box and not to the button, so it checks the link between them. Accepted tells
    // this ending from a cancel.
    QTest::keyClick(lock.Edit1, Qt::Key_Return);
    QVERIFY(!lock.isVisible());
    QCOMPARE(lock.result(), int(QDialog::Accepted));
    QCOMPARE(shop.prompts().shown.last().kind, QStringLiteral("selfclosing"));
    QCOMPARE(shop.prompts().shown.last().text, QStringLiteral("系统可以继续使用！"));
}

void LockAboutTest::unlockComparesTypedLoginPassword_data()
{
    QTest::addColumn<QString>("loginPassword");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("unlocks");
    QTest::newRow("same") << "Abc1" << "Abc1" << true;
    // Case counts here, unlike in look-ups of codes and cards.
    QTest::newRow("letter case differs") << "Abc1" << "abc1" << false;
    // The typed text is not trimmed, so one extra blank keeps the lock shut.
    QTest::newRow("trailing space") << "Abc1" << "Abc1 " << false;
    QTest::newRow("empty login password, empty box") << "" << "" << true;
    QTest::newRow("empty login password, text typed") << "" << "x" << false;
}

void LockAboutTest::unlockComparesTypedLoginPassword()
{
    QFETCH(QString, loginPassword);
    QFETCH(QString, typed);
    QFETCH(bool, unlocks);
    TestShop shop;
    common::setCurrentOperator(QStringLiteral("0003"), loginPassword);
    admin::Tguaqi lock;
    lock.show();
    // Goes straight to the locked state; the click on BitBtn3 then takes the same way out as a
    // user would.
    lock.leave();
    lock.Edit1->setText(typed);
    lock.BitBtn3->click();
    QCOMPARE(!lock.isVisible(), unlocks);
}

void LockAboutTest::cancelBeforeLeaving()
{
    TestShop shop;
    admin::Tguaqi lock;
    lock.show();
    lock.BitBtn2->click();  // 取消
    QVERIFY(!lock.isVisible());
    QCOMPARE(lock.result(), int(QDialog::Rejected));
    // Cancelling before the lock is set ends it silently: no password is asked for and nothing is
    // announced.
    QCOMPARE(shop.prompts().shown.size(), 0);
}

void LockAboutTest::toolButtonOpensLock()
{
    TestShop shop;
    common::setCurrentOperator(QStringLiteral("0001"), QStringLiteral("pw"));
    app::TMAIN main;
    admin::installBackupCommands(main);
    bool sawLock = false;
    bool covered = false;
    // The button click below does not return until the modal lock is closed, so the lock has to be
    // worked from a timer that fires inside its event loop.
    QTimer watch;
    watch.setInterval(5);
    connect(&watch, &QTimer::timeout, this, [&] {
        // Until the lock is up there is no active modal widget of this type, the cast gives null
        // and the next tick tries again.
        if (auto* lock = qobject_cast<admin::Tguaqi*>(QApplication::activeModalWidget())) {
            // Stopped first, so that no further tick can handle the same lock again while this one
            // is at work.
            watch.stop();
            sawLock = true;
            // The work behind the lock is covered.
            auto* cover = main.findChild<QWidget*>(QStringLiteral("lockCover"));
            // The cover must exist, be shown and match the main window's whole rectangle; a
            // smaller one would leave work readable.
            covered = cover && !cover->isHidden() && cover->geometry() == main.rect();
            lock->leave();
            lock->Edit1->setText(QStringLiteral("pw"));
            // Closes the lock, which ends its event loop and lets the click return.
            lock->resume();
        }
    });
    watch.start();
    main.toolButton(QStringLiteral("RzToolButton6"))->click();
    QVERIFY(sawLock);
    QVERIFY(covered);
    // Checked directly after the click, so the cover has to be gone by then and not merely hidden.
    QVERIFY(!main.findChild<QWidget*>(QStringLiteral("lockCover")));
    // Unlocking is no new login: the operator stays the same.
    QCOMPARE(common::currentOperator(), QStringLiteral("0001"));
}

void LockAboutTest::aboutClosesOnClick()
{
    TestShop shop;
    admin::Tguanyu about;
    QCOMPARE(about.windowTitle(), QStringLiteral("关于本系统"));
    QCOMPARE(about.Label1->text(), QStringLiteral("洗衣店(皮具美容店)收银管理系统"));
    QCOMPARE(about.Label2->text(), QStringLiteral("程序版本：10.1"));
    // The casts give the list one element type, which a range-for over braces needs. The same
    // object is shown three times, so a click may close it but must not delete it.
    for (QWidget* target : {static_cast<QWidget*>(&about), static_cast<QWidget*>(about.Label1), static_cast<QWidget*>(about.Label2)}) {
        about.show();
        QVERIFY(about.isVisible());
        QTest::mouseClick(target, Qt::LeftButton);
        QVERIFY(!about.isVisible());
    }
}

QTEST_MAIN(LockAboutTest)
#include "tst_lockabout.moc"
