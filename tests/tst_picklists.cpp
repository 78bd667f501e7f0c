// The four pick lists: add dialogs with their quick codes, deletions, the
// window and the chooser that opens it.

#include "app/mainfrm.h"
#include "common/reportgrid.h"
#include "common/session.h"
#include "members/xuankahaofrm.h"
#include "orders/catalogue/cataloguecommands.h"
#include "orders/catalogue/intakepicker.h"
#include "orders/catalogue/meixieleixingfrm.h"
#include "orders/catalogue/picklists.h"
#include "orders/catalogue/xiangmufrm.h"
#include "orders/intake/intakedialogs.h"
#include "testshop.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using orders::PickKind;
using orders::PickerKind;

// QTest columns and QFETCH store these enums in a QVariant, which needs them known as metatypes.
// The macro must stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(PickKind)
Q_DECLARE_METATYPE(PickerKind)
Q_DECLARE_METATYPE(Qt::Key)

namespace {

// Counts the rows of a list's table. A table name cannot be a bound parameter, so it is put into
// the text; it comes from the list's own definition, not from input.
int rows(platform::Database& db, PickKind kind)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(orders::pickList(kind).table)).toInt();
}

}  // namespace

class PickListsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and data row, and so restores the administrator after
    // deleteAllRefusedToOperator has switched to another operator.
    void init() { common::setCurrentOperator(QStringLiteral("0001"), QStringLiteral("x")); }

    void addDialog_data();
    void addDialog();
    void nameOfSpacesIsEmpty();
    void codeMayBeSavedEmpty();
    void enterInCodeBoxSaves();
    void deleteOneDeletesThatRow();
    void deleteAllRefusedToOperator();
    void deleteAllCancelledAtThirdQuestion();
    void deleteAllByAdministrator();
    void chooserOpensOneWindowPerCaption();
    void menuCommandsInstalled();
    void intakePickerFromTheKeyboard_data();
    void intakePickerFromTheKeyboard();
    void listChoosersTakeEnter();
};

void PickListsTest::addDialog_data()
{
    QTest::addColumn<PickKind>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("exists");
    // The expected code takes the first pinyin letter of each character: 大红 (da hong) gives DH,
    // and 轻微褪色 (qing wei tui se) in the next row gives QWTS.
    QTest::newRow("colour") << PickKind::Colour << "大红" << "DH" << "新增颜色" << "新增颜色成功！" << "此颜色已经存在！";
    QTest::newRow("defect") << PickKind::Defect << "轻微褪色" << "QWTS" << "新增备注(瑕疵)" << "新增备注(瑕疵)成功！" << "此备注(瑕疵)已经存在！";
    QTest::newRow("brand") << PickKind::Brand << "七匹狼" << "QPL" << "新增品牌" << "新增品牌成功！" << "此品牌已经存在！";
    QTest::newRow("accessory") << PickKind::Accessory << "肩带" << "JD" << "新增附件" << "新增附件成功！" << "此附件已经存在！";
}

void PickListsTest::addDialog()
{
    QFETCH(PickKind, kind);
    QFETCH(QString, name);
    QFETCH(QString, code);
    QFETCH(QString, caption);
    QFETCH(QString, saved);
    QFETCH(QString, exists);
    testing::TestShop shop;
    platform::Database& db = shop.db();
    orders::PickItemDialog dialog(kind);
    QCOMPARE(dialog.windowTitle(), caption);
    // The spy must be in place before the click, or the signal would be missed.
    QSignalSpy added(&dialog, &orders::PickItemDialog::saved);
    dialog.show();
    const int before = rows(db, kind);
    // The leading space shows two stages: while typing, the code follows the name character by
    // character, space included; on saving both are trimmed, as the query below finds the bare
    // name with the bare code.
    dialog.Edit1->setText(QStringLiteral(" ") + name);
    QCOMPARE(dialog.Edit2->text(), QStringLiteral(" ") + code);
    dialog.BitBtn1->click();
    QCOMPARE(added.size(), 1);
    QCOMPARE(shop.prompts().shown.last().kind, QStringLiteral("selfclosing"));
    QCOMPARE(shop.prompts().shown.last().text, saved);
    QCOMPARE(rows(db, kind), before + 1);
    const QString table = orders::pickList(kind).table;
    // In these four tables the name column is called like the table itself, so one placeholder
    // serves for both.
    QCOMPARE(db.scalar(QStringLiteral("SELECT 拼音 FROM %1 WHERE %1 = ?").arg(table), {name}).toString(), code);
    QVERIFY(dialog.Edit1->text().isEmpty());

    // The same name again is refused and the box emptied.
    dialog.Edit1->setText(name);
    // The first entry was typed with a space and this one without, so the refusal also shows that
    // the name was stored trimmed. The row count stays at one more than before.
    dialog.BitBtn1->click();
    QCOMPARE(shop.prompts().shown.last().text, exists);
    QCOMPARE(shop.prompts().shown.last().icon, seams::Icon::Error);
    QVERIFY(dialog.Edit1->text().isEmpty());
    QCOMPARE(rows(db, kind), before + 1);
}

