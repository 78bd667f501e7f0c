/*
 * Shows and stores the settings for text messages and displays how many messages the account has
 * left. Each showing reloads the settings from the database and, when a gateway is configured,
 * starts a short timer that asks for the balance. Saving checks the input, writes it and asks for
 * the balance again; an answer of -1, or none, turns automatic sending off in the database. Both
 * balance queries go through queryBalance(), which throws on failure and leaves each caller to
 * decide what happens to the window.
 */
#include "sms/duanxinfrm.h"

#include "common/windowhelpers.h"
#include "platform/database/database.h"
#include "platform/helpers/config.h"
#include "platform/helpers/seams.h"
#include "sms/longlived.h"
#include "sms/smsgateway.h"
#include "sms/smssettings.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace sms {

namespace {

// The lines are broken by hand, and a sentence often runs on into the next entry. They are joined
// with line breaks into one label, so a change of wording may mean moving text between
// neighbouring entries.
const QStringList kNote = {
    QStringLiteral("   1、使用短信功能前，请确定该电脑可"), QStringLiteral("以上网。"),
    QStringLiteral("   2、在确定使用短信功能后，请联系软"), QStringLiteral("件开发公司购买短信。"),
    QStringLiteral("   3、如要对单个会员或多个会员发送特"), QStringLiteral("殊短信或者对卡内金额不足的会员发送充"),
    QStringLiteral("值提醒短信，请点“会员管理”→“会员"), QStringLiteral("档案管理”。使用用里边的“单个会员发"),
    QStringLiteral("送短信”和“多个会员群发短信”和“发"), QStringLiteral("送提醒充值短信”功能。“付件”界面可"),
    QStringLiteral("以用“给顾客发送短信提醒来取走物品”"), QStringLiteral("功能发送提醒短信。"),
    QStringLiteral("   4、软件默认消费后和充值后不发送短"), QStringLiteral("信，请根据自己具体情况确定在消费和充"),
    QStringLiteral("值后是否给顾客发送提醒短信。")};

QLineEdit* edit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMinimumWidth(200);
    return e;
}

}  // namespace

