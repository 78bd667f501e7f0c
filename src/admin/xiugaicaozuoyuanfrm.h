#pragma once
// 修改操作人员: edits one operator's name, password and rights. Made once at
// start; the operators list sets OperatorCode and shows it modally.

#include <QDialog>

namespace admin {

class OperatorForm;

class Txiugaicaozuoyuan : public QDialog {
    Q_OBJECT
public:
    explicit Txiugaicaozuoyuan(QWidget* parent = nullptr);

    /// The code of the operator to edit; set before showing.
    QString OperatorCode;

    OperatorForm* form() const { return form_; }

    /// Fills the boxes from the operator's row. The password boxes stay
    /// empty: left empty, the stored password is kept.
    void load();
    /// "保存": checks and updates the operator, then closes. True when saved.
    bool save();

protected:
    void showEvent(QShowEvent* event) override;

private:
    OperatorForm* form_;
};

}  // namespace admin
