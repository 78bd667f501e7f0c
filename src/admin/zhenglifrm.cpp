/*
 * Deletes history before a day picked by the operator. The button handler asks for confirmation,
 * reads the day, runs the purge as a long job and, if that succeeds, reports it and closes the
 * window. The warning to back up first is only a label; no step here checks for a backup.
 */
#include "admin/zhenglifrm.h"

#include "common/formparts.h"
#include "admin/historypurge.h"
#include "common/longjob.h"
#include "common/windowhelpers.h"
#include "platform/helpers/seams.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace admin {

Tzhengli::Tzhengli(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("zhengli"));
    setWindowTitle(QStringLiteral("历史数据删除"));

    auto* title = new QLabel(QStringLiteral("历史数据删除（请谨慎操作）"), this);
    title->setObjectName(QStringLiteral("Label1"));
    // The label's own font is copied and enlarged, so the title keeps the application's typeface
    // and grows with its base size: 9 points become 13.
    QFont tf = title->font();
    tf.setPointSize(tf.pointSize() + 4);
    tf.setBold(true);
    title->setFont(tf);
    title->setStyleSheet(QStringLiteral("color: #b00000;"));
    title->setAlignment(Qt::AlignCenter);

    auto* warning = new QLabel(QStringLiteral("删除之前必须进行数据库备份"), this);
    warning->setObjectName(QStringLiteral("Label2"));
    warning->setAlignment(Qt::AlignCenter);
    QFont wf = warning->font();
    wf.setBold(true);
    warning->setFont(wf);

    DateTimePicker1 = common::datePicker(QStringLiteral("DateTimePicker1"), this);
    DateTimePicker1->setMinimumWidth(130);

    // The date box sits between two labels, so the line reads as one sentence: delete the history
    // before this day.
    auto* line = new QHBoxLayout;
    line->addStretch();
    line->addWidget(new QLabel(QStringLiteral("删除"), this));
    line->addWidget(DateTimePicker1);
    line->addWidget(new QLabel(QStringLiteral("之前的历史数据"), this));
    line->addStretch();

    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    for (QPushButton* b : {BitBtn1, BitBtn2})
        b->setMinimumSize(90, 30);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addSpacing(30);
    buttons->addWidget(BitBtn2);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 20, 30, 20);
    layout->setSpacing(16);
    layout->addWidget(title);
    layout->addWidget(warning);
    layout->addLayout(line);
    layout->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { purge(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { common::closeWindowOrChild(this); });
}

bool Tzhengli::purge()
{
    // Only an explicit Ok goes on; every other answer ends here with nothing deleted.
    if (seams::prompts().ask(QStringLiteral("删除历史记录"), QStringLiteral("确实删除历史记录？该操作不可恢复！"),
                             seams::Buttons::OkCancel, seams::Icon::Question)
        != seams::Answer::Ok)
        return false;
    // Read once, after the confirmation, so the whole job works with one fixed day whatever
    // happens to the date box later.
    const QDate day = DateTimePicker1->date();
    // The job takes day by reference, so it has to finish before this function returns. When it
    // reports failure the window stays open with the chosen date, ready for another try.
    if (!common::RunLongJob(QStringLiteral("正在删除历史数据，请稍候……"),
                            [&] { purgeHistory(day); }))
        return false;
    common::CloseInfoBoxLater(QStringLiteral("删除成功！"));
    // Closing comes after success alone, so the operator has to open the window again for a second
    // purge.
    common::closeWindowOrChild(this);
    return true;
}

}  // namespace admin
