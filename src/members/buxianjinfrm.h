#pragma once
// The cash top-up asked for when a member card's balance does not cover a
// payment: at least the shortfall, and the whole amount typed is booked to
// the card by the caller.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace members {

class Tbuxianjin : public QDialog {
    Q_OBJECT
public:
    explicit Tbuxianjin(QWidget* parent = nullptr);

    /// In: the shortfall, as text.
    QString MinimumTopUp;
    /// Out: true only when "确定" accepted an amount of at least the shortfall.
    bool TopUpAccepted = false;
    /// Out: the accepted amount as text (fen at most).
    QString TopUpAmount;

    QLineEdit* Edit1;      ///< the amount
    QPushButton* BitBtn1;  ///< 确定
    QPushButton* BitBtn2;  ///< 退出

    /// What "确定" does: checks the amount; accepts and closes, or shows why not.
    void confirm();

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace members
