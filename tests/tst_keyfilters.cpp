// Enter moving the focus and the key filters of price, quantity and amount fields.

#include "common/keyfilters.h"
#include "testshop.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTableWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

enum class Filter { Numeric, Digits, Decimal, DecimalWithMinus };
enum class Route { Typed, InputMethod, Pasted };

void install(QLineEdit* edit, Filter f)
{
    switch (f) {
    case Filter::Numeric: common::NumericKeyFilter(edit); break;
    case Filter::Digits: common::DigitsKeyFilter(edit); break;
    case Filter::Decimal: common::DecimalKeyFilter(edit); break;
    case Filter::DecimalWithMinus: common::DecimalKeyFilter(edit, true); break;
    }
}

// Types each character as its own key press, the way a keyboard does.
void typeText(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

void commitByInputMethod(QWidget* w, const QString& text)
{
    // The composition first (pinyin shown while choosing), then the commit.
    QInputMethodEvent preedit(QStringLiteral("jiage"), {});
    QApplication::sendEvent(w, &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(w, &commit);
}

}  // namespace

Q_DECLARE_METATYPE(Filter)
Q_DECLARE_METATYPE(Route)

class KeyFiltersTest : public QObject {
    Q_OBJECT
private slots:
    void filters_data();
    void filters();
    void controlKeysStillEdit();
    void programTextIsKept();
    void enterMovesFocus_data();
    void enterMovesFocus();
    void enterInLastFieldPressesButton();
    void enterWithFilterStillMovesFocus();
    void enterInEditableCombo();
    void enterPressesFocusedButton();
    void tabLeavesReadOnlyGrid();
    void escClosesMdiChild();
};

void KeyFiltersTest::filters_data()
{
    QTest::addColumn<Filter>("filter");
    QTest::addColumn<Route>("route");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    QTest::newRow("numeric price typed") << Filter::Numeric << Route::Typed << "12.5" << "12.5";
    QTest::newRow("numeric single chars only") << Filter::Numeric << Route::Typed << "1.2.3-" << "1.2.3-";
    QTest::newRow("numeric chinese typed") << Filter::Numeric << Route::Typed << "十二元" << "";
    QTest::newRow("numeric letters typed") << Filter::Numeric << Route::Typed << "1a2 b+" << "12";
    QTest::newRow("numeric chinese by input method") << Filter::Numeric << Route::InputMethod << "价格" << "";
    QTest::newRow("numeric mixed by input method") << Filter::Numeric << Route::InputMethod << "３5元" << "5";
    QTest::newRow("numeric chinese pasted") << Filter::Numeric << Route::Pasted << "价格12" << "";
    QTest::newRow("numeric number pasted") << Filter::Numeric << Route::Pasted << "-12.5" << "-12.5";
    QTest::newRow("digits typed") << Filter::Digits << Route::Typed << "0012" << "0012";
    QTest::newRow("digits no dot or minus") << Filter::Digits << Route::Typed << "1.5-2" << "152";
    QTest::newRow("digits no y-umlaut") << Filter::Digits << Route::Typed << QString(QChar(255)) + "7" << "7";
    QTest::newRow("digits full-width") << Filter::Digits << Route::Typed << "１２" << "";
    QTest::newRow("digits pasted text") << Filter::Digits << Route::Pasted << "3份" << "";
    QTest::newRow("digits by input method") << Filter::Digits << Route::InputMethod << "三" << "";
    QTest::newRow("decimal typed") << Filter::Decimal << Route::Typed << "-87.5" << "87.5";
    QTest::newRow("decimal pasted minus") << Filter::Decimal << Route::Pasted << "-5" << "";
    QTest::newRow("decimal with minus") << Filter::DecimalWithMinus << Route::Typed << "-87.5" << "-87.5";
    QTest::newRow("decimal with minus chinese") << Filter::DecimalWithMinus << Route::InputMethod << "负五" << "";
}

void KeyFiltersTest::filters()
{
    QFETCH(Filter, filter);
    QFETCH(Route, route);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    testing::TestShop shop(false);
    QLineEdit edit;
    install(&edit, filter);
    switch (route) {
    case Route::Typed: typeText(&edit, input); break;
    case Route::InputMethod: commitByInputMethod(&edit, input); break;
    case Route::Pasted:
        QApplication::clipboard()->setText(input);
        edit.paste();
        break;
    }
    QCOMPARE(edit.text(), expected);
}

void KeyFiltersTest::controlKeysStillEdit()
{
    testing::TestShop shop(false);
    QLineEdit edit;
    common::NumericKeyFilter(&edit);
    typeText(&edit, QStringLiteral("123"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), QStringLiteral("12"));
    QTest::keyClick(&edit, Qt::Key_Home);
    typeText(&edit, QStringLiteral("9"));
    QCOMPARE(edit.text(), QStringLiteral("912"));
}

void KeyFiltersTest::programTextIsKept()
{
    // Values the program puts into a field are shown as they are.
    testing::TestShop shop(false);
    QLineEdit edit;
    common::DigitsKeyFilter(&edit);
    edit.setText(QStringLiteral("58"));
    typeText(&edit, QStringLiteral("x0"));
    QCOMPARE(edit.text(), QStringLiteral("580"));
}

void KeyFiltersTest::enterMovesFocus_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("shift return") << int(Qt::Key_Return) << int(Qt::ShiftModifier);
    QTest::newRow("ctrl return") << int(Qt::Key_Return) << int(Qt::ControlModifier);
}

