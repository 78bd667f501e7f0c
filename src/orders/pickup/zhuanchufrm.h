#pragma once
// "物品送工厂处理/返回": marks ticked items as sent to the factory (with a
// printed hand-off list) or as returned from it.

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QPushButton;
class QRadioButton;

namespace orders {

class TickList;

class Tzhuanchu : public QDialog {
    Q_OBJECT
public:
    explicit Tzhuanchu(QWidget* parent = nullptr);

    QRadioButton* sendMode;    ///< 送工厂处理
    QRadioButton* returnMode;  ///< 返回
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QPushButton* BitBtn5;  ///< 查找
    QPushButton* BitBtn6;  ///< 显示全部
    QPushButton* BitBtn1;  ///< 确定送工厂 / 确定返回
    QPushButton* BitBtn2;  ///< 退出
    QPushButton* SpeedButton1;
    QCheckBox* CheckBox1;
    TickList* DBAdvListView1;

    void find();
    void showAll();
    void confirm();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void load(bool withDates);
    void modeChanged();
    bool withDates_ = true;
};

}  // namespace orders
