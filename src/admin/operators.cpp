/*
 * Reads, checks and writes the operator rows, with one numbered column for each right. The windows
 * first call a check function, which returns a reason to show, and then the write, which throws if
 * its own conditions fail. Writes go through writableRightColumns, so a saved operator gets an
 * explicit 1 or 0 in each of those columns. Passwords reach the table only as the result of
 * hashOperatorPassword.
 */
#include "admin/operators.h"

#include "admin/operatorpasswords.h"

#include <QStringList>

#include <stdexcept>

namespace admin {

namespace {

// The right columns are named by bare numbers; without the quotes SQL would read 5 as a value, not
// a column.
QString quoted(int column) { return QStringLiteral("\"%1\"").arg(column); }

/// Raises a failure whose message the transaction helper shows as it is.
[[noreturn]] void fail(const QString& text) { throw std::runtime_error(text.toStdString()); }

}  // namespace

const QList<RightBox>& operatorRightBoxes()
{
    // The order of this list is the order on screen, since addRightBoxes places boxes by index.
    static const QList<RightBox> boxes = {
        {1, 1, QStringLiteral("基础信息设置")},
        {2, 2, QStringLiteral("操作人员及权限设置")},
        {3, 3, QStringLiteral("小票打印及店铺名称设置")},
        {4, 4, QStringLiteral("数据备份")},
        {5, 5, QStringLiteral("欠款统一结账")},
        {6, 6, QStringLiteral("单个会员发送特殊短信")},
        {7, 7, QStringLiteral("送工厂处理/返回")},
        {8, 27, QStringLiteral("牌号管理")},
        {9, 9, QStringLiteral("新增会员")},
        {10, 10, QStringLiteral("会员档案管理")},
        {11, 11, QStringLiteral("会员充值")},
        {12, 12, QStringLiteral("会员卡挂失/换卡")},
        {13, 13, QStringLiteral("会员积分兑换")},
        {14, 14, QStringLiteral("会员密码修改")},
        {15, 15, QStringLiteral("收件")},
        {16, 16, QStringLiteral("付件(修改牌号)")},
        {17, 17, QStringLiteral("操作人员收款报表/结账单")},
        {18, 18, QStringLiteral("商品入库记录查询")},
        {19, 19, QStringLiteral("会员充值历史记录")},
        {20, 20, QStringLiteral("会员卡刷卡记录")},
        {21, 21, QStringLiteral("顾客收/付件消费记录查询")},
        {22, 22, QStringLiteral("顾客撤单历史记录")},
        {23, 23, QStringLiteral("日常收入/支出管理")},
        {24, 24, QStringLiteral("日常收入/支出报表")},
        {25, 25, QStringLiteral("会员卡挂失/换卡历史记录")},
        {26, 26, QStringLiteral("业务一览")},
        {27, 28, QStringLiteral("业务员档案设置")},
        {28, 29, QStringLiteral("业务员业绩汇总")},
        {30, 30, QStringLiteral("会员积分增减历史记录")},
        {31, 31, QStringLiteral("商品销售")},
        {32, 32, QStringLiteral("商品库存管理")},
        {33, 33, QStringLiteral("商品销售记录查询")},
        {34, 34, QStringLiteral("会员类型设置")},
    };
    return boxes;
}

int rightColumnForBox(int box)
{
    for (const RightBox& b : operatorRightBoxes()) {
        if (b.box == box)
            return b.column;
    }
    // No right is stored in column 0, so looking it up among granted columns finds nothing.
    return 0;
}

QList<int> writableRightColumns()
{
    QList<int> columns;
    for (int c = 1; c <= 34; ++c) {
        // No check box stores into column 8. Leaving it out means an update keeps whatever that
        // column holds.
        if (c != 8)
            columns << c;
    }
    return columns;
}

QString operatorCheckText(OperatorCheck check)
{
    switch (check) {
    case OperatorCheck::Ok: return {};
    case OperatorCheck::EmptyCode: return QStringLiteral("编号不能为空！");
    case OperatorCheck::DuplicateCode: return QStringLiteral("此编号已经存在！");
    case OperatorCheck::PasswordMismatch: return QStringLiteral("两次密码不一致！");
    }
    return {};
}

bool operatorCodeExists(const QString& code)
{
    // A null scalar means no row matched. The stored code is trimmed in the query but the argument
    // is not, so it must arrive trimmed; a stored "a01 " then matches "A01".
    return !platform::db()
                .scalar(QStringLiteral("SELECT 1 FROM 操作员 WHERE upper(trim(操作员)) = upper(?) LIMIT 1"), {code})
                .isNull();
}

OperatorCheck checkNewOperator(const QString& code, const QString& password, const QString& repeat)
{
    // The first failure decides the message, and an empty code is refused without a query.
    if (code.isEmpty())
        return OperatorCheck::EmptyCode;
    if (operatorCodeExists(code))
        return OperatorCheck::DuplicateCode;
    if (password != repeat)
        return OperatorCheck::PasswordMismatch;
    return OperatorCheck::Ok;
}

void insertOperator(const QString& code, const QString& name, const QString& password, const QSet<int>& columns)
{
    // The code is checked again at the write itself, so an insert without a prior checkNewOperator
    // still refuses an empty or existing code. The repeated password is not known here and stays
    // the caller's check.
    if (code.trimmed().isEmpty())
        fail(operatorCheckText(OperatorCheck::EmptyCode));
    if (operatorCodeExists(code))
        fail(operatorCheckText(OperatorCheck::DuplicateCode));
    QStringList names = {QStringLiteral("操作员"), QStringLiteral("姓名"), QStringLiteral("密码")};
    platform::Params params = {code, name, hashOperatorPassword(password)};
    for (int c : writableRightColumns()) {
        names << quoted(c);
        // Names and values grow in step: 3 fixed columns and 33 rights make 36 of each, and the
        // marks are counted from the names.
        params << (columns.contains(c) ? 1 : 0);
    }
    QStringList marks;
    for (int i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    platform::db().exec(QStringLiteral("INSERT INTO 操作员 (%1) VALUES (%2)").arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                        params);
}

// There is no duplicate check, because the code being edited already has its own row.
OperatorCheck checkEditedOperator(const QString& code, const QString& password, const QString& repeat)
{
    if (code.isEmpty())
        return OperatorCheck::EmptyCode;
    if (password != repeat)
        return OperatorCheck::PasswordMismatch;
    return OperatorCheck::Ok;
}

void updateOperator(const QString& code, const QString& name, const QString& password, const QSet<int>& columns)
{
    if (code == kAdministratorCode)
        fail(QStringLiteral("对不起！系统管理员的信息不能修改！如要修改密码，请点击“密码修改”！"));
    QStringList sets = {QStringLiteral("姓名 = ?")};
    platform::Params params = {name};
    // With an empty password the column is left out of the SET list, so the old hash stays.
    if (!password.isEmpty()) {
        sets << QStringLiteral("密码 = ?");
        params << hashOperatorPassword(password);
    }
    for (int c : writableRightColumns()) {
        sets << quoted(c) + QStringLiteral(" = ?");
        params << (columns.contains(c) ? 1 : 0);
    }
    // Values are bound by position: name, optional password, rights, and the code last for the
    // WHERE clause.
    params << code;
    const int changed =
        platform::db().exec(QStringLiteral("UPDATE 操作员 SET %1 WHERE 操作员 = ?").arg(sets.join(QStringLiteral(", "))), params);
    // No changed row means the operator was deleted while the window was open; throwing keeps the
    // edit from passing as saved.
    if (changed == 0)
        fail(QStringLiteral("该操作人员已不存在，请关闭本窗口后重新选择！"));
}

bool deleteOperator(const QString& code)
{
    if (code == kAdministratorCode)
        return false;
    // The query repeats the administrator condition, so it cannot remove that row by itself
    // either.
    return platform::db().exec(QStringLiteral("DELETE FROM 操作员 WHERE 操作员 = ? AND 操作员 <> '0001'"), {code}) > 0;
}

platform::Rows listedOperators()
{
    return platform::db().select(
        QStringLiteral("SELECT 操作员, 姓名 FROM 操作员 WHERE 操作员 <> '0001' ORDER BY 操作员"));
}

platform::Row operatorRow(const QString& code)
{
    return platform::db().selectOne(QStringLiteral("SELECT * FROM 操作员 WHERE 操作员 = ?"), {code});
}

QSet<int> storedRightColumns(const QString& code)
{
    QSet<int> granted;
    const platform::Row row = operatorRow(code);
    // An unknown code gives the same empty set as an operator without rights.
    if (row.size() == 0)
        return granted;
    for (int c : writableRightColumns()) {
        // Here the number is a field name in the fetched row, not SQL text, so it takes no quotes.
        if (row.flag(QString::number(c)))
            granted.insert(c);
    }
    return granted;
}

// The old password is judged before the new pair, so a wrong one is reported even when the new
// entries differ too. There is no administrator guard: this is the path updateOperator's message
// points to.
OwnPasswordCheck changeOwnPassword(const QString& code, const QString& oldPassword, const QString& newPassword,
                                   const QString& confirm)
{
    const platform::Row row = operatorRow(code);
    if (row.size() == 0)
        fail(QStringLiteral("不存在的操作人员！"));
    if (!verifyOperatorPassword(row.text(QStringLiteral("密码")), oldPassword))
        return OwnPasswordCheck::WrongOldPassword;
    // This comparison is case-sensitive although login is not: "Ab" and "aB" are refused here.
    if (newPassword != confirm)
        return OwnPasswordCheck::NewPasswordsDiffer;
    const int changed = platform::db().exec(QStringLiteral("UPDATE 操作员 SET 密码 = ? WHERE 操作员 = ?"),
                                            {hashOperatorPassword(newPassword), code});
    if (changed == 0)
        fail(QStringLiteral("不存在的操作人员！"));
    return OwnPasswordCheck::Changed;
}

}  // namespace admin
