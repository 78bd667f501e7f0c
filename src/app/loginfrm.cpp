/*
 * Asks for an operator code and password and, once they are accepted, hands the operator to the
 * session and the main window. prepare() loads codes and stored passwords into two lists that
 * share one index, and listedIndex() turns the typed code into that index for the focus checks and
 * for login(). The event filter leads Enter from the code box to the password box and from there
 * to login(). runLogin() shows the window modally and reduces the outcome to true or false.
 */
#include "app/loginfrm.h"

#include "common/windowhelpers.h"

#include "admin/operatorpasswords.h"
#include "app/mainfrm.h"
#include "app/rights.h"
#include "common/session.h"
#include "common/settingkeys.h"
#include "app/startuplist.h"
#include "platform/database/database.h"
#include "platform/helpers/seams.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace app {

namespace {
const QString kHintKey = QStringLiteral("登陆提示");

// Qt reports the main Enter key and the keypad one as different keys, so both are tested. The type
// check comes first because the cast is valid only for key events.
bool isEnter(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
}  // namespace

Tloginform::Tloginform(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("loginform"));
    setWindowTitle(QStringLiteral("系统登陆"));
    // A plain dialog border: no close box and no system menu.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    setAutoFillBackground(true);
    // The # selectors match object names, so renaming a widget through setObjectName() without
    // changing this text loses its styling.
    setStyleSheet(QStringLiteral(
        "QDialog#loginform { background: #a6caf0; }"
        "QGroupBox#GroupBox1 { background: #d8e8f8; border: 1px solid #7fa6d3; border-radius: 6px; margin-top: 4px; }"
        "QLabel#Label3 { color: #a01010; }"
        "QLabel#Label16 { color: #0645ad; text-decoration: underline; }"));

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    cbusername = new QComboBox(GroupBox1);
    cbusername->setObjectName(QStringLiteral("cbusername"));
    // Codes can be typed as well as picked. NoInsert keeps typed text out of the list, so item
    // positions stay equal to positions in codes_, which codeBoxLeft() depends on. Without a
    // completer, Qt does not finish or alter a code during typing.
    cbusername->setEditable(true);
    cbusername->setInsertPolicy(QComboBox::NoInsert);
    cbusername->setCompleter(nullptr);
    cbusername->setMinimumWidth(180);
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setFocusPolicy(Qt::NoFocus);
    edtpassword = new QLineEdit(GroupBox1);
    edtpassword->setObjectName(QStringLiteral("edtpassword"));
    edtpassword->setEchoMode(QLineEdit::Password);
    Label3 = new QLabel(QStringLiteral("   系统管理员没有初始密码！可以直接登录。 \n"
                                       "登陆软件后可以点菜单“系统设置”→“操作\n"
                                       "人员登录密码修改”更改登录密码！"),
                        GroupBox1);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label16 = new QLabel(QStringLiteral("不再提示"), GroupBox1);
    Label16->setObjectName(QStringLiteral("Label16"));
    Label16->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter() watches for the mouse release instead.
    Label16->installEventFilter(this);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(10);
    form->addRow(QStringLiteral("操作人员编号"), cbusername);
    form->addRow(QStringLiteral("操作人员姓名"), Edit1);
    form->addRow(QStringLiteral("操作人员密码"), edtpassword);
    auto* hintRow = new QHBoxLayout;
    hintRow->addWidget(Label3, 1);
    hintRow->addWidget(Label16, 0, Qt::AlignBottom);
    auto* groupLayout = new QVBoxLayout(GroupBox1);
    groupLayout->setContentsMargins(16, 14, 16, 12);
    groupLayout->addLayout(form);
    groupLayout->addLayout(hintRow);

