/*
 * Edits two payment switches through a pair of radio groups. Each showing loads the stored values
 * into the groups; save turns the checked items back into switches, writes them and closes the
 * dialog. Both directions use the same coding, id 0 for true and id 1 for false, so load and save
 * must be changed together.
 */
#include "members/huiyuancanshufrm.h"

#include "common/formparts.h"
#include "common/windowhelpers.h"
#include "members/cardformparts.h"
#include "members/payment.h"
#include "platform/helpers/seams.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace members {

namespace {

// A titled two-column radio group: item 0 on the left, item 1 on the right.
QButtonGroup* radioGroup(QWidget* parent, QVBoxLayout* into, const char* name, const QString& title,
                         const QString& first, const QString& second)
{
    // The layout takes the box in, and radioItems adds the two buttons and returns their group.
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(name));
    into->addWidget(box);
    return radioItems(box, {first, second});
}

}  // namespace

// CustomizeWindowHint drops the default title-bar hints, so just the title and close button are
// requested.
Thuiyuancanshu::Thuiyuancanshu(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("huiyuancanshu"));
    setWindowTitle(QStringLiteral("会员密码验证、卡内金额透支设置"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 12);
    layout->setSpacing(12);
    RadioGroup1 = radioGroup(this, layout, "RadioGroup1", QStringLiteral("会员卡密码验证设置"),
                             QStringLiteral("付款需要输入密码"), QStringLiteral("付款不需要输入密码"));
    RadioGroup2 = radioGroup(this, layout, "RadioGroup2", QStringLiteral("会员卡内金额透支设置"),
                             QStringLiteral("会员卡可以透支"), QStringLiteral("会员卡不可以透支"));
    BitBtn1 = common::formButton(QStringLiteral("保存"), QStringLiteral("BitBtn1"), this);
    BitBtn2 = common::formButton(QStringLiteral("退出"), QStringLiteral("BitBtn2"), this);
    layout->addLayout(common::centredButtonRow({BitBtn1, BitBtn2}));
    setMinimumWidth(420);
    // Holds the dialog at its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { save(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void Thuiyuancanshu::showEvent(QShowEvent* event)
{
    // Loading before the dialog appears drops choices left unsaved from an earlier showing.
    load();
    QDialog::showEvent(event);
    common::centreOnDesktop(this);
}

void Thuiyuancanshu::load()
{
    const PaymentSwitches s = readPaymentSwitches();
    // The yes item comes first, so true selects button 0: a required password checks 付款需要输入密码.
    RadioGroup1->button(s.passwordRequired ? 0 : 1)->setChecked(true);
    RadioGroup2->button(s.overdraftAllowed ? 0 : 1)->setChecked(true);
}

bool Thuiyuancanshu::save()
{
    PaymentSwitches s;
    // Comparing with 1 makes an empty selection (-1) count as true, the same as item 0.
    s.passwordRequired = RadioGroup1->checkedId() != 1;
    s.overdraftAllowed = RadioGroup2->checkedId() != 1;
    try {
        writePaymentSwitches(s);
    } catch (const std::exception&) {
        seams::error(QStringLiteral("保存失败！"));
        // Closes with Rejected, so a caller of exec can tell a failed write from the accept below.
        reject();
        return false;
    }
    common::CloseInfoBoxLater(QStringLiteral("保存成功！"));
    accept();
    return true;
}

}  // namespace members
