#pragma once
// Pieces the goods windows build alike.

#include <QComboBox>
#include <QString>
#include <QStringList>

#include <functional>

class QDateEdit;
class QGridLayout;
class QLineEdit;
class QWidget;

namespace retail {

/// A line edit named objectName.
QLineEdit* namedEdit(const QString& objectName, QWidget* parent);
/// An editable drop-down whose list is read afresh each time it opens.
class RefillingCombo : public QComboBox {
public:
    RefillingCombo(std::function<QStringList()> source, QWidget* parent);
    void showPopup() override;
    /// Rereads the list now (what opening it does).
    void refill();

private:
    std::function<QStringList()> source_;
};

/// An editable drop-down named objectName; with a source, its list is reread at every opening.
QComboBox* namedCombo(const QString& objectName, QWidget* parent, std::function<QStringList()> source = {});
/// A date picker named objectName showing the short date, starting today.
QDateEdit* namedDatePicker(const QString& objectName, QWidget* parent);
/// Adds a caption and a field (and, when given, a trailing text such as "元") as one form row.
void addFormRow(QGridLayout* form, int row, const QString& caption, QWidget* field, const QString& after = {});
/// Refills an editable drop-down's list, keeping its text.
void refillCombo(QComboBox* box, const QStringList& items);
/// The window flags of the goods dialogs: title and close box only.
void makeGoodsDialog(QWidget* window, const QString& objectName, const QString& caption);

}  // namespace retail
