#pragma once

#include <QString>
#include <QVariant>
#include <vector>

// The position fields a flat-rate layout reads, with the values they carry
// before the first line and on a customer's own row: numbers 0 and the
// names of the fields as texts, so such a row never shows the position
// printed before it.
struct FlatRatePositionPlaceholder {
    const char* name;
    QVariant value; // a QString for text fields, a double for numbers
};

const std::vector<FlatRatePositionPlaceholder>& FlatRatePositionPlaceholders();
