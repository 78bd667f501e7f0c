// 收件: the screen as a whole. Builds it and wires its controls, shows and
// closes it, starts each new ticket, and holds the dates and the save.

#include "orders/intake/shouyifrm.h"

#include "admin/dayinshezhifrm.h"
#include "common/formparts.h"
#include "common/keyfilters.h"
#include "common/mainwindow.h"
#include "common/reportgrid.h"
#include "common/session.h"
#include "common/settingkeys.h"
#include "common/tagoccupancy.h"
#include "common/windowhelpers.h"
#include "orders/intake/intakedialogs.h"
#include "orders/intake/numbering.h"
#include "orders/intake/shouyiparts.h"
#include "platform/database/database.h"
#include "platform/helpers/seams.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace orders {

using namespace intakescreen;

namespace {

// One handler for the whole program, created on first use. It is returned by reference, so
// setSaveHandler can assign through it and save() sees the new handler in every screen.
std::function<void(Tshouyi&)>& saveHandler()
{
    static std::function<void(Tshouyi&)> handler;
    return handler;
}

/// Enter or Space pressed: what a click does on a control that is not a button.
bool activationKey(QEvent* event)
{
    // The type has to be checked first: the cast below is valid for key events only.
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

}  // namespace

// ---------------------------------------------------------------------------

IndexRadioGroup::IndexRadioGroup(const QString& title, const QStringList& items, QWidget* parent)
    : QGroupBox(title, parent), group_(new QButtonGroup(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 4, 4);
    layout->setSpacing(2);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items.at(i), this);
        // The position becomes the button's id, so for 会员 and 散客 the ids are 0 and 1. Without an
        // explicit id the group would hand out negative ones, and itemIndex() could not serve as
        // an index.
        group_->addButton(b, i);
        layout->addWidget(b);
    }
    // idClicked reports clicks and not setChecked(). Callers rely on this: setItemIndex() changes
    // the choice without starting the work tied to a click.
    connect(group_, &QButtonGroup::idClicked, this, &IndexRadioGroup::clicked);
}

// Gives -1 while no button is checked; the callers differ in which side they count that to.
int IndexRadioGroup::itemIndex() const { return group_->checkedId(); }

// An index without a button is ignored, and the earlier choice stays.
void IndexRadioGroup::setItemIndex(int index)
{
    if (QAbstractButton* b = group_->button(index))
        b->setChecked(true);
}

// Null for an index that has no button.
QRadioButton* IndexRadioGroup::button(int index) const { return qobject_cast<QRadioButton*>(group_->button(index)); }

// ---------------------------------------------------------------------------

Tshouyi::Tshouyi(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("shouyi"));
    setWindowTitle(QStringLiteral("收件"));
    // The flags leave out the maximise button, which suits the fixed size set below.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(1285, 638);
    move(0, 80);

    // The order matters: the build methods create the controls, and wire() and setKeyboardOrder()
    // then use their pointers. buildCustomerArea comes first, so its groups lie under what is
    // built later until they are raised.
    buildCustomerArea();
    buildEntryRow();
    buildQuickArea();
    buildGrid();
    buildBottomRow();
    buildCameraPreview();
    wire();
    setKeyboardOrder();
    common::closeOnEsc(this);

    PickerTargets targets;
    // Copies the box pointers, so this has to follow the build methods.
    targets.service = Edit16;
    targets.itemName = Edit10;
    targets.price = Edit12;
    targets.colour = Edit11;
    targets.brand = Edit15;
    targets.defects = Edit13;
    targets.accessories = Edit21;
    setIntakePickerTargets(targets);

    // Saving the print settings changes the photo label at once.
    admin::setPhotoSwitchListener([screen = QPointer<Tshouyi>(this)](bool photoOn) {
        // The listener is held outside this object and may be called after the screen is gone; the
        // QPointer is null by then.
        if (screen)
            screen->showPhotoSwitch(photoOn);
    });
}

// hideEvent may have stopped the camera before, so stopCamera has to cope with a second call.
Tshouyi::~Tshouyi() { stopCamera(); }

