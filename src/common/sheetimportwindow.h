#pragma once
// The layout and the flow the two Excel import windows share: the workbook
// and sheet boxes, the file dialog, the sheet-name help, the two links, and
// 开始导入 (read the sheet, check every row, then write all rows in one
// transaction, all as long work while a progress window shows).

#include "platform/database/sheetimport.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class Database;
}

namespace common {

class SheetImportWindow : public QDialog {
    Q_OBJECT
public:
    /// 开始导入. True when the rows were written (the window is then closed).
    bool startImport();
    /// 选择EXCEL表格.
    void chooseFile();

    QLineEdit* Edit2;            ///< 文件路径
    QPushButton* SpeedButton1;   ///< 选择EXCEL表格
    QLineEdit* Edit1;            ///< 工作表名称
    QPushButton* SpeedButton2;   ///< 什么是工作表名？
    QPushButton* BitBtn1;        ///< 开始导入
    QPushButton* BitBtn2;        ///< 退出
    QLabel* Label3;              ///< 如何导入用EXCEL2007(2010)等编辑的表格?
    QLabel* Label4;              ///< 打开表格格式文件所在目录

protected:
    /// templateName: the workbook in the program folder whose layout the sheet follows.
    SheetImportWindow(const QString& objectName, const QString& caption, const QString& whatIsImported,
                      const QString& templateName, QWidget* parent);

    /// The column titles the sheet must hold.
    virtual QStringList sheetColumns() const = 0;
    /// Checks the rows read and keeps what it will write; the refusal shown
    /// to the operator, or empty when the rows may be written.
    virtual QString checkRows(platform::Database& db, const platform::SheetTable& sheet) = 0;
    /// Writes the rows kept by checkRows (inside the transaction).
    virtual void writeRows(platform::Database& db, const platform::ProgressFn& progress) = 0;
    /// The self-closing box after the commit.
    virtual QString successText() const = 0;

    void showEvent(QShowEvent* event) override;
};

}  // namespace common
