#pragma once
// The read-only details of one item on the pickup list.

#include <QDialog>
#include <QList>

class QLineEdit;

namespace orders {

class Tfujianxinxi : public QDialog {
    Q_OBJECT
public:
    explicit Tfujianxinxi(QWidget* parent = nullptr);

    /// The twenty boxes, left column first, each named after its list column's source.
    QList<QLineEdit*> boxes;
    /// The box of a list column source ("付款情况", "衣架", ...).
    QLineEdit* box(const QString& source) const;
    /// The sources of the boxes, in box order.
    static const QStringList& sources();

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace orders
