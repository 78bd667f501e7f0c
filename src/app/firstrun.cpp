/*
 * Shows the prompts that follow the login and makes the backup on exit. runFirstRun() compares two
 * values captured at start-up with their initial ones and shows up to two messages, one after the
 * other. runExitBackup() runs the copy as long work and then passes its outcome to the prompt
 * hook.
 */
#include "app/firstrun.h"

#include "admin/backup.h"
#include "app/mainfrm.h"
#include "common/longjob.h"
#include "platform/files/inifile.h"
#include "platform/helpers/seams.h"

namespace app {

namespace {
const QString kShippedShopName = QStringLiteral("澄沐洗衣(皮具美容)店");
}

void runFirstRun(TMAIN& main, const QString& resolutionHintAtStart)
{
    if (main.shopNameAtStart() == kShippedShopName) {
        seams::info(QStringLiteral("请设置您的店铺名称、选择自己喜欢的背景图片、设置滚动字幕和设置小票打印功能以及拍照功能！"));
        main.InvokeMainCommand(QStringLiteral("N7"));
    }
    // Only this exact value brings the hint; storing 已 afterwards ends it for later starts.
    if (resolutionHintAtStart == QStringLiteral("未")) {
        seams::prompts().message(
            QStringLiteral("温馨提示"),
            QStringLiteral("本软件使用的最佳电脑分辨率为1280*768，建议调整电脑分辨率为1280*768以便达到软件的最佳显示效果！"
                           "低于1280*768分辨率软件显示不全。如果软件显示不全而您又不清楚显示不全的原因，")
                + QStringLiteral("可以联系我们，我们远程给你修改电脑设置。为了方便不安装打印机的时候查看打印效果，"
                                 "因此系统默认预览后打印，您可以在安装打印机后关闭打印预览，可以提高打印速度(本提示只显示一次)。"),
            seams::Icon::Information);
        try {
            platform::Settings::write(QStringLiteral("分辨率提示"), QStringLiteral("已"));
        } catch (...) {
            // A settings file that cannot be written only means the hint comes again.
        }
    }
}

void runExitBackup(TMAIN& main, const std::function<void(bool copied)>& prompt)
{
    try {
        const QString remind = platform::Settings::read(QStringLiteral("备份提示"), QStringLiteral("是"));
        bool copied = false;
        // The job writes copied by reference and the prompt reads it next, so this relies on
        // RunLongJob() returning only after the job has ended.
        common::RunLongJob(QStringLiteral("正在备份数据，请稍候……"), [&] { copied = admin::makeExitBackup(); });
        if (remind == QStringLiteral("是") && prompt)
            prompt(copied);
    } catch (...) {
        // Nothing in the exit backup may keep the program from closing.
    }
}

}  // namespace app
