#pragma once
// Pieces the goods windows build alike.

#include <QString>

class QGridLayout;
class QLineEdit;
class QWidget;

namespace retail {

/// A line edit named objectName.
QLineEdit* namedEdit(const QString& objectName, QWidget* parent);
/// Adds a caption and a field (and, when given, a trailing text such as "元") as one form row.
void addFormRow(QGridLayout* form, int row, const QString& caption, QWidget* field, const QString& after = {});
/// The window flags of the goods dialogs: title and close box only.
void makeGoodsDialog(QWidget* window, const QString& objectName, const QString& caption);

}  // namespace retail
