#pragma once
// 业务员档案管理: the salespeople list; 新增业务员 adds names to it.

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace admin {

class Tyewuyuan : public QDialog {
    Q_OBJECT
public:
    explicit Tyewuyuan(QWidget* parent = nullptr);

    QTableWidget* grid() const { return grid_; }

    /// Rereads the salespeople.
    void reload();
    /// "新增": opens the add window modally.
    void addSalesperson();
    /// "删除": asks, then deletes exactly the selected row. True when deleted.
    bool deleteSelected();

private:
    QTableWidget* grid_;
    QPushButton* add_;
    QPushButton* delete_;
};

class Txinyewu : public QDialog {
    Q_OBJECT
public:
    /// list, when given, is reread after each addition.
    explicit Txinyewu(Tyewuyuan* list = nullptr, QWidget* parent = nullptr);

    QLineEdit* nameBox() const { return name_; }
    /// "保存": checks and adds the name; the window stays open. True when added.
    bool save();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Tyewuyuan* list_;
    QLineEdit* name_;
    QPushButton* save_;
    QPushButton* exit_;
};

}  // namespace admin
