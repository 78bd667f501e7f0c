/*
 * Manages the tag pool: one dialog lists the tags and resets, renames or deletes them, and a
 * second one adds a numbered batch. Actions on a single tag start with current(), which copies the
 * selected row, then pass the administrator check and a confirmation before writing inside
 * common::RunInTransaction. The batch dialog checks its boxes with planTagBatch, writes with
 * insertTagBatch and emits added, on which the list dialog queries its grid again. Success
 * messages depend on the result of the transaction, so a failed write is not reported as done.
 */
#include "orders/catalogue/xiepaifrm.h"

#include "common/keyfilters.h"
#include "common/reportgrid.h"
#include "common/windowhelpers.h"
#include "common/tagoccupancy.h"
#include "orders/catalogue/tagpool.h"
#include "platform/database/database.h"
#include "platform/helpers/seams.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace orders {

namespace {

// Shared by the single and the full deletion, so both refuse with the same words.
const QString kDeleteRefused = QStringLiteral("只有系统管理员有删除权限！请用系统管理员身份登陆后进行删除操作！");

// Auto-default is switched off because a push button in a QDialog has it on by default, and Enter
// pressed elsewhere in the dialog could then click it.
QPushButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setMinimumHeight(32);
    return b;
}

// Anything but an explicit OK counts as a refusal, including closing the question if that yields
// another answer.
bool okCancel(const QString& title, const QString& text)
{
    return seams::prompts().ask(title, text, seams::Buttons::OkCancel, seams::Icon::Question) == seams::Answer::Ok;
}

}  // namespace

Txiepai::Txiepai(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("xiepai"));
    setWindowTitle(QStringLiteral("牌号管理"));
    setModal(true);
    resize(440, 520);

    auto* listBox = new QGroupBox(QStringLiteral("牌号列表"), this);
    DBGridEh1 = new common::ReportGrid(listBox);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setColumns({{QStringLiteral("id"), QStringLiteral("id"), 40, false},
                           {QStringLiteral("鞋牌"), QStringLiteral("牌号"), 140},
                           {QStringLiteral("状态1"), QStringLiteral("占用1"), 60, false},
                           {QStringLiteral("状态2"), QStringLiteral("占用2"), 60, false}});
    DBGridEh1->setFooter(QStringLiteral("鞋牌"), common::FooterKind::Count);
    (new QVBoxLayout(listBox))->addWidget(DBGridEh1);

    BitBtn1 = button(QStringLiteral("BitBtn1"), QStringLiteral("新增牌号"), this);
    RzMenuButton1 = button(QStringLiteral("RzMenuButton1"), QStringLiteral("删除牌号"), this);
    BitBtn4 = button(QStringLiteral("BitBtn4"), QStringLiteral("手动复位牌号"), this);
    BitBtn2 = button(QStringLiteral("BitBtn2"), QStringLiteral("退出"), this);

    // These two actions hang on the delete button, while N1 and N2 below belong to the grid's
    // context menu. N11 and N2 both lead to deleteCurrent, so a change there affects both ways in.
    N11 = new QAction(QStringLiteral("删除选中牌号"), this);
    N11->setObjectName(QStringLiteral("N11"));
    N21 = new QAction(QStringLiteral("删除全部牌号"), this);
    N21->setObjectName(QStringLiteral("N21"));
    auto* deleteMenu = new QMenu(RzMenuButton1);
    deleteMenu->addAction(N11);
    deleteMenu->addAction(N21);
    RzMenuButton1->setMenu(deleteMenu);

    N1 = new QAction(QStringLiteral("修改牌号"), this);
    N1->setObjectName(QStringLiteral("N1"));
    N2 = new QAction(QStringLiteral("删除牌号"), this);
    N2->setObjectName(QStringLiteral("N2"));
    DBGridEh1->contextMenu()->addActions({N1, N2});

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {BitBtn1, RzMenuButton1, BitBtn4, BitBtn2}) {
        b->setMinimumWidth(120);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(listBox, 1);
    layout->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, &Txiepai::addTags);
    connect(BitBtn4, &QPushButton::clicked, this, &Txiepai::resetCurrent);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(N1, &QAction::triggered, this, &Txiepai::renameCurrent);
    connect(N2, &QAction::triggered, this, &Txiepai::deleteCurrent);
    connect(N11, &QAction::triggered, this, &Txiepai::deleteCurrent);
    connect(N21, &QAction::triggered, this, &Txiepai::deleteAll);
}

void Txiepai::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The query runs here and not in the constructor, so the grid is filled only once the dialog
    // is shown, and is read afresh each time.
    reload();
}

void Txiepai::reload() { DBGridEh1->setQuery(QStringLiteral("SELECT * FROM 鞋牌 ORDER BY id")); }

