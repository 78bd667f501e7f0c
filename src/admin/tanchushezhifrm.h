#pragma once
// 收件时自动弹出界面设置: which pickers open by themselves during intake.

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace admin {

class Ttanchushezhi : public QDialog {
    Q_OBJECT
public:
    explicit Ttanchushezhi(QWidget* parent = nullptr);

    QCheckBox* serviceBox() const { return service_; }
    QCheckBox* colourBox() const { return colour_; }
    QCheckBox* brandBox() const { return brand_; }
    QCheckBox* remarkBox() const { return remark_; }
    QCheckBox* accessoryBox() const { return accessory_; }
    QCheckBox* tagBox() const { return tag_; }
    QPushButton* saveButton() const { return save_; }

    /// Ticks the boxes from the settings file.
    void load();
    /// "保存": writes the five switches and closes. True when saved.
    bool save();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCheckBox* service_ = nullptr;
    QCheckBox* colour_ = nullptr;
    QCheckBox* brand_ = nullptr;
    QCheckBox* remark_ = nullptr;
    QCheckBox* accessory_ = nullptr;
    QCheckBox* tag_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* exit_ = nullptr;
};

}  // namespace admin
