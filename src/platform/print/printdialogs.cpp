/*
 * Builds two modal dialogs from plain widgets and turns what the operator picked into values for
 * printing and page layout. The print dialog opens with its printer list empty, asks for the
 * queues, and land() fills the list when the answer comes; until then it can be cancelled but not
 * accepted. Changes to the controls run through updateControls(), which derives what is enabled
 * from the current choice, and accept() checks the choice before the dialog closes. The two
 * functions at the end run a dialog and read the result from it while it still exists.
 */
#include "platform/print/printdialogs.h"

#include "platform/helpers/seams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The dialog's buttons: the one that carries it out, and 取消.
QDialogButtonBox* dialogButtons(QDialog* dialog, const QString& okText, const QString& okName)
{
    // The connections go through the virtual accept(), so a dialog's own checks run when the
    // button is pressed and may keep the dialog open. The object names matter beyond looks:
    // PrintTargetDialog finds its two buttons again by them.
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* ok = buttons->addButton(okText, QDialogButtonBox::AcceptRole);
    ok->setObjectName(okName);
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("cancelButton"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// Hands the widget back with its own type, so that it can be created, named and stored in one
// expression.
template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The papers offered; a receipt roll is as wide as its paper and as long as
// the page chosen beside it.
struct Paper {
    QString name;
    // Stays Custom for a roll, so the id cannot tell one roll from another; rollWidthMm does that.
    QPageSize::PageSizeId id = QPageSize::Custom;
    int rollWidthMm = 0;  ///< a receipt roll's width; 0 for a sheet
};

// An entry's index here is what PageLayoutDialog stores as item data in its paper box, with -1 set
// aside for a page that is not in the list.
const QList<Paper>& papers()
{
    static const QList<Paper> list{
        {QStringLiteral("A4（210×297 毫米）"), QPageSize::A4},
        {QStringLiteral("A5（148×210 毫米）"), QPageSize::A5},
        {QStringLiteral("B5（176×250 毫米）"), QPageSize::B5},
        {QStringLiteral("Letter（216×279 毫米）"), QPageSize::Letter},
        {QStringLiteral("58 毫米小票纸"), QPageSize::Custom, 58},
        {QStringLiteral("76 毫米小票纸"), QPageSize::Custom, 76},
        {QStringLiteral("80 毫米小票纸"), QPageSize::Custom, 80},
        {QStringLiteral("120 毫米小票纸"), QPageSize::Custom, 120},
    };
    return list;
}

// ExactMatch keeps Qt from replacing the roll with a standard paper that is merely close in size.
QPageSize rollPage(int widthMm, double lengthMm)
{
    return QPageSize(QSizeF(widthMm, lengthMm), QPageSize::Millimeter, QStringLiteral("%1mm roll").arg(widthMm),
                     QPageSize::ExactMatch);
}

// The paper among papers() that size is, or -1.
int paperOf(const QPageSize& size)
{
    const QSizeF mm = size.size(QPageSize::Millimeter);
    for (qsizetype i = 0; i < papers().size(); ++i) {
        // A roll is recognised by its width alone, within half a millimetre, because its length is
        // chosen separately: a page of 80.3×200 mm counts as the 80 mm roll. A sheet must have the
        // same page size id.
        const Paper& paper = papers()[i];
        if (paper.rollWidthMm > 0 ? std::abs(mm.width() - paper.rollWidthMm) < 0.5 : size.id() == paper.id)
            return int(i);
    }
    return -1;
}

// Rounds to a tenth and drops a trailing zero: 209.97 becomes "210", 215.94 becomes "215.9". For
// labels; the item data keeps the unrounded length.
QString millimetres(double mm) { return QString::number(std::round(mm * 10) / 10); }

// Least room a margin leaves for the content, in mm.
constexpr double kLeastContentMm = 10;

}  // namespace

// At least one page is assumed, so that the page boxes get a valid range starting at 1 even when
// pages is 0.
PrintTargetDialog::PrintTargetDialog(int pages, QWidget* parent, const QString& file)
    : QDialog(parent), pages_(std::max(1, pages))
{
    setWindowTitle(QStringLiteral("打印"));

    // The widgets are made without a parent. Putting them into the layouts below gives them to the
    // group boxes and the dialog, which then delete them.
    printerBox_ = named(new QComboBox, "printerBox");
    statusLabel_ = named(new QLabel(QStringLiteral("正在读取打印机…")), "statusLabel");
    statusLabel_->setWordWrap(true);
    fileEdit_ = named(new QLineEdit(file), "fileEdit");
    browseButton_ = named(new QPushButton(QStringLiteral("浏览…")), "browseButton");
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fileEdit_, 1);
    fileRow->addWidget(browseButton_);
    auto* printer = new QGroupBox(QStringLiteral("打印机"));
    auto* printerForm = new QFormLayout(printer);
    printerForm->addRow(QStringLiteral("名称："), printerBox_);
    printerForm->addRow(QString(), statusLabel_);
    printerForm->addRow(QStringLiteral("文件："), fileRow);

    copiesBox_ = named(new QSpinBox, "copiesBox");
    copiesBox_->setRange(1, 999);
    collateBox_ = named(new QCheckBox(QStringLiteral("逐份打印")), "collateBox");
    collateBox_->setChecked(true);
    sidesBox_ = named(new QComboBox, "sidesBox");
    // The item data is passed on by target() as it is; the empty text here leaves the sides to the
    // queue.
    sidesBox_->addItem(QStringLiteral("按打印机的设定"), QString());
    sidesBox_->addItem(QStringLiteral("单面"), QStringLiteral("one-sided"));
    sidesBox_->addItem(QStringLiteral("双面（长边翻页）"), QStringLiteral("two-sided-long-edge"));
    sidesBox_->addItem(QStringLiteral("双面（短边翻页）"), QStringLiteral("two-sided-short-edge"));
    auto* copies = new QGroupBox(QStringLiteral("份数"));
    auto* copiesForm = new QFormLayout(copies);
    copiesForm->addRow(QStringLiteral("份数："), copiesBox_);
    copiesForm->addRow(QString(), collateBox_);
    copiesForm->addRow(QStringLiteral("单双面："), sidesBox_);

    allPagesButton_ = named(new QRadioButton(QStringLiteral("全部")), "allPagesButton");
    allPagesButton_->setChecked(true);
    rangeButton_ = named(new QRadioButton(QStringLiteral("页码范围：从")), "rangeButton");
    fromBox_ = named(new QSpinBox, "fromBox");
    toBox_ = named(new QSpinBox, "toBox");
    // The ranges come before the values: a spin box stops at 99 by default, so the last page of a
    // 120 page report would be cut down to 99. The values are also set before the signals are
    // connected below, as a change of either box selects the page range.
    fromBox_->setRange(1, pages_);
    toBox_->setRange(1, pages_);
    fromBox_->setValue(1);
    toBox_->setValue(pages_);
    auto* range = new QGroupBox(QStringLiteral("打印范围（共 %1 页）").arg(pages_));
    auto* rangeLayout = new QVBoxLayout(range);
    rangeLayout->addWidget(allPagesButton_);
    auto* rangeRow = new QHBoxLayout;
    rangeRow->addWidget(rangeButton_);
    rangeRow->addWidget(fromBox_);
    rangeRow->addWidget(new QLabel(QStringLiteral("到")));
    rangeRow->addWidget(toBox_);
    rangeRow->addStretch();
    rangeLayout->addLayout(rangeRow);

    QDialogButtonBox* buttons = dialogButtons(this, QStringLiteral("打印(&P)"), "printButton");
    printButton_ = buttons->findChild<QPushButton*>(QStringLiteral("printButton"));
    cancelButton_ = buttons->findChild<QPushButton*>(QStringLiteral("cancelButton"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(printer);
    auto* lower = new QHBoxLayout;
    lower->addWidget(copies);
    lower->addWidget(range);
    layout->addLayout(lower);
    layout->addWidget(buttons);

    connect(printerBox_, &QComboBox::currentIndexChanged, this, &PrintTargetDialog::updateControls);
    connect(copiesBox_, &QSpinBox::valueChanged, this, &PrintTargetDialog::updateControls);
    connect(rangeButton_, &QRadioButton::toggled, this, &PrintTargetDialog::updateControls);
    // Typing a page number is taken as choosing the range, so the operator need not click the
    // radio button first.
    connect(fromBox_, &QSpinBox::valueChanged, rangeButton_, [this] { rangeButton_->setChecked(true); });
    connect(toBox_, &QSpinBox::valueChanged, rangeButton_, [this] { rangeButton_->setChecked(true); });
    connect(browseButton_, &QPushButton::clicked, this, [this] {
        int filter = 1;
        const QString path = seams::fileDialogs().saveFile(QStringLiteral("打印到文件"), fileEdit_->text(),
                                                           QStringLiteral("PDF 文件|*.pdf"), &filter);
        if (!path.isEmpty())
            fileEdit_->setText(path);
    });
    // Puts the dialog into its waiting state: no queue has been read yet, so the printer box and
    // the print button are disabled.
    updateControls();

    // The queues are read on a worker; the dialog stays open and may be cancelled meanwhile.
    askQueuesLater(this, [this](const QList<PrintQueue>& queues, const QString& why) { land(queues, why); });
}

// Stores the queues before the box is filled, since updateControls() reads them by the box's
// index. A failed or empty answer still counts as read: printing to a file stays possible.
void PrintTargetDialog::land(const QList<PrintQueue>& queues, const QString& why)
{
    queuesRead_ = true;
    queues_ = queues;
    status_ = !why.isEmpty() ? why : queues.isEmpty() ? QStringLiteral("没有可用的打印机") : QString();
    // Clearing and filling would emit currentIndexChanged and run updateControls() while the box
    // and queues_ do not match yet. It is called once by hand when both are complete.
    const QSignalBlocker quiet(printerBox_);
    printerBox_->clear();
    for (const PrintQueue& queue : queues_)
        printerBox_->addItem(queue.isDefault ? QStringLiteral("%1（默认）").arg(queue.name) : queue.name, queue.name);
    // This entry must stay last: its index equals queues_.size(), which is how updateControls(),
    // target() and accept() recognise it. With three queues it is index 3; with none it is index 0
    // and so becomes the selected one.
    printerBox_->addItem(QStringLiteral("打印到文件（PDF）"));
    printerBox_->setCurrentIndex(0);
    // Has to run before the focus is moved, because it enables the printer box and a disabled
    // widget does not take the focus.
    updateControls();
    // While the queues were read only 取消 could be pressed, and the focus
    // went there: Return prints once there is something to print to.
    if (QWidget* focus = focusWidget(); !focus || !focus->isEnabled() || focus == cancelButton_)
        printerBox_->setFocus();
    emit queuesLanded();
}

void PrintTargetDialog::updateControls()
{
    // With two queues, indexes 0 and 1 are queues and 2 is the file. While the queues are being
    // read, or when the file is chosen, queue is -1 and no entry of queues_ is touched.
    const bool toFile = queuesRead_ && printerBox_->currentIndex() == int(queues_.size());
    const int queue = queuesRead_ && !toFile ? printerBox_->currentIndex() : -1;
    printerBox_->setEnabled(queuesRead_);
    printButton_->setEnabled(queuesRead_);
    fileEdit_->setEnabled(toFile);
    browseButton_->setEnabled(toFile);
    // A file gets the pages chosen, once, as they are laid out.
    const QList<QWidget*> jobControls{copiesBox_, sidesBox_};
    for (QWidget* w : jobControls)
        w->setEnabled(!toFile);
    // Collating makes a difference from two copies on.
    collateBox_->setEnabled(!toFile && copiesBox_->value() > 1);
    // The chosen queue's own refusal goes before the general status. It is shown as a note and
    // leaves the print button enabled.
    if (!queuesRead_)
        statusLabel_->setText(QStringLiteral("正在读取打印机…"));
    else if (queue >= 0 && !queueRefusal(queues_[queue]).isEmpty())
        statusLabel_->setText(queueRefusal(queues_[queue]));
    else
        statusLabel_->setText(status_);
}

// Before the queues land the empty box has index -1 while queues_.size() is 0, so neither the file
// nor a queue is picked and the queue name stays empty.
A4PrintTarget PrintTargetDialog::target() const
{
    A4PrintTarget t;
    const int index = printerBox_->currentIndex();
    // Without a range both numbers stay 0, which stands for every page.
    if (rangeButton_->isChecked()) {
        t.fromPage = fromBox_->value();
        t.toPage = toBox_->value();
    }
    // A file keeps the page range, but returns before copies, collation and sides are read, so
    // these hold their defaults whatever the disabled controls show.
    if (index == int(queues_.size())) {
        t.file = fileEdit_->text().trimmed();
        return t;
    }
    if (index >= 0 && index < int(queues_.size()))
        t.queue = queues_[index].name;
    t.copies = copiesBox_->value();
    t.collate = collateBox_->isChecked();
    t.sides = sidesBox_->currentData().toString();
    return t;
}

void PrintTargetDialog::accept()
{
    // The disabled button does not cover a direct call of accept(), so the state is checked here
    // too.
    if (!queuesRead_)
        return;
    const A4PrintTarget t = target();
    // The index is tested as well, because an empty file name is normal when a queue is chosen. A
    // name of nothing but spaces was trimmed to empty by target().
    if (printerBox_->currentIndex() == int(queues_.size()) && t.file.isEmpty()) {
        seams::warning(QStringLiteral("请选择要打印到的文件"));
        return;
    }
    // From 5 to 3 is refused; every page gives 0 and 0 and passes. The upper end needs no check,
    // as the boxes stop at pages_.
    if (t.fromPage > t.toPage) {
        seams::warning(QStringLiteral("起始页（%1）不能大于结束页（%2）").arg(t.fromPage).arg(t.toPage));
        return;
    }
    QDialog::accept();
}

// An invalid layout is replaced by the A4 one first, so the sizes and margins read from current_
// below are usable.
PageLayoutDialog::PageLayoutDialog(const QPageLayout& current, QWidget* parent)
    : QDialog(parent), current_(current.isValid() ? current : a4PageLayout())
{
    setWindowTitle(QStringLiteral("页面设置"));
    const QSizeF currentMm = current_.pageSize().size(QPageSize::Millimeter);

    paperBox_ = named(new QComboBox, "paperBox");
    const int known = paperOf(current_.pageSize());
    if (known < 0) {
        // A page of its own stays on offer as it is.
        paperBox_->addItem(QStringLiteral("当前纸张（%1×%2 毫米）").arg(millimetres(currentMm.width()), millimetres(currentMm.height())),
                           -1);
    }
    for (qsizetype i = 0; i < papers().size(); ++i)
        paperBox_->addItem(papers()[i].name, int(i));
    // Works for both cases: a listed paper is found by its index, and for an unlisted one known is
    // -1, the data of the entry added above.
    paperBox_->setCurrentIndex(paperBox_->findData(known));

    // The current length is the first choice, so switching from A4 to the 80 mm roll gives pages
    // of 80×297 mm until the long roll is picked.
    lengthBox_ = named(new QComboBox, "lengthBox");
    // A page as long as the long roll is offered once, as the long roll.
    if (std::abs(currentMm.height() - kLongRollMm) >= 0.5)
        lengthBox_->addItem(QStringLiteral("当前页长（%1 毫米）").arg(millimetres(currentMm.height())), currentMm.height());
    lengthBox_->addItem(QStringLiteral("长卷（每页 %1 毫米）").arg(millimetres(kLongRollMm)), kLongRollMm);
    lengthBox_->setCurrentIndex(0);

    portraitButton_ = named(new QRadioButton(QStringLiteral("纵向")), "portraitButton");
    landscapeButton_ = named(new QRadioButton(QStringLiteral("横向")), "landscapeButton");
    (current_.orientation() == QPageLayout::Landscape ? landscapeButton_ : portraitButton_)->setChecked(true);

    const QMarginsF margins = current_.margins(QPageLayout::Millimeter);
    // The box limits a margin to 0 to 100 mm and rounds it to a tenth, so a current margin of
    // 15.24 mm comes back from layout() as 15.2.
    auto marginBox = [](const char* name, double value) {
        auto* box = named(new QDoubleSpinBox, name);
        box->setRange(0, 100);
        box->setDecimals(1);
        box->setSuffix(QStringLiteral(" 毫米"));
        box->setValue(value);
        return box;
    };
    leftBox_ = marginBox("leftMarginBox", margins.left());
    topBox_ = marginBox("topMarginBox", margins.top());
    rightBox_ = marginBox("rightMarginBox", margins.right());
    bottomBox_ = marginBox("bottomMarginBox", margins.bottom());

    auto* paper = new QGroupBox(QStringLiteral("纸张"));
    auto* paperForm = new QFormLayout(paper);
    paperForm->addRow(QStringLiteral("纸张大小："), paperBox_);
    paperForm->addRow(QStringLiteral("小票纸长："), lengthBox_);
    auto* orientation = new QGroupBox(QStringLiteral("方向"));
    auto* orientationLayout = new QHBoxLayout(orientation);
    orientationLayout->addWidget(portraitButton_);
    orientationLayout->addWidget(landscapeButton_);
    auto* marginGroup = new QGroupBox(QStringLiteral("页边距"));
    auto* marginForm = new QFormLayout(marginGroup);
    marginForm->addRow(QStringLiteral("左："), leftBox_);
    marginForm->addRow(QStringLiteral("上："), topBox_);
    marginForm->addRow(QStringLiteral("右："), rightBox_);
    marginForm->addRow(QStringLiteral("下："), bottomBox_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(paper);
    layout->addWidget(orientation);
    layout->addWidget(marginGroup);
    layout->addWidget(dialogButtons(this, QStringLiteral("确定"), "okButton"));

    connect(paperBox_, &QComboBox::currentIndexChanged, this, &PageLayoutDialog::updateControls);
    // The paper was selected before the signal was connected, so the length box is set to match it
    // here.
    updateControls();
}

// Gives the page upright, whatever the orientation. The -1 entry returns the current page
// unchanged; a roll is built anew from its listed width and the chosen length.
QPageSize PageLayoutDialog::chosenPage() const
{
    const int index = paperBox_->currentData().toInt();
    if (index < 0 || index >= int(papers().size()))
        return current_.pageSize();
    const Paper& paper = papers()[index];
    return paper.rollWidthMm > 0 ? rollPage(paper.rollWidthMm, lengthBox_->currentData().toDouble()) : QPageSize(paper.id);
}

// The length applies to the listed rolls; sheets and the page kept as it is have a fixed one.
void PageLayoutDialog::updateControls()
{
    const int index = paperBox_->currentData().toInt();
    lengthBox_->setEnabled(index >= 0 && index < int(papers().size()) && papers()[index].rollWidthMm > 0);
}

// The orientation turns the upright page, and the margins count from the edges of the turned page.
QPageLayout PageLayoutDialog::layout() const
{
    return QPageLayout(chosenPage(), landscapeButton_->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(leftBox_->value(), topBox_->value(), rightBox_->value(), bottomBox_->value()),
                       QPageLayout::Millimeter);
}

void PageLayoutDialog::accept()
{
    // The size is upright, so it is turned for landscape before the margins are taken off. On a 58
    // mm roll held upright, side margins of 15 mm each leave 28 mm and pass; 25 mm each leave 8 mm
    // and are refused. Exactly 10 mm is accepted.
    QSizeF mm = chosenPage().size(QPageSize::Millimeter);
    if (landscapeButton_->isChecked())
        mm.transpose();
    if (mm.width() - leftBox_->value() - rightBox_->value() < kLeastContentMm
        || mm.height() - topBox_->value() - bottomBox_->value() < kLeastContentMm) {
        seams::warning(QStringLiteral("页边距太大，纸上留不下要打印的内容"));
        return;
    }
    QDialog::accept();
}

// exec() runs its own event loop, which lets the queues land while this call waits. The target is
// copied out before the dialog is destroyed.
std::optional<A4PrintTarget> choosePrintTarget(QWidget* parent, int pages, const QString& file)
{
    PrintTargetDialog dialog(pages, parent, file);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.target();
}

// A layout returned from here has passed accept(), so its margins leave at least kLeastContentMm
// in both directions.
std::optional<QPageLayout> choosePageLayout(QWidget* parent, const QPageLayout& current)
{
    PageLayoutDialog dialog(current, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.layout();
}

}  // namespace platform
