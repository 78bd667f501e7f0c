#pragma once
// The form both member-type dialogs share: the name, the discount between
// "本类别的会员享受" and "折优惠", and the buttons "保存" and "退出".

class QComboBox;
class QDialog;
class QLineEdit;
class QPushButton;

namespace members {

struct TypeForm {
    QLineEdit* name;
    QComboBox* discount;
    QPushButton* save;
    QPushButton* exit;
};

/// Builds the form into dialog; Enter moves name → discount → "保存".
TypeForm buildTypeForm(QDialog* dialog);

}  // namespace members
