#pragma once
// The re-photo list of the intake screen: the items of one saved ticket, and
// a pop-up entry that photographs the chosen item again.

#include <QGroupBox>

class QAction;
class QMenu;
class QPushButton;

namespace common {
class ReportGrid;
}

namespace orders {

class RephotoList : public QGroupBox {
    Q_OBJECT
public:
    explicit RephotoList(QWidget* parent = nullptr);

    common::ReportGrid* DBGridEh2;  ///< the items of the ticket
    QPushButton* BitBtn5;           ///< 关闭
    QMenu* PopupMenu3;
    QAction* N4;                    ///< 补拍照片

    /// "补拍照片" of the screen's menu button: refuses while 拍照 is "否",
    /// asks the ticket or running number and shows its items.
    void askAndShow();
    /// Shows the items of the typed ticket; false (and a message) when none.
    bool showTicket(const QString& typed);
    /// The pop-up entry: photographs the current row's item again.
    void rephotoCurrent();
};

}  // namespace orders