Tduanxin::Tduanxin(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("duanxin"));
    setWindowTitle(QStringLiteral("短信功能设置"));
    setModal(true);

    auto* account = new QGroupBox(QStringLiteral("账户信息(必填)"), this);
    Edit7 = edit(account, "Edit7");
    Edit6 = edit(account, "Edit6");
    // Only the display is masked: text() still returns the real password, which both saving and
    // the balance query rely on.
    Edit6->setEchoMode(QLineEdit::Password);
    auto* accountForm = new QFormLayout(account);
    accountForm->addRow(QStringLiteral("账号"), Edit7);
    accountForm->addRow(QStringLiteral("密码"), Edit6);

    auto* signature = new QGroupBox(QStringLiteral("短信签名(比如写:快乐洗衣店)"), this);
    Edit8 = edit(signature, "Edit8");
    (new QVBoxLayout(signature))->addWidget(Edit8);

    auto* service = new QGroupBox(QStringLiteral("本店服务电话/微信(选填)"), this);
    Edit9 = edit(service, "Edit9");
    Edit10 = edit(service, "Edit10");
    auto* serviceForm = new QFormLayout(service);
    serviceForm->addRow(QStringLiteral("电话"), Edit9);
    serviceForm->addRow(QStringLiteral("微信"), Edit10);

    auto* switches = new QGroupBox(QStringLiteral("自动发送短信设置"), this);
    CheckBox3 = new QCheckBox(QStringLiteral("散客消费后自动发送提醒短信"), switches);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    CheckBox1 = new QCheckBox(QStringLiteral("会员消费后自动发送提醒短信"), switches);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2 = new QCheckBox(QStringLiteral("会员充值后自动发送提醒短信"), switches);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    auto* switchColumn = new QVBoxLayout(switches);
    switchColumn->addWidget(CheckBox3);
    switchColumn->addWidget(CheckBox1);
    switchColumn->addWidget(CheckBox2);

    auto* balance = new QGroupBox(QStringLiteral("本账户剩余短信条数"), this);
    Edit5 = new QLineEdit(balance);
    Edit5->setObjectName(QStringLiteral("Edit5"));
    Edit5->setReadOnly(true);
    Edit5->setFixedWidth(120);
    GatewayNote = new QLabel(QStringLiteral("没有设置短信网关地址，不能发送短信，也不能查询剩余短信条数。"), balance);
    GatewayNote->setObjectName(QStringLiteral("GatewayNote"));
    GatewayNote->setWordWrap(true);
    GatewayNote->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    // Starts hidden; load() and save() show it once they find that no gateway is configured.
    GatewayNote->hide();
    auto* balanceRow = new QHBoxLayout;
    balanceRow->addWidget(new QLabel(QStringLiteral("剩余短信"), balance));
    balanceRow->addWidget(Edit5);
    balanceRow->addWidget(new QLabel(QStringLiteral(" 条"), balance));
    balanceRow->addStretch();
    auto* balanceColumn = new QVBoxLayout(balance);
    balanceColumn->addLayout(balanceRow);
    balanceColumn->addWidget(GatewayNote);

    auto* note = new QGroupBox(QStringLiteral("说明"), this);
    auto* noteText = new QLabel(kNote.join(QLatin1Char('\n')), note);
    noteText->setObjectName(QStringLiteral("Label8"));
    (new QVBoxLayout(note))->addWidget(noteText);

    BitBtn1 = new QPushButton(QStringLiteral("保存"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setMinimumSize(100, 32);
    connect(BitBtn1, &QPushButton::clicked, this, &Tduanxin::save);
    BitBtn2 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setMinimumSize(100, 32);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // One query per showing. The 100 ms delay lets the window appear before the gateway is asked,
    // so a slow answer does not hold back its opening.
    Timer1->setSingleShot(true);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &Tduanxin::balanceAfterShowing);

    auto* left = new QVBoxLayout;
    left->addWidget(account);
    left->addWidget(signature);
    left->addWidget(service);
    left->addWidget(switches);
    left->addWidget(balance);
    auto* right = new QVBoxLayout;
    right->addWidget(note);
    right->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right);
}

void Tduanxin::showEvent(QShowEvent* event)
{
    // Loading on every showing matters because the same window object can be opened again: edits
    // abandoned with 退出 are replaced by the stored values.
    load();
    QDialog::showEvent(event);
}

void Tduanxin::hideEvent(QHideEvent* event)
{
    // Closed before the balance was asked: nothing is asked.
    Timer1->stop();
    QDialog::hideEvent(event);
}

// Everything is emptied before the read, so a failed read leaves a blank form instead of values
// from an earlier showing. The settings are fetched whole before the first box is filled, which
// means an error cannot leave the form half loaded.
void Tduanxin::load()
{
    for (QLineEdit* e : {Edit5, Edit6, Edit7, Edit8, Edit9, Edit10})
        e->clear();
    Edit7->setFocus();
    for (QCheckBox* c : {CheckBox1, CheckBox2, CheckBox3})
        c->setChecked(false);
    try {
        const SmsSettings s = LoadSmsSettings(platform::db());
        Edit7->setText(s.account);
        Edit8->setText(s.signature);
        Edit6->setText(s.password);
        Edit9->setText(s.servicePhone);
        Edit10->setText(s.serviceWeChat);
        CheckBox1->setChecked(s.memberSwitch);
        CheckBox2->setChecked(s.rechargeSwitch);
        CheckBox3->setChecked(s.walkInSwitch);
    } catch (const platform::DbError& e) {
        seams::prompts().message(platform::kAppTitle, e.message(), seams::Icon::Error);
    }
    // Decided separately from the read above: without a gateway the note appears and the timer is
    // not started, so no balance is asked.
    const bool gateway = SmsGateway::configured();
    GatewayNote->setVisible(!gateway);
    if (gateway)
        Timer1->start();
}

