#pragma once
// Tdaoru: adds members in bulk from an Excel workbook laid out as 会员档案.xls.

#include "common/sheetimportwindow.h"
#include "members/memberimport.h"

namespace members {

class Tdaoru : public common::SheetImportWindow {
    Q_OBJECT
public:
    explicit Tdaoru(QWidget* parent = nullptr);

protected:
    QStringList sheetColumns() const override;
    QString checkRows(platform::Database& db, const platform::SheetTable& sheet) override;
    void writeRows(platform::Database& db, const platform::ProgressFn& progress) override;
    QString successText() const override;

private:
    QVector<ImportedMember> members_;
};

/// Opens the member import modally (the new-member window's button
/// 批量导入会员信息). True when members were added, so the caller can reload
/// its member list.
bool openMemberImport(QWidget* parent);

}  // namespace members
