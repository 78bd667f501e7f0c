#pragma once
// 收件: the counter's intake screen. The operator chooses a member by card
// or search, or a walk-in customer by name and phone, fills the ticket's
// lines through the entry boxes, the pickers, the quick code, the quick
// buttons, a direct amount or a copied past item, and saves the ticket.
// Long-lived and modeless; closing hides it; every showing starts a new
// ticket. The lines live in an IntakeLines beside the window, the ticket's
// state is read with ticket().

#include "orders/catalogue/intakepicker.h"
#include "orders/intake/intakelines.h"
#include "orders/intake/intaketicket.h"

#include <QAbstractTableModel>
#include <QGroupBox>
#include <QWidget>

#include <functional>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;
class QToolButton;

namespace admin {
struct PopupSwitches;
}
namespace common {
class ReportGrid;
}

namespace orders {

class RephotoList;

class Tshouyi;

/// A captioned group of radio buttons chosen by index.
class IndexRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    IndexRadioGroup(const QString& title, const QStringList& items, QWidget* parent);
    int itemIndex() const;
    void setItemIndex(int index);
    QRadioButton* button(int index) const;
signals:
    /// The operator clicked an item.
    void clicked(int index);

private:
    QButtonGroup* group_;
};

/// The line grid's model: row 0 the title, row 1 the headers, rows 2 to
/// 1001 the ticket's lines; column 0 numbers them.
class IntakeGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    IntakeGridModel(Tshouyi* screen, IntakeLines* lines);
    static constexpr int kFirstLineRow = 2;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    /// Everything changed (a line added or deleted, the ticket emptied).
    void reload();
    void rowChanged(int line);

private:
    Tshouyi* screen_;
    IntakeLines* lines_;
};

class Tshouyi : public QWidget {
    Q_OBJECT
public:
    explicit Tshouyi(QWidget* parent = nullptr);
    ~Tshouyi() override;

    // Customer.
    IndexRadioGroup* RzRadioGroup1;  ///< 顾客类型: 会员 (0), 散客 (1)
    QPushButton* SpeedButton2;       ///< 关于牌号的说明
    QGroupBox* GroupBox1;            ///< 会员信息
    QLineEdit* Edit1;                ///< 卡号
    QLineEdit* Edit2;                ///< 姓名
    QLineEdit* Edit17;               ///< 地址
    QLineEdit* Edit6;                ///< 电话
    QLineEdit* Edit18;               ///< 会员类型
    QLineEdit* Edit26;               ///< 卡内余额 (after this ticket)
    QLineEdit* Edit3;                ///< hidden: 卡内金额 as looked up
    QGroupBox* GroupBox2;            ///< 散客信息
    QLineEdit* Edit7;                ///< walk-in name
    QLineEdit* Edit9;                ///< walk-in phone
    QLabel* Label7;                  ///< photo state
    QGroupBox* GroupBox4;            ///< 模糊查找会员
    QLineEdit* Edit8;
    QGroupBox* GroupBox19;           ///< 模糊查找散客
    QLineEdit* Edit19;
    QGroupBox* GroupBox5;            ///< 请双击选中的会员
    common::ReportGrid* DBGridEh5;
    QPushButton* BitBtn10;
    QGroupBox* GroupBox20;           ///< 请双击选中的散客
    common::ReportGrid* DBGridEh1;
    QPushButton* BitBtn11;
    QLabel* Label8;                  ///< 收件单号
    QLabel* Label4;                  ///< 流水号

    // Quick operations.
    QList<QPushButton*> quickButtons;  ///< BitBtn15 … BitBtn24, presets 1 to 10
    QLabel* quickSettingsLabel;        ///< 点此设置常用快捷操作项目
    QLineEdit* Edit31;                 ///< direct amount
    QPushButton* BitBtn4;              ///< its 确定

    // Line entry.
    QLineEdit* Edit16;  ///< 服务项目
    QLineEdit* Edit10;  ///< 物品名称
    QLineEdit* Edit11;  ///< 颜色
    QLineEdit* Edit15;  ///< 品牌
    QLineEdit* Edit13;  ///< 备注/瑕疵
    QLineEdit* Edit21;  ///< 附件
    QLineEdit* Edit14;  ///< 牌号
    QComboBox* ComboBox3;  ///< 业务员
    QLineEdit* Edit12;     ///< 折前价格
    QComboBox* ComboBox2;  ///< 折扣
    QSpinBox* AdvSpinEdit1;  ///< 数量
    QPushButton* BitBtn2;    ///< 添加到收件单

    // The grid and its title row.
    QTableView* AdvStringGrid1;
    QLineEdit* Edit25;  ///< quick code
    QToolButton* copyButton;        ///< 从收件记录中复制
    QToolButton* morePhotosButton;  ///< 拍多张照片
    QToolButton* deleteRowButton;   ///< 删除选中行
    QToolButton* priceMethodButton; ///< 设置价格计算方式
    QMenu* gridMenu;                ///< 删除当前行, 拍多张照片

