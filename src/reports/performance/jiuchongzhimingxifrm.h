#pragma once
// 旧卡充值情况明细: the recharges and top-ups behind the report's old-card totals.

#include "reports/performance/performancedetail.h"

namespace reports {

class Tjiuchongzhimingxi : public PerformanceDetail {
    Q_OBJECT
public:
    explicit Tjiuchongzhimingxi(const PerformanceFilter& filter, QWidget* parent = nullptr)
        : PerformanceDetail(PerformanceKind::OldCards, filter, parent)
    {
    }
};

}  // namespace reports