void Tshouyi::buildBottomRow()
{
    // The top edge of the whole row. The lower boxes begin at 506 + 66 = 572 and are 62 high, so
    // they end at 634, just inside the window height of 638.
    const int y = 506;
    auto* totalGroup = new QGroupBox(QStringLiteral("合计金额"), this);
    totalGroup->setGeometry(4, y, 150, 62);
    Edit4 = lineEdit(QStringLiteral("Edit4"), totalGroup);
    Edit4->setGeometry(6, 22, 138, 32);
    Edit4->setReadOnly(true);
    auto* pointsGroup = new QGroupBox(QStringLiteral("合计积分"), this);
    pointsGroup->setGeometry(4, y + 66, 150, 62);
    Edit30 = lineEdit(QStringLiteral("Edit30"), pointsGroup);
    Edit30->setGeometry(6, 22, 138, 32);
    Edit30->setReadOnly(true);
    QFont big = Edit4->font();
    big.setPointSize(15);
    big.setBold(true);
    Edit4->setFont(big);
    Edit30->setFont(big);
    Edit4->setStyleSheet(QStringLiteral("color: red;"));
    for (QLineEdit* e : {Edit4, Edit30})
        e->setFocusPolicy(Qt::ClickFocus);

    auto* amountGroup = new QGroupBox(QStringLiteral("直接输入金额"), this);
    amountGroup->setGeometry(158, y, 150, 62);
    // From the right: 确定 as wide as its caption, "元", and the box in the rest.
    BitBtn4 = new QPushButton(QStringLiteral("确定"), amountGroup);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    BitBtn4->setAutoDefault(false);
    const int okWidth = qMax(46, captionWidth(BitBtn4));
    // The group is 150 wide and the button ends at 144. With the minimum width of 46 it starts at
    // 98; a wider caption moves the start to the left.
    BitBtn4->setGeometry(144 - okWidth, 22, okWidth, 30);
    QLabel* yuan = label(QStringLiteral("元"), amountGroup, 0, 30);
    yuan->move(BitBtn4->x() - 3 - yuan->width(), 30);
    Edit31 = lineEdit(QStringLiteral("Edit31"), amountGroup);
    // Takes what is left: if the button starts at 98 and the label is 14 wide, the label sits at
    // 81 and the box gets 81 - 3 - 6 = 72, ending 3 before the label.
    Edit31->setGeometry(6, 24, yuan->x() - 3 - 6, 26);
    common::NumericKeyFilter(Edit31);

    RzRadioGroup2 = new IndexRadioGroup(QStringLiteral("付款情况"), {QStringLiteral("已付款"), QStringLiteral("未付款")}, this);
    RzRadioGroup2->setObjectName(QStringLiteral("RzRadioGroup2"));
    RzRadioGroup2->setGeometry(312, y, 110, 128);
    RadioGroup1 = new IndexRadioGroup(QStringLiteral("取件方式"), {QStringLiteral("正常取件"), QStringLiteral("即时取件")}, this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setGeometry(426, y, 110, 128);
    RadioGroup1->setToolTip(QStringLiteral(
        "正常取件意思是收取物品后，经过几天的处理，然后通过付件流程把处理好的物品交付给顾客。而即时取件意思是当时收取物"
        "品当时处理，处理后马上交付给顾客，不用进行付件流程。"));
    QFont radioFont = RzRadioGroup2->font();
    radioFont.setPointSize(11);
    // Both groups were created with exactly two items, so button(i) is not null here.
    for (int i = 0; i < 2; ++i) {
        RzRadioGroup2->button(i)->setFont(radioFont);
        RadioGroup1->button(i)->setFont(radioFont);
    }

    intakeDateGroup = new QGroupBox(QStringLiteral("收件日期"), this);
    intakeDateGroup->setObjectName(QStringLiteral("intakeDateGroup"));
    intakeDateGroup->setGeometry(540, y, 170, 83);
    DateTimePicker2 = common::datePicker(QStringLiteral("DateTimePicker2"), intakeDateGroup, common::DateShown::TwoDigit);
    DateTimePicker2->setGeometry(8, 33, 154, 26);
    BitBtn14 = new QPushButton(QStringLiteral("不预览直接打印"), this);
    BitBtn14->setObjectName(QStringLiteral("BitBtn14"));
    // Lies inside the full height of the date group above; setPreviewButtonVisible makes room for
    // it when it is shown.
    BitBtn14->setGeometry(540, y + 52, 170, 34);
    BitBtn14->setAutoDefault(false);

    auto* pickupGroup = new QGroupBox(QStringLiteral("预计取件日期"), this);
    pickupGroup->setGeometry(714, y, 170, 83);
    DateTimePicker1 = common::datePicker(QStringLiteral("DateTimePicker1"), pickupGroup, common::DateShown::TwoDigit);
    DateTimePicker1->setGeometry(8, 33, 154, 26);
    BitBtn6 = new QPushButton(QStringLiteral("设置时间间隔"), this);
    BitBtn6->setObjectName(QStringLiteral("BitBtn6"));
    BitBtn6->setToolTip(QStringLiteral("设置取件时间间隔"));
    BitBtn6->setGeometry(714, y + 88, 170, 34);
    BitBtn6->setAutoDefault(false);

    BitBtn1 = new QPushButton(QStringLiteral("保存"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(892, y + 6, 130, 70);
    QFont saveFont = BitBtn1->font();
    saveFont.setPointSize(16);
    saveFont.setBold(true);
    BitBtn1->setFont(saveFont);
    BitBtn1->setAutoDefault(false);
    BitBtn3 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setGeometry(1028, y + 6, 100, 70);
    BitBtn3->setFont(saveFont);
    BitBtn3->setAutoDefault(false);
    RzMenuButton1 = new QToolButton(this);
    RzMenuButton1->setObjectName(QStringLiteral("RzMenuButton1"));
    RzMenuButton1->setText(QStringLiteral("补打印小票/补拍照片"));
    RzMenuButton1->setGeometry(1134, y + 6, 147, 70);
    // Comes last because the menu button has to exist by then.
    buildReprintMenu();
}

// To be called once per screen: a second call would connect everything again, and one click on
// BitBtn2, for instance, would add two lines.
void Tshouyi::wire()
{
    connect(RzRadioGroup1, &IndexRadioGroup::clicked, this, &Tshouyi::setCustomerType);
    connect(SpeedButton2, &QPushButton::clicked, this, [this] {
        // Uses the window kept since program start when there is one; otherwise a local dialog
        // serves and is destroyed when the lambda returns.
        if (auto* notes = common::startupWindowAs<Tpaihaoshuoming>(QStringLiteral("Tpaihaoshuoming"))) {
            notes->exec();
            return;
        }
        Tpaihaoshuoming notes(this);
        notes.exec();
    });

    // Customer boxes.
    common::EnterRuns(Edit1, [this] { enterCard(); });
    // Besides Enter, leaving the box counts as well: the filter calls leaveCard on focus loss.
    Edit1->installEventFilter(this);
    common::EnterRuns(Edit7, [this] { enterWalkInName(); });
    common::EnterRuns(Edit9, [this] { enterWalkInPhone(); });
    common::EmptiedOnEntering(Edit8);
    common::EmptiedOnEntering(Edit19);
    // textChanged also fires for changes made in code, so clearing a search box that holds text
    // starts a search and opens its list. Code that clears these boxes has to hide the lists
    // afterwards.
    connect(Edit8, &QLineEdit::textChanged, this, &Tshouyi::runMemberSearch);
    connect(Edit19, &QLineEdit::textChanged, this, &Tshouyi::runWalkInSearch);
    // Enter in a search box goes to the open list, and Enter there picks the current row, so a
    // customer can be chosen without the mouse.
    common::EnterRuns(Edit8, [this] {
        if (GroupBox5->isVisible())
            DBGridEh5->view()->setFocus();
    });
    common::EnterRuns(Edit19, [this] {
        if (GroupBox20->isVisible())
            DBGridEh1->view()->setFocus();
    });
    common::EnterRuns(DBGridEh5->view(), [this] { pickMemberRow(DBGridEh5->currentRow()); });
    common::EnterRuns(DBGridEh1->view(), [this] { pickWalkInRow(DBGridEh1->currentRow()); });
    connect(DBGridEh5, &common::ReportGrid::rowActivated, this, &Tshouyi::pickMemberRow);
    connect(DBGridEh1, &common::ReportGrid::rowActivated, this, &Tshouyi::pickWalkInRow);
    connect(BitBtn10, &QPushButton::clicked, GroupBox5, &QWidget::hide);
    connect(BitBtn11, &QPushButton::clicked, GroupBox20, &QWidget::hide);

    // The Enter chain of the line entry.
    common::EnterMovesFocus(Edit16, Edit10);
    common::EnterMovesFocus(Edit10, Edit11);
    common::EnterMovesFocus(Edit11, Edit15);
    common::EnterMovesFocus(Edit15, Edit13);
    common::EnterMovesFocus(Edit13, Edit21);
    common::EnterMovesFocus(Edit21, Edit14);
    common::EnterMovesFocus(Edit14, ComboBox3);
    common::EnterMovesFocus(ComboBox3, Edit12);
    common::EnterMovesFocus(Edit12, ComboBox2);
    common::EnterMovesFocus(ComboBox2, AdvSpinEdit1);
    // The end of the Enter chain: Enter in the quantity does the same as a click on BitBtn2.
    common::EnterRuns(AdvSpinEdit1, [this] { addLine(); });
    // activated is emitted for a choice by the operator and not for setCurrentIndex(), so filling
    // the list in startNewTicket does not move the focus.
    connect(ComboBox3, &QComboBox::activated, Edit12, qOverload<>(&QWidget::setFocus));
    connect(ComboBox2, &QComboBox::activated, AdvSpinEdit1, qOverload<>(&QWidget::setFocus));
    // These seven boxes open pickers on a double click; for Edit16 and Edit10 the filter also
    // watches for the focus leaving.
    for (QLineEdit* e : {Edit16, Edit10, Edit11, Edit15, Edit13, Edit21, Edit14})
        e->installEventFilter(this);
    connect(BitBtn2, &QPushButton::clicked, this, &Tshouyi::addLine);

    // Grid.
    connect(AdvStringGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // An invalid index means that there is no current cell, and the totals are then
                // left as they are.
                if (current.isValid())
                    refreshTotals(false);
            });
    connect(AdvStringGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // A right click first makes the cell under the pointer current, so the menu applies to the
        // line the operator sees there. A click beside the cells keeps the earlier current one.
        const QModelIndex index = AdvStringGrid1->indexAt(at);
        if (index.isValid())
            AdvStringGrid1->setCurrentIndex(index);
        gridMenu->popup(AdvStringGrid1->viewport()->mapToGlobal(at));
    });
    connect(deleteRowButton, &QToolButton::clicked, this, &Tshouyi::deleteCurrentLine);
    connect(priceMethodButton, &QToolButton::clicked, this, [this] { openPriceMethodDialog(this); });
    connect(copyButton, &QToolButton::clicked, this, &Tshouyi::copyPastItem);

    // Quick entry.
    connect(Edit25, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString trimmed = text.trimmed();
        // Without this check each keystroke would go through setText(), which moves the caret to
        // the end. setText() does not emit textEdited, so the handler is not entered again.
        if (trimmed == text)
            return;
        // Keeps the caret at the same character. For "  12 " with the caret at 3, two leading
        // blanks are removed and the caret goes to 1, between the 1 and the 2. A caret within the
        // leading blanks would turn negative and is held at 0.
        const int leading = text.size() - QString(text).remove(QRegularExpression(QStringLiteral("^\\s+"))).size();
        const int caret = qBound(0, Edit25->cursorPosition() - leading, int(trimmed.size()));
        Edit25->setText(trimmed);
        Edit25->setCursorPosition(caret);
    });
    common::EnterRuns(Edit25, [this] { enterQuickCode(); });
    // The list counts from 0 and pressQuickButton from 1, so the first button passes 1. The index
    // is captured by value because the loop variable is gone when the click comes.
    for (int i = 0; i < quickButtons.size(); ++i)
        connect(quickButtons.at(i), &QPushButton::clicked, this, [this, i] { pressQuickButton(i + 1); });
    common::EnterRuns(Edit31, [this] { enterDirectAmount(); });
    connect(BitBtn4, &QPushButton::clicked, this, &Tshouyi::enterDirectAmount);

    // Bottom row.
    connect(DateTimePicker2, &QDateEdit::dateChanged, this, &Tshouyi::intakeDateChanged);
    connect(BitBtn6, &QPushButton::clicked, this, &Tshouyi::openPickupInterval);
    connect(BitBtn14, &QPushButton::clicked, this, &Tshouyi::switchPreviewOff);
    connect(BitBtn1, &QPushButton::clicked, this, &Tshouyi::save);
    // Goes through close(), so closeEvent can ask about unsaved lines.
    connect(BitBtn3, &QPushButton::clicked, this, &QWidget::close);
}

