/*
 * Collects what the ticked unpaid items of a list owe, in cash or from a member card. open()
 * remembers a reference row and offers its card, the operator picks the way of payment, and save()
 * checks the card, runs settleArrears in a transaction, then updates the list, calls onSettled,
 * sends a notice for card payments and goes on to the voucher. The amount shown at first comes
 * from the list, but the amount collected is the one settleArrears returns from the database. The
 * text boxes double as storage: printVoucher reads them, so save() must fill them first.
 */
#include "orders/pickup/arrearspanel.h"

#include "admin/printreceipt.h"
#include "common/mainwindow.h"
#include "common/settingkeys.h"
#include "common/windowhelpers.h"
#include "members/membercard.h"
#include "members/payment.h"
#include "sms/smsnotice.h"
#include "orders/pickup/ticklist.h"
#include "platform/helpers/datetext.h"
#include "platform/helpers/numbers.h"
#include "platform/helpers/seams.h"

#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

namespace orders {

namespace {

const QString kUnpaid = QStringLiteral("未付款");

QLineEdit* readOnlyBox(QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setReadOnly(true);
    return box;
}

// Runs one callback on Return or keypad Enter and another when the watched box loses focus. The
// key press is swallowed, so it cannot go on to a dialog's default button; the focus event is
// passed on, as the box needs it itself.
class EnterWatcher : public QObject {
public:
    EnterWatcher(QObject* parent, std::function<void()> onEnter, std::function<void()> onLeave)
        : QObject(parent), onEnter_(std::move(onEnter)), onLeave_(std::move(onLeave))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                onEnter_();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            onLeave_();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onEnter_;
    std::function<void()> onLeave_;
};

}  // namespace

// The list and the date box are kept as plain pointers and read again at each save, so both must
// live as long as the panel is in use.
ArrearsPanel::ArrearsPanel(ArrearsWindow window, TickList* list, QDateEdit* date, QWidget* parent)
    : QGroupBox(QStringLiteral("补收欠款"), parent), window_(window), list_(list), date_(date)
{
    setObjectName(QStringLiteral("GroupBox4"));
    Label5 = new QLabel(QStringLiteral("需要补收的欠款："), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label6 = new QLabel(QStringLiteral("0"), this);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));

    RzRadioGroup2 = new QGroupBox(QStringLiteral("选择付款方式"), this);
    RzRadioGroup2->setObjectName(QStringLiteral("RzRadioGroup2"));
    cashChoice = new QRadioButton(QStringLiteral("现金支付"), RzRadioGroup2);
    cardChoice = new QRadioButton(QStringLiteral("会员卡支付"), RzRadioGroup2);
    auto* methods = new QHBoxLayout(RzRadioGroup2);
    methods->addWidget(cashChoice);
    methods->addWidget(cardChoice);

    RzGroupBox1 = new QGroupBox(QStringLiteral("会员卡支付"), this);
    RzGroupBox1->setObjectName(QStringLiteral("RzGroupBox1"));
    Edit2 = new QLineEdit(RzGroupBox1);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit3 = readOnlyBox(RzGroupBox1);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit4 = readOnlyBox(RzGroupBox1);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    Edit5 = readOnlyBox(RzGroupBox1);
    Edit5->setObjectName(QStringLiteral("Edit5"));
    auto* card = new QGridLayout(RzGroupBox1);
    card->addWidget(new QLabel(QStringLiteral("卡号"), RzGroupBox1), 0, 0);
    card->addWidget(Edit2, 0, 1);
    card->addWidget(new QLabel(QStringLiteral("（回车）"), RzGroupBox1), 0, 2);
    card->addWidget(new QLabel(QStringLiteral("会员姓名"), RzGroupBox1), 0, 3);
    card->addWidget(Edit3, 0, 4);
    card->addWidget(new QLabel(QStringLiteral("联系电话"), RzGroupBox1), 1, 0);
    card->addWidget(Edit4, 1, 1);
    card->addWidget(new QLabel(QStringLiteral("卡内金额"), RzGroupBox1), 1, 3);
    card->addWidget(Edit5, 1, 4);

    Edit7 = new QLineEdit(this);
    Edit7->setObjectName(QStringLiteral("Edit7"));
    Edit7->hide();
    Edit9 = new QLineEdit(this);
    Edit9->setObjectName(QStringLiteral("Edit9"));
    Edit9->hide();

    BitBtn6 = new QPushButton(QStringLiteral("保存"), this);
    BitBtn6->setObjectName(QStringLiteral("BitBtn6"));
    BitBtn5 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn5->setObjectName(QStringLiteral("BitBtn5"));

