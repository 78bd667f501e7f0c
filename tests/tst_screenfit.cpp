// Every window fits a 1366 x 768 screen: the long-lived windows of the
// start-up list and the windows the menus open. A dialog's frame lies inside
// the screen's work area (1366 x 728 leaves room for a panel); a child window
// lies inside the main window's MDI area; no control sticks out of its window.

#include "admin/caozuorenyuanfrm.h"
#include "admin/changyongcaozuofrm.h"
#include "admin/dayinshezhifrm.h"
#include "admin/guanyufrm.h"
#include "admin/guaqifrm.h"
#include "admin/tanchushezhifrm.h"
#include "admin/xinzengcaozuorenyuanfrm.h"
#include "admin/xiugaimimafrm.h"
#include "admin/yewuyuanfrm.h"
#include "admin/zhenglifrm.h"
#include "app/beijingfrm.h"
#include "app/mainfrm.h"
#include "app/skin.h"
#include "app/startuplist.h"
#include "common/reportgrid.h"
#include "common/session.h"
#include "common/windowhelpers.h"
#include "members/chongzhijilufrm.h"
#include "members/daorufrm.h"
#include "members/guashifrm.h"
#include "members/guashilishifrm.h"
#include "members/kamimaxiugaifrm.h"
#include "members/leibiefrm.h"
#include "members/membercommands.h"
#include "members/shuakajilufrm.h"
#include "members/xinhuiyuanfrm.h"
#include "members/xinleibiefrm.h"
#include "members/zhaohuimimafrm.h"
#include "orders/catalogue/daoru1frm.h"
#include "orders/catalogue/meixieleixingfrm.h"
#include "orders/catalogue/xiangmufrm.h"
#include "orders/catalogue/xiepaifrm.h"
#include "orders/intake/intakelines.h"
#include "orders/intake/shouyifrm.h"
#include "orders/pickup/arrearspanel.h"
#include "orders/pickup/pickup.h"
#include "orders/pickup/pickupcommands.h"
#include "orders/pickup/quyifrm.h"
#include "orders/pickup/ticklist.h"
#include "retail/peijiankucunfrm.h"
#include "retail/peijianrukuchaxunfrm.h"
#include "retail/peijianxiaoshouchaxunfrm.h"
#include "retail/peijianxiaoshoufrm.h"
#include "reports/performance/chongzhimingxifrm.h"
#include "reports/performance/jiuchongzhimingxifrm.h"
#include "reports/performance/shangpinmingxifrm.h"
#include "reports/performance/shouhuomingxifrm.h"
#include "reports/performance/yejifrm.h"
#include "reports/customers/huoyuetongjifrm.h"
#include "reports/reportcommands.h"
#include "reports/takings/baobiaofrm.h"
#include "reportscreens.h"
#include "shoprows.h"
#include "counterscreen.h"
#include "testshop.h"
#include "waits.h"
#include "windowlooks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// The work area of a 1366 x 768 screen with a 40-line panel.
const QRect kWorkArea(0, 0, 1366, 728);
// Room for a window manager's caption bar above a top-level window's frame.
constexpr int kCaptionBar = 30;

// Controls that lie (partly) outside their window, as "Name (x,y wxh)".
QStringList controlsOutside(QWidget* window)
{
    // Walks the whole widget tree below the window, not just its direct children, so a control
    // deep inside a panel or tab page is measured too. An empty list means nothing sticks out;
    // callers join the entries into the failure message.
    QStringList out;
    const QRect inside = window->rect();
    for (QWidget* child : window->findChildren<QWidget*>()) {
        // isVisibleTo asks whether the child would show if the window did, so the check also works
        // on a window that is hidden at the moment. Children that are windows themselves, such as
        // popups, have their own place on the screen and are passed over.
        if (!child->isVisibleTo(window) || child->isWindow())
            continue;
        // Only controls whose own parent shows them fully count: scrolled
        // contents and viewports may be larger than what they show.
        if (qobject_cast<QAbstractScrollArea*>(child->parentWidget()) || child->parentWidget()->inherits("QAbstractScrollArea")
            || child->parentWidget()->objectName() == QLatin1String("qt_scrollarea_viewport"))
            continue;
        // A child's own geometry is relative to its direct parent, so the position is mapped to
        // the window's coordinates before it is compared. In a window 400 wide, a control at x 300
        // may be 100 wide (last pixel 399); at 101 it is reported.
        const QRect r(child->mapTo(window, QPoint(0, 0)), child->size());
        if (!inside.contains(r))
            out << QStringLiteral("%1 %2 (%3,%4 %5x%6)")
                       .arg(QString::fromLatin1(child->metaObject()->className()), child->objectName())
                       .arg(r.x())
                       .arg(r.y())
                       .arg(r.width())
                       .arg(r.height());
    }
    return out;
}

// Visible controls of a window that lie over one another, as "A / B".
QStringList overlappingControls(QWidget* window)
{
    // Direct children only: a nested control lies over its own parent by design and would be
    // reported each time. Siblings also share one coordinate system, so their geometries can be
    // compared without mapping.
    QList<QWidget*> shown;
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisibleTo(window) && !child->isWindow())
            shown << child;
    // A control without an object name is told by its class and position, so the failure message
    // still leads to it.
    auto name = [](QWidget* w) {
        return w->objectName().isEmpty()
                   ? QStringLiteral("%1 at %2,%3").arg(QString::fromLatin1(w->metaObject()->className())).arg(w->x()).arg(w->y())
                   : w->objectName();
    };
    QStringList out;
    // The inner loop starts at i + 1, so a pair is reported once and no control is compared with
    // itself. Controls that merely touch do not count: one at x 0 with width 100 ends at pixel 99
    // and leaves 100 free for its neighbour.
    for (int i = 0; i < shown.size(); ++i)
        for (int j = i + 1; j < shown.size(); ++j)
            if (shown[i]->geometry().intersects(shown[j]->geometry()))
                out << name(shown[i]) + QStringLiteral(" / ") + name(shown[j]);
    return out;
}

