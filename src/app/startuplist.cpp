/*
 * Builds the program's long-lived windows from a fixed table and finds them again by class name.
 * createStartupWindows walks the table, runs each maker and records the window both in the map
 * behind made() and in the common registry; startupWindow then looks in that map. runProgram calls
 * it once TMAIN exists, and calls destroyStartupWindows after the event loop, while the main
 * window and the database are still there. The map does not keep windows alive and does not delete
 * them by itself.
 */
#include "app/startuplist.h"

#include "admin/xiugaicaozuoyuanfrm.h"
#include "members/buxianjinfrm.h"
#include "orders/catalogue/intakepicker.h"
#include "orders/intake/intakedialogs.h"
#include "orders/intake/shouyifrm.h"
#include "orders/intake/shoujiantishifrm.h"
#include "members/zhaolingfrm.h"
#include "admin/beifentishifrm.h"
#include "admin/dayinfenshufrm.h"
#include "orders/catalogue/priceitemdialogs.h"
#include "orders/catalogue/xiepaifrm.h"
#include "orders/pickup/fujianxinxifrm.h"
#include "orders/pickup/qiankuantishifrm.h"
#include "orders/pickup/zhuanchufrm.h"
#include "app/loginfrm.h"
#include "members/chongzhifrm.h"
#include "members/kaleibiexiugaifrm.h"
#include "members/xiugaihuiyuanfrm.h"
#include "members/xinkafafangfrm.h"
#include "members/xuankahaofrm.h"
#include "sms/duanxinfrm.h"
#include "sms/duanxinhuiyuanfrm.h"
#include "sms/duanxinneirongfrm.h"
#include "sms/tixingbiaozhunfrm.h"
#include "common/mainwindow.h"
#include "members/dangejifenfrm.h"
#include "members/duihuanfrm.h"
#include "reports/takings/jiezhangdanfrm.h"
#include "reports/takings/weifutongjifrm.h"
#include "retail/xinshangpinfrm.h"
#include "retail/xiugaikucunfrm.h"
#include "retail/zengjiashuliangfrm.h"
#include "members/huiyuancanshufrm.h"
#include "members/jifencanshufrm.h"
#include "members/songjifenfrm.h"
#include "members/mimafrm.h"
#include "common/gongzuobiaofrm.h"
#include "reports/customers/huoyuetongjifrm.h"
#include "reports/customers/xiangxijilufrm.h"
#include "reports/orderviews/wanshanfrm.h"

#include <QHash>
#include <QPointer>

