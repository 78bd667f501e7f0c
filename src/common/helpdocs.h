#pragma once
// The help documents shipped in the program folder.

#include <QString>

namespace common {

/// The program's help (menu 系统帮助).
inline const QString kHelpDocument = QStringLiteral("help.html");
/// Frequently asked questions (menu 常见问题).
inline const QString kFaqDocument = QStringLiteral("常见问题.txt");
/// How to set the printer to open the cash drawer and feed the paper.
inline const QString kCashDrawerDocument = QStringLiteral("设置开钱箱-打印后自动走纸设置方法.html");
/// How to save a workbook in the Excel 97-2003 format for the imports.
inline const QString kExcelFormatDocument = QStringLiteral("转换表格为2003格式.html");

/// The full path of a help document in the program folder.
QString helpDocumentPath(const QString& name);
/// Opens a help document of the program folder with the desktop. When it is
/// missing, or no program opens it, the operator is told which; false then.
bool openHelpDocument(const QString& name);

}  // namespace common
