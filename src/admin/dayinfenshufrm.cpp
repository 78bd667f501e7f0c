/*
 * Asks how many copies of the receipt to print this time. DefaultCopies goes in and is read on
 * each show, so it must be set before then; the answer comes out as text in CopyCount, which
 * confirm() fills from the spinner. The red label acts as a link that turns the prompt off for
 * later prints through a setting, without closing the window.
 */
#include "admin/dayinfenshufrm.h"

#include "common/settingkeys.h"
#include "platform/helpers/seams.h"

#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>

namespace admin {

Tdayinfenshu::Tdayinfenshu(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dayinfenshu"));
    setWindowTitle(QStringLiteral("请填写本次打印小票的份数"));
    // No title-bar buttons: the prompt is answered with 确定.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    auto* group = new QGroupBox(QStringLiteral("本次打印小票份数"), this);
    spinner_ = new QSpinBox(group);
    spinner_->setObjectName(QStringLiteral("RzSpinner1"));
    // The spinner takes any int, negative ones included; confirm() deals with those.
    spinner_->setRange(INT_MIN, INT_MAX);
    spinner_->setSingleStep(1);  // Page Up / Page Down step by ten steps
    spinner_->setAlignment(Qt::AlignCenter);
    spinner_->setMinimumWidth(140);
    QFont big = spinner_->font();
    big.setPointSize(26);
    big.setBold(true);
    spinner_->setFont(big);
    spinner_->setStyleSheet(QStringLiteral("QSpinBox { color: red; }"));
    auto* unit = new QLabel(QStringLiteral("份"), group);
    QFont unitFont = unit->font();
    unitFont.setPointSize(16);
    unit->setFont(unitFont);
    auto* row = new QHBoxLayout(group);
    row->addStretch();
    row->addWidget(spinner_);
    row->addWidget(unit);
    row->addStretch();

    ok_ = new QPushButton(QStringLiteral("确定"), this);
    ok_->setObjectName(QStringLiteral("BitBtn1"));
    // Enter in the spinner presses this button, so a typed number can be confirmed from the
    // keyboard.
    ok_->setDefault(true);
    ok_->setMinimumHeight(34);
    connect(ok_, &QPushButton::clicked, this, &Tdayinfenshu::confirm);

    link_ = new QLabel(QStringLiteral("    取消本提示，\n以后自动按默认设\n置的份数打印。"), this);
    link_->setObjectName(QStringLiteral("Label2"));
    link_->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    link_->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so eventFilter() watches its mouse events.
    link_->installEventFilter(this);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(link_);
    bottom->addStretch();
    bottom->addWidget(ok_, 0, Qt::AlignVCenter);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(bottom);
    // Taken after the layout is filled, so the hint counts all the parts. Only the width has a
    // minimum: a hint of 280 x 200 becomes 320 x 200.
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
}

void Tdayinfenshu::showEvent(QShowEvent* event)
{
    // Stays the answer if the prompt ends without confirm(), as with Escape, which rejects a
    // QDialog.
    CopyCount = QStringLiteral("1");
    spinner_->setValue(DefaultCopies);
    // Typing then replaces the default number instead of adding digits to it.
    spinner_->selectAll();
    spinner_->setFocus();
    // Subtracting the dialog's own centre gives its top-left corner: a screen centre of (682, 363)
    // and a 320 x 200 window give (523, 264).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

bool Tdayinfenshu::eventFilter(QObject* watched, QEvent* event)
{
    // Acts on release of the left button only; other events go on to the label as usual.
    if (watched == link_ && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        switchPromptOff();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Tdayinfenshu::confirm()
{
    // Takes over text that is still being typed, so value() matches what is on screen.
    spinner_->interpretText();
    const int value = spinner_->value();
    // A negative number counts as one copy: -3 gives 1, while 0 stays 0 and 5 stays 5.
    CopyCount = value < 0 ? QStringLiteral("1") : QString::number(value);
    accept();
}

void Tdayinfenshu::switchPromptOff()
{
    if (!seams::okCancel(QStringLiteral("确实要取消本次打印份数的提示功能？取消本提示后就按默认设置的小票打印份数打印。"),
                         QStringLiteral("询问")))
        return;
    try {
        // If this throws, the success message below is skipped.
        common::writeSetting(QStringLiteral("打印份数提示"), QStringLiteral("否"));
        seams::info(QStringLiteral("打印份数提示功能取消成功！下次打印之前不会出现打印份数提示，直接按默认份数打印。"));
    } catch (...) {
        // The current print goes on with the spinner's value either way.
    }
}

}  // namespace admin
