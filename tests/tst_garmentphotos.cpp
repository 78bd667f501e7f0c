// Garment photos: folder and file names, snapshots from a fake camera,
// the manual photo commands, the re-photo list and showing a photo.

#include "common/reportgrid.h"
#include "common/session.h"
#include "orders/intake/garmentphotos.h"
#include "orders/intake/rephotolist.h"
#include "orders/intake/shouyifrm.h"
#include "platform/files/jpeg.h"
#include "fakecamera.h"
#include "windowlooks.h"
#include "testshop.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace orders;

namespace {

// Returns plain file names sorted by name. A folder that does not exist gives an empty list, the
// same as one without pictures.
QStringList photosIn(testing::TestShop& shop, const QString& folder)
{
    return QDir(shop.path(QStringLiteral("photo/") + folder)).entryList(QDir::Files, QDir::Name);
}

// The id is the ticket number times 10 plus the rows stored so far: 70 and 71 for two items of
// ticket 7, then 82 for one of ticket 8. It differs from the rowid, which counts 1, 2, 3 and is
// what the tests look items up by. Each item costs 12, the basis of the expected footers.
void addSavedItem(platform::Database& db, qint64 ticket, const QString& running, const QString& photo)
{
    db.exec(QStringLiteral("INSERT INTO 收衣明细 (id, 收衣单号, 流水号, 服务项目, 服装类型, 数量, 总价格, 照片) "
                           "VALUES (?, ?, ?, '洗衣服务', '衬衫', 1, 12, ?)"),
            {ticket * 10 + db.scalar(QStringLiteral("SELECT count(*) FROM 收衣明细")).toLongLong(), ticket, running,
             photo});
}

}  // namespace

// A TestShop comes first in each test that needs files, settings or the clock, and a CameraFake
// stands in before a picture is taken or a screen built. The shop clock stands still unless a test
// moves it, so the time-based names are known in advance and name clashes happen on purpose.
class GarmentPhotosTest : public QObject {
    Q_OBJECT
private slots:
    void timeTextIsZeroPadded();
    void plainFolderNames_data();
    void plainFolderNames();
    void newLinePhotoSavesJpegAtFullQuality();
    void folderNamesMadeUnique();
    void photoSwitch_data();
    void photoSwitch();
    void noCameraSavesNothingSilently();
    void savedPictureOnlyIntoPlainFolder();
    void threeMorePhotosShareTheFolder();
    void morePhotosOnEmptyRowDoNothing();
    void rephotoListFindsTicketItems();
    void rephotoGivesItemWithoutPhotoAFolder();
    void rephotoNeverFollowsAPathFromTheDatabase();
    void showGarmentPhoto();
    void previewWindowLooks();
    void screenPreviewRunsWhileShown();
    void screenPreviewFailureIsIgnored();
    void screenPreviewBlackWithoutCamera();
};

void GarmentPhotosTest::timeTextIsZeroPadded()
{
    // Two digits each for year, month, day, hour, minute and second, then three for milliseconds:
    // 261205, 090503 and 042. Without the padding, names would vary in length and no longer sort
    // by time.
    QCOMPARE(photoTimeText(QDateTime(QDate(2026, 12, 5), QTime(9, 5, 3, 42))), QStringLiteral("261205090503042"));
    QCOMPARE(photoTimeText(QDateTime(QDate(2027, 1, 31), QTime(23, 59, 59, 999))), QStringLiteral("270131235959999"));
}

