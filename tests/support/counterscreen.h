#pragma once
// The screen of a shop's counter PC for the offscreen platform: the work area
// of a 1366 x 768 screen (1366 x 728 leaves room for a panel). Call before the
// application object is made; keep what it returns until the program ends.

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace testing {

/// Points the offscreen platform at a 1366 x 728 screen; nothing when its
/// description could not be written.
inline std::unique_ptr<QTemporaryDir> useCounterScreen()
{
    auto folder = std::make_unique<QTemporaryDir>();
    const QString config = folder->filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return nullptr;
    file.write(R"({"screens": [{"name": "counter", "x": 0, "y": 0, "width": 1366, "height": 728,
                   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", QFile::encodeName(QStringLiteral("offscreen:configfile=") + config));
    return folder;
}

}  // namespace testing
