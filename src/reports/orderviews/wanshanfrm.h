#pragma once
// 修改/完善收件信息: the colour, brand, accessories, defects and the
// customer's name and phone of one garment line still in the shop, edited
// for the business overview, which writes them.

#include "platform/database/database.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace reports {

struct LineCorrection;

class Twanshan : public QDialog {
    Q_OBJECT
public:
    explicit Twanshan(QWidget* parent = nullptr);

    QLabel* Label7;          ///< 物品名称
    QLabel* Label8;          ///< 服务项目
    QComboBox* ComboBox2;    ///< 品牌
    QComboBox* ComboBox1;    ///< 颜色
    QComboBox* ComboBox3;    ///< 附件
    QPlainTextEdit* Memo1;   ///< 备注(瑕疵)
    QLineEdit* Edit1;        ///< 顾客姓名
    QLineEdit* Edit2;        ///< 联系电话
    QPushButton* BitBtn1;    ///< 保存
    QPushButton* BitBtn3;    ///< 退出

    /// True only after "保存" since the dialog was last shown.
    bool ChangesConfirmed = false;

    /// The line the next showing fills the boxes from.
    void setLine(const platform::Row& line);
    /// The texts of the boxes as they stand.
    LineCorrection correction() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    platform::Row line_;
};

}  // namespace reports
