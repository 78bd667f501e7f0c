/*
 * Lets the operator type or edit one message text in a modal window. editMessage puts the text
 * into MessageText, showEvent copies it into the memo, and done copies the memo back however the
 * dialog ends, so TextConfirmed alone tells a confirmed text from an abandoned one.
 */
#include "sms/duanxinneirongfrm.h"

#include "common/mainwindow.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace sms {

Tduanxinneirong::Tduanxinneirong(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("duanxinneirong"));
    setWindowTitle(QStringLiteral("短信内容"));
    setModal(true);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    QFont big = Memo1->font();
    big.setPointSize(12);
    Memo1->setFont(big);
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setMinimumSize(100, 32);
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        TextConfirmed = true;
        accept();
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo1);
    layout->addWidget(BitBtn1, 0, Qt::AlignHCenter);
    resize(460, 260);
}

void Tduanxinneirong::showEvent(QShowEvent* event)
{
    // The window is reused, so a confirmation left over from the previous message must be cleared
    // at each showing.
    TextConfirmed = false;
    Memo1->setPlainText(MessageText);
    Memo1->moveCursor(QTextCursor::End);
    Memo1->setFocus();
    QDialog::showEvent(event);
}

void Tduanxinneirong::done(int result)
{
    // Accepting and rejecting both end here, so a cancelled edit overwrites MessageText too;
    // callers must check TextConfirmed.
    MessageText = Memo1->toPlainText();
    QDialog::done(result);
}

std::optional<QString> editMessage(const QString& text)
{
    std::unique_ptr<Tduanxinneirong> own;
    Tduanxinneirong* editor = common::startupWindowAs<Tduanxinneirong>(QStringLiteral("Tduanxinneirong"));
    if (!editor) {
        own = std::make_unique<Tduanxinneirong>(common::mainFrame());
        editor = own.get();
    }
    editor->MessageText = text;
    editor->exec();
    const QString typed = editor->MessageText.trimmed();
    if (!editor->TextConfirmed || typed.isEmpty())
        return std::nullopt;
    return typed;
}

}  // namespace sms
