/*
 * A common base for history windows turns its filter boxes into a query and shows the rows with a
 * count of distinct cards. The first show resets the boxes and runs query(), which goes through
 * filter() and the subclass's makeQuery() to the grid. Later queries come from the button. Export
 * takes the grid as last filled, not the boxes as they stand now.
 */
#include "members/cardhistoryform.h"

#include "common/formparts.h"
#include "common/exportgrid.h"
#include "common/reportgrid.h"
#include "common/windowhelpers.h"
#include "platform/helpers/seams.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace members {

CardHistoryForm::CardHistoryForm(const QString& caption, const QString& gridTitle, const QString& exportName,
                                 QWidget* parent)
    : QWidget(parent), exportName_(exportName)
{
    setWindowTitle(caption);
    resize(960, 600);

    filterBox_ = new QGroupBox(QStringLiteral("查询条件"), this);
    Edit1 = new QLineEdit(filterBox_);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFixedWidth(130);
    DateTimePicker1 = common::datePicker(QStringLiteral("DateTimePicker1"), filterBox_, common::DateShown::TwoDigit);
    DateTimePicker2 = common::datePicker(QStringLiteral("DateTimePicker2"), filterBox_, common::DateShown::TwoDigit);
    CheckBox1 = new QCheckBox(QStringLiteral("显示全部会员"), filterBox_);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2 = new QCheckBox(QStringLiteral("显示全部日期"), filterBox_);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    auto* filters = new QGridLayout(filterBox_);
    filters->addWidget(new QLabel(QStringLiteral("会员卡号"), filterBox_), 0, 0);
    filters->addWidget(Edit1, 0, 1);
    filters->addWidget(CheckBox1, 1, 1);
    filters->addWidget(new QLabel(QStringLiteral("日期从"), filterBox_), 0, 2);
    filters->addWidget(DateTimePicker1, 0, 3);
    filters->addWidget(new QLabel(QStringLiteral("到"), filterBox_), 0, 4);
    filters->addWidget(DateTimePicker2, 0, 5);
    filters->addWidget(CheckBox2, 1, 3);
    // Column 7 holds nothing here and takes the spare width, so the filters stay together at the
    // left.
    filters->setColumnStretch(7, 1);

    BitBtn1 = common::formButton(QStringLiteral("查询"), QStringLiteral("BitBtn1"), this);
    BitBtn2 = common::formButton(QStringLiteral("导出到EXCEL"), QStringLiteral("BitBtn2"), this);
    BitBtn3 = common::formButton(QStringLiteral("退出"), QStringLiteral("BitBtn3"), this);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setReadOnly(true);
    Edit2->setFixedWidth(80);
    auto* actions = new QHBoxLayout;
    actions->addWidget(BitBtn1);
    actions->addWidget(BitBtn2);
    actions->addWidget(BitBtn3);
    actions->addSpacing(20);
    actions->addWidget(new QLabel(QStringLiteral("查询到的会员数量"), this));
    actions->addWidget(Edit2);
    actions->addStretch(1);

    auto* gridBox = new QGroupBox(gridTitle, this);
    grid_ = new common::ReportGrid(gridBox);
    common::yellowFooter(grid_);
    (new QVBoxLayout(gridBox))->addWidget(grid_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(filterBox_);
    layout->addLayout(actions);
    layout->addWidget(gridBox, 1);

    // Typing a card narrows the list to it; emptying the box does not widen it again.
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString& text) {
        // textEdited comes from the user's typing and not from clear() or setText(), so the reset
        // in showEvent() does not untick the box.
        if (!text.isEmpty())
            CheckBox1->setChecked(false);
    });
    connect(BitBtn1, &QPushButton::clicked, this, &CardHistoryForm::query);
    connect(BitBtn2, &QPushButton::clicked, this, &CardHistoryForm::exportGrid);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { common::closeWindowOrChild(this); });
}

void CardHistoryForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show resets and queries; showing the window again keeps the user's filters
    // and rows.
    if (shown_)
        return;
    shown_ = true;
    Edit1->clear();
    DateTimePicker1->setDate(seams::today());
    DateTimePicker2->setDate(seams::today());
    CheckBox1->setChecked(true);
    CheckBox2->setChecked(true);
    // The subclass resets its filters before query(), since makeQuery() may read them. Neither
    // call could move into the constructor: makeQuery() is pure virtual there and the subclass's
    // part does not exist yet.
    resetOwnFilters();
    query();
}

CardHistoryFilter CardHistoryForm::filter() const
{
    CardHistoryFilter f;
    // With the box unticked the text counts even when empty, which then asks for the empty card
    // number and not for every card. The kind is left at All.
    if (!CheckBox1->isChecked())
        f.card = Edit1->text();
    f.period = common::periodOf(DateTimePicker1, DateTimePicker2, CheckBox2);
    return f;
}

void CardHistoryForm::query()
{
    const HistoryQuery q = makeQuery(filter());
    try {
        // The rows are loaded before the count. If either step throws, the message is shown and
        // Edit2 keeps its previous number.
        grid_->setQuery(q.list, q.params);
        Edit2->setText(QString::number(distinctCards(platform::db(), q)));
    } catch (const std::exception& e) {
        seams::error(QString::fromUtf8(e.what()));
    }
}

void CardHistoryForm::exportGrid()
{
    // Viewing the history needs no special rights, but exporting it does.
    if (!common::RequireAdministrator())
        return;
    common::ExportGrid(*grid_, exportName_);
}

}  // namespace members
