#pragma once
// 请选择介绍人卡号: the members sharing the referrer phone that was typed; a
// click or Enter on a row closes the window and the caller reads the chosen card.

#include "platform/database/database.h"

#include <QDialog>

namespace common {
class ReportGrid;
}

namespace members {

class Txuankahao : public QDialog {
    Q_OBJECT
public:
    explicit Txuankahao(QWidget* parent = nullptr);

    /// Lists these members (会员卡号, 会员姓名), the first one current.
    void setMembers(const platform::Rows& rows);
    /// The card of the current row (the first when nothing was clicked).
    QString chosenCard() const;
    common::ReportGrid* grid() const { return grid_; }

private:
    common::ReportGrid* grid_;
};

}  // namespace members
