#pragma once
// Pieces shared by the source files of the intake screen: the makers of its
// fixed-layout controls and the message for a statement that failed.

#include "platform/seams.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRect>
#include <QString>

#include <exception>

namespace orders::intakescreen {

inline const QString kMemberFirst = QStringLiteral("请您刷卡或输入正确的卡号后回车！注意；输入卡号后必须敲一下键盘上的回车键！");

inline QGroupBox* boxGroup(const QString& title, QWidget* inner, QWidget* parent, const QRect& geometry)
{
    auto* group = new QGroupBox(title, parent);
    group->setGeometry(geometry);
    inner->setParent(group);
    inner->setGeometry(6, 20, geometry.width() - 12, 24);
    return group;
}

inline QLineEdit* lineEdit(const QString& name, QWidget* parent = nullptr)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

inline QLabel* label(const QString& text, QWidget* parent, int x, int y, int w = 0)
{
    auto* l = new QLabel(text, parent);
    l->move(x, y);
    if (w > 0)
        l->resize(w, l->sizeHint().height());
    else
        l->adjustSize();
    return l;
}

inline void showDbError(const std::exception& e) { seams::error(QString::fromUtf8(e.what())); }

}  // namespace orders::intakescreen