void PickListsTest::nameOfSpacesIsEmpty()
{
    testing::TestShop shop;
    for (const orders::PickListDef& def : orders::pickLists()) {
        const int before = rows(shop.db(), def.kind);
        // Calls the check alone, without a dialog: it returns the message to show, and the count
        // before and after proves that it writes nothing.
        QCOMPARE(orders::checkPickName(shop.db(), def.kind, QStringLiteral("   ")), def.emptyNameText());
        QCOMPARE(rows(shop.db(), def.kind), before);
    }
    QCOMPARE(orders::pickList(PickKind::Defect).emptyNameText(), QStringLiteral("备注(瑕疵)不能为空！"));
}

void PickListsTest::codeMayBeSavedEmpty()
{
    testing::TestShop shop;
    orders::PickItemDialog dialog(PickKind::Colour);
    dialog.show();
    dialog.Edit1->setText(QStringLiteral("湖蓝"));
    // The code is cleared after the name is set, because setting the name fills it in; the other
    // way round the box would be full again. Saving must not fill it a second time.
    dialog.Edit2->clear();
    dialog.BitBtn1->click();
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT 拼音 FROM 服装颜色 WHERE 服装颜色 = '湖蓝'")).toString(), QString());
}

void PickListsTest::enterInCodeBoxSaves()
{
    testing::TestShop shop;
    orders::PickItemDialog dialog(PickKind::Brand);
    dialog.show();
    dialog.activateWindow();
    // Keyboard focus belongs to the active window, so the test waits for activation; without it
    // focusWidget() could be null and the checks below would fail for no fault of the dialog.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.Edit1->setText(QStringLiteral("abc服饰"));
    QTest::keyClick(dialog.Edit1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), dialog.Edit2);
    QTest::keyClick(dialog.Edit2, Qt::Key_Return);
    // Latin letters pass into the code unchanged, in small letters, and only the characters become
    // capitals: abc服饰 (fu shi) gives abcFS.
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT 拼音 FROM 品牌 WHERE 品牌 = 'abc服饰'")).toString(), QStringLiteral("abcFS"));
    // After saving, the focus is back in the name box, ready for the next entry.
    QCOMPARE(QApplication::focusWidget(), dialog.Edit1);
}

