/*
 * Hosts an OperatorForm for entering new operators one after another. Saving checks the code and
 * the two passwords, inserts the operator with the ticked rights in one transaction, then empties
 * the form for the next entry.
 */
#include "admin/xinzengcaozuorenyuanfrm.h"

#include "common/formparts.h"
#include "admin/operatorform.h"
#include "admin/operators.h"
#include "common/windowhelpers.h"

#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace admin {

Txinzengcaozuorenyuan::Txinzengcaozuorenyuan(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("xinzengcaozuorenyuan"));
    setWindowTitle(QStringLiteral("新增操作人员"));
    form_ = new OperatorForm(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form_);
    connect(form_->saveButton(), &QPushButton::clicked, this, [this] { save(); });
    connect(form_->exitButton(), &QPushButton::clicked, this, [this] { common::closeWindowOrChild(this); });
    reset();
}

void Txinzengcaozuorenyuan::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The window starts empty; bringing it forward again keeps what was typed.
    if (!shown_) {
        // Set once and never cleared, so the focus jumps to the code box on the first showing
        // only.
        shown_ = true;
        form_->codeBox()->setFocus();
    }
}

void Txinzengcaozuorenyuan::reset()
{
    for (QLineEdit* e : {form_->codeBox(), form_->nameBox(), form_->passwordBox(), form_->repeatBox()})
        e->clear();
    // An empty set unticks every right, so the next operator does not inherit those of the last
    // one.
    form_->setCheckedColumns({});
    form_->codeBox()->setFocus();
}

bool Txinzengcaozuorenyuan::save()
{
    const QString code = form_->trimmedCode();
    const QString password = form_->passwordBox()->text();
    // A refused entry leaves the form filled in, so it can be corrected and saved again.
    const OperatorCheck check = checkNewOperator(code, password, form_->repeatBox()->text());
    if (check != OperatorCheck::Ok) {
        form_->showRefusal(check);
        return false;
    }
    const QString name = form_->nameBox()->text();
    const QSet<int> columns = form_->checkedColumns();
    // On a failed insert the typed values stay, because reset() is reached only after success.
    if (!common::RunInTransaction([&] { insertOperator(code, name, password, columns); }))
        return false;
    common::CloseInfoBoxLater(QStringLiteral("新增操作人员成功！"));
    reset();
    return true;
}

}  // namespace admin
