#pragma once
// 修改会员信息: edits one member's own data; card, balance, points, password
// and referrer stay.

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace common {
class RefillingCombo;
}

namespace members {


class Txiugaihuiyuan : public QDialog {
    Q_OBJECT
public:
    explicit Txiugaihuiyuan(QWidget* parent = nullptr);

    /// The card number the caller sets before showing (Label13).
    QLabel* cardLabel() const { return card_; }
    /// Loads the member of cardLabel() into the boxes (as at show).
    void load();
    /// Puts the chosen type's discount into the discount box.
    void chooseMemberType(const QString& type);
    /// "保存": checks, updates the member, reloads the lists, closes. True when saved.
    bool save();

    QLineEdit* nameBox() const { return name_; }
    QLineEdit* idBox() const { return id_; }
    QLineEdit* phoneBox() const { return phone_; }
    QComboBox* addressBox() const;
    QComboBox* memberTypeBox() const { return memberType_; }
    QLineEdit* discountBox() const { return discount_; }
    QDateEdit* dateBox() const { return date_; }
    QPushButton* typesButton() const { return types_; }

    /// Sets the card and shows the dialog modally (the long-lived one when made).
    static int editMember(const QString& card, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* card_;
    QLineEdit* name_;
    QLineEdit* id_;
    QLineEdit* phone_;
    common::RefillingCombo* address_;
    QComboBox* memberType_;
    QLineEdit* discount_;
    QDateEdit* date_;
    QPushButton* types_;
    QPushButton* save_;
    QPushButton* exit_;
};

}  // namespace members