QString describe(const QString& name, const QRect& r)
{
    // Gives, for example, "Tshouyi: 10,40 900x600", position first and then size.
    return QStringLiteral("%1: %2,%3 %4x%5").arg(name).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// "name too large" with the frame and its caption bar when they do not fit
// the work area; empty when they do.
QString tooLarge(const QString& name, const QRect& frame)
{
    // The caption bar is added above the frame: the top moves up by 30 and the height grows by 30,
    // while the bottom stays put. Only the size is judged here, not the place. A frame 698 high
    // just passes (698 + 30 = 728), one of 699 does not.
    const QRect withCaption(frame.x(), frame.y() - kCaptionBar, frame.width(), frame.height() + kCaptionBar);
    if (withCaption.width() > kWorkArea.width() || withCaption.height() > kWorkArea.height())
        return describe(name + QStringLiteral(" too large"), withCaption);
    return {};
}

// Push buttons of a window narrower than their caption needs, as "Caption (w < needed)".
QStringList cutButtons(QWidget* window)
{
    // Takes in push buttons at any depth. The needed width is the size hint, which follows from
    // the font and style in force, so the result holds for the look the test runs under. Tool
    // buttons are not QPushButtons and are left out.
    QStringList out;
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->isVisibleTo(window) && b->width() < b->sizeHint().width())
            out << QStringLiteral("%1 (%2 < %3)").arg(b->text()).arg(b->width()).arg(b->sizeHint().width());
    return out;
}

// A box whose text does not fit (frame and margins counted).
bool textFits(const QLineEdit* box)
{
    // True when the text, measured in the box's own font, plus 10 pixels for frame and margins is
    // no wider than the box: a text of 90 pixels needs a box of 100. An empty box passes at any
    // width from 10 up, so callers should make sure that it was filled.
    return box->width() >= box->fontMetrics().horizontalAdvance(box->text()) + 10;
}

// The MDI child of the main window whose widget is of type T.
template <class T>
T* childOfType(app::TMAIN& main)
{
    // The first match in the order of childWindows() wins. The caller does not own the result, and
    // it is null when no such child is open, hence the QVERIFY after each call.
    for (QWidget* w : main.childWindows())
        if (auto* t = qobject_cast<T*>(w))
            return t;
    return nullptr;
}

}  // namespace

// The private slots are run by QTest::qExec: initTestCase first, then the tests in the order
// declared, with the _data slot supplying the rows of the test it is named after. Each test builds
// its own TestShop, and where it needs a main window makes that after the shop, so that the window
// is destroyed before the shop it reads from.
class ScreenFitTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyWindowFits();
    void tallWindowsAsTheOperatorSeesThem();
    void intakeScreenWithItsCameraPicture();
    void pickupWithArrearsPanelReadable();
    void pickupTabChainStartsAtTheSearchBox();
    void memberListReadable();
    void intakeScreenShowsWholeCaptionsAndColumns();
    void intakeScreenTabOrder();
    void reportWindowsShowCaptionsMoneyAndFooters_data();
    void reportWindowsShowCaptionsMoneyAndFooters();

private:
    // Not a slot, so the test runner does not call it. It adds to faults instead of asserting, so
    // that one run can name each window that does not fit rather than stop at the first.
    void checkWindow(app::TMAIN& main, const QString& name, QWidget* window, QStringList& faults);
};

void ScreenFitTest::initTestCase()
{
    // The screen set up in main() is expected to be 1366 x 728, the work area itself, not the full
    // 768 lines. The measurements below mean nothing on another size, and a failure here keeps the
    // tests from running at all.
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), kWorkArea.size());
}

void ScreenFitTest::checkWindow(app::TMAIN& main, const QString& name, QWidget* window, QStringList& faults)
{
    // Two ways to open a window: a dialog or a widget that is a window of its own is shown as it
    // is and held against the work area; anything else is put into the main window and held
    // against the MDI area. The look for controls cut off follows in both cases.
    if (qobject_cast<QDialog*>(window) || window->isWindow()) {
        // A dialog opens as its own window at its normal size.
        if (!window->isVisible())
            window->show();
        // Showing only queues part of the work. Layout and resize events must be handled before
        // the frame is measured, or the sizes could be those from before the window was laid out.
        QCoreApplication::processEvents();
        const QRect frame = window->frameGeometry();
        // One fault at most comes from this chain: a window that is too large cannot lie inside
        // the work area anyway. The place is checked only when WA_Moved is set, that is, when the
        // window was given a position; otherwise the platform chooses it and it says nothing about
        // the window.
        if (const QString fault = tooLarge(name, frame); !fault.isEmpty())
            faults << fault;
        else if (window->testAttribute(Qt::WA_Moved) && !kWorkArea.contains(frame))
            faults << describe(name + QStringLiteral(" placed off the work area"), frame);
    } else {
        // From here on the sub-window is the widget's parent, and the geometry that counts is the
        // sub-window's, with its frame and title bar, not the widget's.
        QMdiSubWindow* sub = main.addChild(window, name);
        QCoreApplication::processEvents();
        // Sub-windows are children of the MDI area's viewport, so the viewport's rectangle and a
        // sub-window's geometry are in the same coordinates.
        const QRect area = main.findChild<QMdiArea*>()->viewport()->rect();
        if (!area.contains(sub->geometry()))
            faults << describe(name + QStringLiteral(" outside the MDI area"), sub->geometry());
        // The geometry can pass just because the sub-window was opened smaller than it would like
        // to be. Its size hint is therefore held against the area as well, each dimension by
        // itself.
        if (sub->sizeHint().height() > area.height() || sub->sizeHint().width() > area.width())
            faults << describe(name + QStringLiteral(" normal size larger than the MDI area"), QRect(QPoint(), sub->sizeHint()));
    }
    // Comes last, after the window was shown and its events handled, so that the controls stand
    // where the layout put them.
    const QStringList outside = controlsOutside(window);
    if (!outside.isEmpty())
        faults << name + QStringLiteral(" controls cut off: ") + outside.join(QStringLiteral(", "));
}

