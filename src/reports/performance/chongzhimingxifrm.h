#pragma once
// 办理新卡充值情况明细: the first recharges behind the report's new-card totals.

#include "reports/performance/performancedetail.h"

namespace reports {

class Tchongzhimingxi : public PerformanceDetail {
    Q_OBJECT
public:
    explicit Tchongzhimingxi(const PerformanceFilter& filter, QWidget* parent = nullptr)
        : PerformanceDetail(PerformanceKind::NewCards, filter, parent)
    {
    }
};

}  // namespace reports
