/*
 * Keeps pictures and PDFs only when a folder is given: shotsFolder decides that, keptPath makes
 * the file name, and an empty path turns each keep function into a no-op.
 */
#include "keepshots.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace testing {

namespace {

// "<folder>/<test>-<name>.<suffix>", or empty without the switch.
QString keptPath(const QString& name, const QString& suffix)
{
    const QString folder = shotsFolder();
    if (folder.isEmpty())
        return QString();
    const QString test = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return QDir(folder).filePath(QStringLiteral("%1-%2.%3").arg(test, name, suffix));
}

}  // namespace

QString shotsFolder()
{
    const QString folder = qEnvironmentVariable("LAUNDRY_TEST_SHOTS");
    // mkpath also succeeds for a folder that exists. One that cannot be made switches keeping off,
    // just as an unset variable does.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return QString();
    return folder;
}

void keepGrab(QWidget* widget, const QString& name)
{
    if (const QString path = keptPath(name, QStringLiteral("png")); !path.isEmpty() && widget)
        widget->grab().save(path);
}

void keepImage(const QImage& image, const QString& name)
{
    if (const QString path = keptPath(name, QStringLiteral("png")); !path.isEmpty())
        image.save(path);
}

void keepPdf(const QString& pdf, const QString& name)
{
    if (const QString path = keptPath(name, QStringLiteral("pdf")); !path.isEmpty()) {
        // QFile::copy does not overwrite, so a copy left by an earlier run has to go first.
        QFile::remove(path);
        QFile::copy(pdf, path);
    }
}

}  // namespace testing
