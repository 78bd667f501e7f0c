/*
 * Builds the program's frame window: menus and tool bar from two static tables, a status bar with
 * a scrolling text and clock, and an MDI area with picture and caption. Commands are keyed by
 * names such as N30. Handlers and the operator's grants are stored apart, in handlers_ and
 * granted_, and setCommandEnabled combines them into the state of menu items and buttons. Tool
 * buttons and quick-access items trigger the menu action where there is one, so a disabled menu
 * item stops them too. The first show leads through startup work and login to the first-run
 * prompts; a confirmed close runs the exit backup and ends the message loop.
 */
#include "app/mainfrm.h"

#include "app/firstrun.h"
#include "common/settingkeys.h"
#include "platform/files/inifile.h"
#include "platform/files/jpeg.h"
#include "platform/files/paths.h"
#include "platform/helpers/config.h"
#include "platform/helpers/seams.h"

#include <QAction>
#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QPaintEvent>
#include <QPixmap>
#include <QApplication>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QScreen>
#include <QToolButton>

#include <utility>

namespace app {

namespace {

// Returns the static pointer by reference, so the constructor and destructor can assign through
// the same function that instance() reads from.
TMAIN*& mainInstance()
{
    static TMAIN* instance = nullptr;
    return instance;
}

// Follows the shop name in both the window title and the big caption; only the title adds the
// version after it.
const QString kSystemTitle = QStringLiteral("收银管理系统");

// A tool bar icon: a rounded badge in the button's colour with one white
// character on it, drawn at two sizes so it stays sharp.
QIcon badgeIcon(const QString& glyph, const QColor& colour)
{
    QIcon icon;
    for (int size : {32, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // The badge is inset by 4% on each side to leave room for its outline: at size 32 the box
        // runs from 1.28 to 30.72 and the pen is 1 pixel wide.
        const QRectF box(size * 0.04, size * 0.04, size * 0.92, size * 0.92);
        QLinearGradient fill(box.topLeft(), box.bottomLeft());
        fill.setColorAt(0, colour.lighter(135));
        fill.setColorAt(1, colour.darker(115));
        painter.setPen(QPen(colour.darker(140), size / 32.0));
        painter.setBrush(fill);
        painter.drawRoundedRect(box, size * 0.2, size * 0.2);
        QFont font(QStringLiteral("Noto Sans CJK SC"));
        // Set in pixels, not points, so the character keeps its proportion to the badge on any
        // screen resolution: 32 gives 17 pixels and 64 gives 35, the fraction being cut off.
        font.setPixelSize(int(size * 0.56));
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignCenter, glyph);
        // The painter has to let go of the pixmap before the icon takes its copy.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// Ends the message loop. Outside a running loop (tests drive the window
// directly) there is nothing to end, and asking would make every later loop
// of the thread return at once.
void quitMessageLoop()
{
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

// Takes the submenu last, although MenuItemDef holds it second, so that ordinary entries can leave
// it out. A right of 0 means no rights column governs the entry, and applyRights then passes it
// by.
MenuItemDef item(const QString& menu, const QString& caption, const QString& name, int right = 0,
                  const QString& submenu = QString())
{
    return MenuItemDef{menu, submenu, caption, name, right};
}

// The empty caption is what buildMenus recognises as a separator; it goes on to the next entry
// before the empty name could reach actions_.
MenuItemDef separator(const QString& menu) { return MenuItemDef{menu, QString(), QString(), QString(), 0}; }

}  // namespace

// Table order is display order, and a menu appears in the menu bar where its caption first occurs.
// The names are the keys for setCommand, the tool buttons and the quick-access menu, so renaming
// one here means renaming it there as well.
const QList<MenuItemDef>& mainMenuItems()
{
    // Filled by the lambda on the first call and kept until the program ends, so callers may hold
    // the returned reference.
    static const QList<MenuItemDef> def = [] {
        const QString sys = QStringLiteral("系统设置");
        const QString mem = QStringLiteral("会员管理");
        const QString biz = QStringLiteral("基本业务");
        const QString goods = QStringLiteral("商品管理");
        const QString rep = QStringLiteral("统计报表");
        const QString help = QStringLiteral("系统帮助");
        const QString gift = QStringLiteral("会员赠送积分");
        return QList<MenuItemDef>{
            item(sys, QStringLiteral("操作人员登录密码修改"), QStringLiteral("N2")),
            item(sys, QStringLiteral("操作人员及权限设置"), QStringLiteral("N4"), 2),
            item(sys, QStringLiteral("更改店铺名称、背景图片、滚动字幕"), QStringLiteral("N55")),
            item(sys, QStringLiteral("小票打印、拍照功能及店铺名称设置"), QStringLiteral("N7"), 3),
            item(sys, QStringLiteral("短信功能设置"), QStringLiteral("N8")),
            separator(sys),
            item(sys, QStringLiteral("基础信息设置(服务项目、颜色、瑕疵等)"), QStringLiteral("N9"), 1),
            item(sys, QStringLiteral("常用快捷操作设置"), QStringLiteral("N38")),
            item(sys, QStringLiteral("收件自动弹出界面设置"), QStringLiteral("N6")),
            item(sys, QStringLiteral("牌号管理"), QStringLiteral("N10"), 27),
            item(sys, QStringLiteral("业务员档案设置"), QStringLiteral("N11"), 28),
            separator(sys),
            item(sys, QStringLiteral("数据备份"), QStringLiteral("N3"), 4),
            item(sys, QStringLiteral("数据恢复"), QStringLiteral("N12")),
            item(sys, QStringLiteral("历史数据删除"), QStringLiteral("N13")),
            item(sys, QStringLiteral("数据初始化"), QStringLiteral("N14")),
            separator(sys),
            item(sys, QStringLiteral("退出系统"), QStringLiteral("N86")),

            item(mem, QStringLiteral("启用/关闭积分功能、会员积分比例设置"), QStringLiteral("N16")),
            item(mem, QStringLiteral("会员类型设置"), QStringLiteral("N17"), 34),
            item(mem, QStringLiteral("会员档案管理"), QStringLiteral("N18"), 10),
            item(mem, QStringLiteral("新增会员"), QStringLiteral("N19"), 9),
            item(mem, QStringLiteral("会员充值"), QStringLiteral("N15"), 11),
            separator(mem),
            item(mem, QStringLiteral("会员卡挂失/换卡"), QStringLiteral("N20"), 12),
            separator(mem),
            item(mem, QStringLiteral("会员密码验证、卡内金额透支设置"), QStringLiteral("N21")),
            separator(mem),
            item(mem, QStringLiteral("会员密码修改"), QStringLiteral("N22"), 14),
            separator(mem),
            item(mem, QStringLiteral("会员密码忘记"), QStringLiteral("N23")),
            separator(mem),
            item(mem, QStringLiteral("单个会员赠送积分"), QStringLiteral("N25"), 0, gift),
            item(mem, QStringLiteral("全部会员赠送积分"), QStringLiteral("N26"), 0, gift),
            item(mem, QStringLiteral("会员积分兑换"), QStringLiteral("N27"), 13),
            separator(mem),
            item(mem, QStringLiteral("全部会员积分清零"), QStringLiteral("N28")),

            item(biz, QStringLiteral("收件"), QStringLiteral("N30"), 15),
            item(biz, QStringLiteral("物品送工厂处理/返回"), QStringLiteral("N74"), 7),
            item(biz, QStringLiteral("付件(修改牌号)"), QStringLiteral("N31"), 16),
            item(biz, QStringLiteral("欠款统一结账"), QStringLiteral("N32"), 5),
            separator(biz),
            item(biz, QStringLiteral("日常收入/支出"), QStringLiteral("N33"), 23),

            item(goods, QStringLiteral("商品库存管理"), QStringLiteral("N49"), 32),
            item(goods, QStringLiteral("商品销售"), QStringLiteral("N50"), 31),
            item(goods, QStringLiteral("商品入库记录查询"), QStringLiteral("N51"), 18),
            item(goods, QStringLiteral("商品销售记录查询"), QStringLiteral("N52"), 33),

            item(rep, QStringLiteral("操作人员收款报表/结账单"), QStringLiteral("N60"), 17),
            item(rep, QStringLiteral("会员充值历史记录"), QStringLiteral("N61"), 19),
            item(rep, QStringLiteral("会员卡刷卡记录"), QStringLiteral("N62"), 20),
            item(rep, QStringLiteral("顾客收/付件消费记录查询"), QStringLiteral("N63"), 21),
            item(rep, QStringLiteral("会员卡挂失/换卡历史记录"), QStringLiteral("N64"), 25),
            item(rep, QStringLiteral("业务一览"), QStringLiteral("N65"), 26),
            item(rep, QStringLiteral("业务员业绩汇总"), QStringLiteral("N66"), 29),
            separator(rep),
            item(rep, QStringLiteral("顾客撤单历史记录"), QStringLiteral("N67"), 22),
            separator(rep),
            item(rep, QStringLiteral("日常收入/支出报表"), QStringLiteral("N68"), 24),
            separator(rep),
            item(rep, QStringLiteral("活跃客户统计"), QStringLiteral("N69")),
            separator(rep),
            item(rep, QStringLiteral("会员积分增减历史记录"), QStringLiteral("N70"), 30),

            item(help, QStringLiteral("系统帮助"), QStringLiteral("N80")),
            item(help, QStringLiteral("常见问题"), QStringLiteral("N81")),
            item(help, QStringLiteral("关于本系统"), QStringLiteral("N82")),
        };
    }();
    return def;
}

// The command is normally a menu item's name; guaqi has no menu item and is run straight from its
// handler. This code only tests the right for zero or not, while the grant itself comes from the
// menu table's column. The order must match the icon list in buildToolBar.
const QList<ToolButtonDef>& toolBarButtons()
{
    static const QList<ToolButtonDef> def = {
        {QStringLiteral("收件"), QStringLiteral("RzToolButton1"), QStringLiteral("从顾客手里收取要处理的物品！"),
         QStringLiteral("N30"), 15},
        {QStringLiteral("送工厂处理/返回"), QStringLiteral("RzToolButton7"),
         QStringLiteral("本功能可以点菜单：系统设置→更改店铺名称、背景图片、滚动字幕，找到选项设置停用或启用！"),
         QStringLiteral("N74"), 7},
        {QStringLiteral("付件"), QStringLiteral("RzToolButton2"),
         QStringLiteral("把处理好的物品交付给顾客！在这里可以选择牌号或修改牌号！这里可以进行撤单操作！"),
         QStringLiteral("N31"), 16},
        {QStringLiteral("会员管理/新增会员"), QStringLiteral("RzToolButton3"), QStringLiteral("增加会员！"),
         QStringLiteral("N18"), 10},
        {QStringLiteral("商品销售"), QStringLiteral("RzToolButton4"), QStringLiteral("商品销售！"), QStringLiteral("N50"), 31},
        {QStringLiteral("收款(结账)报表"), QStringLiteral("RzToolButton5"), QStringLiteral("收款人员收款报表统计！"),
         QStringLiteral("N60"), 17},
        {QStringLiteral("暂时离开"), QStringLiteral("RzToolButton6"), QStringLiteral("暂时离开同时不想关闭软件请点这里！"),
         QStringLiteral("guaqi"), 0},
        {QStringLiteral("退出"), QStringLiteral("RzToolButton8"), QString(), QStringLiteral("N86"), 0},
        {QStringLiteral("快捷通道"), QStringLiteral("RzToolButton9"), QString(), QString(), 0},
    };
    return def;
}

// Scrolls one line of text from right to left. The timer only moves offset_, and paintEvent works
// out the position from it.
MarqueeStatus::MarqueeStatus(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RzMarqueeStatus1"));
    timer_ = new QTimer(this);
    // One pixel every 18 ms makes about 55 pixels a second.
    timer_->setInterval(18);
    connect(timer_, &QTimer::timeout, this, &MarqueeStatus::step);
}

void MarqueeStatus::setText(const QString& text)
{
    text_ = text;
    // Offset 0 places the text just beyond the right edge, so a new text scrolls in from the start
    // instead of appearing halfway.
    offset_ = 0;
    update();
}

// The width is only a starting value, because the status bar adds this widget with a stretch
// factor and gives it the space left over.
QSize MarqueeStatus::sizeHint() const { return QSize(300, fontMetrics().height() + 4); }

void MarqueeStatus::step()
{
    if (text_.isEmpty())
        return;
    // The text enters at the right edge and leaves at the left, then again.
    const int span = width() + fontMetrics().horizontalAdvance(text_);
    // With a width of 800 and a text of 200 the span is 1000: offset 0 draws at x = 800, offset
    // 999 at x = -199, and the next step wraps to 0. The lower bound of 1 prevents a division by
    // zero when both widths are 0.
    offset_ = (offset_ + 1) % qMax(1, span);
    update();
}

void MarqueeStatus::paintEvent(QPaintEvent*)
{
    if (text_.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const int x = width() - offset_;
    // The rectangle is 4 pixels wider than the measured text, which leaves a little room for a
    // last character that reaches past its advance width.
    painter.drawText(QRect(x, 0, fontMetrics().horizontalAdvance(text_) + 4, height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text_);
}

// The timer runs only while the widget is shown, so a hidden window causes no repaints.
void MarqueeStatus::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    timer_->start();
}

// Leaves offset_ alone, so the text continues from where it stopped when the widget is shown
// again.
void MarqueeStatus::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    timer_->stop();
}

// The order matters: the widgets, menus and bars must exist before the exit command is registered,
// since setCommand reaches into actions_, buttons_ and quickMenu_. The display settings come last
// because they write to nearly all of these parts.
TMAIN::TMAIN(QWidget* parent) : QMainWindow(parent)
{
    // A window constructed later takes over this registration, which is why the destructor checks
    // before clearing it.
    mainInstance() = this;
    common::setMainWindow(this);
    setObjectName(QStringLiteral("MAIN"));
    setWindowIcon(badgeIcon(QStringLiteral("洗"), QColor(0x2E, 0x6D, 0xB4)));

    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("mdiArea"));
    mdi_->setBackground(QColor(0xEE, 0xF3, 0xF8));
    setCentralWidget(mdi_);
    // Picture and caption are children of the viewport, the same parent the MDI child windows get,
    // so stacking order decides what covers what.
    image1_ = new QLabel(mdi_->viewport());
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setScaledContents(true);
    image1_->hide();
    label1_ = new QLabel(mdi_->viewport());
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setAlignment(Qt::AlignCenter);
    label1_->setAttribute(Qt::WA_TranslucentBackground);
    // Clicks on the caption go through to the MDI area beneath it.
    label1_->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont captionFont(QStringLiteral("Noto Serif CJK SC"));
    captionFont.setPointSize(36);
    captionFont.setBold(true);
    label1_->setFont(captionFont);
    image1_->lower();
    // Lets eventFilter see the viewport's size changes, which is when picture and caption have to
    // be laid out again.
    mdi_->viewport()->installEventFilter(this);

    buildMenus();
    buildToolBar();
    buildStatusBar();

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setSingleShot(true);
    // One millisecond is enough to leave showEvent first, so startup work and login run from the
    // message loop and not inside the show call.
    timer1_->setInterval(1);
    connect(timer1_, &QTimer::timeout, this, &TMAIN::onLoginTimer);
    timer3_ = new QTimer(this);
    timer3_->setObjectName(QStringLiteral("Timer3"));
    timer3_->setSingleShot(true);
    // Started by onLoginTimer after a successful login, so the first-run prompts follow about a
    // second later.
    timer3_->setInterval(1000);
    connect(timer3_, &QTimer::timeout, this, &TMAIN::runFirstRunPrompts);

    // The built-in commands of the frame itself.
    setCommand(QStringLiteral("N86"), [this] { close(); });

    applyDisplaySettings();
}

// Clears each registration only if it still points to this window, so destroying an older window
// does not unregister a newer one.
TMAIN::~TMAIN()
{
    if (mainInstance() == this)
        mainInstance() = nullptr;
    if (common::mainWindow() == this)
        common::setMainWindow(nullptr);
}

// Null before a main window is constructed and after the registered one is destroyed.
TMAIN* TMAIN::instance() { return mainInstance(); }

// Creates each menu and submenu when the table first mentions it and finds it again by caption.
// Items start disabled, and setCommandEnabled switches them on once a handler is there.
void TMAIN::buildMenus()
{
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    QHash<QString, QMenu*> menus;
    // Keyed by the submenu's caption alone: a second menu using the same submenu caption would
    // have its items put into the first menu's submenu.
    QHash<QString, QMenu*> submenus;
    static const QHash<QString, QString> shortcuts = {
        {QStringLiteral("系统设置"), QStringLiteral("F1")},
        {QStringLiteral("会员管理"), QStringLiteral("F2")},
        {QStringLiteral("基本业务"), QStringLiteral("F3")},
        {QStringLiteral("统计报表"), QStringLiteral("F4")},
    };
    for (const MenuItemDef& def : mainMenuItems()) {
        QMenu* menu = menus.value(def.menu);
        if (!menu) {
            // F1 to F4 drop their menu down; the key is shown beside the caption.
            const QString key = shortcuts.value(def.menu);
            // A menu with a key reads, for example, 系统设置(F1); one that is not in the shortcut list
            // shows its plain caption.
            menu = menuBar()->addMenu(key.isEmpty() ? def.menu : QStringLiteral("%1(%2)").arg(def.menu, key));
            menu->setObjectName(QStringLiteral("menu_") + def.menu);
            if (!key.isEmpty()) {
                // The key belongs to a separate action added to the window itself; triggering it
                // makes the menu the active entry of the menu bar, which opens it.
                auto* drop = new QAction(this);
                drop->setObjectName(QStringLiteral("drop_") + key);
                drop->setShortcut(QKeySequence(key));
                drop->setShortcutContext(Qt::WindowShortcut);
                connect(drop, &QAction::triggered, this, [this, menu] {
                    menuBar()->setActiveAction(menu->menuAction());
                });
                addAction(drop);
            }
            menus.insert(def.menu, menu);
        }
        QMenu* target = menu;
        if (!def.submenu.isEmpty()) {
            target = submenus.value(def.submenu);
            if (!target) {
                target = menu->addMenu(def.submenu);
                target->setObjectName(QStringLiteral("menu_") + def.submenu);
                submenus.insert(def.submenu, target);
            }
        }
        if (def.caption.isEmpty()) {
            target->addSeparator();
            continue;
        }
        QAction* action = target->addAction(def.caption);
        action->setObjectName(def.name);
        action->setEnabled(false);  // enabled when a handler is installed
        const QString name = def.name;
        // The handler is looked up by name when the item is triggered, so it can be installed or
        // replaced later without connecting again.
        connect(action, &QAction::triggered, this, [this, name] { runHandler(name); });
        actions_.insert(def.name, action);
    }
}

// Does nothing for a name without a handler or with an empty function. It does not look at rights;
// callers rely on the enabled state of the item or button.
void TMAIN::runHandler(const QString& name)
{
    if (auto it = handlers_.constFind(name); it != handlers_.constEnd() && *it) {
        const std::function<void()> handler = *it;  // the handler may replace itself
        handler();
    }
}

void TMAIN::buildToolBar()
{
    toolbar_ = new QToolBar(QStringLiteral("工具栏"), this);
    toolbar_->setObjectName(QStringLiteral("RzToolbar1"));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    // A Qt main window offers a context menu with which tool bars can be hidden. Blocking it on
    // the tool bar and ignoring it on the window keeps the bar in place.
    toolbar_->setContextMenuPolicy(Qt::PreventContextMenu);
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar_->setIconSize(QSize(32, 32));
    addToolBar(Qt::TopToolBarArea, toolbar_);
    setContextMenuPolicy(Qt::NoContextMenu);

    quickMenu_ = new QMenu(this);
    quickMenu_->setObjectName(QStringLiteral("PopupMenu1"));
    // Pairs of caption and command name; an empty caption makes a separator.
    const QList<QPair<QString, QString>> quick = {
        {QStringLiteral("更改店铺名称、背景图片、滚动字幕"), QStringLiteral("N55")},
        {QStringLiteral("小票打印、拍照功能及店铺名称设置"), QStringLiteral("N7")},
        {QStringLiteral("基础信息设置(服务项目、颜色、瑕疵等)"), QStringLiteral("N9")},
        {QString(), QString()},
        {QStringLiteral("收件自动弹出界面设置"), QStringLiteral("N6")},
        {QString(), QString()},
        {QStringLiteral("收件(从顾客手里收取要处理的物品)"), QStringLiteral("N30")},
        {QStringLiteral("付件(处理好的物品交付给顾客)"), QStringLiteral("N31")},
        {QString(), QString()},
        {QStringLiteral("新增会员"), QStringLiteral("N19")},
        {QStringLiteral("会员充值"), QStringLiteral("N15")},
        {QStringLiteral("会员密码验证、卡内金额透支设置"), QStringLiteral("N21")},
    };
    int quickIndex = 0;
    for (const auto& entry : quick) {
        if (entry.first.isEmpty()) {
            quickMenu_->addSeparator();
            continue;
        }
        QAction* a = quickMenu_->addAction(entry.first);
        // The number counts real items only: the one for N6 is the fifth entry in the list but
        // becomes PopupItem4, since the separator before it is skipped.
        a->setObjectName(QStringLiteral("PopupItem%1").arg(++quickIndex));
        // setCommandEnabled finds the quick-access items of a command through this property.
        a->setProperty("command", entry.second);
        a->setEnabled(false);  // until the command it runs is part of the program
        const QString command = entry.second;
        // Goes through InvokeMainCommand, so an item whose menu entry is disabled does nothing
        // when clicked, even though it may look available itself.
        connect(a, &QAction::triggered, this, [this, command] { InvokeMainCommand(command); });
    }

    // Caption glyph and colour of each button's icon, in tool bar order.
    const QList<QPair<QString, QColor>> icons = {
        {QStringLiteral("收"), QColor(0x1F, 0x6F, 0xC5)}, {QStringLiteral("厂"), QColor(0x13, 0x8D, 0x90)},
        {QStringLiteral("付"), QColor(0x2E, 0x9B, 0x45)}, {QStringLiteral("会"), QColor(0xE0, 0x8A, 0x1E)},
        {QStringLiteral("售"), QColor(0x8E, 0x44, 0xAD)}, {QStringLiteral("账"), QColor(0x34, 0x49, 0x8C)},
        {QStringLiteral("离"), QColor(0x7F, 0x8C, 0x8D)}, {QStringLiteral("退"), QColor(0xC0, 0x39, 0x2B)},
        {QStringLiteral("快"), QColor(0xD4, 0xA0, 0x17)},
    };
    int index = 0;
    for (const ToolButtonDef& def : toolBarButtons()) {
        auto* button = new QToolButton(toolbar_);
        button->setObjectName(def.name);
        button->setText(def.caption);
        button->setToolTip(def.hint);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // Icons are matched to buttons by position, so moving or inserting a button means doing
        // the same in the icon list. A button beyond the end of the list gets a grey question
        // mark.
        const auto icon = icons.value(index++, {QStringLiteral("?"), QColor(Qt::gray)});
        button->setIcon(badgeIcon(icon.first, icon.second));
        button->setIconSize(QSize(32, 32));
        button->setMinimumSize(QSize(76, 58));
        button->setAutoRaise(true);
        QAction* holder = toolbar_->addWidget(button);
        holder->setObjectName(def.name + QStringLiteral("Action"));
        // This button has no command of its own; pressing it opens the quick-access menu at once.
        if (def.name == QLatin1String("RzToolButton9")) {
            button->setMenu(quickMenu_);
            button->setPopupMode(QToolButton::InstantPopup);
        } else if (!def.command.isEmpty()) {
            // Disabled until the command it runs is part of the program.
            button->setEnabled(def.name == QLatin1String("RzToolButton8"));
            const QString command = def.command;
            connect(button, &QToolButton::clicked, this, [this, command] {
                // A command with a menu item is triggered through that item, whose enabled state
                // then decides. One without, such as guaqi, would be refused by InvokeMainCommand
                // and so runs its handler directly.
                if (actions_.contains(command))
                    InvokeMainCommand(command);
                else
                    runHandler(command);
            });
        }
        buttons_.insert(def.name, button);
        toolbar_->addSeparator();
    }
}

// The operator pane and the clock have minimum widths, and the marquee takes the remaining space.
// The clock is added as a permanent widget, so temporary status messages do not cover it.
void TMAIN::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("RzStatusBar1"));
    bar->setSizeGripEnabled(false);
    statusOperator_ = new QLabel(bar);
    statusOperator_->setObjectName(QStringLiteral("RzStatusPane1"));
    statusOperator_->setAlignment(Qt::AlignCenter);
    statusOperator_->setMinimumWidth(220);
    marquee_ = new MarqueeStatus(bar);
    clock_ = new QLabel(bar);
    clock_->setObjectName(QStringLiteral("RzClockStatus1"));
    clock_->setAlignment(Qt::AlignCenter);
    clock_->setMinimumWidth(260);
    bar->addWidget(statusOperator_);
    bar->addWidget(marquee_, 1);
    bar->addPermanentWidget(clock_);

