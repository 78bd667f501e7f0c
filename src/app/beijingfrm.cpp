/*
 * Builds the dialog that edits the shop display settings and pushes the saved values into the
 * running main window. The constructor creates the widgets, wires the buttons and calls load(),
 * which fills them from the stored settings. The three "..." buttons only change the text in the
 * boxes, so nothing is stored until save(). That method refuses blank colours, hands all values to
 * one storing call and only then touches the main window. Colours are picked through a replaceable
 * chooser shared by the whole program, with the Qt colour dialog as the fallback.
 */
#include "app/beijingfrm.h"

#include "admin/printreceipt.h"
#include "app/mainfrm.h"
#include "common/settingkeys.h"
#include "platform/database/database.h"
#include "platform/helpers/seams.h"

#include <QApplication>
#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace app {

namespace {

// Keeps the one shared chooser in a function-local static, so it exists from its first use
// whatever the order in which globals are initialised. It is returned by reference because
// setColourChooser() both moves the value out and assigns a new one. It starts empty, which
// selects the Qt dialog.
ColourChooser& chooser()
{
    static ColourChooser current;
    return current;
}

QToolButton* ellipsisButton(const QString& name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(QStringLiteral("..."));
    button->setMinimumWidth(32);
    return button;
}

QLabel* fieldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

}  // namespace

QColor chooseColour(const QColor& initial)
{
    // An empty std::function tests as false, and calling it would throw std::bad_function_call, so
    // this test has to come first.
    if (chooser())
        return chooser()(initial);
    // getColor() returns an invalid QColor when the user cancels, the same signal a replaced
    // chooser has to give.
    return QColorDialog::getColor(initial, QApplication::activeWindow(), QStringLiteral("颜色"));
}

ColourChooser setColourChooser(ColourChooser next)
{
    // The old chooser has to be moved out before the next line overwrites it. A caller can restore
    // it later by passing the returned value back in.
    ColourChooser previous = std::move(chooser());
    chooser() = std::move(next);
    return previous;
}

