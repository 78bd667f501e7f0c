/*
 * Drives seven list dialogs from one class: def supplies the table, columns and captions of a
 * kind, and branches on kind_ handle the other differences. Showing a window or editing its filter
 * box leads through runFilter to fill, which queries the table and adds the entries. A choice is
 * taken by clickEntry, enterInList or confirm, which set SelectedText, may write into the
 * registered intake boxes, and accept the dialog. The windows can be shown again and again, so
 * showEvent resets the last choice. The boxes have to be registered through setIntakePickerTargets
 * before a choice can reach them.
 */
#include "orders/catalogue/intakepicker.h"

#include "admin/tanchushezhifrm.h"
#include "common/keyfilters.h"
#include "common/mainwindow.h"
#include "orders/catalogue/pricelookup.h"
#include "platform/database/database.h"
#include "platform/database/sqltext.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace orders {

namespace {

// One set of boxes shared by all pickers. The members are QPointers, so a box destroyed with its
// screen reads as null here instead of dangling.
PickerTargets& targets()
{
    static PickerTargets t;
    return t;
}

/// Everything that differs between the seven pickers.
struct PickerDef {
    QString table;
    QString nameColumn;
    QString codeColumn;  ///< empty: the tag alone is searched
    QString listCaption;
    QString filterCaption;
    // When true, runFilter strips outer spaces from the filter box itself, not just from the
    // search text.
    bool trimsFilter;
};

// Table and column names are spliced into the SQL by fill as plain text, so they must remain fixed
// literals and never come from input. A value outside the enum yields an empty definition.
PickerDef def(PickerKind kind)
{
    const QString multiTail = QStringLiteral("\"确定\"");
    switch (kind) {
    case PickerKind::Service:
        return {QStringLiteral("服务项目"), QStringLiteral("服务项目"), QStringLiteral("项目拼音"),
                QStringLiteral("请点击合适的服务项目"), QStringLiteral("快速检索-服务项目(或拼音)包含"), true};
    case PickerKind::ItemName:
        return {QStringLiteral("服装类型"), QStringLiteral("服装类型"), QStringLiteral("类型拼音"),
                QStringLiteral("请点击合适的物品名称"), QStringLiteral("快速检索-物品名称(或拼音)包含"), true};
    case PickerKind::Colour:
        return {QStringLiteral("服装颜色"), QStringLiteral("服装颜色"), QStringLiteral("拼音"),
                QStringLiteral("请点击要选择的颜色"), QStringLiteral("快速筛选-颜色(或拼音)包含"), false};
    case PickerKind::Brand:
        return {QStringLiteral("品牌"), QStringLiteral("品牌"), QStringLiteral("拼音"), QStringLiteral("请点击要选择的品牌"),
                QStringLiteral("快速筛选-品牌(或拼音)包含"), false};
    case PickerKind::Defect:
        return {QStringLiteral("瑕疵"), QStringLiteral("瑕疵"), QStringLiteral("拼音"),
                QStringLiteral("请点选常见备注/瑕疵（支持多选）,选择完毕点") + multiTail,
                QStringLiteral("快速筛选-备注/瑕疵(或拼音)包含"), false};
    case PickerKind::Accessory:
        return {QStringLiteral("附件"), QStringLiteral("附件"), QStringLiteral("拼音"),
                QStringLiteral("请点选要选择的附件（支持多选）,选择完毕点") + multiTail,
                QStringLiteral("快速筛选-附件(或拼音)包含"), false};
    case PickerKind::Tag:
        return {QStringLiteral("鞋牌"), QStringLiteral("鞋牌"), QString(), QStringLiteral("请点击要选择的牌号"),
                QStringLiteral("快速筛选"), true};
    }
    return {};
}

}  // namespace

void setIntakePickerTargets(const PickerTargets& t) { targets() = t; }
const PickerTargets& intakePickerTargets() { return targets(); }