    // The long date and the long time of the counter's clock.
    clockTimer_ = new QTimer(this);
    auto tick = [this] {
        const QDateTime now = seams::now();
        // The locale is fixed, so the weekday appears in Chinese whatever the system language is.
        // The hour has no leading zero, as in 9:05:07.
        const QLocale zh(QLocale::Chinese, QLocale::China);
        clock_->setText(zh.toString(now.date(), QStringLiteral("yyyy年M月d日 dddd")) + QLatin1Char(' ')
                        + now.time().toString(QStringLiteral("H:mm:ss")));
    };
    connect(clockTimer_, &QTimer::timeout, this, tick);
    clockTimer_->start(1000);
    // Fills the clock right away; otherwise it would stay blank until the timer's first tick a
    // second later.
    tick();
}

// Reads the stored settings and applies them to the window. It can be called again: a colour that
// cannot be read leaves the current one in place, and a picture that cannot be loaded leaves the
// area without one.
void TMAIN::applyDisplaySettings()
{
    // Taken anew on each call; runFirstRunPrompts passes on the latest value.
    resolutionHintAtStart_ = common::setting(QStringLiteral("分辨率提示"));
    const QString shopName = common::setting(QStringLiteral("店铺名称"));
    const QString slogan = common::setting(QStringLiteral("广告语"));
    const QString toolColour = common::setting(QStringLiteral("工具文字颜色"));
    const QString captionColour = common::setting(QStringLiteral("中部文字颜色"));
    const QString showCaption = common::setting(QStringLiteral("显示中部文字"));
    const QString factory = common::setting(QStringLiteral("启用送工厂"));
    const QString picture = common::backgroundPicturePath(common::setting(QStringLiteral("背景")));

    // Only the first reading is kept, so later calls with a changed name leave it as it was. The
    // test is for a null string, so a first name that is empty but not null is kept too.
    if (shopNameAtStart_.isNull())
        shopNameAtStart_ = shopName;
    // Only the value 是 switches the caption on; any other value, an empty one included, hides it.
    // The next line treats the factory function the same way.
    setCaptionVisible(showCaption == QStringLiteral("是"));
    setFactoryVisible(factory == QStringLiteral("是"));
    setShopName(shopName);
    loadBackground(picture);
    setToolBarColour(toolColour);
    setCaptionColour(captionColour);
    setMarqueeText(slogan);
}

// Removes the old picture before trying the new one, so after a failure the area shows its plain
// background and the result is false.
bool TMAIN::loadBackground(const QString& path)
{
    image1_->hide();
    image1_->clear();
    // The picture is stretched over the frame: it never needs more pixels than
    // the screen has, so a large one is decoded scaled down.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // The 1920 by 1080 limit applies only when neither the window nor the application can name a
    // screen.
    const QImage picture = platform::loadPicture(path, screen ? screen->size() : QSize(1920, 1080));
    if (picture.isNull())
        return false;
    image1_->setPixmap(QPixmap::fromImage(picture));
    image1_->show();
    layoutBackground();
    return true;
}

void TMAIN::setShopName(const QString& shopName)
{
    setWindowTitle(shopName + kSystemTitle + platform::kVersion);
    label1_->setText(shopName + kSystemTitle);
    label1_->adjustSize();
    // A new name changes the caption's width, so it has to be centred again.
    layoutBackground();
}

void TMAIN::setMarqueeText(const QString& text) { marquee_->setText(text); }

void TMAIN::setOperatorPane(const QString& text) { statusOperator_->setText(text); }

// Returns false and keeps the present colour when the setting does not give a valid one.
bool TMAIN::setToolBarColour(const QString& value)
{
    const QColor c = common::colourFromSetting(value);
    if (!c.isValid())
        return false;
    toolBarColour_ = c;
    // A button the operator may not use keeps its greyed caption.
    toolbar_->setStyleSheet(
        QStringLiteral("QToolButton { color: %1; } QToolButton:disabled { color: #9a9a9a; }").arg(c.name()));
    return true;
}

// Like setToolBarColour, leaves everything unchanged on an invalid value. Palette and style sheet
// receive the same colour, so the two cannot disagree.
bool TMAIN::setCaptionColour(const QString& value)
{
    const QColor c = common::colourFromSetting(value);
    if (!c.isValid())
        return false;
    captionColour_ = c;
    QPalette p = label1_->palette();
    p.setColor(QPalette::WindowText, c);
    label1_->setPalette(p);
    label1_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(c.name()));
    return true;
}

