#pragma once
// The about window.

#include <QDialog>

class QLabel;

namespace admin {

class Tguanyu : public QDialog {
    Q_OBJECT
public:
    explicit Tguanyu(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;

protected:
    /// A click anywhere on the window closes it.
    void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace admin
