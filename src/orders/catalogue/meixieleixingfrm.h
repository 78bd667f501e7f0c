#pragma once
// The price-list window: services, item names, prices, quick codes and the
// discount switch, with live search, new, edit, deletions and export.

#include <QDialog>

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QAction;

namespace common {
class ReportGrid;
}

namespace orders {

class Txiugaileixing;

class Tmeixieleixing : public QDialog {
    Q_OBJECT
public:
    explicit Tmeixieleixing(QWidget* parent = nullptr);

    /// Reopens the list with every row in id order and an empty search box.
    void showPriceList();
    /// The live search (Edit2).
    void search(const QString& text);
    /// 显示全部: every row, stored order; the search box keeps its text.
    void showAll();
    /// Reruns the grid's last statement (after a save).
    void refreshList();

    void newItem();
    void editCurrent();
    void deleteCurrent();
    void deleteAll();
    void setCurrentDiscount(bool discounted);
    void exportList();

    /// How 从EXCEL批量导入 opens the import window (Tdaoru1 unless replaced).
    static void setImportOpener(std::function<void(QWidget* parent)> opener);

    common::ReportGrid* DBGridEh1;
    QLineEdit* Edit2;
    QPushButton* BitBtn1;  ///< 新增
    QPushButton* BitBtn3;  ///< 修改
    QPushButton* RzMenuButton1;  ///< 删除
    QPushButton* BitBtn4;  ///< 从EXCEL批量导入
    QPushButton* BitBtn6;  ///< 导出到EXCEL
    QPushButton* BitBtn5;  ///< 显示全部
    QPushButton* BitBtn2;  ///< 退出
    QAction* N1;
    QAction* N2;
    QAction* N4;
    QAction* N6;

protected:
    void showEvent(QShowEvent* event) override;

private:
    qint64 currentId() const;
    Txiugaileixing* editDialog();
    Txiugaileixing* ownEditDialog_ = nullptr;
};

/// The chooser of the basic-information settings.
class Tshezhineirong : public QDialog {
    Q_OBJECT
public:
    explicit Tshezhineirong(QWidget* parent = nullptr);

    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
};

}  // namespace orders
