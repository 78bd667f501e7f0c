/*
 * Registers a new member through a window that is hidden, not destroyed, when closed. showWindow()
 * finds or creates it, and each showing by the program resets the fields and rights. save() checks
 * the form, resolves the referrer to a card number, stores the entry in a transaction, and only
 * then sends the notice, prints the receipt and clears the form. Saving and importing both refresh
 * the shared member data, so open member lists follow.
 */
#include "members/xinkafafangfrm.h"

#include "members/daorufrm.h"

#include "common/formparts.h"
#include "admin/printreceipt.h"
#include "common/keyfilters.h"
#include "common/mainwindow.h"
#include "common/rights.h"
#include "common/session.h"
#include "common/settingkeys.h"
#include "common/windowhelpers.h"
#include "members/leibiefrm.h"
#include "members/membernotice.h"
#include "members/memberlist.h"
#include "members/membertypes.h"
#include "members/xinhuiyuanfrm.h"
#include "members/xuankahaofrm.h"
#include "platform/helpers/numbers.h"
#include "platform/helpers/seams.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <memory>

namespace members {

namespace {

QLineEdit* lineEdit(const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

// The star is added as HTML, so the label treats the whole caption as rich text; characters such
// as "<" in a caption would need escaping.
QLabel* required(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(QStringLiteral("<span style='color:red'>*</span>") + text, parent);
    return label;
}

}  // namespace

// Qt::Window keeps this a separate top-level window even when it has a parent, which still owns
// it.
Txinkafafang::Txinkafafang(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("xinkafafang"));
    setWindowTitle(QStringLiteral("新增会员"));

    auto* group = new QGroupBox(QStringLiteral("会员信息"), this);
    card_ = lineEdit(QStringLiteral("Edit6"), group);
    name_ = lineEdit(QStringLiteral("Edit1"), group);
    id_ = lineEdit(QStringLiteral("Edit2"), group);
    phone_ = lineEdit(QStringLiteral("Edit3"), group);
    address_ = new common::RefillingCombo(QStringLiteral("ComboBox4"), group);
    memberType_ = new QComboBox(group);
    memberType_->setObjectName(QStringLiteral("ComboBox2"));
    discount_ = lineEdit(QStringLiteral("Edit11"), group);
    first_ = lineEdit(QStringLiteral("Edit4"), group);
    received_ = lineEdit(QStringLiteral("Edit5"), group);
    salesperson_ = new QComboBox(group);
    salesperson_->setObjectName(QStringLiteral("ComboBox1"));
    password_ = lineEdit(QStringLiteral("Edit7"), group);
    password_->setEchoMode(QLineEdit::Password);
    confirmation_ = lineEdit(QStringLiteral("Edit8"), group);
    confirmation_->setEchoMode(QLineEdit::Password);
    date_ = common::datePicker(QStringLiteral("DateTimePicker1"), group, common::DateShown::TwoDigit);
    // Hidden and in no layout: it only carries the shop name that save() reads from the settings
    // and later hands to the receipt.
    shopName_ = lineEdit(QStringLiteral("Edit9"), this);
    shopName_->hide();

    auto* form = new QGridLayout(group);
    int row = 0;
    // The lambda advances the shared row counter, so the order of the calls is the order on
    // screen. After the thirteen calls below row is 13: the note goes into row 13 and the spare
    // height into row 14.
    auto addRow = [&](QLabel* label, QWidget* box, const QString& unit = QString()) {
        form->addWidget(label, row, 0);
        form->addWidget(box, row, 1);
        if (!unit.isEmpty())
            form->addWidget(new QLabel(unit, group), row, 2);
        ++row;
    };
    addRow(new QLabel(QStringLiteral("日期"), group), date_);
    addRow(required(QStringLiteral("会员卡号"), group), card_);
    addRow(new QLabel(QStringLiteral("会员姓名"), group), name_);
    addRow(new QLabel(QStringLiteral("身份证号"), group), id_);
    addRow(new QLabel(QStringLiteral("联系电话"), group), phone_);
    addRow(new QLabel(QStringLiteral("地址"), group), address_);
    addRow(new QLabel(QStringLiteral("会员类型"), group), memberType_);
    addRow(required(QStringLiteral("折扣"), group), discount_, QStringLiteral("(0<折扣≤10)"));
    addRow(required(QStringLiteral("首次充值"), group), first_, QStringLiteral("元"));
    addRow(required(QStringLiteral("实收金额"), group), received_, QStringLiteral("元"));
    addRow(new QLabel(QStringLiteral("业务员"), group), salesperson_);
    addRow(new QLabel(QStringLiteral("顾客密码"), group), password_);
    addRow(new QLabel(QStringLiteral("确认密码"), group), confirmation_);
    form->setColumnMinimumWidth(1, 220);
    auto* requiredNote = new QLabel(QStringLiteral("带“*”的为必须填写的项目"), group);
    requiredNote->setStyleSheet(QStringLiteral("color: red;"));
    form->addWidget(requiredNote, row, 0, 1, 3);
    form->setRowStretch(row + 1, 1);

