/*
 * Builds the small windows of the intake screen and reads or writes the settings behind two of
 * them. Tjiagefangshi and Tjiange load the stored value at the end of their constructors and write
 * it back in save. Txuanzeshoujian takes its rows through setRows; after it closes, RowChosen
 * tells whether chosenRow is a real choice. openPriceMethodDialog puts an administrator check and
 * three questions in front of the price method, and pickupIntervalDays turns the stored interval
 * into a number that Tjiange shows.
 */
#include "orders/intake/intakedialogs.h"

#include "common/formparts.h"
#include "common/keyfilters.h"
#include "common/reportgrid.h"
#include "common/settingkeys.h"
#include "common/windowhelpers.h"
#include "platform/helpers/seams.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

namespace orders {

namespace {

// currentPriceMethod, used for pricing the lines, reads this same key, so both texts must change
// together.
const QString kPriceMethodKey = QStringLiteral("价格方式");
const QString kIntervalKey = QStringLiteral("间隔");

}  // namespace

int pickupIntervalDays()
{
    bool ok = false;
    // Text such as "3.5" or an empty value fails toInt and gives 3; a negative number is passed on
    // as it stands.
    const int days = common::setting(kIntervalKey).trimmed().toInt(&ok);
    return ok ? days : 3;
}

// The buttons must exist before load runs, as it checks and focuses them; the dialog owns them
// through their parents.
Tjiagefangshi::Tjiagefangshi(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("jiagefangshi"));
    setWindowTitle(QStringLiteral("收件价格计算方式"));
    setFixedSize(554, 224);

    auto* group = new QGroupBox(QStringLiteral("价格计算方式"), this);
    group->setObjectName(QStringLiteral("RadioGroup1"));
    normalButton = new QRadioButton(QStringLiteral("正常计算"), group);
    cutButton = new QRadioButton(QStringLiteral("直接削去小数"), group);
    roundButton = new QRadioButton(QStringLiteral("四舍五入，去掉小数"), group);
    auto* buttons = new QButtonGroup(this);
    buttons->addButton(normalButton, 0);
    buttons->addButton(cutButton, 1);
    buttons->addButton(roundButton, 2);
    auto* row = new QHBoxLayout(group);
    row->addWidget(normalButton);
    row->addWidget(cutButton);
    row->addWidget(roundButton);

