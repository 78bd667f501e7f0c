/*
 * Asks whether arrears are collected now or later and leaves the answer in two public fields.
 * showEvent resets both fields, and only the confirm button writes them again. The caller
 * therefore runs exec first and tests ChoiceConfirmed before it reads ArrearsChoice.
 */
#include "orders/pickup/qiankuantishifrm.h"

#include "common/windowhelpers.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace orders {

Tqiankuantishi::Tqiankuantishi(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("qiankuantishi"));
    setWindowTitle(QStringLiteral("欠款提示，请您选择"));
    setModal(true);
    auto* text = new QLabel(QStringLiteral("    准备付件的物品有欠款，请您选择是直接在这里收取欠款，\n"
                                           "还是直接付件，以后在“欠款统一结帐”里统一补收？"),
                            this);
    auto* group = new QGroupBox(QStringLiteral("请选择"), this);
    group->setObjectName(QStringLiteral("RadioGroup1"));
    collectNow = new QRadioButton(QStringLiteral("收取欠款"), group);
    collectLater = new QRadioButton(QStringLiteral("不收取欠款直接付件，以后在“欠款统一结账”里收取"), group);
    auto* choices = new QVBoxLayout(group);
    choices->addWidget(collectNow);
    choices->addWidget(collectLater);
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(group);
    layout->addLayout(buttons);

    // A click on a choice moves the focus to the confirm button, so Enter completes the prompt.
    // The setChecked in showEvent emits no clicked signal and leaves the focus alone.
    for (QRadioButton* r : {collectNow, collectLater})
        connect(r, &QRadioButton::clicked, BitBtn1, [this] { BitBtn1->setFocus(); });
    // Both fields are set before accept ends exec, so they are ready when the caller goes on.
    // Leaving by the other button or by closing the window keeps ChoiceConfirmed false.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        ChoiceConfirmed = true;
        ArrearsChoice = collectLater->isChecked() ? QStringLiteral("不收") : QStringLiteral("收");
        accept();
    });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// The caller may use one prompt object many times. Without this reset, an answer confirmed for an
// earlier customer would still count after the prompt is closed unanswered.
void Tqiankuantishi::showEvent(QShowEvent* event)
{
    ArrearsChoice = QStringLiteral("收");
    ChoiceConfirmed = false;
    collectNow->setChecked(true);
    common::centreOnDesktop(this);
    QDialog::showEvent(event);
}

}  // namespace orders
