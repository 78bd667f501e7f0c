/*
 * Stores snapshots as JPEG files in one folder per garment and finds them again by the folder name
 * kept in the line or in 收衣明细. A snapshot goes from the camera through GrabGarmentPhoto to
 * SaveGarmentPhoto, which makes the folder and the file. PhotoForNewLine, TakeAnotherPhoto and
 * RephotoSavedItem settle the folder name first, then take the picture and play the sound. They
 * return the name even when no picture was saved, so a folder name does not prove that a photo
 * exists.
 */
#include "orders/intake/garmentphotos.h"

#include "common/settingkeys.h"
#include "platform/files/jpeg.h"
#include "platform/files/paths.h"
#include "platform/helpers/camera.h"
#include "platform/helpers/seams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace orders {

const QString kPhotosSwitchedOff = QStringLiteral(
    "拍照功能已经关闭,如果需要拍照,请点“系统设置”→“小票打印、拍照功能及店铺名称设置”来启用拍照功能！");

namespace {

QString photoSwitch() { return common::setting(QStringLiteral("拍照"), QStringLiteral("是")); }

// base, base_2, base_3, ... : the first that taken() does not claim.
template <typename Taken>
QString firstFree(const QString& base, const QString& ending, Taken taken)
{
    // With "a.jpg" taken the loop tries "a_2.jpg", then "a_3.jpg"; the number goes before the
    // ending, so the file type stays.
    QString name = base + ending;
    for (int n = 2; taken(name); ++n)
        name = base + QStringLiteral("_%1").arg(n) + ending;
    return name;
}

}  // namespace

// Padded to 15 digits, so that within a century sorting by name also sorts by time.
QString photoTimeText(const QDateTime& moment) { return moment.toString(QStringLiteral("yyMMddHHmmsszzz")); }

bool isPlainPhotoFolder(const QString& name)
{
    // ".." is refused anywhere in the name, so "a..b" fails too.
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 32)
            return false;
    }
    return true;
}

QString photoFolderPath(const QString& name)
{
    if (!isPlainPhotoFolder(name))
        return {};
    return platform::programPath(QStringLiteral("photo/") + name);
}

QString NewPhotoFolderName(const QStringList& taken)
{
    // The folder is not made here, so a name already given to a line whose picture was not saved
    // is known only through taken.
    return firstFree(photoTimeText(seams::now()), QString(), [&](const QString& name) {
        return taken.contains(name) || QFileInfo::exists(photoFolderPath(name));
    });
}

QString SaveGarmentPhoto(const QImage& picture, const QString& folderName)
{
    try {
        const QString folder = photoFolderPath(folderName.trimmed());
        if (folder.isEmpty() || picture.isNull())
            return {};
        const QByteArray jpeg = platform::encodeJpeg(picture, 100);
        // Encoding comes before mkpath, so a picture that cannot be encoded leaves no empty folder
        // behind.
        if (jpeg.isEmpty() || !QDir().mkpath(folder))
            return {};
        const QString file = firstFree(folder + QLatin1Char('/') + photoTimeText(seams::now()), QStringLiteral(".jpg"),
                                       [](const QString& path) { return QFileInfo::exists(path); });
        QSaveFile out(file);
        // QSaveFile puts the file in place only at commit; a short write or a full disk leaves no
        // partial JPEG.
        if (!out.open(QIODevice::WriteOnly) || out.write(jpeg) != jpeg.size() || !out.commit())
            return {};
        return file;
    } catch (...) {
        return {};
    }
}

QString GrabGarmentPhoto(const QString& folderName)
{
    // An exception from the camera comes before SaveGarmentPhoto and its own handler are reached,
    // so it is caught here.
    try {
        return SaveGarmentPhoto(platform::camera().currentFrame(), folderName);
    } catch (...) {
        return {};
    }
}

void PlayShutterSound()
{
    try {
        const QString wav = platform::programPath(QStringLiteral("sound/camera.wav"));
        if (QFileInfo::exists(wav))
            platform::camera().playSound(wav);
    } catch (...) {
    }
}

QString FirstGarmentPhoto(const QString& folderName)
{
    const QString folder = photoFolderPath(folderName.trimmed());
    if (folder.isEmpty())
        return {};
    const QStringList files =
        QDir(folder).entryList({QStringLiteral("*.jpg"), QStringLiteral("*.JPG")}, QDir::Files, QDir::Name);
    return files.isEmpty() ? QString() : folder + QLatin1Char('/') + files.first();
}

bool ShowGarmentPhoto(const QString& folderName)
{
    const QString picture = FirstGarmentPhoto(folderName);
    return !picture.isEmpty() && seams::shell().open(picture);
}

QString PhotoForNewLine(const QStringList& taken)
{
    if (photoSwitch() != QStringLiteral("是"))
        return {};
    const QString folder = NewPhotoFolderName(taken);
    GrabGarmentPhoto(folder);
    PlayShutterSound();
    return folder;
}

std::optional<QString> TakeAnotherPhoto(const QString& cellFolder, bool rowHasContent, const QStringList& taken)
{
    if (!rowHasContent)
        return std::nullopt;
    if (photoSwitch() == QStringLiteral("否")) {
        seams::error(kPhotosSwitchedOff);
        return std::nullopt;
    }
    QString folder = cellFolder.trimmed();
    if (!isPlainPhotoFolder(folder))
        folder = NewPhotoFolderName(taken);
    GrabGarmentPhoto(folder);
    PlayShutterSound();
    return folder;
}

QString RephotoSavedItem(platform::Database& db, qint64 rowid)
{
    try {
        const platform::Row row = db.selectOne(QStringLiteral("SELECT 照片 FROM 收衣明细 WHERE rowid = ?"), {rowid});
        if (row.size() == 0)
            return {};
        QString folder = row.text(QStringLiteral("照片")).trimmed();
        if (!isPlainPhotoFolder(folder)) {
            // No folder yet (or one that would lead outside photo/): a new one.
            folder = NewPhotoFolderName();
            // Written before the snapshot: if the update throws, no picture is stored that the
            // item does not point to, and after a failed snapshot the next call reuses this
            // folder.
            db.exec(QStringLiteral("UPDATE 收衣明细 SET 照片 = ? WHERE rowid = ?"), {folder, rowid});
        }
        GrabGarmentPhoto(folder);
        PlayShutterSound();
        return folder;
    } catch (...) {
        return {};
    }
}

}  // namespace orders
