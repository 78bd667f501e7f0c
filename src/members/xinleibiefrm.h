#pragma once
// 新增会员类型: adds member types one after another.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace members {

class Tleibie;

class Txinleibie : public QDialog {
    Q_OBJECT
public:
    /// list, when given, is reread after each addition.
    explicit Txinleibie(Tleibie* list = nullptr, QWidget* parent = nullptr);

    QLineEdit* nameBox() const { return name_; }
    QComboBox* discountBox() const { return discount_; }
    QPushButton* saveButton() const { return save_; }
    /// Leaving the name box: refuses a name that exists. True when it may stay.
    bool checkName();
    /// "保存": checks, adds the type and clears the name for the next one.
    bool save();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Tleibie* list_;
    QLineEdit* name_;
    QComboBox* discount_;
    QPushButton* save_;
    QPushButton* exit_;
};

}  // namespace members