void TMAIN::setCaptionVisible(bool visible) { label1_->setVisible(visible); }

// Hides or shows both ways into N74, the menu item and the tool button. This is separate from
// rights, which only enable or disable them.
void TMAIN::setFactoryVisible(bool visible)
{
    if (QAction* a = actions_.value(QStringLiteral("N74")))
        a->setVisible(visible);
    if (QToolButton* b = buttons_.value(QStringLiteral("RzToolButton7"))) {
        // A widget placed in a tool bar is shown and hidden through the action that addWidget made
        // for it, not by its own setVisible, so that action is searched for here.
        for (QAction* a : toolbar_->actions()) {
            if (toolbar_->widgetForAction(a) == b)
                a->setVisible(visible);
        }
    }
}

QString TMAIN::marqueeText() const { return marquee_->text(); }

QString TMAIN::operatorPaneText() const { return statusOperator_->text(); }

QString TMAIN::captionText() const { return label1_->text(); }

// Asks for isHidden and not isVisible, because isVisible would also be false while the main window
// itself is not on screen. backgroundShown does the same.
bool TMAIN::captionShown() const { return !label1_->isHidden(); }

bool TMAIN::factoryShown() const
{
    const QAction* a = actions_.value(QStringLiteral("N74"));
    return a && a->isVisible();
}

