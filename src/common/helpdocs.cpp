/*
 * Opens a document from the program folder through the desktop, first checking that the path is a
 * file, so that a missing document and a missing viewer give different messages.
 */
#include "common/helpdocs.h"

#include "platform/files/paths.h"
#include "platform/helpers/seams.h"

#include <QFileInfo>

namespace common {

QString helpDocumentPath(const QString& name) { return platform::programPath(name); }

bool openHelpDocument(const QString& name)
{
    const QString path = helpDocumentPath(name);
    if (!QFileInfo(path).isFile()) {
        seams::error(QStringLiteral("无法打开帮助文档“%1”，请检查程序文件夹中是否有这个文件！").arg(path));
        return false;
    }
    if (!seams::shell().open(path)) {
        seams::error(QStringLiteral("帮助文档“%1”无法打开：这台电脑上没有可以打开这类文件的程序，请安装后再试！").arg(path));
        return false;
    }
    return true;
}

}  // namespace common
