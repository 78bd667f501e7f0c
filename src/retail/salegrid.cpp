/*
 * A table whose one pick-list column is edited with a drop-down, the others with the standard
 * editors. The delegate remembers the editor it opened, so the grid can commit a half-finished
 * edit on request. Enter is reported through enterPressed both when pressed on a cell and when it
 * ends an edit, so a listener needs only that signal.
 */
#include "retail/salegrid.h"

#include <QComboBox>
#include <QKeyEvent>

namespace retail {

SaleGridDelegate::SaleGridDelegate(int pickListColumn, std::function<QStringList()> pickList, QObject* parent)
    : QStyledItemDelegate(parent), pickListColumn_(pickListColumn), pickList_(std::move(pickList))
{
}

QWidget* SaleGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QWidget* editor = nullptr;
    if (index.column() == pickListColumn_) {
        // The list is read afresh each time the cell is edited; only its entries can be chosen.
        auto* box = new QComboBox(parent);
        // The blank first entry lets the user clear the cell, and it is the fallback in
        // setEditorData.
        box->addItem(QString());
        if (pickList_)
            box->addItems(pickList_());
        editor = box;
    } else {
        editor = QStyledItemDelegate::createEditor(parent, option, index);
    }
    open_ = editor;
    return editor;
}

void SaleGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // findText gives -1 for a text no longer in the list; max turns that into 0, the blank
        // entry, and committing then empties the cell.
        box->setCurrentIndex(std::max(0, box->findText(index.data().toString())));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void SaleGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        model->setData(index, box->currentText());
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void SaleGridDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    // Only the remembered editor resets the pointer, so destroying an older one does not lose
    // track of a newer one.
    if (open_ == editor)
        open_ = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

void SaleGridDelegate::commitOpenEditor()
{
    // The value must be committed before the editor closes. NoHint keeps SaleGrid::closeEditor
    // from emitting enterPressed for this forced commit.
    if (QWidget* editor = open_) {
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

SaleGrid::SaleGrid(int rows, int columns, QWidget* parent) : QTableWidget(rows, columns, parent)
{
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                    | QAbstractItemView::EditKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void SaleGrid::setPickList(int column, std::function<QStringList()> pickList)
{
    // setItemDelegate takes no ownership; the grid frees the delegate as its parent.
    delegate_ = new SaleGridDelegate(column, std::move(pickList), this);
    setItemDelegate(delegate_);
}

void SaleGrid::commitOpenEditor()
{
    if (delegate_)
        delegate_->commitOpenEditor();
}

void SaleGrid::keyPressEvent(QKeyEvent* event)
{
    // While an editor is open the key goes to the base class, and closeEditor reports the Enter
    // instead.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        emit enterPressed(currentRow(), currentColumn());
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void SaleGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The base class closes the editor first, so a listener to enterPressed finds the grid out of
    // its editing state.
    QTableWidget::closeEditor(editor, hint);
    // Enter in an editor ends the edit with this hint; the line goes on as after Enter.
    if (hint == QAbstractItemDelegate::SubmitModelCache)
        emit enterPressed(currentRow(), currentColumn());
}

}  // namespace retail
