#pragma once
// 会员卡刷卡记录: what member cards paid, and the reversals, by card and days.

#include "members/cardhistoryform.h"

namespace members {

class Tshuakajilu : public CardHistoryForm {
    Q_OBJECT
public:
    explicit Tshuakajilu(QWidget* parent = nullptr);

protected:
    HistoryQuery makeQuery(const CardHistoryFilter& filter) const override;
};

}  // namespace members