void ScreenFitTest::everyWindowFits()
{
    testing::TestShop shop;
    app::TMAIN main;
    // setGeometry sets the area inside the frame, so the top 30 lines are left for the main
    // window's caption: y runs from 30 to 727, which gives 1366 x 698.
    main.setGeometry(kWorkArea.adjusted(0, kCaptionBar, 0, 0));
    main.show();
    QCoreApplication::processEvents();
    app::createStartupWindows();

    QStringList faults;
    int checked = 0;
    for (const app::StartupEntry& entry : app::startupList()) {
        // A start-up entry may have no window, in which case it is skipped and not counted.
        QWidget* window = app::startupWindow(entry.className);
        if (!window)
            continue;
        checkWindow(main, entry.className, window, faults);
        // Hidden rather than deleted: the start-up windows are taken down together by
        // destroyStartupWindows below.
        window->hide();
        ++checked;
    }

    // Functions rather than finished windows, so that each one is built only when its turn comes,
    // with the main window already up. The detail windows that take an argument get a
    // default-built one. A window added to the menus needs its entry here to be measured.
    const QList<QPair<QString, std::function<QWidget*()>>> opened = {
        {"Tcaozuorenyuan", [] { return new admin::Tcaozuorenyuan; }},
        {"Txinzengcaozuorenyuan", [] { return new admin::Txinzengcaozuorenyuan; }},
        {"Tchangyongcaozuo", [] { return new admin::Tchangyongcaozuo; }},
        {"Tdayinshezhi", [] { return new admin::Tdayinshezhi; }},
        {"Tguanyu", [] { return new admin::Tguanyu; }},
        {"Tguaqi", [] { return new admin::Tguaqi; }},
        {"Ttanchushezhi", [] { return new admin::Ttanchushezhi; }},
        {"Txiugaimima", [] { return new admin::Txiugaimima; }},
        {"Tyewuyuan", [] { return new admin::Tyewuyuan; }},
        {"Txinyewu", [] { return new admin::Txinyewu; }},
        {"Tzhengli", [] { return new admin::Tzhengli; }},
        {"Tbeijing", [] { return new app::Tbeijing; }},
        {"Tchongzhijilu", [] { return new members::Tchongzhijilu; }},
        {"Tshuakajilu", [] { return new members::Tshuakajilu; }},
        {"Tdaoru", [] { return new members::Tdaoru; }},
        {"Tguashi", [] { return new members::Tguashi; }},
        {"Tguashilishi", [] { return new members::Tguashilishi; }},
        {"Tkamimaxiugai", [] { return new members::Tkamimaxiugai; }},
        {"Tleibie", [] { return new members::Tleibie; }},
        {"Txinleibie", [] { return new members::Txinleibie; }},
        {"Txinhuiyuan", [] { return new members::Txinhuiyuan; }},
        {"Tzhaohuimima", [] { return new members::Tzhaohuimima; }},
        {"Tdaoru1", [] { return new orders::Tdaoru1; }},
        {"Tmeixieleixing", [] { return new orders::Tmeixieleixing; }},
        {"Tshezhineirong", [] { return new orders::Tshezhineirong; }},
        {"Txiangmu", [] { return new orders::Txiangmu; }},
        {"Tpiliangfaka", [] { return new orders::Tpiliangfaka; }},
        {"Tpeijiankucun", [] { return new retail::Tpeijiankucun; }},
        {"Tpeijianrukuchaxun", [] { return new retail::Tpeijianrukuchaxun; }},
        {"Tpeijianxiaoshouchaxun", [] { return new retail::Tpeijianxiaoshouchaxun; }},
        {"Tpeijianxiaoshou", [] { return new retail::Tpeijianxiaoshou; }},
        {"Tyiji", [] { return new reports::Tyiji; }},
        {"Tshouhuomingxi", [] { return new reports::Tshouhuomingxi({}); }},
        {"Tchongzhimingxi", [] { return new reports::Tchongzhimingxi({}); }},
        {"Tjiuchongzhimingxi", [] { return new reports::Tjiuchongzhimingxi({}); }},
        {"Tshangpinmingxi", [] { return new reports::Tshangpinmingxi({}); }},
    };
    for (const auto& [name, make] : opened) {
        QWidget* window = make();
        checkWindow(main, name, window, faults);
        // A widget that is still a window has no parent to free it, so it is deleted here. One
        // that went into the MDI area belongs to its sub-window and goes with the main window;
        // deleting it here would leave an empty sub-window behind.
        if (window->isWindow())
            delete window;
        ++checked;
    }
    // Keeps the test from passing with hardly anything measured. The list above has 36 entries, so
    // at least 25 start-up windows must have been found as well (36 + 25 = 61).
    QVERIFY(checked > 60);
    // Done before the faults are asserted, because QVERIFY2 returns from the function when it
    // fails and would skip anything after it.
    app::destroyStartupWindows();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void ScreenFitTest::tallWindowsAsTheOperatorSeesThem()
{
    // The two tallest windows, grabbed for a look at the counter's screen.
    testing::TestShop shop;
    app::TMAIN main;
    main.setGeometry(kWorkArea.adjusted(0, kCaptionBar, 0, 0));
    main.show();
    admin::Tchangyongcaozuo presets;
    presets.show();
    QCoreApplication::processEvents();
    // The same sum as in tooLarge, for the height alone: the frame may be at most 698 lines high.
    QVERIFY(presets.frameGeometry().height() + kCaptionBar <= kWorkArea.height());
    testing::keepGrab(&presets, QStringLiteral("changyongcaozuo"));
    // Made with new because the sub-window takes it over and deletes it; an object on the stack
    // would be destroyed twice. The presets dialog above gets no parent and can live on the stack.
    auto* newOperator = new admin::Txinzengcaozuorenyuan;
    QMdiSubWindow* sub = main.addChild(newOperator, QStringLiteral("新增操作人员"));
    // The move makes the check below stricter than one at the top left corner: the sub-window must
    // fit with 300 pixels to its left and 100 above it. At a height of 500 it needs a viewport of
    // at least 600 lines.
    sub->move(300, 100);
    QCoreApplication::processEvents();
    QVERIFY(main.findChild<QMdiArea*>()->viewport()->rect().contains(sub->geometry()));
    QVERIFY(controlsOutside(newOperator).isEmpty());
    testing::keepGrab(&main, QStringLiteral("xinzengcaozuorenyuan"));
}

void ScreenFitTest::intakeScreenWithItsCameraPicture()
{
    // The intake screen as made at start, the live picture at its top right.
    testing::TestShop shop;
    app::TMAIN main;
    main.setGeometry(kWorkArea.adjusted(0, kCaptionBar, 0, 0));
    main.show();
    app::createStartupWindows();
    QWidget* intake = app::startupWindow(QStringLiteral("Tshouyi"));
    QVERIFY(intake);
    intake->show();
    QCoreApplication::processEvents();
    // Looked up by object name through all levels of the screen; the null check must come before
    // its size and place are read.
    QWidget* video = intake->findChild<QWidget*>(QStringLiteral("VideoWindow1"));
    QVERIFY(video);
    QVERIFY(video->isVisible());
    QCOMPARE(video->size(), QSize(220, 235));
    // At most 8 pixels from the top and from the right edge. right() is the last pixel inside the
    // picture, so a picture flush with the edge of a screen 1000 wide gives 1000 - 999 = 1, and
    // the widest gap allowed is 7 pixels.
    QVERIFY(video->y() <= 8 && intake->width() - video->geometry().right() <= 8);
    const QRect frame = intake->frameGeometry();
    // Unlike tooLarge this judges the place as well. The frame is stretched 30 lines upwards and
    // must still lie in the work area, so its top may be no higher than y 30.
    QVERIFY2(kWorkArea.contains(frame.adjusted(0, -kCaptionBar, 0, 0)), qPrintable(describe(QStringLiteral("Tshouyi"), frame)));
    QVERIFY2(controlsOutside(intake).isEmpty(), qPrintable(controlsOutside(intake).join(QStringLiteral(", "))));
    QVERIFY2(overlappingControls(intake).isEmpty(), qPrintable(overlappingControls(intake).join(QStringLiteral(", "))));
    testing::keepGrab(intake, QStringLiteral("shouyi"));
    intake->hide();
    app::destroyStartupWindows();
}

void ScreenFitTest::pickupWithArrearsPanelReadable()
{
    // A member's items at the pickup counter, the arrears panel open on them.
    testing::TestShop shop;
    common::setCurrentOperator(QStringLiteral("0001"), QStringLiteral("x"));
    platform::Database& db = shop.db();
    // Long values on purpose for the width checks below: a four-character name, an eleven-digit
    // phone number and a balance with five digits before the point.
    db.exec(QStringLiteral("INSERT INTO 会员信息 (会员卡号, 会员姓名, 联系电话, 卡内金额) VALUES ('C2026001', '欧阳明华', '13800138000', 12345.5)"));
    // Eight unpaid lines not yet picked up, all on the member's card, with the tags 20261216001-1
    // to 20261216001-8. The list needs at least one row, since a row's height is measured further
    // down.
    for (int i = 1; i <= 8; ++i)
        db.exec(QStringLiteral("INSERT INTO 收衣明细 (id, 收衣单号, 流水号, 会员卡号, 顾客姓名, 联系电话, 服务项目, 服装类型, 折前价格, 折扣, "
                               "价格, 数量, 总价格, 付款情况, 取走, 撤单标志, 备注2, 收衣日期, 收衣时间) VALUES (?, 2026121601, ?, "
                               "'C2026001', '欧阳明华', '13800138000', '干洗', '羊绒大衣', 120, 10, 120, 1, 120, '未付款', 0, '否', "
                               "'未转出', '2026-12-16', '9:05:03')"),
                {i, QStringLiteral("20261216001-%1").arg(i)});
    app::TMAIN main;
    main.setGeometry(kWorkArea.adjusted(0, kCaptionBar, 0, 0));
    // The commands must be installed before N31 can be invoked by name.
    orders::installPickupCommands(main);
    main.show();
    QVERIFY(common::InvokeMainCommand(QStringLiteral("N31")));
    auto* pickup = childOfType<orders::Tquyi>(main);
    QVERIFY(pickup);
    // The list is filled first and the panel opened afterwards, so that the panel finds the
    // member's items there.
    pickup->ListView1->fill(orders::listAllAtPickup(db), true);
    pickup->GroupBox4->open();
    // Return in the card box is the operator's way to look the member up; the name checked further
    // down shows that the lookup took place.
    QTest::keyClick(pickup->GroupBox4->Edit2, Qt::Key_Return);
    QCoreApplication::processEvents();

    QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(pickup->parentWidget());
    QVERIFY(sub);
    const QRect area = main.findChild<QMdiArea*>()->viewport()->rect();
    QVERIFY2(area.contains(sub->geometry()), qPrintable(describe(QStringLiteral("付件"), sub->geometry())));
    QVERIFY2(controlsOutside(pickup).isEmpty(), qPrintable(controlsOutside(pickup).join(QStringLiteral(", "))));
    QVERIFY2(cutButtons(pickup).isEmpty(), qPrintable(cutButtons(pickup).join(QStringLiteral(", "))));

    // The list: every caption readable, the prices in sight, rows to work on.
    orders::TickList* list = pickup->ListView1;
    QStringList titles;
    for (int c = 0; c < list->columnCount(); ++c)
        titles << list->caption(c);
    // cutTitle gives a text for a title that is cut and an empty string for one that is not. The
    // empty ones are removed before the list is judged, otherwise it would hold one entry per
    // column and fail each time.
    QStringList cut;
    for (int c = 0; c < titles.size(); ++c)
        cut << testing::cutTitle(list->header(), c, titles.at(c));
    cut.removeAll(QString());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
    for (const QString& price : {QStringLiteral("折前价格"), QStringLiteral("价格"), QStringLiteral("总价格")}) {
        // Position plus width is the column's right edge as seen in the viewport. A price column
        // that starts at 700 and is 80 wide needs a viewport of at least 780.
        const int c = list->columnOf(price);
        QVERIFY2(list->header()->sectionViewportPosition(c) + list->header()->sectionSize(c) <= list->viewport()->width(),
                 qPrintable(price));
    }
    // A row that is not laid out has an empty rectangle. The check for a height above 0 comes
    // first because the next line divides by it.
    const int rowHeight = list->visualRect(list->model()->index(0, 0)).height();
    QVERIFY(rowHeight > 0);
    // Whole rows only, as the division drops the rest: with rows 30 high, a viewport of 150 shows
    // five and passes, one of 149 counts as four.
    QVERIFY2(list->viewport()->height() / rowHeight >= 5, qPrintable(QString::number(list->viewport()->height())));

    // The panel: card, name, phone and balance read in full.
    orders::ArrearsPanel* panel = pickup->GroupBox4;
    QVERIFY(panel->isVisible());
    // Shows that the member's data arrived. Without it the width checks below would also pass on
    // empty boxes.
    QCOMPARE(panel->Edit3->text(), QStringLiteral("欧阳明华"));
    for (QLineEdit* box : {panel->Edit2, panel->Edit3, panel->Edit4, panel->Edit5})
        QVERIFY2(textFits(box), qPrintable(box->objectName() + QStringLiteral(" ") + box->text()));

    testing::keepGrab(&main, QStringLiteral("quyi-arrears"));
}

void ScreenFitTest::pickupTabChainStartsAtTheSearchBox()
{
    testing::TestShop shop;
    common::setCurrentOperator(QStringLiteral("0001"), QStringLiteral("x"));
    app::TMAIN main;
    main.setGeometry(kWorkArea.adjusted(0, kCaptionBar, 0, 0));
    orders::installPickupCommands(main);
    main.show();
    // Key presses move the focus only in the active window, and QApplication::focusWidget() is
    // null while no window of the application has the focus.
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QVERIFY(common::InvokeMainCommand(QStringLiteral("N31")));
    auto* pickup = childOfType<orders::Tquyi>(main);
    QVERIFY(pickup);
    WAIT_VERIFY(pickup->Edit1->hasFocus());

    // Tab from the search box goes round the screen and back to it.
    QList<QWidget*> visited{QApplication::focusWidget()};
    // The limit ends the walk when the chain never comes back to the search box; the comparison
    // after the loop then fails instead of the test hanging. The box itself is in the list once,
    // as its first entry.
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == pickup->Edit1)
            break;
        visited << QApplication::focusWidget();
    }
    QCOMPARE(QApplication::focusWidget(), pickup->Edit1);
    // The first four stops are fixed in their order; the controls in the loop below must merely be
    // reached. mid() copes with a shorter list, which then compares unequal.
    QCOMPARE(visited.mid(0, 4), (QList<QWidget*>{pickup->Edit1, pickup->BitBtn2, pickup->BitBtn8, pickup->BitBtn1}));
    for (QWidget* w : std::initializer_list<QWidget*>{pickup->BitBtn4, pickup->BitBtn7, pickup->BitBtn3, pickup->Edit8,
                                                     pickup->ListView1})
        QVERIFY2(visited.contains(w), qPrintable(w->objectName()));
    // Any radio button will do, since in a group Tab stops at the checked one, and which that is
    // does not matter here.
    QVERIFY(std::any_of(visited.cbegin(), visited.cend(),
                        [](QWidget* w) { return qobject_cast<QRadioButton*>(w) != nullptr; }));
}

