#pragma once
// The threshold of the low-balance reminder: members whose balance is at
// most this many yuan get the reminder. Made once at start.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace sms {

class Ttixingbiaozhun : public QDialog {
    Q_OBJECT
public:
    explicit Ttixingbiaozhun(QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr;      ///< the threshold; "0" when left empty
    QPushButton* BitBtn1 = nullptr;  ///< 确定

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
};

/// Shows the threshold prompt (the long-lived one, or a new one) and returns
/// the threshold as typed, trimmed, "0" when empty.
QString askReminderThreshold();

}  // namespace sms
