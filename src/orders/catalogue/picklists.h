#pragma once
// The four pick lists (colours, defects, brands, accessories): their texts
// and what their window and add dialogs do to the tables.

#include <QList>
#include <QString>

namespace platform {
class Database;
}

namespace orders {

enum class PickKind { Colour, Defect, Brand, Accessory };

/// Everything that differs between the four lists.
struct PickListDef {
    PickKind kind;
    QString table;          ///< also the name column
    QString noun;           ///< 颜色, 备注(瑕疵), 品牌, 附件
    QString tabCaption;
    QString gridTitle;
    QString dialogClass;    ///< Txinyanse ...
    QString addButton;      ///< object name and caption of the tab's buttons
    QString addCaption;
    QString deleteOneButton;
    QString deleteOneCaption;
    QString deleteAllButton;
    QString deleteAllCaption;
    QString deletedAllText;

    QString emptyNameText() const { return noun + QStringLiteral("不能为空！"); }
    QString nameExistsText() const { return QStringLiteral("此") + noun + QStringLiteral("已经存在！"); }
    QString savedText() const { return QStringLiteral("新增") + noun + QStringLiteral("成功！"); }
    QString dialogCaption() const { return QStringLiteral("新增") + noun; }
    QString deleteOneQuestion() const { return QStringLiteral("确实要删除选中的") + noun + QStringLiteral("？该操作不可恢复！"); }
    QString deleteAllQuestion(int n) const;
    QString listSql() const;
};

/// The four lists in tab order.
const QList<PickListDef>& pickLists();
const PickListDef& pickList(PickKind kind);

/// Empty when the name (trimmed) may be added; otherwise the refusal text.
QString checkPickName(platform::Database& db, PickKind kind, const QString& name);
/// Adds one row (name and quick code trimmed).
void insertPickItem(platform::Database& db, PickKind kind, const QString& name, const QString& code);
/// Deletes exactly one row by id; returns the rows deleted.
int deletePickItem(platform::Database& db, PickKind kind, qint64 id);
void deleteAllPickItems(platform::Database& db, PickKind kind);

}  // namespace orders
