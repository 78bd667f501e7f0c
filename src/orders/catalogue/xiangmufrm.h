#pragma once
// The pick-list window (colours, defects, brands, accessories) and its add
// dialog, one class for the four lists.

#include "orders/catalogue/picklists.h"

#include <QDialog>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace common {
class ReportGrid;
}

namespace orders {

/// The caption the chooser gives the pick-list window.
inline const QString kPickListCaption = QStringLiteral("颜色/备注(瑕疵)/品牌/附件设置");

/// Brings the open pick-list window forward, or opens a new one as a child
/// of the main window (a top-level window when there is no main window).
QWidget* openPickListWindow();

class Txiangmu : public QWidget {
    Q_OBJECT
public:
    explicit Txiangmu(QWidget* parent = nullptr);

    /// Reopens every list and selects the first tab.
    void reload();
    common::ReportGrid* grid(PickKind kind) const { return grids_.at(static_cast<int>(kind)); }
    QPushButton* button(const QString& objectName) const;

    void addItem(PickKind kind);
    void deleteCurrent(PickKind kind);
    void deleteAll(PickKind kind);

    QTabWidget* PageControl1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QList<common::ReportGrid*> grids_;
};

/// Txinyanse, Txinxiaci, Txinjpinpai or Txinfujian.
class PickItemDialog : public QDialog {
    Q_OBJECT
public:
    PickItemDialog(PickKind kind, QWidget* parent = nullptr);

    void save();

    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QPushButton* BitBtn1;
    QPushButton* BitBtn3;

signals:
    void saved();

protected:
    void showEvent(QShowEvent* event) override;

private:
    PickKind kind_;
};

}  // namespace orders
