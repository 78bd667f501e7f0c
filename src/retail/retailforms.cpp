/*
 * Small helpers that give the goods windows the same named edits, form rows and window frame.
 */
#include "retail/retailforms.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace retail {

QLineEdit* namedEdit(const QString& objectName, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    return edit;
}

// With row 2 and after "元", the caption lands in column 0, the field in column 1 and 元 in column
// 2. The labels take the field's parent as their own.
void addFormRow(QGridLayout* form, int row, const QString& caption, QWidget* field, const QString& after)
{
    form->addWidget(new QLabel(caption, field->parentWidget()), row, 0, Qt::AlignRight | Qt::AlignVCenter);
    form->addWidget(field, row, 1);
    if (!after.isEmpty())
        form->addWidget(new QLabel(after, field->parentWidget()), row, 2);
}

void makeGoodsDialog(QWidget* window, const QString& objectName, const QString& caption)
{
    // This replaces all earlier window flags and hides a visible window, so call it before
    // showing.
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window->setObjectName(objectName);
    window->setWindowTitle(caption);
}

}  // namespace retail
