#pragma once
// The look-ups the counter makes over 收衣明细, as the windows write them,
// with sample values for their parameters. tst_queryplans checks that none of
// them reads the whole table; bench_shop times them against a large shop.
// A new window's look-up belongs here.

#include "platform/database/database.h"
#include "reports/orderviews/orderviews.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace testing {

struct LookUp {
    QString name;
    QString sql;
    platform::Params params;
};

const QVector<LookUp>& counterLookUps();

/// The statements the order views give their grids, named, over a period.
QVector<std::pair<QString, platform::BoundQuery>> orderViewQueries(const QDate& from, const QDate& to);

/// A small shop shaped like an old one: nearly every line handed over and
/// paid, a few still in the shop, unpaid or cancelled.
void fillSkewedShop(platform::Database& db);

}  // namespace testing
