#pragma once
// The seven pickers of the intake line entry as one window class: service
// item, item name, colour, brand, defects, accessories and tag. Each lists
// the rows of one table, narrows the list while the operator types
// (PickerQuickSearch) and hands the choice back in SelectedText. All but the
// tag picker also write the choice straight into the intake screen's box,
// so that a choice made in a picker reopened through "上一步" reaches the line.

#include <QDialog>
#include <QPointer>

#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace orders {

enum class PickerKind { Service, ItemName, Colour, Brand, Defect, Accessory, Tag };

/// The intake screen's boxes that the pickers write into.
struct PickerTargets {
    QPointer<QLineEdit> service;      ///< Edit16
    QPointer<QLineEdit> itemName;     ///< Edit10
    QPointer<QLineEdit> price;        ///< Edit12
    QPointer<QLineEdit> colour;       ///< Edit11
    QPointer<QLineEdit> brand;        ///< Edit15
    QPointer<QLineEdit> defects;      ///< Edit13
    QPointer<QLineEdit> accessories;  ///< Edit21
};
/// The intake screen registers its boxes once.
void setIntakePickerTargets(const PickerTargets& targets);
const PickerTargets& intakePickerTargets();

class IntakePicker : public QDialog {
    Q_OBJECT
public:
    explicit IntakePicker(PickerKind kind, QWidget* parent = nullptr);

    /// "Tdanxuanxiangmu", "Tdanxuanleixing", "Tyanse", "Tpinpai", "Txiaci",
    /// "Tduoxuanfujian" or "Txuanxiepai".
    static QString className(PickerKind kind);
    static QString caption(PickerKind kind);
    PickerKind kind() const { return kind_; }
    bool multiSelect() const;

    /// The choice of the last showing; empty unless a choice was made.
    QString SelectedText;
    /// Item name picker only: the service whose item names are listed.
    QString ServiceFilter;

    QListWidget* ListView1;
    QLineEdit* Edit1;            ///< the filter box
    QPushButton* showAllButton;  ///< 显示全部
    QPushButton* popupButton;    ///< 设置自动弹出界面
    QPushButton* previousButton = nullptr;  ///< 上一步 (all but the service picker)
    QPushButton* exitButton = nullptr;      ///< 退出 (colour, brand, tag)
    QPushButton* okButton = nullptr;        ///< 确定 (defects, accessories)

    /// PickerQuickSearch: lists the rows matching the filter box now.
    void runFilter();
    /// Lists every item name of ServiceFilter, without filter.
    void listServiceItems();
    /// A click on an entry (by its position in the list).
    void clickEntry(int row);
    /// Enter in the list.
    void enterInList();
    /// "确定" of the multi-select pickers.
    void confirm();
    /// "上一步": shows the picker before this one on top of it.
    void openPrevious();
    /// The name stored with an entry.
    QString nameAt(int row) const;
    bool tickedAt(int row) const;

    /// The picker before this one in the chain (none for the service picker).
    static std::optional<PickerKind> previousKind(PickerKind kind);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill(const QString& text);
    void addEntry(int number, const QString& name);
    void writeTarget(QLineEdit* box, const QString& text);
    PickerKind kind_;
    QGroupBox* listGroup_;
    QGroupBox* filterGroup_;
    QPointer<IntakePicker> opener_;  ///< the picker whose "上一步" showed this one
};

/// The long-lived picker of a kind (made at start), or one kept under
/// fallbackParent when the program made none (tests of single windows).
IntakePicker* intakePicker(PickerKind kind, QWidget* fallbackParent);

/// The tag picker for other screens: lists the free tags, returns the tag
/// chosen (trimmed), empty when the window was closed without a choice.
QString pickTag(QWidget* parent);

}  // namespace orders
