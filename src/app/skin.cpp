/*
 * Sets the Fusion style, the default font and one style sheet for the whole application, so
 * windows need no styling code of their own.
 */
#include "app/skin.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

namespace app {

void applySkin(QApplication& application)
{
    application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPointSize(10);
    application.setFont(font);
    // Type selectors such as QDialog also match derived classes. The white tool bar depends on the
    // object name RzToolbar1: under another name it loses this background and spacing.
    application.setStyleSheet(QStringLiteral(
        "QMainWindow, QDialog { background: #eef3f8; }"
        "QMenuBar { background: #dfe8f3; }"
        "QMenuBar::item:selected, QMenu::item:selected { background: #3d7cc9; color: white; }"
        "QToolBar#RzToolbar1 { background: white; spacing: 4px; }"
        "QStatusBar { background: #dfe8f3; }"
        "QStatusBar QLabel { padding: 0 6px; }"
        "QPushButton { min-height: 24px; padding: 2px 12px; }"
        "QGroupBox { font-weight: bold; }"
        "QHeaderView::section { background: #dfe8f3; padding: 3px; border: 1px solid #b8c7d9; }"
        "QTableView { gridline-color: #c9d5e3; selection-background-color: #3d7cc9; }"));
}

}  // namespace app
