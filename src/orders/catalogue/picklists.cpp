/*
 * Serves four small lookup tables with one set of functions. Each table is described by a
 * PickListDef record, and pickList() turns a kind into its record, from which the SQL and the
 * messages are built. Adding takes two calls: checkPickName gives the refusal text or nothing,
 * then insertPickItem writes without checking again.
 */
#include "orders/catalogue/picklists.h"

#include "platform/database/database.h"

namespace orders {

namespace {

// Fills the record by position, so the values must stay in the field order of PickListDef. The
// noun goes in twice, as noun and as grid title, and also ends the three button captions.
PickListDef def(PickKind kind, const char* table, const char* noun, const char* tab, const char* dialog,
                  const char* add, const char* one, const char* all, const char* deletedAll)
{
    const QString n = QString::fromUtf8(noun);
    return PickListDef{kind,
                        QString::fromUtf8(table),
                        n,
                        QString::fromUtf8(tab),
                        n,
                        QString::fromUtf8(dialog),
                        QString::fromUtf8(add),
                        QStringLiteral("新增") + n,
                        QString::fromUtf8(one),
                        QStringLiteral("删除单个") + n,
                        QString::fromUtf8(all),
                        QStringLiteral("删除全部") + n,
                        QString::fromUtf8(deletedAll)};
}

}  // namespace

QString PickListDef::deleteAllQuestion(int n) const
{
    const QString q = QStringLiteral("确实要删除全部") + noun + QStringLiteral("？该操作不可恢复！");
    // Any number other than 2 or 3 gets the plain question without a prefix.
    if (n == 2)
        return QStringLiteral("再次询问：") + q;
    if (n == 3)
        return QStringLiteral("第三次询问：") + q;
    return q;
}

QString PickListDef::listSql() const { return QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(table); }

const QList<PickListDef>& pickLists()
{
    // The order must match PickKind, because pickList() uses the enum value as an index: Brand is
    // 2 and so takes the third entry.
    static const QList<PickListDef> lists = {
        def(PickKind::Colour, "服装颜色", "颜色", "颜色设置", "Txinyanse", "BitBtn1", "BitBtn2", "BitBtn14", "服装颜色全部删除！"),
        def(PickKind::Defect, "瑕疵", "备注(瑕疵)", "备注(瑕疵)设置", "Txinxiaci", "BitBtn9", "BitBtn10", "BitBtn17",
             "备注(瑕疵)全部删除！"),
        def(PickKind::Brand, "品牌", "品牌", "品牌设置", "Txinjpinpai", "BitBtn11", "BitBtn12", "BitBtn18", "品牌全部删除！"),
        def(PickKind::Accessory, "附件", "附件", "附件设置", "Txinfujian", "BitBtn5", "BitBtn4", "BitBtn3", "附件全部删除！"),
    };
    return lists;
}

const PickListDef& pickList(PickKind kind) { return pickLists().at(static_cast<int>(kind)); }

QString checkPickName(platform::Database& db, PickKind kind, const QString& name)
{
    const PickListDef& s = pickList(kind);
    const QString n = name.trimmed();
    if (n.isEmpty())
        return s.emptyNameText();
    // The table name doubles as the column name, so one argument fills both places; only the typed
    // name is bound as a value.
    const int found = db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %1 = ?").arg(s.table), {n}).toInt();
    return found > 0 ? s.nameExistsText() : QString();
}

void insertPickItem(platform::Database& db, PickKind kind, const QString& name, const QString& code)
{
    const PickListDef& s = pickList(kind);
    db.exec(QStringLiteral("INSERT INTO %1 (%1, 拼音) VALUES (?, ?)").arg(s.table), {name.trimmed(), code.trimmed()});
}

int deletePickItem(platform::Database& db, PickKind kind, qint64 id)
{
    // An id that matches no row gives 0.
    return db.exec(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(pickList(kind).table), {id});
}

void deleteAllPickItems(platform::Database& db, PickKind kind)
{
    db.exec(QStringLiteral("DELETE FROM %1").arg(pickList(kind).table));
}

}  // namespace orders
