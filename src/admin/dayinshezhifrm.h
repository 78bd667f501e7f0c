#pragma once
// The print settings window: shop name, scrolling text, background picture,
// receipt paper, margin, preview, copies, photo switch, login and exit
// hints, the details the intake receipt and the factory list print, the
// receipt footer, and a test print.

#include "platform/print/receipt.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace common {
class MainWindow;
}

namespace admin {

class Tdayinshezhi : public QDialog {
    Q_OBJECT
public:
    explicit Tdayinshezhi(QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr;         ///< 店铺名称
    QPlainTextEdit* Memo1 = nullptr;    ///< 滚动字幕
    QLineEdit* Edit4 = nullptr;         ///< 背景图片
    QPushButton* pictureButton = nullptr;
    QButtonGroup* RadioGroup1 = nullptr;  ///< paper width: 0 58, 1 76, 2 80, 3 120
    QButtonGroup* RadioGroup3 = nullptr;  ///< left margin: 0 "0.2 厘米", 1 "0.4 厘米"
    QPlainTextEdit* Memo2 = nullptr;    ///< 小票尾部文字
    QButtonGroup* RadioGroup2 = nullptr;  ///< 0 预览后打印, 1 不预览直接打印
    QSpinBox* RzSpinner1 = nullptr;     ///< 份数
    QButtonGroup* RadioGroup5 = nullptr;  ///< 0 ask the copies, 1 print 份数
    QButtonGroup* RadioGroup4 = nullptr;  ///< 0 photo on, 1 photo off
    /// CheckBox1 … CheckBox16 at index 1 … 16.
    QCheckBox* checkBox(int number) const { return checkBoxes_.value(number); }
    QPushButton* saveButton = nullptr;
    QPushButton* testButton = nullptr;
    QPushButton* exitButton = nullptr;
    QPushButton* drawerHelpButton = nullptr;

    /// Fills every control from the settings and the 小票 row.
    void loadSettings();
    /// "保存".
    void save();
    /// "小票打印测试": previews the test receipt for the choices on screen.
    void testPrint();
    /// "...": choose the background picture and show it at once.
    void chooseBackground();
    /// Opens the document on the cash drawer and paper feed.
    void openDrawerHelp();

    /// The test receipt of a paper width.
    static platform::ReceiptDocument testReceipt(int widthMm);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildShopPanel();
    QWidget* buildPrintPanel();
    QWidget* buildOptionsPanel();
    QWidget* buildNotesPanel();
    QString chosenWidth() const;
    QString chosenMargin() const;

    QList<QCheckBox*> checkBoxes_;
    /// 份数 as the settings file held it when the window loaded, and
    /// whether the operator has changed the copies since: an untouched
    /// spinner saves the stored text back unchanged.
    QString storedCopies_;
    bool copiesChanged_ = false;
};

/// Called with the photo switch whenever the settings window saves it, so
/// an open intake screen can change its photo label at once.
void setPhotoSwitchListener(std::function<void(bool photoOn)> listener);

/// Installs the main-menu command that opens the window.
void installPrintCommands(common::MainWindow& main);

}  // namespace admin
