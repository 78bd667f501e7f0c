#pragma once
// The pop-up panel "请双击选中的会员": lists while the operator types the
// members whose card number, name or phone contains the text; Enter or Down
// in the filter goes to the list; a double click or Enter on a row hands the
// card number to the host window.

#include "members/membercard.h"

#include <QGroupBox>

class QLineEdit;
class QPushButton;

namespace common {
class ReportGrid;
}

namespace members {

class MemberQuickSearch : public QGroupBox {
    Q_OBJECT
public:
    explicit MemberQuickSearch(SearchOrder order, QWidget* parent = nullptr);

    /// Empties the filter, lists every member, shows the panel and focuses the filter.
    void open();
    /// Lists the members matching the filter box now.
    void refresh();

    QLineEdit* filterBox() const { return filter_; }
    common::ReportGrid* grid() const { return grid_; }
    QPushButton* closeButton() const { return close_; }
    /// Card number of a listed row ("" when out of range).
    QString cardAt(int row) const;

signals:
    /// The operator picked this (trimmed) card number; the panel is hidden already.
    void picked(const QString& cardNumber);

private:
    void pick(int row);
    SearchOrder order_;
    QLineEdit* filter_;
    common::ReportGrid* grid_;
    QPushButton* close_;
};

}  // namespace members