void GarmentPhotosTest::plainFolderNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");
    QTest::newRow("time name") << "261216090503042" << true;
    // The suffix is what the program itself adds when a name is taken, so the check has to accept
    // it.
    QTest::newRow("with suffix") << "261216090503042_2" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("dot") << "." << false;
    // This one contains no separator, so looking for slashes alone would not be enough to keep a
    // name inside photo/.
    QTest::newRow("parent") << ".." << false;
    QTest::newRow("climbs out") << "../database" << false;
    // A backslash separates folders on Windows but is an ordinary character elsewhere. It is
    // refused either way, so a name means the same on each platform.
    QTest::newRow("backslash") << "..\\database" << false;
    QTest::newRow("subfolder") << "a/b" << false;
    QTest::newRow("absolute") << "/etc" << false;
    // On Windows a drive letter and colon lead to another place without a single slash.
    QTest::newRow("drive") << "c:x" << false;
    QTest::newRow("newline") << "a\nb" << false;
}

void GarmentPhotosTest::plainFolderNames()
{
    QFETCH(QString, name);
    QFETCH(bool, plain);
    testing::TestShop shop(false);
    QCOMPARE(isPlainPhotoFolder(name), plain);
    // The path is empty exactly when the name is not plain, so callers can test the path instead
    // of checking the name a second time.
    QCOMPARE(photoFolderPath(name).isEmpty(), !plain);
}

