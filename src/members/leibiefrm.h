#pragma once
// 会员类型设置: the list of member types with add, change and delete.

#include <QDialog>

class QPushButton;

namespace common {
class ReportGrid;
}

namespace members {

class Tleibie : public QDialog {
    Q_OBJECT
public:
    explicit Tleibie(QWidget* parent = nullptr);

    common::ReportGrid* grid() const { return grid_; }
    /// Rereads every type.
    void reload();
    /// "新增": the new-type dialog, modally.
    void addType();
    /// "修改": the edit dialog with the current row; nothing on an empty list.
    void changeType();
    /// "删除": asks, then deletes exactly the current row. True when deleted.
    bool deleteType();

protected:
    void showEvent(QShowEvent* event) override;

private:
    common::ReportGrid* grid_;
    QPushButton* change_;
    QPushButton* delete_;
    QPushButton* add_;
    QPushButton* exit_;
};

}  // namespace members
