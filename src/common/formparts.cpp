#include "common/formparts.h"

#include "common/windowhelpers.h"
#include "platform/seams.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QWidget>

namespace common {

QPushButton* formButton(const QString& caption, const QString& objectName, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    button->setMinimumWidth(90);
    return button;
}

QHBoxLayout* centredButtonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton* b : buttons)
        row->addWidget(b);
    row->addStretch(1);
    return row;
}

bool saveAndAccept(QDialog* window, const std::function<void()>& write, const QString& doneText)
{
    try {
        write();
    } catch (const std::exception&) {
        seams::error(QStringLiteral("保存失败！"));
        return false;
    }
    common::CloseInfoBoxLater(doneText);
    window->accept();
    return true;
}

void closeWindowOrChild(QWidget* window)
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        frame->close();
    else
        window->close();
}

}  // namespace common
