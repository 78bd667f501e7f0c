/*
 * Makes Chinese (China) the default locale and loads Qt's own translation, so that the texts of
 * Qt's standard dialogs and buttons appear in Chinese.
 */
#include "app/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace app {

bool installChineseTranslations(QCoreApplication& application)
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    auto* translator = new QTranslator(&application);
    // When the file cannot be loaded, false is returned but the default locale set above stays in
    // force.
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace app
