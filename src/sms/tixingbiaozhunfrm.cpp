/*
 * Asks for a balance threshold in a small modal dialog and hands it back as text. Each showing
 * empties the box and each closing fills in or trims its text, so the text read after exec() is
 * never blank. How the dialog was closed is not passed on: the button and Escape both yield what
 * stands in the box.
 */
#include "sms/tixingbiaozhunfrm.h"

#include "common/keyfilters.h"
#include "common/mainwindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace sms {

Ttixingbiaozhun::Ttixingbiaozhun(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("tixingbiaozhun"));
    setWindowTitle(QStringLiteral("卡内金额低于多少元短信提醒"));
    setModal(true);
    auto* before = new QLabel(QStringLiteral("卡内金额小于（等于）"), this);
    before->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFixedWidth(90);
    Edit1->setAlignment(Qt::AlignRight);
    common::NumericKeyFilter(Edit1);
    auto* after = new QLabel(QStringLiteral("元  进行短信提醒"), this);
    after->setObjectName(QStringLiteral("Label2"));
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn1->setMinimumSize(100, 32);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

    auto* row = new QHBoxLayout;
    row->addWidget(before);
    row->addWidget(Edit1);
    row->addWidget(after);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(BitBtn1, 0, Qt::AlignHCenter);
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
}

void Ttixingbiaozhun::showEvent(QShowEvent* event)
{
    // The long-lived dialog is shown more than once, so the threshold of the last time must go.
    Edit1->clear();
    Edit1->setFocus();
    QDialog::showEvent(event);
}

void Ttixingbiaozhun::done(int result)
{
    // However the window closes, the caller reads a threshold.
    const QString typed = Edit1->text().trimmed();
    // The button, Escape and the title bar's close all end in done(), so this one place covers
    // them: " 50 " becomes "50" and a blank box "0".
    Edit1->setText(typed.isEmpty() ? QStringLiteral("0") : typed);
    QDialog::done(result);
}

QString askReminderThreshold()
{
    // Owns only a dialog made here; the long-lived one is merely borrowed. The text is copied out
    // before own deletes its dialog.
    std::unique_ptr<Ttixingbiaozhun> own;
    Ttixingbiaozhun* prompt = common::startupWindowAs<Ttixingbiaozhun>(QStringLiteral("Ttixingbiaozhun"));
    if (!prompt) {
        own = std::make_unique<Ttixingbiaozhun>(common::mainFrame());
        prompt = own.get();
    }
    prompt->exec();
    return prompt->Edit1->text();
}

}  // namespace sms