bool TMAIN::backgroundShown() const { return !image1_->isHidden(); }

// Fits picture and caption to the current viewport. It runs after a resize, a new picture or a new
// shop name.
void TMAIN::layoutBackground()
{
    QWidget* area = mdi_->viewport();
    image1_->setGeometry(area->rect());
    label1_->adjustSize();
    // Centred, half a caption's height above the middle.
    const int left = (area->width() - label1_->width()) / 2;
    // With an area 600 high and a caption 80 high, top is (600 - 160) / 2 = 220, where exact
    // centring would give 260.
    const int top = (area->height() - 2 * label1_->height()) / 2;
    label1_->move(left, top);
    // Puts the picture back at the bottom, so it covers neither the caption nor the child windows.
    image1_->lower();
}

// Serves two kinds of objects: the viewport, whose resizing moves the background, and the child
// windows from addChild, which are kept inside the area. It only reacts and passes the event on to
// the base class.
bool TMAIN::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mdi_->viewport() && event->type() == QEvent::Resize)
        layoutBackground();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(watched);
        sub && (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show))
        keepInsideArea(sub);
    return QMainWindow::eventFilter(watched, event);
}

void TMAIN::keepInsideArea(QMdiSubWindow* sub)
{
    // The MDI area sets the geometry of maximised and minimised windows itself, so they are left
    // alone.
    if (sub->isMaximized() || sub->isMinimized())
        return;
    const QRect area = mdi_->viewport()->rect();
    // Fitting children into an area this small would shrink them to almost nothing, and nothing
    // here enlarges them again afterwards.
    if (area.width() < 50 || area.height() < 50)
        return;
    QRect g = sub->geometry();
    // The size is limited first, so that area minus size cannot be negative and qBound gets a
    // valid range. In an area of 1000 by 700, a 300 by 200 child at (900, -20) moves to (700, 0).
    QSize size = g.size().boundedTo(area.size());
    QPoint pos(qBound(0, g.x(), area.width() - size.width()), qBound(0, g.y(), area.height() - size.height()));
    const QRect wanted(pos, size);
    // setGeometry raises move and resize events that lead back here through eventFilter; setting
    // nothing once the window fits ends that circle.
    if (wanted != g)
        sub->setGeometry(wanted);
}

