/*
 * Builds the dialog for importing an Excel sheet and runs the import, leaving to the derived class
 * which columns are needed, how rows are checked and how they are written. The start button leads
 * to startImport, which validates the boxes and then reads, checks and writes inside one long job.
 * A refusal text set along the way stops the import before anything is written and is shown once
 * the job has ended. Only a run without refusal closes the dialog as accepted.
 */
#include "common/sheetimportwindow.h"

#include "common/gongzuobiaofrm.h"
#include "common/helpdocs.h"
#include "common/longjob.h"
#include "common/windowhelpers.h"
#include "platform/database/database.h"
#include "platform/files/paths.h"
#include "platform/helpers/seams.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace common {

namespace {

// The "#" target leads nowhere: it makes the caption a link, so that the label emits
// linkActivated, which the constructor connects to the real action. The caption is escaped because
// the label shows it as rich text.
QLabel* link(const QString& name, const QString& caption, QWidget* parent)
{
    auto* l = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(caption.toHtmlEscaped()), parent);
    l->setObjectName(name);
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return l;
}

}  // namespace

// The object names set here and below let the widgets be found by name. The virtual methods are
// not called here, since the derived part does not exist yet; the texts that differ come in as
// arguments instead.
SheetImportWindow::SheetImportWindow(const QString& objectName, const QString& caption, const QString& whatIsImported,
                                     const QString& templateName, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setModal(true);

    auto* fileBox = new QGroupBox(QStringLiteral("选择EXCEL文件"), this);
    fileBox->setObjectName(QStringLiteral("GroupBox1"));
    Edit2 = new QLineEdit(fileBox);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMinimumWidth(330);
    SpeedButton1 = common::pushButton(QStringLiteral("SpeedButton1"), QStringLiteral("选择EXCEL表格"), fileBox);
    Edit1 = new QLineEdit(fileBox);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    SpeedButton2 = common::pushButton(QStringLiteral("SpeedButton2"), QStringLiteral("什么是工作表名？"), fileBox);
    auto* grid = new QGridLayout(fileBox);
    grid->addWidget(new QLabel(QStringLiteral("文件路径"), fileBox), 0, 0);
    grid->addWidget(Edit2, 0, 1);
    grid->addWidget(SpeedButton1, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("工作表名称"), fileBox), 1, 0);
    grid->addWidget(Edit1, 1, 1);
    grid->addWidget(SpeedButton2, 1, 2);

    BitBtn1 = common::pushButton(QStringLiteral("BitBtn1"), QStringLiteral("开始导入"), this);
    BitBtn2 = common::pushButton(QStringLiteral("BitBtn2"), QStringLiteral("退出"), this);
    for (QPushButton* b : {BitBtn1, BitBtn2})
        b->setMinimumWidth(110);

    auto* noteBox = new QGroupBox(QStringLiteral("说明"), this);
    noteBox->setObjectName(QStringLiteral("GroupBox2"));
    Label3 = link(QStringLiteral("Label3"), QStringLiteral("如何导入用EXCEL2007(2010)等编辑的表格?"), noteBox);
    Label4 = link(QStringLiteral("Label4"), QStringLiteral("打开表格格式文件所在目录"), noteBox);
    // Both texts go into one arg call, so a "%2" inside whatIsImported would not be taken for the
    // place of templateName.
    auto* note = new QLabel(QStringLiteral("1、可以从EXCEL表格文件中批量导入%1。\n"
                                           "2、EXCEL表格的格式必须跟软件所在文件夹中的“%2”完全一致，否则无法导入。\n"
                                           "3、数据量大时导入需要几分钟，导入期间请不要关闭软件，出现导入成功的提示才表示导入成功。")
                                .arg(whatIsImported, templateName),
                            noteBox);
    note->setObjectName(QStringLiteral("Label5"));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: red;"));
    auto* noteLayout = new QVBoxLayout(noteBox);
    noteLayout->addWidget(Label3);
    noteLayout->addWidget(Label4);
    noteLayout->addWidget(note);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fileBox);
    layout->addLayout(buttons);
    layout->addWidget(noteBox);
    // Only the width is fixed: the wrapped note breaks its lines within it, and the height follows
    // from the layout.
    setFixedWidth(560);

    connect(SpeedButton1, &QPushButton::clicked, this, &SheetImportWindow::chooseFile);
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { showSheetNameHelp(this); });
    // The lambda drops the result of startImport; it matters only to callers that start the import
    // directly.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { startImport(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Label3, &QLabel::linkActivated, this, [] { openHelpDocument(kExcelFormatDocument); });
    connect(Label4, &QLabel::linkActivated, this, [] { seams::shell().open(platform::programFolder()); });
}

// Every showing starts afresh, with no path and the default sheet name, so a window used again
// does not offer the file of the last import.
void SheetImportWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Edit2->clear();
    Edit1->setText(platform::kDefaultSheetName);
    Edit2->setFocus();
}

void SheetImportWindow::chooseFile()
{
    const QString path = seams::fileDialogs().openFile(QStringLiteral("请选择相应的Excel文件"), QStringLiteral("Excel(*.xls)|*.xls"));
    // An empty path means that no file was chosen; the path already in the box then stays.
    if (!path.isEmpty())
        Edit2->setText(path);
}

bool SheetImportWindow::startImport()
{
    // The path and the sheet name are copied out of the boxes before the job starts, so the job's
    // own steps work on fixed values.
    const QString path = Edit2->text().trimmed();
    if (path.isEmpty()) {
        seams::warning(QStringLiteral("请正确选择相关EXCEL文件的路径！"), QStringLiteral("警告"));
        Edit2->setFocus();
        return false;
    }
    // A blank sheet name is replaced in the box too, so the operator sees which sheet is read. Any
    // other name is passed on as typed, outer spaces included.
    if (Edit1->text().trimmed().isEmpty())
        Edit1->setText(platform::kDefaultSheetName);

    // Reading, checking and writing run as long work: the window keeps
    // painting, and nothing else uses the database until the rows are in.
    const QString sheetName = Edit1->text();
    // Carries the outcome out of the job: after it has run, a text here is shown as the reason for
    // stopping, and an empty one counts as success.
    QString refusal;
    const bool ran = RunLongJob(QStringLiteral("正在导入，请不要关闭软件……"), [&] {
        platform::Database& db = platform::db();
        platform::SheetTable sheet;
        if (!platform::ImportSheet(path, sheetName, sheetColumns(), &sheet, &refusal))
            return;
        // All rows are checked before the transaction opens, so one bad row means that none are
        // written. checkRows must come first also because writeRows writes what it kept.
        refusal = checkRows(db, sheet);
        if (refusal.isEmpty())
            db.runInTransaction([&] { writeRows(db, {}); });
    });
    // The job did not run: the dialog stays open with its entries, and no message is shown from
    // here.
    if (!ran)
        return false;
    if (!refusal.isEmpty()) {
        seams::warning(refusal);
        return false;
    }
    // Reached only when the job ran and left no refusal.
    CloseInfoBoxLater(successText());
    accept();
    return true;
}

}  // namespace common
