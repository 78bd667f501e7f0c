#pragma once
// 新增操作人员: adds operators with their rights; stays open for the next one.

#include <QWidget>

namespace admin {

class OperatorForm;

class Txinzengcaozuorenyuan : public QWidget {
    Q_OBJECT
public:
    explicit Txinzengcaozuorenyuan(QWidget* parent = nullptr);

    OperatorForm* form() const { return form_; }

    /// Clears the four boxes and unticks every right; the "全选" caption stays.
    void reset();
    /// "保存": checks and inserts the operator. True when saved.
    bool save();

protected:
    void showEvent(QShowEvent* event) override;

private:
    OperatorForm* form_;
    bool shown_ = false;
};

}  // namespace admin
