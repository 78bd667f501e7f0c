#pragma once
// 新增会员: issues a member card with its first recharge; long-lived and
// shown beside the other windows.

#include "members/newmember.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace common {
class RefillingCombo;
}

namespace members {


class Txinkafafang : public QWidget {
    Q_OBJECT
public:
    explicit Txinkafafang(QWidget* parent = nullptr);

    /// Shows the long-lived window (starting empty when it was hidden) or
    /// brings it forward.
    static Txinkafafang* showWindow();

    /// Leaving the card box: refuses a lost or existing number. True when it may stay.
    bool checkCard();
    /// Puts the chosen type's discount into the discount box.
    void chooseMemberType(const QString& type);
    /// "保存". True when the member was saved.
    bool save();
    /// "批量导入会员信息": the member import window opens here.
    void importMembers();
    /// "显示全部会员": the member list "会员卡档案管理".
    void showMemberList();
    /// "设置会员类型": the member types, then this window hides.
    void editMemberTypes();

    QLineEdit* cardBox() const { return card_; }
    QLineEdit* nameBox() const { return name_; }
    QLineEdit* idBox() const { return id_; }
    QLineEdit* phoneBox() const { return phone_; }
    QComboBox* addressBox() const;
    QComboBox* memberTypeBox() const { return memberType_; }
    QLineEdit* discountBox() const { return discount_; }
    QLineEdit* firstRechargeBox() const { return first_; }
    QLineEdit* receivedBox() const { return received_; }
    QComboBox* salespersonBox() const { return salesperson_; }
    QLineEdit* passwordBox() const { return password_; }
    QLineEdit* confirmationBox() const { return confirmation_; }
    QLineEdit* referrerBox() const { return referrer_; }
    QDateEdit* dateBox() const { return date_; }
    QPushButton* listButton() const { return list_; }
    QPushButton* typesButton() const { return types_; }
    QPushButton* importButton() const { return import_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    /// Esc hides the window, as 退出 does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void reset();
    /// Turns the referrer box into a card number; false when nobody matches.
    bool resolveReferrer(QString* card);
    QLineEdit* card_;
    QLineEdit* name_;
    QLineEdit* id_;
    QLineEdit* phone_;
    common::RefillingCombo* address_;
    QComboBox* memberType_;
    QLineEdit* discount_;
    QLineEdit* first_;
    QLineEdit* received_;
    QComboBox* salesperson_;
    QLineEdit* password_;
    QLineEdit* confirmation_;
    QLineEdit* referrer_;
    QDateEdit* date_;
    QPushButton* save_;
    QPushButton* exit_;
    QPushButton* list_;
    QPushButton* types_;
    QPushButton* import_;
    QLineEdit* shopName_;
    bool checkingCard_ = false;
};

}  // namespace members
