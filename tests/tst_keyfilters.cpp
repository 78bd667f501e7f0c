// Enter moving the focus and the key filters of price, quantity and amount fields.

#include "common/keyfilters.h"
#include "testshop.h"
#include "typing.h"
#include "waits.h"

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

// Puts input into real widgets and checks the text, focus and click counts that come out. Most
// tests are tables: a _data method names the rows, and its partner fetches one row, builds fresh
// widgets, installs a helper and compares. The enums here are column types that choose the helper
// and the way input arrives. Helpers put on one field end with that test, but installCounterKeys
// goes on qApp and outlives it. QtTest runs the slots in declaration order, so the tests that must
// do without those keys stay ahead of the ones that install them.
enum class Filter { Numeric, Digits, Decimal, DecimalWithMinus };
// The three ways reach a line edit differently: key events, a QInputMethodEvent, and paste(),
// which reads the clipboard without either event. A filter that looked at key presses alone would
// pass the Typed rows and fail the other two.
enum class Route { Typed, InputMethod, Pasted };
/// The field Enter is pressed in: a line edit, one with a price filter, an editable list.
enum class Field { Edit, FilteredEdit, EditableCombo };
/// How Enter reaches a button: from a field that presses it (EnterClicks),
/// from a field whose next control it is (EnterMovesFocus: focus only), or on
/// the button itself with the focus on it.
enum class Press { FromField, FocusFromField, OnButton };

void install(QLineEdit* edit, Filter f)
{
    switch (f) {
    case Filter::Numeric: common::NumericKeyFilter(edit); break;
    case Filter::Digits: common::DigitsKeyFilter(edit); break;
    case Filter::Decimal: common::DecimalKeyFilter(edit); break;
    // The second argument is what admits the minus: typed "-87.5" becomes "87.5" without it and
    // stays "-87.5" with it.
    case Filter::DecimalWithMinus: common::DecimalKeyFilter(edit, true); break;
    }
}

// sendEvent delivers at once and does not take ownership, so both events can live on the stack and
// the field's text is final on return.
void commitByInputMethod(QWidget* w, const QString& text)
{
    // The composition first (pinyin shown while choosing), then the commit.
    QInputMethodEvent preedit(QStringLiteral("jiage"), {});
    // Composition text is displayed but is not part of text(), so rows that expect an empty field
    // depend on the commit alone.
    QApplication::sendEvent(w, &preedit);
    // A default event has an empty composition string, so sending it also ends the one shown
    // before.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(w, &commit);
}

}  // namespace

// addColumn and QFETCH carry values through Qt's metatype system, which is why each enum used as a
// column is declared here, outside the unnamed namespace.
Q_DECLARE_METATYPE(Filter)
Q_DECLARE_METATYPE(Route)
Q_DECLARE_METATYPE(Field)
Q_DECLARE_METATYPE(Press)

