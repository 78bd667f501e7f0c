/*
 * Builds small widgets that windows share and reads values back from them. The widget builders
 * leave ownership with the parent they are given, while a button row has no owner until the caller
 * puts it in a layout. fillChoices and chosenValue form a pair: the first puts the every-value
 * entry at index 0, and the second reads that entry as no condition. RefillingCombo and
 * setComboItems replace a list under blocked signals and then restore the typed text.
 */
#include "common/formparts.h"

#include "common/reportgrid.h"
#include "common/windowhelpers.h"
#include "platform/helpers/seams.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>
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
    // This stretch and the equal one after the loop share the spare width, which keeps the buttons
    // centred.
    row->addStretch(1);
    for (QPushButton* b : buttons)
        row->addWidget(b);
    row->addStretch(1);
    return row;
}

bool saveAndAccept(QDialog* window, const std::function<void()>& write, const QString& doneText)
{
    // Only exceptions derived from std::exception count as a failed save; others pass on to the
    // caller.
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
    // The cast also gives null when there is no parent, so a free-standing window closes itself.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        frame->close();
    else
        window->close();
}

QDateEdit* datePicker(const QString& objectName, QWidget* parent, DateShown shown)
{
    auto* picker = new QDateEdit(seams::today(), parent);
    picker->setObjectName(objectName);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(shown == DateShown::Short ? QStringLiteral("yyyy-M-d") : QStringLiteral("yyyy-MM-dd"));
    return picker;
}

Period periodOf(const QDateEdit* from, const QDateEdit* to, const QCheckBox* allDates)
{
    return allDates && allDates->isChecked() ? Period::everyDay() : Period::days(from->date(), to->date());
}

QComboBox* editableCombo(const QString& objectName, QWidget* parent, int minimumWidth)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(objectName);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    if (minimumWidth > 0)
        box->setMinimumWidth(minimumWidth);
    return box;
}

QComboBox* comboInGroup(const QString& objectName, const QString& caption, QWidget* parent, int minimumWidth,
                        QGroupBox** group)
{
    *group = new QGroupBox(caption, parent);
    QComboBox* box = editableCombo(objectName, *group, minimumWidth);
    (new QVBoxLayout(*group))->addWidget(box);
    return box;
}

void fillChoices(QComboBox* box, const QString& every, const QStringList& values)
{
    box->clear();
    box->addItem(every);
    box->addItems(values);
    box->setCurrentIndex(0);
}

std::optional<QString> chosenValue(const QComboBox* box)
{
    const QString text = box->currentText().trimmed();
    // Typing the first entry's text counts the same as choosing it. An emptied box gives an empty
    // string, not nullopt, unless the first entry is empty too.
    if (box->count() > 0 && text == box->itemText(0))
        return std::nullopt;
    return text;
}

RefillingCombo::RefillingCombo(const QString& objectName, QWidget* parent, std::function<QStringList()> source)
    : QComboBox(parent)
{
    setObjectName(objectName);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    if (source) {
        // Without a source, fill stays empty and refill does nothing until a caller sets it.
        fill = [this, source = std::move(source)] {
            clear();
            addItems(source());
        };
    }
}

void RefillingCombo::refill()
{
    if (!fill)
        return;
    // Saved first, because clearing the list also clears the text and the first item added becomes
    // current.
    const QString typed = currentText();
    const QSignalBlocker quiet(this);
    fill();
    if (isEditable()) {
        setCurrentIndex(-1);
        setEditText(typed);
    }
}

void RefillingCombo::showPopup()
{
    // Must run before the base call, which opens the popup with the list as it then stands.
    refill();
    QComboBox::showPopup();
}

void setComboItems(QComboBox* box, const QStringList& items)
{
    const QString text = box->currentText();
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(items);
    // Leaves no entry selected, even when the restored text equals one of the items.
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

void yellowFooter(ReportGrid* grid) { grid->setFooterColour(QColor(255, 255, 0)); }

}  // namespace common