// Looks for an open child whose title equals the caption exactly and brings the first match to the
// front. False means there is none, so a caller can then create the window.
bool TMAIN::ActivateChildByCaption(const QString& caption)
{
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        if (sub->windowTitle() == caption) {
            // Restores a minimised child; one that was maximised goes back to its normal size as
            // well.
            sub->showNormal();
            sub->setEnabled(true);
            sub->show();
            mdi_->setActiveSubWindow(sub);
            sub->setFocus();
            return true;
        }
    }
    return false;
}

// The window must be allocated with new, because it and its frame are deleted on closing. Pointers
// to either, including the returned one, are no longer valid after that.
QMdiSubWindow* TMAIN::addChild(QWidget* window, const QString& caption)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(caption);
    QMdiSubWindow* sub = mdi_->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // ActivateChildByCaption compares this title, the one on the frame.
    sub->setWindowTitle(caption);
    // Wherever the opener places it, a child stays inside the MDI area.
    sub->installEventFilter(this);
    // The event filter is already installed at this point, so the show event itself brings a badly
    // placed window inside the area.
    sub->show();
    window->show();
    mdi_->setActiveSubWindow(sub);
    return sub;
}

// Returns the content widgets, not the MDI frames around them.
QList<QWidget*> TMAIN::childWindows() const
{
    QList<QWidget*> out;
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        out << sub->widget();
    return out;
}

