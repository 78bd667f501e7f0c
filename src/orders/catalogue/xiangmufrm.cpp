/*
 * Shows several pick lists in one tabbed window and adds entries through a small dialog. The
 * definitions from pickLists() drive it all: each yields a tab with a grid and its buttons, and
 * the PickKind captured by the buttons leads every action back to the right definition and grid.
 * Writes go through common::RunInTransaction, after which the grid concerned is refreshed. The
 * dialog stays open after a save and reports through its saved signal, so the list behind it grows
 * as entries are added.
 */
#include "orders/catalogue/xiangmufrm.h"

#include "common/keyfilters.h"
#include "common/mainwindow.h"
#include "common/reportgrid.h"
#include "common/windowhelpers.h"
#include "platform/database/database.h"
#include "platform/helpers/pinyin.h"
#include "platform/helpers/seams.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace orders {

QWidget* openPickListWindow()
{
    common::MainWindow* main = common::mainWindow();
    // When a child with this caption could be activated, no second window is made. The loop only
    // finds its widget for the caller, and the result is null if no child carries the title, so
    // callers must allow for null.
    if (main && main->ActivateChildByCaption(kPickListCaption)) {
        for (QWidget* w : main->childWindows()) {
            if (w && w->windowTitle() == kPickListCaption)
                return w;
        }
        return nullptr;
    }
    auto* window = new Txiangmu;
    if (main) {
        QMdiSubWindow* sub = main->addChild(window, kPickListCaption);
        sub->resize(480, 510);
        sub->move(400, 0);
    } else {
        // With no main window to hold it, the window has no parent, so it must delete itself when
        // closed.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(kPickListCaption);
        window->show();
    }
    return window;
}

Txiangmu::Txiangmu(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("xiangmu"));
    setWindowTitle(QStringLiteral("基本信息设置"));
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint);
    resize(460, 470);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // grid() uses the numeric value of a PickKind as an index into grids_, so pickLists() must
    // give the definitions in enum order, starting at 0. Any other order would make the buttons
    // act on another tab's grid.
    for (const PickListDef& def : pickLists()) {
        auto* page = new QWidget(PageControl1);
        auto* grid = new common::ReportGrid(page);
        grid->setObjectName(QStringLiteral("DBGridEh_") + def.table);
        grid->setColumns({{QStringLiteral("id"), QStringLiteral("id"), 40, false}, {def.table, def.gridTitle, 200, true, Qt::AlignCenter}});
        grid->view()->horizontalHeader()->setStretchLastSection(true);
        grids_ << grid;

        auto* add = new QPushButton(def.addCaption, page);
        add->setObjectName(def.addButton);
        auto* one = new QPushButton(def.deleteOneCaption, page);
        one->setObjectName(def.deleteOneButton);
        auto* all = new QPushButton(def.deleteAllCaption, page);
        all->setObjectName(def.deleteAllButton);
        auto* buttons = new QVBoxLayout;
        for (QPushButton* b : {add, one, all}) {
            b->setAutoDefault(false);
            b->setMinimumHeight(32);
            buttons->addWidget(b);
        }
        buttons->addStretch(1);
        auto* layout = new QHBoxLayout(page);
        layout->addWidget(grid, 1);
        layout->addLayout(buttons);
        PageControl1->addTab(page, def.tabCaption);

        // The kind is copied for the lambdas, which run long after the loop variable def has gone
        // out of scope.
        const PickKind kind = def.kind;
        connect(add, &QPushButton::clicked, this, [this, kind] { addItem(kind); });
        connect(one, &QPushButton::clicked, this, [this, kind] { deleteCurrent(kind); });
        connect(all, &QPushButton::clicked, this, [this, kind] { deleteAll(kind); });
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    reload();
}

// The search covers all descendants by object name, which the constructor takes from the
// definitions; an unknown name gives null.
QPushButton* Txiangmu::button(const QString& objectName) const { return findChild<QPushButton*>(objectName); }

void Txiangmu::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The lists are queried again on each show, so changes made elsewhere while the window was
    // hidden appear. This also puts the user back on the first tab.
    reload();
}

void Txiangmu::reload()
{
    for (const PickListDef& def : pickLists())
        grid(def.kind)->setQuery(def.listSql());
    PageControl1->setCurrentIndex(0);
}