    saveButton = common::formButton(QStringLiteral("保存"), QStringLiteral("BitBtn1"), this);
    exitButton = common::formButton(QStringLiteral("退出"), QStringLiteral("BitBtn2"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addLayout(common::centredButtonRow({saveButton, exitButton}));

    connect(saveButton, &QPushButton::clicked, this, &Tjiagefangshi::save);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    load();
    common::centreOnDesktop(this);
}

void Tjiagefangshi::load()
{
    const QString method = common::setting(kPriceMethodKey);
    // With an unknown value no item is chosen.
    for (QRadioButton* b : {normalButton, cutButton, roundButton}) {
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
    // These texts are the ones save writes and priceMethodFrom matches exactly; any other stored
    // value is priced as 正常 there.
    if (method == QStringLiteral("正常"))
        normalButton->setChecked(true);
    else if (method == QStringLiteral("削去"))
        cutButton->setChecked(true);
    else if (method == QStringLiteral("四舍五入"))
        roundButton->setChecked(true);
    normalButton->setFocus();
}

void Tjiagefangshi::save()
{
    QString value;
    if (normalButton->isChecked())
        value = QStringLiteral("正常");
    else if (cutButton->isChecked())
        value = QStringLiteral("削去");
    else if (roundButton->isChecked())
        value = QStringLiteral("四舍五入");
    try {
        if (!value.isEmpty())
            common::writeSetting(kPriceMethodKey, value);
    } catch (const std::exception&) {
        // Unlike Tjiange, which stays open when writing fails, this dialog closes after the error.
        seams::error(QStringLiteral("保存失败！"));
        accept();
        return;
    }
    common::CloseInfoBoxLater(QStringLiteral("保存成功！"));
    accept();
}

Tjiange::Tjiange(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("jiange"));
    setWindowTitle(QStringLiteral("预计取件间隔时间设置"));
    setFixedSize(261, 213);

    auto* group = new QGroupBox(QStringLiteral("设置预计收件后几天取件"), this);
    auto* note = new QLabel(QStringLiteral("请根据自己的正常处理速度，设置预计\n取件时间间隔，方便顾客及时来取走。"), group);
    SpinEdit1 = new QSpinBox(group);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    // 0 is allowed in the box so that load can show a stored 0; save raises it to 1.
    SpinEdit1->setRange(0, 3650);
    auto* days = new QHBoxLayout;
    days->addWidget(new QLabel(QStringLiteral("收件后预计"), group));
    days->addWidget(SpinEdit1, 1);
    days->addWidget(new QLabel(QStringLiteral("天后取件"), group));
    auto* inner = new QVBoxLayout(group);
    inner->addWidget(note);
    inner->addLayout(days);

    saveButton = common::formButton(QStringLiteral("保存"), QStringLiteral("BitBtn1"), this);
    exitButton = common::formButton(QStringLiteral("退出"), QStringLiteral("BitBtn2"), this);
    saveButton->setMinimumWidth(80);
    exitButton->setMinimumWidth(80);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addLayout(common::centredButtonRow({saveButton, exitButton}));

    connect(saveButton, &QPushButton::clicked, this, &Tjiange::save);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    load();
    common::centreOnDesktop(this);
}

// A stored -2 is shown as 0, and the box itself limits anything above 3650 to 3650.
void Tjiange::load() { SpinEdit1->setValue(qMax(0, pickupIntervalDays())); }

void Tjiange::save()
{
    // Set in the box and not only in the value written, so the user sees the 1 if the write fails
    // and the dialog stays.
    if (SpinEdit1->value() < 1)
        SpinEdit1->setValue(1);
    const int days = SpinEdit1->value();
    common::saveAndAccept(this, [days] { common::writeSetting(kIntervalKey, QString::number(days)); },
                         QStringLiteral("保存成功！"));
}

// Each entry is one line of the memo, broken by hand: a sentence may run on into the next entry,
// as 添加到收 and 件单 do, so a changed text has to be broken again.
QStringList Tpaihaoshuoming::noteLines()
{
    return {
        QString(),
        QStringLiteral("  为了您更好的使用本软件的牌号功能，请仔细阅读下边关于牌号的说明："),
        QString(),
        QStringLiteral("  1、牌号的格式可以为数字、字母、汉字以及数字、字母、汉字的组合，牌号的排列顺序按您设置牌号的先后顺序显示。"),
        QString(),
        QStringLiteral("  2、收件可以选择牌号也可以不选择牌号，选择该牌号后，该牌号占用，无法继续选择，只有付件或撤单后，才释放该牌"),
        QStringLiteral("号。如果已经占用的牌号想继续被其他物品占用（比如一个牌号挂多件衣服或放多双鞋），可以不选择牌号点“添加到收"),
        QStringLiteral("件单”后直接在收件单表格的“牌号“上修改牌号。也可以在付件（修改牌号）里操作，在付件（修改牌号）里修改牌号"),
        QStringLiteral("具体操作请仔细看第三条。"),
        QString(),
        QStringLiteral("  3、收件选择牌号不选择牌号都可以保存，处理完毕，衣服上挂或鞋子归位的时候，再确定牌号或重新修改牌号，这个操"),
        QStringLiteral("作在“付件(修改牌号)”里进行。具体操作方法：根据单号、卡号或姓名等其他信息，检索到要上挂或归位的物品，在列"),
        QStringLiteral("表里显示。⑴、如果要给该物品选择一个空闲的牌号，请在该物品上鼠标右键菜单点“选择或修改牌号”，在列出的空闲"),
        QStringLiteral("牌号里选一个牌号即可。⑵、如果要把该物品合并到已经有物品的牌号上（就是一个牌号挂多件衣服或存放多双鞋），请"),
        QStringLiteral("在该物品上鼠标右键菜单点“直接增加到已经存放物品的牌号上”，直接写牌号，点“OK”即可。"),
        QString(),
        QStringLiteral("  4、只有占用该牌号的全部物品都“付件”或“撤消单子”后，该牌号才释放，可以重新选择。"),
        QString(),
        QStringLiteral("  5、可以在牌号管理里，修改牌号名，修改后，软件记录中的相应牌号随即改动。"),
    };
}

Tpaihaoshuoming::Tpaihaoshuoming(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("paihaoshuoming"));
    setWindowTitle(QStringLiteral("本软件关于牌号使用的说明"));
    resize(721, 285);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setPlainText(noteLines().join(QLatin1Char('\n')));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);
    common::centreOnDesktop(this);
}

