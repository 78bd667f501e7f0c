/*
 * Works out a shop's closing figures for a span of days and prints them as a receipt strip. The
 * opener calls setPeriod, which fills the pickers and locks them for ordinary operators, and then
 * runs the dialog. print reads all the figures first, keeps them in figures_ and the hidden boxes,
 * and passes the same values to settlementStrip, so what is kept and what is printed agree.
 */
#include "reports/takings/jiezhangdanfrm.h"

#include "common/formparts.h"
#include "common/session.h"
#include "common/settingkeys.h"
#include "common/windowhelpers.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace reports {

// CustomizeWindowHint switches off the default title bar buttons, leaving the title and the close
// button named here.
Tjiezhangdan::Tjiezhangdan(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("jiezhangdan"));
    setWindowTitle(QStringLiteral("打印结账单"));

    auto* dates = new QGroupBox(this);
    DateTimePicker1 = common::datePicker(QStringLiteral("DateTimePicker1"), dates);
    DateTimePicker2 = common::datePicker(QStringLiteral("DateTimePicker2"), dates);
    auto* dateLayout = new QGridLayout(dates);
    dateLayout->addWidget(new QLabel(QStringLiteral("开始日期"), dates), 0, 0);
    dateLayout->addWidget(DateTimePicker1, 0, 1);
    dateLayout->addWidget(new QLabel(QStringLiteral("结束日期"), dates), 1, 0);
    dateLayout->addWidget(DateTimePicker2, 1, 1);

    // Holds the addresses of the members, so the loop can assign each one. ++n counts before use,
    // making the first box Edit1; the array order therefore has to follow the numbers.
    QLineEdit** boxes[] = {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5, &Edit6, &Edit7, &Edit8, &Edit9};
    int n = 0;
    for (QLineEdit** box : boxes) {
        *box = new QLineEdit(this);
        (*box)->setObjectName(QStringLiteral("Edit%1").arg(++n));
        (*box)->hide();
    }

    BitBtn1 = common::pushButton(QStringLiteral("BitBtn1"), QStringLiteral("打印"), this);
    BitBtn2 = common::pushButton(QStringLiteral("BitBtn2"), QStringLiteral("退出"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dates);
    layout->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { print(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// Has to run again for each opening, because a start-up dialog is reused and would otherwise keep
// the dates of its last use.
void Tjiezhangdan::setPeriod(const QDate& from, const QDate& to)
{
    DateTimePicker1->setDate(from);
    DateTimePicker2->setDate(to);
    // The takings report's period lock holds here too.
    const bool administrator = common::currentOperator() == QStringLiteral("0001");
    DateTimePicker1->setEnabled(administrator);
    DateTimePicker2->setEnabled(administrator);
}

void Tjiezhangdan::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    common::centreOnDesktop(this);
    DateTimePicker1->setFocus();
}

// The result speaks of the reading alone: it is true once the figures are in, whatever becomes of
// the print job.
bool Tjiezhangdan::print()
{
    const admin::PrintSettings settings = admin::PrintSettings::read();
    const QString shop = common::setting(QStringLiteral("店铺名称"), QString());
    Edit6->setText(shop);
    const common::Period period = common::Period::days(DateTimePicker1->date(), DateTimePicker2->date());
    SettlementFigures f;
    // Reads into a local first, so a failed read leaves figures_ and the figure boxes as the last
    // good run set them.
    if (!common::ReadOrReport([&] { f = settlementFigures(platform::db(), period); }))
        return false;
    figures_ = f;
    const QString yuan = QStringLiteral(" 元");
    Edit1->setText(moneyText(f.totalIncome) + yuan);
    Edit2->setText(moneyText(f.rechargeIncome) + yuan);
    Edit3->setText(moneyText(f.cashIncome) + yuan);
    Edit4->setText(moneyText(f.unpaid) + yuan);
    Edit5->setText(QString::number(f.newCards) + QStringLiteral(" 张"));
    Edit7->setText(moneyText(f.newCardRecharge) + yuan);
    Edit8->setText(moneyText(f.renewalRecharge) + yuan);
    Edit9->setText(moneyText(f.cancelled) + yuan);

    const QPair<QString, QString> texts = periodTexts(period);
    admin::PrintJob job;
    job.copiesFirst = true;
    job.reportFailure = true;
    // The captured locals are used by reference and must outlive the job.
    job.build = [&](const admin::ReceiptTemplate& layout) { return settlementStrip(layout, shop, texts, f); };
    job.margins = settlementMargins;
    admin::PrintReceipt(settings, job);
    return true;
}

}  // namespace reports
