#pragma once

#include "core/util/Cents.h"

// Rounding an amount to the steps the firm books flat rates in (the firm
// setting "Code_Runden" picks one of the three). The step is a number of
// cents, first snapped to the next of 1, 5, 10, 50, 100, 500, 1000 (a step
// above 1000 stays) and written back into the caller's variable.
namespace Globales {

// The snapped step: up to 1 gives 1, 2 to 5 gives 5, ... 501 to 1000 gives 1000.
int SnappedRoundingStep(int step);

// Up to the next step; an amount on a step stays.
Cents RundeBetrag(Cents amount, int& step);
// Down to a step.
Cents RundeBetragAb(Cents amount, int& step);
// To the nearest step, halves up.
Cents RundeBetragKaufmaennisch(Cents amount, int& step);

} // namespace Globales
