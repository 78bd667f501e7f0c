#pragma once
// The controls the new-operator and edit-operator windows share: the basic
// information, the 33 rights with "全选", and the save and exit buttons.
// Also the rights grid the operators list shows read-only.

#include <QMap>
#include <QSet>
#include <QWidget>

class QCheckBox;
class QGridLayout;
class QLineEdit;
class QPushButton;

namespace admin {

enum class OperatorCheck;

/// Makes the 33 right check boxes (named prefix + box number) into grid,
/// in three columns in box order; returns them by box number.
QMap<int, QCheckBox*> addRightBoxes(QWidget* parent, QGridLayout* grid, const QString& namePrefix);
/// Ticks each box exactly when its column is granted.
void showRightColumns(const QMap<int, QCheckBox*>& boxes, const QSet<int>& columns);
/// The columns of the ticked boxes.
QSet<int> tickedRightColumns(const QMap<int, QCheckBox*>& boxes);

class OperatorForm : public QWidget {
    Q_OBJECT
public:
    explicit OperatorForm(QWidget* parent = nullptr);

    QLineEdit* codeBox() const { return code_; }
    QLineEdit* nameBox() const { return name_; }
    QLineEdit* passwordBox() const { return password_; }
    QLineEdit* repeatBox() const { return repeat_; }
    QPushButton* selectAllButton() const { return selectAll_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* exitButton() const { return exit_; }
    /// The check box of a box number (1 to 34, no 29).
    QCheckBox* rightBox(int box) const { return boxes_.value(box); }
    const QMap<int, QCheckBox*>& rightBoxes() const { return boxes_; }

    QSet<int> checkedColumns() const;
    void setCheckedColumns(const QSet<int>& columns);
    /// "全选"/"全清".
    void toggleAll();

    /// The code as typed, trimmed back into its box.
    QString trimmedCode();
    /// Shows why a save was refused and empties what is to be typed again:
    /// both passwords after a mismatch, otherwise the code.
    void showRefusal(OperatorCheck check);

private:
    QLineEdit* code_;
    QLineEdit* name_;
    QLineEdit* password_;
    QLineEdit* repeat_;
    QPushButton* selectAll_;
    QPushButton* save_;
    QPushButton* exit_;
    QMap<int, QCheckBox*> boxes_;
};

}  // namespace admin
