/*
 * Shows a modal password prompt and leaves its outcome in public fields for the caller to read
 * once the window has closed. Each showing first clears the fields, then one of three ways out
 * follows: confirm sets PasswordConfirmed, cancelVerification sets VerificationCancelled, and a
 * plain exit sets neither. The fields must be read before the window is shown again.
 */
#include "members/mimafrm.h"

#include "common/formparts.h"
#include "common/keyfilters.h"
#include "common/windowhelpers.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace members {

Tmima::Tmima(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("mima"));
    setWindowTitle(QStringLiteral("请输入会员卡密码"));
    setModal(true);

    QFont big = font();
    big.setPointSize(12);

    auto* caption = new QLabel(QStringLiteral("会员卡密码"), this);
    caption->setObjectName(QStringLiteral("Label1"));
    caption->setFont(big);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEchoMode(QLineEdit::Password);
    Edit1->setFont(big);
    Edit1->setMinimumWidth(200);

    BitBtn1 = common::formButton(QStringLiteral("确定"), QStringLiteral("BitBtn1"), this);
    BitBtn2 = common::formButton(QStringLiteral("退出"), QStringLiteral("BitBtn2"), this);
    SpeedButton1 = new QPushButton(QStringLiteral("取消密码验证"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setFlat(true);
    // Keeps this button from becoming the dialog's default, so that Enter does not press it by
    // accident.
    SpeedButton1->setAutoDefault(false);
    SpeedButton1->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));

    const char* noteLines[] = {
        "    注意：如果会员卡没有设置密码，请直接点下边的",
        "“确定”按钮！如果不需要验证密码，可以点击“取消",
        "密码验证”进行设置。如果取消后要恢复密码验证，请",
        "点主界面菜单“会员管理”→“会员密码验证、卡内金",
        "额透支设置”来恢复密码验证。",
    };
    QStringList note;
    for (const char* line : noteLines)
        note << QString::fromUtf8(line);
    auto* noteLabel = new QLabel(note.join(QLatin1Char('\n')), this);
    noteLabel->setObjectName(QStringLiteral("Label2"));
    noteLabel->setStyleSheet(QStringLiteral("color: red;"));

    auto* entry = new QHBoxLayout;
    entry->addWidget(caption);
    entry->addWidget(Edit1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 12);
    layout->setSpacing(12);
    layout->addLayout(entry);
    layout->addLayout(common::centredButtonRow({BitBtn1, BitBtn2}));
    layout->addWidget(noteLabel);
    layout->addWidget(SpeedButton1, 0, Qt::AlignRight);
    // The window takes the size its contents need and the operator cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    common::EnterRuns(Edit1, [this] { confirm(); });
    connect(BitBtn1, &QPushButton::clicked, this, &Tmima::confirm);
    // Leaves both flags false, which is how a caller recognises a plain exit.
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpeedButton1, &QPushButton::clicked, this, &Tmima::cancelVerification);
}

void Tmima::showEvent(QShowEvent* event)
{
    // The results are cleared on showing, not on closing, so they stay readable after the window
    // closes and a reused window never carries over the previous card's entry.
    PasswordConfirmed = false;
    VerificationCancelled = false;
    EnteredPassword.clear();
    Edit1->clear();
    QDialog::showEvent(event);
    common::centreOnDesktop(this);
    Edit1->setFocus();
}

void Tmima::confirm()
{
    // An empty entry is accepted, because a card may have no password. The result is filled in
    // before accept(), which ends the dialog.
    EnteredPassword = Edit1->text().trimmed();
    PasswordConfirmed = true;
    accept();
}

void Tmima::cancelVerification()
{
    // Without administrator rights the window stays open and the password can still be typed.
    if (!common::RequireAdministrator())
        return;
    // Both this way and the plain exit end in reject(), so only this flag tells them apart. No
    // setting is changed here.
    VerificationCancelled = true;
    reject();
}

}  // namespace members