void GarmentPhotosTest::newLinePhotoSavesJpegAtFullQuality()
{
    testing::TestShop shop(false);
    testing::CameraFake camera;
    camera->frame = testing::FakeCamera::testCard(320, 240);
    // The odd milliseconds make the expected name recognisable and show that the leading zero of
    // 042 is kept.
    shop.clock().current = QDateTime(QDate(2026, 12, 16), QTime(9, 5, 3, 42));

    // The result is the folder's bare name, as it is kept in the line's photo cell, and not a
    // path.
    const QString folder = PhotoForNewLine();
    QCOMPARE(folder, QStringLiteral("261216090503042"));
    // Folder and first picture are named from the same moment, so they share the name.
    QCOMPARE(photosIn(shop, folder), QStringList{QStringLiteral("261216090503042.jpg")});
    // One picture, one shutter sound, played from the shop's own sound folder.
    QCOMPARE(camera->sounds, QStringList{shop.path(QStringLiteral("sound/camera.wav"))});

    QFile file(shop.path(QStringLiteral("photo/261216090503042/261216090503042.jpg")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    const QImage back = platform::decodeJpeg(data);
    // The picture is stored at the camera's size, with no scaling on the way to the file.
    QCOMPARE(back.size(), QSize(320, 240));
    // Quality 100 keeps a flat colour within a step or two.
    const QColor c = back.pixelColor(160, 120);
    // JPEG converts the colours and loses a little even at full quality, so each channel may be
    // off by 2 from the test card's 200, 30, 40.
    QVERIFY2(qAbs(c.red() - 200) <= 2 && qAbs(c.green() - 30) <= 2 && qAbs(c.blue() - 40) <= 2,
             qPrintable(c.name()));
    // The quantisation table of quality 100 is all ones.
    const int dqt = data.indexOf(QByteArray("\xFF\xDB", 2));
    // A missing marker gives -1. Position 0 is impossible as well, since a JPEG file opens with
    // its start marker.
    QVERIFY(dqt > 0);
    // The offset 5 skips the two marker bytes, the two length bytes and the byte with precision
    // and table number, after which the 64 entries follow. The cast to uchar keeps bytes above 127
    // from reading as negative.
    for (int i = 0; i < 64; ++i)
        QCOMPARE(int(static_cast<uchar>(data[dqt + 5 + i])), 1);
}

void GarmentPhotosTest::folderNamesMadeUnique()
{
    testing::TestShop shop(false);
    testing::CameraFake camera;
    camera->frame = testing::FakeCamera::testCard();
    // Two lines in the same millisecond, and a third while the second's
    // name is only in the grid (no picture saved for it yet).
    const QString first = PhotoForNewLine();
    // The names already in the grid are handed in, because a line that is not saved yet may have
    // claimed a name that exists nowhere else.
    const QString second = PhotoForNewLine({first});
    QCOMPARE(first, QStringLiteral("261216090503000"));
    QCOMPARE(second, QStringLiteral("261216090503000_2"));
    // An empty frame stands for a camera that delivers nothing, so from here on names are given
    // out but no picture is written.
    camera->frame = QImage();
    const QString third = PhotoForNewLine({first, second});
    // The number goes up past both taken names: the plain one and _2 are in the list, so the next
    // free one is _3.
    QCOMPARE(third, QStringLiteral("261216090503000_3"));
    QCOMPARE(photosIn(shop, first).size(), 1);
    QCOMPARE(photosIn(shop, second).size(), 1);
    // A folder is created along with its first picture, so a name without a picture leaves no
    // empty folder behind.
    QVERIFY(!QFileInfo::exists(shop.path(QStringLiteral("photo/") + third)));
}

void GarmentPhotosTest::photoSwitch_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("lineAddPhoto");
    QTest::addColumn<bool>("manualWorks");
    QTest::newRow("是") << "是" << true << true;
    QTest::newRow("否") << "否" << false << false;
    // A value that is neither 是 nor 否 stops the automatic picture but leaves the manual commands
    // working. The two behaviours are therefore separate tests of the setting, not one yes-or-no
    // switch.
    QTest::newRow("other") << "x" << false << true;
}

void GarmentPhotosTest::photoSwitch()
{
    QFETCH(QString, value);
    QFETCH(bool, lineAddPhoto);
    QFETCH(bool, manualWorks);
    testing::TestShop shop;
    testing::CameraFake camera;
    camera->frame = testing::FakeCamera::testCard();
    shop.setSetting(QStringLiteral("拍照"), value);

    QCOMPARE(PhotoForNewLine().isEmpty(), !lineAddPhoto);

    // An empty cell on a row that has an item is a normal case: the picture gets a new folder and
    // its name is returned for the cell. An empty optional means that nothing was done.
    const std::optional<QString> more = TakeAnotherPhoto(QString(), true);
    QCOMPARE(more.has_value(), manualWorks);
    QCOMPARE(shop.prompts().sawText(kPhotosSwitchedOff), !manualWorks);

    // The menu command is refused before the number is asked.
    shop.prompts().clear();
    // A blank answer is queued so that, with photos on, the command gets past the question and
    // then stops at the hint that a number is needed.
    shop.prompts().textAnswers.enqueue(QStringLiteral("  "));
    RephotoList list;
    list.askAndShow();
    if (manualWorks) {
        QCOMPARE(shop.prompts().texts(), (QStringList{QStringLiteral("请输入收件单号(或流水号)          "),
                                                      QStringLiteral("请输入需要补拍照的物品的单号(或流水号)！")}));
        QCOMPARE(shop.prompts().shown.first().title, QStringLiteral("请输入"));
    } else {
        QCOMPARE(shop.prompts().texts(), QStringList{kPhotosSwitchedOff});
        // The queued answer is still there, which proves that the question was never put.
        QCOMPARE(shop.prompts().textAnswers.size(), 1);
    }
}

void GarmentPhotosTest::noCameraSavesNothingSilently()
{
    testing::TestShop shop(false);
    testing::CameraFake camera;  // no frame: no camera
    const QString folder = PhotoForNewLine();
    // The line gets its folder name even without a camera, so pictures can be added under that
    // name later.
    QVERIFY(!folder.isEmpty());
    QVERIFY(GrabGarmentPhoto(folder).isEmpty());
    QVERIFY(!QFileInfo::exists(shop.path(QStringLiteral("photo/") + folder)));
    QVERIFY(shop.prompts().shown.isEmpty());
    // A name without a folder on disk is reported by the return value alone, and the system viewer
    // is not called.
    QVERIFY(!ShowGarmentPhoto(folder));
    QVERIFY(shop.shell().opened.isEmpty());
}

void GarmentPhotosTest::savedPictureOnlyIntoPlainFolder()
{
    testing::TestShop shop(false);
    const QImage picture = testing::FakeCamera::testCard();
    const QString file = SaveGarmentPhoto(picture, QStringLiteral("261216090503000"));
    // The full path of the written file is returned, so an empty string can stand for nothing
    // saved.
    QVERIFY(file.startsWith(shop.path(QStringLiteral("photo/261216090503000/"))));
    QCOMPARE(QImage(file).size(), picture.size());
    // No picture, or a name that would leave photo/, saves nothing.
    QVERIFY(SaveGarmentPhoto(QImage(), QStringLiteral("261216090503001")).isEmpty());
    // The picture is the one that was saved successfully above, so the name alone is the reason
    // for the refusal.
    QVERIFY(SaveGarmentPhoto(picture, QStringLiteral("../261216090503002")).isEmpty());
    // This is where the file would have landed, one level above photo/, had the name been joined
    // to the path unchecked.
    QVERIFY(!QFileInfo::exists(shop.path(QStringLiteral("261216090503002"))));
    QVERIFY(shop.prompts().shown.isEmpty());
}

void GarmentPhotosTest::threeMorePhotosShareTheFolder()
{
    testing::TestShop shop(false);
    testing::CameraFake camera;
    camera->frame = testing::FakeCamera::testCard();
    // cell plays the part of the grid's photo cell: each call gets its content and the result is
    // written back.
    QString cell = PhotoForNewLine();
    const QString folder = cell;
    for (int i = 0; i < 3; ++i) {
        // The same millisecond every time: no picture replaces another.
        const std::optional<QString> next = TakeAnotherPhoto(cell, true);
        QVERIFY(next);
        cell = *next;
    }
    // The cell names a folder and not a picture, so adding pictures must not change it.
    QCOMPARE(cell, folder);
    // Inside the folder the same numbering applies to files: the first has the plain time name and
    // later ones in the same millisecond get _2, _3 and _4.
    QCOMPARE(photosIn(shop, folder),
             (QStringList{"261216090503000.jpg", "261216090503000_2.jpg", "261216090503000_3.jpg",
                          "261216090503000_4.jpg"}));
    QCOMPARE(camera->sounds.size(), 4);
}

void GarmentPhotosTest::morePhotosOnEmptyRowDoNothing()
{
    testing::TestShop shop(false);
    testing::CameraFake camera;
    camera->frame = testing::FakeCamera::testCard();
    // The second argument says whether the row holds an item. Without one the call returns an
    // empty optional and takes no picture.
    QVERIFY(!TakeAnotherPhoto(QString(), false));
    QVERIFY(shop.prompts().shown.isEmpty());
    QVERIFY(camera->sounds.isEmpty());
    // The listing includes folders, so an empty one created for the row would be noticed as well.
    QVERIFY(QDir(shop.path(QStringLiteral("photo"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

void GarmentPhotosTest::rephotoListFindsTicketItems()
{
    testing::TestShop shop;
    addSavedItem(shop.db(), 7, QStringLiteral("261216001"), QString());
    addSavedItem(shop.db(), 7, QStringLiteral("261216001"), QString());
    addSavedItem(shop.db(), 8, QStringLiteral("261216002"), QString());
    RephotoList list;
    // The number typed may be the running number or, as further down, the ticket number. Both
    // items of ticket 7 share this running number.
    QVERIFY(list.showTicket(QStringLiteral("261216001")));
    QCOMPARE(list.DBGridEh2->rowCount(), 2);
    QVERIFY(list.isVisibleTo(nullptr) || !list.isHidden());
    QVERIFY(list.showTicket(QStringLiteral("8")));
    QCOMPARE(list.DBGridEh2->rowCount(), 1);
    // The footer is worked out for the list now shown: one item at 12, not the 24 of the ticket
    // before.
    QCOMPARE(list.DBGridEh2->footerText(QStringLiteral("总价格")), QStringLiteral("12"));
    // The text begins with a valid ticket number but must match nothing. Read leniently it would
    // find ticket 8, and pasted into the SQL it would match all three items.
    QVERIFY(!list.showTicket(QStringLiteral("8' OR 1=1 --")));
    QVERIFY(shop.prompts().sawText(QStringLiteral("对不起,该单号(或流水号)不存在！")));
    list.BitBtn5->click();
    QVERIFY(list.isHidden());
}

void GarmentPhotosTest::rephotoGivesItemWithoutPhotoAFolder()
{
    testing::TestShop shop;
    testing::CameraFake camera;
    camera->frame = testing::FakeCamera::testCard();
    addSavedItem(shop.db(), 7, QStringLiteral("261216001"), QString());
    addSavedItem(shop.db(), 7, QStringLiteral("261216001"), QStringLiteral("261201080000000"));
    RephotoList list;
    QVERIFY(list.showTicket(QStringLiteral("7")));
    list.DBGridEh2->setCurrentRow(0);
    list.N4->trigger();
    // Read back from the table, because the new folder name has to be stored with the item and not
    // merely shown in the list.
    const QString given = shop.db().scalar(QStringLiteral("SELECT 照片 FROM 收衣明细 WHERE rowid = 1")).toString();
    QCOMPARE(given, QStringLiteral("261216090503000"));
    QCOMPARE(photosIn(shop, given).size(), 1);
    // An item that has a folder keeps it and gets one more picture there.
    list.DBGridEh2->setCurrentRow(1);
    list.N4->trigger();
    list.N4->trigger();
    // The stored name is older than the shop clock, so a folder wrongly given anew would show up
    // as a different name.
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT 照片 FROM 收衣明细 WHERE rowid = 2")).toString(),
             QStringLiteral("261201080000000"));
    // Both pictures were taken in the same millisecond and neither overwrote the other.
    QCOMPARE(photosIn(shop, QStringLiteral("261201080000000")).size(), 2);
    QVERIFY(shop.prompts().shown.isEmpty());
}

void GarmentPhotosTest::rephotoNeverFollowsAPathFromTheDatabase()
{
    testing::TestShop shop;
    testing::CameraFake camera;
    camera->frame = testing::FakeCamera::testCard();
    addSavedItem(shop.db(), 7, QStringLiteral("261216001"), QStringLiteral("../database"));
    // The second argument is the item's rowid. The stored name is not a plain folder name, so the
    // item is treated as one without a photo and gets a fresh folder.
    const QString folder = RephotoSavedItem(shop.db(), 1);
    QCOMPARE(folder, QStringLiteral("261216090503000"));
    QCOMPARE(photosIn(shop, folder).size(), 1);
    // Following the stored text would have put the picture next to the shop's data, outside
    // photo/.
    QCOMPARE(QDir(shop.path(QStringLiteral("database"))).entryList({QStringLiteral("*.jpg")}).size(), 0);
    QVERIFY(!ShowGarmentPhoto(QStringLiteral("../database")));
    QVERIFY(shop.shell().opened.isEmpty());
}

void GarmentPhotosTest::showGarmentPhoto()
{
    testing::TestShop shop(false);
    testing::CameraFake camera;
    camera->frame = testing::FakeCamera::testCard();
    const QString folder = PhotoForNewLine();
    // Moving the clock by five seconds gives the second picture the later name 261216090508000, so
    // earliest and latest can be told apart.
    shop.clock().current = shop.clock().current.addSecs(5);
    TakeAnotherPhoto(folder, true);
    QVERIFY(ShowGarmentPhoto(folder));
    // The first picture of the folder, the earliest one.
    QCOMPARE(shop.shell().opened,
             QStringList{shop.path(QStringLiteral("photo/") + folder + QStringLiteral("/261216090503000.jpg"))});
    // An empty name and a folder that does not exist both return false, and the count of opened
    // files stays at 1.
    QVERIFY(!ShowGarmentPhoto(QString()));
    QVERIFY(!ShowGarmentPhoto(QStringLiteral("nosuchfolder")));
    QCOMPARE(shop.shell().opened.size(), 1);
    QVERIFY(shop.prompts().shown.isEmpty());
}

void GarmentPhotosTest::previewWindowLooks()
{
    // The re-photo list as the intake screen opens it over its line grid, in
    // the counter's look: its title whole, every column in sight with its
    // whole title, the ticket's two items and their sums, something drawn.
    testing::CounterLook look;
    testing::TestShop shop;
    common::setCurrentOperator(QStringLiteral("0001"), QString());
    testing::CameraFake camera;
    camera->frame = testing::FakeCamera::testCard();
    addSavedItem(shop.db(), 7, QStringLiteral("261216001"), QString());
    addSavedItem(shop.db(), 7, QStringLiteral("261216001"), QString());
    Tshouyi screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    // The answer has to be queued before the action is triggered, because the number is asked for
    // while the trigger call is still running.
    shop.prompts().textAnswers.enqueue(QStringLiteral("7"));
    screen.findChild<QAction*>(QStringLiteral("N3"))->trigger();
    auto* list = screen.findChild<RephotoList*>();
    QVERIFY(list);
    QVERIFY(list->isVisible());
    // The list is a child of the screen, so its geometry is in the screen's coordinates and can be
    // compared with the screen's rectangle directly.
    QVERIFY(screen.rect().contains(list->geometry()));
    // Lets pending layout and paint events run, so that the picture and the measurements below
    // show the finished window.
    QCoreApplication::processEvents();
    testing::keepGrab(&screen, QStringLiteral("rephotolist"));

    const QStringList cut = testing::cutCaptions(list);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
    QCOMPARE(list->DBGridEh2->view()->model()->rowCount(), 2);
    QCOMPARE(list->DBGridEh2->textAt(1, QStringLiteral("服装类型")), QStringLiteral("衬衫"));
    // Two items at 12 each. The text is taken as displayed, so a footer too narrow for its sum
    // would be noticed.
    QCOMPARE(list->DBGridEh2->shownFooterText(QStringLiteral("总价格")), QStringLiteral("24"));
    const QStringList hidden = testing::hiddenColumns(list->DBGridEh2->view());
    QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(QStringLiteral(", "))));
    // The list is drawn on its own first. This serves as the reference for the pixel compared at
    // the end.
    const QImage alone = list->grab().toImage();
    QVERIFY(!testing::looksBlank(alone));
    // The list hides what lies under it: below its grid the screen shows
    // what the list draws there on its own, not the line grid underneath.
    const QImage shown = screen.grab().toImage();
    // A point 20 pixels from the left edge and 8 below the grid, where the list has just its own
    // background.
    const QPoint belowGrid(20, list->DBGridEh2->geometry().bottom() + 8);
    QVERIFY(list->rect().contains(belowGrid));
    // The same spot is looked up in both pictures, with mapToParent turning the list's coordinates
    // into the screen's. If the list left its background unpainted, the line grid would show
    // through and the colours would differ.
    QCOMPARE(shown.pixelColor(list->mapToParent(belowGrid)), alone.pixelColor(belowGrid));
    QCOMPARE(shop.prompts().shown.size(), 1);  // the number asked, nothing else
}

void GarmentPhotosTest::screenPreviewRunsWhileShown()
{
    testing::TestShop shop;
    common::setCurrentOperator(QStringLiteral("0001"), QString());
    testing::CameraFake camera;
    camera->frame = testing::FakeCamera::testCard();
    // Held by pointer so that the test can destroy the screen at a moment of its choosing, while
    // the fake camera is still there to be asked.
    auto screen = std::make_unique<Tshouyi>();
    QWidget* video = screen->findChild<QWidget*>(QStringLiteral("VideoWindow1"));
    QVERIFY(video);
    QCOMPARE(video->parentWidget(), screen.get());
    QCOMPARE(video->size(), QSize(220, 235));
    // The top right corner, clear of every other control.
    QVERIFY(video->y() <= 8);
    // QRect::right() is x + width - 1, so a preview flush with the edge still gives 1 here.
    QVERIFY(screen->width() - video->geometry().right() <= 8);
    QVERIFY(video->toolTip().startsWith(QStringLiteral("请您先把摄像头正确安装到电脑上")));
    QVERIFY(video->toolTip().endsWith(QStringLiteral("“添加到收件单”的同时自动拍照。")));
    // Building the window must not start the camera. Showing it does.
    QVERIFY(!camera->running);

    screen->show();
    QVERIFY(camera->running);
    QVERIFY(video->isVisible());
    // Direct children share the screen's coordinate system with the preview, so their rectangles
    // can be compared without mapping.
    for (QWidget* w : screen->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w != video && w->isVisible())
            QVERIFY2(!w->geometry().intersects(video->geometry()), qPrintable(w->objectName()));
    }
    // 退出 hides the screen and lets the camera go; showing again starts it.
    screen->BitBtn3->click();
    QVERIFY(!screen->isVisible());
    QVERIFY(!camera->running);
    screen->show();
    QVERIFY(camera->running);
    // Each showing starts the camera anew, so two showings up to this point make two starts.
    QCOMPARE(camera->starts, 2);
    screen->close();
    QVERIFY(!camera->running);
    // Ending the program releases it too.
    screen->show();
    QVERIFY(camera->running);
    // The screen is destroyed while still visible, without being hidden or closed first, so the
    // release must not depend on those two paths.
    screen.reset();
    QVERIFY(!camera->running);
    QVERIFY(shop.prompts().shown.isEmpty());
}

void GarmentPhotosTest::screenPreviewFailureIsIgnored()
{
    testing::TestShop shop;
    common::setCurrentOperator(QStringLiteral("0001"), QString());
    testing::CameraFake camera;
    // Set before the screen exists, so that its very first start attempt fails.
    camera->failToStart = true;
    Tshouyi screen;
    screen.show();
    // The ticket starts as ever; nothing is said about the camera.
    QVERIFY(screen.isVisible());
    // The start was tried once and not repeated after the failure.
    QCOMPARE(camera->starts, 1);
    QCOMPARE(screen.Label8->text(), QStringLiteral("1"));
    // The cursor waits in the first input as usual, so the failed start did not cut short the rest
    // of the screen's opening steps.
    QCOMPARE(screen.focusWidget(), screen.Edit1);
    QVERIFY(shop.prompts().shown.isEmpty());
    screen.close();
    QVERIFY(!screen.isVisible());
    QVERIFY(shop.prompts().shown.isEmpty());
}

void GarmentPhotosTest::screenPreviewBlackWithoutCamera()
{
    // The program's own camera on a machine without one.
    if (!platform::camera().devices().isEmpty())
        QSKIP("this machine has a camera");
    // No CameraFake is created in this test, so the screen talks to the platform's real camera
    // object.
    testing::TestShop shop;
    common::setCurrentOperator(QStringLiteral("0001"), QString());
    Tshouyi screen;
    screen.show();
    QCoreApplication::processEvents();
    QCOMPARE(screen.VideoWindow1->size(), QSize(220, 235));
    const QImage picture = screen.VideoWindow1->grab().toImage();
    // The point is the middle of the 220 × 235 preview, where a picture or a placeholder would
    // show.
    QCOMPARE(picture.pixelColor(110, 117), QColor(Qt::black));
    QVERIFY(platform::camera().currentFrame().isNull());
    // Without a frame the grab ends with an empty path, the same result as with the fake camera
    // that delivers nothing.
    QVERIFY(GrabGarmentPhoto(QStringLiteral("261216090503000")).isEmpty());
    QVERIFY(shop.prompts().shown.isEmpty());
    screen.close();
}

// The macro supplies main with a QApplication, which the widget tests need. The moc file is
// included below because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(GarmentPhotosTest)
#include "tst_garmentphotos.moc"
