/*
 * Shared dialog for changing one member's points: it loads the member for a card number and passes
 * a parsed amount to the derived window. The number comes from leaving Edit1 or from a pick in the
 * quick search, and both routes end in lookUp, which fills the read-only boxes. save trims and
 * checks the input, calls the derived write, and clears the form only when that returns true.
 * Showing the window also starts from an empty form.
 */
#include "members/pointscardform.h"

#include "common/formparts.h"
#include "common/keyfilters.h"
#include "common/windowhelpers.h"
#include "members/cardformparts.h"
#include "members/membercard.h"
#include "members/memberquicksearch.h"
#include "members/pointsadmin.h"
#include "platform/database/database.h"
#include "platform/helpers/seams.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace members {

namespace {

QLineEdit* lineBox(const char* name, QWidget* parent, bool readOnly)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    e->setMinimumWidth(160);
    return e;
}

// A box with its unit after it ("分", "元").
QHBoxLayout* withUnit(QLineEdit* box, const QString& unit)
{
    auto* row = new QHBoxLayout;
    row->addWidget(box, 1);
    // The label has no parent yet; Qt gives it one when this row joins the form layout of the
    // group box.
    row->addWidget(new QLabel(unit));
    return row;
}

}  // namespace

// The derived part does not exist yet while this runs, so the labels come in as arguments, and
// write and emptyPointsText are reached only later, through save.
PointsCardForm::PointsCardForm(const QString& caption, const QString& amountLabel, const QString& remarkLabel,
                               bool focusSearch, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(caption);
    setModal(true);

    auto* memberBox = new QGroupBox(QStringLiteral("会员信息"), this);
    Edit1 = lineBox("Edit1", memberBox, false);
    Edit2 = lineBox("Edit2", memberBox, true);
    Edit3 = lineBox("Edit3", memberBox, true);
    Edit4 = lineBox("Edit4", memberBox, true);
    Edit6 = lineBox("Edit6", memberBox, true);
    SpeedButton1 = new QPushButton(QStringLiteral("模糊查找会员"), memberBox);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setFlat(true);
    // Buttons in a QDialog are auto-default, so Enter in a box could press this one; in Edit1,
    // Enter has to lead on to the points.
    SpeedButton1->setAutoDefault(false);
    SpeedButton1->setStyleSheet(QStringLiteral("color: blue;"));
    auto* cardRow = new QHBoxLayout;
    cardRow->addWidget(Edit1, 1);
    cardRow->addWidget(new QLabel(QStringLiteral("(回车)"), memberBox));
    cardRow->addWidget(SpeedButton1);
    auto* memberForm = new QFormLayout(memberBox);
    memberForm->addRow(QStringLiteral("会员卡号"), cardRow);
    memberForm->addRow(QStringLiteral("会员姓名"), Edit2);
    memberForm->addRow(QStringLiteral("联系电话"), Edit3);
    memberForm->addRow(QStringLiteral("现有积分"), withUnit(Edit4, QStringLiteral("分")));
    memberForm->addRow(QStringLiteral("卡内金额"), withUnit(Edit6, QStringLiteral("元")));

    auto* pointsBox = new QGroupBox(QStringLiteral("兑换信息"), this);
    Edit5 = lineBox("Edit5", pointsBox, false);
    Memo1 = new QPlainTextEdit(pointsBox);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFixedHeight(70);
    // Tab leaves the remark instead of inserting a tab character.
    Memo1->setTabChangesFocus(true);
    auto* pointsForm = new QFormLayout(pointsBox);
    pointsForm->addRow(amountLabel, withUnit(Edit5, QStringLiteral("分")));
    pointsForm->addRow(remarkLabel, Memo1);

    BitBtn1 = common::formButton(QStringLiteral("保存"), QStringLiteral("BitBtn1"), this);
    SpeedButton2 = common::formButton(QStringLiteral("退出"), QStringLiteral("SpeedButton2"), this);
    SpeedButton2->setFlat(true);

    search = new MemberQuickSearch(SearchOrder::Stored, this);
    search->hide();

    auto* left = new QVBoxLayout;
    left->addWidget(memberBox);
    left->addWidget(pointsBox);
    left->addLayout(common::centredButtonRow({BitBtn1, SpeedButton2}));
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(search);
    // Ties the dialog to its size hint, so it widens when the search panel appears and shrinks
    // when it is hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Enter walks from card to points to remark to the save button. Leaving the card box on the
    // way triggers the look-up below.
    common::EnterMovesFocus(Edit1, Edit5);
    common::DecimalKeyFilter(Edit5);
    common::EnterMovesFocus(Edit5, Memo1);
    common::EnterMovesFocus(Memo1, BitBtn1);
    RunWhenLeft(Edit1, [this] { lookUp(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this, focusSearch] {
        // Emptied first, so that leaving the box for the search list makes lookUp return quietly
        // instead of reporting a half-typed number.
        Edit1->clear();
        search->open();
        if (!focusSearch)
            Edit1->setFocus();
    });
    connect(search, &MemberQuickSearch::picked, this, [this](const QString& card) {
        Edit1->setText(card);
        // Called directly, because setting the text from code does not count as leaving the box.
        lookUp();
    });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { save(); });
    connect(SpeedButton2, &QPushButton::clicked, this, &QDialog::reject);
}

