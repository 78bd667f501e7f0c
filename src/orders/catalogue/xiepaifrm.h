#pragma once
// The tag window 牌号管理 and the batch-add dialog 新增牌号.

#include <QDialog>

class QAction;
class QLineEdit;
class QPushButton;

namespace common {
class ReportGrid;
}

namespace orders {

class Txiepai : public QDialog {
    Q_OBJECT
public:
    explicit Txiepai(QWidget* parent = nullptr);

    /// Reopens the list of the pool in id order.
    void reload();
    void addTags();
    void resetCurrent();
    void renameCurrent();
    void deleteCurrent();
    void deleteAll();

    common::ReportGrid* DBGridEh1;
    QPushButton* BitBtn1;        ///< 新增牌号
    QPushButton* RzMenuButton1;  ///< 删除牌号
    QPushButton* BitBtn4;        ///< 手动复位牌号
    QPushButton* BitBtn2;        ///< 退出
    QAction* N1;                 ///< 修改牌号
    QAction* N2;                 ///< 删除牌号
    QAction* N11;                ///< 删除选中牌号
    QAction* N21;                ///< 删除全部牌号

protected:
    void showEvent(QShowEvent* event) override;

private:
    /// The selected row's tag text and id; false when the list is empty.
    bool current(QString* tag, qint64* id) const;
};

class Tpiliangfaka : public QDialog {
    Q_OBJECT
public:
    explicit Tpiliangfaka(QWidget* parent = nullptr);

    void save();

    QLineEdit* Edit1;  ///< 前缀
    QLineEdit* Edit2;  ///< 后缀
    QLineEdit* Edit4;  ///< 起始牌号
    QLineEdit* Edit5;  ///< 牌号数量
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

signals:
    /// Tags were added; the tag window shows them.
    void added();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void clearBoxes();
};

}  // namespace orders