void Tshouyi::setKeyboardOrder()
{
    // Tab goes through the screen as the eye does: the customer, the entry
    // row, the quick entry, the grid, then the bottom row from left to
    // right. Hidden and disabled controls are passed by.
    QList<QWidget*> order = {RzRadioGroup1->button(0), RzRadioGroup1->button(1), SpeedButton2, Edit1, Edit2, Edit6,
                             Edit7, Edit9, Edit8, DBGridEh5->view(), BitBtn10, Edit19, DBGridEh1->view(), BitBtn11,
                             Edit16, Edit10, Edit11, Edit15, Edit13, Edit21, Edit14, ComboBox3, Edit12, ComboBox2,
                             AdvSpinEdit1, BitBtn2};
    for (QPushButton* b : quickButtons)
        order << b;
    order << quickSettingsLabel << Edit25 << copyButton << morePhotosButton << deleteRowButton << priceMethodButton
          << AdvStringGrid1 << Edit31 << BitBtn4 << RzRadioGroup2->button(0) << RzRadioGroup2->button(1)
          << RadioGroup1->button(0) << RadioGroup1->button(1) << DateTimePicker2 << BitBtn14 << DateTimePicker1
          << BitBtn6 << BitBtn1 << BitBtn3 << RzMenuButton1;
    // Each call puts one widget behind the one before it, so the pairs must be set from front to
    // back for the chain to hold together.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}

// ---------------------------------------------------------------------------
// Showing and closing

void Tshouyi::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous event comes from the window system, such as restoring a minimised window.
    // Starting a ticket then would throw away the lines entered so far.
    if (!event->spontaneous()) {
        startNewTicket();
        startCameraPreview();
        readWalkInPairsAhead();
    }
}