// Stores the handler, replacing an earlier one of the same name, and refreshes the controls tied
// to it.
void TMAIN::setCommand(const QString& name, std::function<void()> handler)
{
    handlers_.insert(name, std::move(handler));
    // A name no grant was recorded for counts as granted, while an earlier refusal stays in force.
    // Handlers and rights may therefore be set in either order.
    setCommandEnabled(name, granted_.value(name, true));
}

bool TMAIN::hasCommand(const QString& name) const { return handlers_.contains(name); }

// Records the grant even when there is no handler yet, so that setCommand can apply it later. Take
// N30 with a handler but no right: its menu item and tool button are disabled, its quick-access
// item stays enabled, and clicking that item does nothing.
void TMAIN::setCommandEnabled(const QString& name, bool granted)
{
    granted_.insert(name, granted);
    const bool built = handlers_.contains(name);
    if (QAction* a = actions_.value(name))
        a->setEnabled(built && granted);
    for (const ToolButtonDef& def : toolBarButtons()) {
        if (def.command != name)
            continue;
        // Buttons without a right column follow only whether the command exists.
        if (QToolButton* b = buttons_.value(def.name))
            b->setEnabled(built && (def.right == 0 || granted));
    }
    // A quick-access item is never disabled by rights (it then does nothing),
    // only while its command is not part of the program.
    for (QAction* a : quickMenu_->actions()) {
        if (a->property("command").toString() == name)
            a->setEnabled(built);
    }
}