    auto* referrerGroup = new QGroupBox(QStringLiteral("介绍人卡号(或电话)"), this);
    referrer_ = lineEdit(QStringLiteral("Edit12"), referrerGroup);
    auto* referrerLayout = new QVBoxLayout(referrerGroup);
    referrerLayout->addWidget(referrer_);

    save_ = common::formButton(QStringLiteral("保存"), QStringLiteral("BitBtn1"), this);
    exit_ = common::formButton(QStringLiteral("退出"), QStringLiteral("BitBtn2"), this);
    list_ = common::formButton(QStringLiteral("显示全部会员"), QStringLiteral("BitBtn3"), this);
    types_ = common::formButton(QStringLiteral("设置会员类型"), QStringLiteral("BitBtn4"), this);
    import_ = common::formButton(QStringLiteral("批量导入会员信息"), QStringLiteral("BitBtn5"), this);

    auto* right = new QVBoxLayout;
    right->addWidget(referrerGroup);
    right->addWidget(discountNote(QStringLiteral("发卡"), this), 1);
    right->addWidget(list_);
    right->addWidget(types_);
    right->addWidget(import_);

    auto* top = new QHBoxLayout;
    top->addWidget(group);
    top->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(common::centredButtonRow({save_, exit_}));
    resize(720, 560);

    common::NumericKeyFilter(discount_);
    common::NumericKeyFilter(first_);
    common::NumericKeyFilter(received_);
    common::EnterMovesFocus(card_, name_);
    common::EnterMovesFocus(name_, id_);
    common::EnterMovesFocus(id_, phone_);
    common::EnterMovesFocus(phone_, address_);
    common::EnterMovesFocus(address_, memberType_);
    common::EnterMovesFocus(memberType_, discount_);
    common::EnterMovesFocus(discount_, first_);
    common::EnterMovesFocus(first_, received_);
    common::EnterMovesFocus(received_, salesperson_);
    common::EnterMovesFocus(salesperson_, password_);
    common::EnterMovesFocus(password_, confirmation_);
    common::EnterClicks(confirmation_, save_);
    common::EnterMovesFocus(date_, card_);
    common::EnterMovesFocus(referrer_, first_);