void Tshouyi::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Minimising keeps the camera; hiding the screen lets it go.
    if (!event->spontaneous())
        stopCamera();
}

// Ignoring the event keeps the window and its lines. The question defaults to cancel, so a hasty
// Enter does not lose the ticket.
void Tshouyi::closeEvent(QCloseEvent* event)
{
    // Leaving a ticket with lines on it (Esc, the close box, 退出) asks
    // first; the next showing would start a new, empty ticket.
    if (lines_.usedCount() > 0
        && seams::prompts().ask(QStringLiteral("询问"), QStringLiteral("已录入的衣物尚未保存，确定要关闭吗？"),
                                seams::Buttons::OkCancelDefaultCancel, seams::Icon::Question)
               != seams::Answer::Ok) {
        event->ignore();
        return;
    }
    // Done after the question, so a refused closing writes nothing. startNewTicket reads these
    // settings at the next showing.
    writeClosingSettings();
    event->accept();  // the window hides; it lives until the program ends
}

void Tshouyi::writeClosingSettings()
{
    try {
        // Unpaid is written for index 1 alone; paid is written otherwise.
        common::writeSetting(QStringLiteral("付款"), RzRadioGroup2->itemIndex() == 1 ? QStringLiteral("未") : QStringLiteral("已"));
        writeColumnWidths();
    } catch (const std::exception&) {
        // The widths and the payment state are a convenience; closing goes on.
    }
}