// Runs a command as if its menu item had been clicked. False means the name has no menu item or
// the item is disabled; true says only that it was triggered, not that the handler succeeded.
bool TMAIN::InvokeMainCommand(const QString& name)
{
    QAction* a = actions_.value(name);
    if (!a || !a->isEnabled())
        return false;
    a->trigger();
    return true;
}

// Null for an unknown name, as with toolButton below.
QAction* TMAIN::menuItem(const QString& name) const { return actions_.value(name); }

QToolButton* TMAIN::toolButton(const QString& name) const { return buttons_.value(name); }

// Asks the callback once for each menu item with a rights column and passes the answer on by name,
// which covers the matching tool buttons too. Items with column 0 and commands without a menu item
// keep their state.
void TMAIN::applyRights(const std::function<bool(int column)>& granted)
{
    for (const MenuItemDef& def : mainMenuItems()) {
        if (def.right != 0)
            setCommandEnabled(def.name, granted(def.right));
    }
}

// A handler that returns false ends the program; with none set, startup goes on as if the login
// had succeeded.
void TMAIN::setLoginHandler(std::function<bool()> handler) { loginHandler_ = std::move(handler); }

void TMAIN::setStartupWork(std::function<void()> work) { startupWork_ = std::move(work); }

void TMAIN::setExitPromptHandler(std::function<void(bool)> handler) { exitPromptHandler_ = std::move(handler); }