void ScreenFitTest::memberListReadable()
{
    testing::TestShop shop;
    common::setCurrentOperator(QStringLiteral("0001"), QStringLiteral("x"));
    platform::Database& db = shop.db();
    // Card numbers C0001 to C0030, the number padded with zeros to four digits. Thirty rows are
    // more than the ten that must be in sight.
    for (int i = 1; i <= 30; ++i)
        db.exec(QStringLiteral("INSERT INTO 会员信息 (会员卡号, 会员姓名, 联系电话, 卡内金额, 起用日期) VALUES (?, '会员', '13800138000', 100, '2026-12-01')"),
                {QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0'))});
    app::TMAIN main;
    main.setGeometry(kWorkArea.adjusted(0, kCaptionBar, 0, 0));
    members::installMemberCommands(main);
    main.show();
    QVERIFY(common::InvokeMainCommand(QStringLiteral("N18")));
    auto* list = childOfType<members::Txinhuiyuan>(main);
    QVERIFY(list);
    QCoreApplication::processEvents();

    QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(list->parentWidget());
    QVERIFY(sub);
    const QRect area = main.findChild<QMdiArea*>()->viewport()->rect();
    QVERIFY2(area.contains(sub->geometry()), qPrintable(describe(QStringLiteral("会员档案管理"), sub->geometry())));
    QVERIFY2(controlsOutside(list).isEmpty(), qPrintable(controlsOutside(list).join(QStringLiteral(", "))));
    QVERIFY2(cutButtons(list).isEmpty(), qPrintable(cutButtons(list).join(QStringLiteral(", "))));
    // The grid reads its rows on its own, so the test waits for them. Before the first row exists
    // rowHeight(0) is 0, and the next check divides by it.
    QVERIFY(list->grid()->waitForRead());
    QTableView* view = list->grid()->view();
    QVERIFY2(view->viewport()->height() / view->rowHeight(0) >= 10, qPrintable(QString::number(view->viewport()->height())));

    testing::keepGrab(&main, QStringLiteral("xinhuiyuan"));
}

void ScreenFitTest::intakeScreenShowsWholeCaptionsAndColumns()
{
    // The counter's screen in its own look, with the prices a shop sets on
    // its quick buttons and the member list open.
    testing::CounterLook look;
    testing::TestShop shop;
    const QStringList prices = {"15", "120", "8", "1280", "35.5", "9.9", "260", "45", "1000", "18"};
    // The settings count from 1, the list from 0. They are written before the screen is made. The
    // fourth price, 1280, is setting 4 and button index 3, which is what the comparison with 1280元
    // below relies on.
    for (int n = 1; n <= prices.size(); ++n)
        shop.setSetting(QStringLiteral("常用价格%1").arg(n), prices.at(n - 1));
    shop.db().exec(QStringLiteral("INSERT INTO 会员信息 (会员卡号, 会员姓名, 联系电话, 卡内金额) VALUES ('8001', '张三', '13900000000', 100)"));
    orders::Tshouyi screen;
    screen.show();
    QCoreApplication::processEvents();
    QCOMPARE(screen.quickButtons.at(3)->text(), QStringLiteral("1280元"));

    QVERIFY2(testing::cutCaptions(&screen).isEmpty(), qPrintable(testing::cutCaptions(&screen).join(QStringLiteral(", "))));
    // Every column of a line, 牌号, 业务员 and 积分 included, shows whole
    // without scrolling; the header row is the grid's second row.
    QTableView* grid = screen.AdvStringGrid1;
    // The titles are ordinary cells in row 1 of the model, not header data. The check for 牌号 on
    // the next line makes sure of that row before hiddenColumns relies on it.
    const auto lineTitle = [grid](int column) { return grid->model()->index(1, column).data().toString(); };
    QCOMPARE(lineTitle(orders::ColTag), QStringLiteral("牌号"));
    QVERIFY2(testing::hiddenColumns(grid, lineTitle).isEmpty(), qPrintable(testing::hiddenColumns(grid, lineTitle).join(QStringLiteral(", "))));
    // A scroll bar whose maximum is 0 has nowhere to go, so the columns together are no wider than
    // the grid.
    QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);

    // Typing the first digit of card 8001 opens the member list. It is checked straight away,
    // without waiting, so the list has to open within the change of text itself.
    screen.Edit8->setText(QStringLiteral("8"));
    QVERIFY(screen.GroupBox5->isVisible());
    QTableView* members = screen.DBGridEh5->view();
    const auto memberTitle = [members](int column) {
        return members->model()->headerData(column, Qt::Horizontal).toString();
    };
    QVERIFY2(testing::hiddenColumns(members, memberTitle).isEmpty(),
             qPrintable(testing::hiddenColumns(members, memberTitle).join(QStringLiteral(", "))));
    // Closed again because overlappingControls looks at what is visible, and an open list may lie
    // over the entry controls.
    screen.GroupBox5->hide();

    QVERIFY2(controlsOutside(&screen).isEmpty(), qPrintable(controlsOutside(&screen).join(QStringLiteral(", "))));
    QVERIFY2(overlappingControls(&screen).isEmpty(), qPrintable(overlappingControls(&screen).join(QStringLiteral(", "))));
    testing::keepGrab(&screen, QStringLiteral("shouyi-counter"));
}

void ScreenFitTest::intakeScreenTabOrder()
{
    // Tab from the card box round the whole screen and back to it.
    testing::CounterLook look;
    testing::TestShop shop;
    common::setCurrentOperator(QStringLiteral("0001"), QString());
    orders::Tshouyi screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    screen.Edit1->setFocus();
    QCOMPARE(QApplication::focusWidget(), screen.Edit1);
    QList<QWidget*> stops;
    // One hundred steps at most, so a chain that never returns to the card box fails at the
    // comparison below instead of running on. The card box itself is not among the stops.
    for (int i = 0; i < 100; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == screen.Edit1)
            break;
        stops << QApplication::focusWidget();
    }
    QCOMPARE(QApplication::focusWidget(), screen.Edit1);
    QVERIFY(screen.isVisible());
    // Where Tab stopped on a control: on itself, else on a part of it (the
    // box of a combo box); the grid's own title row does not count as the grid.
    const auto stopOf = [&stops](QWidget* control) {
        // The first stop counts. A date box that takes stops 20, 21 and 22 gives 20, so the next
        // control in order only has to come later than that. The cast makes the lambda's three
        // returns the same type.
        if (stops.contains(control))
            return int(stops.indexOf(control));
        for (int i = 0; i < stops.size(); ++i)
            if (control->isAncestorOf(stops.at(i)))
                return i;
        // Neither the control nor a part of it was reached. The read-only boxes must give this
        // value; for a control in the ordered list it is a failure.
        return -1;
    };
    QStringList names;
    for (QWidget* w : stops)
        names << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    const QByteArray walked = names.join(QStringLiteral(" ")).toUtf8();

    // The boxes the screen fills itself are passed by.
    for (QWidget* readOnly : {screen.Edit26, screen.Edit18, screen.Edit17, screen.Edit4, screen.Edit30})
        QVERIFY2(stopOf(readOnly) < 0, qPrintable(readOnly->objectName()));
    // The customer, the entry row, the quick entry, the grid and the bottom
    // row in that order, then round to the customer type and on to the card.
    // (A date box takes a Tab for each of its parts.)
    const QList<QWidget*> inOrder = {screen.Edit2, screen.Edit6, screen.Edit8,
                                     screen.Edit16, screen.Edit14, screen.ComboBox3, screen.AdvSpinEdit1, screen.BitBtn2,
                                     screen.quickButtons.first(), screen.quickButtons.last(), screen.quickSettingsLabel,
                                     screen.Edit25, screen.copyButton, screen.priceMethodButton, screen.AdvStringGrid1,
                                     screen.Edit31, screen.BitBtn4, screen.RzRadioGroup2, screen.RadioGroup1,
                                     screen.DateTimePicker2, screen.DateTimePicker1, screen.BitBtn6, screen.BitBtn1,
                                     screen.BitBtn3, screen.RzMenuButton1, screen.RzRadioGroup1, screen.SpeedButton2};
    // Starting from -1 lets the first control stand at stop 0. A control that was never reached
    // gives -1, which is never above last, so a missing control fails just like one out of order.
    int last = -1;
    for (QWidget* control : inOrder) {
        const int at = stopOf(control);
        QVERIFY2(at > last, qPrintable(control->objectName() + QStringLiteral(" in ") + QString::fromUtf8(walked)));
        last = at;
    }
    // One Tab takes the focus into the grid and the next one out of it.
    const int grid = stops.indexOf(screen.AdvStringGrid1);
    // indexOf asks for the grid itself, not for a part of it. value() gives null past the end
    // instead of failing, so a grid that is the last stop shows up as a plain mismatch.
    QCOMPARE(stops.value(grid + 1), screen.Edit31);
}