    button1 = new QPushButton(QStringLiteral("登陆"), this);
    button1->setObjectName(QStringLiteral("button1"));
    button2 = new QPushButton(QStringLiteral("退出"), this);
    button2->setObjectName(QStringLiteral("button2"));
    for (QPushButton* b : {button1, button2}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(button1);
    buttons->addSpacing(24);
    buttons->addWidget(button2);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(12);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);
    // Ties the window to its layout's size hint, so it shrinks or grows when setLayoutMode() hides
    // or shows the two hint labels.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cbusername, &QComboBox::editTextChanged, this, [this] { showOperatorName(); });
    // activated fires only when the user picks an entry, not when code changes the index, so
    // prepare() and codeBoxLeft() do not move the focus through it.
    connect(cbusername, &QComboBox::activated, this, [this] {
        showOperatorName();
        edtpassword->setFocus();
    });
    // In an editable combo box the inner line edit gets key and focus events of its own, so both
    // objects are watched.
    cbusername->installEventFilter(this);
    if (cbusername->lineEdit())
        cbusername->lineEdit()->installEventFilter(this);
    edtpassword->installEventFilter(this);
    connect(button1, &QPushButton::clicked, this, &Tloginform::login);
    // 退出 ends the program: the caller treats a closed login that way.
    connect(button2, &QPushButton::clicked, this, &QDialog::reject);
}

Tloginform::~Tloginform()
{
    codes_.clear();
    passwords_.clear();
}

void Tloginform::showEvent(QShowEvent* event)
{
    // Reloading comes first because it can change the window's size; centring comes last so that
    // it works with the final size.
    prepare();
    QDialog::showEvent(event);
    common::centreOnDesktop(this);
}

void Tloginform::prepare()
{
    setLayoutMode(common::setting(kHintKey) == QStringLiteral("是"));

    // Both lists are emptied before the query. If the select throws they stay empty, listedIndex()
    // returns -1 and login() refuses whatever is typed.
    codes_.clear();
    passwords_.clear();
    try {
        // Every operator in the table's own order, the administrator included.
        for (const platform::Row& row :
             platform::db().select(QStringLiteral("SELECT 操作员, 密码 FROM 操作员 ORDER BY rowid"))) {
            codes_ << row.text(QStringLiteral("操作员"));
            passwords_ << row.text(QStringLiteral("密码"));
        }
    } catch (const std::exception& e) {
        seams::error(QString::fromUtf8(e.what()));
    }
    // Holds back editTextChanged while the list is rebuilt; otherwise each intermediate text would
    // start a name query. The explicit showOperatorName() below then looks the name up once.
    const QSignalBlocker block(cbusername);
    cbusername->clear();
    cbusername->addItems(codes_);
    cbusername->setCurrentIndex(codes_.isEmpty() ? -1 : 0);
    if (codes_.isEmpty())
        cbusername->setEditText(QString());
    edtpassword->clear();
    Edit1->clear();
    showOperatorName();
    cbusername->setFocus();
}

void Tloginform::setLayoutMode(bool full)
{
    fullLayout_ = full;
    Label3->setVisible(full);
    Label16->setVisible(full);
    adjustSize();
}

void Tloginform::dontRemindAgain()
{
    try {
        common::writeSetting(kHintKey, QStringLiteral("否"));
    } catch (const std::exception& e) {
        seams::error(QString::fromUtf8(e.what()));
    }
    // Runs even if the write failed: the hint goes away for this showing, and the next prepare()
    // reads the setting again.
    setLayoutMode(false);
}

// Runs at each edit, so half-typed codes are normal here. When no row matches or the query fails,
// name stays empty and the box is cleared without a message.
void Tloginform::showOperatorName()
{
    QString name;
    try {
        const platform::Row row = platform::db().selectOne(
            QStringLiteral("SELECT 姓名 FROM 操作员 WHERE 操作员 = ?"), {cbusername->currentText()});
        if (row.size() != 0)
            name = row.text(QStringLiteral("姓名"));
    } catch (const std::exception&) {
        // The name is only shown; the login itself checks again.
    }
    Edit1->setText(name);
}

