#pragma once
// 会员充值: puts money on an existing member card.

#include "members/recharge.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace common {
class RefillingCombo;
}

namespace members {

class MemberQuickSearch;

class Tchongzhi : public QDialog {
    Q_OBJECT
public:
    explicit Tchongzhi(QWidget* parent = nullptr);

    /// Looks up the card box (leaving it); fills the member boxes.
    void lookUp();
    /// "保存": checks, saves, sends the notice, offers the voucher, clears. True when saved.
    bool save();
    /// Fills the member-type list (as its drop-down does).
    void fillMemberTypes();
    /// Puts the chosen type's discount into the discount box.
    void chooseMemberType(const QString& type);

    QLineEdit* cardBox() const { return card_; }
    QLineEdit* nameBox() const { return name_; }
    QLineEdit* phoneBox() const { return phone_; }
    QLineEdit* balanceBox() const { return balance_; }
    QComboBox* memberTypeBox() const;
    QComboBox* discountBox() const;
    QLineEdit* amountBox() const { return amount_; }
    QLineEdit* receivedBox() const { return received_; }
    QComboBox* salespersonBox() const { return salesperson_; }
    QLineEdit* remarkBox() const { return remark_; }
    QDateEdit* dateBox() const { return date_; }
    MemberQuickSearch* quickSearch() const { return search_; }
    /// The new balance of the last save (hidden Edit1).
    QString newBalanceText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void reset();
    void clearMemberBoxes();
    QLineEdit* card_;
    QDateEdit* date_;
    QToolButton* searchButton_;
    QLineEdit* name_;
    QLineEdit* phone_;
    QLineEdit* balance_;
    common::RefillingCombo* memberType_;
    common::RefillingCombo* discount_;
    QLineEdit* amount_;
    QLineEdit* received_;
    QComboBox* salesperson_;
    QLineEdit* remark_;
    QPushButton* save_;
    QToolButton* exit_;
    QLabel* operator_;
    QLineEdit* newBalance_;
    QLineEdit* shopName_;
    MemberQuickSearch* search_;
};

}  // namespace members