void TMAIN::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Show events can come again, for instance when the window is restored, so a property on the
    // timer records that the login sequence has already been started.
    if (!timer1_->property("fired").toBool()) {
        timer3_->stop();
        timer1_->setProperty("fired", true);
        timer1_->start();
    }
}

void TMAIN::onLoginTimer()
{
    timer1_->stop();
    // The member is emptied before the call, so the work cannot run a second time. It comes before
    // the login and is done even if the login is then refused.
    if (const std::function<void()> work = std::exchange(startupWork_, {}))
        work();
    if (loginHandler_ && !loginHandler_()) {
        // After a refused login timer3_ is not started, so the first-run prompts do not appear.
        terminateWithoutBackup();
        return;
    }
    timer3_->start();
}

void TMAIN::runFirstRunPrompts()
{
    timer3_->stop();
    runFirstRun(*this, resolutionHintAtStart_);
}

void TMAIN::terminateWithoutBackup()
{
    // Must be set before close(), because closeEvent reads it to skip both the question and the
    // backup.
    terminating_ = true;
    close();
    // Needed here because closeEvent returns early in this case, before its own call that ends the
    // loop.
    quitMessageLoop();
}

// The exit menu item, the exit button and the window's own close button all arrive here, so the
// question and the backup apply to each of them.
void TMAIN::closeEvent(QCloseEvent* event)
{
    if (terminating_) {
        event->accept();
        return;
    }
    if (seams::prompts().ask(QStringLiteral("系统提示"), QStringLiteral("确实要退出本系统吗？"), seams::Buttons::OkCancel,
                             seams::Icon::Question)
        != seams::Answer::Ok) {
        // Any answer other than Ok keeps the window open, with nothing changed.
        event->ignore();
        return;
    }
    closing_ = true;
    // The backup runs before the close is accepted, while the window still exists, and the close
    // goes ahead once it returns.
    runExitBackup(*this, exitPromptHandler_);
    event->accept();
    quitMessageLoop();
}

}  // namespace app