class KeyFiltersTest : public QObject {
    Q_OBJECT
private slots:
    void filters_data();
    void filters();
    void controlKeysStillEdit();
    void programTextIsKept();
    void enterMovesFocus_data();
    void enterMovesFocus();
    void enterPressesButton_data();
    void enterPressesButton();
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
    // Typed characters are judged one by one, not as a number: "1.2.3-" is no valid price, yet it
    // stays whole.
    QTest::newRow("numeric single chars only") << Filter::Numeric << Route::Typed << "1.2.3-" << "1.2.3-";
    QTest::newRow("numeric chinese typed") << Filter::Numeric << Route::Typed << "十二元" << "";
    // Of "1a2 b+" the letters, the blank and the plus are dropped, leaving "12".
    QTest::newRow("numeric letters typed") << Filter::Numeric << Route::Typed << "1a2 b+" << "12";
    QTest::newRow("numeric chinese by input method") << Filter::Numeric << Route::InputMethod << "价格" << "";
    // A commit is filtered character by character: the full-width three and the last character go,
    // and the ASCII 5 stays.
    QTest::newRow("numeric mixed by input method") << Filter::Numeric << Route::InputMethod << "３5元" << "5";
    // A paste is taken whole or not at all: "价格12" leaves the field empty and does not shrink to
    // "12", unlike the commit above.
    QTest::newRow("numeric chinese pasted") << Filter::Numeric << Route::Pasted << "价格12" << "";
    QTest::newRow("numeric number pasted") << Filter::Numeric << Route::Pasted << "-12.5" << "-12.5";
    QTest::newRow("digits typed") << Filter::Digits << Route::Typed << "0012" << "0012";
    QTest::newRow("digits no dot or minus") << Filter::Digits << Route::Typed << "1.5-2" << "152";
    QTest::newRow("digits no y-umlaut") << Filter::Digits << Route::Typed << QString(QChar(255)) + "7" << "7";
    // Full-width digits count as digits in Unicode, so a test by QChar::isDigit would let them in.
    // Just ASCII digits are wanted.
    QTest::newRow("digits full-width") << Filter::Digits << Route::Typed << "１２" << "";
    QTest::newRow("digits pasted text") << Filter::Digits << Route::Pasted << "3份" << "";
    QTest::newRow("digits by input method") << Filter::Digits << Route::InputMethod << "三" << "";
    QTest::newRow("decimal typed") << Filter::Decimal << Route::Typed << "-87.5" << "87.5";
    // Typing "-87.5" loses the minus alone, but pasting "-5" is refused entirely, so the result is
    // empty and not "5".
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
    case Route::Typed: testing::typeText(&edit, input); break;
    case Route::InputMethod: commitByInputMethod(&edit, input); break;
    case Route::Pasted:
        // The clipboard belongs to the application and not to this field, so each pasted row must
        // set its own text before paste().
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
    testing::typeText(&edit, QStringLiteral("123"));
    // Backspace and Home enter no digit, so a filter that swallowed everything except digits would
    // break editing.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), QStringLiteral("12"));
    // Home puts the cursor before "12", so the 9 lands in front. A swallowed Home would give
    // "129".
    QTest::keyClick(&edit, Qt::Key_Home);
    testing::typeText(&edit, QStringLiteral("9"));
    QCOMPARE(edit.text(), QStringLiteral("912"));
}

void KeyFiltersTest::programTextIsKept()
{
    // Values the program puts into a field are shown as they are.
    testing::TestShop shop(false);
    QLineEdit edit;
    common::DigitsKeyFilter(&edit);
    // setText leaves the cursor at the end. Of the typed "x0" the x is dropped and the 0 is
    // appended, turning "58" into "580".
    edit.setText(QStringLiteral("58"));
    testing::typeText(&edit, QStringLiteral("x0"));
    QCOMPARE(edit.text(), QStringLiteral("580"));
}

void KeyFiltersTest::enterMovesFocus_data()
{
    QTest::addColumn<Field>("field");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("typed");
    QTest::newRow("return") << Field::Edit << int(Qt::Key_Return) << int(Qt::NoModifier) << QString();
    // Qt reports the keypad's Enter as Key_Enter and the main one as Key_Return, so a helper has
    // to know both.
    QTest::newRow("keypad enter") << Field::Edit << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << QString();
    QTest::newRow("shift return") << Field::Edit << int(Qt::Key_Return) << int(Qt::ShiftModifier) << QString();
    QTest::newRow("ctrl return") << Field::Edit << int(Qt::Key_Return) << int(Qt::ControlModifier) << QString();
    // Two helpers share this field: Enter must get past the price filter and still move the focus,
    // with "35" left intact.
    QTest::newRow("price field with its filter") << Field::FilteredEdit << int(Qt::Key_Return) << int(Qt::NoModifier) << "35";
    QTest::newRow("editable list") << Field::EditableCombo << int(Qt::Key_Return) << int(Qt::NoModifier) << QString();
}

void KeyFiltersTest::enterMovesFocus()
{
    QFETCH(Field, field);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, typed);
    testing::TestShop shop(false);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    QWidget* first = nullptr;
    QLineEdit* typeInto = nullptr;  // where the keys go
    if (field == Field::EditableCombo) {
        auto* combo = new QComboBox(&window);
        combo->setEditable(true);
        first = combo;
        // The helper is given the combo box, but keys go to the line edit inside it, so Enter has
        // to be caught there too.
        typeInto = combo->lineEdit();
    } else {
        typeInto = new QLineEdit(&window);
        if (field == Field::FilteredEdit)
            common::NumericKeyFilter(typeInto);
        first = typeInto;
    }
    auto* second = new QLineEdit(&window);
    auto* third = new QLineEdit(&window);
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addWidget(third);
    // The named next control, not simply the next in tab order.
    common::EnterMovesFocus(first, third);
    window.show();
    // A widget has focus only in the active window. Without this wait the hasFocus checks could
    // fail on a slow desktop.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    testing::typeText(typeInto, typed);
    QTest::keyClick(typeInto, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(third->hasFocus());
    QCOMPARE(typeInto->text(), typed);
    // Other keys are left alone.
    first->setFocus();
    // By tab order the next control is second, so focus on third would mean that Tab was treated
    // like Enter.
    QTest::keyClick(typeInto, Qt::Key_Tab);
    QVERIFY(!third->hasFocus());
}

