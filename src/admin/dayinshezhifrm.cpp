/*
 * Builds the settings window from four panels, fills the controls from the stored settings and the
 * receipt row, and writes them back on 保存. The panel builders must run before the focus chain and
 * loadSettings, which use the control pointers they set. Radio button ids serve as table positions
 * or two-way answers, and kChecks ties the numbered check boxes to their keys for loading and
 * saving alike. The test print uses the choices on screen without saving them, while choosing a
 * background stores its key at once. After a successful save the photo listener and the main
 * window get the new values.
 */
#include "admin/dayinshezhifrm.h"

#include "common/helpdocs.h"

#include "admin/printreceipt.h"
#include "common/keyfilters.h"
#include "common/mainwindow.h"
#include "common/settingkeys.h"
#include "platform/database/database.h"
#include "platform/files/paths.h"
#include "platform/helpers/seams.h"
#include "platform/print/printing.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace admin {

namespace {

// Stored switch values are these exact texts; loading compares against them, so changing either
// one would misread settings already saved.
const QString kYes = QStringLiteral("是");
const QString kNo = QStringLiteral("否");
constexpr int kScrollingTextLimit = 250;

// The listener is a function-local static, created on first use, so it can be set or read
// regardless of the order in which global objects are initialised.
std::function<void(bool)>& photoListener()
{
    static std::function<void(bool)> listener;
    return listener;
}

// The check boxes: number, caption and the key each one saves.
struct CheckItem {
    // The number is both the index into checkBoxes_ and the suffix of the object name, so it must
    // be unique and stay within 1 to 16.
    int number;
    const char* caption;
    const char* key;
};
// Captions repeat, as 颜色 does at 3 and 12, so the key tells the boxes apart: 收 for the intake
// receipt, 转 for the factory list. buildOptionsPanel places boxes by number ranges 3–8 and 9–16,
// so a new entry needs those ranges and the size of checkBoxes_ adjusted as well.
const CheckItem kChecks[] = {
    {1, "显示登陆界面“登陆后修改密码”的提示", "登陆提示"},
    {2, "显示退出时”再次手动备份“的提示", "备份提示"},
    {3, "颜色", "收颜色"},
    {4, "品牌", "收品牌"},
    {5, "瑕疵", "收瑕疵"},
    {6, "附件", "收附件"},
    {7, "牌号", "收牌号"},
    {8, "折扣", "收折扣"},
    {9, "折前价格", "转折前价格"},
    {10, "会员卡号", "转会员卡号"},
    {11, "顾客姓名", "转顾客姓名"},
    {12, "颜色", "转颜色"},
    {13, "品牌", "转品牌"},
    {14, "瑕疵", "转瑕疵"},
    {15, "附件", "转附件"},
    {16, "折扣", "转折扣"},
};

// The index is the button id in RadioGroup1, so this order must match the captions in
// buildPrintPanel: id 2 saves "80".
const char* const kWidths[] = {"58", "76", "80", "120"};

// Gives each button its caption's position as id and fills the grid row by row. With 2 columns,
// caption 3 would land in row 1, column 1. The ids are what loadSettings and save work with, so
// reordering captions changes the meaning of stored values.
QButtonGroup* radioGroup(QGroupBox* box, const QStringList& captions, int columns)
{
    auto* group = new QButtonGroup(box);
    auto* grid = new QGridLayout(box);
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QRadioButton(captions[i], box);
        group->addButton(b, i);
        grid->addWidget(b, i / columns, i % columns);
    }
    return group;
}

QLabel* redNote(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    return l;
}

// An id without a button leaves the current choice as it was.
void check(QButtonGroup* group, int id)
{
    if (QAbstractButton* b = group->button(id))
        b->setChecked(true);
}

}  // namespace

// Replaces the former listener. An empty function turns the notice off, since save tests for one
// before calling.
void setPhotoSwitchListener(std::function<void(bool photoOn)> listener) { photoListener() = std::move(listener); }

