#pragma once
// The layout both card histories share: card and day filters, the grid with
// its footer, the distinct-card count, query, export and exit.

#include "members/cardhistory.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace common {
class ReportGrid;
}

namespace members {

class CardHistoryForm : public QWidget {
    Q_OBJECT
public:
    QLineEdit* Edit1;                 ///< 会员卡号
    QDateEdit* DateTimePicker1;       ///< 日期从
    QDateEdit* DateTimePicker2;       ///< 到
    QCheckBox* CheckBox1;             ///< 显示全部会员
    QCheckBox* CheckBox2;             ///< 显示全部日期
    QLineEdit* Edit2;                 ///< 查询到的会员数量
    QPushButton* BitBtn1;             ///< 查询
    QPushButton* BitBtn2;             ///< 导出到EXCEL
    QPushButton* BitBtn3;             ///< 退出

    /// "查询".
    void query();
    void exportGrid();
    common::ReportGrid* grid() const { return grid_; }

protected:
    CardHistoryForm(const QString& caption, const QString& gridTitle, const QString& exportName, QWidget* parent);
    void showEvent(QShowEvent* event) override;

    /// The filter of the boxes.
    CardHistoryFilter filter() const;
    virtual HistoryQuery makeQuery(const CardHistoryFilter& filter) const = 0;
    /// Resets the window's own filter parts on show.
    virtual void resetOwnFilters() {}

    QGroupBox* filterBox_;
    common::ReportGrid* grid_;

private:
    QString exportName_;
    bool shown_ = false;
};

}  // namespace members
