#pragma once
// History purge window: deletes the records dated before a chosen day.

#include <QWidget>

class QDateEdit;
class QPushButton;

namespace admin {

class Tzhengli : public QWidget {
    Q_OBJECT
public:
    explicit Tzhengli(QWidget* parent = nullptr);

    QDateEdit* DateTimePicker1 = nullptr;
    QPushButton* BitBtn1 = nullptr;  ///< 确定
    QPushButton* BitBtn2 = nullptr;  ///< 退出

    /// 确定: asks once, purges in one transaction, reports and closes.
    /// False when nothing was deleted (cancelled or failed); the window stays.
    bool purge();
};

}  // namespace admin
