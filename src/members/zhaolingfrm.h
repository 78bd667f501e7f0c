#pragma once
// The change calculator for a walk-in customer paying cash: the amount due,
// the cash received and the change, worked out while the cash is typed.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace members {

class Tzhaoling : public QDialog {
    Q_OBJECT
public:
    explicit Tzhaoling(QWidget* parent = nullptr);

    // Set by the caller before showing.
    QLabel* Label4;    ///< amount due
    QLineEdit* Edit1;  ///< cash received
    QLabel* Label5;    ///< change
    QPushButton* BitBtn1;  ///< 确定

    /// Change := received − due in the general format; a received text that
    /// is not a number leaves the change as it is.
    void updateChange();

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace members
