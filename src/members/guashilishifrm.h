#pragma once
// 会员卡挂失/换卡历史记录: the loss list; the administrator deletes a row to
// let its old card number be used again.

#include <QWidget>

class QAction;
class QPushButton;

namespace common {
class ReportGrid;
}

namespace members {

class Tguashilishi : public QWidget {
    Q_OBJECT
public:
    explicit Tguashilishi(QWidget* parent = nullptr);

    common::ReportGrid* DBGridEh1;
    QPushButton* BitBtn1;  ///< 退出
    QPushButton* BitBtn2;  ///< 导出到EXCEL
    QPushButton* BitBtn3;  ///< 删除记录，旧卡号重新启用
    QAction* N1;           ///< pop-up: 删除记录、旧卡号重新启用

    /// Loads every loss row, ordered by date.
    void reload();
    void exportGrid();
    /// Deletes the current row after the administrator check and three questions.
    bool deleteCurrent();
};

}  // namespace members
