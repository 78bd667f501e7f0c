/*
 * Lets the user correct six texts of one garment line, without writing anything to the database
 * itself. The caller hands over a row with setLine, runs the dialog, then looks at
 * ChangesConfirmed and collects the texts with correction. The boxes are filled in showEvent, not
 * in setLine, so one dialog object can be shown again and again for different lines. Item name and
 * service appear as labels only and are not part of the correction.
 */
#include "reports/orderviews/wanshanfrm.h"

#include "common/formparts.h"
#include "common/keyfilters.h"
#include "common/windowhelpers.h"
#include "reports/orderviews/orderviews.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace reports {

namespace {

// Adding to an emptied combo box makes the first entry current and puts its text in the edit
// field, so callers set the line's own text after this, not before.
void fillList(QComboBox* box, const QStringList& values)
{
    box->clear();
    box->addItems(values);
}

}  // namespace

Twanshan::Twanshan(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("wanshan"));
    setWindowTitle(QStringLiteral("修改/完善收件信息"));
    resize(460, 400);

    Label7 = new QLabel(this);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label8 = new QLabel(this);
    Label8->setObjectName(QStringLiteral("Label8"));
    ComboBox2 = common::editableCombo(QStringLiteral("ComboBox2"), this);
    ComboBox1 = common::editableCombo(QStringLiteral("ComboBox1"), this);
    ComboBox3 = common::editableCombo(QStringLiteral("ComboBox3"), this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // Without this, Tab would type a tab character into the remarks instead of moving on.
    Memo1->setTabChangesFocus(true);
    Memo1->setToolTip(QStringLiteral("Ctrl+回车换行，回车到下一项"));
    auto* customer = new QGroupBox(QStringLiteral("顾客信息"), this);
    Edit1 = new QLineEdit(customer);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(customer);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    BitBtn1 = common::pushButton(QStringLiteral("BitBtn1"), QStringLiteral("保存"), this);
    BitBtn3 = common::pushButton(QStringLiteral("BitBtn3"), QStringLiteral("退出"), this);

    auto* item = new QFormLayout;
    item->addRow(QStringLiteral("物品名称:"), Label7);
    item->addRow(QStringLiteral("服务项目:"), Label8);
    item->addRow(QStringLiteral("品牌"), ComboBox2);
    item->addRow(QStringLiteral("颜色"), ComboBox1);
    item->addRow(QStringLiteral("附件"), ComboBox3);
    item->addRow(QStringLiteral("备注(瑕疵)"), Memo1);
    auto* customerLayout = new QFormLayout(customer);
    customerLayout->addRow(QStringLiteral("顾客姓名"), Edit1);
    customerLayout->addRow(QStringLiteral("联系电话"), Edit2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(item);
    layout->addWidget(customer);
    layout->addLayout(buttons);

    // Enter walks the boxes in the order they stand on the form, brand before colour, and ends on
    // the save button. In the remarks plain Enter moves on too, so a line break needs Ctrl+Enter.
    common::EnterMovesFocus(ComboBox2, ComboBox1);
    common::EnterMovesFocus(ComboBox1, ComboBox3);
    common::EnterMovesFocus(ComboBox3, Memo1);
    common::EnterMovesFocus(Memo1, Edit1);
    common::CtrlEnterBreaksLine(Memo1);
    common::EnterMovesFocus(Edit1, Edit2);
    common::EnterMovesFocus(Edit2, BitBtn1);

    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        // Set before accept, because the caller tests this flag rather than the result of exec.
        ChangesConfirmed = true;
        accept();
    });
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

// Only stores the row; boxes already on screen keep their texts until the next showing.
void Twanshan::setLine(const platform::Row& line) { line_ = line; }

LineCorrection Twanshan::correction() const
{
    // The order is that of the fields of LineCorrection, colour first, not that of the form, where
    // brand comes first. All six are QString, so a swap would compile and write texts into the
    // wrong columns.
    return LineCorrection{ComboBox1->currentText(), ComboBox2->currentText(), ComboBox3->currentText(),
                          Memo1->toPlainText(),     Edit1->text(),            Edit2->text()};
}

void Twanshan::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Refilling then would discard what the user has typed.
    if (event->spontaneous())
        return;
    // The same dialog may have been saved for an earlier line; leaving by 退出 or the close button
    // must then read as not confirmed.
    ChangesConfirmed = false;
    // The lists hold what the lines already carry, not the catalogues.
    platform::Database& db = platform::db();
    common::ReadOrReport([&] {
        fillList(ComboBox1, distinctLineValues(db, QStringLiteral("服装颜色")));
        fillList(ComboBox2, distinctLineValues(db, QStringLiteral("品牌")));
        fillList(ComboBox3, distinctLineValues(db, QStringLiteral("附件")));
    });
    // Shown without a line (nothing picked), every box starts empty.
    const auto text = [this](const char* field) {
        const QString column = QString::fromUtf8(field);
        return line_.has(column) ? line_.text(column).trimmed() : QString();
    };
    Label7->setText(text("服装类型"));
    Label8->setText(text("服务项目"));
    // Must follow fillList: with the colours 白 and 红 listed, the box would otherwise show 白 even
    // for a line whose colour is 红 or empty.
    ComboBox1->setEditText(text("服装颜色"));
    ComboBox2->setEditText(text("品牌"));
    ComboBox3->setEditText(text("附件"));
    Memo1->setPlainText(text("备注"));
    Edit1->setText(text("顾客姓名"));
    Edit2->setText(text("联系电话"));
    common::centreOnDesktop(this);
    ComboBox2->setFocus();
}

}  // namespace reports
