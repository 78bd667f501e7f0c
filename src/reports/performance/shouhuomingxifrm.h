#pragma once
// 收件情况明细: the garment lines behind the report's intake totals.

#include "reports/performance/performancedetail.h"

namespace reports {

class Tshouhuomingxi : public PerformanceDetail {
    Q_OBJECT
public:
    explicit Tshouhuomingxi(const PerformanceFilter& filter, QWidget* parent = nullptr)
        : PerformanceDetail(PerformanceKind::Intake, filter, parent)
    {
    }
};

}  // namespace reports
