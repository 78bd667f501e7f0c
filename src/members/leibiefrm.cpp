/*
 * Shows the member types with their discounts and offers adding, changing and deleting them. The
 * grid is a copy of the stored types, so it has to be reread after each change: deleteType() does
 * so itself, and the edit dialog receives this window so that it can call reload() after a save.
 * The current grid row decides which type is changed or deleted.
 */
#include "members/leibiefrm.h"

#include "common/formparts.h"
#include "common/mainwindow.h"
#include "common/reportgrid.h"
#include "common/windowhelpers.h"
#include "members/kaleibiexiugaifrm.h"
#include "members/membertypes.h"
#include "members/xinleibiefrm.h"
#include "platform/helpers/seams.h"

#include <QGroupBox>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <memory>

namespace members {

Tleibie::Tleibie(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("leibie"));
    setWindowTitle(QStringLiteral("会员类型设置"));

    auto* group = new QGroupBox(QStringLiteral("会员类型列表"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    grid_ = new common::ReportGrid(group);
    grid_->setObjectName(QStringLiteral("DBGridEh1"));
    grid_->setColumns({{QStringLiteral("会员类型"), QStringLiteral("会员类型"), 160},
                       {QStringLiteral("折扣"), QStringLiteral("折扣"), 80}});
    auto* inner = new QVBoxLayout(group);
    inner->addWidget(grid_);

    change_ = common::formButton(QStringLiteral("修改"), QStringLiteral("BitBtn1"), this);
    delete_ = common::formButton(QStringLiteral("删除"), QStringLiteral("BitBtn2"), this);
    add_ = common::formButton(QStringLiteral("新增"), QStringLiteral("BitBtn3"), this);
    exit_ = common::formButton(QStringLiteral("退出"), QStringLiteral("BitBtn4"), this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addLayout(common::centredButtonRow({change_, delete_, add_, exit_}));
    resize(460, 400);

    connect(change_, &QPushButton::clicked, this, &Tleibie::changeType);
    connect(delete_, &QPushButton::clicked, this, [this] { deleteType(); });
    connect(add_, &QPushButton::clicked, this, &Tleibie::addType);
    connect(exit_, &QPushButton::clicked, this, &QDialog::reject);
    reload();
}

void Tleibie::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; rereading is kept to shows made by the program.
    if (!event->spontaneous())
        reload();
}

void Tleibie::reload()
{
    try {
        // When memberTypes() throws, setRows() is not reached and the grid keeps its former rows.
        grid_->setRows(memberTypes(platform::db()));
    } catch (const std::exception& e) {
        seams::plain(QString::fromUtf8(e.what()));
    }
}

void Tleibie::addType()
{
    Txinleibie dialog(this, this);
    dialog.exec();
}

void Tleibie::changeType()
{
    const int row = grid_->currentRow();
    if (row < 0)
        return;
    // A dialog already present as a startup window is reused; otherwise one is created here. own
    // holds only the created one and deletes it on return, which is after the modal openFor() has
    // ended.
    std::unique_ptr<Tkaleibiexiugai> own;
    Tkaleibiexiugai* dialog = common::startupWindowAs<Tkaleibiexiugai>(QStringLiteral("Tkaleibiexiugai"));
    if (!dialog) {
        own = std::make_unique<Tkaleibiexiugai>(this);
        dialog = own.get();
    }
    dialog->openFor(grid_->textAt(row, QStringLiteral("会员类型")), grid_->textAt(row, QStringLiteral("折扣")), this);
}

bool Tleibie::deleteType()
{
    const int row = grid_->currentRow();
    if (row < 0)
        return false;
    if (seams::prompts().ask(QStringLiteral("删除提示"), QStringLiteral("确实删除当前会员类型？该操作不可恢复！"),
                             seams::Buttons::OkCancel, seams::Icon::Question)
        != seams::Answer::Ok)
        return false;
    // 行号 has no visible column but must be in the rows that memberTypes() delivers. Deleting by it
    // rather than by name hits one row even if two types have the same name.
    const qint64 rowId = grid_->valueAt(row, QStringLiteral("行号")).toLongLong();
    if (!common::RunInTransaction([&] { deleteMemberType(platform::db(), rowId); }))
        return false;
    reload();
    // The row after the deleted one moves up into its place and becomes current. With 5 types,
    // deleting row 1 selects the former row 2; after deleting row 4 the count is 4, 4 < 4 fails,
    // and no row is set here.
    if (row < grid_->rowCount())
        grid_->setCurrentRow(row);
    common::CloseInfoBoxLater(QStringLiteral("删除当前会员类型成功！"));
    return true;
}

}  // namespace members
