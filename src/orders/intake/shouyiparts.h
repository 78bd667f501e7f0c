#pragma once
// Pieces shared by the source files of the intake screen: the makers of its
// fixed-layout controls and the message for a statement that failed.

#include "platform/helpers/seams.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QStyle>
#include <QStyleOptionButton>

#include <exception>

namespace orders::intakescreen {

/// The row of quick buttons and "添加到收件单" between the entry row and
/// the line grid, beside the camera picture.
constexpr int kQuickRowTop = 189;
constexpr int kQuickRowHeight = 54;
constexpr int kGridTop = kQuickRowTop + kQuickRowHeight + 3;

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

/// The width at which a push button shows its whole caption: the widest
/// line of the caption in the button's font, plus the frame and padding the
/// style puts around it, plus a little air.
inline int captionWidth(QPushButton* button)
{
    button->ensurePolished();
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.rect = QRect(0, 0, 400, qMax(button->height(), 30));
    if (button->autoDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    int text = 0;
    for (const QString& line : button->text().split(QLatin1Char('\n')))
        text = qMax(text, button->fontMetrics().horizontalAdvance(line));
    return text + (option.rect.width() - room.width()) + 8;
}

inline void showDbError(const std::exception& e) { seams::error(QString::fromUtf8(e.what())); }

}  // namespace orders::intakescreen