void KeyFiltersTest::enterMovesFocus()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    testing::TestShop shop(false);
    QWidget window;
    auto* first = new QLineEdit(&window);
    auto* second = new QLineEdit(&window);
    auto* third = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addWidget(third);
    // The named next control, not simply the next in tab order.
    common::EnterMovesFocus(first, third);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    QTest::keyClick(first, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(third->hasFocus());
    // Other keys are left alone.
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Tab);
    QVERIFY(!third->hasFocus());
}

void KeyFiltersTest::enterInLastFieldPressesButton()
{
    testing::TestShop shop(false);
    QWidget window;
    auto* password = new QLineEdit(&window);
    auto* login = new QPushButton(QStringLiteral("登陆"), &window);
    int clicks = 0;
    connect(login, &QPushButton::clicked, [&] { ++clicks; });
    common::EnterMovesFocus(password, login);
    QTest::keyClick(password, Qt::Key_Return);
    QCOMPARE(clicks, 1);
    QTest::keyClick(password, Qt::Key_A);
    QCOMPARE(clicks, 1);
    login->setEnabled(false);
    QTest::keyClick(password, Qt::Key_Return);
    QCOMPARE(clicks, 1);
}

void KeyFiltersTest::enterWithFilterStillMovesFocus()
{
    testing::TestShop shop(false);
    QWidget window;
    auto* price = new QLineEdit(&window);
    auto* quantity = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(price);
    layout->addWidget(quantity);
    common::NumericKeyFilter(price);
    common::EnterMovesFocus(price, quantity);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    price->setFocus();
    typeText(price, QStringLiteral("35"));
    QTest::keyClick(price, Qt::Key_Return);
    QVERIFY(quantity->hasFocus());
    QCOMPARE(price->text(), QStringLiteral("35"));
}

void KeyFiltersTest::enterInEditableCombo()
{
    testing::TestShop shop(false);
    QWidget window;
    auto* combo = new QComboBox(&window);
    combo->setEditable(true);
    auto* next = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(combo);
    layout->addWidget(next);
    common::EnterMovesFocus(combo, next);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    combo->setFocus();
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    QVERIFY(next->hasFocus());
}

void KeyFiltersTest::enterPressesFocusedButton()
{
    common::installCounterKeys(qApp);
    QWidget window;
    auto* edit = new QLineEdit(&window);
    auto* button = new QPushButton(QStringLiteral("保存"), &window);
    button->setAutoDefault(false);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(edit);
    layout->addWidget(button);
    int clicks = 0;
    connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Enter);
    QCOMPARE(clicks, 2);
    button->setEnabled(false);
    QTest::keyClick(button, Qt::Key_Return);
    QCOMPARE(clicks, 2);
}

void KeyFiltersTest::tabLeavesReadOnlyGrid()
{
    common::installCounterKeys(qApp);
    QWidget window;
    auto* grid = new QTableWidget(3, 3, &window);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* after = new QPushButton(QStringLiteral("退出"), &window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(grid);
    layout->addWidget(after);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Tab);
    QVERIFY(after->hasFocus());
    QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(grid->hasFocus());
}

void KeyFiltersTest::escClosesMdiChild()
{
    common::installCounterKeys(qApp);
    QMdiArea area;
    auto* child = new QWidget;
    auto* edit = new QLineEdit(child);
    (new QVBoxLayout(child))->addWidget(edit);
    QMdiSubWindow* frame = area.addSubWindow(child);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QMdiSubWindow> guard(frame);
    area.show();
    QVERIFY(QTest::qWaitForWindowActive(&area));
    frame->show();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Escape);
    QTRY_VERIFY(guard.isNull());
}

QTEST_MAIN(KeyFiltersTest)
#include "tst_keyfilters.moc"
