#pragma once

#include <QString>
#include <optional>

// What the mapping of a typed service number depends on: the firm's country
// and federal state and three of its user codes.
struct ServiceNumberRegion {
    int land = 0;       // 0 Austria, 1 Italy; any other country maps nothing
    int bundesland = 0; // 1 Wien ... 9 Kärnten
    bool userCode3 = false;
    bool userCode10 = false;
    bool userCode49 = false;
};

// The service numbers a firm types carry counts or sizes in their last two
// digits; the price list keeps one entry per band. These rules map a typed
// number to the number of the entry that prices it, per federal state and
// for Italy. Ranges compare as text, as the numbers are text.
namespace ServiceNumberRules {

// Leading zeros to four characters, then the last four: "5" gives "0005",
// "12345" gives "2345".
QString FourDigits(const QString& typed);

// The price-list number of a typed number for a customer kind (0 private,
// 1 business; any other kind leaves the kind-dependent bands unmapped); the
// number itself where no rule applies, and "" where the rule names no entry
// (Kärnten "1200"). nullopt when the number cannot be mapped: an Italian
// number from "1000" to "2999" whose last two characters are no number.
std::optional<QString> PlainNumber(const QString& number, const ServiceNumberRegion& region, int privat);

} // namespace ServiceNumberRules
