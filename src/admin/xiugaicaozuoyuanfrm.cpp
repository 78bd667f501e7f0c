/*
 * Edits the operator named by OperatorCode, which the caller sets before the dialog is shown. Each
 * real showing refills the form from the database, so one dialog object can serve different
 * operators in turn. Saving checks the input, updates the row in a transaction and closes the
 * dialog.
 */
#include "admin/xiugaicaozuoyuanfrm.h"

#include "admin/operatorform.h"
#include "admin/operators.h"
#include "common/windowhelpers.h"

#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace admin {

Txiugaicaozuoyuan::Txiugaicaozuoyuan(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("xiugaicaozuoyuan"));
    setWindowTitle(QStringLiteral("修改操作人员"));
    form_ = new OperatorForm(this);
    // The code identifies the row to update, so it is shown but cannot be edited.
    form_->codeBox()->setReadOnly(true);
    for (QLineEdit* e : {form_->passwordBox(), form_->repeatBox()})
        e->setPlaceholderText(QStringLiteral("不修改密码请留空"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form_);
    connect(form_->saveButton(), &QPushButton::clicked, this, [this] { save(); });
    connect(form_->exitButton(), &QPushButton::clicked, this, &QDialog::reject);
}

void Txiugaicaozuoyuan::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; reloading then would wipe unsaved typing.
    if (!event->spontaneous())
        load();
}

void Txiugaicaozuoyuan::load()
{
    form_->codeBox()->setFocus();
    // Cleared before the lookup, so a code without a row shows an empty name and not that of the
    // previous operator.
    for (QLineEdit* e : {form_->nameBox(), form_->passwordBox(), form_->repeatBox()})
        e->clear();
    form_->codeBox()->setText(OperatorCode);
    const platform::Row row = operatorRow(OperatorCode);
    if (row.size() > 0)
        form_->nameBox()->setText(row.text(QStringLiteral("姓名")));
    form_->setCheckedColumns(storedRightColumns(OperatorCode));
}

bool Txiugaicaozuoyuan::save()
{
    const QString code = form_->trimmedCode();
    const QString password = form_->passwordBox()->text();
    const OperatorCheck check = checkEditedOperator(code, password, form_->repeatBox()->text());
    if (check != OperatorCheck::Ok) {
        form_->showRefusal(check);
        return false;
    }
    const QString name = form_->nameBox()->text();
    const QSet<int> columns = form_->checkedColumns();
    // The update goes by OperatorCode, the same value load() put into the read-only code box.
    const QString target = OperatorCode;
    if (!common::RunInTransaction([&] { updateOperator(target, name, password, columns); }))
        return false;
    common::CloseInfoBoxLater(QStringLiteral("修改操作人员成功！请操作人员牢记编号和密码！"));
    accept();
    return true;
}

}  // namespace admin