void PointsCardForm::showEvent(QShowEvent* event)
{
    // The same window object can be shown again, so the previous member and points are wiped
    // before it appears.
    clearAll();
    search->hide();
    QDialog::showEvent(event);
    common::centreOnDesktop(this);
    Edit1->setFocus();
}

void PointsCardForm::clearMember()
{
    // Edit5 and the remark go too, so points typed for one card are not carried over to another.
    // Edit1 is left alone, which lets lookUp keep a wrong number on screen.
    for (QLineEdit* e : {Edit2, Edit3, Edit4, Edit5, Edit6})
        e->clear();
    Memo1->clear();
}

void PointsCardForm::clearAll()
{
    Edit1->clear();
    clearMember();
}

void PointsCardForm::lookUp()
{
    // An empty box is no error here; save is what insists on a card number.
    if (Edit1->text().trimmed().isEmpty())
        return;
    const std::optional<CardLookup> looked = lookUpCardShowingError(Edit1->text());
    if (!looked)
        return;
    const CardLookup& found = *looked;
    // Replaces the typed text with the number the look-up returned, so save works with that form
    // of it.
    Edit1->setText(found.cardNumber);
    if (found.state == CardState::Lost) {
        seams::error(QStringLiteral("此卡号已经挂失，不能使用!"));
        Edit1->clear();
        Edit1->setFocus();
        return;
    }
    // Unlike a lost card, an unknown number stays in the box for correction.
    if (found.state != CardState::Found) {
        seams::error(QStringLiteral("卡号不正确！"));
        clearMember();
        Edit1->setFocus();
        return;
    }
    Edit2->setText(found.member.name);
    Edit3->setText(found.member.phone);
    Edit6->setText(found.member.balanceText());
    Edit4->setText(found.member.pointsText());
    Edit5->setFocus();
}

bool PointsCardForm::save()
{
    // Trimmed in the boxes themselves, because write gets only the points as an argument and the
    // rest stays in the widgets.
    for (QLineEdit* e : {Edit1, Edit2, Edit5})
        e->setText(e->text().trimmed());
    Memo1->setPlainText(Memo1->toPlainText().trimmed());
    if (Edit1->text().isEmpty()) {
        seams::error(QStringLiteral("会员卡号不能为空！"));
        Edit1->setFocus();
        return false;
    }
    if (Edit5->text().isEmpty()) {
        seams::error(emptyPointsText());
        Edit5->setFocus();
        return false;
    }
    const std::optional<double> points = parsePoints(Edit5->text());
    if (!points) {
        seams::error(QStringLiteral("请填写正确的积分！"));
        Edit5->setFocus();
        return false;
    }
    // On refusal the boxes keep their content, so the user can correct it and save again.
    if (!write(*points))
        return false;
    // The dialog stays open and is ready for the next member.
    clearAll();
    Edit1->setFocus();
    return true;
}

}  // namespace members