// The result serves as the window's object name and as the key by which intakePicker and
// clickEntry look a picker up, so the constructor and both lookups must go on using the same
// string.
QString IntakePicker::className(PickerKind kind)
{
    switch (kind) {
    case PickerKind::Service: return QStringLiteral("Tdanxuanxiangmu");
    case PickerKind::ItemName: return QStringLiteral("Tdanxuanleixing");
    case PickerKind::Colour: return QStringLiteral("Tyanse");
    case PickerKind::Brand: return QStringLiteral("Tpinpai");
    case PickerKind::Defect: return QStringLiteral("Txiaci");
    case PickerKind::Accessory: return QStringLiteral("Tduoxuanfujian");
    case PickerKind::Tag: return QStringLiteral("Txuanxiepai");
    }
    return {};
}

QString IntakePicker::caption(PickerKind kind)
{
    switch (kind) {
    case PickerKind::Service: return QStringLiteral("选择服务项目");
    case PickerKind::ItemName: return QStringLiteral("选择物品名称");
    case PickerKind::Colour: return QStringLiteral("选择颜色");
    case PickerKind::Brand: return QStringLiteral("选择品牌");
    case PickerKind::Defect: return QStringLiteral("选择备注(瑕疵)");
    case PickerKind::Accessory: return QStringLiteral("选择附件");
    case PickerKind::Tag: return QStringLiteral("选择牌号");
    }
    return {};
}

// Walks the entry chain backwards: tag, accessory, defect, brand, colour, item name, service. The
// constructor also uses the result to decide whether a window gets the "上一步" button.
std::optional<PickerKind> IntakePicker::previousKind(PickerKind kind)
{
    switch (kind) {
    case PickerKind::Service: return std::nullopt;
    case PickerKind::ItemName: return PickerKind::Service;
    case PickerKind::Colour: return PickerKind::ItemName;
    case PickerKind::Brand: return PickerKind::Colour;
    case PickerKind::Defect: return PickerKind::Brand;
    case PickerKind::Accessory: return PickerKind::Defect;
    case PickerKind::Tag: return PickerKind::Accessory;
    }
    return std::nullopt;
}

bool IntakePicker::multiSelect() const { return kind_ == PickerKind::Defect || kind_ == PickerKind::Accessory; }