Tdayinshezhi::Tdayinshezhi(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dayinshezhi"));
    setWindowTitle(QStringLiteral("小票打印、拍照功能及店铺名称设置"));

    // Seventeen slots let the numbers 1 to 16 index directly; slot 0 stays null. The resize has to
    // precede buildOptionsPanel, which assigns by index.
    checkBoxes_.resize(17);
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(buildShopPanel());
    left->addWidget(buildPrintPanel(), 1);
    columns->addLayout(left, 5);
    columns->addWidget(buildOptionsPanel(), 5);
    columns->addWidget(buildNotesPanel(), 4);

    saveButton = new QPushButton(QStringLiteral("保存"), this);
    testButton = new QPushButton(QStringLiteral("小票打印测试"), this);
    exitButton = new QPushButton(QStringLiteral("退出"), this);
    for (QPushButton* b : {saveButton, testButton, exitButton}) {
        b->setMinimumSize(120, 34);
        // Without this, Enter in a line edit could also press one of these buttons, for instance
        // saving while the operator only wants the next field.
        b->setAutoDefault(false);
    }
    connect(saveButton, &QPushButton::clicked, this, &Tdayinshezhi::save);
    connect(testButton, &QPushButton::clicked, this, &Tdayinshezhi::testPrint);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(testButton);
    buttons->addWidget(exitButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);

    // Enter: shop name -> marquee -> picture path -> the chosen paper width;
    // in the receipt footer it goes on to the copies.
    common::EnterMovesFocus(Edit1, Memo1);
    common::EnterMovesFocus(Memo1, Edit4);
    // The checked button is looked up when Enter is pressed, so the focus follows the current
    // width rather than the one chosen at construction.
    common::EnterRuns(Edit4, [this] {
        if (QAbstractButton* width = RadioGroup1->checkedButton())
            width->setFocus(Qt::TabFocusReason);
    });
    common::EnterMovesFocus(Memo2, RzSpinner1);
    loadSettings();
}

QWidget* Tdayinshezhi::buildShopPanel()
{
    auto* box = new QGroupBox(QStringLiteral("店铺名称、滚动字幕及背景图片"), this);
    auto* grid = new QGridLayout(box);
    Edit1 = new QLineEdit(box);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Memo1 = new QPlainTextEdit(box);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setTabChangesFocus(true);
    Memo1->setFixedHeight(Memo1->fontMetrics().lineSpacing() * 3 + 12);
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        // The status bar takes at most 250 characters.
        const QString text = Memo1->toPlainText();
        if (text.size() > kScrollingTextLimit) {
            // setPlainText emits textChanged again, but the second pass sees exactly 250
            // characters and stops. Pasting 260 keeps the first 250. It also puts the cursor at
            // the start, hence the move to the end so typing can continue there.
            Memo1->setPlainText(text.left(kScrollingTextLimit));
            Memo1->moveCursor(QTextCursor::End);
        }
    });
    Edit4 = new QLineEdit(box);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    pictureButton = new QPushButton(QStringLiteral("..."), box);
    pictureButton->setAutoDefault(false);
    pictureButton->setFixedWidth(36);
    connect(pictureButton, &QPushButton::clicked, this, &Tdayinshezhi::chooseBackground);

    grid->addWidget(new QLabel(QStringLiteral("店铺名称"), box), 0, 0);
    grid->addWidget(Edit1, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("滚动字幕"), box), 1, 0, Qt::AlignTop);
    grid->addWidget(Memo1, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("背景图片"), box), 2, 0);
    grid->addWidget(Edit4, 2, 1);
    grid->addWidget(pictureButton, 2, 2);
    grid->setColumnStretch(1, 1);
    return box;
}

