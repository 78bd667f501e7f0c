#include "retail/retailforms.h"

#include "platform/seams.h"

#include <QComboBox>
#include <QDateEdit>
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

RefillingCombo::RefillingCombo(std::function<QStringList()> source, QWidget* parent)
    : QComboBox(parent), source_(std::move(source))
{
}

void RefillingCombo::refill()
{
    if (source_)
        refillCombo(this, source_());
}

void RefillingCombo::showPopup()
{
    refill();
    QComboBox::showPopup();
}

QComboBox* namedCombo(const QString& objectName, QWidget* parent, std::function<QStringList()> source)
{
    QComboBox* box = source ? new RefillingCombo(std::move(source), parent) : new QComboBox(parent);
    box->setObjectName(objectName);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

QDateEdit* namedDatePicker(const QString& objectName, QWidget* parent)
{
    auto* picker = new QDateEdit(seams::today(), parent);
    picker->setObjectName(objectName);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("yyyy-M-d"));
    return picker;
}

void addFormRow(QGridLayout* form, int row, const QString& caption, QWidget* field, const QString& after)
{
    form->addWidget(new QLabel(caption, field->parentWidget()), row, 0, Qt::AlignRight | Qt::AlignVCenter);
    form->addWidget(field, row, 1);
    if (!after.isEmpty())
        form->addWidget(new QLabel(after, field->parentWidget()), row, 2);
}

void refillCombo(QComboBox* box, const QStringList& items)
{
    const QString text = box->currentText();
    box->blockSignals(true);
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(text);
    box->blockSignals(false);
}

void makeGoodsDialog(QWidget* window, const QString& objectName, const QString& caption)
{
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window->setObjectName(objectName);
    window->setWindowTitle(caption);
}

}  // namespace retail