void ScreenFitTest::reportWindowsShowCaptionsMoneyAndFooters_data()
{
    // How the operator opens each window: a menu command of the main window
    // (a child window) or the window made and shown (a dialog).
    // lines: garment lines of a longer history, so that the totals of the
    // windows listing every line run to six or seven digits.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("lines");
    QTest::newRow("操作人员收款报表") << "N60" << "" << 0;
    QTest::newRow("业务一览") << "N65" << "" << 0;
    QTest::newRow("顾客收/付件消费记录查询") << "N63" << "" << 0;
    QTest::newRow("顾客收/付件消费记录查询 六位数合计") << "N63" << "" << 10000;
    QTest::newRow("顾客收/付件消费记录查询 七位数合计") << "N63" << "" << 100000;
    QTest::newRow("顾客撤单历史记录") << "N67" << "" << 0;
    for (const char* dialog : {"Tjiezhangdan", "Tweifutongji", "Twanshan", "Tyiji", "Tshouhuomingxi", "Tchongzhimingxi",
                               "Tjiuchongzhimingxi", "Tshangpinmingxi", "Txiangxijilu", "Thuoyuetongji", "Tchichu", "Tzhichubaobiao"})
        QTest::newRow(dialog) << "" << dialog << 0;
    QTest::newRow("Tshouhuomingxi 六位数合计") << "" << "Tshouhuomingxi" << 10000;
    QTest::newRow("Tshouhuomingxi 七位数合计") << "" << "Tshouhuomingxi" << 100000;
}

