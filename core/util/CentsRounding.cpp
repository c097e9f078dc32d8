/*
 * Each of the three functions snaps the step first and leaves the arithmetic to Cents, so a wanted
 * step of 20 rounds to multiples of 50 and the caller finds 50 in its variable afterwards.
 */
#include "core/util/CentsRounding.h"

namespace Globales {

int SnappedRoundingStep(int step) {
    for (const int snapped : {1, 5, 10, 50, 100, 500, 1000})
        if (step <= snapped)
            return snapped;
    return step;
}

Cents RundeBetrag(Cents amount, int& step) {
    step = SnappedRoundingStep(step);
    return amount.roundedUpToStep(step);
}

Cents RundeBetragAb(Cents amount, int& step) {
    step = SnappedRoundingStep(step);
    return amount.roundedDownToStep(step);
}

Cents RundeBetragKaufmaennisch(Cents amount, int& step) {
    step = SnappedRoundingStep(step);
    return amount.roundedToStep(step);
}

} // namespace Globales