Tbeijing::Tbeijing(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("beijing"));
    setWindowTitle(QStringLiteral("更改店铺名称、背景图片、滚动字幕"));
    // CustomizeWindowHint turns off the default title bar decorations, so the title and the close
    // box have to be asked for by name. Closing by that box ends in reject(), as 退出 does, and
    // saves nothing.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Edit5 = new QLineEdit(this);
    Edit5->setObjectName(QStringLiteral("Edit5"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit4 = new QLineEdit(this);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    SpeedButton1 = ellipsisButton(QStringLiteral("SpeedButton1"), this);
    SpeedButton2 = ellipsisButton(QStringLiteral("SpeedButton2"), this);
    SpeedButton3 = ellipsisButton(QStringLiteral("SpeedButton3"), this);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    // The grid has three columns: label, box, "..." button. Rows without a button let the box span
    // the last two columns, so the right edges line up.
    grid->addWidget(fieldLabel(QStringLiteral("店铺名称"), this), 0, 0);
    grid->addWidget(Edit5, 0, 1, 1, 2);
    grid->addWidget(fieldLabel(QStringLiteral("背景图片"), this), 1, 0);
    grid->addWidget(Edit1, 1, 1);
    grid->addWidget(SpeedButton1, 1, 2);
    grid->addWidget(fieldLabel(QStringLiteral("软件工具\n栏文字颜色"), this), 2, 0);
    grid->addWidget(Edit2, 2, 1);
    grid->addWidget(SpeedButton2, 2, 2);
    grid->addWidget(fieldLabel(QStringLiteral("图片中部\n文字颜色"), this), 3, 0);
    grid->addWidget(Edit3, 3, 1);
    grid->addWidget(SpeedButton3, 3, 2);
    grid->addWidget(fieldLabel(QStringLiteral("滚动字幕"), this), 4, 0);
    grid->addWidget(Edit4, 4, 1, 1, 2);
    grid->setColumnStretch(1, 1);

    RadioGroup1 = new QGroupBox(QStringLiteral("是否显示图片中部文字"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    // Radio buttons with the same parent exclude each other. Each pair therefore belongs to its
    // own group box; with the dialog as parent of all four, choosing a factory option would clear
    // the caption option.
    showCaption = new QRadioButton(QStringLiteral("显示"), RadioGroup1);
    hideCaption = new QRadioButton(QStringLiteral("不显示"), RadioGroup1);
    auto* group1 = new QHBoxLayout(RadioGroup1);
    group1->addWidget(showCaption);
    group1->addWidget(hideCaption);
    group1->addStretch();

    RadioGroup2 = new QGroupBox(QStringLiteral("是否使用“送工厂处理”模块"), this);
    RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
    factoryOn = new QRadioButton(QStringLiteral("使用"), RadioGroup2);
    factoryOff = new QRadioButton(QStringLiteral("停止使用"), RadioGroup2);
    auto* group2 = new QHBoxLayout(RadioGroup2);
    group2->addWidget(factoryOn);
    group2->addWidget(factoryOff);
    group2->addStretch();

    BitBtn1 = new QPushButton(QStringLiteral("保存"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    for (QPushButton* b : {BitBtn1, BitBtn2}) {
        // Push buttons in a QDialog are auto-default, so Enter in a line edit would press one of
        // them. Switching that off keeps Enter from saving or leaving while someone is typing.
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addSpacing(24);
    buttons->addWidget(BitBtn2);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 14);
    layout->setSpacing(12);
    layout->addLayout(grid);
    layout->addWidget(RadioGroup1);
    layout->addWidget(RadioGroup2);
    layout->addLayout(buttons);
    setMinimumWidth(520);

    connect(SpeedButton1, &QToolButton::clicked, this, &Tbeijing::choosePicture);
    connect(SpeedButton2, &QToolButton::clicked, this, &Tbeijing::chooseToolBarColour);
    connect(SpeedButton3, &QToolButton::clicked, this, &Tbeijing::chooseCaptionColour);
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    // Has to come after the widgets are created, since load() writes into them straight away.
    load();
}

// One button of each pair is always checked: the "yes" button when settingIsYes() holds, the other
// in every other case. That is why save() can read just showCaption and factoryOn and take
// unchecked to mean "no".
void Tbeijing::load()
{
    Edit4->setText(common::setting(QStringLiteral("广告语")));
    Edit5->setText(common::setting(QStringLiteral("店铺名称")));
    Edit1->setText(common::setting(QStringLiteral("背景")));
    Edit2->setText(common::setting(QStringLiteral("工具文字颜色")));
    Edit3->setText(common::setting(QStringLiteral("中部文字颜色")));
    (common::settingIsYes(QStringLiteral("显示中部文字")) ? showCaption : hideCaption)->setChecked(true);
    (common::settingIsYes(QStringLiteral("启用送工厂")) ? factoryOn : factoryOff)->setChecked(true);
}

void Tbeijing::choosePicture()
{
    const QString file = seams::fileDialogs().openFile(
        QStringLiteral("选择背景图片"),
        QStringLiteral("图片文件|*.jpg;*.jpeg;*.bmp;*.png|所有文件|*.*"));
    // An empty result means no file was chosen, and the path already in the box is kept.
    if (!file.isEmpty())
        Edit1->setText(file);
}

void Tbeijing::chooseToolBarColour() { chooseColourInto(Edit2); }

void Tbeijing::chooseCaptionColour() { chooseColourInto(Edit3); }

// Serves both colour buttons. The chooser starts at the colour now in the box, or at black when
// that text is not a valid colour. The answer is written back in the settings' own text form,
// ready for save() to store; an invalid answer leaves the box untouched.
void Tbeijing::chooseColourInto(QLineEdit* box)
{
    QColor initial = common::colourFromSetting(box->text());
    if (!initial.isValid())
        initial = Qt::black;
    const QColor chosen = chooseColour(initial);
    if (chosen.isValid())
        box->setText(common::settingFromColour(chosen));
}

bool Tbeijing::save()
{
    // Text made only of spaces counts as empty. The test runs before anything is written, so a
    // refusal leaves settings and main window as they were.
    if (Edit2->text().trimmed().isEmpty() || Edit3->text().trimmed().isEmpty()) {
        seams::error(QStringLiteral("请您选择颜色!"));
        Edit2->setFocus();
        return false;
    }
    const bool captionOn = showCaption->isChecked();
    const bool factory = factoryOn->isChecked();
    // May be null; the settings are then stored all the same and only the live update is skipped.
    TMAIN* main = TMAIN::instance();
    try {
        // The settings file and the receipt's shop name change together or
        // not at all: a full disk or a refused row keeps both as they were.
        const QString shopName = Edit5->text().trimmed();
        // Storing comes before the main window calls, so an exception here jumps to the catch
        // while the window still shows the old values. The shop name is passed twice: for " ABC "
        // the setting receives the text with its spaces, while shopName is "ABC".
        admin::SaveReceiptSettings({{QStringLiteral("广告语"), Edit4->text()},
                                    {QStringLiteral("店铺名称"), Edit5->text()},
                                    {QStringLiteral("背景"), Edit1->text()},
                                    {QStringLiteral("工具文字颜色"), Edit2->text()},
                                    {QStringLiteral("中部文字颜色"), Edit3->text()},
                                    {QStringLiteral("显示中部文字"), captionOn ? QStringLiteral("是") : QStringLiteral("否")},
                                    {QStringLiteral("启用送工厂"), factory ? QStringLiteral("是") : QStringLiteral("否")}},
                                   shopName, std::nullopt);
        if (main) {
            main->setFactoryVisible(factory);
            main->setShopName(shopName);
            main->setMarqueeText(Edit4->text().trimmed());
            main->loadBackground(common::backgroundPicturePath(Edit1->text().trimmed()));
            main->setToolBarColour(Edit2->text());
            // Reports whether the colour text was read as an integer. If it was not, both caption
            // calls are skipped and the caption keeps its present colour and visibility.
            bool isInteger = false;
            common::colourFromSetting(Edit3->text(), &isInteger);
            if (isInteger) {
                main->setCaptionColour(Edit3->text());
                main->setCaptionVisible(captionOn);
            }
        }
    } catch (const std::exception& e) {
        seams::error(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

void openShopDisplaySettings()
{
    // Lives on the stack although it has a parent: its destructor runs when this function returns
    // and detaches it, so the parent never deletes it. As exec() blocks, the window stays alive
    // for as long as it is shown.
    Tbeijing window(TMAIN::instance());
    window.exec();
}

}  // namespace app
