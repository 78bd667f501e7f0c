#pragma once
// 积分兑换: takes redeemed points from one member, with a ledger row.

#include "members/pointscardform.h"

namespace members {

class Tduihuan : public PointsCardForm {
    Q_OBJECT
public:
    explicit Tduihuan(QWidget* parent = nullptr);

protected:
    bool write(double points) override;
    QString emptyPointsText() const override;
};

}  // namespace members
