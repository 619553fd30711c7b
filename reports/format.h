#pragma once

// Number formats of the printouts.

#include <QString>

namespace vardum::reports {

// Currency format with 2 decimals: "1 234,50 zł", "-12,00 zł".
QString kwotaWaluty(long double v);
// 2 fixed decimals without the currency: "12,50".
QString kwota2(long double v);

}  // namespace vardum::reports