// Uses what is in the boxes at the moment, not what is stored. When the query throws, setText is
// not reached and Edit5 keeps its earlier content.
void Tduanxin::queryBalance()
{
    Edit5->setText(BalanceAsMessages(smsGateway().QueryBalance(Edit7->text(), Edit6->text())));
}

void Tduanxin::balanceAfterShowing()
{
    Timer1->stop();
    try {
        queryBalance();
    } catch (const SmsError&) {
        // A failed query at opening closes the window, whereas a failed one after a save leaves it
        // open and shows the error's own message.
        seams::error(QStringLiteral("请检查电脑是否连接到了互联网！"));
        reject();
    }
}

// The boxes themselves are trimmed, not just the copies, so the values checked, stored and sent to
// the gateway are the ones the operator sees.
void Tduanxin::save()
{
    for (QLineEdit* e : {Edit6, Edit7, Edit8, Edit9, Edit10})
        e->setText(e->text().trimmed());
    SmsSettings s;
    s.account = Edit7->text();
    s.password = Edit6->text();
    s.signature = Edit8->text();
    s.servicePhone = Edit9->text();
    s.serviceWeChat = Edit10->text();
    s.memberSwitch = CheckBox1->isChecked();
    s.walkInSwitch = CheckBox3->isChecked();
    s.rechargeSwitch = CheckBox2->isChecked();

    SmsSettingsField field = SmsSettingsField::None;
    // An empty string means the settings are accepted. Otherwise it is the message to show, and
    // field tells which box to return to: Password leads to Edit6, Account to Edit7, and anything
    // else to the signature in Edit8.
    const QString refusal = checkSmsSettings(s, &field);
    if (!refusal.isEmpty()) {
        seams::error(refusal);
        QLineEdit* box = field == SmsSettingsField::Account ? Edit7 : field == SmsSettingsField::Password ? Edit6 : Edit8;
        box->setFocus();
        return;
    }
    try {
        SaveSmsSettings(platform::db(), s);
        seams::info(QStringLiteral("短信功能设置成功！系统自动显示该账户剩余短信条数！"));
    } catch (const platform::DbError&) {
        seams::error(QStringLiteral("保存失败！"));
    }

    // The balance of the account as saved; a gateway that does not know the
    // account switches every automatic message off.
    if (!SmsGateway::configured()) {
        GatewayNote->show();
        return;
    }
    // Returning on an error keeps a failed query apart from an answer of -1: a lost connection
    // must not turn automatic sending off.
    try {
        queryBalance();
    } catch (const SmsError& e) {
        seams::prompts().message(platform::kAppTitle, e.message(), seams::Icon::Error);
        return;
    }
    // An empty answer is treated as -1. The comparison is with the exact text, so "-1" switches
    // automatic sending off while "0", an account that has merely run out, leaves it alone.
    if (Edit5->text().isEmpty())
        Edit5->setText(QStringLiteral("-1"));
    if (Edit5->text() == QStringLiteral("-1")) {
        try {
            SwitchAutomaticSmsOff(platform::db());
        } catch (const platform::DbError& e) {
            seams::prompts().message(platform::kAppTitle, e.message(), seams::Icon::Error);
        }
    }
}

void openSmsSettings()
{
    // The check comes before the window is fetched, so anyone else gets no further than the
    // refusal.
    if (!common::RequireAdministrator(
            QStringLiteral("只有系统管理员有设置短信功能的权限！请用系统管理员身份登陆后进行设置短信功能操作！")))
        return;
    // Declared outside the call so that a window handed over in it lives until exec() has
    // returned.
    std::unique_ptr<Tduanxin> own;
    Tduanxin* window = &longLivedWindow(QStringLiteral("Tduanxin"), own);
    window->exec();
}

}  // namespace sms