QWidget* Tdayinshezhi::buildPrintPanel()
{
    auto* panel = new QWidget(this);
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 0, 0);

    auto* widthBox = new QGroupBox(QStringLiteral("请选择您使用的打印纸张的宽度"), panel);
    widthBox->setObjectName(QStringLiteral("RadioGroup1"));
    // The id picks the entry in kWidths, so captions and table must keep the same order.
    RadioGroup1 = radioGroup(widthBox, {QStringLiteral("58 毫米"), QStringLiteral("76 毫米"), QStringLiteral("80毫米"),
                                        QStringLiteral("120 毫米")}, 4);
    auto* marginBox = new QGroupBox(QStringLiteral("请选择小票的左边距"), panel);
    marginBox->setObjectName(QStringLiteral("RadioGroup3"));
    RadioGroup3 = radioGroup(marginBox, {QStringLiteral("0.2  厘米"), QStringLiteral("0.4  厘米")}, 2);

    auto* footerBox = new QGroupBox(QStringLiteral("小票尾部文字"), panel);
    Memo2 = new QPlainTextEdit(footerBox);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setTabChangesFocus(true);
    Memo2->setFixedHeight(Memo2->fontMetrics().lineSpacing() * 3 + 12);
    (new QVBoxLayout(footerBox))->addWidget(Memo2);

    auto* previewBox = new QGroupBox(QStringLiteral("打印是否预览？"), panel);
    previewBox->setObjectName(QStringLiteral("RadioGroup2"));
    RadioGroup2 = radioGroup(previewBox, {QStringLiteral("预览后打印"), QStringLiteral("不预览直接打印")}, 2);

    auto* copiesRow = new QHBoxLayout;
    RzSpinner1 = new QSpinBox(panel);
    RzSpinner1->setObjectName(QStringLiteral("RzSpinner1"));
    // Any whole number of copies; 0 prints nothing.
    RzSpinner1->setRange(0, std::numeric_limits<int>::max());
    RzSpinner1->setMinimumWidth(70);
    // setValue in loadSettings can fire this too, which is why loadSettings clears the flag after
    // filling the spinner.
    connect(RzSpinner1, &QSpinBox::valueChanged, this, [this] { copiesChanged_ = true; });
    copiesRow->addWidget(new QLabel(QStringLiteral("小票默认一次打印"), panel));
    copiesRow->addWidget(RzSpinner1);
    copiesRow->addWidget(new QLabel(QStringLiteral("份"), panel));
    copiesRow->addStretch();

    auto* askBox = new QGroupBox(QStringLiteral("打印时是否再次提示选择打印份数？"), panel);
    askBox->setObjectName(QStringLiteral("RadioGroup5"));
    RadioGroup5 = radioGroup(askBox, {QStringLiteral("提示，再次选择份数"), QStringLiteral("直接打印设置的份数")}, 2);

    v->addWidget(widthBox);
    v->addWidget(marginBox);
    v->addWidget(footerBox);
    v->addWidget(previewBox);
    v->addLayout(copiesRow);
    v->addWidget(askBox);
    v->addStretch();
    return panel;
}

