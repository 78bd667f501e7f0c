#pragma once
// The shop display settings: shop name, background picture, scrolling text,
// the two text colours of the main window, the centre caption and the
// factory switch.

#include <QColor>
#include <QDialog>

#include <functional>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace app {

/// Asks for a colour, starting at initial; an invalid colour when cancelled.
using ColourChooser = std::function<QColor(const QColor& initial)>;
QColor chooseColour(const QColor& initial);
/// Replaces the colour chooser (tests); an empty one restores the colour dialog.
/// Returns the one it replaced.
ColourChooser setColourChooser(ColourChooser chooser);

class Tbeijing : public QDialog {
    Q_OBJECT
public:
    explicit Tbeijing(QWidget* parent = nullptr);

    /// Fills the boxes from the settings file, as each showing does.
    void load();
    /// 保存: writes the settings and updates the main window at once. False
    /// when refused or failed (the window then stays open).
    bool save();
    void choosePicture();
    void chooseToolBarColour();
    void chooseCaptionColour();

    QLineEdit* Edit5 = nullptr;  ///< 店铺名称
    QLineEdit* Edit1 = nullptr;  ///< 背景图片
    QLineEdit* Edit2 = nullptr;  ///< 软件工具栏文字颜色
    QLineEdit* Edit3 = nullptr;  ///< 图片中部文字颜色
    QLineEdit* Edit4 = nullptr;  ///< 滚动字幕
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    QRadioButton* showCaption = nullptr;   ///< 显示
    QRadioButton* hideCaption = nullptr;   ///< 不显示
    QGroupBox* RadioGroup2 = nullptr;
    QRadioButton* factoryOn = nullptr;     ///< 使用
    QRadioButton* factoryOff = nullptr;    ///< 停止使用
    QPushButton* BitBtn1 = nullptr;        ///< 保存
    QPushButton* BitBtn2 = nullptr;        ///< 退出

private:
    void chooseColourInto(QLineEdit* box);
};

/// Opens Tbeijing modally (the menu command), made and freed each time.
void openShopDisplaySettings();

}  // namespace app