void KeyFiltersTest::enterPressesButton_data()
{
    // The rows from a field come first: the counter's keys, once installed
    // for the button rows, stay for the rest of the run.
    QTest::addColumn<Press>("press");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("clicks");
    QTest::newRow("return in the last field") << Press::FromField << int(Qt::Key_Return) << 1;
    QTest::newRow("a letter in the last field") << Press::FromField << int(Qt::Key_A) << 0;
    // Zero clicks: the Enter that moves the focus to the button must not press it as well. Saving
    // takes a second Enter.
    QTest::newRow("return in a field whose next control is the button") << Press::FocusFromField << int(Qt::Key_Return) << 0;
    QTest::newRow("return on the focused button") << Press::OnButton << int(Qt::Key_Return) << 1;
    QTest::newRow("keypad enter on the focused button") << Press::OnButton << int(Qt::Key_Enter) << 1;
}

void KeyFiltersTest::enterPressesButton()
{
    QFETCH(Press, press);
    QFETCH(int, key);
    QFETCH(int, clicks);
    testing::TestShop shop(false);
    QWidget window;
    auto* edit = new QLineEdit(&window);
    auto* button = new QPushButton(QStringLiteral("保存"), &window);
    // With autoDefault off a QPushButton ignores Enter by itself, so the click expected in the
    // button rows can come only from installCounterKeys.
    button->setAutoDefault(false);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(edit);
    layout->addWidget(button);
    int clicked = 0;
    connect(button, &QPushButton::clicked, [&clicked] { ++clicked; });
    QWidget* target = edit;
    if (press == Press::FromField) {
        common::EnterClicks(edit, button);
    } else if (press == Press::FocusFromField) {
        common::EnterMovesFocus(edit, button);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
    } else {
        // Installed on qApp and not on the button, so the keys also act on the widgets of later
        // rows and tests.
        common::installCounterKeys(qApp);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        button->setFocus();
        target = button;
    }
    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(clicked, clicks);
    if (press == Press::FocusFromField)
        QVERIFY(button->hasFocus());
    // A disabled button is not pressed.
    button->setEnabled(false);
    // The counter is not reset, so the same expected number again proves that this key added no
    // click. The key is sent straight to the target, whether or not it still has focus.
    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(clicked, clicks);
}

void KeyFiltersTest::tabLeavesReadOnlyGrid()
{
    common::installCounterKeys(qApp);
    QWidget window;
    auto* grid = new QTableWidget(3, 3, &window);
    // This makes the grid read-only. By default Tab in a table steps from cell to cell, which
    // would keep the focus inside it.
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
    // Qt delivers Shift+Tab as Key_Backtab with the Shift modifier, so the way back is sent in
    // that form.
    QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(grid->hasFocus());
}

void KeyFiltersTest::escClosesMdiChild()
{
    common::installCounterKeys(qApp);
    QMdiArea area;
    // Created without a parent: addSubWindow wraps it in a frame, and the area then owns both.
    auto* child = new QWidget;
    auto* edit = new QLineEdit(child);
    (new QVBoxLayout(child))->addWidget(edit);
    QMdiSubWindow* frame = area.addSubWindow(child);
    // Closing now destroys the frame instead of hiding it, and that is what the guard detects.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QMdiSubWindow> guard(frame);
    area.show();
    QVERIFY(QTest::qWaitForWindowActive(&area));
    frame->show();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Escape);
    // Deletion on close is deferred to the event loop, so the guard turns null a little after the
    // key and has to be waited for.
    WAIT_VERIFY(guard.isNull());
}

QTEST_MAIN(KeyFiltersTest)
#include "tst_keyfilters.moc"