QWidget* Tdayinshezhi::buildOptionsPanel()
{
    auto* panel = new QWidget(this);
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 0, 0);

    auto* photoBox = new QGroupBox(QStringLiteral("拍照功能设置"), panel);
    photoBox->setObjectName(QStringLiteral("RadioGroup4"));
    RadioGroup4 = new QButtonGroup(photoBox);
    auto* photoRow = new QHBoxLayout(photoBox);
    // Id 0 means on and 1 means off, as loadSettings and save expect. The group is laid out here
    // because the red note shares its row.
    for (int i = 0; i < 2; ++i) {
        auto* b = new QRadioButton(i == 0 ? QStringLiteral("启用拍照功能") : QStringLiteral("关闭拍照功能"), photoBox);
        RadioGroup4->addButton(b, i);
        photoRow->addWidget(b);
    }
    photoRow->addWidget(redNote(QStringLiteral("先打开摄像\n头后开软件！"), photoBox));
    photoRow->addStretch();

    // All boxes are created first and placed afterwards. Adding one to a group box's layout moves
    // it from the panel to that group box.
    for (const CheckItem& c : kChecks) {
        auto* box = new QCheckBox(QString::fromUtf8(c.caption), panel);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(c.number));
        checkBoxes_[c.number] = box;
    }

    auto* intakeBox = new QGroupBox(QStringLiteral("收件小票打印项目设置"), panel);
    auto* intakeGrid = new QGridLayout(intakeBox);
    intakeGrid->addWidget(new QLabel(QStringLiteral("请勾选需要打印的项目"), intakeBox), 0, 0, 1, 4);
    // Three to a row beneath the heading in row 0: box 5 goes to row 1, column 2, and box 6 starts
    // row 2.
    for (int n = 3; n <= 8; ++n)
        intakeGrid->addWidget(checkBoxes_[n], 1 + (n - 3) / 3, (n - 3) % 3);

    auto* factoryBox = new QGroupBox(QStringLiteral("送工厂处理(转出)小票打印项目设置"), panel);
    auto* factoryGrid = new QGridLayout(factoryBox);
    factoryGrid->addWidget(new QLabel(QStringLiteral("请勾选需要打印的项目"), factoryBox), 0, 0, 1, 4);
    // Four to a row here: box 12 ends row 1 and box 13 starts row 2.
    for (int n = 9; n <= 16; ++n)
        factoryGrid->addWidget(checkBoxes_[n], 1 + (n - 9) / 4, (n - 9) % 4);

    v->addWidget(photoBox);
    v->addWidget(checkBoxes_[1]);
    v->addWidget(checkBoxes_[2]);
    v->addWidget(intakeBox);
    v->addWidget(factoryBox);
    v->addStretch();
    return panel;
}

QWidget* Tdayinshezhi::buildNotesPanel()
{
    auto* panel = new QWidget(this);
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 0, 0);
    auto* drawerBox = new QGroupBox(QStringLiteral("小票打印机控制钱箱、打印后自动空白走纸设置"), panel);
    auto* drawer = new QVBoxLayout(drawerBox);
    drawer->addWidget(redNote(QStringLiteral("小票打印机打印后自动打开钱箱、打印后自动空白走纸，都在小票打印机驱动程序的"
                                             "“打印首选项”里设置，与本软件无关。设置方法请点下面的按钮查看。"),
                              drawerBox));
    drawerHelpButton = new QPushButton(QStringLiteral("查看如何设置开钱箱以及打印后自动空白走纸"), drawerBox);
    drawerHelpButton->setAutoDefault(false);
    connect(drawerHelpButton, &QPushButton::clicked, this, &Tdayinshezhi::openDrawerHelp);
    drawer->addWidget(drawerHelpButton);

    auto* notesBox = new QGroupBox(QStringLiteral("说明"), panel);
    auto* notes = new QLabel(
        QStringLiteral("1、店铺名称会打印在小票上。\n"
                       "2、请先安装小票打印机的驱动程序，并把小票打印机设为默认打印机。\n"
                       "3、请选择打印纸张的宽度、小票的左边距，填写小票尾部文字，选择是否预览和打印份数。\n"
                       "4、启用拍照功能需要先安装好摄像头。\n"
                       "5、可以选择是否显示登陆时和退出时的提示。\n"
                       "6、设置好后请点“保存”，然后点“小票打印测试”检查打印效果。"),
        notesBox);
    notes->setWordWrap(true);
    notes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    (new QVBoxLayout(notesBox))->addWidget(notes);

    v->addWidget(drawerBox);
    v->addWidget(notesBox);
    v->addStretch();
    return panel;
}