// The date group and the button share one column. With the button shown the group is 47 high and
// ends at 506 + 47 = 553, five above the button's top at 558. With it hidden the group grows to
// 83, and the date box moves down from 21 to 33.
void Tshouyi::setPreviewButtonVisible(bool visible)
{
    BitBtn14->setVisible(visible);
    const QRect g = intakeDateGroup->geometry();
    intakeDateGroup->setGeometry(g.x(), g.y(), g.width(), visible ? 47 : 83);
    DateTimePicker2->move(8, visible ? 21 : 33);
}

// With an interval of 3 days an intake on the 10th gives the 13th. A pickup date chosen by hand is
// overwritten.
void Tshouyi::setExpectedPickupFromInterval()
{
    DateTimePicker1->setDate(DateTimePicker2->date().addDays(pickupIntervalDays()));
}

// Changes the label and nothing else. It is called at the start of a ticket and by the listener
// set in the constructor, so a change in the print settings shows while the screen is open.
void Tshouyi::showPhotoSwitch(bool photoOn)
{
    Label7->setText(photoOn ? QStringLiteral("拍照功能已开启...") : QStringLiteral("拍照功能已关闭..."));
    Label7->setStyleSheet(photoOn ? QStringLiteral("color: blue;") : QStringLiteral("color: red;"));
}

