#pragma once
// The arrears window "欠款统一结账": items handed over unpaid, filtered by
// intake date and by card, name, phone or ticket number, settled in cash or
// by card with the same panel as the pickup screen.

#include "platform/database/database.h"

#include <QDate>
#include <QDialog>

#include <optional>
#include <utility>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orders {

class ArrearsPanel;
class TickList;

/// Items handed over unpaid, oldest intake first. Dates: only those taken in
/// between them; criterion 0..3 (card, name, phone, ticket) with a value:
/// only those matching it.
platform::Rows unpaidTakenItems(platform::Database& db, const std::optional<std::pair<QDate, QDate>>& dates,
                                int criterion, const std::optional<QString>& value);

class Tqiankuanjiezhang : public QDialog {
    Q_OBJECT
public:
    explicit Tqiankuanjiezhang(QWidget* parent = nullptr);

    QDateEdit* DateTimePicker2;  ///< 从
    QDateEdit* DateTimePicker3;  ///< 到
    QCheckBox* CheckBox2;        ///< 显示全部日期
    QComboBox* ComboBox1;        ///< criterion
    QLineEdit* Edit8;            ///< value
    QCheckBox* CheckBox3;        ///< 显示全部其他条件
    QPushButton* BitBtn2;        ///< 查询欠款信息
    QPushButton* BitBtn4;        ///< 补收欠款
    QPushButton* BitBtn3;        ///< 退出
    QCheckBox* CheckBox1;        ///< 全选/反选
    QDateEdit* DateTimePicker1;  ///< 结账日期
    QLabel* Label3;
    TickList* ListView1;
    ArrearsPanel* GroupBox4;

    void query();
    void recount();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
};

}  // namespace orders
