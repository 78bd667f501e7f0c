#pragma once
// 商品销售明细: the goods sale lines behind the report's goods totals.

#include "reports/performance/performancedetail.h"

namespace reports {

class Tshangpinmingxi : public PerformanceDetail {
    Q_OBJECT
public:
    explicit Tshangpinmingxi(const PerformanceFilter& filter, QWidget* parent = nullptr)
        : PerformanceDetail(PerformanceKind::Goods, filter, parent)
    {
    }
};

}  // namespace reports