void ScreenFitTest::reportWindowsShowCaptionsMoneyAndFooters()
{
    QFETCH(QString, command);
    QFETCH(QString, dialog);
    QFETCH(int, lines);
    testing::CounterLook look;
    testing::TestShop shop;
    // The clock stands still at a fixed day and hour, set before any window is made, so that what
    // the windows show does not depend on the day the test runs.
    shop.clock().current = QDateTime(QDate(2026, 12, 16), QTime(18, 0));
    common::setCurrentOperator(QStringLiteral("0001"), QStringLiteral("x"));
    if (lines > 0)
        testing::addGarmentLines(shop.db(), lines);
    testing::fillReportShop(shop.db());
    app::TMAIN main;
    main.setGeometry(kWorkArea.adjusted(0, kCaptionBar, 0, 0));
    reports::installReportCommands(main);
    main.show();
    QCoreApplication::processEvents();

    const QString name = QString::fromUtf8(QTest::currentDataTag());
    QStringList faults;
    QWidget* window = nullptr;
    // Owns a dialog, and stays empty for a child window, which belongs to the main window. Being
    // declared after main it is destroyed first, so the dialog is gone before its parent would
    // delete it.
    std::unique_ptr<QWidget> own;
    if (!command.isEmpty()) {
        QVERIFY(common::InvokeMainCommand(command));
        QCoreApplication::processEvents();
        QVERIFY(!main.childWindows().isEmpty());
        // The newest child is taken to be the last in the list. The check before it matters
        // because last() must not be called on an empty list.
        window = main.childWindows().last();
        auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        QVERIFY(sub);
        const QRect area = main.findChild<QMdiArea*>()->viewport()->rect();
        if (!area.contains(sub->geometry()))
            faults << describe(name + QStringLiteral(" outside the MDI area"), sub->geometry());
        // For a child window the maximise box belongs to the sub-window around it; for a dialog,
        // below, to the window itself.
        if (!(sub->windowFlags() & Qt::WindowMaximizeButtonHint))
            faults << name + QStringLiteral(" has no maximise box");
    } else {
        own.reset(testing::makeReportDialog(dialog, &main));
        QVERIFY(own);
        window = own.get();
        window->show();
        QCoreApplication::processEvents();
        const QRect frame = window->frameGeometry();
        if (const QString fault = tooLarge(name, frame); !fault.isEmpty())
            faults << fault;
        // The small entry dialogs have the system menu only; the lists a maximise box.
        const bool small = QStringList{QStringLiteral("Tjiezhangdan"), QStringLiteral("Twanshan"), QStringLiteral("Tchichu")}
                               .contains(dialog);
        // Checked both ways: the three small dialogs must not have the box, and a dialog outside
        // that list must.
        if (small && (window->windowFlags() & Qt::WindowMaximizeButtonHint))
            faults << name + QStringLiteral(" has a maximise box");
        if (!small && !(window->windowFlags() & Qt::WindowMaximizeButtonHint))
            faults << name + QStringLiteral(" has no maximise box");
    }
    // The lists filled as the operator fills them.
    if (auto* active = qobject_cast<reports::Thuoyuetongji*>(window)) {
        active->DateTimePicker1->setDate(QDate(2026, 12, 1));
        active->BitBtn1->click();
    }
    if (auto* takings = qobject_cast<reports::Tbaobiao*>(window)) {
        takings->CheckBox1->setChecked(true);
        takings->BitBtn4->click();
        takings->waitForQuery();
    }
    QCoreApplication::processEvents();
    // The rows and footer sums as they land from the grids' workers.
    for (common::ReportGrid* grid : window->findChildren<common::ReportGrid*>()) {
        // The wait is made only while a read is running: a grid that has already finished sends no
        // further signal, and the wait would last until its time limit and fail.
        QSignalSpy landed(grid, &common::ReportGrid::readFinished);
        if (grid->isReading())
            QVERIFY(landed.wait(testing::kHangGuardMs));
        // The sums may land after the rows. Until then a footer shows "…", which is short and
        // would let a column pass that is too narrow for its real total.
        for (const QString& field : grid->visibleFields())
            WAIT_VERIFY(grid->shownFooterText(field) != QStringLiteral("…"));
    }
    if (lines > 0) {
        // Totals as long as a shop's history makes them: 10 000 lines six
        // digits, 100 000 lines seven.
        const QString total = window->findChild<common::ReportGrid*>()->shownFooterText(QStringLiteral("总价格"));
        // Counts the digits before the decimal point: "10000" has 5 characters, so the total must
        // have 6, and "100000" asks for 7. This makes sure that the width checks below really meet
        // totals of that length.
        QCOMPARE(total.section(QLatin1Char('.'), 0, 0).size(), QString::number(lines).size() + 1);
    }
    faults << controlsOutside(window);
    faults << cutButtons(window);

    // Some row names contain a slash, which in a file name would be taken for a folder.
    const QString file = QString(name).replace(QLatin1Char('/'), QLatin1Char('-'));
    auto* tabs = window->findChild<QTabWidget*>();
    // A window without tabs counts as one page, so the loop below runs once for it.
    const int pages = tabs ? tabs->count() : 1;
    for (int page = 0; page < pages; ++page) {
        if (tabs)
            tabs->setCurrentIndex(page);
        // Lets the page just chosen lay itself out before its grids are measured.
        QCoreApplication::processEvents();
        for (common::ReportGrid* grid : window->findChildren<common::ReportGrid*>()) {
            // Grids on the other pages are skipped now and measured when their own page is in
            // front.
            if (grid->isVisible())
                faults << testing::reportGridFaults(name, grid);
        }
        // A child window is grabbed together with the main window around it, a dialog by itself.
        // The page number is added only when there are tabs.
        testing::keepGrab(command.isEmpty() ? static_cast<QWidget*>(window) : static_cast<QWidget*>(&main),
                          QStringLiteral("report-%1%2").arg(file, tabs ? QString::number(page) : QString()));
    }
    // A grid in sight on more than one page reports the same fault for each of them; the message
    // names it once.
    faults.removeDuplicates();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

int main(int argc, char** argv)
{
    // A screen of the size of a 1366 x 768 screen's work area.
    const auto screen = testing::useCounterScreen();
    // The screen has to be arranged before QApplication is made, since the platform reads its
    // screens at that point. The object is kept to the end of main, so it outlives the
    // application. Without such a screen the program ends with 1 and no test runs.
    if (!screen)
        return 1;
    QApplication application(argc, argv);
    QTEST_DISABLE_KEYPAD_NAVIGATION
    ScreenFitTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screenfit.moc"