IntakePicker::IntakePicker(PickerKind kind, QWidget* parent) : QDialog(parent), kind_(kind)
{
    const PickerDef d = def(kind);
    setObjectName(className(kind));
    setWindowTitle(caption(kind));
    resize(640, 460);

    listGroup_ = new QGroupBox(d.listCaption, this);
    ListView1 = new QListWidget(listGroup_);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    // Entries flow left to right in rows 20 pixels high, wrapping like the
    // small-icon view of the counter's old lists.
    ListView1->setViewMode(QListView::ListMode);
    ListView1->setFlow(QListView::LeftToRight);
    ListView1->setWrapping(true);
    ListView1->setResizeMode(QListView::Adjust);
    ListView1->setSpacing(2);
    ListView1->setUniformItemSizes(false);
    // Routes the list's key presses through eventFilter, where Enter takes the choice.
    ListView1->installEventFilter(this);
    auto* listLayout = new QVBoxLayout(listGroup_);
    listLayout->addWidget(ListView1);

    filterGroup_ = new QGroupBox(d.filterCaption, this);
    Edit1 = new QLineEdit(filterGroup_);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    auto* filterLayout = new QHBoxLayout(filterGroup_);
    if (kind == PickerKind::Tag)
        filterLayout->addWidget(new QLabel(QStringLiteral("牌号包含"), filterGroup_));
    filterLayout->addWidget(Edit1, 1);

    showAllButton = new QPushButton(QStringLiteral("显示全部"), this);
    showAllButton->setObjectName(QStringLiteral("showAllButton"));
    popupButton = new QPushButton(QStringLiteral("设置自动弹出界面"), this);
    popupButton->setObjectName(QStringLiteral("popupButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(filterGroup_, 1);
    buttons->addWidget(showAllButton);
    buttons->addWidget(popupButton);
    if (previousKind(kind)) {
        previousButton = new QPushButton(QStringLiteral("上一步"), this);
        previousButton->setObjectName(QStringLiteral("previousButton"));
        buttons->addWidget(previousButton);
        connect(previousButton, &QPushButton::clicked, this, &IntakePicker::openPrevious);
    }
    if (multiSelect()) {
        okButton = new QPushButton(QStringLiteral("确定"), this);
        okButton->setObjectName(QStringLiteral("okButton"));
        buttons->addWidget(okButton);
        connect(okButton, &QPushButton::clicked, this, &IntakePicker::confirm);
    }
    if (kind == PickerKind::Colour || kind == PickerKind::Brand || kind == PickerKind::Tag) {
        exitButton = new QPushButton(QStringLiteral("退出"), this);
        exitButton->setObjectName(QStringLiteral("exitButton"));
        buttons->addWidget(exitButton);
        connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    }
    // Buttons in a QDialog are auto-default, so Enter in the filter box would otherwise press one
    // of them. This has to come after the last button is created, because findChildren sees just
    // those that exist by now.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(listGroup_, 1);
    layout->addLayout(buttons);

    connect(Edit1, &QLineEdit::textChanged, this, &IntakePicker::runFilter);
    // From the keyboard: type, Enter or Down into the list, Enter on the entry.
    common::FilterLeadsToList(Edit1, ListView1);
    // Clearing a filled box emits textChanged, and that reruns the filter without text.
    connect(showAllButton, &QPushButton::clicked, Edit1, &QLineEdit::clear);
    connect(popupButton, &QPushButton::clicked, this, [this] {
        admin::Ttanchushezhi switches(this);
        switches.exec();
    });
    connect(ListView1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { clickEntry(ListView1->row(item)); });
    if (multiSelect()) {
        connect(ListView1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { confirm(); });
    }
}

void IntakePicker::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. They must not wipe the choice or the filter of a picker still in use.
    if (event->spontaneous())
        return;
    // The window may have been shown before. Without this, closing it without a choice would hand
    // back the previous one.
    SelectedText.clear();
    if (kind_ == PickerKind::Service || kind_ == PickerKind::ItemName)
        ListView1->clear();
    // Clearing an already empty box emits no textChanged, so in that case the list has to be
    // filled directly.
    if (Edit1->text().isEmpty())
        runFilter();
    else
        Edit1->clear();  // lists every row through the filter
    Edit1->setFocus();
}

void IntakePicker::runFilter()
{
    const PickerDef d = def(kind_);
    // setText re-enters runFilter through textChanged, and the nested call does the query. Typing
    // " ab" puts "ab" in the box and searches once for "ab"; the return prevents a second query.
    // The nested text is already trimmed, so the recursion ends there.
    if (d.trimsFilter && Edit1->text() != Edit1->text().trimmed()) {
        Edit1->setText(Edit1->text().trimmed());  // runs the filter again
        return;
    }
    if (kind_ == PickerKind::Colour || kind_ == PickerKind::Brand || kind_ == PickerKind::Tag)
        SelectedText.clear();
    fill(Edit1->text());
}

// Builds the query from up to three conditions joined by AND. For the item name picker with the
// filter "ab", the WHERE part becomes 服务项目 = ? COLLATE NOCASE AND (服装类型 LIKE ? … OR 类型拼音 LIKE ?
// …), bound to ServiceFilter and then twice to the pattern. Parameters must be appended in the
// order of their placeholders. The list is emptied first, so a failed query leaves no stale
// entries.
void IntakePicker::fill(const QString& text)
{
    const PickerDef d = def(kind_);
    ListView1->clear();
    QStringList where;
    platform::Params params;
    if (kind_ == PickerKind::ItemName) {
        where << QStringLiteral("服务项目 = ? COLLATE NOCASE");
        params << ServiceFilter;
    }
    // Tags with either state column set are left out, whatever the filter says.
    if (kind_ == PickerKind::Tag)
        where << QStringLiteral("状态1 = 0 AND 状态2 = 0");
    if (!text.isEmpty()) {
        QStringList columns{d.nameColumn};
        if (!d.codeColumn.isEmpty())
            columns << d.codeColumn;
        QStringList likes;
        for (const QString& c : columns)
            likes << c + QStringLiteral(" LIKE ?") + platform::kLikeEscape;
        where << QStringLiteral("(") + likes.join(QStringLiteral(" OR ")) + QStringLiteral(")");
        // The same pattern is bound once per LIKE: twice where there is a pinyin column, once for
        // tags.
        for (int i = 0; i < columns.size(); ++i)
            params << platform::containsPattern(text);
    }
    QString sql = QStringLiteral("SELECT ") + d.nameColumn + QStringLiteral(" AS 名称 FROM ") + d.table;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY id");
    try {
        const platform::Rows rows = platform::db().select(sql, params);
        // Holds back repainting while the entries are added one by one.
        ListView1->setUpdatesEnabled(false);
        int number = 0;
        for (const platform::Row& r : rows)
            addEntry(++number, r.text(QStringLiteral("名称")));
        ListView1->setUpdatesEnabled(true);
    } catch (const std::exception&) {
        // An unreadable list shows empty; the operator closes the picker.
    }
}

// The third row named 衬衫 shows as "3-衬衫", while a tag shows its bare name. The number is the
// position in the current result, not a database id, so it changes with the filter. The bare name
// goes into UserRole, which nameAt reads, so the prefix never reaches SelectedText or a box.
void IntakePicker::addEntry(int number, const QString& name)
{
    auto* item = new QListWidgetItem(kind_ == PickerKind::Tag ? name : QStringLiteral("%1-%2").arg(number).arg(name));
    item->setData(Qt::UserRole, name);
    item->setSizeHint(QSize(item->sizeHint().width(), 20));
    // An entry shows a tick box once this role holds a value, so single-choice kinds leave it
    // unset.
    if (multiSelect())
        item->setData(Qt::CheckStateRole, Qt::Unchecked);
    ListView1->addItem(item);
}

// Ignores the text in Edit1. ServiceFilter must be set beforehand, because fill reads it.
void IntakePicker::listServiceItems()
{
    ListView1->clear();
    fill(QString());
}

// A row outside the list has no item and gives an empty name.
QString IntakePicker::nameAt(int row) const
{
    const QListWidgetItem* item = ListView1->item(row);
    return item ? item->data(Qt::UserRole).toString() : QString();
}

bool IntakePicker::tickedAt(int row) const
{
    const QListWidgetItem* item = ListView1->item(row);
    return item && item->data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

// A null box means that none was registered or that its screen is gone; the choice then remains in
// SelectedText alone.
void IntakePicker::writeTarget(QLineEdit* box, const QString& text)
{
    if (box)
        box->setText(text);
}

// For multi-select kinds a click flips the tick and leaves the window open; nothing is written
// until confirm. For the others it stores the name, updates the matching box and closes the window
// with accept.
void IntakePicker::clickEntry(int row)
{
    QListWidgetItem* item = ListView1->item(row);
    if (!item)
        return;
    if (multiSelect()) {
        item->setData(Qt::CheckStateRole, tickedAt(row) ? Qt::Unchecked : Qt::Checked);
        return;
    }
    ListView1->setCurrentItem(item);
    const QString name = nameAt(row);
    SelectedText = name;
    const PickerTargets& t = targets();
    switch (kind_) {
    case PickerKind::Service: {
        writeTarget(t.service, name);
        // The item picker (underneath when it opened this one) now lists the
        // chosen service's items.
        IntakePicker* items = opener_ && opener_->kind() == PickerKind::ItemName
                                  ? opener_.data()
                                  : common::startupWindowAs<IntakePicker>(className(PickerKind::ItemName));
        if (items) {
            items->ServiceFilter = name;
            items->listServiceItems();
        }
        break;
    }
    case PickerKind::ItemName: {
        writeTarget(t.itemName, name);
        // The service is read from the intake box, not from ServiceFilter, so the price fits what
        // the line shows. If no price is found the box is emptied, which keeps the former item's
        // price from standing beside the new name.
        std::optional<QString> price;
        try {
            price = listPriceFor(platform::db(), t.service ? t.service->text().trimmed() : QString(), name);
        } catch (const std::exception&) {
            return;  // the window stays open
        }
        writeTarget(t.price, price.value_or(QString()));
        break;
    }
    case PickerKind::Colour:
        writeTarget(t.colour, name);
        break;
    case PickerKind::Brand:
        writeTarget(t.brand, name);
        break;
    default:
        break;  // the tag picker only hands the choice back
    }
    accept();
}

// In the tick lists Enter confirms the ticks already set and does not tick the current entry. With
// no current entry in a single-choice list, nothing happens and the window stays open.
void IntakePicker::enterInList()
{
    if (multiSelect()) {
        confirm();
        return;
    }
    const int row = ListView1->currentRow();
    if (row < 0)
        return;
    if (kind_ == PickerKind::Colour) {
        // The caller fills the colour box from SelectedText.
        SelectedText = nameAt(row);
        accept();
        return;
    }
    clickEntry(row);
}

// Collects ticked names in list order, not in the order of ticking: ticks on rows 4 and 1 give
// "name1/name4". Only entries now in the list are looked at. With nothing ticked the result is
// empty, and writing it clears the box.
void IntakePicker::confirm()
{
    QStringList names;
    for (int r = 0; r < ListView1->count(); ++r) {
        if (tickedAt(r))
            names << nameAt(r);
    }
    SelectedText = names.join(QLatin1Char('/')).trimmed();
    const PickerTargets& t = targets();
    writeTarget(kind_ == PickerKind::Defect ? t.defects : t.accessories, SelectedText);
    accept();
}

// Runs the previous picker modally on top of this one, which stays open and is usable again
// afterwards. Going back several steps nests these calls.
void IntakePicker::openPrevious()
{
    const auto previous = previousKind(kind_);
    if (!previous)
        return;
    IntakePicker* picker = intakePicker(*previous, this);
    if (!picker || picker == this)
        return;
    // Set before exec so that a service click can refresh this window, and cleared afterwards
    // because the other picker outlives the call and may next be opened from elsewhere.
    picker->opener_ = this;
    // Has to precede exec: showing the item picker runs the query, which reads ServiceFilter.
    if (*previous == PickerKind::ItemName && targets().service)
        picker->ServiceFilter = targets().service->text().trimmed();
    picker->exec();
    picker->opener_ = nullptr;
}

bool IntakePicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ListView1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Key_Return is the main key and Key_Enter the one on the keypad. Returning true consumes
        // the press, so neither the list nor the dialog handles it a second time.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            enterInList();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Looks for a picker made at start, then for one kept under the owning window, and creates one as
// a last resort. The result belongs to its parent, so callers must not delete it. It is null when
// nothing was made at start and no fallback parent is given.
IntakePicker* intakePicker(PickerKind kind, QWidget* fallbackParent)
{
    const QString name = IntakePicker::className(kind);
    if (auto* made = common::startupWindowAs<IntakePicker>(name))
        return made;
    if (!fallbackParent)
        return nullptr;
    // Kept under the top window so that pickers opened from one another are
    // found again.
    QWidget* owner = fallbackParent->window();
    // A picker is its own window, so the climb continues until it reaches a window that is not a
    // picker. An item picker opened from a colour picker thus becomes its sibling under the intake
    // screen, not its child. A picker without a parent ends the climb and becomes the owner
    // itself.
    while (qobject_cast<IntakePicker*>(owner) && owner->parentWidget())
        owner = owner->parentWidget()->window();
    if (auto* kept = owner->findChild<IntakePicker*>(name, Qt::FindDirectChildrenOnly))
        return kept;
    return new IntakePicker(kind, owner);
}

// The result code of exec is not needed: showEvent empties SelectedText at each showing, so
// closing without a choice returns an empty string.
QString pickTag(QWidget* parent)
{
    if (IntakePicker* picker = intakePicker(PickerKind::Tag, parent)) {
        picker->exec();
        return picker->SelectedText.trimmed();
    }
    // Reached when there is neither a picker made at start nor a parent to keep one under; this
    // one lives for a single call.
    IntakePicker picker(PickerKind::Tag);
    picker.exec();
    return picker.SelectedText.trimmed();
}

}  // namespace orders
