#pragma once

#include <memory>

class TariffRuleSet;

// The tariff rules of a firm's country and federal state; none for a
// region without rules (Vorarlberg, Italian regions other than South
// Tyrol, unknown codes).
std::unique_ptr<TariffRuleSet> ruleSetForRegion(int land, long bundesland);
