#pragma once
// The form both member-type dialogs share: the name, the discount between
// "本类别的会员享受" and "折优惠", and the buttons "保存" and "退出".

class QComboBox;
class QDialog;
class QLineEdit;
class QPushButton;
class QString;

namespace members {

struct TypeForm {
    QLineEdit* name;
    QComboBox* discount;
    QPushButton* save;
    QPushButton* exit;
};

/// Builds the form into dialog; Enter moves name → discount → "保存".
TypeForm buildTypeForm(QDialog* dialog);

/// The trimmed name; an empty one is refused with "会员类型名称不能为空！".
bool readTypeName(const TypeForm& form, QString* name);
/// The discount; one outside (0, 10] or not a number is refused and focused.
bool readTypeDiscount(const TypeForm& form, double* discount);

}  // namespace members