int Tloginform::listedIndex() const
{
    const QString typed = cbusername->currentText();
    for (int i = 0; i < codes_.size(); ++i) {
        if (codes_.at(i).compare(typed, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void Tloginform::codeBoxLeft()
{
    // A code typed in another letter case becomes the listed one.
    const int index = listedIndex();
    if (index < 0)
        return;
    // With codes "01" and "Ab" and "ab" typed, index is 1: the entry is selected if it was not yet
    // current. If it already was, the typed text would remain, so the text is compared separately
    // and replaced by "Ab".
    if (cbusername->currentIndex() != index)
        cbusername->setCurrentIndex(index);
    if (cbusername->currentText() != codes_.at(index))
        cbusername->setEditText(codes_.at(index));
}

// Returning true swallows the event. Focus changes fall through to the base class, so the boxes
// still handle them in the usual way.
bool Tloginform::eventFilter(QObject* watched, QEvent* event)
{
    const bool codeBox = watched == cbusername || (cbusername->lineEdit() && watched == cbusername->lineEdit());
    if (codeBox) {
        if (isEnter(event)) {
            // The tab reason makes the line edit select its contents, as the Tab key would, and it
            // also passes the reason test below, so an unlisted code is reported on Enter too.
            edtpassword->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (event->type() == QEvent::FocusOut)
            codeBoxLeft();
    } else if (watched == edtpassword) {
        if (isEnter(event)) {
            login();
            return true;
        }
        // The message and the setFocus() calls move the focus themselves and can bring another
        // FocusIn here. checkingCode_ keeps that from opening a second message.
        if (event->type() == QEvent::FocusIn && !checkingCode_) {
            // Moving on to the password with a code that is not listed.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Returning to the window from another program or closing a popup also gives the box
            // focus, but the user has not moved on from the code then, so those reasons are left
            // out.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && listedIndex() < 0) {
                checkingCode_ = true;
                seams::error(QStringLiteral("不存在的操作员！"));
                cbusername->setFocus();
                if (cbusername->lineEdit())
                    cbusername->lineEdit()->selectAll();
                checkingCode_ = false;
            }
        }
    } else if (watched == Label16 && event->type() == QEvent::MouseButtonRelease) {
        dontRemindAgain();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Tloginform::keyPressEvent(QKeyEvent* event)
{
    // Enter is handled by the boxes themselves; it never closes the window.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Checks the code, then the password, then reads the rights, and returns at the first failure with
// the window still open. The session and the main window change only after all three have
// succeeded, so a failed rights query leaves no half-finished login.
void Tloginform::login()
{
    const int index = listedIndex();
    if (index < 0) {
        seams::error(QStringLiteral("不存在的操作人员！"));
        cbusername->setFocus();
        if (cbusername->lineEdit())
            cbusername->lineEdit()->selectAll();
        return;
    }
    const QString code = codes_.at(index);
    const QString typed = edtpassword->text();
    QSet<int> granted;
    try {
        if (!admin::verifyOperatorPassword(passwords_.at(index), typed)) {
            seams::error(QStringLiteral("密码错误，请重新输入！"));
            edtpassword->setFocus();
            // Selected, so the next attempt overwrites the wrong password.
            edtpassword->selectAll();
            return;
        }
        granted = common::operatorRights(code);
    } catch (const std::exception& e) {
        seams::error(QString::fromUtf8(e.what()));
        return;
    }

    // Puts the listed spelling in the box; the session likewise gets code from the list, not the
    // letter case that was typed.
    codeBoxLeft();
    common::setCurrentOperator(code, typed);
    if (TMAIN* main = TMAIN::instance()) {
        main->setOperatorPane(QStringLiteral("当前操作人员为:") + code);
        // The lambda refers to the local granted, so applyRights() may use it only during this
        // call and must not keep it.
        main->applyRights([&granted](int column) { return granted.contains(column); });
    }
    accept();
}

bool runLogin()
{
    // Declared outside the if so that a window made here lives through exec() and is freed on
    // return. A window found through startupWindowAs() is only borrowed and is not deleted here.
    std::unique_ptr<Tloginform> own;
    Tloginform* window = startupWindowAs<Tloginform>(QStringLiteral("Tloginform"));
    if (!window) {
        own = std::make_unique<Tloginform>();
        window = own.get();
    }
    return window->exec() == QDialog::Accepted;
}

}  // namespace app