    // Bottom row.
    QLineEdit* Edit4;    ///< 合计金额
    QLineEdit* Edit30;   ///< 合计积分
    IndexRadioGroup* RzRadioGroup2;  ///< 已付款 (0), 未付款 (1)
    IndexRadioGroup* RadioGroup1;    ///< 正常取件 (0), 即时取件 (1)
    QGroupBox* intakeDateGroup;
    QDateEdit* DateTimePicker2;  ///< 收件日期
    QPushButton* BitBtn14;       ///< 不预览直接打印
    QDateEdit* DateTimePicker1;  ///< 预计取件日期
    QPushButton* BitBtn6;        ///< 设置时间间隔
    QPushButton* BitBtn1;        ///< 保存
    QPushButton* BitBtn3;        ///< 退出
    QToolButton* RzMenuButton1;  ///< 补打印小票/补拍照片

    // Camera.
    QWidget* VideoWindow1;  ///< the live picture, top right

    /// The lines of the ticket.
    IntakeLines& lines() { return lines_; }
    const IntakeLines& lines() const { return lines_; }
    /// The ticket as it now stands on the screen.
    IntakeTicket ticket() const;

    /// What showing the window does: a new, empty ticket.
    void startNewTicket();
    /// The photo label: "拍照功能已开启..." in blue, or "拍照功能已关闭..." in red.
    void showPhotoSwitch(bool photoOn);
    /// After a saved ticket: the next numbers, an empty grid and empty customer
    /// boxes, 正常取件 and 已付款; the customer type, the discount box, the
    /// dates and the entry boxes stay as they are.
    void resetAfterSave();
    /// What closing does before the window hides: payment state and column widths.
    void writeClosingSettings();

    // Customer.
    void setCustomerType(int index);
    /// Enter in the card box.
    void enterCard();
    /// The card box losing the focus.
    void leaveCard();
    void runMemberSearch();
    void pickMemberRow(int row);
    /// Fills the walk-in list at every key: the names and phones containing
    /// the box's text; an empty box lists every one of them.
    void runWalkInSearch();
    /// Reads the walk-in pairs ahead on the list's connection, on a worker,
    /// opening it first: showing the screen does it, and a saved ticket (a
    /// write empties the cache of every other connection).
    void readWalkInPairsAhead();
    void pickWalkInRow(int row);
    void enterWalkInName();
    void enterWalkInPhone();

    // Lines.
    /// "添加到收件单".
    void addLine();
    /// The picker steps: one alone (a double click) or the whole chain.
    void pickerStep(PickerKind kind);
    void runPickerChain();
    /// The list price after the focus leaves the service or item-name box.
    void refreshListPrice();
    /// An in-place edit of a grid cell (line row from 0).
    void editCell(int line, int column, const QString& text);
    /// "删除选中行" / "删除当前行" on the current grid row.
    void deleteCurrentLine();
    /// The grid's current line row (from 0); -1 on the title or header row.
    int currentLine() const;
    /// 拍多张照片: one more photo of the current line into its folder.
    void takeMorePhotos();
    void setCurrentCell(int line, int column);
    /// 合计金额 and 卡内余额; 合计积分 too (setPoints), "0" when no line has
    /// points, else only when a line has points.
    void refreshTotals(bool setPoints);

    // Quick entry.
    void enterQuickCode();
    /// Quick button of preset n (1 to 10).
    void pressQuickButton(int n);
    void enterDirectAmount();
    void copyPastItem();
    /// Captions of the quick buttons and the pickup-mode preset.
    void readQuickPresets();

    // Settings dialogs and dates.
    void openPickupInterval();
    void intakeDateChanged();
    void switchPreviewOff();

    /// "保存".
    void save();
    /// What "保存" runs with the screen; the save of the ticket plugs in here.
    static void setSaveHandler(std::function<void(Tshouyi&)> handler);

    /// Takes the photo of a new line when photos are on; returns its folder name.
    static void setLinePhotoTaker(std::function<QString()> taker);

    /// True when the line entry began in the quick-code box.
    bool lineBeganInQuickCode() const { return beganInQuickCode_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildCustomerArea();
    void buildQuickArea();
    void buildEntryRow();
    void buildGrid();
    void buildBottomRow();
    void buildCameraPreview();
    /// The grid's pop-up menu: 删除当前行, 拍多张照片.
    void buildGridMenu();
    /// The menu of 补打印小票/补拍照片.
    void buildReprintMenu();
    /// The live picture from the first camera; any failure leaves it black.
    void startCameraPreview();
    /// Lets the camera go; any failure is ignored.
    void stopCamera();
    void wire();
    /// The order in which Tab visits the controls.
    void setKeyboardOrder();
    void clearMemberBoxes();
    void fillMember(const QString& card, const QString& name, const QString& phone, const QString& balance,
                    const QString& address, const QString& type, const QString& discount);
    void clearEntryBoxes();
    void setPreviewButtonVisible(bool visible);
    void applyColumnWidths();
    /// The grid's column widths into the settings; throws when a write fails.
    void writeColumnWidths();
    void setExpectedPickupFromInterval();
    void finishLine(const QString& keptDiscount);
    void quickLine(const QString& service, const QString& itemName, const QString& price);
    IntakePicker* picker(PickerKind kind);
    /// The colour, brand, defect, accessory and tag steps whose switch is on.
    void runSwitchedSteps(const admin::PopupSwitches& switches);

    IntakeLines lines_;
    RephotoList* rephotoList_ = nullptr;
    IntakeGridModel* model_;
    bool beganInQuickCode_ = false;
    bool normalPickupPreset_ = false;
};

}  // namespace orders