    address_->fill = [this] { fillAddresses(address_); };
    // editingFinished comes both on Enter and when the box loses focus, so a card number is
    // checked however the user leaves it.
    connect(card_, &QLineEdit::editingFinished, this, [this] { checkCard(); });
    // activated fires only for a choice made by the user. Setting the index in code does not
    // trigger it, so reset() calls chooseMemberType() itself.
    connect(memberType_, &QComboBox::activated, this,
            [this](int index) { chooseMemberType(memberType_->itemText(index)); });
    // The amount received starts out equal to the first recharge: 200 typed here puts 200 there.
    // It can then be changed, but finishing another edit of the first box overwrites it.
    connect(first_, &QLineEdit::editingFinished, this, [this] { received_->setText(first_->text()); });
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    connect(exit_, &QPushButton::clicked, this, &QWidget::hide);
    connect(list_, &QPushButton::clicked, this, &Txinkafafang::showMemberList);
    connect(types_, &QPushButton::clicked, this, &Txinkafafang::editMemberTypes);
    connect(import_, &QPushButton::clicked, this, &Txinkafafang::importMembers);
}

Txinkafafang* Txinkafafang::showWindow()
{
    Txinkafafang* window = common::startupWindowAs<Txinkafafang>(QStringLiteral("Txinkafafang"));
    if (!window) {
        // QPointer turns null when the main frame destroys its child, so a later call builds a new
        // window instead of using a dangling pointer.
        static QPointer<Txinkafafang> own;
        if (!own)
            own = new Txinkafafang(common::mainFrame());
        window = own;
    }
    // A window, not a dialog: it is put in the middle of the main window as
    // every dialog is.
    if (!window->isVisible())
        common::centreOnParentWindow(window);
    // Showing a hidden window leads to reset() through showEvent(). If it is already visible, it
    // only comes to the front and keeps what has been typed.
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

QComboBox* Txinkafafang::addressBox() const { return address_; }

void Txinkafafang::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for instance on restoring a minimised
    // window. Skipping them keeps a half-filled form intact.
    if (!event->spontaneous())
        reset();
}

void Txinkafafang::closeEvent(QCloseEvent* event)
{
    // Refusing the close and hiding instead keeps the object alive, so showWindow() can bring it
    // back.
    event->ignore();
    hide();
}

void Txinkafafang::keyPressEvent(QKeyEvent* event)
{
    // Only Escape without modifiers hides the window; other keys go on to QWidget.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Txinkafafang::reset()
{
    list_->setEnabled(common::currentOperatorHasRight(10));
    types_->setEnabled(common::currentOperatorHasRight(34));
    {
        const QSignalBlocker block(card_);
        for (QLineEdit* box : {discount_, name_, id_, phone_, first_, received_, card_, password_, confirmation_, referrer_})
            box->clear();
    }
    date_->setDate(seams::today());
    fillSalespeople(salesperson_);
    address_->clear();
    address_->setEditText(QString());
    memberType_->clear();
    // If the types cannot be read, the box stays empty and so does the discount cleared above, but
    // the rest of the reset still runs.
    try {
        memberType_->addItems(memberTypeNames(platform::db()));
    } catch (const std::exception& e) {
        seams::plain(QString::fromUtf8(e.what()));
    }
    if (memberType_->count() > 0) {
        memberType_->setCurrentIndex(0);
        chooseMemberType(memberType_->currentText());
    }
    // Other operators are held to today's date, set above.
    date_->setEnabled(common::isAdministrator());
    // Must come last, because chooseMemberType() moves the focus to the discount when the window
    // is visible.
    card_->setFocus();
}

// Returns true for an empty or acceptable number. A refused number is reported and cleared, and
// the focus returns to the box; if the check itself fails, the number stays.
bool Txinkafafang::checkCard()
{
    // The error box takes the focus from card_, which fires editingFinished again. The flag stops
    // that nested call, which would otherwise report the same number twice.
    if (checkingCard_)
        return false;
    const QString card = card_->text().trimmed();
    if (card.isEmpty())
        return true;
    QString refused;
    try {
        refused = newCardProblem(platform::db(), card);
    } catch (const std::exception& e) {
        seams::plain(QString::fromUtf8(e.what()));
        return false;
    }
    if (refused.isEmpty()) {
        // Moves on only if the user is still in the card box, as after Enter. If another field has
        // already been clicked, the focus is left there.
        if (card_->hasFocus())
            name_->setFocus();
        return true;
    }
    checkingCard_ = true;
    seams::error(refused);
    {
        const QSignalBlocker block(card_);
        card_->clear();
    }
    card_->setFocus();
    checkingCard_ = false;
    return false;
}

void Txinkafafang::chooseMemberType(const QString& type)
{
    // Replaces whatever discount was typed; the operator can still change it afterwards.
    discount_->setText(typeDiscountText(type));
    if (isVisible())
        discount_->setFocus();
}

// Turns the typed card number or telephone into a card number. An empty box is valid and gives an
// empty card; no match clears the box and returns false. Database errors pass to the caller, and
// save() calls this inside its try block.
bool Txinkafafang::resolveReferrer(QString* card)
{
    card->clear();
    const QString typed = referrer_->text().trimmed();
    if (typed.isEmpty())
        return true;
    const platform::Rows candidates = referrerCandidates(platform::db(), typed);
    if (candidates.isEmpty()) {
        referrer_->clear();
        seams::error(kNoReferrer);
        return false;
    }
    if (candidates.size() == 1) {
        *card = candidates.first().text(QStringLiteral("会员卡号"));
    } else {
        // Owns a picker only when no startup window exists. The chosen card must be read before
        // this block ends, as a picker created here is destroyed with it.
        std::unique_ptr<Txuankahao> own;
        Txuankahao* picker = common::startupWindowAs<Txuankahao>(QStringLiteral("Txuankahao"));
        if (!picker) {
            own = std::make_unique<Txuankahao>(this);
            picker = own.get();
        }
        picker->setMembers(candidates);
        picker->exec();
        *card = picker->chosenCard();
    }
    // The box now shows the card number, even if a telephone number was typed.
    referrer_->setText(*card);
    return true;
}

bool Txinkafafang::save()
{
    // The print settings, shop name and notice are gathered before the checks and used only after
    // the member has been stored.
    const admin::PrintSettings print = admin::PrintSettings::read();
    shopName_->setText(common::setting(QStringLiteral("店铺名称")));
    const sms::SmsNotice notice = prepareRechargeNotice(platform::db(), phone_->text());

    // Trimming writes back into the boxes, so the form below reads the same text the user sees.
    // Blocking the signals keeps these writes from setting off handlers.
    for (QLineEdit* box : {card_, name_, id_, phone_, discount_, first_, received_, password_, confirmation_, referrer_}) {
        const QSignalBlocker block(box);
        box->setText(box->text().trimmed());
    }
    // The values are matched to NewMemberForm by position. Nearly all of them are strings, so two
    // swapped entries would still compile and store data in the wrong fields.
    const NewMemberForm form{card_->text(),        name_->text(),     id_->text(),
                             phone_->text(),       address_->currentText(), memberType_->currentText(),
                             discount_->text(),    first_->text(),    received_->text(),
                             salesperson_->currentText(), password_->text(), confirmation_->text(),
                             referrer_->text(),    date_->date()};
    NewMemberEntry entry;
    try {
        // A returned problem stops the save; no problem means entry has been filled for the steps
        // below.
        if (const std::optional<FormProblem> problem = checkNewMember(platform::db(), form, &entry)) {
            // A problem with the password box also empties its confirmation, so both have to be
            // entered again.
            if (problem->focus == QLatin1String("Edit7"))
                confirmation_->clear();
            // Reporting the problem can take the focus from card_; without the block, checkCard()
            // could then raise a second message.
            const QSignalBlocker block(card_);
            showProblem(this, *problem);
            return false;
        }
        // Runs after the other checks, so the picker does not open for a form that would be
        // refused anyway. It replaces the referrer in entry with the resolved card number.
        if (!resolveReferrer(&entry.referrer))
            return false;
    } catch (const std::exception& e) {
        seams::plain(QString::fromUtf8(e.what()));
        return false;
    }

    if (!common::RunInTransaction([&] { saveNewMember(platform::db(), entry); }))
        return false;

    // Sent only after the transaction has succeeded, so no notice goes out for a member that was
    // not stored.
    sendRechargeNotice(platform::db(), notice, entry.card, entry.name, platform::formatNumber(entry.firstRecharge));

    const QString shop = shopName_->text();
    admin::PrintJob job;
    job.question = admin::printQuestion(QStringLiteral("新增会员保存"));
    // entry and shop are captured by value, so the voucher does not depend on the form fields or
    // on this function's locals.
    job.build = [entry, shop](const admin::ReceiptTemplate&) {
        return newMemberVoucher(entry, shop, admin::ReceiptRow::read().footer);
    };
    admin::PrintReceipt(print, job);

    {
        const QSignalBlocker block(card_);
        // Discount, member type, address, salesperson and date are left as they are, which helps
        // when similar members are entered one after another.
        for (QLineEdit* box : {name_, id_, phone_, first_, received_, card_, password_, confirmation_, referrer_})
            box->clear();
    }
    card_->setFocus();
    // Replaces the shared query, so an open list that was filtered now shows the result of this
    // one.
    memberListData().load(allMembersQuery(true));
    return true;
}

void Txinkafafang::importMembers()
{
    // Imported members show at once in any open member list.
    if (openMemberImport(this))
        memberListData().reload();
}

// A list already open under this caption is brought forward instead of opening a second one.
void Txinkafafang::showMemberList() { Txinhuiyuan::openAsChild(QStringLiteral("会员卡档案管理")); }

void Txinkafafang::editMemberTypes()
{
    Tleibie types(this);
    types.exec();
    // The type box may now be out of date. Hiding the window means that the next showWindow() runs
    // reset(), which reads the types again.
    hide();
}

}  // namespace members