void Txiangmu::addItem(PickKind kind)
{
    PickItemDialog dialog(kind, this);
    // The refresh runs on each save while the dialog is still open, since exec() returns only when
    // the user leaves it and several entries may be added in between.
    connect(&dialog, &PickItemDialog::saved, this, [this, kind] { grid(kind)->refresh(); });
    dialog.exec();
}

void Txiangmu::deleteCurrent(PickKind kind)
{
    common::ReportGrid* g = grid(kind);
    const int row = g->currentRow();
    if (row < 0)
        return;
    // The id is read before the question is asked, so the entry deleted is the one that was
    // selected when the button was pressed.
    const qint64 id = g->rowAt(row).integer(QStringLiteral("id"));
    if (seams::prompts().ask(QStringLiteral("删除询问"), pickList(kind).deleteOneQuestion(), seams::Buttons::OkCancel,
                             seams::Icon::Question) != seams::Answer::Ok)
        return;
    common::RunInTransaction([&] { deletePickItem(platform::db(), kind, id); });
    g->refresh();
}

void Txiangmu::deleteAll(PickKind kind)
{
    const PickListDef& def = pickList(kind);
    // The administrator check comes before the three questions, so an operator without the right
    // is turned away at once. The closing message appears only if the transaction succeeded, while
    // the grid is refreshed either way.
    if (!common::RequireAdministrator(QStringLiteral("只有系统管理员有此权限！请用系统管理员身份登陆后进行此操作！")))
        return;
    if (!common::ConfirmThreeTimes(def.deleteAllQuestion(1), def.deleteAllQuestion(2), def.deleteAllQuestion(3),
                                QStringLiteral("删除询问")))
        return;
    if (common::RunInTransaction([&] { deleteAllPickItems(platform::db(), kind); }))
        seams::info(def.deletedAllText);
    grid(kind)->refresh();
}

PickItemDialog::PickItemDialog(PickKind kind, QWidget* parent) : QDialog(parent), kind_(kind)
{
    const PickListDef& def = pickList(kind);
    setObjectName(def.dialogClass);
    setWindowTitle(def.dialogCaption());
    setModal(true);

    auto* box = new QGroupBox(this);
    Edit1 = new QLineEdit(box);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(220);
    Edit2 = new QLineEdit(box);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(def.noun, box), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("拼音"), box), 1, 0);
    grid->addWidget(Edit2, 1, 1);

    BitBtn1 = new QPushButton(QStringLiteral("保存"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    BitBtn3 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons);

    // Each change of the name rewrites the pinyin box, so a code corrected by hand is lost if the
    // name is edited afterwards. Enter then leads from name to code and from code to saving.
    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString& t) { Edit2->setText(platform::PinyinInitials(t)); });
    common::EnterMovesFocus(Edit1, Edit2);
    common::EnterClicks(Edit2, BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, &PickItemDialog::save);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

void PickItemDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    common::centreOnDesktop(this);
    // Clearing Edit2 as well is needed because an already empty Edit1 emits no textChanged and
    // would leave an old code standing.
    Edit1->clear();
    Edit2->clear();
    Edit1->setFocus();
}

void PickItemDialog::save()
{
    const QString name = Edit1->text().trimmed();
    const QString code = Edit2->text().trimmed();
    {
        // Writing the trimmed name back would fire textChanged and replace the typed code with
        // fresh initials, so Edit1 is silenced for this one call.
        const QSignalBlocker block(Edit1);
        Edit1->setText(name);
    }
    Edit2->setText(code);
    const QString refusal = checkPickName(platform::db(), kind_, name);
    if (!refusal.isEmpty()) {
        seams::error(refusal);
        // A refused name is cleared, and its code is recomputed with it through textChanged. When
        // the name was empty there is nothing to clear, and a code already typed stays.
        if (!name.isEmpty())
            Edit1->clear();
        Edit1->setFocus();
        return;
    }
    // On failure the boxes keep their contents, so the user can try again without retyping.
    if (!common::RunInTransaction([&] { insertPickItem(platform::db(), kind_, name, code); }))
        return;
    common::CloseInfoBoxLater(pickList(kind_).savedText());
    // Emitted only after the transaction has succeeded, because the window answers it by reading
    // the list again.
    emit saved();
    Edit1->clear();
    Edit2->clear();
    Edit1->setFocus();
}

}  // namespace orders