// Returns false without touching the outputs when no row is selected, so callers must test the
// result first. The values are copied out of the row, which lets callers go on using them after
// the grid has been refreshed.
bool Txiepai::current(QString* tag, qint64* id) const
{
    const int row = DBGridEh1->currentRow();
    if (row < 0)
        return false;
    const platform::Row& r = DBGridEh1->rowAt(row);
    *tag = r.text(QStringLiteral("鞋牌"));
    *id = r.integer(QStringLiteral("id"));
    return true;
}

void Txiepai::addTags()
{
    Tpiliangfaka dialog(this);
    // Each saved batch reloads the list at once, while the batch dialog stays open for another
    // one.
    connect(&dialog, &Tpiliangfaka::added, this, &Txiepai::reload);
    dialog.exec();
}

void Txiepai::resetCurrent()
{
    QString tag;
    qint64 id = 0;
    if (!current(&tag, &id))
        return;
    // The reset relies on the operator's word that the tag is really unused, which is why the
    // question spells out the condition. Here the question precedes the administrator check; in
    // the other actions the check comes first.
    if (!okCancel(QStringLiteral("询问"),
                  QStringLiteral("复位前请确定该牌号确实没有被占用同时收件的时候该牌号不在牌号列表里显示，这个情况才可以手动复位牌号，复位后，"
                                 "该牌号恢复到未占用状态！确实要把选中的牌号复位到未占用状态？")))
        return;
    if (!common::RequireAdministrator(QStringLiteral("只有系统管理员有复位权限！请用系统管理员身份登陆后进行复位操作！")))
        return;
    const bool done = common::RunInTransaction([&] { common::TagOccupancy::setFree(platform::db(), tag); });
    // The refresh happens on failure too, so the list shows what the database holds and not what
    // was attempted.
    DBGridEh1->refresh();
    if (done)
        common::CloseInfoBoxLater(QStringLiteral("牌号复位完成！该牌号的现在状态是：未占用！"));
}

void Txiepai::renameCurrent()
{
    QString tag;
    qint64 id = 0;
    if (!current(&tag, &id))
        return;
    if (!common::RequireAdministrator(QStringLiteral("只有系统管理员有修改权限！请用系统管理员身份登陆后进行修改操作！")))
        return;
    if (!okCancel(QStringLiteral("询问"), QStringLiteral("确实要把选中的牌号进行修改？")))
        return;
    // The box opens with the present tag filled in. Cancelling gives no value and ends the action,
    // whereas confirming an unchanged or blank text goes on to renameTag, which answers Unchanged.
    const auto answer = seams::prompts().askText(QStringLiteral("请输入"), QStringLiteral("请输入新牌号          "), tag.trimmed());
    if (!answer)
        return;
    // The lambda fills this in by reference, because RunInTransaction itself reports only whether
    // the work went through. Exists and Unchanged therefore also arrive with a successful
    // transaction and must be told apart below.
    TagRename outcome = TagRename::Unchanged;
    if (!common::RunInTransaction([&] { outcome = renameTag(platform::db(), tag, *answer); }))
        return;
    if (outcome == TagRename::Exists) {
        seams::error(QStringLiteral("该牌号已经存在！"));
        return;
    }
    // Nothing was written in this case, so the method ends silently, with neither a refresh nor a
    // message.
    if (outcome == TagRename::Unchanged)
        return;
    DBGridEh1->refresh();
    seams::info(QStringLiteral("牌号修改完成！"));
}

void Txiepai::deleteCurrent()
{
    QString tag;
    qint64 id = 0;
    if (!current(&tag, &id))
        return;
    if (!common::RequireAdministrator(kDeleteRefused))
        return;
    if (!okCancel(QStringLiteral("询问"), QStringLiteral("确实要把选中的牌号删除？")))
        return;
    // The number of removed rows tells a real deletion from one that found nothing. A transaction
    // that succeeds with 0 means the row had already gone, for instance through another
    // workstation, and the user is told so.
    int removed = 0;
    const bool done = common::RunInTransaction([&] { removed = common::TagOccupancy::removeRow(platform::db(), id); });
    DBGridEh1->refresh();
    if (done && removed == 0)
        seams::error(QStringLiteral("该牌号已不存在，没有删除任何记录！列表已刷新。"));
    else if (done)
        common::CloseInfoBoxLater(QStringLiteral("单个牌号删除完成！"));
}

