/*
 * Turns a pair of country and state codes into a new rule set that the caller owns. The country is
 * checked first, because a state number is read only within its country: land 1 with bundesland 10
 * gives SuedtirolRules, while land 0 with 10 reaches the default and gives null. Callers have to
 * test the result before using it.
 */
#include "tariff/RuleSetForRegion.h"

#include "tariff/BurgenlandRules.h"
#include "tariff/KaerntenRules.h"
#include "tariff/NiederoesterreichRules.h"
#include "tariff/OberoesterreichRules.h"
#include "tariff/SalzburgRules.h"
#include "tariff/SteiermarkRules.h"
#include "tariff/SuedtirolRules.h"
#include "tariff/TirolRules.h"
#include "tariff/WienRules.h"

namespace {

constexpr int kAustria = 0;
constexpr int kItaly = 1;
constexpr long kSuedtirol = 10;

// The numbers have a gap at 2, so that code takes the default branch. The underlying type long
// matches the parameter, which can be switched on without a cast.
enum Bundesland : long {
    kWien = 1,
    kNiederoesterreich = 3,
    kOberoesterreich = 4,
    kSalzburg = 5,
    kTirol = 6,
    kBurgenland = 7,
    kSteiermark = 8,
    kKaernten = 9,
};

} // namespace

std::unique_ptr<TariffRuleSet> ruleSetForRegion(int land, long bundesland) {
    if (land == kItaly)
        return bundesland == kSuedtirol ? std::make_unique<SuedtirolRules>() : nullptr;
    if (land != kAustria)
        return nullptr;
    switch (bundesland) {
    case kWien:
        return std::make_unique<WienRules>();
    case kNiederoesterreich:
        return std::make_unique<NiederoesterreichRules>();
    case kOberoesterreich:
        return std::make_unique<OberoesterreichRules>();
    case kSalzburg:
        return std::make_unique<SalzburgRules>();
    case kTirol:
        return std::make_unique<TirolRules>();
    case kBurgenland:
        return std::make_unique<BurgenlandRules>();
    case kSteiermark:
        return std::make_unique<SteiermarkRules>();
    case kKaernten:
        return std::make_unique<KaerntenRules>();
    default:
        return nullptr;
    }
}