    auto* layout = new QHBoxLayout(this);
    auto* amount = new QVBoxLayout;
    amount->addWidget(Label5);
    amount->addWidget(Label6);
    layout->addLayout(amount);
    layout->addWidget(RzRadioGroup2);
    layout->addWidget(RzGroupBox1, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(BitBtn6);
    buttons->addWidget(BitBtn5);
    layout->addLayout(buttons);

    // The clicked signal comes from a user's click and not from setChecked, which is why open()
    // calls choosePayment itself after checking a button.
    connect(cashChoice, &QRadioButton::clicked, this, [this] { choosePayment(false); });
    connect(cardChoice, &QRadioButton::clicked, this, [this] { choosePayment(true); });
    Edit2->installEventFilter(new EnterWatcher(this, [this] { cardEntered(); }, [this] { cardLeft(); }));
    connect(BitBtn6, &QPushButton::clicked, this, &ArrearsPanel::save);
    connect(BitBtn5, &QPushButton::clicked, this, &QWidget::hide);
    hide();
}

// Adds up the list's cells without asking the database and rounds the sum once. Ticked rows of
// 12.5 未付款, 8 已付款 and 20 未付款 give 32.5. open() relies on a zero sum being written as 0.
QString ArrearsPanel::tickedUnpaidText() const
{
    double sum = 0;
    for (int row : list_->tickedRows())
        if (list_->cell(row, QStringLiteral("付款情况")) == kUnpaid)
            sum += list_->cell(row, QStringLiteral("总价格")).toDouble();
    return platform::formatNumber(platform::roundToFen(sum));
}

void ArrearsPanel::setAmountText(const QString& amount) { Label6->setText(amount); }

void ArrearsPanel::open()
{
    // The reference row: at pickup the first ticked unpaid row, in the arrears window the first ticked row.
    referenceTicket_ = 0;
    referenceCard_.clear();
    referenceName_.clear();
    // With no matching row the reference stays 0 and empty. At pickup a paid row ticked above an
    // unpaid one is passed over, so the suggested card and the cash row's ticket come from the
    // unpaid item; the arrears window would take the paid row.
    for (int row : list_->tickedRows()) {
        if (window_ == ArrearsWindow::Pickup && list_->cell(row, QStringLiteral("付款情况")) != kUnpaid)
            continue;
        referenceTicket_ = list_->cell(row, QStringLiteral("收衣单号")).trimmed().toLongLong();
        referenceCard_ = list_->cell(row, QStringLiteral("会员卡号")).trimmed();
        referenceName_ = list_->cell(row, QStringLiteral("顾客姓名")).trimmed();
        break;
    }
    show();
    cashChoice->setChecked(true);
    choosePayment(false);
    // Card is the starting choice: this second pass overrides the cash one and puts the reference
    // card back into Edit2. Switching alone does not look the member up.
    cardChoice->setChecked(true);
    choosePayment(true);

    const QString amount = tickedUnpaidText();
    if (amount == QStringLiteral("0")) {
        hide();
        seams::error(noArrearsMessage());
        return;
    }
    Label6->setText(amount);
    Edit2->setFocus();
}

// Switching starts the card boxes afresh. This matters for cash too: printVoucher prints their
// texts, and a card looked up earlier must not appear on a cash voucher.
void ArrearsPanel::choosePayment(bool byCard)
{
    Edit2->setText(byCard ? referenceCard_ : QString());
    Edit3->clear();
    Edit4->clear();
    Edit5->clear();
    RzGroupBox1->setEnabled(byCard);
    if (byCard)
        Edit2->setFocus();
}

void ArrearsPanel::fillCard(const QString& name, const QString& phone, const QString& balance)
{
    Edit3->setText(name);
    Edit4->setText(phone);
    Edit5->setText(balance);
}

void ArrearsPanel::cardEntered()
{
    const auto member = members::LookUpMemberCard(Edit2, members::counterCardMessages(), [this] { fillCard({}, {}, {}); });
    if (!member)
        return;
    fillCard(member->name, member->phone, member->balanceText());
    BitBtn6->setFocus();
}

// Quiet counterpart of cardEntered for leaving the box without Enter. It also runs when a message
// window takes the focus, so it shows no message of its own and lets a database failure pass.
void ArrearsPanel::cardLeft()
{
    Edit2->setText(Edit2->text().trimmed());
    try {
        if (const auto member = members::findMember(platform::db(), Edit2->text()))
            fillCard(member->name, member->phone, member->balanceText());
    } catch (...) {
    }
}

void ArrearsPanel::save()
{
    // Settings, read at each save.
    Edit9->setText(common::setting(QStringLiteral("店铺名称")));
    const bool overdraft = members::readPaymentSwitches().overdraftAllowed;
    sms::SmsNotice notice;
    // Prepared before the transaction: when this fails, the save ends with nothing booked and the
    // panel still open.
    try {
        notice = sms::PrepareSmsNotice(platform::db(), Edit4->text());
    } catch (const std::exception& e) {
        seams::plain(QString::fromUtf8(e.what()));
        return;
    }
    Edit2->setText(Edit2->text().trimmed());
    Edit3->setText(Edit3->text().trimmed());
    const bool byCard = cardChoice->isChecked();

    // The card checks, the password and a cash top-up for a short card, before anything is written.
    const double amount = platform::parseNumber(tickedUnpaidText()).value_or(0);
    // Stays empty for cash, and that is what later tells settleArrears, the row update and the
    // notice that no card is involved.
    std::optional<members::CardPayment> plan;
    if (byCard) {
        // The amount given here serves the check; settleArrears adds up the items again. With 30
        // and 20 ticked the card is checked for 50, but if the 20 was paid elsewhere meanwhile, 30
        // is collected.
        plan = members::CheckCardPayment({Edit2, [this] { fillCard({}, {}, {}); }, amount, members::arrearsPaymentTexts()});
        if (!plan)
            return;
        fillCard(plan->member.name, plan->member.phone, plan->member.balanceText());
    }

    ArrearsPayment payment;
    payment.window = window_;
    for (int row : list_->tickedRows())
        if (list_->cell(row, QStringLiteral("付款情况")) == kUnpaid)
            payment.ids << list_->rowId(row);
    payment.card = plan;
    payment.overdraftAllowed = overdraft;
    payment.referenceTicket = referenceTicket_;
    payment.referenceName = referenceName_;
    payment.date = date_->date();

    ArrearsResult result;
    // settleArrears refuses by throwing, sometimes after it has set items paid, so it depends on
    // this transaction to roll them back. The list is untouched until the commit, and a failed
    // save leaves the panel open.
    if (!common::RunInTransaction([&] { result = settleArrears(platform::db(), payment); }))
        return;

    // Committed: the rows show their new state, the panel closes.
    const QString amountText = platform::formatNumber(result.amount);
    Label6->setText(amountText);
    // Cash has no balance, so its voucher shows 0 as 卡内余额.
    Edit7->setText(result.balanceAfter ? platform::formatNumber(*result.balanceAfter) : QStringLiteral("0"));
    for (int row = 0; row < list_->rowCount(); ++row) {
        // Goes by what was paid, not by the ticks, so a ticked item that settleArrears skipped is
        // left as it is. The values set below repeat those written to the database.
        if (!result.paid.contains(list_->rowId(row)))
            continue;
        list_->setCell(row, QStringLiteral("付款情况"), QStringLiteral("已付款"));
        list_->setCell(row, QStringLiteral("付款卡号"), plan ? plan->member.cardNumber : QStringLiteral("现金"));
        list_->setCell(row, QStringLiteral("付款姓名"), plan ? plan->member.name : QString());
    }
    hide();
    if (onSettled)
        onSettled(result);

    // Sent after the commit, so trouble with sending or printing cannot undo the payment. Cash
    // payers get no notice.
    if (plan)
        sms::SendArrearsNotice(platform::db(), notice, plan->member.cardNumber, plan->member.name, amountText);
    printVoucher(amountText);
}

void ArrearsPanel::printVoucher(const QString& amount)
{
    admin::PrintSettings settings = admin::PrintSettings::read();
    admin::PrintJob job;
    job.question = window_ == ArrearsWindow::Pickup
                       ? QStringLiteral("补收欠款成功！请您继续进行“付件”操作！打印小票吗？点“是”打印；点“否”不打印！")
                       : QStringLiteral("补收欠款成功！打印小票吗？点“是”打印；点“否”不打印！");
    const QString date = platform::shortDate(date_->date());
    // Copied out of the boxes now and captured by value in build, so the voucher does not change
    // if the boxes do before build runs.
    const QString card = Edit2->text(), name = Edit3->text(), phone = Edit4->text(), before = Edit5->text(),
                  after = Edit7->text(), shop = Edit9->text();
    job.build = [=](const admin::ReceiptTemplate& t) {
        const admin::ReceiptRow receipt = admin::ReceiptRow::read();
        platform::ReceiptDocument doc(QStringLiteral("补收款凭证"));
        admin::addReceiptHead(doc, shop, QStringLiteral("补收款凭证"));
        doc.rule();
        // The 120 mm layout puts two fields on a line, three lines in all; other widths give each
        // of the six its own line.
        if (t.layoutWidthMm == 120) {
            doc.columns({{QStringLiteral("日期：") + date}, {QStringLiteral("卡号：") + card}});
            doc.columns({{QStringLiteral("姓名：") + name}, {QStringLiteral("电话：") + phone}});
            doc.columns({{QStringLiteral("卡内金额：") + before}, {QStringLiteral("补收金额：") + amount}});
        } else {
            doc.pair(QStringLiteral("日期："), date);
            doc.pair(QStringLiteral("卡号："), card);
            doc.pair(QStringLiteral("姓名："), name);
            doc.pair(QStringLiteral("电话："), phone);
            doc.pair(QStringLiteral("卡内金额："), before);
            doc.pair(QStringLiteral("补收金额："), amount, true);
        }
        doc.rule();
        doc.pair(QStringLiteral("卡内余额："), after);
        admin::addReceiptFooter(doc, receipt.footer);
        return doc;
    };
    admin::PrintReceipt(settings, job);
}

}  // namespace orders