void Txiepai::deleteAll()
{
    if (!common::RequireAdministrator(kDeleteRefused))
        return;
    // The same question is put three times, the later two with a prefix that counts them, and all
    // must be confirmed before anything is deleted.
    const QString q = QStringLiteral("确实要把全部牌号删除？此操作不可恢复，请谨慎操作！");
    if (!common::ConfirmThreeTimes(q, QStringLiteral("再次询问：") + q, QStringLiteral("第三次询问：") + q, QStringLiteral("询问")))
        return;
    const bool done = common::RunInTransaction([] { common::TagOccupancy::removeAll(platform::db()); });
    DBGridEh1->refresh();
    if (done)
        common::CloseInfoBoxLater(QStringLiteral("全部牌号删除完成！"));
}

Tpiliangfaka::Tpiliangfaka(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("piliangfaka"));
    setWindowTitle(QStringLiteral("新增牌号"));
    setModal(true);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit4 = new QLineEdit(this);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    Edit5 = new QLineEdit(this);
    Edit5->setObjectName(QStringLiteral("Edit5"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("前   缀"), Edit1);
    form->addRow(QStringLiteral("后   缀"), Edit2);
    form->addRow(QStringLiteral("起始牌号"), Edit4);
    form->addRow(QStringLiteral("牌号数量"), Edit5);
    Edit1->setMinimumWidth(260);

    auto* note = new QLabel(QStringLiteral("说明：前缀和后缀可以不填；起始牌号是不带前缀和后缀的数字，最多可以有40位（前面可以补0）；"
                                           "新增牌号数量较大时需要几分钟时间，请耐心等待！"),
                            this);
    note->setObjectName(QStringLiteral("Label5"));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: red;"));

    BitBtn1 = new QPushButton(QStringLiteral("保存"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    BitBtn2 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addLayout(buttons);

    // The filters limit typing only; the full check is made in save(). Enter walks through the
    // boxes in their order on the form: prefix, suffix, start, count, then the save button.
    common::DigitsKeyFilter(Edit4);
    common::NumericKeyFilter(Edit5);
    common::EnterMovesFocus(Edit1, Edit2);
    common::EnterMovesFocus(Edit2, Edit4);
    common::EnterMovesFocus(Edit4, Edit5);
    // The last box hands the focus to 保存 without pressing it.
    common::EnterMovesFocus(Edit5, BitBtn1);

    // Only a text that is exactly "-" is caught, which is the moment a minus is typed first.
    // clear() fires this handler again with an empty text, which does not match, so it does not
    // loop.
    connect(Edit5, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t == QLatin1String("-")) {
            seams::error(QStringLiteral("新增牌号数量不能为负！"));
            Edit5->clear();
            Edit5->setFocus();
        }
    });
    connect(BitBtn1, &QPushButton::clicked, this, &Tpiliangfaka::save);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// Leaves the dialog ready for the next batch, both when it is shown and after a save. Emptying
// Edit5 triggers its textChanged handler, which ignores an empty text.
void Tpiliangfaka::clearBoxes()
{
    for (QLineEdit* e : {Edit1, Edit2, Edit4, Edit5})
        e->clear();
    Edit1->setFocus();
}

void Tpiliangfaka::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    clearBoxes();
}

void Tpiliangfaka::save()
{
    // Start and count are trimmed in the boxes before the input is built, so the user sees what is
    // checked, and the length of the start box, which sets the padding width, has no stray spaces
    // in it.
    Edit4->setText(Edit4->text().trimmed());
    Edit5->setText(Edit5->text().trimmed());
    // TagBatchInput takes prefix, start, count, suffix, which differs from the order of the boxes
    // on the form, so Edit2 comes last.
    const TagBatchInput input{Edit1->text(), Edit4->text(), Edit5->text(), Edit2->text()};
    // Empty boxes are handled first to give a plain request for input; planTagBatch would refuse
    // them too, but as text that is not a whole number.
    if (Edit4->text().isEmpty()) {
        seams::error(QStringLiteral("请输入起始牌号！"));
        Edit4->setFocus();
        return;
    }
    if (Edit5->text().isEmpty()) {
        seams::error(QStringLiteral("请输入新增牌号数量！"));
        Edit5->setFocus();
        return;
    }
    QString problem;
    // The focus is chosen from the wording of the problem: texts containing 数量, which are the bad
    // count and the last number being too large, lead to Edit5, and the bad start leads to Edit4.
    // Rewording the messages in planTagBatch can therefore send the focus to the wrong box.
    if (!planTagBatch(input, &problem)) {
        seams::error(problem);
        (problem.contains(QStringLiteral("数量")) ? Edit5 : Edit4)->setFocus();
        return;
    }
    // After a failure the boxes keep their contents and added is not emitted. After a success,
    // start 0098 with count 3 and prefix A has added A0098, A0099 and A0100.
    if (!common::RunInTransaction([&] { insertTagBatch(platform::db(), input); }))
        return;
    common::CloseInfoBoxLater(QStringLiteral("批量新增牌号完成！"));
    emit added();
    clearBoxes();
}

}  // namespace orders
