#pragma once
// 常用快捷操作设置: the ten quick-intake presets and the pickup mode of a quick line.

#include <QDialog>

#include <array>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace admin {

class Tchangyongcaozuo : public QDialog {
    Q_OBJECT
public:
    explicit Tchangyongcaozuo(QWidget* parent = nullptr);

    /// The boxes of preset n (1 to 10).
    QLineEdit* serviceBox(int n) const { return service_[n - 1]; }
    QLineEdit* itemBox(int n) const { return item_[n - 1]; }
    QLineEdit* priceBox(int n) const { return price_[n - 1]; }
    QRadioButton* normalButton() const { return normal_; }
    QRadioButton* instantButton() const { return instant_; }
    QPushButton* saveButton() const { return save_; }

    /// Fills the boxes from the settings file.
    void load();
    /// "保存": checks the prices, writes the keys and closes. True when saved.
    bool save();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::array<QLineEdit*, 10> service_{};
    std::array<QLineEdit*, 10> item_{};
    std::array<QLineEdit*, 10> price_{};
    QRadioButton* normal_ = nullptr;
    QRadioButton* instant_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* exit_ = nullptr;
};

}  // namespace admin
