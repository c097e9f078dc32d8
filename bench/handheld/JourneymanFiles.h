#pragma once

#include <QString>

// The journeymen's handheld databases of the benchmark firm: each one holds
// 2,000 customers with 10,000 services, 24,000 overview rows (planned and
// performed) and 2,000 signatures of 4 KB, beside register lines, info
// lines, the price list and the remarks.
namespace JourneymanFiles {

constexpr int kJourneymen = 10;
// The customers of each file: 2,000 of a firm of 20,000 (BenchFirm::Scaled).
int Customers();

// A kept file of the current layout, or of the layout before the upgrade
// added its columns and tables (built once in the firms' folder).
QString Ensure(bool beforeUpgrade);

} // namespace JourneymanFiles
