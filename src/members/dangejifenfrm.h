#pragma once
// 单个会员赠送积分: gives points to one member, with a ledger row.

#include "members/pointscardform.h"

namespace members {

class Tdangejifen : public PointsCardForm {
    Q_OBJECT
public:
    explicit Tdangejifen(QWidget* parent = nullptr);

protected:
    bool write(double points) override;
    QString emptyPointsText() const override;
};

}  // namespace members