// Runs at each showing by the program and has to bring back every control a former ticket may have
// changed, because the same window is used again. Settings are read anew here. The database part
// may fail; the steps after it still run, so the screen stays usable.
void Tshouyi::startNewTicket()
{
    // The column widths and the payment state the last closing left.
    applyColumnWidths();
    // Unpaid is the starting point, and only the stored value "已" changes it; a missing or
    // different value leaves it so.
    RzRadioGroup2->setItemIndex(1);
    if (common::setting(QStringLiteral("付款")) == QStringLiteral("已"))
        RzRadioGroup2->setItemIndex(0);
    // The quick buttons' captions, as the presets now stand.
    readQuickPresets();
    // Whether each new line is photographed.
    showPhotoSwitch(common::setting(QStringLiteral("拍照")) != QStringLiteral("否"));
    // The button that turns the print preview off, while it is on.
    setPreviewButtonVisible(common::setting(QStringLiteral("预览")) == QStringLiteral("是"));
    // 正常取件, today's date with the pickup date after it, one piece.
    RadioGroup1->setItemIndex(0);
    {
        // Keeps dateChanged from running intakeDateChanged, since the pickup date is set
        // explicitly below. That call is needed in either case: when the date is already today's,
        // no signal would come.
        const QSignalBlocker block(DateTimePicker2);
        DateTimePicker2->setDate(seams::today());
    }
    setExpectedPickupFromInterval();
    AdvSpinEdit1->setValue(1);
    // No lines yet.
    lines_.clear();
    model_->reload();
    // Every customer, entry and total box empty; the walk-in list hidden.
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit6, Edit7, Edit9, Edit8, Edit19, Edit16, Edit10, Edit11, Edit15,
                         Edit13, Edit21, Edit14, Edit12, Edit17, Edit18, Edit26, Edit30, Edit25, Edit31})
        e->clear();
    // Must follow the clearing: emptying a filled Edit19 starts runWalkInSearch, which opens this
    // list again. The same holds for Edit8 and GroupBox5, which is hidden further down.
    GroupBox20->hide();
    try {
        // One try block for all of it: if an early step throws, the later ones are skipped, the
        // message is shown, and the ticket starts with what was read until then.
        platform::Database& db = platform::db();
        // The numbers this ticket will take.
        Label8->setText(QString::number(NextTicketNumber(db)));
        Label4->setText(NextRunningNumber(db));
        // The salespeople, the first one chosen.
        ComboBox3->clear();
        for (const platform::Row& r : db.select(QStringLiteral("SELECT 业务员 FROM 业务员 ORDER BY 业务员")))
            ComboBox3->addItem(r.text(QStringLiteral("业务员")));
        // -1 means no choice, for an empty table.
        ComboBox3->setCurrentIndex(ComboBox3->count() > 0 ? 0 : -1);
        // Tags still reserved by lines of a ticket never saved are free again.
        common::TagOccupancy::dropAllReservations(db);
    } catch (const std::exception& e) {
        showDbError(e);
    }
    // A member's ticket, to begin with.
    GroupBox5->hide();
    // Setting the index does not run setCustomerType, so the groups are switched by hand below.
    // That method would also put "10" into the discount, which stays empty here.
    RzRadioGroup1->setItemIndex(0);
    GroupBox4->show();
    GroupBox19->hide();
    GroupBox1->setEnabled(true);
    GroupBox2->setEnabled(false);
    // The usual discounts to choose from; none chosen yet.
    ComboBox2->clear();
    // "10" has to stay first, since clearMemberBoxes takes the first entry as its default.
    ComboBox2->addItems({QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("8"), QStringLiteral("7"),
                         QStringLiteral("6"), QStringLiteral("5")});
    // Adding entries to an empty combo box selects the first one, so the choice and the text are
    // both taken back.
    ComboBox2->setCurrentIndex(-1);
    ComboBox2->setEditText(QString());
    beganInQuickCode_ = false;
    // The operator starts by swiping the card.
    Edit1->setFocus();
    // Only the administrator may change the intake date.
    DateTimePicker2->setEnabled(common::isAdministrator());
}