void PickListsTest::deleteOneDeletesThatRow()
{
    testing::TestShop shop;
    platform::Database& db = shop.db();
    // Two rows with one name (as an old database may hold): only the chosen one goes.
    db.exec(QStringLiteral("INSERT INTO 品牌 (品牌, 拼音) VALUES ('同名', 'a'), ('同名', 'b')"));
    // Built after the insert, so that its grid already holds both rows; the one with code b is
    // expected last.
    orders::Txiangmu window;
    window.show();
    common::ReportGrid* grid = window.grid(PickKind::Brand);
    const int last = grid->rowCount() - 1;
    // The list's one shown column is centred.
    QCOMPARE(grid->visibleTitles(), QStringList{QStringLiteral("品牌")});
    // The shown name is in model column 1, not 0: the model also counts columns that the grid
    // hides.
    const QModelIndex nameCell = grid->view()->model()->index(last, 1);
    QCOMPARE(nameCell.data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    grid->setCurrentRow(last);
    // The queued Cancel answers the first question only. The second click finds no answer waiting
    // and gets the default of the test prompts, which confirms.
    shop.prompts().answers << seams::Answer::Cancel;
    window.button(QStringLiteral("BitBtn12"))->click();
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM 品牌 WHERE 品牌 = '同名'")).toInt(), 2);
    window.button(QStringLiteral("BitBtn12"))->click();
    QCOMPARE(shop.prompts().shown.last().title, QStringLiteral("删除询问"));
    QCOMPARE(shop.prompts().shown.last().text, QStringLiteral("确实要删除选中的品牌？该操作不可恢复！"));
    // Of the pair only code a is left, so the deletion went by the chosen row and not by the name,
    // which would have removed both.
    QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(拼音) FROM 品牌 WHERE 品牌 = '同名'")).toString(), QStringLiteral("a"));
    // "last" was the old row count less one, which is also the count after one deletion.
    QCOMPARE(grid->rowCount(), last);
}

void PickListsTest::deleteAllRefusedToOperator()
{
    testing::TestShop shop;
    // The constructor and the click both run as 0002. The refusal must be the only message, so
    // none of the three delete questions may come before it.
    common::setCurrentOperator(QStringLiteral("0002"), QStringLiteral("x"));
    orders::Txiangmu window;
    const int before = rows(shop.db(), PickKind::Brand);
    window.button(QStringLiteral("BitBtn18"))->click();
    QCOMPARE(shop.prompts().texts(), QStringList{"只有系统管理员有此权限！请用系统管理员身份登陆后进行此操作！"});
    QCOMPARE(rows(shop.db(), PickKind::Brand), before);
}

void PickListsTest::deleteAllCancelledAtThirdQuestion()
{
    testing::TestShop shop;
    orders::Txiangmu window;
    const int before = rows(shop.db(), PickKind::Colour);
    // Two confirmations and then a refusal: the last of the three questions must still be able to
    // stop the deletion. Anything deleted earlier would show in the row count.
    shop.prompts().answers << seams::Answer::Ok << seams::Answer::Ok << seams::Answer::Cancel;
    window.button(QStringLiteral("BitBtn14"))->click();
    QCOMPARE(shop.prompts().texts(), (QStringList{"确实要删除全部颜色？该操作不可恢复！", "再次询问：确实要删除全部颜色？该操作不可恢复！",
                                                  "第三次询问：确实要删除全部颜色？该操作不可恢复！"}));
    QCOMPARE(rows(shop.db(), PickKind::Colour), before);
}

void PickListsTest::deleteAllByAdministrator()
{
    testing::TestShop shop;
    orders::Txiangmu window;
    // No answers are queued, so the three questions get the default confirmation. The colours are
    // counted too, to show that deleting one list leaves another alone.
    window.button(QStringLiteral("BitBtn3"))->click();
    QCOMPARE(rows(shop.db(), PickKind::Accessory), 0);
    QVERIFY(rows(shop.db(), PickKind::Colour) > 0);
    QCOMPARE(shop.prompts().shown.last().text, QStringLiteral("附件全部删除！"));
    QCOMPARE(shop.prompts().shown.last().kind, QStringLiteral("message"));
    QCOMPARE(window.grid(PickKind::Accessory)->rowCount(), 0);
}

void PickListsTest::chooserOpensOneWindowPerCaption()
{
    testing::TestShop shop;
    app::TMAIN main;
    orders::Tshezhineirong chooser;
    // The second click must bring back the window already open and not add another. Windows are
    // counted by caption among the main window's children, so the count must be 1, not 2.
    chooser.BitBtn2->click();
    chooser.BitBtn2->click();
    int open = 0;
    for (QWidget* w : main.childWindows())
        open += w->windowTitle() == orders::kPickListCaption ? 1 : 0;
    QCOMPARE(open, 1);
    // Taking the first child is enough, as no other window has been opened in this main window.
    auto* window = qobject_cast<orders::Txiangmu*>(main.childWindows().first());
    QVERIFY(window);
    QCOMPARE(window->PageControl1->count(), 4);
    QCOMPARE(window->PageControl1->tabText(1), QStringLiteral("备注(瑕疵)设置"));
    QCOMPARE(window->grid(PickKind::Colour)->rowCount(), rows(shop.db(), PickKind::Colour));
}

void PickListsTest::menuCommandsInstalled()
{
    testing::TestShop shop;
    app::TMAIN main;
    orders::installCatalogueCommands(main);
    QVERIFY(main.hasCommand(QStringLiteral("N9")));
    QVERIFY(main.hasCommand(QStringLiteral("N10")));
}

void PickListsTest::intakePickerFromTheKeyboard_data()
{
    // Two entries match the filter; the key into the list lands on the first,
    // the arrow goes to the second, Enter chooses (the multi-select pickers tick with Space).
    QTest::addColumn<PickerKind>("kind");
    QTest::addColumn<QString>("table");
    QTest::addColumn<Qt::Key>("intoList");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("service, Enter") << PickerKind::Service << "服务项目" << Qt::Key_Return << "ab2";
    // The keys into the list vary on purpose of coverage: Return, Enter on the number pad and Down
    // must all move the focus there without choosing anything yet.
    QTest::newRow("colour, Down") << PickerKind::Colour << "服装颜色" << Qt::Key_Down << "ab2";
    QTest::newRow("brand, Enter") << PickerKind::Brand << "品牌" << Qt::Key_Enter << "ab2";
    QTest::newRow("tag, Down") << PickerKind::Tag << "鞋牌" << Qt::Key_Down << "ab2";
    // Ticked entries are joined by a slash, in list order, where the single-choice pickers give
    // just the current one.
    QTest::newRow("defects, Down") << PickerKind::Defect << "瑕疵" << Qt::Key_Down << "ab1/ab2";
}

void PickListsTest::intakePickerFromTheKeyboard()
{
    QFETCH(PickerKind, kind);
    QFETCH(QString, table);
    QFETCH(Qt::Key, intoList);
    QFETCH(QString, chosen);
    testing::TestShop shop;
    // "cd" stands between the two matches, so typing "ab" has to drop an entry from the middle and
    // leave ab1 at row 0 and ab2 at row 1.
    for (const QString& name : {QStringLiteral("ab1"), QStringLiteral("cd"), QStringLiteral("ab2")})
        shop.db().exec(QStringLiteral("INSERT INTO %1 (%1) VALUES (?)").arg(table), {name});
    orders::IntakePicker picker(kind);
    picker.show();
    // The focus checks and key presses below need an active window.
    QVERIFY(QTest::qWaitForWindowActive(&picker));
    QVERIFY(picker.Edit1->hasFocus());
    QTest::keyClicks(picker.Edit1, QStringLiteral("ab"));
    QCOMPARE(picker.ListView1->count(), 2);
    QTest::keyClick(picker.Edit1, intoList);
    QVERIFY(picker.ListView1->hasFocus());
    QCOMPARE(picker.ListView1->currentRow(), 0);
    // Ticks ab1 before moving on; the second Space ticks ab2. For a single choice both are
    // skipped, and the arrow alone makes ab2 the chosen entry.
    if (picker.multiSelect())
        QTest::keyClick(picker.ListView1, Qt::Key_Space);
    QTest::keyClick(picker.ListView1, Qt::Key_Right);  // the entries run left to right
    if (picker.multiSelect())
        QTest::keyClick(picker.ListView1, Qt::Key_Space);
    QTest::keyClick(picker.ListView1, Qt::Key_Return);
    // Return must both accept and close the picker; the chosen text stays readable on the object
    // afterwards.
    QCOMPARE(picker.result(), int(QDialog::Accepted));
    QVERIFY(!picker.isVisible());
    QCOMPARE(picker.SelectedText, chosen);
}

void PickListsTest::listChoosersTakeEnter()
{
    // The referrer and past-item choosers: Down to the second row, Enter chooses it.
    testing::TestShop shop;
    members::Txuankahao referrer;
    // The rows are handed over directly, so the test needs no stored members. The column names
    // come from the first SELECT of the union, as SQL takes them from there.
    referrer.setMembers(shop.db().select(
        QStringLiteral("SELECT 'R001' AS 会员卡号, '父亲' AS 会员姓名 UNION ALL SELECT 'R002', '母亲'")));
    referrer.show();
    // One Down is expected to reach the second row, so the first must be current when the chooser
    // opens; otherwise R001 would be returned.
    QTest::keyClick(referrer.grid()->view(), Qt::Key_Down);
    QTest::keyClick(referrer.grid()->view(), Qt::Key_Return);
    QCOMPARE(referrer.result(), int(QDialog::Accepted));
    QCOMPARE(referrer.chosenCard(), QStringLiteral("R002"));

    orders::Txuanzeshoujian pastItems;
    pastItems.setRows(shop.db().select(
        QStringLiteral("SELECT '2026-12-01' AS 收衣日期, '衬衫' AS 服装类型 UNION ALL SELECT '2026-12-02', '大衣'")));
    pastItems.show();
    QTest::keyClick(pastItems.DBGridEh1->view(), Qt::Key_Down);
    QTest::keyClick(pastItems.DBGridEh1->view(), Qt::Key_Return);
    // This chooser reports its result through a flag and the chosen row, where the referrer
    // chooser above uses the dialog result and a card number.
    QVERIFY(pastItems.RowChosen);
    QCOMPARE(pastItems.chosenRow().text(QStringLiteral("服装类型")), QStringLiteral("大衣"));
}

// Supplies main() and a QApplication, which the widgets need; the .moc include below belongs to
// the Q_OBJECT class defined in this .cpp file.
QTEST_MAIN(PickListsTest)
#include "tst_picklists.moc"