namespace app {

namespace {

// The map from class name to window, made on first use. QPointer turns null when a window is
// deleted elsewhere, so a lookup gives null instead of a dangling pointer and a later delete does
// nothing.
QHash<QString, QPointer<QWidget>>& made()
{
    static QHash<QString, QPointer<QWidget>> windows;
    return windows;
}

// The literals are read as UTF-8, which the Chinese captions need. Without a maker the entry stays
// in the list, but createStartupWindows passes over it.
StartupEntry entry(int number, const char* className, const char* caption, std::function<QWidget*()> create = {})
{
    return StartupEntry{number, QString::fromUtf8(className), QString::fromUtf8(caption), std::move(create)};
}

}  // namespace

// The table is built on the first call, but no window is: the makers run only in
// createStartupWindows. The class name is a lookup key and need not be the C++ class. Txiaci and
// Tpinpai, for example, are both orders::IntakePicker with a different PickerKind, so a cast with
// startupWindowAs must name IntakePicker for them. The makers of Tshouyi and Txinkafafang ask for
// common::mainFrame() when they run, so they depend on the main window having been made before.
const QList<StartupEntry>& startupList()
{
    static const QList<StartupEntry> list = {
        entry(3, "Txiaci", "选择备注(瑕疵)", [] { return new orders::IntakePicker(orders::PickerKind::Defect); }),
        entry(4, "Txiugaihuiyuan", "修改会员信息", [] { return new members::Txiugaihuiyuan; }),
        entry(5, "Txuanxiepai", "选择牌号", [] { return new orders::IntakePicker(orders::PickerKind::Tag); }),
        entry(6, "Tkaleibiexiugai", "会员类型修改", [] { return new members::Tkaleibiexiugai; }),
        entry(7, "Tduoxuanfujian", "选择附件", [] { return new orders::IntakePicker(orders::PickerKind::Accessory); }),
        entry(8, "Tdanxuanxiangmu", "选择服务项目", [] { return new orders::IntakePicker(orders::PickerKind::Service); }),
        entry(9, "Tpinpai", "选择品牌", [] { return new orders::IntakePicker(orders::PickerKind::Brand); }),
        entry(10, "Tyanse", "选择颜色", [] { return new orders::IntakePicker(orders::PickerKind::Colour); }),
        entry(11, "Txiugaicaozuoyuan", "修改操作人员", [] { return new admin::Txiugaicaozuoyuan; }),
        entry(12, "Txiepai", "牌号管理", [] { return new orders::Txiepai; }),
        entry(13, "Txiugaileixing", "修改服务项目/物品名称/价格", [] { return new orders::Txiugaileixing; }),
        entry(14, "Tzengjiashuliang", "增加商品库存数量", [] { return new retail::Tzengjiashuliang; }),
        entry(15, "Txiugaikucun", "修改库存商品信息", [] { return new retail::Txiugaikucun; }),
        entry(16, "Tqiankuantishi", "欠款提示，请您选择", [] { return new orders::Tqiankuantishi; }),
        entry(17, "Tshoujiantishi", "本次收件具体信息，请核对", [] { return new orders::Tshoujiantishi; }),
        entry(18, "Tmima", "请输入会员卡密码", [] { return new members::Tmima; }),
        entry(19, "Tshouyi", "收件", [] { return new orders::Tshouyi(common::mainFrame()); }),
        entry(20, "Tloginform", "系统登陆", [] { return new Tloginform; }),
        entry(21, "Tfujianxinxi", "准备付件物品的详细信息", [] { return new orders::Tfujianxinxi; }),
        entry(22, "Thuiyuancanshu", "会员密码验证、卡内金额透支设置", [] { return new members::Thuiyuancanshu; }),
        entry(23, "Tdanxuanleixing", "选择物品名称", [] { return new orders::IntakePicker(orders::PickerKind::ItemName); }),
        entry(24, "Tzhaoling", "收款找零计算", [] { return new members::Tzhaoling; }),
        entry(25, "Thuoyuetongji", "活跃客户统计", [] { return new reports::Thuoyuetongji; }),
        entry(26, "Tweifutongji", "未付款统计", [] { return new reports::Tweifutongji; }),
        entry(27, "Tpaihaoshuoming", "本软件关于牌号使用的说明", [] { return new orders::Tpaihaoshuoming; }),
        entry(28, "Tzhuanchu", "物品送工厂处理/返回", [] { return new orders::Tzhuanchu; }),
        entry(29, "Tbeifentishi", "退出备份提示", [] { return new admin::Tbeifentishi; }),
        entry(30, "Txinkafafang", "新增会员", [] { return new members::Txinkafafang(common::mainFrame()); }),
        entry(31, "Twanshan", "修改/完善收件信息", [] { return new reports::Twanshan; }),
        entry(32, "Tbuxianjin", "补现金", [] { return new members::Tbuxianjin; }),
        entry(33, "Tdangejifen", "单个会员赠送积分", [] { return new members::Tdangejifen; }),
        entry(34, "Tduihuan", "积分兑换", [] { return new members::Tduihuan; }),
        entry(35, "Tsongjifen", "全部会员赠送积分", [] { return new members::Tsongjifen; }),
        entry(36, "Txiangxijilu", "会员积分增减历史记录", [] { return new reports::Txiangxijilu; }),
        entry(37, "Tjifencanshu", "会员积分比例设置", [] { return new members::Tjifencanshu; }),
        entry(38, "Txuankahao", "请选择介绍人卡号", [] { return new members::Txuankahao; }),
        entry(39, "Tduanxin", "短信功能设置", [] { return new sms::Tduanxin; }),
        entry(40, "Tduanxinhuiyuan", "请选择要发送短信的会员", [] { return new sms::Tduanxinhuiyuan; }),
        entry(41, "Tduanxinneirong", "短信内容", [] { return new sms::Tduanxinneirong; }),
        entry(42, "Ttixingbiaozhun", "卡内金额低于多少元短信提醒", [] { return new sms::Ttixingbiaozhun; }),
        entry(43, "Tjiezhangdan", "打印结账单", [] { return new reports::Tjiezhangdan; }),
        entry(44, "Txinshangpin", "增加新商品", [] { return new retail::Txinshangpin; }),
        entry(45, "Tdayinfenshu", "请填写本次打印小票的份数", [] { return new admin::Tdayinfenshu; }),
        entry(46, "Tchongzhi", "会员充值", [] { return new members::Tchongzhi; }),
        entry(47, "Txuanzeshoujian", "从收件记录中复制", [] { return new orders::Txuanzeshoujian; }),
        entry(48, "Tgongzuobiao", "什么是工作表名？", [] { return new common::Tgongzuobiao; }),
    };
    return list;
}

// Goes by position in the list; the number of an entry is not read. A window is recorded only
// after its constructor has returned, so a constructor that calls startupWindow finds the earlier
// entries but gets null for itself and for later ones.
void createStartupWindows()
{
    for (const StartupEntry& e : startupList()) {
        // An entry whose window still exists is skipped, so a second call makes only what is
        // missing, such as a window deleted in the meantime.
        if (!e.create || made().value(e.className))
            continue;
        QWidget* w = e.create();
        if (!w)
            continue;
        // A name set by the window itself wins. Otherwise the class name without its first letter
        // is used: Tloginform becomes loginform.
        if (w->objectName().isEmpty())
            w->setObjectName(e.className.mid(1));
        // Likewise, the caption of the table is only a fallback for a window that set no title.
        if (w->windowTitle().isEmpty())
            w->setWindowTitle(e.caption);
        made().insert(e.className, w);
        common::registerStartupWindow(e.className, w);
    }
}

// Has to run while the QApplication still exists, since it deletes widgets. Afterwards both the
// map and the common registry are empty, and createStartupWindows can make a fresh set.
void destroyStartupWindows()
{
    // A QHash has no fixed order, so windows are not deleted in the reverse order of their making,
    // and no destructor may count on another of these windows still being there. If deleting one
    // window takes another with it, that one's pointer is null by the time the loop reaches it.
    for (auto it = made().begin(); it != made().end(); ++it)
        delete it.value().data();
    made().clear();
    common::forgetStartupWindows();
}

// value() adds nothing to the map for an unknown name, so asking for one leaves no empty entry
// behind.
QWidget* startupWindow(const QString& className) { return made().value(className).data(); }

}  // namespace app
