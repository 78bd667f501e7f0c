#pragma once
// 会员类型修改: changes a type's discount, and with it every member's of the type.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace members {

class Tleibie;

class Tkaleibiexiugai : public QDialog {
    Q_OBJECT
public:
    explicit Tkaleibiexiugai(QWidget* parent = nullptr);

    QLineEdit* nameBox() const { return name_; }
    QComboBox* discountBox() const { return discount_; }
    QPushButton* saveButton() const { return save_; }
    /// Takes the type's name and discount and shows the dialog modally;
    /// list, when given, is reread after a save.
    int openFor(const QString& name, const QString& discount, Tleibie* list = nullptr);
    /// Fills the boxes without showing (the caller shows the dialog).
    void prepare(const QString& name, const QString& discount, Tleibie* list = nullptr);
    /// "保存": checks, rewrites the type and its members, closes. True when saved.
    bool save();

private:
    Tleibie* list_ = nullptr;
    QLineEdit* name_;
    QComboBox* discount_;
    QPushButton* save_;
    QPushButton* exit_;
};

}  // namespace members
