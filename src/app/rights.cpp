/*
 * Fetches the granted columns once; the lambda refers to that local set, so it is valid only
 * during the applyRights call.
 */
#include "app/rights.h"

#include "app/mainfrm.h"

namespace app {

void applyOperatorRights(TMAIN& main, const QString& code)
{
    const QSet<int> granted = common::operatorRights(code);
    main.applyRights([&granted](int column) { return granted.contains(column); });
}

}  // namespace app