void Tdayinshezhi::loadSettings()
{
    Edit1->setText(common::setting(QStringLiteral("店铺名称"), QString()));
    Memo1->setPlainText(common::setting(QStringLiteral("广告语"), QString()));
    Edit4->setText(common::setting(QStringLiteral("背景"), QString()));
    // A copies value that is not a whole number reads as one copy.
    storedCopies_ = common::setting(QStringLiteral("份数"), QStringLiteral("1"));
    // "3" with spaces around it shows 3, "abc" or "2.5" shows 1, and "-2" is raised to the
    // spinner's minimum of 0. The raw text stays in storedCopies_ whatever is shown.
    bool ok = false;
    const int copies = storedCopies_.trimmed().toInt(&ok);
    RzSpinner1->setValue(ok ? copies : 1);
    // Must follow setValue, or loading would count as a change by the operator and overwrite the
    // stored text on the next save.
    copiesChanged_ = false;

    const QString width = common::setting(QStringLiteral("宽度"), QStringLiteral("58"));
    // A stored width that matches no table entry ends up as 76, whereas a missing key takes the
    // default "58" and so selects 58.
    check(RadioGroup1, 1);
    for (int i = 0; i < 4; ++i) {
        if (width == QLatin1String(kWidths[i]))
            check(RadioGroup1, i);
    }
    // Only an exact 否 selects id 1 here, and any other text counts as yes. Missing keys differ by
    // default: printing goes without preview and without asking for copies, while the photo
    // function is on.
    check(RadioGroup2, common::setting(QStringLiteral("预览"), kNo) == kNo ? 1 : 0);
    check(RadioGroup3, common::setting(QStringLiteral("左边距"), QStringLiteral("4")) == QLatin1String("2") ? 0 : 1);
    check(RadioGroup4, common::setting(QStringLiteral("拍照"), kYes) == kNo ? 1 : 0);
    check(RadioGroup5, common::setting(QStringLiteral("打印份数提示"), kNo) == kNo ? 1 : 0);
    for (const CheckItem& c : kChecks) {
        const QString key = QString::fromUtf8(c.key);
        // The check boxes work the other way round from the radio groups: anything except an exact
        // 是 leaves the box unchecked.
        checkBoxes_[c.number]->setChecked(common::setting(key) == kYes);
    }
    // The footer comes from the receipt row instead of the settings. It is read last, so a failure
    // here is reported with every other control already filled.
    try {
        Memo2->setPlainText(ReceiptRow::read().footer.trimmed());
    } catch (const std::exception& e) {
        seams::error(QString::fromUtf8(e.what()));
    }
}

void Tdayinshezhi::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Edit1->setFocus();
}


QString Tdayinshezhi::chosenWidth() const
{
    const int id = RadioGroup1->checkedId();
    // checkedId is -1 when nothing is selected, which yields an empty width instead of an index
    // outside the table.
    return id >= 0 && id < 4 ? QString::fromLatin1(kWidths[id]) : QString();
}

QString Tdayinshezhi::chosenMargin() const
{
    // Any id but 0 gives "4", the same fallback loadSettings uses for an unknown margin.
    return RadioGroup3->checkedId() == 0 ? QStringLiteral("2") : QStringLiteral("4");
}

