/*
 * Runs a two-stage lock: the window first offers 离开 or 取消, and after 离开 it stays until the
 * operator's password is typed. locked_ and unlocked_ carry that state, and reject and closeEvent
 * consult them so that Escape or a close request cannot end the lock. leave swaps the controls of
 * the first stage for the password row, and resume compares the password and closes the window.
 */
#include "admin/guaqifrm.h"

#include "common/session.h"
#include "common/windowhelpers.h"
#include "platform/helpers/seams.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace admin {

Tguaqi::Tguaqi(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("guaqi"));
    setWindowTitle(QStringLiteral("暂时离开"));
    // No close box and no system menu.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    GroupBox1 = new QGroupBox(QStringLiteral("暂时离开"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));

    BitBtn1 = new QPushButton(QStringLiteral("离开"), GroupBox1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("取消"), GroupBox1);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    Label1 = new QLabel(QStringLiteral("密  码"), GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEchoMode(QLineEdit::Password);
    Edit1->setMinimumWidth(160);
    BitBtn3 = new QPushButton(QStringLiteral("继续使用"), GroupBox1);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    // Enter in the password field already runs resume through returnPressed; an automatic default
    // button could be pressed by the same key as well.
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3}) {
        b->setMinimumSize(90, 32);
        b->setAutoDefault(false);
    }

    auto* grid = new QGridLayout(GroupBox1);
    grid->setContentsMargins(20, 20, 20, 16);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    auto* offer = new QHBoxLayout;
    offer->addStretch();
    offer->addWidget(BitBtn1);
    offer->addSpacing(20);
    offer->addWidget(BitBtn2);
    offer->addStretch();
    grid->addLayout(offer, 0, 0, 1, 3);
    grid->addWidget(Label1, 1, 0);
    grid->addWidget(Edit1, 1, 1);
    grid->addWidget(BitBtn3, 1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 14);
    layout->addWidget(GroupBox1);
    setMinimumWidth(380);

    connect(BitBtn1, &QPushButton::clicked, this, &Tguaqi::leave);
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        if (!locked_)
            QDialog::reject();
    });
    connect(BitBtn3, &QPushButton::clicked, this, &Tguaqi::resume);
    connect(Edit1, &QLineEdit::returnPressed, this, &Tguaqi::resume);

    // The password row shares the grid with the offer and stays hidden until leave shows it.
    Label1->hide();
    Edit1->hide();
    BitBtn3->hide();
}

void Tguaqi::showEvent(QShowEvent* event)
{
    // Text typed before is wiped on every show. The row is hidden only while unlocked, since a
    // locked window shown again still needs its password field.
    Edit1->clear();
    if (!locked_) {
        BitBtn3->hide();
        Label1->hide();
        Edit1->hide();
    }
    QDialog::showEvent(event);
}

void Tguaqi::leave()
{
    // From here on reject and closeEvent refuse to close the window, so 取消 is hidden along with
    // 离开.
    locked_ = true;
    Label1->show();
    Edit1->show();
    BitBtn3->show();
    GroupBox1->setTitle(QStringLiteral("继续使用系统"));
    setWindowTitle(QStringLiteral("继续使用系统"));
    BitBtn1->hide();
    BitBtn2->hide();
    Edit1->clear();
    Edit1->setFocus();
}

bool Tguaqi::resume()
{
    if (!locked_)
        return false;
    // The comparison is exact, including case and spaces. A mismatch keeps the window locked and
    // leaves the typed text in place.
    if (Edit1->text() != common::currentOperatorPassword()) {
        seams::error(QStringLiteral("对不起，密码错误！注意：密码就是您的登陆本软件的密码！"));
        return false;
    }
    // Set before accept, so that a close event arriving while the dialog finishes is let through.
    unlocked_ = true;
    common::CloseInfoBoxLater(QStringLiteral("系统可以继续使用！"));
    accept();
    return true;
}

void Tguaqi::reject()
{
    // Escape: like 取消 while offering; nothing while locked.
    if (!locked_)
        QDialog::reject();
}

void Tguaqi::closeEvent(QCloseEvent* event)
{
    // Covers close requests that do not come through reject, such as one from the window system.
    if (locked_ && !unlocked_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

}  // namespace admin
