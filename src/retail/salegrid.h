#pragma once
// The sale screen's line grid: text cells, a salesperson pick list in the
// last column, Enter reported whether or not a cell is being edited, and the
// open editor committed on demand (a quantity typed and saved at once).

#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <functional>

namespace retail {

class SaleGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    SaleGridDelegate(int pickListColumn, std::function<QStringList()> pickList, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

    /// Writes the open editor's text into its cell and closes it.
    void commitOpenEditor();

private:
    int pickListColumn_;
    std::function<QStringList()> pickList_;
    mutable QPointer<QWidget> open_;
};

class SaleGrid : public QTableWidget {
    Q_OBJECT
public:
    SaleGrid(int rows, int columns, QWidget* parent);

    SaleGridDelegate* lineDelegate() const { return delegate_; }
    void setPickList(int column, std::function<QStringList()> pickList);
    /// Writes what is being typed into its cell.
    void commitOpenEditor();

signals:
    void enterPressed(int row, int column);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    SaleGridDelegate* delegate_ = nullptr;
};

}  // namespace retail