void Tdayinshezhi::save()
{
    const QString shop = Edit1->text().trimmed();
    const QString slogan = Memo1->toPlainText().trimmed();
    const QString footer = Memo2->toPlainText().trimmed();
    // The trimmed texts go back into the controls before the check, so the screen shows what will
    // be stored. A shop name of spaces only becomes empty and is refused with nothing written.
    Edit1->setText(shop);
    Memo1->setPlainText(slogan);
    Memo2->setPlainText(footer);
    if (shop.isEmpty()) {
        seams::error(QStringLiteral("店铺名称不能为空！"));
        Edit1->setFocus();
        return;
    }

    const bool photoOn = RadioGroup4->checkedId() != 1;
    auto yesNo = [](bool on) { return on ? kYes : kNo; };
    // With "abc" stored, the spinner shows 1; saving untouched writes "abc" again, while setting
    // it to 3 writes "3". The background path is the one text saved without trimming.
    QList<QPair<QString, QString>> keys = {
        {QStringLiteral("店铺名称"), shop},
        {QStringLiteral("广告语"), slogan},
        {QStringLiteral("背景"), Edit4->text()},
        {QStringLiteral("份数"), copiesChanged_ ? QString::number(RzSpinner1->value()) : storedCopies_},
        {QStringLiteral("宽度"), chosenWidth()},
        {QStringLiteral("预览"), yesNo(RadioGroup2->checkedId() != 1)},
        {QStringLiteral("左边距"), chosenMargin()},
        {QStringLiteral("拍照"), yesNo(photoOn)},
        {QStringLiteral("打印份数提示"), yesNo(RadioGroup5->checkedId() != 1)},
    };
    for (const CheckItem& c : kChecks)
        keys.append({QString::fromUtf8(c.key), yesNo(checkBoxes_[c.number]->isChecked())});
    // On failure the window closes and returns early, so the listener and the main window keep the
    // values they had.
    try {
        SaveReceiptSettings(keys, shop, footer);
    } catch (...) {
        seams::error(QStringLiteral("保存失败！"));
        close();
        return;
    }

    // Calling an empty std::function throws, and with no listener set this one is empty.
    if (photoListener())
        photoListener()(photoOn);
    if (common::MainWindow* main = common::mainWindow()) {
        main->setShopName(shop);
        main->setMarqueeText(slogan);
    }
    seams::info(QStringLiteral("保存成功！说明：如果您设置了“启用拍照功能”，请您先把摄像头安装好后再启动软件，否则无法拍照！"));
}

platform::ReceiptDocument Tdayinshezhi::testReceipt(int widthMm)
{
    platform::ReceiptDocument doc(QStringLiteral("小票打印测试"));
    doc.text(QStringLiteral("恭喜！%1MM宽度打印机可以正常打印！").arg(widthMm));
    return doc;
}

void Tdayinshezhi::testPrint()
{
    try {
        // Takes width and margin from the screen, so a paper can be tried before saving. No
        // template means no preview and no message.
        const std::optional<ReceiptTemplate> chosen = chooseTemplate(chosenWidth(), chosenMargin(), true);
        if (!chosen)
            return;
        platform::receiptPrinter().preview(testReceipt(chosen->layoutWidthMm), chosen->paper());
    } catch (...) {
        // A test print that fails shows nothing; the settings stay as they are.
    }
}

void Tdayinshezhi::chooseBackground()
{
    const QString file = seams::fileDialogs().openFile(
        QStringLiteral("请选择背景图片"), QStringLiteral("图片文件|*.jpg;*.jpeg;*.bmp;*.png|所有文件|*.*"));
    // Cancelling returns an empty name and keeps the path in the field. The steps below still run,
    // so a path typed by hand is stored and shown too.
    if (!file.isEmpty())
        Edit4->setText(QFileInfo(file).absoluteFilePath());
    try {
        common::writeSetting(QStringLiteral("背景"), Edit4->text());
    } catch (...) {
        seams::error(QStringLiteral("保存失败！"));
    }
    if (common::MainWindow* main = common::mainWindow()) {
        // An empty path shows the program's own picture, yet the stored setting stays empty. The
        // picture is loaded even if writing the setting failed.
        const QString picture = Edit4->text().isEmpty() ? platform::programPath(QStringLiteral("image/001.jpg"))
                                                        : Edit4->text();
        main->loadBackground(picture);
    }
}

void Tdayinshezhi::openDrawerHelp() { common::openHelpDocument(common::kCashDrawerDocument); }

void installPrintCommands(common::MainWindow& main)
{
    // A new window is built for each command, so its constructor reads the settings as they stand
    // at that moment; exec blocks until it closes.
    main.setCommand(QStringLiteral("N7"), [] {
        Tdayinshezhi window(common::mainFrame());
        window.exec();
    });
}

}  // namespace admin
