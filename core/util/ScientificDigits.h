#pragma once

// The significant decimal digits of a finite, non-zero magnitude, correctly
// rounded to 1 … 17 digits: magnitude = 0.d1 d2 … dn × 10^point. Trailing
// zeros are kept; each caller drops them as its own number type does.
struct ScientificDigits {
    char digits[17];
    int count = 0;
    int point = 0;
};

ScientificDigits ScientificDigitsOf(double magnitude, int significantDigits);
