/*
 * Builds the operator entry controls and converts between ticked boxes and right columns. Box
 * numbers and column numbers are different things: boxes are kept by box number, and each
 * conversion goes through rightColumnForBox, so callers deal only in columns. The form stores
 * nothing in the database; the window around it reads the fields, runs the checks and passes a
 * refusal back to showRefusal.
 */
#include "admin/operatorform.h"

#include "common/formparts.h"
#include "admin/operators.h"
#include "common/keyfilters.h"
#include "platform/helpers/seams.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace admin {

QMap<int, QCheckBox*> addRightBoxes(QWidget* parent, QGridLayout* grid, const QString& namePrefix)
{
    QMap<int, QCheckBox*> boxes;
    const QList<RightBox>& rights = operatorRightBoxes();
    // Rounds up so that three columns hold all rights: 33 give (33 + 2) / 3 = 11 rows. Index 11
    // then lands in row 0 of the second column.
    const int perColumn = (rights.size() + 2) / 3;
    for (int i = 0; i < rights.size(); ++i) {
        auto* box = new QCheckBox(rights[i].caption, parent);
        // The name uses the box number, not the list index; the two part after the gap at 29,
        // where box 30 sits at index 28.
        box->setObjectName(namePrefix + QString::number(rights[i].box));
        grid->addWidget(box, i % perColumn, i / perColumn);
        boxes.insert(rights[i].box, box);
    }
    grid->setHorizontalSpacing(18);
    return boxes;
}

// Boxes whose column is not in the set are unticked, so earlier ticks never remain. With column 27
// granted, box 8 is the one ticked.
void showRightColumns(const QMap<int, QCheckBox*>& boxes, const QSet<int>& columns)
{
    for (auto it = boxes.constBegin(); it != boxes.constEnd(); ++it)
        it.value()->setChecked(columns.contains(rightColumnForBox(it.key())));
}

// The reverse of showRightColumns: a ticked box 27 yields column 28.
QSet<int> tickedRightColumns(const QMap<int, QCheckBox*>& boxes)
{
    QSet<int> columns;
    for (auto it = boxes.constBegin(); it != boxes.constEnd(); ++it) {
        if (it.value()->isChecked())
            columns.insert(rightColumnForBox(it.key()));
    }
    return columns;
}

OperatorForm::OperatorForm(QWidget* parent) : QWidget(parent)
{
    auto* basic = new QGroupBox(QStringLiteral("基本信息"), this);
    basic->setObjectName(QStringLiteral("GroupBox1"));
    code_ = new QLineEdit(basic);
    code_->setObjectName(QStringLiteral("Edit1"));
    name_ = new QLineEdit(basic);
    name_->setObjectName(QStringLiteral("Edit2"));
    password_ = new QLineEdit(basic);
    password_->setObjectName(QStringLiteral("Edit3"));
    repeat_ = new QLineEdit(basic);
    repeat_->setObjectName(QStringLiteral("Edit4"));
    for (QLineEdit* e : {password_, repeat_})
        e->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout(basic);
    form->addRow(QStringLiteral("编号"), code_);
    form->addRow(QStringLiteral("姓名"), name_);
    form->addRow(QStringLiteral("密码"), password_);
    form->addRow(QStringLiteral("重复密码"), repeat_);

    auto* rights = new QGroupBox(QStringLiteral("权限列表"), this);
    rights->setObjectName(QStringLiteral("GroupBox2"));
    auto* rightsLayout = new QVBoxLayout(rights);
    auto* grid = new QGridLayout;
    boxes_ = addRightBoxes(rights, grid, QStringLiteral("CheckBox"));
    rightsLayout->addLayout(grid);
    selectAll_ = common::formButton(QStringLiteral("全选"), QStringLiteral("Button1"), rights);
    auto* selectRow = new QHBoxLayout;
    selectRow->addStretch(1);
    selectRow->addWidget(selectAll_);
    rightsLayout->addLayout(selectRow);

    save_ = common::formButton(QStringLiteral("保存"), QStringLiteral("BitBtn1"), this);
    exit_ = common::formButton(QStringLiteral("退出"), QStringLiteral("BitBtn2"), this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(basic);
    layout->addWidget(rights);
    layout->addLayout(common::centredButtonRow({save_, exit_}));

    // Enter: 编号 -> 姓名 -> 密码 -> 重复密码 -> the save button (focus only).
    common::EnterMovesFocus(code_, name_);
    common::EnterMovesFocus(name_, password_);
    common::EnterMovesFocus(password_, repeat_);
    common::EnterMovesFocus(repeat_, save_);
    // Enter in 重复密码 only moves the focus here, so saving from the keyboard takes a further Enter
    // on the button.
    common::EnterClicks(save_, save_);

    // 全选 is handled inside the form; the surrounding window reaches the save and exit buttons
    // through their accessors.
    connect(selectAll_, &QPushButton::clicked, this, &OperatorForm::toggleAll);
}

QSet<int> OperatorForm::checkedColumns() const { return tickedRightColumns(boxes_); }

void OperatorForm::setCheckedColumns(const QSet<int>& columns) { showRightColumns(boxes_, columns); }

void OperatorForm::toggleAll()
{
    // The caption is the only record of what the next click does: 全选 ticks everything, 全清 clears
    // it.
    const bool tick = selectAll_->text() == QStringLiteral("全选");
    // as_const keeps the loop from detaching, that is copying, the shared map.
    for (QCheckBox* box : std::as_const(boxes_))
        box->setChecked(tick);
    selectAll_->setText(tick ? QStringLiteral("全清") : QStringLiteral("全选"));
}

QString OperatorForm::trimmedCode()
{
    const QString code = code_->text().trimmed();
    // Writing the trimmed text back makes the box show the same code the caller goes on to check
    // and save.
    code_->setText(code);
    return code;
}

void OperatorForm::showRefusal(OperatorCheck check)
{
    seams::error(operatorCheckText(check));
    // The name and the ticked rights stay in both cases, so only the refused entry has to be typed
    // again.
    if (check == OperatorCheck::PasswordMismatch) {
        password_->clear();
        repeat_->clear();
        password_->setFocus();
    } else {
        code_->clear();
        code_->setFocus();
    }
}

}  // namespace admin