// A lighter reset than startNewTicket, for going straight on to the next customer. The customer
// type, salesperson, discount, dates and line entry boxes keep their values, and the payment state
// becomes paid whatever the setting says.
void Tshouyi::resetAfterSave()
{
    try {
        platform::Database& db = platform::db();
        Label8->setText(QString::number(NextTicketNumber(db)));
        Label4->setText(NextRunningNumber(db));
    } catch (const std::exception& e) {
        showDbError(e);
    }
    lines_.clear();
    model_->reload();
    // The two search boxes are not in this list, so no search starts and no list opens.
    for (QLineEdit* e : {Edit1, Edit2, Edit4, Edit3, Edit6, Edit17, Edit18, Edit26, Edit7, Edit9, Edit30, Edit31})
        e->clear();
    RadioGroup1->setItemIndex(0);
    RzRadioGroup2->setItemIndex(0);
    (GroupBox1->isEnabled() ? Edit1 : Edit7)->setFocus();
    readWalkInPairsAhead();
}

// A copy of the screen at this moment, with the texts taken as they stand and not trimmed or
// checked. Later changes on the screen do not reach a ticket already taken.
IntakeTicket Tshouyi::ticket() const
{
    IntakeTicket t;
    // Anything but 1 counts as a member, as in setCustomerType.
    t.member = RzRadioGroup1->itemIndex() != 1;
    t.cardNumber = Edit1->text();
    t.memberName = Edit2->text();
    t.memberPhone = Edit6->text();
    t.address = Edit17->text();
    t.memberType = Edit18->text();
    // The balance before this ticket, from the hidden box; the next line takes the balance after
    // it, as shown to the operator.
    t.cardBalance = Edit3->text();
    t.balanceAfter = Edit26->text();
    t.walkInName = Edit7->text();
    t.walkInPhone = Edit9->text();
    t.discount = ComboBox2->currentText();
    t.totalAmount = Edit4->text();
    t.totalPoints = Edit30->text();
    // Here index 0 is required, so no choice at all would count as unpaid.
    t.paid = RzRadioGroup2->itemIndex() == 0;
    t.instantPickup = RadioGroup1->itemIndex() == 1;
    t.intakeDate = DateTimePicker2->date();
    t.expectedPickupDate = DateTimePicker1->date();
    t.ticketNumber = Label8->text();
    t.runningNumber = Label4->text();
    t.lines = lines_.usedLines();
    return t;
}

// ---------------------------------------------------------------------------
// Dates, dialogs, save

