#pragma once
// The copies prompt: asks how many copies of a receipt to print this time.
// Made once at start and shown again for every print that asks.

#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;

namespace admin {

class Tdayinfenshu : public QDialog {
    Q_OBJECT
public:
    explicit Tdayinfenshu(QWidget* parent = nullptr);

    /// The spinner's starting value; the caller sets it before showing.
    int DefaultCopies = 1;
    /// The copies chosen: "1" unless 确定 was pressed.
    QString CopyCount = QStringLiteral("1");

    QSpinBox* spinner() const { return spinner_; }
    QPushButton* okButton() const { return ok_; }
    QLabel* cancelHintLink() const { return link_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void confirm();
    void switchPromptOff();

    QSpinBox* spinner_ = nullptr;
    QPushButton* ok_ = nullptr;
    QLabel* link_ = nullptr;
};

}  // namespace admin
