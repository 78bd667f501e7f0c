#pragma once
// Pieces many windows build alike: their push buttons, the centred button
// row, date pickers, editable drop-downs, the yellow footer of a list, and
// closing a window that may sit in the main window's frame.

#include "common/period.h"

#include <QComboBox>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <optional>

class QCheckBox;
class QDateEdit;
class QDialog;
class QGroupBox;
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace common {

class ReportGrid;

/// A push button named objectName, at least 90 wide, that Enter does not
/// press just because it has the focus.
QPushButton* formButton(const QString& caption, const QString& objectName, QWidget* parent);
/// The buttons side by side in the middle of a row.
QHBoxLayout* centredButtonRow(std::initializer_list<QPushButton*> buttons);

/// Runs write for a settings window's "保存": a failure shows "保存失败！"
/// and leaves the window open; success shows doneText in a box that closes
/// by itself and accepts the window. True when saved.
bool saveAndAccept(QDialog* window, const std::function<void()>& write, const QString& doneText);

/// Closes a window, or the child window frame that holds it.
void closeWindowOrChild(QWidget* window);

/// How a date picker shows its date: the workstation's short form
/// ("2026-3-5") or always two digits ("2026-03-05").
enum class DateShown { Short, TwoDigit };
/// A date picker named objectName, with a drop-down calendar, set to today.
QDateEdit* datePicker(const QString& objectName, QWidget* parent, DateShown shown = DateShown::Short);
/// The period two pickers and a "查询全部日期" box stand for (no box: the days).
Period periodOf(const QDateEdit* from, const QDateEdit* to, const QCheckBox* allDates);

/// An editable drop-down named objectName that adds nothing typed to its
/// list, at least minimumWidth wide.
QComboBox* editableCombo(const QString& objectName, QWidget* parent, int minimumWidth = 0);

/// A condition's editable drop-down alone in its titled group (returned in *group).
QComboBox* comboInGroup(const QString& objectName, const QString& caption, QWidget* parent, int minimumWidth,
                        QGroupBox** group);
/// Fills a condition's drop-down: first the entry that stands for every
/// value (chosen), then the values.
void fillChoices(QComboBox* box, const QString& every, const QStringList& values);
/// The condition's value: the box's trimmed text, or nothing while it reads
/// its first entry (every value).
std::optional<QString> chosenValue(const QComboBox* box);

/// An editable drop-down (as editableCombo makes) whose list is filled
/// afresh each time it opens; what was typed in the box stays.
class RefillingCombo : public QComboBox {
public:
    /// With a source, the list is the source's values.
    RefillingCombo(const QString& objectName, QWidget* parent, std::function<QStringList()> source = {});
    /// Fills the list; run before it opens.
    std::function<void()> fill;
    /// Runs fill now (what opening the list does), keeping the typed text.
    void refill();
    void showPopup() override;
};
/// Puts items in the box's list and leaves its text as it was, without
/// signalling a change.
void setComboItems(QComboBox* box, const QStringList& items);

/// The grid's footer row drawn on yellow (the reports, the histories and
/// the goods lists).
void yellowFooter(ReportGrid* grid);

}  // namespace common