void Tshouyi::intakeDateChanged() { setExpectedPickupFromInterval(); }

void Tshouyi::openPickupInterval()
{
    {
        // The inner block destroys the dialog before the date is worked out. The result of exec()
        // is not looked at, so the pickup date is set anew after a cancel too.
        Tjiange dialog(this);
        dialog.exec();
    }
    setExpectedPickupFromInterval();
}

// The button disappears only once the setting is written; after a cancel or a failed write it
// stays, and the operator can try again.
void Tshouyi::switchPreviewOff()
{
    const QString text = QStringLiteral(
        "您现在的打印模式是：预览后打印，建议您关闭预览直接打印，这样可以大大提高处理速度。关闭预览后，您可以在需要打印预览时到"
        "“系统设置”→“小票打印、拍照功能及店铺名称设置”里恢复打印预览。点\"确定\"关闭打印预览；点\"取消\"不关闭打印预览！");
    if (!seams::okCancel(text, QStringLiteral("询问")))
        return;
    try {
        common::writeSetting(QStringLiteral("预览"), QStringLiteral("否"));
    } catch (const std::exception&) {
        seams::error(QStringLiteral("打印预览关闭失败，您可以到“系统设置”→“小票打印、拍照功能及店铺名称设置”里关闭打印预览！"));
        return;
    }
    seams::info(QStringLiteral("打印预览关闭成功！"));
    setPreviewButtonVisible(false);
}

// Replaces an earlier handler for all screens at once; an empty function turns saving off.
void Tshouyi::setSaveHandler(std::function<void(Tshouyi&)> handler) { saveHandler() = std::move(handler); }

void Tshouyi::save()
{
    // Without a handler the click does nothing. Otherwise the handler gets the whole screen and
    // does the work; nothing is written or reset here.
    if (saveHandler())
        saveHandler()(*this);
}

// ---------------------------------------------------------------------------

bool Tshouyi::eventFilter(QObject* watched, QEvent* event)
{
    // The branches exclude each other, so the first match decides. Returning true swallows the
    // event; in the other cases the base class gets it and the box behaves as usual.
    const QEvent::Type type = event->type();
    // Leaving a box means the operator moved on inside this window, not a
    // message box or another window taking the focus for a while.
    const bool leftBox = type == QEvent::FocusOut
                         && static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason
                         && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason;
    if (watched == Edit1 && leftBox) {
        leaveCard();
    } else if (watched == quickSettingsLabel && (type == QEvent::MouseButtonPress || activationKey(event))) {
        // The presets are read again afterwards, so the quick buttons show their present captions.
        // The event is swallowed, as the click or key has done its work.
        common::InvokeMainCommand(QStringLiteral("N38"));
        readQuickPresets();
        return true;
    } else if (watched == Edit16 && type == QEvent::MouseButtonPress) {
        // The press still goes on to the box, so the caret is placed normally.
        beganInQuickCode_ = false;
    } else if (type == QEvent::MouseButtonDblClick) {
        const QList<QPair<QObject*, PickerKind>> boxes = {
            {Edit10, PickerKind::ItemName}, {Edit11, PickerKind::Colour}, {Edit15, PickerKind::Brand},
            {Edit13, PickerKind::Defect},   {Edit21, PickerKind::Accessory}, {Edit14, PickerKind::Tag}};
        if (watched == Edit16) {
            // The service box starts the whole picker chain, while a double click in one of the
            // boxes listed above runs a single step.
            runPickerChain();
            return true;
        }
        for (const auto& b : boxes) {
            if (watched == b.first) {
                pickerStep(b.second);
                return true;
            }
        }
    } else if (leftBox && (watched == Edit16 || watched == Edit10)) {
        // The list price follows the service and item name as they stand.
        const QLineEdit* other = watched == Edit16 ? Edit10 : Edit16;
        // The price depends on both texts. Leaving the service box while the item name is still
        // empty changes nothing; the refresh then comes on leaving the item name.
        if (!other->text().isEmpty())
            refreshListPrice();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace orders
