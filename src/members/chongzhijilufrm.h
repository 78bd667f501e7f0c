#pragma once
// 会员充值历史记录: the recharges, by card, days and new card or later recharge.

#include "members/cardhistoryform.h"

namespace members {

class Tchongzhijilu : public CardHistoryForm {
    Q_OBJECT
public:
    explicit Tchongzhijilu(QWidget* parent = nullptr);

    QButtonGroup* RadioGroup1;  ///< 0 显示全部, 1 办理新卡, 2 旧卡充值

protected:
    HistoryQuery makeQuery(const CardHistoryFilter& filter) const override;
    void resetOwnFilters() override;
};

}  // namespace members
