#pragma once
// The filter controls the sales and stock-in records windows share: the date
// group "日期条件" and the drop-downs whose first entry means "all".

#include "retail/goodsrecords.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QCheckBox;
class QDialog;
class QPushButton;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QWidget;

namespace common {
class ReportGrid;
}

namespace retail {

struct DateGroup {
    QGroupBox* box = nullptr;
    QDateEdit* from = nullptr;  ///< DateTimePicker1
    QDateEdit* to = nullptr;    ///< DateTimePicker2
    QCheckBox* all = nullptr;   ///< CheckBox1
};

/// The group "日期条件" with "从", "到" and the tick box (caption allCaption).
DateGroup makeDateGroup(QWidget* parent, const QString& allCaption);
/// Both pickers today, the box ticked.
void resetDateGroup(const DateGroup& dates);
/// Copies the date group into the filter.
void readDateGroup(const DateGroup& dates, RecordFilter& filter);

/// The records grid in its titled group, its footer yellow; grid receives the grid.
QGroupBox* makeRecordGrid(const QString& caption, QWidget* parent, common::ReportGrid** grid);

/// The buttons of a records window and what they run.
struct RecordActions {
    QPushButton* query = nullptr;
    QPushButton* exportButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* exit = nullptr;
    QString deleteCaption;  ///< the grid's pop-up menu item N1
    std::function<void()> runQuery;
    std::function<void()> exportGrid;
    std::function<void()> deleteRow;
};
/// Connects the buttons, the double click (export) and the grid's pop-up menu.
void wireRecordWindow(QDialog* window, common::ReportGrid* grid, const RecordActions& actions);

/// The administrator's deletion of the row under the grid's cursor: the
/// refusal, the three questions, then reverse in one transaction. Nothing
/// when refused, cancelled, the grid is empty or the transaction failed.
std::optional<Reversal> deleteChosenRecord(common::ReportGrid* grid, const QString& what,
                                           const std::function<Reversal(platform::Database&, qint64)>& reverse);

/// The titles of the three deletion questions of the retail windows: "提示", "再次核对", "第三次核对".
QStringList deletionTitles();
/// Removal questions of a records window: "确实删除该条<what>历史记录？…" and its two checks.
bool confirmRecordDeletion(const QString& what);

}  // namespace retail