Txuanzeshoujian::Txuanzeshoujian(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("xuanzeshoujian"));
    setWindowTitle(QStringLiteral("从收件记录中复制"));
    resize(1120, 693);

    auto* group = new QGroupBox(QStringLiteral("顾客收件记录"), this);
    auto* hint = new QLabel(QStringLiteral("请鼠标双击选择要复制的收件记录！"), group);
    hint->setStyleSheet(QStringLiteral("color: red;"));
    DBGridEh1 = new common::ReportGrid(group);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    const Qt::Alignment centre = Qt::AlignCenter;
    // Each entry begins with the field name of the row, then the heading shown, which can differ:
    // 服装类型 appears as 物品名称 and 服装颜色 as 颜色. The field names have to match the columns of 收衣明细,
    // which pastItems selects whole.
    DBGridEh1->setColumns({
        {QStringLiteral("收衣日期"), QStringLiteral("收件日期"), 80},
        {QStringLiteral("会员卡号"), QStringLiteral("会员卡号"), 80, true, centre},
        {QStringLiteral("顾客姓名"), QStringLiteral("顾客姓名"), 70, true, centre},
        {QStringLiteral("联系电话"), QStringLiteral("联系电话"), 100, true, centre},
        {QStringLiteral("服务项目"), QStringLiteral("服务项目"), 150, true, centre},
        {QStringLiteral("服装类型"), QStringLiteral("物品名称"), 150, true, centre},
        {QStringLiteral("服装颜色"), QStringLiteral("颜色"), 50, true, centre},
        {QStringLiteral("附件"), QStringLiteral("附件"), 70, true, centre},
        {QStringLiteral("备注"), QStringLiteral("备注(瑕疵)"), 150, true, centre},
        {QStringLiteral("折前价格"), QStringLiteral("折前价格"), 65, true, centre},
        {QStringLiteral("业务员"), QStringLiteral("业务员"), 70, true, centre},
    });
    DBGridEh1->setFooter(QStringLiteral("备注"), common::FooterKind::Text, QStringLiteral("合计数量/价格"));
    auto* inner = new QVBoxLayout(group);
    inner->addWidget(hint);
    inner->addWidget(DBGridEh1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);

    connect(DBGridEh1, &common::ReportGrid::rowActivated, this, &Txuanzeshoujian::chooseRow);
    // Enter on the grid's view goes the same way as a double click, so both set RowChosen.
    common::EnterChoosesRow(DBGridEh1->view(), [this](int row) { chooseRow(row); });
    common::centreOnDesktop(this);
}

void Txuanzeshoujian::setRows(const platform::Rows& rows) { DBGridEh1->setRows(rows); }

// Meaningful only while RowChosen is true: the grid can have a current row that was merely clicked
// before the window was closed.
platform::Row Txuanzeshoujian::chosenRow() const { return DBGridEh1->rowAt(DBGridEh1->currentRow()); }

void Txuanzeshoujian::chooseRow(int row)
{
    // An index outside the rows, such as -1 for no row, neither closes the window nor counts as a
    // choice.
    if (row < 0 || row >= DBGridEh1->rowCount())
        return;
    // chosenRow reads the grid's current row, so the row is made current before the dialog closes.
    DBGridEh1->setCurrentRow(row);
    RowChosen = true;
    accept();
}

void Txuanzeshoujian::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored, and is not a new showing. Clearing the flag on the others lets the same dialog be
    // opened again without a left-over choice.
    if (!event->spontaneous())
        RowChosen = false;
}

void openPriceMethodDialog(QWidget* parent)
{
    // Checked first, so that a user without the right is not asked the questions.
    if (!common::RequireAdministrator())
        return;
    const QString head = QStringLiteral(
        "价格计算方式可以设置为：1、正常计算；2、削去小数，保留整数；3、四舍五入，保留整数。请根据自己的实际情况选择。");
    if (!common::ConfirmThreeTimes(head + QStringLiteral("确实要修改价格计算方式吗？"),
                                   head + QStringLiteral("再次核对：确实要修改价格计算方式吗？"),
                                   head + QStringLiteral("为了防止错误操作，第三次进行核对：确实要修改价格计算方式吗？"),
                                   QStringLiteral("询问")))
        return;
    // The result of exec is not needed, because save writes the setting itself before the dialog
    // closes.
    Tjiagefangshi dialog(parent);
    dialog.exec();
}

}  // namespace orders
