#pragma once
// The recipient picker of a group SMS: the members offered, ticked or not,
// sent in batches of 100 numbers. Made once at start; the caller sets the
// gateway's account, password and text and the members, then shows it.

#include "platform/database/database.h"

#include <QDialog>

class QCheckBox;
class QPushButton;
class QTreeWidget;

namespace sms {

class Tduanxinhuiyuan : public QDialog {
    Q_OBJECT
public:
    explicit Tduanxinhuiyuan(QWidget* parent = nullptr);

    /// The members to offer, in list order (rows of 会员信息).
    void setMembers(const platform::Rows& members);
    /// The phones of the ticked rows, in list order.
    QStringList tickedPhones() const;
    /// Ticks or unticks every row.
    void tickAll(bool ticked);

    QTreeWidget* DBAdvListView1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;  ///< 全选/全不选
    QPushButton* BitBtn1 = nullptr;  ///< 确定发送
    QPushButton* BitBtn2 = nullptr;  ///< 取消发送

protected:
    void showEvent(QShowEvent* event) override;

private:
    void selectAllClicked(bool ticked);
    void sendToTicked();
};

/// Shows the picker (the long-lived one, or a new one) with these members;
/// the gateway's SmsAccount, SmsPassword and SmsText are already set.
void pickAndSend(const platform::Rows& members);

}  // namespace sms
