/*
 * Asks in a modal prompt whether to make a manual backup too, and hands the answer back as a
 * string in BackupChoice. The buttons go through choose(), which stores a string and accepts, so
 * the dialog's result code does not tell them apart. setAutomaticCopyMade() picks the text and
 * showEvent() resets the choice, so the answer has to be read after the window closes and before
 * it is shown again.
 */
#include "admin/beifentishifrm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace admin {

namespace {
const QString kCopied = QStringLiteral("退出系统前软件已经自动进行数据备份！备份文件名称为当前日期，\n"
                                       "备份文件存放地址为软件安装目录下的“backup”文件夹下。您还需要再\n"
                                       "次手动备份，以便保留备份文件副本吗？");
const QString kNotCopied = QStringLiteral("退出系统前软件自动进行数据备份失败！当前日期的备份文件没有生成，\n"
                                          "请检查软件安装目录下的“backup”文件夹能否写入。建议您现在\n"
                                          "手动备份一次，以便保留备份文件副本。需要手动备份吗？");
}  // namespace

Tbeifentishi::Tbeifentishi(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("beifentishi"));
    setWindowTitle(QStringLiteral("退出备份提示"));
    // CustomizeWindowHint drops the default title-bar buttons, so just the title and the close box
    // are asked for.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    Label1 = new QLabel(kCopied, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont f = Label1->font();
    f.setPointSize(f.pointSize() + 1);
    Label1->setFont(f);

    BitBtn1 = new QPushButton(QStringLiteral("再次备份"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("不手动备份"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3 = new QPushButton(QStringLiteral("下次不提醒备份"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3}) {
        b->setMinimumHeight(32);
        // With auto-default off, Enter does not press the focused button; Space or a click does.
        b->setAutoDefault(false);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addSpacing(12);
    buttons->addWidget(BitBtn2);
    buttons->addSpacing(12);
    buttons->addWidget(BitBtn3);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(18);
    layout->addWidget(Label1);
    layout->addLayout(buttons);

    // The stored strings are the ones actOnBackupChoice() takes, not the captions: 再次备份 stores 备份.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { choose(QStringLiteral("备份")); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { choose(QStringLiteral("不备份")); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { choose(QStringLiteral("不提醒")); });
}

void Tbeifentishi::setAutomaticCopyMade(bool made) { Label1->setText(made ? kCopied : kNotCopied); }

void Tbeifentishi::showEvent(QShowEvent* event)
{
    // Closing with the close box means no manual backup.
    BackupChoice = QStringLiteral("不备份");
    QDialog::showEvent(event);
}

void Tbeifentishi::choose(const QString& choice)
{
    // Stored before accept(), which closes the window and lets a waiting exec() return.
    BackupChoice = choice;
    accept();
}

}  // namespace admin
