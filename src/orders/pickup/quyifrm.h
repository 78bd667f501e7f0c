#pragma once
// The pickup screen "付件": finds the items still in the shop, hands them
// over, cancels them, edits them and settles what is unpaid.

#include "orders/pickup/ticklist.h"
#include "platform/database/database.h"

#include <QWidget>


class QCheckBox;
class QDateEdit;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;

namespace orders {

class ArrearsPanel;


class Tquyi : public QWidget {
    Q_OBJECT
public:
    explicit Tquyi(QWidget* parent = nullptr);

    QGroupBox* RzRadioGroup1;
    QList<QRadioButton*> criteria;  ///< the five search criteria, in order
    QLineEdit* Edit1;
    QPushButton* BitBtn2;  ///< 精确检索
    QPushButton* BitBtn8;  ///< 模糊检索
    QPushButton* BitBtn1;  ///< 付件
    QPushButton* BitBtn4;  ///< 补收欠款
    QPushButton* BitBtn7;  ///< 撤消单子
    QPushButton* BitBtn3;  ///< 退出
    QCheckBox* CheckBox1;  ///< 全选/反选
    QLabel* Label14;       ///< 选中n行
    QLineEdit* Edit8;      ///< live filter
    QPushButton* BitBtn9;  ///< 显示全部未付物品
    QPushButton* BitBtn11; ///< 按收件日期查询
    QPushButton* BitBtn10; ///< 查看照片
    QLabel* Label3;        ///< unpaid total of the ticked rows
    QDateEdit* DateTimePicker1;  ///< 付件日期
    TickList* ListView1;
    QGroupBox* GroupBox6;
    QDateEdit* DateTimePicker2;
    QDateEdit* DateTimePicker3;
    QPushButton* BitBtn12;  ///< 查询
    QPushButton* BitBtn13;  ///< 关闭
    ArrearsPanel* GroupBox4;
    QMenu* PopupMenu1;

    int criterion() const;
    void setCriterion(int index);

    void exactSearch();
    void fuzzySearch();
    void listAll();
    void showDateRange();
    void searchByDate();
    void RecountSelection();
    void handOver();
    void cancelTicked();
    void showDetails();
    void copyPhone();
    void showPhoto();
    void showCardBalance();
    void changeTag();
    void putOnOccupiedTag();
    void editStoragePlace();
    void editCustomerName();
    void editPhone();
    void reprint();
    void sendReadySms();

signals:
    /// The ticked rows and the unpaid amount were counted again.
    void selectionRecounted();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QHBoxLayout* buildSearchBar();
    QGroupBox* buildListGroup();
    void buildPopupMenu();
    void connectCommands();
    void setTabChain();
    void showRows(const platform::Rows& rows);
    void liveFilterChanged();
    void selectAllClicked(bool ticked);
    TickList::Colours rowColours(int row) const;
    void setTicketCell(int row, const QString& source, const QString& value);
    void editTicketField(const QString& source, const QString& prompt, const QString& done);
    bool shown_ = false;
};

}  // namespace orders
